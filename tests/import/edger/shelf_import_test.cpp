/*
 * Tests ImportThisShelf, which reads one shelf from a text packet, and the frmImportShelf dialog,
 * which picks a file and fills app::ImportedShelfRadii and app::ImportedShelfAngles. shelfPacket
 * builds a job line, a tracing block and one shelf block, whose records carry an underscore when
 * the format label does. The parser tests cover the size limit, the exact label, radius scaling by
 * format number, angles, mirroring of a left-only shelf and line ends. The dialog tests replace
 * the modal run with ScopedDialogRunner, which lets a callback play the user. They run with a
 * temporary program folder as the current directory.
 */
#include "base/app_globals.h"
#include "base/translate.h"
#include "import/edger/frm_import_shelf.h"
#include "import/edger/shelf_import.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "support/test_support.h"
#include "widgets/drive_folder_list.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using shelfimport::ImportThisShelf;

// A packet with one shelf block: its format line, radius and angle records.
QByteArray shelfPacket(const QByteArray &format, const QByteArray &radii, const QByteArray &angles = {},
                       const QByteArray &eol = "\r\n")
{
    // The JOB, TRCFMT and R lines give every packet the same tracing part ahead of the shelf
    // block.
    QByteArray packet = "JOB=77" + eol + "TRCFMT=1;4;E;R;F" + eol + "R=2500;2500;2500;2500" + eol;
    // The label's underscore is copied onto the records, so "_SHLFFMT" is followed by "_S=" and
    // "_SA=", and "SHLFFMT" by plain "S=".
    const QByteArray prefix = format.startsWith('_') ? "_" : "";
    packet += format + eol + prefix + "S=" + radii + eol;
    // The SA record is written only when angles are given. Without it, the import reports the
    // single angle 0 seen in the tests below.
    if (!angles.isEmpty())
        packet += prefix + "SA=" + angles + eol;
    return packet;
}

// For example, joinedValues(3, 7) gives "7;7;7".
QByteArray joinedValues(int count, int value)
{
    QByteArrayList items;
    for (int i = 0; i < count; ++i)
        items << QByteArray::number(value);
    return items.join(';');
}

class ShelfImport : public ::testing::Test
{
protected:
    // Returns the written file's path, which is passed straight to ImportThisShelf.
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("shelf.txt"))
    {
        return testsupport::writeFile(dir.filePath(name), bytes);
    }
    QTemporaryDir dir;
};

TEST_F(ShelfImport, SizeLimitAndExactFormatLabel)
{
    // The packet ends with an open "REM=" line with no line end, so the padding below only
    // lengthens that line.
    QByteArray packet = shelfPacket("_SHLFFMT=1;5;E;R;F", "2456;2456;2456;2456;2456") + "REM=";
    // Padding makes the file exactly MaxShelfFileBytes long, which the assertion pins at 20000.
    // That size is accepted, and one byte more is refused.
    const QByteArray atLimit = packet + QByteArray(shelfimport::MaxShelfFileBytes - packet.size(), 'x');
    ASSERT_EQ(atLimit.size(), 20000);
    EXPECT_TRUE(ImportThisShelf(write(atLimit)).has_value());
    EXPECT_FALSE(ImportThisShelf(write(atLimit + "x")).has_value());

    // The parser would read a lower-case label; the import refuses it.
    EXPECT_FALSE(ImportThisShelf(write(shelfPacket("shlffmt=1;5;E;R;F", "2456;2456;2456;2456;2456"))));
    // A missing file and an empty path both give no shelf rather than an error.
    EXPECT_FALSE(ImportThisShelf(dir.filePath(QStringLiteral("missing.txt"))).has_value());
    EXPECT_FALSE(ImportThisShelf(QString()).has_value());
}

