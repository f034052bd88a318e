#include "widgets/center_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace app {
void centerOnScreen(QWidget *window)
{
    if (!window)
        return;
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    // A window not yet shown takes its laid-out size here; no window grows past the free area.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized) && window->sizeHint().isValid())
        window->resize(window->sizeHint().expandedTo(window->minimumSizeHint()));
    window->resize(window->size().boundedTo(free.size()));
    QPoint topLeft = free.center() - window->rect().center();
    topLeft.setX(std::max(topLeft.x(), free.left()));
    topLeft.setY(std::max(topLeft.y(), free.top()));
    window->move(topLeft);
}
} // namespace app
