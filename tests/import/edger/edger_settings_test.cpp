// The job settings an edger packet gives a row, on packet snippets.

#include "import/edger/edger_import.h"

#include "base/config_helpers.h"
#include "base/translate.h"
#include "jobs/tool_info.h"
#include "support/test_database.h"
#include "support/test_support.h"
#include "trace/vca_trace.h"

#include <gtest/gtest.h>

#include <array>

using namespace edgerimport;

// Each case gives right method, right angle, left method and left angle. "F" gives method 1 and
// takes the following number as its angle, while "D" gives 0 with no angle. "F;10" with nothing
// after it gives the left the same 10, but a lone "D" leaves the left at the default 1 and 0.
// Tokens such as "?", "d", " F" or an empty part count as default. A blank before a number is
// accepted, "12,5" reads as 12, and "x" as an angle reads 0.
TEST(EdgerEdgeAngles, BevaTable)
{
    struct Case {
        const char *value;
        const char *rightMethod;
        double rightAngle;
        const char *leftMethod;
        double leftAngle;
    } cases[] = {
        {"", "1", 0, "1", 0},           {"D;D", "0", 0, "0", 0},          {"D;F;12.5", "0", 0, "1", 12.5},
        {"F;-4;D", "1", -4, "0", 0},    {"F;10;F;-3", "1", 10, "1", -3},  {"F;10", "1", 10, "1", 10},
        {"F", "1", 0, "1", 0},          {"F;8;F", "1", 8, "1", 0},        {"F;x;D", "1", 0, "0", 0},
        {"D", "0", 0, "1", 0},          {"?;?", "1", 0, "1", 0},          {"?", "1", 0, "1", 0},
        {"?;F;7", "1", 0, "1", 7},      {"d;D", "1", 0, "0", 0},          {"F;45;F;-45", "1", 45, "1", -45},
        {" F;12", "1", 0, "1", 0},      {"F; 12", "1", 12, "1", 12},      {"F;12,5;D", "1", 12, "0", 0},
        {"D ;D", "1", 0, "0", 0},       {";D", "1", 0, "0", 0},
    };
    for (const Case &c : cases) {
        const EdgeAngles result = edgeAngles(QLatin1String(c.value));
        EXPECT_EQ(result.method[0], QLatin1String(c.rightMethod)) << c.value;
        EXPECT_EQ(result.angle[0], c.rightAngle) << c.value;
        EXPECT_EQ(result.method[1], QLatin1String(c.leftMethod)) << c.value;
        EXPECT_EQ(result.angle[1], c.leftAngle) << c.value;
    }
}

// The blocks applied to a new row of a fresh database.
class EdgerSettings : public ::testing::Test
{
protected:
    // Starts with no translations, and with the lens materials and the tool table loaded for the
    // name columns.
    void SetUp() override
    {
        ASSERT_TRUE(database.isOpen());
        modTranslate::Unload();
        mod_Quarn_Config::InitLensMaterials();
        mod_Quarn_ToolInfo::LoadToolTable();
    }
    // Unloads the translations that NamesInTheUsersLanguage loads, so they do not reach a later
    // test.
    void TearDown() override { modTranslate::Unload(); }

    // The lines joined as a packet; the row, whose eyes have the shelves
    // given, holds what the blocks wrote.
    void apply(std::initializer_list<const char *> lines, std::array<bool, 2> shelves = {true, true})
    {
        QByteArray text;
        // The lines are joined with LF only.
        for (const char *line : lines)
            text += QByteArray(line) + "\n";
        clsVCATrace packet;
        packet.ProcessTrace(text);
        // A query that matches no row opens the table's columns empty, so addNew gives a fresh row
        // on every call and no case sees the previous one's values.
        ASSERT_TRUE(row.open(QStringLiteral("select * from [FrameInventory] where 0 = 1")));
        row.addNew();
        // ShelfData is written before the blocks run, so they can tell which eyes have a shelf.
        for (int side = 0; side < 2; ++side)
            if (shelves[std::size_t(side)])
                row.setValue(QLatin1String(side == 0 ? "R-" : "L-") + QStringLiteral("ShelfData"),
                             QStringLiteral("23.00;22.50;21.00;22.50"));
        // Bevel settings are written first, then shelf, lens and tools, all onto the same row.
        writeBevelSettings(packet, row);
        writeShelfLensAndTools(packet, row);
    }
    // "right|left" texts of a column pair.
    QString eyes(const char *column)
    {
        return row.text(QStringLiteral("R-") + QLatin1String(column)) + QLatin1Char('|') +
               row.text(QStringLiteral("L-") + QLatin1String(column));
    }

