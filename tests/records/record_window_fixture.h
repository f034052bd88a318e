#pragma once
// The record editor window opened on a row ("-1": a new one) under the
// offscreen platform, with waits skipped and the settings at their defaults.

#include "records/frm_frame_edit_high_res.h"
#include "records_fixture.h"

#include "platform/settings_store.h"
#include "platform/wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

class RecordWindowTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        platform::setWaitOverride([](double) {});
    }
    void TearDown() override
    {
        window.reset();
        platform::setWaitOverride({});
        RecordsTest::TearDown();
    }
    void open(const QString &id)
    {
        app::CurrentRecordId = id;
        window = std::make_unique<frmFrameEditHighRes>();
        ASSERT_TRUE(window->Form_Load());
        window->Timer1->stop();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void focus(QWidget *w)
    {
        // As a click elsewhere, the focus closes an open list first.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Types into a field as the user does: the focus in it, its text replaced.
    void type(int field, const QString &text)
    {
        QWidget *box = window->txtFields[field];
        focus(box);
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->selectAll();
        else
            static_cast<QPlainTextEdit *>(box)->selectAll();
        QTest::keyClicks(box, text);
        QApplication::processEvents();
    }
    // Where the keyboard's keys go: to the window, or to an open list, which holds the keyboard.
    QWindow *keyboard() const
    {
        QWidget *popup = QApplication::activePopupWidget();
        return popup ? popup->windowHandle() : window->windowHandle();
    }
    std::unique_ptr<frmFrameEditHighRes> window;
};
