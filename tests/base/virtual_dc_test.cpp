/*
 * Tests clsVirtualDC, an off-screen surface that takes its first pen, background and font from a
 * painter active on its parent device. It takes colours as long values with red in the low byte.
 * Each test creates it on a QImage parent, draws through its fill and text calls, then reads the
 * pixels of image() or of a target after Paint. Before Create and after Destroy, the font queries
 * report nothing and Paint leaves the parent untouched.
 */
#include "base/config_helpers.h"
#include "base/virtual_dc.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

namespace {
// Colour longs keep red in the low byte and blue in the third byte, so 0x0000FF is red and
// 0xFF0000 is blue.
constexpr long Red = 0x0000FF;
constexpr long Blue = 0xFF0000;
constexpr long White = 0xFFFFFF;

// Goes through TranslateColor so that system colour values can be compared with palette entries.
QRgb rgb(long colour)
{
    return clsVirtualDC::TranslateColor(colour).rgb();
}

// The pixels of a rectangle that differ from a colour.
int pixelsNot(const QImage &image, const QRect &r, QRgb colour)
{
    // Counts inclusively up to bottom() and right(), which for a QRect are the last pixels inside
    // it.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixel(x, y) != colour;
    return n;
}
} // namespace

TEST(VirtualDC, CreateAndDestroy)
{
    QImage parent(10, 10, QImage::Format_RGB32);
    clsVirtualDC dc;
    EXPECT_FALSE(dc.IsCreated());
    // Before Create there is no font, so the height is 0 and setting bold is refused.
    EXPECT_EQ(dc.FontHeight(), 0);
    EXPECT_FALSE(dc.Font());
    EXPECT_FALSE(dc.setFontBold(true));
    EXPECT_FALSE(dc.FontBold());

    QPainter *handle = dc.Create(&parent);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(dc.IsCreated());
    EXPECT_EQ(dc.hdc(), handle);
    // Without a size, Create makes a 1024 by 768 surface whatever the parent's size.
    EXPECT_EQ(dc.Width(), 1024);
    EXPECT_EQ(dc.Height(), 768);
    EXPECT_EQ(dc.image().size(), QSize(1024, 768));
    EXPECT_GT(dc.FontHeight(), 0);

    // Creating again replaces the surface.
    ASSERT_NE(dc.Create(&parent, 30, 20), nullptr);
    EXPECT_EQ(dc.image().size(), QSize(30, 20));

    dc.Destroy();
    EXPECT_FALSE(dc.IsCreated());
    EXPECT_EQ(dc.hdc(), nullptr);
    EXPECT_EQ(dc.FontHeight(), 0);
    // A second Destroy is harmless.
    dc.Destroy();
    EXPECT_FALSE(dc.IsCreated());

    // No picture can be made: the surface stays not created.
    EXPECT_EQ(dc.Create(&parent, 0, 10), nullptr);
    EXPECT_FALSE(dc.IsCreated());
}