TEST_F(ShelfImport, RadiiByFormatAndCount)
{
    struct Case {
        const char *name;
        QByteArray format;
        QByteArray radii;
        std::optional<QList<double>> expected;
    };
    // Format 1 holds hundredths, so 2456 becomes 24.56, -1 becomes -0.01 and "?" reads as 0.
    // Format 5 values are taken as written. Three or four radii, or a count of 0, give no shelf,
    // since the editor takes five points or more.
    const Case cases[] = {
        {"format 1 in hundredths", "_SHLFFMT=1;5;E;R;F", "2456;-1;?;1000;1000",
         QList<double>{24.56, -0.01, 0, 10, 10}},
        {"format 5 unchanged", "_SHLFFMT=5;5;E;R;F", "24.567;?;20;21;22", QList<double>{24.567, 0, 20, 21, 22}},
        {"plain labels", "SHLFFMT=1;5;E;R;F", "1000;1100;1200;1300;1400", QList<double>{10, 11, 12, 13, 14}},
        {"short list text", "_SHLFFMT=5;4;E;R;F", "1;2;3;4", std::nullopt},
        {"three radii", "_SHLFFMT=1;3;E;R;F", "1000;1000;1000", std::nullopt},
        {"four radii, fewer than the editor takes", "_SHLFFMT=1;4;E;R;F", "1000;1000;1000;1000", std::nullopt},
        {"no shelf of its own format", "_SHLFFMT=1;0;E;R;F", "", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto shelf = ImportThisShelf(write(shelfPacket(c.format, c.radii)));
        ASSERT_EQ(shelf.has_value(), c.expected.has_value());
        if (!shelf)
            continue;
        ASSERT_EQ(shelf->radii.size(), c.expected->size());
        for (qsizetype i = 0; i < shelf->radii.size(); ++i)
            EXPECT_DOUBLE_EQ(shelf->radii[i], c.expected->at(i)) << i;
        // Without an SA record, angles holds the single value 0, which stands for evenly spaced
        // points.
        EXPECT_EQ(shelf->angles, QList<double>{0.0}); // evenly spaced
    }
}

TEST_F(ShelfImport, AnglesOnlyWhenOnePerRadius)
{
    // Format 1 angles are also in hundredths, so 27050 becomes 270.5. Under format 5 the same
    // angles are read as written.
    const auto own = ImportThisShelf(
        write(shelfPacket("_SHLFFMT=1;5;U;R;F", "1000;1100;1200;1300;1400", "0;9000;18000;27050;30000")));
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->angles, (QList<double>{0, 90, 180, 270.5, 300}));

    const auto five =
        ImportThisShelf(write(shelfPacket("_SHLFFMT=5;5;U;R;F", "10;11;12;13;14", "0;90;180;270.5;300")));
    ASSERT_TRUE(five.has_value());
    EXPECT_EQ(five->radii, (QList<double>{10, 11, 12, 13, 14}));
    EXPECT_EQ(five->angles, (QList<double>{0, 90, 180, 270.5, 300}));

    // Announced angles short of the count: the shelf is cut, never evenly spaced.
    QString why;
    // 400 radii with only 399 angles is refused and why gets the reason. The import does not fall
    // back to evenly spaced points.
    EXPECT_FALSE(ImportThisShelf(
        write(shelfPacket("_SHLFFMT=1;400;U;R;F", joinedValues(400, 2000), joinedValues(399, 100))), &why));
    EXPECT_EQ(why, QStringLiteral("The shelf is cut short."));
}

TEST_F(ShelfImport, LeftOnlyShelfGivesItsMirror)
{
    // The packet has no right-side block, only an L shelf. Mirroring maps 0→180, 90→90, 180→0,
    // 270→270 and 315→225, and radii 10 to 14 move with their angles. Sorting by angle then gives
    // 0(12), 90(11), 180(10), 225(14), 270(13).
    const QByteArray packet =
        "JOB=1\r\n_SHLFFMT=1;5;U;L;F\r\n_S=1000;1100;1200;1300;1400\r\n_SA=0;9000;18000;27000;31500\r\n";
    const auto shelf = ImportThisShelf(write(packet));
    ASSERT_TRUE(shelf.has_value());
    // Each angle a becomes 180 - a; the points ascend again from the smallest.
    EXPECT_EQ(shelf->radii, (QList<double>{12, 11, 10, 14, 13}));
    EXPECT_EQ(shelf->angles, (QList<double>{0, 90, 180, 225, 270}));
}

TEST_F(ShelfImport, LineEndsAlike)
{
    // Lone CR, lone LF and CRLF must each give the same shelf. The trace label shows the line end
    // in hex.
    for (const QByteArray &eol : {QByteArray("\r"), QByteArray("\n"), QByteArray("\r\n")}) {
        SCOPED_TRACE(eol.toHex().toStdString());
        const auto shelf = ImportThisShelf(
            write(shelfPacket("_SHLFFMT=1;5;U;R;F", "1000;1100;1200;1300;1400", "0;9000;18000;27000;31500", eol)));
        ASSERT_TRUE(shelf.has_value());
        EXPECT_EQ(shelf->radii, (QList<double>{10, 11, 12, 13, 14}));
        EXPECT_EQ(shelf->angles, (QList<double>{0, 90, 180, 270, 315}));
    }
}