    testsupport::FreshSettings settings;
    testsupport::TestDatabase database;
    // The row that the last apply filled, read by eyes() and by the checks.
    db::Recordset row;
};

// A single value fills both eyes, and an empty part takes the other eye's ("4;" gives 4|4). "?", 0
// or no BEVP line give 7, Automatic, while 6 and 1.5 give 1, Fixed. "NOTBEVP=3" shows the label
// must stand on its own.
TEST_F(EdgerSettings, BevelPlacementCurveAndAngles)
{
    struct Case {
        const char *line;
        const char *codes;
        const char *names;
    } cases[] = {
        {"BEVP=2;4", "2|4", "Percent|Center"}, {"BEVP=5", "5|5", "Back|Back"},
        {"BEVP=4;", "4|4", "Center|Center"},   {"BEVP=;3", "3|3", "Base|Base"},
        {"BEVP=?;?", "7|7", "Automatic|Automatic"}, {"BEVP=0;0", "7|7", "Automatic|Automatic"},
        {"NOTBEVP=3", "7|7", "Automatic|Automatic"}, {"BEVP=6;7", "1|7", "Fixed|Automatic"},
        {"BEVP=1.5", "1|1", "Fixed|Fixed"},
    };
    for (const Case &c : cases) {
        apply({c.line});
        EXPECT_EQ(eyes("BEVP"), QLatin1String(c.codes)) << c.line;
        EXPECT_EQ(eyes("Bevel"), QLatin1String(c.names)) << c.line;
        // Without BEVC or BEVM lines, both eyes get 0.
        EXPECT_EQ(eyes("BEVC"), QStringLiteral("0|0")) << c.line;
        EXPECT_EQ(eyes("BEVM"), QStringLiteral("0|0")) << c.line;
    }
    // BEVM's single value fills both eyes; BEVA "F;12.5;D" gives the right method 1 at 12.5 and
    // the left method 0 at 0.
    apply({"BEVC=6.25;4", "BEVM=0.5", "_QVX_BEVA=F;12.5;D"});
    EXPECT_EQ(eyes("BEVC"), QStringLiteral("6.25|4"));
    EXPECT_EQ(eyes("BEVM"), QStringLiteral("0.5|0.5"));
    EXPECT_EQ(eyes("EdgeAngleMethod"), QStringLiteral("1|0"));
    EXPECT_EQ(eyes("EdgeAngle"), QStringLiteral("12.5|0"));
}

