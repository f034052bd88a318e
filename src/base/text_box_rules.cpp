/*
 * Filters for edit boxes: each free function takes a BoxState (text, selection start, selection
 * length) and returns a new one. Filters drop or rewrite characters and move the caret one left
 * for each dropped character. The number filters can clamp the value to Limits before and after
 * filtering. The mask filter also reports a text color and whether the mask is full. Rules applies
 * each filter to a Box by reading its state, filtering it and writing it back; it also keeps the
 * text held at focus so Escape can restore it, and sets the focus colors.
 */
#include "base/text_box_rules.h"

#include "base/number_text.h"
#include "base/regional_settings.h"

#include <algorithm>
#include <cmath>

namespace textbox {

namespace {

const QChar Space(u' ');
const QChar Minus(u'-');
const QChar Point(u'.');

// The box after a filter wrote its text: no selection, caret within the text.
BoxState written(const QString &text, int caret)
{
    const int length = static_cast<int>(text.size());
    // The selection length is always 0 and the caret is clamped to 0..length.
    return {text, std::clamp(caret, 0, length), 0};
}

// A caret beyond the new text or before it goes to the end.
int endIfOutside(int caret, const QString &text)
{
    const int length = static_cast<int>(text.size());
    // scan moves the caret for every dropped character wherever it lay, so the caret can fall
    // below 0. For example, caret 0 with one character dropped gives -1, which becomes the text's
    // length.
    return caret > length || caret < 0 ? length : caret;
}

struct Scan {
    QString text;
    int caret = 0;
};

// Builds a new text from text[from..]: rule(c, index) gives the character to
// append or nothing to drop it; every dropped character moves the caret one
// left. With collapseSpaces a space right after a space is dropped first, and
// any other character (kept or not) ends the run.
template <class Rule> Scan scan(const QString &text, int caret, qsizetype from, bool collapseSpaces, Rule rule)
{
    Scan out{QString(), caret};
    out.text.reserve(text.size());
    // A default QChar is not a space, so the first character never counts as a repeat.
    QChar last;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        // A repeated space is dropped before the rule sees it and does not update last, so a run
        // of spaces keeps only its first space.
        if (collapseSpaces && last == Space && c == Space) {
            --out.caret;
            continue;
        }
        last = c;
        if (const std::optional<QChar> kept = rule(c, i))
            out.text += *kept;
        else
            --out.caret;
    }
    return out;
}

std::optional<QChar> keep(QChar c) { return c; }

// The common course of a character filter: scan, then the caret step.
template <class Rule> BoxState filterChars(const BoxState &box, bool collapseSpaces, Rule rule)
{
    // The caret starts at selStart. The selection length is ignored, and written clears it.
    Scan s = scan(box.text, box.selStart, 0, collapseSpaces, rule);
    return written(s.text, endIfOutside(s.caret, s.text));
}

// Letters and digits stay; space and "_" become "_".
std::optional<QChar> underscoreRule(QChar c, bool digits)
{
    if (isAsciiLetter(c) || (digits && isDigit(c)))
        return c;
    if (c == Space || c == u'_')
        return QChar(u'_');
    return std::nullopt;
}

QString lowerChars(QString text)
{
    for (QChar &c : text)
        c = c.toLower();
    return text;
}

QString upperChars(QString text)
{
    for (QChar &c : text)
        c = c.toUpper();
    return text;
}

// Keeps the first space of each run: a space is dropped only when the text built so far already
// ends in one.
QString collapseSpaces(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!(c == Space && !out.isEmpty() && out.back() == Space))
            out += c;
    return out;
}

// The limit step: the maximum first, then the minimum.
BoxState applyLimits(const BoxState &box, const Limits &limits)
{
    BoxState out = box;
    // Both checks read the text through valueOf, and a limit replaces the whole text with the
    // caret at 0. Because the maximum is applied first, a maximum below the minimum always ends at
    // the minimum.
    if (valueOf(out.text) > limits.maxValue)
        out = written(limitText(limits.maxValue), 0);
    if (valueOf(out.text) < limits.minValue)
        out = written(limitText(limits.minValue), 0);
    return out;
}

bool outsideLimits(const QString &text, const Limits &limits)
{
    const double v = valueOf(text);
    return v > limits.maxValue || v < limits.minValue;
}