// The dialog, run through a scripted modal run.
class ShelfDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The previous working directory is saved so TearDown can restore it, since the test
        // changes the current directory.
        previousDirectory = QDir::currentPath();
        QDir::setCurrent(app.path());
        modTranslate::Unload();
        // good.txt holds five format 1 radii, read as 20 to 24. bad.txt holds three and is
        // refused. The hidden file and sub stay out of the list.
        testsupport::writeFile(files.filePath(QStringLiteral("good.txt")),
                               shelfPacket("_SHLFFMT=1;5;E;R;F", "2000;2100;2200;2300;2400"));
        testsupport::writeFile(files.filePath(QStringLiteral("bad.txt")),
                               shelfPacket("_SHLFFMT=1;3;E;R;F", "2000;2100;2200"));
        testsupport::writeFile(files.filePath(QStringLiteral(".hidden")), "x");
        QDir(files.path()).mkdir(QStringLiteral("sub"));
        // The remembered folder makes the dialog open on the folder with the test files.
        platform::SaveSetting(QStringLiteral("LastShelfImportDir"), files.path());
    }
    void TearDown() override
    {
        QDir::setCurrent(previousDirectory);
        modTranslate::Unload();
        app::resetToDefaults();
    }

    // Opens the dialog; `act` plays the user and returns whether the dialog
    // should still be open afterwards.
    bool run(const std::function<void(frmImportShelf &)> &act)
    {
        // The lambda replaces the modal run. It shows the dialog and lets act play the user. If
        // the dialog is still open, it clicks Command2 so every run ends, then returns the
        // dialog's result code.
        platform::ScopedDialogRunner runner([&](QDialog &dialog) {
            auto &shelf = static_cast<frmImportShelf &>(dialog);
            shelf.show();
            act(shelf);
            if (shelf.isVisible())
                QTest::mouseClick(shelf.Command2, Qt::LeftButton);
            return shelf.result();
        });
        return frmImportShelf::ImportShelf();
    }

    static void select(frmImportShelf &dialog, const QString &name)
    {
        // The match must be unique. An ASSERT here returns only from this helper, while the test
        // goes on.
        const auto items = dialog.FileList->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        dialog.FileList->setCurrentItem(items.first());
    }

    static QStringList listed(const frmImportShelf &dialog)
    {
        QStringList names;
        for (int i = 0; i < dialog.FileList->count(); ++i)
            names << dialog.FileList->item(i)->text();
        return names;
    }

    testsupport::TempAppFolder app;
    testsupport::FreshSettings settings;
    platform::ScopedScriptedPrompt prompt;
    QTemporaryDir files;
    QString previousDirectory;
};

TEST_F(ShelfDialog, OkOnAValidFileFillsTheArraysAndCloses)
{
    // A translation of the message must not reach the box.
    testsupport::writeFile(app.file(QStringLiteral("english.csv")),
                           "Shelf import finished!,Fertig\r\nShelf Import,Regal\r\n");
    // The translation maps both the message and the title, yet the box below shows both in
    // English.
    modTranslate::LoadTranslations();
    QStringList names;
    const bool imported = run([&](frmImportShelf &dialog) {
        names = listed(dialog);
        select(dialog, QStringLiteral("good.txt"));
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(imported);
    // The list holds only the visible files, bad.txt before good.txt.
    EXPECT_EQ(names, (QStringList{QStringLiteral("bad.txt"), QStringLiteral("good.txt")}));
    EXPECT_EQ(app::ImportedShelfRadii, (QList<double>{20, 21, 22, 23, 24}));
    EXPECT_EQ(app::ImportedShelfAngles, QList<double>{0.0});
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].text, QStringLiteral("Shelf import finished!"));
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Shelf Import"));
    // A successful import shows its box with no icon.
    EXPECT_EQ(prompt->shown[0].icon, platform::Icon::None);
    EXPECT_EQ(platform::GetSetting(QStringLiteral("LastShelfImportDir"), QString()), files.path());
}

