#pragma once
// The text-box input filters: character filters, number filters with limits,
// fixed decimals, masks, case and trimming, Escape and combo type-ahead.
// Each rule is a plain function from a box's text and selection to the box as
// the filter leaves it. Rules holds the settings, the text remembered on focus
// and the re-entry guard, and runs the rules on any Box; clsTextBox
// (text_box.h) attaches it to widgets.

#include "base/ole_color.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace textbox {

using olecolor::OleColor;
inline constexpr OleColor Red = 0xFF;

// A box's text and selection. selStart is the caret (the number of
// characters before it); selLength counts the selected characters after it.
struct BoxState {
    QString text;
    int selStart = 0;
    int selLength = 0;
    bool operator==(const BoxState &) const = default;
};

struct Limits {
    double minValue = 0.0;
    double maxValue = 0.0;
};

// Character classes, by code: anything outside ASCII is neither digit nor letter.
bool isDigit(QChar c);
bool isAsciiLetter(QChar c);
bool isPrintableAscii(QChar c);

// In a box that takes only numbers a "," the user types is the decimal point
// (the decimal key of many number pads types it): the text with each "," as
// ".". No such box holds a value that needs a thousands separator.
QString typedDecimalPoint(QString typed);

// The value a number filter compares with its limits: the plain number the
// text begins with (sign, digits, one "." or ","; blanks skipped), 0 when
// none; too large for a double reads plus or minus infinity.
double valueOf(const QString &text);
// A limit as written into a box: 12, 99.9, -20.
QString limitText(double limit);

// The filters. A filter writes the whole text, which leaves no selection; the
// caret follows the characters dropped before the end of the scan and always
// stays within the text. The number filters with limits clamp the value
// before and again after removing characters.
BoxState AlphaNumeric_NoSymbols(const BoxState &box);
BoxState AlphaNumeric_PathValidOnly(const BoxState &box, bool vblnAllowDrivePathSymbols, bool blnNoSpaces,
                                    bool blnUcase);
BoxState AlphaNumeric_All(const BoxState &box, bool removeExtraSpaces);
BoxState Alpha_All(const BoxState &box, bool removeExtraSpaces);
BoxState Alpha_NoSymbols(const BoxState &box);
BoxState Numeric_WithSymbols(const BoxState &box);
BoxState Numeric_Pos(const BoxState &box);
BoxState Numeric_All(const BoxState &box, const std::optional<Limits> &limits);
BoxState Integer_All(const BoxState &box, const std::optional<Limits> &limits);
// Only an upper limit.
BoxState Integer_Pos(const BoxState &box, std::optional<double> maxValue);
// The result always begins with "-"; with vbLimitValue nothing goes below -32767.
BoxState Integer_Neg(const BoxState &box, bool vbLimitValue);
BoxState Numeric_Neg(const BoxState &box);
BoxState CaseLower(const BoxState &box, bool removeExtraSpaces);
BoxState CaseUpper(const BoxState &box, bool removeExtraSpaces);
BoxState CaseProper(const BoxState &box, bool removeExtraSpaces);
// An empty text stays as it is.
BoxState Numeric_FixedDec(const BoxState &box, int vintDecPlaces, bool vblnShowTrailingZero,
                          bool vblnAllowNegitive, const std::optional<Limits> &limits);

// A mask of "#" (digit), "@" (not a digit) and literals supplied for the user.
struct MaskOutcome {
    BoxState box;
    bool filled = false;               // the text fills the mask
    std::optional<OleColor> foreColor; // the text colour set last: accepted, or red on refusal
};
MaskOutcome MaskedText(const BoxState &box, const QString &vstrProfile, OleColor acceptedColor);

QString ProperCaseString(const QString &vstrTemp, bool removeExtraSpaces);
// Trims the spaces around and reduces every inner run of spaces to one.
QString mTrimString(const QString &vstrText);

inline constexpr int LOCALE_IDATE = 33;
// A value of the program's regional settings; LOCALE_IDATE is the order of
// the short date: "0" month first, "1" day first, "2" year first.
QString GetLocaleString(int type);
// The date mask for the short-date order; empty for an unknown order.
QString GetDateMask();

inline constexpr int KeyEscape = 27;
inline constexpr int KeyBackspace = 8;
inline constexpr int KeyEnter = 13;

// Escape: the text remembered on focus comes back (when there is one and it
// differs), caret at its end; the key code is cleared. Other keys pass.
BoxState KeyUp(const BoxState &box, const QString &focusText, int &rintKeyCode);

