/*
 * Tests the colour swatch grid, the colour picker and the folder browser, each dialog run modally
 * through platform::ScopedDialogRunner with a script in place of the user. Values travel through
 * globals: the picker reads and writes app::PickedColor. The folder dialog leaves its path in
 * app::SelectedFolderPath and its tick in app::ExportHighResolution, besides returning the chosen
 * path. pick and browse wrap the runner for each dialog, and the Pickers fixture gives fresh
 * settings and resets the globals afterwards. DriveFolderList is tested on its own, with a drive
 * list handed to it directly.
 */
#include "base/app_globals.h"
#include "base/color_swatches.h"
#include "platform/modal.h"
#include "platform/settings_store.h"
#include "support/test_support.h"
#include "widgets/color_picker.h"
#include "widgets/drive_folder_list.h"
#include "widgets/frm_select_folder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

TEST(ColorSwatches, TableByRowAndColumn)
{
    // At takes a row and a column and gives a swatch index, or -1 outside the grid, as for row 5.
    EXPECT_EQ(colorswatches::At(0, 0), 0);
    EXPECT_EQ(colorswatches::At(4, 1), 1); // swatch 1 at the foot of the reds
    EXPECT_EQ(colorswatches::At(2, 4), 22);
    EXPECT_EQ(colorswatches::At(0, 7), 39);
    EXPECT_EQ(colorswatches::At(5, 0), -1);
    // The default trace, shelf and background colours.
    EXPECT_EQ(colorswatches::FirstOfColor(65280), 22);
    EXPECT_EQ(colorswatches::FirstOfColor(255), 7);
    EXPECT_EQ(colorswatches::FirstOfColor(0), 0);
    // Colours are packed as one integer: the low byte, plus 256 times the middle byte, plus 65536
    // times the high byte.
    EXPECT_EQ(colorswatches::Colors()[13], 192 + 256 * 64);
    EXPECT_EQ(colorswatches::Colors()[10], 255 + 256 * 224 + 65536 * 192);
    // FirstOfColor gives the first swatch holding a value, or -1 for a value no swatch holds.
    EXPECT_EQ(colorswatches::FirstOfColor(1), -1);
    // Gathering every cell of the Rows by Columns grid and sorting proves each index from 0 to
    // Count - 1 is there exactly once. A -1 cell would sort first and fail at index 0.
    QList<int> seen;
    for (int r = 0; r < colorswatches::Rows; ++r)
        for (int c = 0; c < colorswatches::Columns; ++c)
            seen << colorswatches::At(r, c);
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < colorswatches::Count; ++i)
        EXPECT_EQ(seen[i], i);
}

class Pickers : public ::testing::Test
{
protected:
    void TearDown() override { app::resetToDefaults(); }
    testsupport::FreshSettings settings;
};

// Runs the picker on a colour with the given clicks (swatch indexes), then OK or Cancel.
long pick(long start, std::initializer_list<int> clicks, bool ok, int *selectedAtOpening = nullptr)
{
    // The start colour goes in through app::PickedColor and the result comes back through it. OK
    // stores the colour of the last swatch clicked, and Cancel leaves the start colour. The
    // selected swatch is read before any click.
    app::PickedColor = start;
    platform::ScopedDialogRunner runner([&](QDialog &dialog) {
        auto &picker = static_cast<ColorPicker &>(dialog);
        picker.show();
        if (selectedAtOpening)
            *selectedAtOpening = picker.selectedSwatch();
        for (int index : clicks)
            QTest::mouseClick(picker.MiniPicker[static_cast<std::size_t>(index)], Qt::LeftButton);
        QTest::mouseClick(ok ? picker.Command1 : picker.cmdexit, Qt::LeftButton);
        return picker.result();
    });
    ColorPicker::showPicker(nullptr);
    return app::PickedColor;
}

