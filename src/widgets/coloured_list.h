#pragma once
// A drop-down list coloured through its palette. The style keeps pictures of
// the lists it draws, keyed by the palette's identity, and every palette set on
// a widget is a new one: lists made with each window, or coloured again at
// each redraw, would put new pictures in that cache every time and never find
// them again. This list draws with one palette shared by every list of the
// same colours, so their pictures are drawn once and found from then on.

#include <QComboBox>

class QPalette;

class ColouredList : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void initStyleOption(QStyleOptionComboBox *option) const override;
};

namespace widgets {
// The one palette with the same colours as `palette` (its current colour group
// kept), so that lists drawn with either are the same to the style's cache.
QPalette SharedPalette(const QPalette &palette);
} // namespace widgets
