/*
 * Changing the flag hides a shown window, so it is shown again; turning topmost on also raises it.
 */
#include "widgets/window_topmost.h"

#include <QWidget>

namespace mod_Quarn_Config {
void SetWindowTopmost(QWidget *window, bool topmost)
{
    if (!window)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (visible)
        window->show();
    if (topmost)
        window->raise();
}
} // namespace mod_Quarn_Config
