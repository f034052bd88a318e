/*
 * Tests framescd. The parts covered are reading the manufacturer index, finding the CD by
 * searching volumes for DISK_DIR.txt, gathering a row's style files, building texts, and the
 * import run over ticked rows. FakeVolumes, installed through ScopedVolumeAccess, limits the
 * search to temporary folders, can mark folders as unreadable, and records each folder it lists.
 * FramesRun swaps in a fake per-file import that updates run.context counters and can set
 * run.AbortRequested to mimic Esc. StartImport checks that something is ticked, while
 * ImportTCDataNow does the run and shows the summary.
 */
#include "base/translate.h"
#include "import/frames/frames_cd.h"
#include "platform/prompt.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

using framescd::Variant;

TEST(FramesCdIndex, LinesAndFields)
{
    // Lines may end in CRLF, LF or CR, and the last line needs no end. Lines with no tab and empty
    // lines are dropped, and a third field is ignored. "TRAIL\t" gives an empty name and the
    // duplicate ACME stays. The byte 0xE9 is read as é.
    const QByteArray text = "ACME\tAcme Optics\r\n"
                            "no tab here\r\n"
                            "\r\n"
                            "BOLD\tBold Frames\textra\n"
                            "TRAIL\t\r"
                            "ACME\tAcme Optics\n"
                            "CAFE\tCaf\xe9 Lunettes";
    const QList<framescd::FramesCdIndexEntry> expected{
        {"ACME", "Acme Optics"}, {"BOLD", "Bold Frames"}, {"TRAIL", ""},
        {"ACME", "Acme Optics"}, {"CAFE", QStringLiteral("Caf\u00e9 Lunettes")},
    };
    EXPECT_EQ(framescd::FramesCdIndex(text), expected);
    // Empty input gives an empty list.
    EXPECT_TRUE(framescd::FramesCdIndex("").isEmpty());
}

// Temporary folders standing in for the volumes; folders listed in `broken`
// cannot be examined.
class FakeVolumes : public framescd::VolumeAccess
{
public:
    QStringList roots;
    std::set<QString> broken;
    mutable QStringList listed;
    // Only roots are offered as volumes. broken is matched after cleanPath. listed is mutable
    // because list is const, and it records every call.
    QStringList volumes() const override { return roots; }
    std::optional<framescd::FolderListing> list(const QString &folder) const override
    {
        listed << folder;
        if (broken.count(QDir::cleanPath(folder)))
            return std::nullopt;
        // Folders that are not broken get the base class's real listing.
        return VolumeAccess::list(folder);
    }
};

class FramesCdSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // C is created but never offered as a volume, so it shows that the system drive is never
        // searched.
        for (const char *name : {"C", "D", "E"})
            QDir(base.path()).mkdir(QLatin1String(name));
        auto volumes = std::make_unique<FakeVolumes>();
        // A raw pointer is kept before the move so tests can change roots and broken, while
        // ScopedVolumeAccess owns the object.
        fake = volumes.get();
        fake->roots = {drive("D"), drive("E")}; // C is never searched
        access = std::make_unique<framescd::ScopedVolumeAccess>(std::move(volumes));
    }
    QString drive(const char *letter) const { return QDir(base.path()).filePath(QLatin1String(letter)); }
    QString put(const QString &path) { return testsupport::writeFile(path, "ACME\tAcme\r\n"); }

    QTemporaryDir base;
    FakeVolumes *fake = nullptr;
    std::unique_ptr<framescd::ScopedVolumeAccess> access;
};

TEST_F(FramesCdSearch, RootsComeBeforeFolders)
{
    // D has the index one folder down and E has it at its root. E wins although D is listed first,
    // so every root is checked before any folder. A root result ends with "/", and a folder result
    // does not.
    put(drive("D") + "/cd/DISK_DIR.txt");
    put(drive("E") + "/DISK_DIR.txt");
    EXPECT_EQ(framescd::FindCD(Variant::Tracing), drive("E") + "/");

    QDir(drive("E")).remove(QStringLiteral("DISK_DIR.txt"));
    QStringList captions;
    // The first caption announces the search. Only the folders below a root then get a "Looking
    // in" caption.
    EXPECT_EQ(framescd::FindCD(Variant::Tracing, [&](const QString &c) { captions << c; }), drive("D") + "/cd");
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Looking for Tracing Points Data..."),
                                     "Looking in " + drive("D") + "/cd..."}));
}

TEST_F(FramesCdSearch, NotFoundOnTheSystemDriveOrDeeper)
{
    put(drive("C") + "/DISK_DIR.txt");
    put(drive("D") + "/one/two/DISK_DIR.txt");
    // The file on C and the file two levels below D are both out of reach, so nothing is found.
    EXPECT_EQ(framescd::FindCD(Variant::Drilling), QString());
}

