#pragma once
// An off-screen drawing surface: an image with its own painter, started with
// the parent's colours, background mode and font, and copied to a paint
// device in one block.

#include <QFont>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;

// A font description, apart from any surface.
struct StdFont {
    QString Name;
    double Size = 0; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    int Weight = 400;
    int Charset = 0;

    // Bold and the weight move together, as on the standard font object.
    void setBold(bool bold)
    {
        Bold = bold;
        Weight = bold ? 700 : 400;
    }
};

// Text-drawing flags of PrintText.
namespace dt {
inline constexpr quint32 Top = 0x0, Left = 0x0, Center = 0x1, Right = 0x2, VCenter = 0x4, Bottom = 0x8,
                         WordBreak = 0x10, SingleLine = 0x20, ExpandTabs = 0x40, NoClip = 0x100,
                         CalcRect = 0x400, NoPrefix = 0x800, PathEllipsis = 0x4000, EndEllipsis = 0x8000,
                         WordEllipsis = 0x40000;
} // namespace dt

class clsVirtualDC
{
public:
    clsVirtualDC() = default;
    ~clsVirtualDC();
    clsVirtualDC(const clsVirtualDC &) = delete;
    clsVirtualDC &operator=(const clsVirtualDC &) = delete;

    bool IsCreated() const { return m_painter != nullptr; }
    // Returns the surface's painter (its handle), or none when the image
    // could not be made.
    QPainter *Create(QPaintDevice *hParentDC, int PixelWidth = 1024, int PixelHeight = 768);
    void Destroy();

    QPainter *hdc() const { return m_painter.get(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // A copy of the picture drawn so far.
    QImage image() const { return m_image.copy(); }

    void Cls();
    // Fills from (LeftX, TopY) up to, not including, (rightX, bottomY).
    void FillArea(int LeftX, int TopY, int rightX, int bottomY, long RGBColor);
    // Copies the surface from (OffsetX, OffsetY) to the target at (X, Y);
    // no target means the parent, a negative size the surface's own.
    void Paint(QPaintDevice *TargetDC = nullptr, int X = 0, int Y = 0, int TargetWidth = -1,
               int TargetHeight = -1, int OffsetX = 0, int OffsetY = 0);
    void PrintText(const QString &Text, int LeftX, int TopY, int rightX, int bottomY, quint32 dtFlags);

    int FontHeight() const;
    std::optional<StdFont> Font() const;
    void setFont(const StdFont &NewFont);
    // These work on the font description and need a created surface:
    // without one the readers give none and the writers false.
    bool SetFontAttributes(bool Bold = false, bool Italic = false, bool Strikethru = false,
                           bool Underline = false);
    std::optional<bool> FontBold() const;
    bool setFontBold(bool NewValue);
    std::optional<bool> FontItalic() const;
    bool setFontItalic(bool NewValue);
    std::optional<bool> FontUnderline() const;
    bool setFontUnderline(bool NewValue);
    std::optional<bool> FontStrikethru() const;
    bool setFontStrikethru(bool NewValue);

    long ForeColor() const;
    void setForeColor(long NewValue);
    long BackColor() const;
    void setBackColor(long NewValue);
    int BackStyle() const;
    void setBackStyle(int NewValue);

    // A colour number: RGB (red in the lowest byte) or, with the top bit set,
    // a system colour index taken from the application palette.
    static QColor TranslateColor(long color);
    // The font's cell height in pixels for a size in points: whole points
    // times dpi / 72, rounded.
    static int logicalFontHeight(double points, int dpi);
    // The cell height in points of a font `cellPixels` high at `dpi`.
    static double cellHeightPoints(int cellPixels, int dpi);
    // Qt alignment and text flags for the text-drawing flags.
    static int qtTextFlags(quint32 dtFlags);

private:
    template <typename Change> bool changeFont(Change change);

    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    int m_width = 0;
    int m_height = 0;
    int m_charset = 0;
    QPaintDevice *m_parent = nullptr;
};