// Runs a filter that limits before it removes characters, and once more on
// the limit when the removal brought the value outside ("5x9" reads 5 but
// filters to 59).
template <class Filter> BoxState limitedFilter(const BoxState &box, const std::optional<Limits> &limits, Filter filter)
{
    // The limits apply to the unfiltered text first, and the filtered text is then checked again.
    // With "5x9" and a maximum of 10, valueOf reads 5, which is within limits. The filter then
    // yields "59", which is outside, so "10" is written and filtered once more.
    BoxState out = filter(limits ? applyLimits(box, *limits) : box);
    if (limits && outsideLimits(out.text, *limits))
        out = filter(applyLimits(out, *limits));
    return out;
}

// The negative filters: "-" followed by the digits (and the first point).
BoxState negativeFilter(const BoxState &box, bool decimals)
{
    const QString t = decimals ? typedDecimalPoint(box.text) : box.text;
    int caret = box.selStart;
    qsizetype from = 1;
    QString text = QStringLiteral("-");
    // Without a leading minus, the minus added here shifts the text right: the caret moves one
    // right and every character is scanned. With a leading minus, scanning starts after it.
    if (!t.startsWith(Minus)) {
        ++caret;
        from = 0;
        // A single character typed without a minus is kept as typed, digit or not, after the added
        // minus.
        if (t.size() == 1) {
            text += t;
            return written(text, endIfOutside(caret, text));
        }
    }
    bool pointSeen = false;
    Scan s = scan(t, caret, from, false, [&](QChar c, qsizetype) -> std::optional<QChar> {
        if (isDigit(c))
            return c;
        if (decimals && c == Point && !pointSeen) {
            pointSeen = true;
            return c;
        }
        return std::nullopt;
    });
    text += s.text;
    return written(text, endIfOutside(s.caret, text));
}

BoxState fixedDecimals(const BoxState &box, int places, bool trailingZeros, bool allowNegative)
{
    const QString t = typedDecimalPoint(box.text);
    int caret = box.selStart;
    QString s;
    // Only digits and points are kept. With places below 1 the first point ends the scan, so
    // "12.5" with 0 places gives "12".
    for (QChar c : t) {
        if (isDigit(c)) {
            s += c;
        } else if (c == Point) {
            if (places < 1)
                break;
            s += c;
        }
    }
    // A minus is taken only as the first typed character and is put back in front of the digits.
    if (allowNegative && t.startsWith(Minus))
        s.prepend(Minus);

    const qsizetype point = s.indexOf(Point);
    QString whole = point < 0 ? s : s.left(point);
    QString fraction;
    if (point >= 0) {
        // Later points are removed, the fraction is cut to places digits and, with trailingZeros,
        // padded with zeros. For example, "3.1" with 3 places becomes "3.100".
        QString digits = s.mid(point + 1);
        digits.remove(Point);
        fraction = Point + digits.left(std::max(places, 0));
        if (trailingZeros)
            fraction = fraction.leftJustified(std::max(places, 0) + 1, QChar(u'0'));
    }
    // Only a positive whole part is stripped, and at least one digit stays. So "007" becomes "7"
    // and the caret moves left by 2, while "000" reads 0 and is kept.
    if (valueOf(whole) > 0) {
        // A positive whole part holds digits only: drop its leading zeros.
        qsizetype zeros = 0;
        while (zeros < whole.size() - 1 && whole[zeros] == u'0')
            ++zeros;
        whole.remove(0, zeros);
        caret -= static_cast<int>(zeros);
    }
    const QString text = whole + fraction;
    return written(text, caret);
}

} // namespace

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isPrintableAscii(QChar c) { return c >= u' ' && c <= u'~'; }

// typed is taken by value, so replace changes only the returned text.
QString typedDecimalPoint(QString typed) { return typed.replace(QLatin1Char(','), Point); }

double valueOf(const QString &text) { return numtext::leadingPlainNumber(typedDecimalPoint(text)); }
QString limitText(double limit) { return numtext::shortest(limit); }

BoxState AlphaNumeric_NoSymbols(const BoxState &box)
{
    return filterChars(box, false, [](QChar c, qsizetype) { return underscoreRule(c, true); });
}

