/*
 * Checks the byte-level text helpers in packettext against tables of cases: two ways of folding
 * line ends, ASCII-only caseless search and upper-casing, splitting text into lines and fields,
 * and reading the fields of a format line. The normalisers work in place, so each case copies its
 * input first and can still print the original when it fails.
 */
#include "trace/packet_text.h"

#include <gtest/gtest.h>

using namespace packettext;

// These counts fit one pass that folds each run of three line ends into one, then one pass that
// folds pairs. Five ends become three, then two. Four become two, then one.
TEST(PacketText, LineEndRunsCollapse)
{
    struct Case {
        QByteArray in;
        bool crlfFirst;
        QByteArray out;
    } cases[] = {
        {"a\r\nb", true, "a\nb"},
        {"a\rb\r", true, "a\nb\n"},
        {"a\n\nb", true, "a\nb"},
        {"a\n\n\nb", true, "a\nb"},
        {"a\n\n\n\nb", true, "a\nb"},
        {"a\n\n\n\n\nb", true, "a\n\nb"},
        {"a\r\n\r\n\r\n\r\n\r\nb", true, "a\n\nb"},
        // Without the CR LF step a CR LF is two line ends.
        {"a\r\nb", false, "a\nb"},
        {"a\r\n\r\n\r\nb", false, "a\nb"},
        {"a\r\r\r\r\rb", false, "a\n\nb"},
        {"", true, ""},
        {"no line end", true, "no line end"},
    };
    for (const auto &c : cases) {
        QByteArray text = c.in;
        normalizeLineEnds(text, c.crlfFirst);
        EXPECT_EQ(text, c.out) << c.in.toStdString();
    }
}

// The import step does the opposite order: pairs first, then threes. Five ends become three, then
// one. Seven CRs become four, then two. Here CR and LF each count as an end, so \r\n\r\n gives
// two.
TEST(PacketText, ImportLineEndsTakePairsBeforeThrees)
{
    // LFs in a run -> import step, and the parser's normalisation for contrast.
    struct Case {
        QByteArray in;
        QByteArray import;
        QByteArray parser;
    } cases[] = {
        {"a\nb", "a\nb", "a\nb"},
        {"a\r\nb", "a\nb", "a\nb"},
        {"a\n\nb", "a\nb", "a\nb"},
        {"a\n\n\nb", "a\n\nb", "a\nb"},
        {"a\n\n\n\nb", "a\n\nb", "a\nb"},
        {"a\r\n\r\nb", "a\n\nb", "a\nb"},
        {"a\n\n\n\n\nb", "a\nb", "a\n\nb"},
        {"a\r\r\r\r\r\r\rb", "a\n\nb", "a\n\nb"},
        {"\r", "\n", "\n"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        QByteArray imported = c.in;
        normalizeImportLineEnds(imported);
        EXPECT_EQ(imported, c.import) << c.in.toStdString();
        QByteArray parsed = c.in;
        normalizeLineEnds(parsed, false);
        EXPECT_EQ(parsed, c.parser) << c.in.toStdString();
    }
}

TEST(PacketText, CaselessSearchFollowsAsciiRulesOnly)
{
    EXPECT_EQ(indexOfCaseless("x\nhbox=1", "\nHBOX="), 1);
    // The third argument is the starting offset, so the match at 0 is skipped and the next one, at
    // 7, is found.
    EXPECT_EQ(indexOfCaseless("HBOX=1;HBOX=2", "hbox=", 1), 7);
    EXPECT_EQ(indexOfCaseless("abc", "abcd"), -1);
    // Bytes above 127 never fold: \xE9 is not \xC9.
    EXPECT_EQ(indexOfCaseless("\xE9=1", "\xC9="), -1);
    EXPECT_TRUE(startsWithCaseless("r=1", "R="));
    // Text shorter than the prefix fails even though every byte it has matches.
    EXPECT_FALSE(startsWithCaseless("R", "R="));
    EXPECT_EQ(toUpperAscii("a\xE9z_1"), QByteArray("A\xE9Z_1"));
}

TEST(PacketText, SplitLinesAndFields)
{
    // Empty pieces are kept, including the trailing one. Empty text still gives one line but no
    // fields.
    EXPECT_EQ(splitLines("a\n\nb\n").size(), 4);
    EXPECT_EQ(splitLines("").size(), 1);
    EXPECT_TRUE(splitFields("").isEmpty());
    const auto fields = splitFields("1;;3;");
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[1], QByteArrayView(""));
    EXPECT_EQ(fields[2], QByteArrayView("3"));
}

// A format line's fields follow its label, whatever text is before it: its
// number and its count; the import and the writer judge format 5 alike, on
// the label as it is written.
TEST(PacketText, FormatFieldsFollowTheLabel)
{
    // 05 reads as 5. A lower-case label gives the number and count but not the format-5 flag. Of
    // the formats shown, 1 and 5 are readable, while 0 and 2 are not.
    const struct {
        const char *line;
        double format;
        bool readable;
        int count;
        bool format5;
    } cases[] = {
        {"TRCFMT=1;400;E;R;F", 1, true, 400, false},
        {"TRCFMT=05;400;E;R;F", 5, true, 400, true},
        {"X=1 TRCFMT=5;6;E;R;F", 5, true, 6, true},
        {"trcfmt=5;6;E;R;F", 5, true, 6, false},
        {"R=25;24;23 ZFMT=1;4;E;R;F", 1, true, 4, false},
        {"DBL=17;zfmt=2;4;E;R;F", 2, false, 4, false},
        {"_SHLFFMT=0;4;E;R;F", 0, false, 4, false},
        {"NOTE=1;2", 1, true, 2, false},
        {"", 0, false, 0, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatNumber(c.line), c.format) << c.line;
        EXPECT_EQ(readableFormat(c.line), c.readable) << c.line;
        EXPECT_EQ(formatCount(c.line), c.count) << c.line;
        EXPECT_EQ(isFormat5(QLatin1String(c.line)), c.format5) << c.line;
    }
}
