/*
 * Exercises the translation table read from a per-language CSV file in the application folder:
 * lookup without regard to case, quoted fields, line-end rules, encoding detection, and the
 * appending of texts the file lacks. Each test begins and ends with modTranslate::Unload, so no
 * table carries over. The fixture's temporary folder and fresh settings leave the language at
 * english.csv. Translate reads or writes the file only after LoadTranslations. A missing text is
 * appended once, as a quoted line, and only when the file could give it back unchanged.
 */
#include "base/app_globals.h"
#include "base/translate.h"
#include "platform/settings_store.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using modTranslate::LoadTranslations;
using modTranslate::Translate;

class Translation : public ::testing::Test
{
protected:
    void SetUp() override { modTranslate::Unload(); }
    void TearDown() override { modTranslate::Unload(); }
    testsupport::TempAppFolder folder;
    testsupport::FreshSettings settings;
    QString english() const { return folder.file(QStringLiteral("english.csv")); }
};

TEST_F(Translation, LooksUpWithoutCaseAndKeepsTheCallersText)
{
    // Holds a plain pair, a line with no translation, quoted fields holding commas, a second
    // Cancel, an empty key, a blank line, a space after a comma, a CR-only line end and an LF
    // inside a field.
    testsupport::writeFile(english(), "Cancel,Annuler\r\nSave\r\n\"Yes, please\",\"Oui, merci\"\r\n"
                                      "Cancel,Second\r\n,ignored\r\n\r\nOpen, Ouvrir\rClose,Fermer\nx\r\n");
    LoadTranslations();
    // The first Cancel wins over the later "Cancel,Second".
    EXPECT_EQ(Translate(QStringLiteral("Cancel")), QStringLiteral("Annuler"));
    EXPECT_EQ(Translate(QStringLiteral("CANCEL")), QStringLiteral("Annuler"));
    EXPECT_EQ(Translate(QStringLiteral("cancel")), QStringLiteral("Annuler"));
    // A line without a translation returns the caller's own text, in the caller's case.
    EXPECT_EQ(Translate(QStringLiteral("SAVE")), QStringLiteral("SAVE"));
    EXPECT_EQ(Translate(QStringLiteral("Yes, please")), QStringLiteral("Oui, merci"));
    // The space after the comma belongs to the translation.
    EXPECT_EQ(Translate(QStringLiteral("Open")), QStringLiteral(" Ouvrir"));
    // A lone CR ends a line, a lone LF does not.
    EXPECT_EQ(Translate(QStringLiteral("Close")), QStringLiteral("Fermer\nx"));
    // The entry count changes if any rule for skipping or splitting lines above changes.
    EXPECT_EQ(modTranslate::TranslationEnglish().size(), 6);
}

TEST_F(Translation, MissingTextsAreAppendedOncePerRun)
{
    testsupport::writeFile(english(), "Cancel,Annuler\r\n");
    LoadTranslations();
    const QByteArray before = testsupport::readFile(english());
    // Numbers, the empty text, punctuation-only and one-character texts come back unchanged. The
    // file comparison below shows that none of them was appended.
    for (const char *unchanged : {"12.5", "-3", "1,000", "", "-", "x", "<<", "0"})
        EXPECT_EQ(Translate(QString::fromLatin1(unchanged)), QString::fromLatin1(unchanged));
    EXPECT_EQ(Translate(QStringLiteral(".25\u00B0")), QStringLiteral(".25\u00B0"));
    EXPECT_EQ(testsupport::readFile(english()), before);

    // The first unknown text is appended as a quoted line.
    EXPECT_EQ(Translate(QStringLiteral("New text")), QStringLiteral("New text"));
    // The other-case spelling matches the text just appended, so the file still gains only one
    // line.
    EXPECT_EQ(Translate(QStringLiteral("NEW TEXT")), QStringLiteral("NEW TEXT"));
    EXPECT_EQ(testsupport::readFile(english()), before + "\"New text\"\r\n");

}

