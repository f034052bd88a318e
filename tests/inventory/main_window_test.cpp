/*
 * Tests the frame inventory main window through the MainWindow fixture: the load and login, the
 * language file, search and sort, keyboard shortcuts, the record editor, edger import and the
 * exports. Dialogs are answered by ScopedDialogRunner callbacks, each returning the dialog's
 * result, and messages are read back from prompt->shown with their text, title and icon. Several
 * runners pass any dialog they do not handle on to login(true), so one runner serves both the
 * login and the dialog under test.
 */
#include "main_window_fixture.h"

#include "base/mouse_pointer.h"
#include "import/edger/frm_import_quarn_trace_data.h"
#include "inventory/frame_list_model.h"
#include "platform/modal.h"
#include "platform/settings_store.h"
#include "widgets/frm_eyes_splash.h"
#include "widgets/frm_select_folder.h"

#include "support/fault_injection.h"
#include "support/held_key.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace
{

// Compared word for word with the texts the prompt records.
const QString Unsortable = QStringLiteral("That field cannot be used for sorting. Please try another.");
const QString TooShort = QStringLiteral("The search criteria must contain at least 1 character!");

} // namespace

TEST_F(MainWindow, TheLoadListsTheNewestFramesChecksTypesAndLogsIn)
{
    // 45 frames plus the custom one makes 46, more than the 40 rows the load lists.
    addNumberedFrames(45);
    // Edge type 5 on both eyes; the load's check stores the frame's Type as "Custom".
    const qlonglong custom = addFrame({{QStringLiteral("R-EType"), 5}, {QStringLiteral("L-EType"), 5}});
    // A saved search field that the box does not offer; the load falls back to ID and saves that.
    platform::SaveSetting(QStringLiteral("LastSearchField"), QStringLiteral("DBL"));
    // Translations for one column header and for the count caption's "Items Listed".
    testsupport::writeFile(database.file(QStringLiteral("english.csv")),
                           "Style Name,Modell\r\nItems Listed,Rahmen\r\n");

    // Counts how often the login dialog runs; the load must ask exactly once.
    int logins = 0;
    platform::ScopedDialogRunner runner(login(true, &logins));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(app::LoggedIn);
    EXPECT_FALSE(w.IsLoading);
    EXPECT_FALSE(app::hourglassShown());
    EXPECT_FALSE(frmEyesSplash::isLoaded());
    EXPECT_EQ(w.windowTitle(), app::AppCaption);

    EXPECT_EQ(w.Combo1->count(), 7);
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("ID"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("LastSearchField"), QString()), QStringLiteral("ID"));
    EXPECT_EQ(app::ListSortOrder, QStringLiteral("DESC"));
    // Newest first: the custom frame, added last, has the highest ID and heads the list.
    ASSERT_EQ(w.frrs().recordCount(), 40);
    EXPECT_EQ(listedIds(w).first(), QString::number(custom));
    EXPECT_EQ(w.listCaption(), QStringLiteral("40 Rahmen"));
    EXPECT_EQ(w.listModel()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Modell"));
    // A field with no entry in the language file keeps its own name as the header.
    EXPECT_EQ(w.listModel()->headerData(91, Qt::Horizontal).toString(), QStringLiteral("R-TRCFMT"));
    EXPECT_EQ(stored(custom, QStringLiteral("Type")), QStringLiteral("Custom"));
    EXPECT_EQ(w.frrs().text(QStringLiteral("Type")),
              QStringLiteral("Custom")); // listed again after the check

    EXPECT_EQ(app::InstalledEdgerSoftware, 0);
    EXPECT_EQ(app::TracePointCount, 2400);
    EXPECT_TRUE(QFileInfo(app::SaveFolder).isDir());
    EXPECT_EQ(app::CalDiam, QStringLiteral("58.00"));

    // The VCA commands stay hidden ("DisableVCA" missing); the menus keep their order.
    EXPECT_TRUE(w.Command7->isHidden());
    EXPECT_TRUE(w.Command9->isHidden());
    EXPECT_FALSE(w.mnuImportVCATraceData->isVisible());
    EXPECT_FALSE(w.mnuExportSelectedFrame->isVisible());
    EXPECT_FALSE(w.mnuExportVCATraceData->isVisible());
    EXPECT_TRUE(w.mnuImport->menuAction()->isVisible());
    EXPECT_FALSE(w.mnuCalibratePrinter->isVisible());
    QStringList menus;
    for (QAction *a : w.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Setup", "Calibrate", "Import", "Export", "Security"}));
    // Five commands and three separators make eight actions.
    EXPECT_EQ(w.mnuImport->actions().size(), 8); // with three separators

    // Closing stamps the log-out of the logged-in user.
    w.Form_Unload(QDateTime(QDate(2014, 3, 7), QTime(14, 5, 30)));
    EXPECT_TRUE(w.Unloaded());
    EXPECT_EQ(user(QStringLiteral("Last Date Out")), QStringLiteral("03/07/2014"));
    EXPECT_EQ(user(QStringLiteral("Last Time Out")), QStringLiteral("02 05 PM"));
    EXPECT_EQ(user(QStringLiteral("OnLine Now")), QStringLiteral("False"));
    // Closing also releases the logged-in user's record and closes the list's recordset.
    EXPECT_FALSE(app::LoggedInUserRs);
    EXPECT_FALSE(w.frrs().isOpen());
}

// The window's texts go into the language file once; the count caption
// adds "Items Listed" alone, and what the list shows never reaches the file.
TEST_F(MainWindow, LoadingAgainWithOtherRowsLeavesTheLanguageFileAsItWas)
{
    const QString file = database.file(QStringLiteral("english.csv"));
    // The file starts with one unrelated entry, which each load leaves in place.
    testsupport::writeFile(file, "Cancel,Annuler\r\n");
    platform::ScopedDialogRunner runner(login(true));
    QByteArray afterFirst;
    for (int frames = 1; frames <= 3; ++frames) {
        addFrame({{QStringLiteral("UPC"), QStringLiteral("F%1").arg(frames)},
                  {QStringLiteral("Manufacturer"), QStringLiteral("Acme, Optik")},
                  {QStringLiteral("Style Name"), QStringLiteral("Nova %1").arg(frames)}});
        // Dropping the loaded translations makes each pass read the file from disk again.
        modTranslate::Unload();
        frmFrameInventory w;
        ASSERT_TRUE(w.Form_Load());
        // One, then two, then three frames listed, so the caption's number differs each pass.
        EXPECT_EQ(w.listCaption(), QStringLiteral("%1 Items Listed").arg(frames));
        w.Form_Unload(QDateTime(QDate(2014, 3, 7), QTime(14, 5, 30)));
        // The file after the first load; later loads, with more rows, must leave it byte for byte
        // the same.
        if (frames == 1)
            afterFirst = testsupport::readFile(file);
    }
    EXPECT_EQ(testsupport::readFile(file), afterFirst);
    const QList<QByteArray> lines = afterFirst.split('\n');
    // "Items Listed" is stored alone, quoted, without the count in front of it.
    EXPECT_TRUE(lines.contains("\"Items Listed\"\r"));
    for (const QByteArray &line : lines) {
        EXPECT_FALSE(line.contains(" Items Listed")) << line.toStdString();
        // The listed values never become entries, not even the manufacturer with a comma in it.
        EXPECT_FALSE(line.contains("Acme") || line.contains("Nova") || line.contains("F1")) << line.toStdString();
        // No entry for an empty text.
        EXPECT_NE(line, "\",\"\r");
    }
}

TEST_F(MainWindow, ARefusedLoginUnloadsTheWindowWithoutAStamp)
{
    addNumberedFrames(2);
    {
        platform::ScopedDialogRunner runner(login(false));
        frmFrameInventory w;
        // A refused login makes Form_Load return false and unloads the window.
        EXPECT_FALSE(w.Form_Load());
        EXPECT_TRUE(w.Unloaded());
        EXPECT_FALSE(app::LoggedIn);
        EXPECT_FALSE(app::hourglassShown());
    }
    // The user row keeps the date it had, since no log-out is stamped.
    EXPECT_EQ(user(QStringLiteral("Last Date Out")), QStringLiteral("01/02/2020"));
    EXPECT_EQ(user(QStringLiteral("OnLine Now")), QString());

    platform::ScopedDialogRunner runner(login(false));
    // Without a login, ShowMainWindow returns 3 rather than an empty optional.
    EXPECT_EQ(frmFrameInventory::ShowMainWindow(), std::optional<int>(3));
}

TEST_F(MainWindow, SearchBoxHeaderClicksAndFindingARecord)
{
    addNumberedFrames(45);
    platform::ScopedDialogRunner runner(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());

    // Enter in a blank search box: a message and the list as it was.
    w.Searchtxt->setText(QStringLiteral("   "));
    // Key code 13 is Enter; the blank text counts as too short once trimmed.
    w.Searchtxt_KeyPress(13);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].text, TooShort);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Insufficient Search Data"));
    EXPECT_EQ(prompt->shown[0].icon, platform::Icon::Critical);
    EXPECT_EQ(w.frrs().recordCount(), 40);
    // The box is emptied, and the 40 rows stay listed.
    EXPECT_EQ(w.Searchtxt->text(), QString());

    // Another field with an empty box waits for the next refresh.
    w.Combo1->setCurrentText(QStringLiteral("UPC"));
    // Changing the field with an empty box keeps the old list, still headed by ID 45.
    EXPECT_EQ(listedIds(w).first(), QStringLiteral("45"));
    w.Searchtxt->setText(QStringLiteral(" F4 "));
    // A real Return key sent to the box takes the same path as Searchtxt_KeyPress(13).
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w.Searchtxt, &enter);
    // The text is trimmed before it is searched.
    EXPECT_EQ(w.Searchtxt->text(), QStringLiteral("F4"));
    // "F4" matches F4 and F40 to F45, listed by descending ID.
    EXPECT_EQ(column(w.frrs(), QStringLiteral("UPC")),
              (QStringList{"F45", "F44", "F43", "F42", "F41", "F40", "F4"}));
    EXPECT_EQ(w.listCaption(), QStringLiteral("7 Items Listed"));

    // With a search text, choosing a field runs the list: "ID" and no number lists nothing.
    w.Searchtxt->setText(QStringLiteral("12x"));
    // Choosing a field with text in the box runs the search at once; "12x" is no ID, so nothing is
    // listed and no message is added.
    w.Combo1->setCurrentText(QStringLiteral("ID"));
    EXPECT_EQ(w.frrs().recordCount(), 0);
    EXPECT_EQ(w.listCaption(), QStringLiteral("0 Items Listed"));
    EXPECT_EQ(prompt->shown.size(), 1u);

    // Header clicks flip the direction and sort the rows held.
    w.Command1_Click();
    // Showing all again lists the 40 newest frames, IDs 6 to 45.
    ASSERT_EQ(w.frrs().recordCount(), 40);
    EXPECT_EQ(listedIds(w).first(), QStringLiteral("45"));
    w.DataGrid1_HeadClick(0);
    EXPECT_EQ(app::ListSortOrder, QStringLiteral("ASC"));
    // The rows held are sorted again rather than read anew, so ascending starts at 6, not 1.
    EXPECT_EQ(listedIds(w).first(), QStringLiteral("6"));
    EXPECT_EQ(w.listModel()->index(0, 0).data().toString(), QStringLiteral("6"));
    EXPECT_EQ(w.listModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
    w.DataGrid1_HeadClick(0);
    EXPECT_EQ(app::ListSortOrder, QStringLiteral("DESC"));
    EXPECT_EQ(listedIds(w).first(), QStringLiteral("45"));
    // Notes cannot be sorted on: a message without an icon appears.
    w.DataGrid1_HeadClick(w.frrs().fieldIndex(QStringLiteral("Notes")));
    ASSERT_EQ(prompt->shown.size(), 2u);
    EXPECT_EQ(prompt->shown[1].text, Unsortable);
    EXPECT_EQ(prompt->shown[1].title, QStringLiteral("Sort Error"));
    EXPECT_EQ(prompt->shown[1].icon, platform::Icon::None);
    // The direction still flips to ASC while the rows keep their order, headed by 45.
    EXPECT_EQ(app::ListSortOrder, QStringLiteral("ASC"));
    EXPECT_EQ(listedIds(w).first(), QStringLiteral("45"));

    // One record made the only listed row.
    app::CurrentRecordId = QStringLiteral("12");
    // Puts the current ID into the box, sets the field to ID and lists only that record, in DESC
    // order.
    w.FindEditID();
    EXPECT_EQ(w.Searchtxt->text(), QStringLiteral("12"));
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("ID"));
    EXPECT_EQ(listedIds(w), QStringList{QStringLiteral("12")});
    EXPECT_EQ(w.frrs().text(QStringLiteral("ID")), QStringLiteral("12"));
    EXPECT_EQ(app::ListSortOrder, QStringLiteral("DESC"));

    // A new record's ID changes nothing; a listed one is selected again.
    app::CurrentRecordId = QStringLiteral("-1");
    w.Searchtxt->setText(QStringLiteral("3"));
    // With -1 as the current ID nothing is looked up, even with "3" typed, and the single row
    // stays.
    w.FindEditIDShowAll();
    EXPECT_EQ(listedIds(w), QStringList{QStringLiteral("12")});
    w.Command1_Click();
    app::CurrentRecordId = QStringLiteral("30");
    w.FindEditIDShowAll();
    EXPECT_EQ(w.frrs().text(QStringLiteral("ID")), QStringLiteral("30"));
    // The grid's highlighted row follows the recordset's position.
    EXPECT_EQ(w.DataGrid1->currentIndex().row(), w.frrs().position());
    // The 40 listed rows run from 6 to 45, so 2 is not found.
    app::CurrentRecordId = QStringLiteral("2"); // not among the 40 listed
    w.FindEditIDShowAll();
    // Not found leaves the recordset at its end and the grid with no current row.
    EXPECT_TRUE(w.frrs().eof());
    EXPECT_FALSE(w.DataGrid1->currentIndex().isValid());

    // Choosing a row in the grid makes it the current row.
    w.DataGrid1->setCurrentIndex(w.listModel()->index(4, 2));
    // Selecting in the grid moves the recordset to that row.
    EXPECT_EQ(w.frrs().text(QStringLiteral("ID")), listedIds(w).at(4));
}