BoxState AlphaNumeric_PathValidOnly(const BoxState &box, bool vblnAllowDrivePathSymbols, bool blnNoSpaces,
                                    bool blnUcase)
{
    // The drive-path form lets ':' and '\' through. Characters that are not printable ASCII are
    // always dropped.
    const QString refused = vblnAllowDrivePathSymbols ? QStringLiteral("\"*/<>?|") : QStringLiteral("\"*/<>?|:\\");
    Scan s = scan(box.text, box.selStart, 0, false, [&](QChar c, qsizetype) -> std::optional<QChar> {
        if (isPrintableAscii(c) && !refused.contains(c))
            return c;
        return std::nullopt;
    });
    // Spaces are removed after scan has moved the caret, so removing them does not move it.
    // endIfOutside then puts a caret that lies beyond the shorter text at its end.
    if (blnNoSpaces)
        s.text.remove(Space);
    const int caret = endIfOutside(s.caret, s.text);
    return written(blnUcase ? upperChars(s.text) : s.text, caret);
}

BoxState AlphaNumeric_All(const BoxState &box, bool removeExtraSpaces)
{
    return filterChars(box, removeExtraSpaces, [](QChar c, qsizetype) { return keep(c); });
}

BoxState Alpha_All(const BoxState &box, bool removeExtraSpaces)
{
    return filterChars(box, removeExtraSpaces, [](QChar c, qsizetype) -> std::optional<QChar> {
        if (isDigit(c))
            return std::nullopt;
        return c;
    });
}

BoxState Alpha_NoSymbols(const BoxState &box)
{
    return filterChars(box, false, [](QChar c, qsizetype) { return underscoreRule(c, false); });
}

BoxState Numeric_WithSymbols(const BoxState &box)
{
    return filterChars(box, false, [](QChar c, qsizetype) -> std::optional<QChar> {
        if (isAsciiLetter(c))
            return std::nullopt;
        return c;
    });
}

namespace {
// Digits, the first point and, where allowed, a minus as the first character.
BoxState numberChars(const BoxState &box, bool point, bool leadingMinus)
{
    bool pointSeen = false;
    // Commas become points only when a point is allowed.
    const BoxState typed = point ? BoxState{typedDecimalPoint(box.text), box.selStart, box.selLength} : box;
    return filterChars(typed, false, [&](QChar c, qsizetype i) -> std::optional<QChar> {
        // i is the position in the input, so a minus is kept only when it is the very first
        // character typed, even if the characters before it were dropped.
        if (isDigit(c) || (leadingMinus && c == Minus && i == 0))
            return c;
        if (point && c == Point && !pointSeen) {
            pointSeen = true;
            return c;
        }
        return std::nullopt;
    });
}
} // namespace

BoxState Numeric_Pos(const BoxState &box) { return numberChars(box, true, false); }

BoxState Numeric_All(const BoxState &box, const std::optional<Limits> &limits)
{
    return limitedFilter(box, limits, [](const BoxState &b) { return numberChars(b, true, true); });
}

BoxState Integer_All(const BoxState &box, const std::optional<Limits> &limits)
{
    return limitedFilter(box, limits, [](const BoxState &b) { return numberChars(b, false, true); });
}

BoxState Integer_Pos(const BoxState &box, std::optional<double> maxValue)
{
    Scan s = scan(box.text, box.selStart, 0, false,
                  [](QChar c, qsizetype) { return isDigit(c) ? std::optional<QChar>(c) : std::nullopt; });
    // The maximum replaces the text, and no minimum is applied here. The caret stays where scan
    // moved it, and written clamps it.
    if (maxValue && valueOf(s.text) > *maxValue)
        s.text = limitText(*maxValue);
    return written(s.text, s.caret);
}

BoxState Integer_Neg(const BoxState &box, bool vbLimitValue)
{
    BoxState out = negativeFilter(box, false);
    const double value = valueOf(out.text);
    // An infinite reading, or a value below -32767 when limiting, is replaced by "-32767" with the
    // caret kept.
    if (std::isinf(value) || (vbLimitValue && value < -32767))
        out = written(QStringLiteral("-32767"), out.selStart);
    return out;
}

BoxState Numeric_Neg(const BoxState &box)
{
    return negativeFilter(box, true);
}

BoxState CaseLower(const BoxState &box, bool removeExtraSpaces)
{
    if (!removeExtraSpaces)
        return written(lowerChars(box.text), box.selStart);
    // Spaces are collapsed before the case change, so the caret reflects the dropped spaces.
    const BoxState b = filterChars(box, true, [](QChar c, qsizetype) { return keep(c); });
    return written(lowerChars(b.text), b.selStart);
}

BoxState CaseUpper(const BoxState &box, bool removeExtraSpaces)
{
    if (!removeExtraSpaces)
        return written(upperChars(box.text), box.selStart);
    const BoxState b = filterChars(box, true, [](QChar c, qsizetype) { return keep(c); });
    return written(upperChars(b.text), b.selStart);
}