TEST_F(Pickers, ColorPickerRoundTripAndCancel)
{
    int selected = -2;
    // 255 opens with swatch 7 selected, the first swatch holding 255, and clicking swatch 22 gives
    // 65280.
    EXPECT_EQ(pick(255, {22}, true, &selected), 65280);
    EXPECT_EQ(selected, 7);
    EXPECT_EQ(pick(255, {}, true), 255);
    // Cancel after two clicks still gives back the starting 255.
    EXPECT_EQ(pick(255, {22, 0}, false), 255);
    // A colour of no swatch: nothing selected, and OK keeps it.
    EXPECT_EQ(pick(1, {}, true, &selected), 1);
    EXPECT_EQ(selected, -1);

    // The preview is drawn on the background stored under TraceBackColor, and 16777215 reads back
    // as white at pixel (2, 2). This picker is shown directly, not through the runner, and 32768
    // selects swatch 24.
    platform::SaveSetting(QStringLiteral("TraceBackColor"), QStringLiteral("16777215"));
    app::PickedColor = 32768;
    ColorPicker picker;
    picker.show();
    EXPECT_EQ(picker.selectedSwatch(), 24);
    EXPECT_TRUE(picker.MiniPicker[24]->isChecked());
    const QImage preview = picker.Picture1->grab().toImage();
    EXPECT_EQ(preview.pixelColor(2, 2), QColor(Qt::white)); // the trace background
    // Closing the window without OK leaves 32768 in place.
    picker.close();
    EXPECT_EQ(app::PickedColor, 32768);
}

// Browses from a start folder; `act` works the open dialog, then `leave` ends
// it (OK by default).
QString browse(const QString &start, const std::function<void(frmSelectFolder &)> &act = {},
               const std::function<void(frmSelectFolder &)> &leave = {})
{
    // However the script ends the dialog, the dialog must be hidden before the runner hands back
    // its result.
    platform::ScopedDialogRunner runner([&](QDialog &dialog) {
        auto &folder = static_cast<frmSelectFolder &>(dialog);
        folder.show();
        if (act)
            act(folder);
        if (leave)
            leave(folder);
        else
            QTest::mouseClick(folder.Command1, Qt::LeftButton);
        EXPECT_FALSE(folder.isVisible());
        return folder.result();
    });
    // The returned path is what the tests compare; an empty string means nothing was chosen, as
    // the cancel test shows.
    return mod_BrowseForFolder::BrowseForFolder(nullptr, start,
                                                QStringLiteral("Select Folder for Job Export"));
}

