#include "widgets/coloured_list.h"

#include <QPalette>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <vector>

namespace widgets {
QPalette SharedPalette(const QPalette &palette)
{
    // A window's lists use a few sets of colours (plain, focused); past this
    // many a palette is drawn as it is rather than kept.
    constexpr std::size_t MostKept = 32;
    static std::vector<QPalette> kept;
    QPalette shared = palette;
    const auto same = std::find(kept.begin(), kept.end(), palette);
    if (same != kept.end())
        shared = *same;
    else if (kept.size() < MostKept)
        kept.push_back(palette);
    shared.setCurrentColorGroup(palette.currentColorGroup());
    return shared;
}
} // namespace widgets

void ColouredList::initStyleOption(QStyleOptionComboBox *option) const
{
    QComboBox::initStyleOption(option);
    option->palette = widgets::SharedPalette(option->palette);
}