TEST_F(MainWindow, ShortcutsTimerAndTheVCARule)
{
    addNumberedFrames(3);
    platform::ScopedDialogRunner runner(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());

    // With rows listed the timer shows Edit; with none, after the search for 99, it hides it.
    w.Timer1_Timer();
    EXPECT_FALSE(w.cmdEdit->isHidden());
    w.Searchtxt->setText(QStringLiteral("99"));
    w.Searchtxt_KeyPress(13);
    w.Timer1_Timer();
    EXPECT_TRUE(w.cmdEdit->isHidden());

    // Alt with another modifier does nothing; Alt+S shows all, also through the window's keys.
    w.Form_KeyUp(Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.frrs().recordCount(), 0);
    // Only the release acts; the press is sent first as a real keystroke would be.
    QKeyEvent altSDown(QEvent::KeyPress, Qt::Key_S, Qt::AltModifier);
    QApplication::sendEvent(&w, &altSDown);
    QKeyEvent altS(QEvent::KeyRelease, Qt::Key_S, Qt::AltModifier);
    QApplication::sendEvent(&w, &altS);
    // Show All empties the box and lists all three frames.
    EXPECT_EQ(w.Searchtxt->text(), QString());
    EXPECT_EQ(w.frrs().recordCount(), 3);

    // Alt+R pressed in the search box refreshes on the text as it stands.
    w.Searchtxt->setText(QStringLiteral("2"));
    // Pressed in the box, the Alt+R carries the text "r", which must not be typed into it.
    QKeyEvent altRDown(QEvent::KeyPress, Qt::Key_R, Qt::AltModifier, QStringLiteral("r"));
    QApplication::sendEvent(w.Searchtxt, &altRDown);
    QKeyEvent altRUp(QEvent::KeyRelease, Qt::Key_R, Qt::AltModifier, QStringLiteral("r"));
    QApplication::sendEvent(&w, &altRUp);
    EXPECT_EQ(w.Searchtxt->text(), QStringLiteral("2"));
    EXPECT_EQ(listedIds(w), QStringList{QStringLiteral("2")});
    // Alt let go first: the letter comes up without Alt and still refreshes.
    w.Searchtxt->setText(QStringLiteral("3"));
    QApplication::sendEvent(w.Searchtxt, &altRDown);
    // The release arrives without Alt, since Alt came up first, and is still taken as Alt+R.
    QKeyEvent plainRUp(QEvent::KeyRelease, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
    QApplication::sendEvent(&w, &plainRUp);
    EXPECT_EQ(w.Searchtxt->text(), QStringLiteral("3"));
    EXPECT_EQ(listedIds(w), QStringList{QStringLiteral("3")});

    // Alt+E with an empty list does nothing; Alt+A works on a new record.
    app::CurrentRecordId = QStringLiteral("7");
    w.Searchtxt->setText(QStringLiteral("99"));
    // The refresh on "99" empties the list, so the Alt+E after it opens nothing and keeps the ID
    // at 7.
    w.Form_KeyUp(Qt::Key_R, Qt::AltModifier);
    w.Form_KeyUp(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(app::CurrentRecordId, QStringLiteral("7"));
    w.Form_KeyUp(Qt::Key_A, Qt::AltModifier);
    // Add New sets the current ID to -1 and re-enables the window when the editor closes.
    EXPECT_EQ(app::CurrentRecordId, QStringLiteral("-1"));
    EXPECT_TRUE(w.isEnabled());
    w.Command1_Click();
    w.Form_KeyUp(Qt::Key_E, Qt::AltModifier);
    // With all three listed, Alt+E takes the top row, the newest frame, ID 3.
    EXPECT_EQ(app::CurrentRecordId, QStringLiteral("3"));

    // The setup dialog's choice applies as it closes.
    const auto setupOk = [](bool disable) {
        return [disable](QWidget *) {
            platform::SaveSetting(QStringLiteral("DisableVCA"), QLatin1String(disable ? "1" : "0"));
        };
    };
    frmFrameInventory::runSetupDialog = setupOk(false);
    w.mnuSetupMenu_Click();
    EXPECT_EQ(platform::GetSetting(QStringLiteral("DisableVCA"), QString()), QStringLiteral("0"));
    EXPECT_FALSE(w.Command7->isHidden());
    EXPECT_FALSE(w.Command9->isHidden());
    EXPECT_TRUE(w.mnuImportVCATraceData->isVisible());
    EXPECT_TRUE(w.mnuExportVCATraceData->isVisible());
    EXPECT_TRUE(w.mnuExportSelectedFrame->isVisible());
    // "2" is not "1", so the VCA command stays shown.
    platform::SaveSetting(QStringLiteral("DisableVCA"), QStringLiteral("2"));
    w.ApplyVCAVisibility();
    EXPECT_FALSE(w.Command9->isHidden());
    frmFrameInventory::runSetupDialog = setupOk(true);
    w.mnuSetupMenu_Click();
    // The hook is static and would reach later tests, so it is cleared here.
    frmFrameInventory::runSetupDialog = nullptr;
    EXPECT_TRUE(w.Command9->isHidden());
    EXPECT_FALSE(w.mnuImportVCATraceData->isVisible());

    // Alt+X closes the window and so stamps the log-out.
    w.Form_KeyUp(Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(w.Unloaded());
    EXPECT_EQ(user(QStringLiteral("OnLine Now")), QStringLiteral("False"));
}

// Alt with a letter that is no shortcut types nothing into the search box; a
// character typed with AltGr still types.
TEST_F(MainWindow, AnAltLetterTypesNothingInTheSearchBox)
{
    platform::ScopedDialogRunner runner(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());
    // Real key events go through the window's handle, so the window must be shown and active.
    ASSERT_TRUE(shownActive(w));
    w.Searchtxt->setFocus(Qt::TabFocusReason);
    // Letting the focus-in finish first, so its selecting of the text does not swallow the typed
    // digits.
    QApplication::processEvents(); // the box selects its text as it gets the focus
    ASSERT_EQ(QApplication::focusWidget(), w.Searchtxt);
    QTest::keyClick(w.windowHandle(), '1');
    QTest::keyClick(w.windowHandle(), '2');
    // Alt+U, Alt+M and Alt+B are no shortcuts, and none of them types its letter.
    for (const Qt::Key letter : {Qt::Key_U, Qt::Key_M, Qt::Key_B})
        QTest::keyClick(w.windowHandle(), letter, Qt::AltModifier);
    testsupport::typeWithAltGr(w.windowHandle(), '@');
    EXPECT_EQ(w.Searchtxt->text(), QStringLiteral("12@"));
    w.close();
}

// Alt+E held after Alt is let go, with the repeats as the platform delivers
// them: Edit Frame opens the record editor once, and the held E types
// nothing into it.
TEST_F(MainWindow, AHeldAltEOpensTheRecordEditorOnceAndTypesNothingThere)
{
    addNumberedFrames(2);
    platform::ScopedDialogRunner runner(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());
    ASSERT_TRUE(shownActive(w));
    w.DataGrid1->setFocus(Qt::TabFocusReason);
    // E held with Alt, twelve repeats, Alt let go after the first press.
    testsupport::HeldKey held(Qt::Key_E, Qt::AltModifier, 12, testsupport::HeldKey::AltUp::AfterPress);
    int opened = 0;
    // Text of the focused line edit when the editor is left.
    QString typed; // in the box with the keyboard, which holds no E of its own
    platform::ScopedDialogRunner editor([&](QDialog &dialog) {
        auto *record = qobject_cast<frmFrameEditHighRes *>(&dialog);
        EXPECT_NE(record, nullptr);
        if (!record)
            return static_cast<int>(QDialog::Rejected);
        ++opened;
        // The editor's own timer is stopped for the length of the hold.
        record->Timer1->stop();
        // The record editor runs modally until the hold is over, then is left.
        QTimer poll;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&poll, &QTimer::timeout, record, [&] {
            if (!held.finished() && clock.elapsed() < 20000)
                return;
            poll.stop();
            if (auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
                typed = box->text();
            record->done(QDialog::Rejected);
        });
        poll.start(10);
        // Runs the editor modally, so the repeats arrive while it is up.
        return record->exec();
    });
    held.start();
    // Waits up to 30 seconds for the hold to end and every modal window to close.
    EXPECT_TRUE(QTest::qWaitFor([&] { return held.finished() && !QApplication::activeModalWidget(); }, 30000));
    // The repeated presses open the editor only once.
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(typed.contains(QLatin1Char('e'), Qt::CaseInsensitive)) << typed.toStdString();
    EXPECT_TRUE(w.isEnabled());
    w.close();
}

TEST_F(MainWindow, EditFrameAndAddNewOpenTheRecordEditor)
{
    addNumberedFrames(2);
    platform::ScopedDialogRunner runner(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());
    std::vector<QString> opened;
    platform::ScopedDialogRunner editor([&](QDialog &dialog) {
        auto *window = qobject_cast<frmFrameEditHighRes *>(&dialog);
        EXPECT_NE(window, nullptr);
        if (window)
            opened.push_back(window->model().FieldText(0) + QLatin1Char('/') + app::CurrentRecordId);
        return static_cast<int>(QDialog::Accepted);
    });
    const QString current = w.frrs().text(QStringLiteral("ID"));
    w.cmdEdit_Click();
    w.DataGrid1_DblClick();
    // Command3 is Add New, opened on a blank record.
    w.Command3_Click();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], current + QLatin1Char('/') + current);
    EXPECT_EQ(opened[1], opened[0]);
    // A new record: empty field 0 and ID -1.
    EXPECT_EQ(opened[2], QStringLiteral("/-1"));
    EXPECT_TRUE(w.isEnabled());
    w.Command2_Click();
}

// A list row whose frame another workstation deleted after the list was
// read: Edit Frame says so instead of opening an empty record, and the list
// is read again.
TEST_F(MainWindow, EditFrameOnAFrameDeletedAtAnotherWorkstationSaysSoAndRefreshesTheList)
{
    addNumberedFrames(2);
    platform::ScopedDialogRunner runner(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());
    int editors = 0;
    platform::ScopedDialogRunner editor([&](QDialog &) {
        ++editors;
        return static_cast<int>(QDialog::Accepted);
    });
    const QString gone = w.frrs().text(QStringLiteral("ID"));
    ASSERT_EQ(listedIds(w).size(), 2);
    // Deletes the listed row straight in the database, behind the window; a delete returns no
    // rows.
    ASSERT_EQ(testsupport::DumpRows(database.databasePath(),
                                    QStringLiteral("delete from FrameInventory where ID = %1").arg(gone)),
              QStringList());
    // Cleared so the count below holds only the message from Edit.
    prompt->shown.clear();
    w.cmdEdit_Click();
    // The editor never opens for the missing frame.
    EXPECT_EQ(editors, 0);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Frame Deleted"));
    EXPECT_TRUE(prompt->shown[0].text.contains(QStringLiteral("deleted at another workstation")));
    // The list is read again and holds only the remaining frame.
    EXPECT_EQ(listedIds(w).size(), 1);
    EXPECT_FALSE(listedIds(w).contains(gone));
    EXPECT_TRUE(w.isEnabled());
    w.Command2_Click();
}

TEST_F(MainWindow, EdgerFrameImportSelectsTheLastImportedFrame)
{
    addNumberedFrames(2);
    QTemporaryDir in;
    // Two edger packet files, copied from the test data folder into the import folder.
    const char *packets[] = {"frame.vca", "format5_right.vca"};
    for (int i = 0; i < 2; ++i) {
        const QString file = testsupport::writeFile(
            in.filePath(QLatin1String(packets[i])),
            testsupport::readFile(QStringLiteral(VANTREL_EDGER_PACKETS "/") + QLatin1String(packets[i])));
        QFile touch(file);
        ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
        // Distinct modification times, a day apart, fix which file is newer.
        touch.setFileTime(QDateTime(QDate(2024, 1, 1 + i), QTime(8, 0)), QFileDevice::FileModificationTime);
    }
    // The import dialog starts in this folder, so it lists both files.
    platform::SaveSetting(QStringLiteral("LastFrameImportDir"), in.path());

    QString caption;
    int rows = 0;
    platform::ScopedDialogRunner runner([&](QDialog &dialog) {
        auto *import = qobject_cast<frmImportQuarnTraceData *>(&dialog);
        // Any other dialog is the login.
        if (!import)
            return login(true)(dialog);
        caption = import->windowTitle();
        rows = import->ListView1->topLevelItemCount();
        import->CmdSelectAll_Click();
        import->Command1_Click();
        return dialog.result();
    });
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());
    QAction *item = nullptr;
    for (QAction *action : w.mnuImport->actions())
        if (action->text() == QStringLiteral("Import Edger Frame Data"))
            item = action;
    ASSERT_NE(item, nullptr);
    item->trigger();

    EXPECT_EQ(caption, QStringLiteral("Import Frame Data"));
    EXPECT_EQ(rows, 2);
    ASSERT_EQ(prompt->shown.size(), 1u);
    // Both files import as new frames; none update one.
    EXPECT_EQ(prompt->shown[0].text, QStringLiteral("Total Imported: 2\nTotal Updated: 0\n"));
    // Two frames before plus two imported make four.
    EXPECT_EQ(w.frrs().recordCount(), 4);
    EXPECT_EQ(w.frrs().text(QStringLiteral("JOB")), QStringLiteral("20001")); // the last file listed
    EXPECT_EQ(w.frrs().text(QStringLiteral("ID")), app::CurrentRecordId);
    // The import leaves the import mode back at 0.
    EXPECT_EQ(app::ImportMode, 0);
    EXPECT_TRUE(w.isEnabled());
}

