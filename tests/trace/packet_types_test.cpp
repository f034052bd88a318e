/*
 * Checks the mod_Quarn_DB conversions from number text to display text, and between a single
 * edge-type code and an etyp/ftyp pair together with its edge and frame names. Most cases run with
 * translations unloaded, so the names come out untranslated. The last test loads a temporary
 * english.csv and shows the names passing through it.
 */
#include "base/translate.h"
#include "support/test_support.h"
#include "trace/packet_types.h"

#include <gtest/gtest.h>

using namespace mod_Quarn_DB;

// Zero or unreadable text gives ?, yet 0.004 at two decimals, which only rounds to zero, gives 0.
// Trailing zeros are dropped, so 12.50 becomes 12.5. Both 0 and -1 decimals leave 7.5 unrounded.
TEST(PacketTypes, FormatOMANumber)
{
    struct Case {
        const char *text;
        int decimals;
        const char *expected;
    } cases[] = {
        {"0", 0, "?"},      {"0.00", 2, "?"},    {"-0", 0, "?"},     {"abc", 0, "?"},    {"", 0, "?"},
        {"5", 0, "5"},      {"5.0", 0, "5"},     {" 12", 0, "12"},   {"-4", 0, "-4"},    {"12.50", 2, "12.5"},
        {"1.256", 2, "1.26"}, {"0042", 0, "42"}, {"7.5", 0, "7.5"},  {"7.5", -1, "7.5"}, {"1.125", 2, "1.12"},
        {"2.5", 1, "2.5"},  {"0.004", 2, "0"},   {"12abc", 0, "12"}, {"1E2", 0, "100"},
        // Too large for a double: no value. Plain decimals, never E notation.
        {"1e400", 0, "?"},  {"-1e400", 2, "?"},  {"1E-05", 0, "0.00001"}, {"1e15", 0, "1000000000000000"},
        {"-1.5e20", 0, "-150000000000000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatOMANumber(QString::fromLatin1(c.text), c.decimals), QString::fromLatin1(c.expected))
            << '"' << c.text << "\" " << c.decimals;
}

TEST(PacketTypes, EdgeTypeToPacketTypes)
{
    // Only the exact texts 1 to 4 map to a pair, with 3 giving 2/3. Any other text, including 5, "
    // 1" and "01", gives 0/0.
    struct Case {
        const char *code, *etyp, *ftyp;
    } cases[] = {
        {"1", "1", "1"}, {"2", "1", "2"}, {"3", "2", "3"}, {"4", "3", "3"}, {"5", "0", "0"},
        {"0", "0", "0"}, {"?", "0", "0"}, {"", "0", "0"},  {"12", "0", "0"}, {" 1", "0", "0"}, {"01", "0", "0"},
    };
    for (const auto &c : cases) {
        // Both outputs start as x, so each case shows that both are overwritten.
        QString etyp = QStringLiteral("x"), ftyp = QStringLiteral("x");
        ETypeToOMATypes(QString::fromLatin1(c.code), etyp, ftyp);
        EXPECT_EQ(etyp, QString::fromLatin1(c.etyp)) << c.code;
        EXPECT_EQ(ftyp, QString::fromLatin1(c.ftyp)) << c.code;
    }
}

TEST(PacketTypes, PacketTypesToEdgeTypeWithNames)
{
    // With no translations loaded, the expected names are the plain ones.
    modTranslate::Unload();
    struct Case {
        // When etyp is 1, an empty ftyp reads as Metal and code 2. An empty or ? etyp gives code
        // ?, while 01 gives 0.
        const char *etyp, *ftyp, *code, *edgeName, *frameName;
    } cases[] = {
        {"1", "1", "1", "Bevel", "Plastic"},      {"1", "", "2", "Bevel", "Metal"},
        {"1", "2", "2", "Bevel", "Metal"},        {"2", "1", "3", "Rimless", "Rimless"},
        {"3", "", "4", "Groove", "Groove"},       {"4", "3", "5", "Custom", "Custom"},
        {"0", "1", "0", "Unknown", "Unknown"},    {"", "1", "?", "Unknown", "Unknown"},
        {"?", "2", "?", "Unknown", "Unknown"},    {"01", "1", "0", "Unknown", "Unknown"},
    };
    for (const auto &c : cases) {
        QString code, edgeName, frameName;
        OMATypesToEType(code, QString::fromLatin1(c.etyp), QString::fromLatin1(c.ftyp), edgeName, frameName);
        EXPECT_EQ(code, QString::fromLatin1(c.code)) << c.etyp << "/" << c.ftyp;
        EXPECT_EQ(edgeName, QString::fromLatin1(c.edgeName)) << c.etyp << "/" << c.ftyp;
        EXPECT_EQ(frameName, QString::fromLatin1(c.frameName)) << c.etyp << "/" << c.ftyp;
    }

    // Out and back: 0..4 return unchanged, custom returns as 0.
    for (const char *code : {"0", "1", "2", "3", "4", "5"}) {
        QString etyp, ftyp, back, edgeName, frameName;
        ETypeToOMATypes(QString::fromLatin1(code), etyp, ftyp);
        OMATypesToEType(back, etyp, ftyp, edgeName, frameName);
        EXPECT_EQ(back, QString::fromLatin1(code[0] == '5' ? "0" : code)) << code;
    }
}

TEST(PacketTypes, NamesAreTranslated)
{
    testsupport::TempAppFolder folder;
    testsupport::FreshSettings settings;
    // Each row pairs a stored name with the name returned; the checks below expect Biseau for
    // Bevel and Metall for Metal.
    testsupport::writeFile(folder.file(QStringLiteral("english.csv")), "Bevel,Biseau\r\nMetal,Metall\r\n");
    modTranslate::LoadTranslations();
    QString code, edgeName, frameName;
    OMATypesToEType(code, QStringLiteral("1"), QStringLiteral("2"), edgeName, frameName);
    EXPECT_EQ(code, QStringLiteral("2"));
    EXPECT_EQ(edgeName, QStringLiteral("Biseau"));
    EXPECT_EQ(frameName, QStringLiteral("Metall"));
    // Unloading again leaves the tests that follow with untranslated names.
    modTranslate::Unload();
}