TEST_F(Pickers, BrowseForFolder)
{
    QTemporaryDir tree;
    QDir().mkpath(tree.filePath(QStringLiteral("Frames/Sub")));
    const QString frames = tree.filePath(QStringLiteral("Frames"));

    // A trailing slash is dropped and the root stays /. A start path that does not exist opens on
    // frames, here its nearest existing ancestor.
    EXPECT_EQ(browse(frames), frames);
    EXPECT_EQ(browse(frames + QLatin1Char('/')), frames); // the form the list gives
    EXPECT_EQ(browse(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(browse(frames + QStringLiteral("/Gone/Deeper")), frames);

    // Opening a listed folder chooses it; a merely highlighted one does not.
    EXPECT_EQ(browse(frames,
                     [&](frmSelectFolder &f) {
                         QTreeWidget *list = f.Folders->Dir1;
                         QTreeWidgetItem *sub = list->findItems(QStringLiteral("Sub"), Qt::MatchRecursive).value(0);
                         ASSERT_NE(sub, nullptr);
                         // Highlighting alone leaves app::SelectedFolderPath on frames. Only
                         // itemActivated, as a double-click sends, opens Sub and moves the path.
                         list->setCurrentItem(sub);
                         EXPECT_EQ(app::SelectedFolderPath, frames);
                         emit list->itemActivated(sub, 0);
                         EXPECT_EQ(app::SelectedFolderPath, frames + QStringLiteral("/Sub"));
                     }),
              frames + QStringLiteral("/Sub"));

    // The high-resolution box: clear on every opening, its state on closing.
    app::ExportHighResolution = true;
    browse(frames, [](frmSelectFolder &f) {
        EXPECT_FALSE(app::ExportHighResolution);
        EXPECT_FALSE(f.HighResCheck->isChecked());
        f.HighResCheck->setChecked(true);
    });
    // The ticked box reaches the global only through OK, and the next opening clears it again.
    EXPECT_TRUE(app::ExportHighResolution);
    browse(frames);
    EXPECT_FALSE(app::ExportHighResolution);
}

// The caption under the list names the folder OK takes at every moment;
// Enter opens a highlighted folder as a double-click does, and on the open
// folder it is OK.
TEST_F(Pickers, TheFolderDialogNamesTheFolderOkTakes)
{
    QTemporaryDir tree;
    QDir().mkpath(tree.filePath(QStringLiteral("Frames/Sub")));
    const QString frames = tree.filePath(QStringLiteral("Frames")), sub = frames + QStringLiteral("/Sub");
    const QString okUses = QStringLiteral("OK uses the open folder: ");
    QStringList captions;
    const QString chosen = browse(
        frames,
        [&](frmSelectFolder &f) {
            QTreeWidget *list = f.Folders->Dir1;
            captions << f.FolderCaption->text();
            list->setCurrentItem(list->findItems(QStringLiteral("Sub"), Qt::MatchRecursive).value(0));
            captions << f.FolderCaption->text();
            // Enter on the highlighted Sub opens it instead of closing the dialog. The caption
            // then drops its second line and names Sub.
            QTest::keyClick(list, Qt::Key_Return);
            EXPECT_TRUE(f.isVisible());
            captions << f.FolderCaption->text();
        },
        [](frmSelectFolder &f) { QTest::keyClick(f.Folders->Dir1, Qt::Key_Return); });
    EXPECT_EQ(chosen, sub);
    EXPECT_EQ(
        captions,
        (QStringList{okUses + frames,
                     okUses + frames +
                         QStringLiteral("\nDouble-click or press Enter to open the highlighted folder."),
                     okUses + sub}));
}

// The dialog shows the caller's title, and Cancel, Esc and the close box
// give up: nothing is chosen, whatever was opened or ticked.
TEST_F(Pickers, BrowseForFolderCanBeCancelled)
{
    QTemporaryDir tree;
    QDir().mkpath(tree.filePath(QStringLiteral("Frames/Sub")));
    const QString frames = tree.filePath(QStringLiteral("Frames"));
    // Each way ends a dialog in which Sub was opened and the box ticked. None of them may move
    // app::SelectedFolderPath off frames or set app::ExportHighResolution.
    const std::pair<const char *, std::function<void(frmSelectFolder &)>> ways[] = {
        {"Cancel", [](frmSelectFolder &f) { QTest::mouseClick(f.Command2, Qt::LeftButton); }},
        {"Esc", [](frmSelectFolder &f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"close box", [](frmSelectFolder &f) { EXPECT_TRUE(f.close()); }},
    };
    for (const auto &[way, leave] : ways) {
        SCOPED_TRACE(way);
        QString title;
        const QString chosen = browse(
            frames,
            [&](frmSelectFolder &f) {
                title = f.windowTitle();
                EXPECT_TRUE(f.windowFlags() & Qt::WindowCloseButtonHint);
                f.Folders->openFolder(frames + QStringLiteral("/Sub"), FolderBrowser::Fallback::KeepCurrent);
                f.HighResCheck->setChecked(true);
            },
            leave);
        EXPECT_EQ(chosen, QString());
        EXPECT_EQ(title, QStringLiteral("Select Folder for Job Export"));
        EXPECT_FALSE(app::ExportHighResolution);
        EXPECT_EQ(app::SelectedFolderPath, frames);
    }
}

TEST_F(Pickers, DriveListFollowsTheOpenFolder)
{
    QTemporaryDir tree;
    QDir().mkpath(tree.filePath(QStringLiteral("X")));
    const QString missing = tree.filePath(QStringLiteral("unmounted"));
    // The drive list holds /, the temporary tree and a path that does not exist, and the list
    // starts in the tree, so index 1 is current. The signal is connected after construction, so
    // the opening of the start folder is not recorded.
    DriveFolderList list(nullptr, FolderBrowser({QStringLiteral("/"), tree.path(), missing}, tree.path()));
    QStringList opened;
    QObject::connect(&list, &DriveFolderList::folderOpened, [&](const QString &p) { opened << p; });
    EXPECT_EQ(list.Drive1->currentIndex(), 1);
    list.chooseDrive(0);
    EXPECT_EQ(list.Drive1->currentIndex(), 0);
    EXPECT_EQ(list.openFolder(), QStringLiteral("/"));
    // A drive that cannot be read: the list stays and the drive list shows its drive again.
    list.Drive1->setCurrentIndex(2);
    list.chooseDrive(2);
    EXPECT_EQ(list.Drive1->currentIndex(), 0);
    EXPECT_EQ(list.openFolder(), QStringLiteral("/"));
    list.chooseDrive(1);
    // The missing drive sent nothing. The tree's folder carries a trailing slash both in the
    // signal and in the folder list.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("/"), tree.path() + QLatin1Char('/')}));
    EXPECT_EQ(list.Dir1->currentItem()->text(0), tree.path() + QLatin1Char('/'));
}

} // namespace