BoxState CaseProper(const BoxState &box, bool removeExtraSpaces)
{
    return written(ProperCaseString(box.text, removeExtraSpaces), box.selStart);
}

BoxState Numeric_FixedDec(const BoxState &box, int vintDecPlaces, bool vblnShowTrailingZero,
                          bool vblnAllowNegitive, const std::optional<Limits> &limits)
{
    // An empty text is returned unchanged, before any limit is applied.
    if (box.text.isEmpty())
        return box;
    return limitedFilter(box, limits, [&](const BoxState &b) {
        return fixedDecimals(b, vintDecPlaces, vblnShowTrailingZero, vblnAllowNegitive);
    });
}

MaskOutcome MaskedText(const BoxState &box, const QString &vstrProfile, OleColor acceptedColor)
{
    MaskOutcome out;
    const QString &mask = vstrProfile;
    BoxState b = box;
    // Text longer than the mask is cut to the mask's length, with the caret at its end.
    if (b.text.size() > mask.size())
        b = written(b.text.left(mask.size()), static_cast<int>(mask.size()));

    const QString &t = b.text;
    int caret = b.selStart;
    QString r;
    qsizetype i = 0;
    qsizetype j = 0;
    // The scan ends with the mask; characters left over are dropped.
    while (i < t.size() && j < mask.size()) {
        const QChar c = t[i];
        const QChar m = mask[j];
        if (m == u'#' || m == u'@') {
            // A character of the wrong kind returns the box, possibly cut, unfiltered and in red;
            // filled stays false.
            if ((m == u'#') != isDigit(c)) {
                out.box = b;
                out.foreColor = Red;
                return out;
            }
        } else if (c != m) {
            r += m;
            ++j;
            ++caret;
            continue;
        }
        r += c;
        ++i;
        ++j;
        out.foreColor = acceptedColor;
    }
    // filled needs the result exactly as long as the mask. The loop stops when the typed text runs
    // out, so a trailing literal appears only once it has been typed.
    out.filled = r.size() == mask.size();
    out.box = written(r, caret);
    return out;
}

QString ProperCaseString(const QString &vstrTemp, bool removeExtraSpaces)
{
    if (vstrTemp.isEmpty())
        return {};
    // The first character is upper-cased and the rest lowered, then each character after a marker
    // is upper-cased. "mcdonald o'neil" becomes "McDonald O'Neil": "Mc" matches case-sensitively
    // in the lowered text, here at the start, and the " " and "O'" markers do the rest.
    QString s = upperChars(vstrTemp.left(1)) + lowerChars(vstrTemp.mid(1));
    if (removeExtraSpaces)
        s = collapseSpaces(s);
    static const QString markers[] = {
        QStringLiteral(" "), QStringLiteral("."), QStringLiteral("/"), QStringLiteral("&"),  QStringLiteral("Mc"),
        QStringLiteral("O'"), QStringLiteral("-"), QStringLiteral("("), QStringLiteral("\""), QStringLiteral(" '"),
    };
    for (const QString &marker : markers) {
        qsizetype at = s.indexOf(marker);
        while (at >= 0) {
            const qsizetype next = at + marker.size();
            // A marker at the very end has no character after it to change.
            if (next < s.size())
                s[next] = s[next].toUpper();
            at = s.indexOf(marker, next);
        }
    }
    return s;
}

QString mTrimString(const QString &vstrText)
{
    qsizetype begin = 0;
    qsizetype end = vstrText.size();
    // Only spaces are trimmed, not other white space; inner runs are then collapsed to one space.
    while (begin < end && vstrText[begin] == Space)
        ++begin;
    while (end > begin && vstrText[end - 1] == Space)
        --end;
    return collapseSpaces(vstrText.mid(begin, end - begin));
}

QString GetLocaleString(int type)
{
    using namespace mod_Quarn_RegionalSettings;
    // For the date order, the first m, d or y in the short date format decides the result. "0"
    // means month first, "1" day first and "2" year first; if none is found the result is an empty
    // string.
    if (type != LOCALE_IDATE)
        return GetLocaleValue(type);
    for (QChar c : GetLocaleValue(LOCALE_SSHORTDATE)) {
        switch (c.toLower().unicode()) {
        case u'm':
            return QStringLiteral("0");
        case u'd':
            return QStringLiteral("1");
        case u'y':
            return QStringLiteral("2");
        default:
            break;
        }
    }
    return {};
}

