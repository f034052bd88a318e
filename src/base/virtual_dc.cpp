/*
 * Keeps an off-screen drawing surface. Create makes an image, opens a painter on it and copies in
 * the parent's pen colour, background, background mode and font; later drawing calls go through
 * that painter, and Paint copies a block of the image onto a device. IsCreated tests only the
 * painter, so each drawing, font and colour method does nothing, or returns 0 or none, until
 * Create has succeeded. The font setters read the current font back as a StdFont, change it and
 * set it again, so the size passes through points and cell heights on every change. Destroy, which
 * the destructor also runs, ends the painter before dropping the image.
 */
#include "base/virtual_dc.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "base/ole_color.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>

#include <cstdlib>

namespace {

// The painter already drawing on a device, if any. Widgets cannot hand theirs
// out; they are painted with a painter of our own inside their paint event.
QPainter *activePainter(QPaintDevice *device)
{
    // Widgets are skipped even while they are being painted. For other devices the engine's
    // painter is only asked for while the device is painting.
    if (!device || device->devType() == QInternal::Widget || !device->paintingActive())
        return nullptr;
    QPaintEngine *engine = device->paintEngine();
    return engine ? engine->painter() : nullptr;
}

struct DrawingState {
    QColor text = Qt::black;
    QColor background = Qt::white;
    Qt::BGMode mode = Qt::OpaqueMode;
    QFont font;
};

// What a device would draw with: its active painter's state, else a
// window's colours and font, else black text on white.
DrawingState parentState(QPaintDevice *device)
{
    // Without a device, or with one that has neither an active painter nor palette and font
    // properties, the application font is used with black on white.
    DrawingState state;
    state.font = QGuiApplication::font();
    if (QPainter *painter = activePainter(device)) {
        state.text = painter->pen().color();
        state.background = painter->background().color();
        state.mode = painter->backgroundMode();
        state.font = painter->font();
    } else if (const auto *object = dynamic_cast<const QObject *>(device)) {
        // An object lends its window-text and window colours and its font through properties; the
        // background mode then stays opaque.
        const QVariant palette = object->property("palette");
        if (palette.canConvert<QPalette>()) {
            state.text = palette.value<QPalette>().color(QPalette::WindowText);
            state.background = palette.value<QPalette>().color(QPalette::Window);
        }
        const QVariant font = object->property("font");
        if (font.canConvert<QFont>())
            state.font = font.value<QFont>();
    }
    return state;
}

// A surface takes the format of an image it is made for, when a painter can
// draw on that format; otherwise 32-bit RGB.
QImage::Format surfaceFormat(QPaintDevice *parent)
{
    if (parent && parent->devType() == QInternal::Image) {
        // The cast holds because the Image device type is a QImage.
        const QImage::Format format = static_cast<const QImage *>(parent)->format();
        switch (format) {
        case QImage::Format_Invalid:
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8:
            break;
        default:
            return format;
        }
    }
    return QImage::Format_RGB32;
}

StdFont describe(const QFont &font, const QPaintDevice *device, int charset)
{
    // The metrics are taken on the device, so the height reflects that device's dpi.
    const QFontMetrics metrics(font, device);
    StdFont d;
    // Bold means any weight above Normal (400), so a medium weight of 500 also reads as bold.
    // Weight then keeps the font's real weight rather than the 700 set by setBold.
    d.setBold(font.weight() > QFont::Normal);
    d.Charset = charset;
    d.Italic = font.italic();
    d.Name = font.family();
    d.Strikethrough = font.strikeOut();
    d.Underline = font.underline();
    d.Weight = font.weight();
    // The size comes from the cell height, not the font's point size: a 16-pixel cell at 96 dpi
    // gives 12 points.
    d.Size = clsVirtualDC::cellHeightPoints(metrics.height(), device->logicalDpiY());
    return d;
}

// MulDiv: a * b / c rounded, halves away from zero; -1 when c is 0.
int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is formed in 64 bits so that a * b cannot overflow. For example, 11 × 96 / 72 is
    // (1056 + 36) / 72, which gives 15, and -11 gives -15.
    const long long num = static_cast<long long>(a) * b;
    const long long half = std::llabs(c) / 2;
    const long long q = ((num < 0) != (c < 0)) ? -((std::llabs(num) + half) / std::llabs(c))
                                               : (std::llabs(num) + half) / std::llabs(c);
    return static_cast<int>(q);
}

} // namespace

