/*
 * Checks three text helpers by their results: the Windows-1252 codec's byte-for-byte round trip,
 * the cleaning and testing of illegal name characters, and INI reading and writing with Windows
 * rules. The INI tests share a fixture whose temporary folder gives each test a fresh Tools.ini,
 * which is deleted with the fixture. Writes are checked against the exact bytes on disk. A file
 * size limit from the test support makes one write fail part way, to show that the earlier file
 * survives whole.
 */
#include "base/cp1252.h"
#include "base/illegal_chars.h"
#include "base/ini_file.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using mod_Quarn_DB::CleanText;
using mod_Quarn_ReadWriteIni::ReadIni;
using mod_Quarn_ReadWriteIni::WriteIni;
using mod_Quarn_RemoveIllegalCharacters::HasIllegalCharacters;
using mod_Quarn_RemoveIllegalCharacters::RemoveIllegalCharacters;

TEST(Cp1252, EveryByteRoundTrips)
{
    // Holds every byte value in order, so index b holds byte b and the decoded text at index b is
    // the character for that byte.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = cp1252::decode(all);
    EXPECT_EQ(cp1252::encode(text), all);
    // 0x80 maps to the euro sign U+20AC, outside Latin-1, so this checks the remapped range and
    // not only identity.
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x81], QChar(0x81)); // undefined byte keeps its value
    EXPECT_EQ(text[0xFF], QChar(0xFF));
    // A character with no Windows-1252 byte encodes as a single '?', and canEncode reports false
    // for any text that holds one.
    EXPECT_EQ(cp1252::encode(QStringLiteral("\u4E2D")), QByteArray("?"));
    EXPECT_FALSE(cp1252::canEncode(QStringLiteral("a\u4E2D")));
}

TEST(IllegalCharacters, CleaningAndTest)
{
    // Cleaning and the illegal test are checked apart because they disagree: "O'Neil 50%" loses '
    // and % to the replacement, yet HasIllegalCharacters reports false for it.
    struct Case {
        QString text;
        QString replacement;
        QString cleaned;
        bool illegal;
    } cases[] = {
        {QStringLiteral("?[]/\\=+<>:;,*'%\""), QString(), QString(), true},
        {QStringLiteral("?[]/\\=+<>:;,*'%\""), QStringLiteral("-"), QStringLiteral("----------------"), true},
        {QStringLiteral("O'Neil 50%"), QStringLiteral("-"), QStringLiteral("O-Neil 50-"), false},
        {QStringLiteral("a|b"), QStringLiteral("-"), QStringLiteral("a|b"), false},
        {QStringLiteral("  Ray Ban  "), QStringLiteral("-"), QStringLiteral("Ray Ban"), false},
        {QStringLiteral("?Ray:"), QStringLiteral(" "), QStringLiteral("Ray"), true},
        {QString(QChar(0)) + QStringLiteral("ab") + QChar(0xFF), QStringLiteral("-"), QStringLiteral("ab"), false},
        {QString(), QStringLiteral("-"), QString(), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RemoveIllegalCharacters(c.text, c.replacement), c.cleaned) << c.text.toStdString();
        EXPECT_EQ(HasIllegalCharacters(c.text), c.illegal) << c.text.toStdString();
    }
    // Each NUL becomes a space and trailing blanks go: "a", NUL, NUL, "b " gives "a  b" with two
    // spaces.
    EXPECT_EQ(CleanText(QStringLiteral("a") + QChar(0) + QChar(0) + QStringLiteral("b ")), QStringLiteral("a  b"));
    // Only the end is trimmed, so a leading tab is kept.
    EXPECT_EQ(CleanText(QStringLiteral("\ta ")), QStringLiteral("\ta"));
}

class IniFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("Tools.ini")); }
};