QString GetDateMask()
{
    const QString order = GetLocaleString(LOCALE_IDATE);
    // Each order has its own mask, and an unknown order gives an empty mask.
    if (order == u"0")
        return QStringLiteral("##/##/####");
    if (order == u"1")
        return QStringLiteral("##-@@@-##");
    if (order == u"2")
        return QStringLiteral("####/##/##");
    return {};
}

BoxState KeyUp(const BoxState &box, const QString &focusText, int &rintKeyCode)
{
    // Only Escape acts, and it is consumed even when nothing is restored. The text held at focus
    // is written back with the caret at its end.
    if (rintKeyCode != KeyEscape)
        return box;
    rintKeyCode = 0;
    if (focusText.isEmpty() || focusText == box.text)
        return box;
    return written(focusText, static_cast<int>(focusText.size()));
}

AutoMatchOutcome AutoMatch(const BoxState &combo, const QStringList &entries, int &KeyAscii, bool AllowNoMatch)
{
    AutoMatchOutcome out{combo, -1, false};
    const int length = static_cast<int>(combo.text.size());
    // Backspace moves the selection start one left and selects to the end, so the suggested tail
    // grows by one character.
    if (KeyAscii == KeyBackspace) {
        out.combo.selStart = std::clamp(combo.selStart - 1, 0, length);
        out.combo.selLength = length - out.combo.selStart;
    } else if (KeyAscii == KeyEnter) {
        KeyAscii = 0;
        out.sendTab = true;
    } else {
        // The prefix is the text before the caret plus the typed key, and the first entry starting
        // with it, ignoring case, fills the box with its rest selected. For example, with text
        // "ap", caret 2, key 'p' and entry "Apple", the box becomes "Apple" with selStart 3 and
        // selLength 2.
        const QString prefix = combo.text.left(std::clamp(combo.selStart, 0, length)) +
                               QChar(static_cast<char16_t>(KeyAscii));
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].startsWith(prefix, Qt::CaseInsensitive)) {
                out.listIndex = static_cast<int>(i);
                out.combo = {entries[i], static_cast<int>(prefix.size()),
                             static_cast<int>(entries[i].size() - prefix.size())};
                KeyAscii = 0;
                break;
            }
        }
    }
    // When no match is allowed, KeyAscii is zeroed in every case, so the key never reaches the box
    // itself.
    if (!AllowNoMatch)
        KeyAscii = 0;
    return out;
}

// ---- Rules ----