TEST(VirtualDC, StartsWithTheParentsDrawingState)
{
    QImage parent(10, 10, QImage::Format_RGB32);
    QPainter painter(&parent);
    painter.setPen(QColor(255, 0, 0));
    painter.setBackground(QColor(0, 0, 255));
    // Transparent mode is read as BackStyle 0. The plain device below, with no painter, gives
    // opaque, which is 1.
    painter.setBackgroundMode(Qt::TransparentMode);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    font.setItalic(true);
    painter.setFont(font);

    clsVirtualDC dc;
    dc.Create(&parent, 50, 50);
    // The painter's red pen, QColor(255, 0, 0), becomes the long 0x0000FF.
    EXPECT_EQ(dc.ForeColor(), Red);
    EXPECT_EQ(dc.BackColor(), Blue);
    EXPECT_EQ(dc.BackStyle(), 0);
    ASSERT_TRUE(dc.Font());
    EXPECT_EQ(dc.Font()->Name, QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(dc.Font()->Italic);
    // The font height is the font metrics height of the parent's font measured on the parent
    // device.
    EXPECT_EQ(dc.FontHeight(), QFontMetrics(font, &parent).height());

    // Without a painter on it, a device gives black text on white, opaque.
    QImage idle(10, 10, QImage::Format_RGB32);
    clsVirtualDC plain;
    plain.Create(&idle, 50, 50);
    EXPECT_EQ(plain.ForeColor(), 0);
    EXPECT_EQ(plain.BackColor(), White);
    EXPECT_EQ(plain.BackStyle(), 1);
}

TEST(VirtualDC, FillsAndSystemColours)
{
    QImage parent(10, 10, QImage::Format_RGB32);
    clsVirtualDC dc;
    dc.Create(&parent, 40, 30);
    dc.setBackColor(White);
    dc.Cls();
    EXPECT_EQ(pixelsNot(dc.image(), QRect(0, 0, 40, 30), qRgb(255, 255, 255)), 0);

    // The right and bottom edges are not filled.
    dc.FillArea(10, 5, 20, 15, Red);
    const QImage image = dc.image();
    EXPECT_EQ(pixelsNot(image, QRect(10, 5, 10, 10), qRgb(255, 0, 0)), 0);
    EXPECT_EQ(image.pixel(20, 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(15, 15), qRgb(255, 255, 255));
    // A right edge left of the left edge fills nothing.
    dc.FillArea(20, 20, 10, 25, Red); // right before left: nothing
    EXPECT_EQ(dc.image().pixel(15, 22), qRgb(255, 255, 255));

    // Top bit set: a system colour by index, from the application palette.
    const QPalette palette = QGuiApplication::palette();
    // A value with the top bit set is a palette index: 5 gives Base here, 0x0F gives Button and 8
    // gives Text below.
    dc.FillArea(0, 0, 5, 5, static_cast<long>(0x80000005u));
    EXPECT_EQ(dc.image().pixel(2, 2), palette.color(QPalette::Base).rgb());
    EXPECT_EQ(rgb(static_cast<long>(0x8000000Fu)), palette.color(QPalette::Button).rgb());
    // -2147483633 has the same bits as 0x8000000F, so a signed value picks the same system colour.
    EXPECT_EQ(rgb(-2147483633L), palette.color(QPalette::Button).rgb()); // the same as a signed 32-bit value
    EXPECT_EQ(rgb(static_cast<long>(0x80000063u)), qRgb(0, 0, 0));       // no such index
    dc.setForeColor(static_cast<long>(0x80000008u));
    // ForeColor reports the resolved colour number, not the system value that was set.
    EXPECT_EQ(dc.ForeColor(), mod_Quarn_Config::colorNumber(palette.color(QPalette::Text)));
}

TEST(VirtualDC, TextBackgroundsAndMeasuring)
{
    QImage parent(10, 10, QImage::Format_RGB32);
    clsVirtualDC dc;
    dc.Create(&parent, 200, 40);
    dc.setForeColor(0);
    dc.setBackColor(Blue);
    const QRgb white = qRgb(255, 255, 255), blue = qRgb(0, 0, 255);
    const QRect area(0, 0, 200, 40);
    const auto clear = [&] { dc.FillArea(0, 0, 200, 40, White); };

    clear();
    dc.setBackStyle(0);
    EXPECT_EQ(dc.BackStyle(), 0);
    dc.PrintText(QStringLiteral("Hello"), 0, 0, 200, 40, dt::SingleLine);
    EXPECT_GT(pixelsNot(dc.image(), area, white), 0);
    // With BackStyle 0 every pixel differs from blue, so no background was drawn behind the text.
    EXPECT_EQ(pixelsNot(dc.image(), area, blue), 200 * 40); // no background behind the text

    clear();
    dc.setBackStyle(1);
    EXPECT_EQ(dc.BackStyle(), 1);
    // Only 0 and 1 are accepted; other values leave BackStyle as it was.
    dc.setBackStyle(7); // refused
    EXPECT_EQ(dc.BackStyle(), 1);
    dc.PrintText(QStringLiteral("Hello"), 0, 0, 200, 40, dt::SingleLine);
    // With an opaque background the top-left pixel is blue, so the background covers at least the
    // corner of the text box.
    EXPECT_EQ(dc.image().pixel(0, 0), blue);

    clear();
    // CalcRect only measures, so no pixel changes.
    dc.PrintText(QStringLiteral("Hello"), 0, 0, 200, 40, dt::SingleLine | dt::CalcRect);
    EXPECT_EQ(pixelsNot(dc.image(), area, white), 0);

    // Right-aligned text stays in the right half.
    clear();
    dc.setBackStyle(0);
    dc.PrintText(QStringLiteral("Hi"), 0, 0, 200, 40, dt::SingleLine | dt::Right);
    EXPECT_EQ(pixelsNot(dc.image(), QRect(0, 0, 100, 40), white), 0);
    EXPECT_GT(pixelsNot(dc.image(), QRect(100, 0, 100, 40), white), 0);
}

TEST(VirtualDC, TextFlags)
{
    struct Case {
        // The cases show the mapping rules: Left and Top are the default, VCenter without
        // SingleLine falls back to top, and leaving out NoPrefix adds TextShowMnemonic.
        quint32 dt;
        int qt;
    } cases[] = {
        {dt::Left | dt::NoPrefix, Qt::AlignLeft | Qt::AlignTop},
        {dt::Center | dt::VCenter | dt::SingleLine | dt::NoPrefix,
         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine},
        {dt::Right | dt::Bottom | dt::SingleLine,
         Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextShowMnemonic},
        {dt::VCenter | dt::WordBreak | dt::NoPrefix, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap},
        {dt::ExpandTabs | dt::NoClip | dt::NoPrefix,
         Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextDontClip},
    };
    for (const auto &c : cases)
        EXPECT_EQ(clsVirtualDC::qtTextFlags(c.dt), c.qt) << c.dt;
}

TEST(VirtualDC, FontDescriptions)
{
    // A size of 10.5 is taken as 10 points, and 10 * 96 / 72 = 13.33 rounds to 13. A size of 11.5
    // is taken as 12 points, which gives exactly 16.
    EXPECT_EQ(clsVirtualDC::logicalFontHeight(10.5, 96), 13); // 10 points
    EXPECT_EQ(clsVirtualDC::logicalFontHeight(11.5, 96), 16); // 12 points
    // 16 pixels at 96 per inch is 16 * 72 / 96 = 12 points.
    EXPECT_DOUBLE_EQ(clsVirtualDC::cellHeightPoints(16, 96), 12);

    QImage parent(10, 10, QImage::Format_RGB32);
    clsVirtualDC dc;
    dc.Create(&parent, 50, 50);
    StdFont font;
    font.Name = QStringLiteral("DejaVu Sans");
    font.Size = 12;
    font.Italic = true;
    font.Underline = true;
    font.Charset = 2;
    dc.setFont(font);
    // 12 points at 96 pixels per inch gives a 16-pixel cell.
    EXPECT_EQ(dc.FontHeight(), 16); // the cell height at 96 pixels per inch
    ASSERT_TRUE(dc.Font());
    EXPECT_DOUBLE_EQ(dc.Font()->Size, 12);
    EXPECT_EQ(dc.Font()->Charset, 2);
    EXPECT_TRUE(dc.Font()->Italic);

    EXPECT_TRUE(dc.setFontBold(true));
    EXPECT_EQ(dc.FontBold(), true);
    // Bold is kept as weight 700.
    EXPECT_EQ(dc.Font()->Weight, 700);
    EXPECT_EQ(dc.FontItalic(), true);
    EXPECT_TRUE(dc.setFontStrikethru(true));
    EXPECT_EQ(dc.FontStrikethru(), true);

    // SetFontAttributes(true) sets bold and clears italic, underline and strikethrough, while the
    // height stays the same.
    EXPECT_TRUE(dc.SetFontAttributes(true));
    EXPECT_EQ(dc.FontBold(), true);
    EXPECT_EQ(dc.FontItalic(), false);
    EXPECT_EQ(dc.FontUnderline(), false);
    EXPECT_EQ(dc.FontStrikethru(), false);
    EXPECT_EQ(dc.FontHeight(), 16);
}

TEST(VirtualDC, PaintCopiesAStrip)
{
    QImage parent(220, 20, QImage::Format_RGB32);
    parent.fill(Qt::white);
    clsVirtualDC dc;
    dc.Create(&parent, 200, 20);
    for (int x = 0; x < 200; ++x)
        dc.FillArea(x, 0, x + 1, 20, x); // column x has red value x

    QImage target(120, 20, QImage::Format_RGB32);
    target.fill(Qt::white);
    // Copies a 100-pixel strip from source column 50 to target x 10, and -1 takes the full height.
    // Target x 10 gets red 50, x 109 gets 149 at row 19, and x 9 and x 110 stay white.
    dc.Paint(&target, 10, 0, 100, -1, 50, 0);
    EXPECT_EQ(target.pixel(9, 5), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(10, 5), qRgb(50, 0, 0));
    EXPECT_EQ(target.pixel(109, 19), qRgb(149, 0, 0));
    EXPECT_EQ(target.pixel(110, 5), qRgb(255, 255, 255));

    // A target that is being painted is drawn with its own painter.
    QImage busy(50, 20, QImage::Format_RGB32);
    busy.fill(Qt::white);
    {
        QPainter painter(&busy);
        // The painter on busy is the one used, and the 5 by 5 block from source column 30 shows
        // red 34 at (4, 4) and nothing at x 5.
        dc.Paint(&busy, 0, 0, 5, 5, 30, 0);
    }
    EXPECT_EQ(busy.pixel(4, 4), qRgb(34, 0, 0));
    EXPECT_EQ(busy.pixel(5, 4), qRgb(255, 255, 255));

    // No arguments: the whole surface to the parent at (0, 0).
    dc.Paint();
    EXPECT_EQ(parent.pixel(199, 0), qRgb(199, 0, 0));
    EXPECT_EQ(parent.pixel(200, 0), qRgb(255, 255, 255));

    dc.Destroy();
    parent.fill(Qt::white);
    // After Destroy, Paint leaves the parent white.
    dc.Paint();
    EXPECT_EQ(parent.pixel(0, 0), qRgb(255, 255, 255));
}
