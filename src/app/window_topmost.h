#pragma once

class QWidget;

namespace mod_Quarn_Config {
// Keeps a window above all others; a failure is ignored.
void SetWindowTopmost(QWidget *window);
} // namespace mod_Quarn_Config