clsVirtualDC::~clsVirtualDC()
{
    Destroy();
}

QColor clsVirtualDC::TranslateColor(long color)
{
    // Bits above the colour that are not the system-colour bit are ignored.
    auto value = static_cast<olecolor::OleColor>(color);
    // A colour without the system bit is cut to 24 bits, so 0x01FF0000 reads as 0xFF0000. A colour
    // the palette cannot give becomes black.
    if (!(value & olecolor::SystemColorBit))
        value &= 0xFFFFFFu;
    const QColor c = olecolor::toQColor(value, QGuiApplication::palette());
    return c.isValid() ? c.toRgb() : QColor(0, 0, 0);
}

int clsVirtualDC::logicalFontHeight(double points, int dpi)
{
    // Points are rounded to whole points first: 10.4 points at 96 dpi becomes 10 × 96 / 72 = 13
    // pixels. A size beyond a million points gives 0, which setFont takes as no size at all.
    const long long whole = numtext::roundToInteger(points);
    if (whole > 1000000 || whole < -1000000)
        return 0;
    return mulDiv(static_cast<int>(whole), dpi, 72);
}

double clsVirtualDC::cellHeightPoints(int cellPixels, int dpi)
{
    // A dpi of 0 gives 0 points instead of dividing by zero.
    return dpi == 0 ? 0.0 : static_cast<double>(cellPixels) / dpi * 72;
}

int clsVirtualDC::qtTextFlags(quint32 dtFlags)
{
    int flags = 0;
    // Center wins over Right when both are set.
    if (dtFlags & dt::Center)
        flags |= Qt::AlignHCenter;
    else if (dtFlags & dt::Right)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // Vertical placement applies to a single line only.
    if ((dtFlags & dt::SingleLine) && (dtFlags & dt::VCenter))
        flags |= Qt::AlignVCenter;
    else if ((dtFlags & dt::SingleLine) && (dtFlags & dt::Bottom))
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    // SingleLine wins over WordBreak.
    if (dtFlags & dt::SingleLine)
        flags |= Qt::TextSingleLine;
    else if (dtFlags & dt::WordBreak)
        flags |= Qt::TextWordWrap;
    if (dtFlags & dt::ExpandTabs)
        flags |= Qt::TextExpandTabs;
    if (dtFlags & dt::NoClip)
        flags |= Qt::TextDontClip;
    // Unless NoPrefix is set, "&" marks the next character as a mnemonic instead of being drawn.
    if (!(dtFlags & dt::NoPrefix))
        flags |= Qt::TextShowMnemonic;
    return flags;
}

QPainter *clsVirtualDC::Create(QPaintDevice *hParentDC, int PixelWidth, int PixelHeight)
{
    // The parent and sizes are stored even when creation then fails, so Width and Height report
    // the request while IsCreated is false.
    if (IsCreated())
        Destroy();
    m_parent = hParentDC;
    m_width = PixelWidth;
    m_height = PixelHeight;
    if (PixelWidth <= 0 || PixelHeight <= 0)
        return nullptr;
    QImage image(PixelWidth, PixelHeight, surfaceFormat(hParentDC));
    if (image.isNull())
        return nullptr;
    if (hParentDC) {
        // The image takes the parent's dpi, so point sizes convert the same way on both. For
        // example, 96 dpi is stored as 3780 dots per metre.
        image.setDotsPerMeterX(qRound(hParentDC->logicalDpiX() / 0.0254));
        image.setDotsPerMeterY(qRound(hParentDC->logicalDpiY() / 0.0254));
    }
    image.fill(Qt::black);
    m_image = std::move(image);
    auto painter = std::make_unique<QPainter>();
    // If the painter cannot begin, the image is dropped and the new painter is destroyed here,
    // leaving the surface not created.
    if (!painter->begin(&m_image)) {
        m_image = QImage();
        return nullptr;
    }
    m_painter = std::move(painter);

    const DrawingState state = parentState(hParentDC);
    m_painter->setBackground(state.background);
    m_painter->setPen(state.text);
    m_painter->setBackgroundMode(state.mode);
    // The font is described against the parent when there is one. setFont turns those points back
    // into pixels on an image that now has the parent's dpi. The charset starts at 0.
    setFont(describe(state.font, hParentDC ? hParentDC : &m_image, 0));
    return m_painter.get();
}