TEST_F(FramesCdSearch, AFolderThatCannotBeExaminedIsPassedOver)
{
    put(drive("D") + "/a/DISK_DIR.txt");
    put(drive("D") + "/b/disk_dir.txt"); // any case
    fake->broken.insert(drive("D") + "/a");
    // The lower-case name still matches. The unreadable D/a is passed over in favour of D/b. Once
    // D itself cannot be listed, nothing below it is reached.
    EXPECT_EQ(framescd::FindCD(Variant::Tracing), drive("D") + "/b");
    fake->broken.insert(drive("D"));
    EXPECT_EQ(framescd::FindCD(Variant::Tracing), QString());
}

TEST_F(FramesCdSearch, StyleFilesOfARow)
{
    const QString cd = drive("D") + "/";
    for (const char *name : {"ab1.TXT", "AB2.txt", "xab.txt", "ABnote.dat", "AB.txt", "DISK_DIR.txt", ".AB3.txt"})
        testsupport::writeFile(cd + name, "x");
    for (const char *name : {"Acme/one.txt", "Acme/TWO.TXT", "Acme/three.vca", "Acme/deep/four.txt"})
        testsupport::writeFile(cd + name, "x");
    testsupport::writeFile(drive("E") + "/outside.txt", "x");

    struct Case {
        Variant variant;
        QString firstField;
        QStringList names;
    };
    // Drilling takes CD-root files whose names begin with the field, in any case, with a .txt
    // extension in any case. That excludes xab, ABnote.dat and the hidden .AB3.txt. Tracing lists
    // .txt files one level inside the folder the field names, matched case-insensitively and
    // keeping the on-disk spelling. Wildcards and paths that climb out give nothing. Results sort
    // case-sensitively, so "AB.txt" comes before "ab1.TXT" and "Acme/TWO.TXT" before
    // "Acme/one.txt".
    const Case cases[] = {
        {Variant::Drilling, "AB", {"AB.txt", "AB2.txt", "ab1.TXT"}},
        {Variant::Drilling, "di", {"DISK_DIR.txt"}},
        {Variant::Drilling, "*", {}},
        {Variant::Drilling, "../E/out", {}},
        {Variant::Tracing, "Acme", {"Acme/TWO.TXT", "Acme/one.txt"}},
        {Variant::Tracing, "ACME", {"Acme/TWO.TXT", "Acme/one.txt"}},
        {Variant::Tracing, "acme\\DEEP", {"Acme/deep/four.txt"}},
        {Variant::Tracing, "..", {}},
        {Variant::Tracing, "../E", {}},
        {Variant::Tracing, "/etc", {}},
        {Variant::Tracing, "a\\..\\..", {}},
        {Variant::Tracing, "*", {}},
        {Variant::Tracing, "Missing", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.firstField.toStdString());
        QStringList expected;
        for (const QString &name : c.names)
            expected << cd + name;
        framescd::StyleFiles styles(c.variant, cd);
        EXPECT_EQ(styles.of(c.firstField), expected);
    }
    // For tracing, column2 turns backslashes into slashes, prefixes the CD path and adds a
    // trailing slash. For drilling, the field is returned unchanged.
    EXPECT_EQ(framescd::column2(Variant::Tracing, cd, "Acme\\Sub"), cd + "Acme/Sub/");
    EXPECT_EQ(framescd::column2(Variant::Drilling, cd, "AB"), QStringLiteral("AB"));
}

TEST_F(FramesCdSearch, AFolderIsListedOncePerRun)
{
    const QString cd = drive("D") + "/";
    for (const char *name : {"AA1.txt", "AA2.txt", "BB1.txt"})
        testsupport::writeFile(cd + name, "x");
    framescd::StyleFiles styles(Variant::Drilling, cd);
    EXPECT_EQ(styles.of("AA").size(), 2);
    EXPECT_EQ(styles.of("BB").size(), 1);
    EXPECT_EQ(styles.of("AA").size(), 2);
    // One StyleFiles lists the CD folder once and serves all three lookups from that listing.
    EXPECT_EQ(fake->listed, QStringList{cd});
}