// Every export's folder dialog carries the export's title, and leaving it by
// Cancel, Esc or the close box writes no file and remembers no folder.
TEST_F(MainWindow, AnExportWhoseFolderDialogIsCancelledWritesNothing)
{
    addFrame({{"Manufacturer", "Acme"}, {"Style Name", "Nova"}, {"EyeSize", "52"}, {"JOB", "10442"}});
    addFrame({{"Manufacturer", "Acme"}, {"Style Name", "Vega"}, {"EyeSize", "52"}, {"JOB", "10443"}});
    QTemporaryDir out;
    // All three remembered folders point at the output folder, so any change to them shows.
    for (const char *key : {"LastFrameExportDir", "LastJobExportDir", "LastVCAExportDir"})
        platform::SaveSetting(QLatin1String(key), out.path());
    // "0" shows the VCA commands, so the VCA exports can be reached.
    platform::SaveSetting(QStringLiteral("DisableVCA"), QStringLiteral("0"));
    std::function<void(frmSelectFolder &)> leave;
    QString title;
    platform::ScopedDialogRunner runner([&](QDialog &dialog) {
        auto *folder = qobject_cast<frmSelectFolder *>(&dialog);
        if (!folder)
            return login(true)(dialog);
        // Shown so that Esc and the close box act on a visible window.
        folder->show();
        title = folder->windowTitle();
        // Checked before leaving, so the checks below prove a cancel does not set the
        // high-resolution export.
        folder->HighResCheck->setChecked(true);
        leave(*folder);
        EXPECT_FALSE(folder->isVisible());
        return dialog.result();
    });
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());
    ASSERT_EQ(w.frrs().recordCount(), 2);
    // Six exports, two per kind, each left three ways: eighteen cases.
    const std::pair<const char *, std::function<void(frmFrameInventory &)>> exports[] = {
        {"Select Folder for Frame Data Export", [](frmFrameInventory &m) { m.cmdQuarnExport->click(); }},
        {"Select Folder for Frame Data Export",
         [](frmFrameInventory &m) { m.mnuQuarnExportAllFrames_Click(); }},
        {"Select Folder for Job Export", [](frmFrameInventory &m) { m.cmdJobExport->click(); }},
        {"Select Folder for Job Export", [](frmFrameInventory &m) { m.mnuQuarnExportAllJobs_Click(); }},
        {"Select Folder for VCA Export", [](frmFrameInventory &m) { m.Command9->click(); }},
        {"Select Folder for VCA Export", [](frmFrameInventory &m) { m.mnuExportVCATraceData_Click(); }},
    };
    const std::pair<const char *, std::function<void(frmSelectFolder &)>> ways[] = {
        {"Cancel", [](frmSelectFolder &f) { f.Command2->click(); }},
        {"Esc", [](frmSelectFolder &f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"close box", [](frmSelectFolder &f) { f.close(); }},
    };
    for (const auto &[expectedTitle, run] : exports) {
        for (const auto &[way, how] : ways) {
            // Names the export and the way out in any failure message.
            SCOPED_TRACE(std::string(expectedTitle) + ", " + way);
            leave = how;
            title.clear();
            prompt->shown.clear();
            run(w);
            EXPECT_EQ(title, QLatin1String(expectedTitle));
            EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList());
            // No file of the last export is written either.
            EXPECT_FALSE(QFile::exists(database.file(QStringLiteral("LastFileToTavix.txt"))));
            EXPECT_TRUE(prompt->shown.empty());
            EXPECT_FALSE(app::ExportHighResolution);
            for (const char *key : {"LastFrameExportDir", "LastJobExportDir", "LastVCAExportDir"})
                EXPECT_EQ(platform::GetSetting(QLatin1String(key), QString()), out.path());
            EXPECT_TRUE(w.isEnabled());
        }
    }
    // OK still exports.
    leave = [](frmSelectFolder &f) { f.Command1->click(); };
    w.cmdJobExport->click();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 1);
    w.Command2_Click();
}