// A text the file cannot give back as it is would never be found again: it is
// not appended, in any run (the editor's arrow captions have no Windows-1252
// byte); a UTF-8 file holds the arrows, once.
TEST_F(Translation, ATextTheFileCannotGiveBackIsNeverAppended)
{
    // U+21BA has no Windows-1252 byte.
    const QString arrow = QStringLiteral("\u21BA");
    const struct {
        const char *name;
        QByteArray file;
        QString text;
        QByteArray appended;
    } cases[] = {
        {"arrow, Windows-1252", "Cancel,Annuler\r\n", arrow, ""},
        {"double quote", "Cancel,Annuler\r\n", QStringLiteral("Say \"hi\""), ""},
        {"written line break", "Cancel,Annuler\r\n", QStringLiteral("C:\\new"), ""},
        {"arrow, UTF-8", "Delete All,Alle l\xC3\xB6schen\r\n", arrow, "\"\xE2\x86\xBA\"\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        modTranslate::Unload();
        testsupport::writeFile(english(), c.file);
        // Three loads stand for three runs. After each, the file must equal its start plus at most
        // the one appended line.
        for (int run = 0; run < 3; ++run) {
            LoadTranslations();
            EXPECT_EQ(Translate(c.text), c.text);
            EXPECT_EQ(Translate(c.text), c.text);
            EXPECT_EQ(testsupport::readFile(english()), c.file + c.appended);
        }
    }
}

TEST_F(Translation, AnAppendCutShortLeavesNoHalfLine)
{
    testsupport::writeFile(english(), "Cancel,Annuler\r\n");
    LoadTranslations();
    const QByteArray before = testsupport::readFile(english());
    {
        // The limit leaves 6 bytes, and the 10-byte line "\"A text\"\r\n" cannot fit. The append
        // is dropped whole, and the next text is then added cleanly after the old end.
        testsupport::FileSizeLimit limit(static_cast<unsigned long>(before.size()) + 6);
        EXPECT_EQ(Translate(QStringLiteral("A text")), QStringLiteral("A text"));
    }
    EXPECT_EQ(testsupport::readFile(english()), before);
    Translate(QStringLiteral("Second new text"));
    EXPECT_EQ(testsupport::readFile(english()), before + "\"Second new text\"\r\n");
}

TEST_F(Translation, BeforeLoadingNothingIsTranslatedOrWritten)
{
    testsupport::writeFile(english(), "Cancel,Annuler\r\n");
    // Before LoadTranslations, Translate returns its input and leaves the file alone.
    EXPECT_EQ(Translate(QStringLiteral("Cancel")), QStringLiteral("Cancel"));
    EXPECT_EQ(Translate(QStringLiteral("Unknown")), QStringLiteral("Unknown"));
    EXPECT_EQ(testsupport::readFile(english()), QByteArray("Cancel,Annuler\r\n"));
}

TEST_F(Translation, LanguageSettingNamesTheFile)
{
    LoadTranslations();
    // With no Language setting, english.csv in the application folder is used.
    EXPECT_EQ(modTranslate::LanguageFile(), english());
    // A missing file: the first missing text creates it.
    Translate(QStringLiteral("Hello"));
    // The missing file was created by the first append.
    EXPECT_EQ(testsupport::readFile(english()), QByteArray("\"Hello\"\r\n"));

    // The Language setting is stored in capitals but names the lower-case file french.csv.
    platform::SaveSetting(QStringLiteral("Language"), QStringLiteral("FRENCH"));
    // The file uses Windows-1252 bytes for É and é, which the lookup at the end matches.
    testsupport::writeFile(folder.file(QStringLiteral("french.csv")), "Hello,Bonjour\r\n\"\xC9t\xE9\",Summer\r\n");
    LoadTranslations();
    EXPECT_EQ(modTranslate::LanguageName(), QStringLiteral("french"));
    EXPECT_EQ(Translate(QStringLiteral("hello")), QStringLiteral("Bonjour"));
    EXPECT_EQ(Translate(QStringLiteral("\u00C9t\u00E9")), QStringLiteral("Summer"));
}

TEST_F(Translation, FilesWithoutCarriageReturnsAndWithoutAFinalLineEnd)
{
    // LF-only line ends, as new files from most editors have them.
    testsupport::writeFile(english(), "Cancel,Annuler\nSave,Sauver\n");
    LoadTranslations();
    EXPECT_EQ(Translate(QStringLiteral("Cancel")), QStringLiteral("Annuler"));
    EXPECT_EQ(Translate(QStringLiteral("Save")), QStringLiteral("Sauver"));

    // A missing text starts a line of its own after a last line without an end.
    testsupport::writeFile(english(), "Save,Sauver");
    LoadTranslations();
    EXPECT_EQ(Translate(QStringLiteral("Open")), QStringLiteral("Open"));
    EXPECT_EQ(testsupport::readFile(english()), QByteArray("Save,Sauver\r\n\"Open\"\r\n"));
    LoadTranslations();
    EXPECT_EQ(Translate(QStringLiteral("Save")), QStringLiteral("Sauver"));
    // After the reload there are two entries, Save and Open.
    EXPECT_EQ(modTranslate::TranslationEnglish().size(), 2);
}

TEST_F(Translation, UTF8FilesAreReadAndAppendedAsUTF8OthersAsWindows1252)
{
    // "Alle löschen" in each encoding; a missing "Größe" is appended in the same one.
    const struct {
        const char *name;
        QByteArray file;
        QByteArray appended;
    } cases[] = {
        {"UTF-8", "Cancel,Annuler\r\nDelete All,Alle l\xC3\xB6schen\r\n", "\"Gr\xC3\xB6\xC3\x9F" "e\"\r\n"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" "Delete All,Alle l\xC3\xB6schen\r\n", "\"Gr\xC3\xB6\xC3\x9F" "e\"\r\n"},
        {"Windows-1252", "Cancel,Annuler\r\nDelete All,Alle l\xF6schen\r\n", "\"Gr\xF6\xDF" "e\"\r\n"},
        // Not UTF-8: a lone continuation byte.
        {"Windows-1252 that starts like UTF-8", "Delete All,Alle l\xF6schen \xC3\xB6\r\n", "\"Gr\xF6\xDF" "e\"\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        modTranslate::Unload();
        testsupport::writeFile(english(), c.file);
        LoadTranslations();
        // startsWith allows for the last case, whose translation has more text after "löschen".
        EXPECT_TRUE(Translate(QStringLiteral("Delete All")).startsWith(QStringLiteral("Alle l\u00F6schen")));
        EXPECT_EQ(Translate(QStringLiteral("Gr\u00F6\u00DFe")), QStringLiteral("Gr\u00F6\u00DFe"));
        EXPECT_EQ(testsupport::readFile(english()), c.file + c.appended);
        // The appended text is found again by the next run.
        LoadTranslations();
        Translate(QStringLiteral("Gr\u00F6\u00DFe"));
        EXPECT_EQ(testsupport::readFile(english()), c.file + c.appended);
    }
}

TEST_F(Translation, AMissingTwoLineCaptionIsAppendedOnOneLineAndReadBack)
{
    // A real line break in the caption is appended as a backslash and 'n' inside quotes. The line
    // ends like the file's own lines, CRLF or LF.
    const QString caption = QStringLiteral("Edit Shape and\nDrill Features");
    for (const QByteArray &lineEnd : {QByteArray("\r\n"), QByteArray("\n")}) {
        SCOPED_TRACE(lineEnd.size());
        modTranslate::Unload();
        const QByteArray file = "Cancel,Annuler" + lineEnd + "Save,Sauver" + lineEnd;
        testsupport::writeFile(english(), file);
        LoadTranslations();
        EXPECT_EQ(Translate(caption), caption);
        EXPECT_EQ(testsupport::readFile(english()), file + "\"Edit Shape and\\nDrill Features\"" + lineEnd);

        LoadTranslations();
        // Reading back turns the written "\n" into a line break again, so the caption is found and
        // not appended twice.
        EXPECT_EQ(modTranslate::TranslationEnglish(), (QStringList{"Cancel", "Save", caption}));
        EXPECT_EQ(Translate(QStringLiteral("Save")), QStringLiteral("Sauver"));
        EXPECT_EQ(Translate(caption), caption);
        EXPECT_EQ(testsupport::readFile(english()), file + "\"Edit Shape and\\nDrill Features\"" + lineEnd);
    }
    // A translator's two-line translation, written the same way.
    testsupport::writeFile(english(), "\"Edit Shape and\\nDrill Features\",\"Form und\\nBohrungen\"\r\n");
    LoadTranslations();
    // A translation written with "\n" is returned with a real line break.
    EXPECT_EQ(Translate(caption), QStringLiteral("Form und\nBohrungen"));
}
