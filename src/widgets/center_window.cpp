#include "widgets/center_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace app {
void centerOnScreen(QWidget *window)
{
    if (!window)
        return;
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window->move(screen->availableGeometry().center() - window->rect().center());
}
} // namespace app
