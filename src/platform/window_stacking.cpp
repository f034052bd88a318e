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
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (!w->isWindow() || !stacksOverOwner(w))
                return false;
            if (event->type() == QEvent::Show)
                bringToFront(w);
            else
                handBackToOwner(w);
        }
        return false;
    }

private:
    // An active window that hides leaves the keyboard to the window below it
    // in the program: the modal window still open, else its owner. Without a
    // window manager to do so, no window of the program would be active and
    // its keys would reach controls that never had the focus.
    static void handBackToOwner(QWidget *hidden)
    {
        if (!hidden->parentWidget())
            return;
        QWidget *active = QApplication::activeWindow();
        if (active && active != hidden)
            return;
        QWidget *next = QApplication::activeModalWidget();
        if (!next || next == hidden)
            next = hidden->parentWidget()->window();
        if (next->isVisible())
            next->activateWindow();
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