template <class Filter> void Rules::run(Box &box, Filter filter)
{
    // A call to run made while another run is in progress returns at once. Busy clears the flag on
    // every exit from this function.
    if (mblnBusy)
        return;
    struct Busy {
        bool &flag;
        explicit Busy(bool &f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(mblnBusy);
    box.setState(filter(box.state()));
}

std::optional<Limits> Rules::limitsIf(bool vbLimitValue) const
{
    if (!vbLimitValue)
        return std::nullopt;
    return Limits{m_minValue, m_maxValue};
}

void Rules::AlphaNumeric_NoSymbols(Box &rTextBox)
{
    run(rTextBox, [](const BoxState &s) { return textbox::AlphaNumeric_NoSymbols(s); });
}

void Rules::AlphaNumeric_PathValidOnly(Box &rTextBox, bool vblnAllowDrivePathSymbols, bool blnNoSpaces,
                                       bool blnUcase)
{
    run(rTextBox, [&](const BoxState &s) {
        return textbox::AlphaNumeric_PathValidOnly(s, vblnAllowDrivePathSymbols, blnNoSpaces, blnUcase);
    });
}

void Rules::AlphaNumeric_All(Box &rTextBox)
{
    run(rTextBox, [this](const BoxState &s) { return textbox::AlphaNumeric_All(s, m_removeExtraSpaces); });
}

void Rules::Alpha_All(Box &rTextBox)
{
    run(rTextBox, [this](const BoxState &s) { return textbox::Alpha_All(s, m_removeExtraSpaces); });
}

void Rules::Alpha_NoSymbols(Box &rTextBox)
{
    run(rTextBox, [](const BoxState &s) { return textbox::Alpha_NoSymbols(s); });
}

void Rules::CaseLower(Box &rTextBox)
{
    run(rTextBox, [this](const BoxState &s) { return textbox::CaseLower(s, m_removeExtraSpaces); });
}

void Rules::CaseProper(Box &rTextBox)
{
    run(rTextBox, [this](const BoxState &s) { return textbox::CaseProper(s, m_removeExtraSpaces); });
}

void Rules::CaseUpper(Box &rTextBox)
{
    run(rTextBox, [this](const BoxState &s) { return textbox::CaseUpper(s, m_removeExtraSpaces); });
}

void Rules::Integer_All(Box &rTextBox, bool vbLimitValue)
{
    run(rTextBox, [&](const BoxState &s) { return textbox::Integer_All(s, limitsIf(vbLimitValue)); });
}

void Rules::Integer_Neg(Box &rTextBox, bool vbLimitValue)
{
    run(rTextBox, [&](const BoxState &s) { return textbox::Integer_Neg(s, vbLimitValue); });
}

void Rules::Integer_Pos(Box &rTextBox, bool vbLimitValue)
{
    run(rTextBox, [&](const BoxState &s) {
        return textbox::Integer_Pos(s, vbLimitValue ? std::optional<double>(m_maxValue) : std::nullopt);
    });
}

bool Rules::MaskedText(Box &rTextBox, const QString &vstrProfile)
{
    bool filled = false;
    run(rTextBox, [&](const BoxState &s) {
        // The accepted color follows the focus color only when color changes are allowed.
        const OleColor accepted = m_allowColorChange ? m_foreColorGotFocus : m_foreColorNormal;
        MaskOutcome outcome = textbox::MaskedText(s, vstrProfile, accepted);
        if (outcome.foreColor)
            rTextBox.setForeColor(*outcome.foreColor);
        filled = outcome.filled;
        return outcome.box;
    });
    // filled stays false when run returned early because of the busy flag.
    return filled;
}

bool Rules::MaskedTextDate(Box &rTextObj) { return MaskedText(rTextObj, GetDateMask()); }

void Rules::Numeric_All(Box &rTextBox, bool vbLimitValue)
{
    run(rTextBox, [&](const BoxState &s) { return textbox::Numeric_All(s, limitsIf(vbLimitValue)); });
}

void Rules::Numeric_FixedDec(Box &rTextBox, int vintDecPlaces, bool vblnShowTrailingZero, bool vblnAllowNegitive,
                             bool vbLimitValue)
{
    run(rTextBox, [&](const BoxState &s) {
        return textbox::Numeric_FixedDec(s, vintDecPlaces, vblnShowTrailingZero, vblnAllowNegitive,
                                         limitsIf(vbLimitValue));
    });
}

void Rules::Numeric_Neg(Box &rTextBox)
{
    run(rTextBox, [](const BoxState &s) { return textbox::Numeric_Neg(s); });
}

void Rules::Numeric_Pos(Box &rTextBox)
{
    run(rTextBox, [](const BoxState &s) { return textbox::Numeric_Pos(s); });
}

void Rules::Numeric_WithSymbols(Box &rTextBox)
{
    run(rTextBox, [](const BoxState &s) { return textbox::Numeric_WithSymbols(s); });
}

void Rules::GotFocus(Box *active)
{
    if (!active)
        return;
    if (active->hasText()) {
        const BoxState s = active->state();
        // Focus selects all the text and keeps it for Escape. A box without text leaves the stored
        // focus text unchanged.
        active->setState({s.text, 0, static_cast<int>(s.text.size())});
        mstrFocusText = s.text;
    }
    if (m_allowColorChange) {
        active->setBackColor(m_backColorGotFocus);
        active->setForeColor(m_foreColorGotFocus);
    }
}

void Rules::LostFocus(Box *active)
{
    mstrFocusText.clear();
    if (m_allowColorChange && active) {
        active->setBackColor(m_backColorNormal);
        active->setForeColor(m_foreColorNormal);
    }
}

// Key strokes are not filtered one by one: the window calls the filters.
void Rules::KeyPress(int) {}

void Rules::KeyUp(Box &rTextBox, int &rintKeyCode)
{
    if (rintKeyCode != KeyEscape)
        return;
    const BoxState before = rTextBox.state();
    const BoxState after = textbox::KeyUp(before, mstrFocusText, rintKeyCode);
    // setState is called only when Escape changed the state, so an unchanged box is not rewritten.
    if (after != before)
        rTextBox.setState(after);
}

QString Rules::mTrimString(const QString &vstrText) const { return textbox::mTrimString(vstrText); }

QString Rules::ProperCaseString(const QString &vstrTemp) const
{
    return textbox::ProperCaseString(vstrTemp, m_removeExtraSpaces);
}

} // namespace textbox