TEST_F(IniFile, ReadsWithWindowsRules)
{
    // Holds a comment, an [Other] section with the same key, a lower-case key with spaces around
    // '=', an empty value, a quoted value and a repeated key, so the reads below test each Windows
    // rule.
    testsupport::writeFile(path(), "; tools\r\n[Other]\r\nToolID9=7\r\n[Installed Tools]\r\n"
                                   "  toolid9 = 1 \r\nToolID14=\r\nToolID15=\"0\"\r\nToolID9=2\r\n");
    // The section and key match without regard to case, the surrounding spaces are dropped, and
    // the first ToolID9 in the section wins over the later "2".
    EXPECT_EQ(ReadIni(path(), QStringLiteral("installed tools"), QStringLiteral("ToolID9"), QStringLiteral("0")),
              QStringLiteral("1"));
    // An empty value counts as missing and gives the default.
    EXPECT_EQ(ReadIni(path(), QStringLiteral("Installed Tools"), QStringLiteral("ToolID14"), QStringLiteral("d")),
              QStringLiteral("d"));
    // The quotes around "0" are removed.
    EXPECT_EQ(ReadIni(path(), QStringLiteral("Installed Tools"), QStringLiteral("ToolID15"), QStringLiteral("d")),
              QStringLiteral("0"));
    EXPECT_EQ(ReadIni(path(), QStringLiteral("Installed Tools"), QStringLiteral("Missing"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ReadIni(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("A"), QStringLiteral("B"),
                      QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(IniFile, WritesKeysSectionsAndLimits)
{
    // A nonzero return means the write worked; a zero return means it failed.
    EXPECT_NE(WriteIni(path(), QStringLiteral("Installed Tools"), QStringLiteral("ToolID9"), QStringLiteral("1")), 0);
    EXPECT_NE(WriteIni(path(), QStringLiteral("installed tools"), QStringLiteral("ToolID14"), QStringLiteral("0")), 0);
    // The key in another case replaces the existing line and takes the new spelling, which is why
    // the file shows "toolid9=0".
    EXPECT_NE(WriteIni(path(), QStringLiteral("Installed Tools"), QStringLiteral("toolid9"), QStringLiteral("0")), 0);
    EXPECT_NE(WriteIni(path(), QStringLiteral("Second"), QStringLiteral("K"), QStringLiteral("V")), 0);
    // Sections are created on their first write, keys are added in order, and every line ends in
    // CRLF.
    EXPECT_EQ(testsupport::readFile(path()),
              QByteArray("[Installed Tools]\r\ntoolid9=0\r\nToolID14=0\r\n[Second]\r\nK=V\r\n"));

    const QString longValue(300, QLatin1Char('v'));
    WriteIni(path(), QStringLiteral("Second"), QStringLiteral("Long"), longValue);
    EXPECT_TRUE(testsupport::readFile(path()).contains("Long=" + QByteArray(300, 'v')));
    // All 300 characters reach the file, but a read gives back only the first 254.
    EXPECT_EQ(ReadIni(path(), QStringLiteral("Second"), QStringLiteral("Long"), QString()), longValue.left(254));

    const QString longKey(300, QLatin1Char('k'));
    WriteIni(path(), QStringLiteral("Second"), longKey, QStringLiteral("x"));
    // A 300-character key is stored cut to its first 255 characters.
    EXPECT_TRUE(testsupport::readFile(path()).contains("\r\n" + QByteArray(255, 'k') + "=x\r\n"));

    // A folder that does not exist: the write fails and says so.
    EXPECT_EQ(WriteIni(dir.filePath(QStringLiteral("no/such/Tools.ini")), QStringLiteral("A"), QStringLiteral("B"),
                       QStringLiteral("C")),
              0);
}

TEST_F(IniFile, AWriteCutShortKeepsTheOldFile)
{
    WriteIni(path(), QStringLiteral("Installed Tools"), QStringLiteral("ToolID9"), QStringLiteral("1"));
    const QByteArray before = testsupport::readFile(path());
    {
        // While this guard lives, the file may not grow past 16 bytes, so the 100-character value
        // cannot be written and WriteIni returns 0.
        testsupport::FileSizeLimit limit(16);
        EXPECT_EQ(WriteIni(path(), QStringLiteral("Installed Tools"), QStringLiteral("ToolID14"),
                           QString(100, QLatin1Char('x'))),
                  0);
    }
    // After the limit is lifted the file still holds the earlier bytes, not a half-written one.
    EXPECT_EQ(testsupport::readFile(path()), before);
}
