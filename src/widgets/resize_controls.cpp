/*
 * Walks every descendant widget that has a "Tag" property and rewrites its font size and geometry
 * as fractions of the window's current size. Font sizing needs all six entries, while each
 * geometry entry applies when present.
 */
#include "widgets/resize_controls.h"

#include "base/number_text.h"

#include <QVariant>
#include <QWidget>

#include <cmath>

namespace mod_Quarn_Resize
{

namespace
{
int pixels(double value)
{
    return static_cast<int>(std::lround(value));
}
} // namespace

void ResizeFormControls(QWidget *window)
{
    if (!window)
        return;
    const double innerHeight = window->height();
    const double innerWidth = window->width();
    for (QWidget *control : window->findChildren<QWidget *>()) {
        const QString tag = control->property("Tag").toString();
        if (tag.isEmpty())
            continue;
        const QStringList parts = tag.split(QLatin1Char(';'));
        auto entry = [&](int i) { return numtext::leadingNumber(parts.at(i)); };
        const auto count = parts.size();

        if (count >= 6) {
            // Example: in an 800 x 600 window, entries 0.02 and 0.02 give 12 by height and 16 by
            // width; the smaller, 12, becomes the point size.
            const double byHeight = numtext::roundTo(innerHeight * entry(4), 9);
            const double byWidth = numtext::roundTo(innerWidth * entry(5), 9);
            const double size = byHeight < byWidth ? byHeight : byWidth;
            if (size > 0) { // a font has no size of 0 or less
                QFont font = control->font();
                font.setPointSizeF(size);
                control->setFont(font);
            }
        }
        // Font first, then geometry. moveTop and moveLeft keep the height and width just set, so
        // each entry applies on its own. Example: "0.05;0.2" in an 800 x 600 window makes the
        // control 30 px high and 160 px wide and leaves its position alone.
        QRect g = control->geometry();
        if (count > 0)
            g.setHeight(pixels(innerHeight * entry(0)));
        if (count > 1)
            g.setWidth(pixels(innerWidth * entry(1)));
        if (count > 2)
            g.moveTop(pixels(innerHeight * entry(2)));
        if (count > 3)
            g.moveLeft(pixels(innerWidth * entry(3)));
        control->setGeometry(g);
    }
}

} // namespace mod_Quarn_Resize