TEST(FramesCdTexts, ComposedTexts)
{
    modTranslate::Unload();
    EXPECT_EQ(framescd::openingQuestion(Variant::Drilling),
              "Once a FRAMES Drilling Points CD has been located, it may take a few moments to read the data files "
              "and load the list of frame manufacturers.\n\nClick Yes to automatically search for the Drilling "
              "Points CD\nClick No to manually locate the manufacturer's list. (DISK_DIR.TXT)\nClick Cancel to "
              "return to the main menu.");
    EXPECT_EQ(framescd::cdNotFoundText(Variant::Tracing),
              "A FRAMES Tracing Points CD was not found! The CD must be inserted into the drive before running "
              "this import utility, or you must manually select the location of the first tracing points file.");
    // The drilling text puts a blank line after its first sentence, where the tracing text has a
    // single space.
    EXPECT_TRUE(framescd::cdNotFoundText(Variant::Drilling)
                    .startsWith("A FRAMES Drilling Points CD was not found!\n\nThe CD must"));
    EXPECT_EQ(framescd::totalsLine(Variant::Tracing, 3, 120), "3 Manufacturers (Total Styles: 120)");
    // The two variants differ in spacing: tracing puts a space after "Styles:" and drilling does
    // not. Drilling also puts a space after "Standby...".
    EXPECT_EQ(framescd::totalsLine(Variant::Drilling, 3, 120), "3 Manufacturers (Total Styles:120)");
    EXPECT_EQ(framescd::progressText(Variant::Tracing, "Acme", 7), "Standby...Loading Data For Acme: 7");
    EXPECT_EQ(framescd::progressText(Variant::Drilling, "Acme", 7), "Standby... Loading Data For Acme: 7");
    EXPECT_EQ(framescd::browseTitle(Variant::Tracing), "Browse & Select the tracing points File (DISK-DIR.TXT)");
    // summaryText always includes the Skipped line, with the wording "Incomplete or bad data".
    EXPECT_EQ(framescd::summaryText(5, 1, 0),
              "Total Imported: 5\nTotal Updated: 1\nTotal Skipped: 0 (Incomplete or bad data)");
    EXPECT_EQ(framescd::abortedText(Variant::Tracing),
              "The FRAMES Tracing Points data import process has been aborted.\n\nClick OK to continue.");
}

TEST(FramesCdTexts, TranslatedPieces)
{
    // A temporary program folder and fresh settings let english.csv load from there. The Unload at
    // the end keeps later tests in English.
    testsupport::TempAppFolder app;
    testsupport::FreshSettings settings;
    modTranslate::Unload();
    testsupport::writeFile(app.file("english.csv"),
                           "Manufacturers (Total Styles:,Marques (Modeles:\r\n"
                           "The FRAMES Tracing Points data import process has been aborted.,Arrete.\r\n"
                           "Click OK to continue.,Cliquez OK.\r\n");
    modTranslate::LoadTranslations();
    // Only the piece "Manufacturers (Total Styles:" is replaced, and tracing still adds its space,
    // giving "Marques (Modeles: 9)".
    EXPECT_EQ(framescd::totalsLine(Variant::Tracing, 2, 9), "2 Marques (Modeles: 9)");
    // The last sentence of the tracing message stays English.
    EXPECT_EQ(framescd::abortedText(Variant::Tracing), "Arrete.\n\nClick OK to continue.");
    modTranslate::Unload();
}

