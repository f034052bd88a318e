#pragma once
// A mouse click as a window system delivers it: through the widget's native
// window, which sees the press before any widget. When the press brings a
// message box (a check that refuses the click), the box blocks the window
// before the button comes up, so the release is lost there, and the user
// then clicks the box's button. The program's message boxes are the real,
// modal ones while a ModalMessages lives.

#include "platform/prompt.h"
#include "platform/qt_prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace testsupport
{

class ModalMessages
{
public:
    ModalMessages() { platform::setPrompt(std::make_unique<platform::QtPrompt>()); }
    ~ModalMessages() { platform::setPrompt(nullptr); }
    ModalMessages(const ModalMessages &) = delete;
    ModalMessages &operator=(const ModalMessages &) = delete;
};

// Clicks the middle of `target`; every message box that shows meanwhile is
// answered with its default button, clicked through its own window. Returns
// the texts of the boxes in the order they showed.
inline QStringList windowClick(QWidget *target)
{
    QWidget *window = target->window();
    QPointer<QWindow> handle = window->windowHandle();
    const QPoint at = target->mapTo(window, target->rect().center());
    QStringList told;
    bool buttonDown = true;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        told << box->text();
        if (buttonDown && handle) {
            QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at); // blocked by the box: lost
            buttonDown = false;
        }
        QAbstractButton *answer = box->defaultButton();
        if (!answer)
            answer = box->buttons().value(0);
        if (answer)
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              answer->mapTo(box, answer->rect().center()));
    });
    poll.start();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
    if (buttonDown && handle)
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
    buttonDown = false;
    QApplication::processEvents();
    return told;
}

} // namespace testsupport
