#pragma once

class QWidget;

namespace mod_Quarn_Config {
// Keeps a window above all others, or ends that with `topmost` false; a
// failure is ignored.
void SetWindowTopmost(QWidget *window, bool topmost = true);
} // namespace mod_Quarn_Config