// Type-ahead on a combo box's text: the first entry (ignoring case) that
// begins with the text before the caret and the typed character.
struct AutoMatchOutcome {
    BoxState combo;
    int listIndex = -1;   // the entry to select; -1 leaves the selection
    bool sendTab = false; // move the focus on to the next control
};
AutoMatchOutcome AutoMatch(const BoxState &combo, const QStringList &entries, int &KeyAscii, bool AllowNoMatch);

// A control the filters work on.
class Box
{
public:
    virtual ~Box() = default;
    virtual BoxState state() const = 0;
    // Writes the text (only when it differs), then the selection.
    virtual void setState(const BoxState &state) = 0;
    virtual void setForeColor(OleColor color) = 0;
    virtual void setBackColor(OleColor color) = 0;
    // False for a control without text and caret: only its colours are set.
    virtual bool hasText() const { return true; }
};

// The filter object a window creates once and calls from its boxes' events.
class Rules
{
public:
    bool pAllowColorChange() const { return m_allowColorChange; }
    void pAllowColorChange(bool vNewValue) { m_allowColorChange = vNewValue; }
    OleColor pBackColor_GotFocus() const { return m_backColorGotFocus; }
    void pBackColor_GotFocus(OleColor oleValue) { m_backColorGotFocus = oleValue; }
    OleColor pBackColor_Normal() const { return m_backColorNormal; }
    void pBackColor_Normal(OleColor oleValue) { m_backColorNormal = oleValue; }
    OleColor pForeColor_GotFocus() const { return m_foreColorGotFocus; }
    void pForeColor_GotFocus(OleColor oleValue) { m_foreColorGotFocus = oleValue; }
    OleColor pForeColor_Normal() const { return m_foreColorNormal; }
    void pForeColor_Normal(OleColor oleValue) { m_foreColorNormal = oleValue; }
    bool pRemoveExtraSpaces() const { return m_removeExtraSpaces; }
    void pRemoveExtraSpaces(bool vNewValue) { m_removeExtraSpaces = vNewValue; }
    double pMaxValue() const { return m_maxValue; }
    void pMaxValue(double vNewValue) { m_maxValue = vNewValue; }
    double pMinValue() const { return m_minValue; }
    void pMinValue(double vNewValue) { m_minValue = vNewValue; }

    void AlphaNumeric_NoSymbols(Box &rTextBox);
    void AlphaNumeric_PathValidOnly(Box &rTextBox, bool vblnAllowDrivePathSymbols, bool blnNoSpaces, bool blnUcase);
    void AlphaNumeric_All(Box &rTextBox);
    void Alpha_All(Box &rTextBox);
    void Alpha_NoSymbols(Box &rTextBox);
    void CaseLower(Box &rTextBox);
    void CaseProper(Box &rTextBox);
    void CaseUpper(Box &rTextBox);
    void Integer_All(Box &rTextBox, bool vbLimitValue);
    void Integer_Neg(Box &rTextBox, bool vbLimitValue);
    void Integer_Pos(Box &rTextBox, bool vbLimitValue);
    bool MaskedText(Box &rTextBox, const QString &vstrProfile);
    bool MaskedTextDate(Box &rTextObj);
    void Numeric_All(Box &rTextBox, bool vbLimitValue);
    void Numeric_FixedDec(Box &rTextBox, int vintDecPlaces, bool vblnShowTrailingZero, bool vblnAllowNegitive,
                          bool vbLimitValue);
    void Numeric_Neg(Box &rTextBox);
    void Numeric_Pos(Box &rTextBox);
    void Numeric_WithSymbols(Box &rTextBox);

    // The focused control (none: nullptr): selects its text, remembers it for
    // Escape and, with colour change on, gives it the focus colours.
    void GotFocus(Box *active);
    // Forgets the remembered text; with colour change on, normal colours.
    void LostFocus(Box *active);
    void KeyPress(int vintKeyAscii);
    void KeyUp(Box &rTextBox, int &rintKeyCode);

    QString mTrimString(const QString &vstrText) const;
    QString ProperCaseString(const QString &vstrTemp) const;

private:
    template <class Filter> void run(Box &box, Filter filter);
    std::optional<Limits> limitsIf(bool vbLimitValue) const;

    QString mstrFocusText;
    bool mblnBusy = false;
    OleColor m_backColorNormal = olecolor::WindowBackground;
    OleColor m_backColorGotFocus = 0xEEFFEA;
    OleColor m_foreColorNormal = olecolor::WindowText;
    OleColor m_foreColorGotFocus = 0;
    bool m_allowColorChange = false;
    bool m_removeExtraSpaces = false;
    double m_maxValue = 0.0;
    double m_minValue = 0.0;
};

} // namespace textbox