void clsVirtualDC::Destroy()
{
    if (!IsCreated())
        return;
    // The painter is ended before its image is released.
    m_painter->end();
    m_painter.reset();
    m_image = QImage();
    m_parent = nullptr;
}

void clsVirtualDC::Cls()
{
    // Fills the whole surface with the background colour, whatever the background mode.
    if (IsCreated())
        m_painter->fillRect(QRect(0, 0, m_width, m_height), m_painter->background().color());
}

void clsVirtualDC::FillArea(int LeftX, int TopY, int rightX, int bottomY, long RGBColor)
{
    if (!IsCreated() || rightX <= LeftX || bottomY <= TopY)
        return;
    // A QRect built from two corners includes both of them, hence the -1. For example, (0, 0, 10,
    // 5) fills 10 × 5 pixels.
    m_painter->fillRect(QRect(QPoint(LeftX, TopY), QPoint(rightX - 1, bottomY - 1)),
                        TranslateColor(RGBColor));
}

void clsVirtualDC::Paint(QPaintDevice *TargetDC, int X, int Y, int TargetWidth, int TargetHeight, int OffsetX,
                         int OffsetY)
{
    if (!IsCreated())
        return;
    QPaintDevice *target = TargetDC ? TargetDC : m_parent;
    // A negative size means the surface's own size; a zero size draws nothing.
    const int w = TargetWidth >= 0 ? TargetWidth : m_width;
    const int h = TargetHeight >= 0 ? TargetHeight : m_height;
    if (!target || w == 0 || h == 0)
        return;
    const QImage block = m_image.copy(OffsetX, OffsetY, w, h);
    const auto copy = [&](QPainter &p) {
        p.save();
        // Source composition makes the surface's pixels replace the target's, alpha included.
        // Saving and restoring the state leaves a borrowed painter as it was.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(X, Y), block);
        p.restore();
    };
    // A device already being painted is drawn on through its own painter rather than a second one.
    if (QPainter *active = activePainter(target)) {
        copy(*active);
        return;
    }
    QPainter own;
    if (own.begin(target))
        copy(own);
}

void clsVirtualDC::PrintText(const QString &Text, int LeftX, int TopY, int rightX, int bottomY,
                             quint32 dtFlags)
{
    // A measuring call draws nothing; the measured rectangle is not handed back.
    if (!IsCreated() || (dtFlags & dt::CalcRect))
        return;
    const QRect rect(LeftX, TopY, rightX - LeftX, bottomY - TopY);
    QString text = Text;
    // CR LF and a lone CR both become LF before drawing.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Ellipses apply only to one-line text, which means SingleLine set or WordBreak clear.
    // PathEllipsis elides in the middle; EndEllipsis and WordEllipsis both elide at the end.
    const bool oneLine = (dtFlags & dt::SingleLine) || !(dtFlags & dt::WordBreak);
    if (oneLine && (dtFlags & (dt::EndEllipsis | dt::PathEllipsis | dt::WordEllipsis))) {
        const Qt::TextElideMode mode = (dtFlags & dt::PathEllipsis) ? Qt::ElideMiddle : Qt::ElideRight;
        text = QFontMetrics(m_painter->font(), &m_image).elidedText(text, mode, rect.width());
    }
    m_painter->drawText(rect, qtTextFlags(dtFlags), text);
}

int clsVirtualDC::FontHeight() const
{
    return IsCreated() ? QFontMetrics(m_painter->font(), &m_image).height() : 0;
}

std::optional<StdFont> clsVirtualDC::Font() const
{
    if (!IsCreated())
        return std::nullopt;
    return describe(m_painter->font(), &m_image, m_charset);
}