TEST_F(EdgerSettings, ShelfAndFrameCurve)
{
    // Placement 6 is Bevel, while 0, 7, a non-whole 2.5 and no line at all give 1, Fixed. A single
    // value or an empty part fills both eyes, as with BEVP.
    struct Shelf {
        const char *line;
        const char *codes;
        const char *names;
    } shelves[] = {
        {"_SHLFP=6;0", "6|1", "Bevel|Fixed"}, {"_SHLFP=3", "3|3", "Base|Base"},
        {"_SHLFP=;4", "4|4", "Center|Center"}, {"_SHLFP=2.0;2.5", "2|1", "Percent|Fixed"},
        {"_SHLFP=0", "1|1", "Fixed|Fixed"}, {"_SHLFP=7", "1|1", "Fixed|Fixed"},
        {"REM=no shelf", "1|1", "Fixed|Fixed"},
    };
    // Eyes with a shelf and eyes without one alike.
    for (const bool shelf : {true, false}) {
        SCOPED_TRACE(shelf ? "with shelves" : "without shelves");
        for (const Shelf &c : shelves) {
            apply({c.line}, {shelf, shelf});
            EXPECT_EQ(eyes("SHLFP"), QLatin1String(c.codes)) << c.line;
            EXPECT_EQ(eyes("ShelfEdge"), QLatin1String(c.names)) << c.line;
            EXPECT_EQ(eyes("SHLFC"), QStringLiteral("0|0")) << c.line;
            EXPECT_EQ(eyes("SHLFM"), QStringLiteral("0|0")) << c.line;
        }
    }
    // An eye without a shelf beside one with a shelf.
    apply({"_SHLFP=6;3", "_SHLFC=5;4", "_SHLFM=1;2"}, {false, true});
    // The right eye has no shelf, yet it still takes 6, curve 5 and modifier 1.
    EXPECT_EQ(eyes("SHLFP"), QStringLiteral("6|3"));
    EXPECT_EQ(eyes("ShelfEdge"), QStringLiteral("Bevel|Base"));
    EXPECT_EQ(eyes("SHLFC"), QStringLiteral("5|4"));
    EXPECT_EQ(eyes("SHLFM"), QStringLiteral("1|2"));
    // R-FCRV takes the right value when it is above zero and otherwise the left: "0;5.25" and
    // "?;5.25" give 5.25, "4.5;6" gives 4.5 and "-2;6" gives 6. L-FCRV stays NULL throughout.
    struct Curve {
        const char *line;
        double right;
    } curves[] = {{"FCRV=0;5.25", 5.25}, {"FCRV=?;5.25", 5.25}, {"FCRV=4.5;6", 4.5}, {"FCRV=-2;6", 6},
                  {"REM=no curve", 0}};
    for (const Curve &c : curves) {
        apply({c.line});
        EXPECT_EQ(row.value(QStringLiteral("R-FCRV")).toDouble(), c.right) << c.line;
        EXPECT_TRUE(row.isNull(QStringLiteral("L-FCRV"))) << c.line;
    }
}

TEST_F(EdgerSettings, PolishSafetyBevelsAndDrillSameness)
{
    // "PINB=1" fills both back bevels, and MakeDrillSame comes out true for this packet.
    apply({"POLISH=1;0", "FPINB=0;1", "PINB=1"});
    EXPECT_EQ(eyes("POLISH"), QStringLiteral("1|0"));
    EXPECT_EQ(eyes("SafetyBevelFront"), QStringLiteral("0|1"));
    EXPECT_EQ(eyes("SafetyBevelBack"), QStringLiteral("1|1"));
    EXPECT_EQ(row.value(QStringLiteral("MakeDrillSame")).toBool(), true);
    // "PINB=" is not found inside "FPINB=".
    apply({"FPINB=1;0"});
    EXPECT_EQ(eyes("SafetyBevelFront"), QStringLiteral("1|0"));
    EXPECT_EQ(eyes("SafetyBevelBack"), QStringLiteral("0|0"));
}