// The run over the ticked rows, with a fake per-file import.
class FramesRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        modTranslate::Unload();
        // AA has three style files and BB has two, while ZZ in rows has none.
        cd = QDir(base.path()).filePath("cd") + "/";
        for (const char *name : {"AA1.txt", "AA2.txt", "AA3.txt", "BB1.txt", "BB2.txt"})
            testsupport::writeFile(cd + name, "x");
        run.variant = Variant::Drilling;
        run.CdDataPath = cd;
        // Each call records "file@rowText". BB1 counts as updated as well as imported, and the
        // file named by skipping counts as skipped with a reason line. A file in escAt sets the
        // abort request after it is imported.
        run.importFile = [this](const QString &path, const QString &rowText) {
            imported << QFileInfo(path).fileName() + "@" + rowText;
            if (path.endsWith("BB1.txt"))
                ++run.context.TotalUpdated;
            if (path.endsWith(skipping)) {
                ++run.context.TotalSkipped;
                run.context.SkippedFiles << QFileInfo(path).fileName() + ": why";
            } else
                ++run.context.TotalImported;
            if (escAt.contains(QFileInfo(path).fileName()))
                run.AbortRequested = true;
        };
        // setEnabled calls are recorded to check that the window is disabled for the run and
        // re-enabled after it.
        run.setEnabled = [this](bool enabled) { enabledStates << enabled; };
    }
    QList<framescd::CdRow> rows(bool first, bool second, bool third = false) const
    {
        return {{"Acme", "AA", "AA", first}, {"Bold", "BB", "BB", second}, {"Empty", "ZZ", "ZZ", third}};
    }
    QStringList titles()
    {
        QStringList out;
        for (const auto &shown : prompt->shown)
            out << shown.title;
        return out;
    }

    QTemporaryDir base;
    QString cd;
    framescd::ImportRun run;
    QStringList imported;
    QStringList escAt;
    QString skipping = QStringLiteral("-none-");
    QList<bool> enabledStates;
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(FramesRun, CountsEveryFileOfTheTickedRows)
{
    // All five files are imported in row order, and the ticked ZZ row adds nothing. The summary
    // counts 5 imported and 1 updated.
    EXPECT_EQ(framescd::ImportTCDataNow(run, rows(true, true, true)), 1);
    EXPECT_EQ(imported, (QStringList{"AA1.txt@Acme", "AA2.txt@Acme", "AA3.txt@Acme", "BB1.txt@Bold", "BB2.txt@Bold"}));
    ASSERT_EQ(titles(), QStringList{"Import Detail"});
    EXPECT_EQ(prompt->shown[0].text, "Total Imported: 5\nTotal Updated: 1\nTotal Skipped: 0 (Incomplete or bad data)");
    EXPECT_EQ(enabledStates, (QList<bool>{false, true}));

    // A second run counts again from 0; an unticked row is left out.
    skipping = "AA2.txt";
    imported.clear();
    // Counters restart at 0 for this run: AA1 and AA3 are imported and AA2 is skipped. The skipped
    // file's reason follows the summary after a blank line.
    EXPECT_EQ(framescd::ImportTCDataNow(run, rows(true, false)), 1);
    EXPECT_EQ(imported.size(), 3);
    EXPECT_EQ(
        prompt->shown.back().text,
        "Total Imported: 2\nTotal Updated: 0\nTotal Skipped: 1 (Incomplete or bad data)\n\nAA2.txt: why");
}

TEST_F(FramesRun, EscAsksOnceBetweenFiles)
{
    struct Case {
        const char *name;
        QStringList escAt;
        std::deque<platform::Answer> answers;
        int imported;
        QStringList titles;
    };
    // Yes after BB2 imports all five files but still ends as aborted, with no summary. Yes after
    // AA2 stops at 2 files. No goes on to the summary. In every case, the Esc set before the run
    // is forgotten.
    const Case cases[] = {
        {"Yes after the last file", {"BB2.txt"}, {platform::Answer::Yes}, 5,
         {"Abort Trace Data Import?", "Import Aborted"}},
        {"Yes in the middle", {"AA2.txt"}, {platform::Answer::Yes}, 2, {"Abort Trace Data Import?", "Import Aborted"}},
        {"No goes on", {"AA2.txt"}, {platform::Answer::No}, 5, {"Abort Trace Data Import?", "Import Detail"}},
        {"Esc before the run", {}, {}, 5, {"Import Detail"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompt->shown.clear();
        prompt->answers = c.answers;
        imported.clear();
        escAt = c.escAt;
        run.AbortRequested = true; // an Esc while idle
        framescd::StartImport(run, rows(true, true));
        EXPECT_EQ(imported.size(), c.imported);
        EXPECT_EQ(titles(), c.titles);
        EXPECT_FALSE(run.AbortRequested);
    }
    // The last case asked nothing, so its first box is the summary.
    EXPECT_EQ(prompt->shown.front().title, "Import Detail");
    // The last case's question text of the drilling window.
    prompt->shown.clear();
    escAt = {"AA1.txt"};
    prompt->answers = {platform::Answer::Yes};
    // Only the Acme row is ticked, and Esc after AA1 answered Yes shows the drilling variant's
    // question text and its Aborted text.
    framescd::StartImport(run, rows(true, false));
    EXPECT_EQ(prompt->shown[0].text, "Are you sure you want to abort the data import process?");
    EXPECT_EQ(prompt->shown[1].text,
              "The FRAMES Drilling Points data import process has been aborted.\n\nClick OK to continue.");
}

TEST_F(FramesRun, NothingTickedShowsBothMessages)
{
    run.context.TotalImported = 9;
    // With nothing ticked, both the Nothing Selected box and the Import Aborted box appear. No
    // file is imported, the counter set to 9 above is left as it was, and the window is never
    // disabled.
    framescd::StartImport(run, rows(false, false));
    EXPECT_EQ(titles(), (QStringList{"Nothing Selected", "Import Aborted"}));
    EXPECT_EQ(prompt->shown[0].text, "No manufacturers have been selected from the list");
    EXPECT_TRUE(imported.isEmpty());
    EXPECT_EQ(run.context.TotalImported, 9);
    EXPECT_TRUE(enabledStates.isEmpty());
}

} // namespace
