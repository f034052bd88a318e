/*
 * setWindowFlag hides a visible widget, so the window is shown again only when it was visible
 * before, then raised.
 */
#include "app/window_topmost.h"

#include <QWidget>

namespace mod_Quarn_Config {
void SetWindowTopmost(QWidget *window)
{
    if (!window)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible)
        window->show();
    window->raise();
}
} // namespace mod_Quarn_Config
