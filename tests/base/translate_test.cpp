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
    testsupport::writeFile(english(), "Cancel,Annuler\r\nSave\r\n\"Yes, please\",\"Oui, merci\"\r\n"
                                      "Cancel,Second\r\n,ignored\r\n\r\nOpen, Ouvrir\rClose,Fermer\nx\r\n");
    LoadTranslations();
    EXPECT_EQ(Translate(QStringLiteral("Cancel")), QStringLiteral("Annuler"));
    EXPECT_EQ(Translate(QStringLiteral("CANCEL")), QStringLiteral("Annuler"));
    EXPECT_EQ(Translate(QStringLiteral("cancel")), QStringLiteral("Annuler"));
    EXPECT_EQ(Translate(QStringLiteral("SAVE")), QStringLiteral("SAVE"));
    EXPECT_EQ(Translate(QStringLiteral("Yes, please")), QStringLiteral("Oui, merci"));
    EXPECT_EQ(Translate(QStringLiteral("Open")), QStringLiteral(" Ouvrir"));
    // A lone CR ends a line, a lone LF does not.
    EXPECT_EQ(Translate(QStringLiteral("Close")), QStringLiteral("Fermer\nx"));
    EXPECT_EQ(modTranslate::TranslationEnglish().size(), 6);
}

TEST_F(Translation, MissingTextsAreAppendedOncePerRun)
{
    testsupport::writeFile(english(), "Cancel,Annuler\r\n");
    LoadTranslations();
    const QByteArray before = testsupport::readFile(english());
    for (const char *unchanged : {"12.5", "-3", "1,000", "", "-", "x", "<<", "0"})
        EXPECT_EQ(Translate(QString::fromLatin1(unchanged)), QString::fromLatin1(unchanged));
    EXPECT_EQ(Translate(QStringLiteral(".25\u00B0")), QStringLiteral(".25\u00B0"));
    EXPECT_EQ(testsupport::readFile(english()), before);

    EXPECT_EQ(Translate(QStringLiteral("New text")), QStringLiteral("New text"));
    EXPECT_EQ(Translate(QStringLiteral("NEW TEXT")), QStringLiteral("NEW TEXT"));
    EXPECT_EQ(testsupport::readFile(english()), before + "\"New text\"\r\n");

    // A text with a double quote loses it on reading and is appended again next run.
    Translate(QStringLiteral("Say \"hi\""));
    LoadTranslations();
    const QByteArray afterReload = testsupport::readFile(english());
    Translate(QStringLiteral("Say \"hi\""));
    EXPECT_EQ(testsupport::readFile(english()), afterReload + "\"Say \"hi\"\"\r\n");
}

TEST_F(Translation, AnAppendCutShortLeavesNoHalfLine)
{
    testsupport::writeFile(english(), "Cancel,Annuler\r\n");
    LoadTranslations();
    const QByteArray before = testsupport::readFile(english());
    {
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
    EXPECT_EQ(Translate(QStringLiteral("Cancel")), QStringLiteral("Cancel"));
    EXPECT_EQ(Translate(QStringLiteral("Unknown")), QStringLiteral("Unknown"));
    EXPECT_EQ(testsupport::readFile(english()), QByteArray("Cancel,Annuler\r\n"));
}

TEST_F(Translation, LanguageSettingNamesTheFile)
{
    LoadTranslations();
    EXPECT_EQ(modTranslate::LanguageFile(), english());
    // A missing file: the first missing text creates it.
    Translate(QStringLiteral("Hello"));
    EXPECT_EQ(testsupport::readFile(english()), QByteArray("\"Hello\"\r\n"));

    platform::SaveSetting(QStringLiteral("Language"), QStringLiteral("FRENCH"));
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
    EXPECT_EQ(modTranslate::TranslationEnglish().size(), 2);
}
