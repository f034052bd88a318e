#include "platform/window_stacking.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

// The windows a list's popup, a menu or a tool tip are not: those place themselves.
bool stacksOverOwner(const QWidget *w)
{
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

class RaiseWhenShown : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && stacksOverOwner(w))
                bringToFront(w);
        }
        return false;
    }
};

} // namespace

QWidget *ownerWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void bringToFront(QWidget *window)
{
    if (!window)
        return;
    window = window->window();
    window->raise();
    // Owned windows are the window's descendants whose nearest window above them is this one.
    const QList<QWidget *> descendants = window->findChildren<QWidget *>();
    for (QWidget *owned : descendants) {
        if (owned->isWindow() && owned->isVisible() && owned->parentWidget()->window() == window)
            bringToFront(owned);
    }
}

void raiseWindowsWhenShown(QApplication &application)
{
    static QPointer<RaiseWhenShown> filter;
    if (!filter) {
        filter = new RaiseWhenShown(&application);
        application.installEventFilter(filter);
    }
}

} // namespace platform