TEST_F(MainWindow, AfterExportAllTheHighlightedRowIsTheCurrentOne)
{
    for (const char *style : {"Nova", "Vega", "Lyra"})
        addFrame({{"Manufacturer", "Acme"}, {"Style Name", style}, {"EyeSize", "52"}});
    QTemporaryDir out;
    platform::SaveSetting(QStringLiteral("LastFrameExportDir"), out.path());
    platform::ScopedDialogRunner runner([&](QDialog &dialog) {
        auto *folder = qobject_cast<frmSelectFolder *>(&dialog);
        if (!folder)
            return login(true)(dialog);
        folder->Command1->click();
        return dialog.result();
    });
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());
    ASSERT_EQ(w.frrs().recordCount(), 3);
    // Highlights the middle row of the three.
    w.DataGrid1->setCurrentIndex(w.DataGrid1->model()->index(1, 0));
    const QString highlighted = w.frrs().text(QStringLiteral("Style Name"));

    w.mnuQuarnExportAllFrames_Click();
    // Export All writes a file for each of the three frames.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 3);
    ASSERT_FALSE(w.frrs().eof());
    // Afterwards the highlighted row and the recordset agree again, on the row chosen before.
    EXPECT_EQ(w.DataGrid1->currentIndex().row(), w.frrs().position());
    EXPECT_EQ(w.frrs().text(QStringLiteral("Style Name")), highlighted);

    // Export Selected takes the highlighted frame, without an error.
    QDir(out.path()).removeRecursively();
    QDir().mkpath(out.path());
    w.mnuQuarnExportSelected_Click();
    // The file is named from manufacturer, style and eye size, then " Eye.Frame".
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Acme %1 52 Eye.Frame").arg(highlighted)});
    EXPECT_TRUE(prompt->shown.empty()) << prompt->shown.front().title.toStdString();
    w.Command2_Click();
}
