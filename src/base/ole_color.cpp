#include "base/ole_color.h"

#include "base/config_helpers.h"

namespace olecolor {

namespace {

struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The palette role standing in for each system colour index.
bool systemRole(OleColor index, SystemRole &out)
{
    using P = QPalette;
    static const SystemRole roles[] = {
        {P::Active, P::Mid},             // 0 scroll bar
        {P::Active, P::Window},          // 1 desktop
        {P::Active, P::Highlight},       // 2 active caption
        {P::Inactive, P::Highlight},     // 3 inactive caption
        {P::Active, P::Window},          // 4 menu
        {P::Active, P::Base},            // 5 window background
        {P::Active, P::Shadow},          // 6 window frame
        {P::Active, P::WindowText},      // 7 menu text
        {P::Active, P::Text},            // 8 window text
        {P::Active, P::HighlightedText}, // 9 caption text
        {P::Active, P::Window},          // 10 active border
        {P::Inactive, P::Window},        // 11 inactive border
        {P::Active, P::Dark},            // 12 application workspace
        {P::Active, P::Highlight},       // 13 highlight
        {P::Active, P::HighlightedText}, // 14 highlight text
        {P::Active, P::Button},          // 15 button face
        {P::Active, P::Dark},            // 16 button shadow
        {P::Disabled, P::Text},          // 17 grey text
        {P::Active, P::ButtonText},      // 18 button text
        {P::Inactive, P::Text},          // 19 inactive caption text
        {P::Active, P::Light},           // 20 button highlight
        {P::Active, P::Shadow},          // 21 3-D dark shadow
        {P::Active, P::Midlight},        // 22 3-D light
        {P::Active, P::ToolTipText},     // 23 tooltip text
        {P::Active, P::ToolTipBase},     // 24 tooltip background
        {P::Active, P::NoRole},          // 25 (no such colour)
        {P::Active, P::Link},            // 26 hot-tracked item
        {P::Active, P::Highlight},       // 27 active caption gradient
        {P::Inactive, P::Highlight},     // 28 inactive caption gradient
        {P::Active, P::Highlight},       // 29 menu highlight
        {P::Active, P::Window},          // 30 menu bar
    };
    if (index >= std::size(roles) || roles[index].role == P::NoRole)
        return false;
    out = roles[index];
    return true;
}

} // namespace

QColor toQColor(OleColor value, const QPalette &palette)
{
    if (value & SystemColorBit) {
        SystemRole r{};
        if (!systemRole(value & ~SystemColorBit, r))
            return {};
        return palette.color(r.group, r.role);
    }
    if (value > 0xFFFFFFu)
        return {};
    return mod_Quarn_Config::colorFromNumber(static_cast<long>(value));
}

} // namespace olecolor