TEST_F(ShelfDialog, RefusedFileOrNoSelectionKeepsTheDialogOpen)
{
    // These arrays are filled beforehand to show that opening the dialog empties them.
    app::ImportedShelfRadii = {1, 2, 3, 4, 5};
    app::ImportedShelfAngles = {0};
    const bool imported = run([&](frmImportShelf &dialog) {
        QTest::mouseClick(dialog.Command1, Qt::LeftButton); // nothing selected
        EXPECT_TRUE(dialog.isVisible());
        select(dialog, QStringLiteral("bad.txt"));
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        // No key imports or closes.
        QTest::keyClick(dialog.FileList, Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_FALSE(imported);
    // The refused file is named with its reason; nothing selected says nothing.
    ASSERT_EQ(prompt->shown.size(), 1u);
    // Only one box appears: the refused file is named with its reason, while the click with
    // nothing selected showed nothing.
    EXPECT_EQ(prompt->shown[0].text, QStringLiteral("bad.txt: The file holds no shelf."));
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Shelf Import"));
    // An earlier shelf does not survive the opening.
    EXPECT_TRUE(app::ImportedShelfRadii.isEmpty());
    EXPECT_TRUE(app::ImportedShelfAngles.isEmpty());
}

TEST_F(ShelfDialog, AShelfTooShortForTheEditorIsRefusedAndSaysWhy)
{
    testsupport::writeFile(files.filePath(QStringLiteral("four.txt")),
                           shelfPacket("_SHLFFMT=1;4;E;R;F", "2000;2100;2200;2300"));
    const bool imported = run([&](frmImportShelf &dialog) {
        select(dialog, QStringLiteral("four.txt"));
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_FALSE(imported);
    ASSERT_EQ(prompt->shown.size(), 1u);
    // A shelf of four points is refused with a Critical box that names the count and the minimum
    // of 5.
    EXPECT_EQ(prompt->shown[0].text,
              QStringLiteral("four.txt: The shelf has only 4 points: the shape editor takes a shelf of 5 points or more."));
    EXPECT_EQ(prompt->shown[0].icon, platform::Icon::Critical);
    EXPECT_TRUE(app::ImportedShelfRadii.isEmpty());
    EXPECT_TRUE(app::ImportedShelfAngles.isEmpty());
}

TEST_F(ShelfDialog, CancelAfterAnEarlierImportLeavesBothArraysEmpty)
{
    // The first run imports good.txt. The second run ends in Cancel, and that empties both arrays
    // again instead of keeping the earlier shelf.
    ASSERT_TRUE(run([&](frmImportShelf &dialog) {
        select(dialog, QStringLiteral("good.txt"));
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    }));
    ASSERT_FALSE(app::ImportedShelfRadii.isEmpty());
    EXPECT_FALSE(run([](frmImportShelf &) {}));
    EXPECT_TRUE(app::ImportedShelfRadii.isEmpty());
    EXPECT_TRUE(app::ImportedShelfAngles.isEmpty());
}

TEST_F(ShelfDialog, TheFolderShownAtCloseIsOfferedNextTime)
{
    const QString sub = QDir(files.path()).filePath(QStringLiteral("sub"));
    testsupport::writeFile(QDir(sub).filePath(QStringLiteral("inner.txt")), "x");
    // The runner's Cancel closes this run, and the folder shown at that point is still remembered
    // for the next opening.
    run([&](frmImportShelf &dialog) {
        dialog.Folders->activateFolder(sub);
        EXPECT_EQ(listed(dialog), QStringList{QStringLiteral("inner.txt")});
    });
    QString opened;
    run([&](frmImportShelf &dialog) { opened = dialog.Folders->openFolder(); });
    EXPECT_EQ(opened, sub);
}

TEST_F(ShelfDialog, AMissingRememberedFolderOpensTheProgramFolder)
{
    // When the remembered folder is gone, the program folder opens and is also written back as the
    // remembered folder. canonicalPath resolves links, so temporary paths compare equal.
    platform::SaveSetting(QStringLiteral("LastShelfImportDir"), files.filePath(QStringLiteral("gone")));
    QString opened;
    run([&](frmImportShelf &dialog) { opened = dialog.Folders->openFolder(); });
    EXPECT_EQ(QDir(opened).canonicalPath(), QDir(app.path()).canonicalPath());
    EXPECT_EQ(QDir(platform::GetSetting(QStringLiteral("LastShelfImportDir"), QString())).canonicalPath(),
              QDir(app.path()).canonicalPath());
}

} // namespace
