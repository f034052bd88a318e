#pragma once
// Proportional layout: controls placed and sized from ratios in their "Tag".

class QWidget;

namespace mod_Quarn_Resize
{

// For every control of the window (inside containers too) whose dynamic
// property "Tag" holds ";"-separated ratios: entry 0 height, 1 width, 2 top,
// 3 left, 4 and 5 font size against the inner height and width (the smaller
// of the two). Height ratios multiply the window's inner height, width ratios
// its inner width, in pixels. Only entries present are applied; one that is not
// a number reads 0.
void ResizeFormControls(QWidget *window);

} // namespace mod_Quarn_Resize