TEST_F(EdgerSettings, LensMaterials)
{
    // LMATTYPE=2 alone gives 2, Poly; "_XTHICK=1" makes it 7, and CPID=1 makes it 9 even with
    // _XTHICK, while "CPID=1.0" changes nothing. _QVX_MATERIAL wins over LMATTYPE: 0.4 reads as 0,
    // 2.5 as 2, and 12 leaves the code empty. Codes outside the list, such as 12 and -1, are
    // stored with empty names.
    struct Case {
        std::initializer_list<const char *> lines;
        const char *codes;
        const char *names;
    } cases[] = {
        {{"_QVX_MATERIAL=3;0", "LMATTYPE=2;2", "CPID=0;1"}, "5|9", "Hi-Idx|AR Poly"},
        {{"_QVX_MATERIAL=9"}, "4|4", "Pattern|Pattern"},
        {{"_QVX_MATERIAL=2.5"}, "2|2", "Poly|Poly"},
        {{"_QVX_MATERIAL=0.4", "LMATTYPE=6"}, "0|0", "?|?"},
        {{"_QVX_MATERIAL=12", "LMATTYPE=6"}, "|", "?|?"},
        {{"LMATTYPE=2", "_XTHICK=1"}, "7|7", "Thk Poly|Thk Poly"},
        {{"LMATTYPE=2", "_XTHICK=1", "CPID=1"}, "9|9", "AR Poly|AR Poly"},
        {{"LMATTYPE=2", "CPID=1.0"}, "2|2", "Poly|Poly"},
        {{"LMATTYPE=1;5", "_XTHICK=1"}, "10|8", "AR CR-39|AR Hi-Idx"},
        {{"LMATTYPE=6;3", "CPID=1"}, "6|3", "Trivex|Glass"},
        {{"LMATTYPE=12;-1"}, "12|-1", "|"},
        {{"REM=no lens"}, "0|0", "?|?"},
    };
    for (const Case &c : cases) {
        apply(c.lines);
        // A failing case is named by its first line.
        EXPECT_EQ(eyes("LMatType"), QLatin1String(c.codes)) << *c.lines.begin();
        EXPECT_EQ(eyes("LensMaterial"), QLatin1String(c.names)) << *c.lines.begin();
    }
}

TEST_F(EdgerSettings, ToolsByIdWithTheirNames)
{
    // Tool IDs are read per eye, and their names are looked up by ID in the loaded tool table.
    apply({"_QVX_ROUGH_TOOL=9;14", "_QVX_FINISH_TOOL=7", "_QVX_SHELF_TOOL=?;99999"});
    EXPECT_EQ(eyes("RoughToolID"), QStringLiteral("9|14"));
    EXPECT_EQ(row.text(QStringLiteral("R-RoughTool")), mod_Quarn_ToolInfo::GetToolDisplayName(9));
    EXPECT_EQ(row.text(QStringLiteral("L-RoughTool")), mod_Quarn_ToolInfo::GetToolDisplayName(14));
    EXPECT_FALSE(row.text(QStringLiteral("R-RoughTool")).isEmpty());
    // No tool has ID 7: the name is empty.
    EXPECT_EQ(eyes("FinishToolID"), QStringLiteral("7|7"));
    EXPECT_EQ(eyes("FinishTool"), QStringLiteral("|"));
    EXPECT_TRUE(row.isNull(QStringLiteral("R-FinishTool")) == false);
    // A refused or out-of-range ID leaves the name column alone.
    EXPECT_EQ(eyes("ShelfToolID"), QStringLiteral("|99999"));
    EXPECT_TRUE(row.isNull(QStringLiteral("R-ShelfTool")));
    EXPECT_TRUE(row.isNull(QStringLiteral("L-ShelfTool")));
}

TEST_F(EdgerSettings, NamesInTheUsersLanguage)
{
    // english.csv maps each English name to its French text, one pair per line.
    testsupport::writeFile(database.file(QStringLiteral("english.csv")),
                           "Percent,Pourcent\r\nBevel,Biseau\r\nFixed,Fixe\r\nPoly,Polycarbonate\r\n");
    modTranslate::LoadTranslations();
    // The lens materials are built again after the translations load, so their names come out
    // translated.
    mod_Quarn_Config::InitLensMaterials();
    // "BEVP=2;9" shows that an out-of-range 9 names Fixed, translated as Fixe, as shelf placement
    // 1 does.
    apply({"BEVP=2;9", "_SHLFP=6;1", "LMATTYPE=2"});
    EXPECT_EQ(eyes("Bevel"), QStringLiteral("Pourcent|Fixe"));
    EXPECT_EQ(eyes("ShelfEdge"), QStringLiteral("Biseau|Fixe"));
    EXPECT_EQ(eyes("LensMaterial"), QStringLiteral("Polycarbonate|Polycarbonate"));
}
