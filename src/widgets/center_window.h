#pragma once

class QWidget;

namespace app {
// Moves a window to the middle of its screen's free area.
void centerOnScreen(QWidget *window);
} // namespace app