void clsVirtualDC::setFont(const StdFont &NewFont)
{
    if (!IsCreated())
        return;
    // The cell height is worked out at the image's dpi.
    const int cell = logicalFontHeight(NewFont.Size, m_image.logicalDpiY());
    QFont font(NewFont.Name.left(31));
    // A weight of 0 or below becomes 400; any other weight is held between 1 and 1000.
    font.setWeight(static_cast<QFont::Weight>(NewFont.Weight > 0 ? qBound(1, NewFont.Weight, 1000) : 400));
    font.setItalic(NewFont.Italic);
    font.setUnderline(NewFont.Underline);
    font.setStrikeOut(NewFont.Strikethrough);
    if (cell > 0) {
        // A positive height is the cell height: the largest pixel size whose
        // cell fits.
        int pixels = cell;
        font.setPixelSize(pixels);
        // The pixel size shrinks until the font's height fits the cell. For example, a 16-pixel
        // cell starts at pixel size 16 and steps down until the metrics report at most 16,
        // stopping at 1.
        while (pixels > 1 && QFontMetrics(font, &m_image).height() > cell)
            font.setPixelSize(--pixels);
    } else if (cell < 0) {
        // A negative height, from a negative size, is used directly as the pixel size.
        font.setPixelSize(-cell);
    }
    // The charset is not applied to the font; it is only kept for Font to report.
    m_charset = NewFont.Charset;
    m_painter->setFont(font);
}

template <typename Change> bool clsVirtualDC::changeFont(Change change)
{
    // No description means no surface, so the change fails without touching anything.
    std::optional<StdFont> description = Font();
    if (!description)
        return false;
    change(*description);
    setFont(*description);
    return true;
}

bool clsVirtualDC::SetFontAttributes(bool Bold, bool Italic, bool Strikethru, bool Underline)
{
    return changeFont([&](StdFont &f) {
        f.setBold(Bold);
        f.Italic = Italic;
        f.Strikethrough = Strikethru;
        f.Underline = Underline;
    });
}

std::optional<bool> clsVirtualDC::FontBold() const
{
    const auto f = Font();
    // Bold is read back from the description, so it is true for any weight above Normal.
    return f ? std::optional<bool>(f->Bold) : std::nullopt;
}
bool clsVirtualDC::setFontBold(bool NewValue)
{
    return changeFont([&](StdFont &f) { f.setBold(NewValue); });
}
std::optional<bool> clsVirtualDC::FontItalic() const
{
    const auto f = Font();
    return f ? std::optional<bool>(f->Italic) : std::nullopt;
}
bool clsVirtualDC::setFontItalic(bool NewValue)
{
    return changeFont([&](StdFont &f) { f.Italic = NewValue; });
}
std::optional<bool> clsVirtualDC::FontUnderline() const
{
    const auto f = Font();
    return f ? std::optional<bool>(f->Underline) : std::nullopt;
}
bool clsVirtualDC::setFontUnderline(bool NewValue)
{
    return changeFont([&](StdFont &f) { f.Underline = NewValue; });
}
std::optional<bool> clsVirtualDC::FontStrikethru() const
{
    const auto f = Font();
    return f ? std::optional<bool>(f->Strikethrough) : std::nullopt;
}
bool clsVirtualDC::setFontStrikethru(bool NewValue)
{
    return changeFont([&](StdFont &f) { f.Strikethrough = NewValue; });
}

long clsVirtualDC::ForeColor() const
{
    // The pen colour is given back as a colour number.
    return IsCreated() ? mod_Quarn_Config::colorNumber(m_painter->pen().color()) : 0;
}
void clsVirtualDC::setForeColor(long NewValue)
{
    if (IsCreated())
        m_painter->setPen(TranslateColor(NewValue));
}
long clsVirtualDC::BackColor() const
{
    return IsCreated() ? mod_Quarn_Config::colorNumber(m_painter->background().color()) : 0;
}
void clsVirtualDC::setBackColor(long NewValue)
{
    if (IsCreated())
        m_painter->setBackground(TranslateColor(NewValue));
}
int clsVirtualDC::BackStyle() const
{
    // Opaque reads as 1 and transparent as 0, the same values setBackStyle takes.
    return IsCreated() ? (m_painter->backgroundMode() == Qt::OpaqueMode ? 1 : 0) : 0;
}
void clsVirtualDC::setBackStyle(int NewValue)
{
    // Only transparent (0) and opaque (1) exist; other values are refused.
    if (IsCreated() && (NewValue == 0 || NewValue == 1))
        m_painter->setBackgroundMode(NewValue == 1 ? Qt::OpaqueMode : Qt::TransparentMode);
}
