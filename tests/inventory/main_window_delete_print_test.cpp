// Deleting frames from the main window (the Delete key, "Delete All", the
// record of a command-line job) and printing the listed frames.

#include "main_window_fixture.h"

#include "base/mouse_pointer.h"
#include "db/db_connection.h"
#include "platform/qt_prompt.h"
#include "support/fault_injection.h"
#include "support/keys_seen.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace
{

// The exact question the Delete key must show; every comparison is byte for byte, so the form and
// this text change together.
const QString DeleteQuestion = QStringLiteral("WARNING: If you delete this frame, it can not be recovered.\n\n"
                                              "Are you sure you want to completely remove this frame?");
// The message Delete All shows when every listed frame went; compared exactly, wording as it
// stands.
const QString AllDeleted = QStringLiteral("All items requested items have been deleted.");

// The rows of `table` that belong to one frame. FrameInventory is keyed by its own ID and the
// other tables by FrameID, so count("FrameHoleData", 7) runs select * from [FrameHoleData] where
// [FrameID] = ? with 7 bound.
int count(const char *table, qlonglong frameId)
{
    const QString column = QLatin1String(table) == QLatin1String("FrameInventory") ? QStringLiteral("ID")
                                                                                  : QStringLiteral("FrameID");
    db::Recordset rs;
    rs.open(QStringLiteral("select * from [%1] where [%2] = ?").arg(QLatin1String(table), column), {frameId});
    return rs.recordCount();
}

// Every row of a table, used to show that rows of frames outside a deletion survive.
int countAll(const char *table)
{
    db::Recordset rs;
    rs.open(QStringLiteral("select * from [%1]").arg(QLatin1String(table)));
    return rs.recordCount();
}

// A hole row with only its FrameID set; the insert must touch exactly one row.
void addHoleRow(qlonglong frameId)
{
    ASSERT_EQ(db::Execute(QStringLiteral("insert into [FrameHoleData] ([FrameID]) values (?)"), {frameId}), 1);
}

// Sends the press and release straight to the widget, so it gets the key whether or not its window
// is active.
void pressKey(QWidget *target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// A key as the platform delivers it to a window: a press at `at` (ms) and a
// release 80 ms later.
void typeKey(QWindow *window, int key, quint64 at, const QString &text = QString())
{
    // Sent to the QWindow, so the application routes the key to the focus widget as it would a
    // real key; the timestamps carry the gaps between keys a test chooses.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    press.setTimestamp(at);
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    release.setTimestamp(at + 80);
    QApplication::sendEvent(window, &release);
}

} // namespace

// Adds a helper that gives frames dependent rows, so a test can tell which dependent rows a
// deletion takes.
class MainWindowDeletion : public MainWindow
{
protected:
    // `count` frames, each with one hole row and one drill row; their IDs.
    QList<qlonglong> addFramesWithRows(int count, const QVariantMap &values = {})
    {
        QList<qlonglong> ids;
        for (int i = 0; i < count; ++i) {
            ids << addFrame(values);
            // One hole row and one drill row each: the Delete key takes the hole rows and leaves
            // the drill rows.
            addHoleRow(ids.back());
            addDrill(ids.back(), "R");
        }
        return ids;
    }
};

TEST_F(MainWindowDeletion, TheDeleteKeyAsksAndDeletesTheFrameWithItsHoleRowsOnYes)
{
    const QList<qlonglong> ids = addFramesWithRows(3);
    platform::ScopedDialogRunner runner(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());
    // Row 1 is ids[1], because the list shows the newest frame first.
    w.DataGrid1->setCurrentIndex(w.listModel()->index(1, 0)); // the second newest
    const qlonglong chosen = ids[1];

    // The cases run in order on the same row. Cancel and No must leave it in place so that Yes
    // still finds it; Yes is last because it deletes the row.
    const struct {
        platform::Answer answer;
        bool deleted;
    } cases[] = {{platform::Answer::Cancel, false}, {platform::Answer::No, false}, {platform::Answer::Yes, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        prompt->shown.clear();
        prompt->answers = {c.answer};
        // A value no frame has, so the check below shows that the form wrote the record ID itself.
        app::CurrentRecordId = QStringLiteral("77");
        pressKey(w.DataGrid1, Qt::Key_Delete);
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_EQ(prompt->shown[0].text, DeleteQuestion);
        EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Delete Frame"));
        EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::YesNoCancel);
        EXPECT_EQ(count("FrameInventory", chosen), c.deleted ? 0 : 1);
        EXPECT_EQ(count("FrameHoleData", chosen), c.deleted ? 0 : 1);
        // The Delete key takes the frame and its hole rows, but not its drill rows.
        EXPECT_EQ(count("VCADrillData", chosen), 1); // drill rows stay
        // The row the list stands on: the chosen one, or after the refill the first.
        EXPECT_EQ(app::CurrentRecordId, QString::number(c.deleted ? ids[2] : chosen));
        // Yes leaves 2 of the 3 frames in the refilled list.
        EXPECT_EQ(w.frrs().recordCount(), c.deleted ? 2 : 3);
        EXPECT_TRUE(w.isEnabled());
        EXPECT_FALSE(app::hourglassShown());
    }
    // Only ids[1]'s hole row went: 3 - 1 = 2.
    EXPECT_EQ(countAll("FrameHoleData"), 2);

    // Other keys ask nothing.
    prompt->shown.clear();
    for (int key : {int(Qt::Key_Backspace), int(Qt::Key_Down), int(Qt::Key_D)})
        pressKey(w.DataGrid1, key);
    EXPECT_TRUE(prompt->shown.empty());
    EXPECT_EQ(countAll("FrameInventory"), 2);
}

// The window is disabled while it deletes: the list keeps the keyboard, on the
// row current after the deletion. Another Delete, soon or much later, asks
// about that row; a typed letter reaches the list. The question is answered
// by the script, and at a real message box, which has the keyboard meanwhile;
// the keys go to the main window, which has the keyboard again (or the
// pointer) once the question is gone.
TEST_F(MainWindowDeletion, AfterADeletionTheListKeepsTheKeyboardOnTheRowNowCurrent)
{
    platform::ScopedDialogRunner runner(login(true));
    for (const bool messageBox : {false, true}) {
        SCOPED_TRACE(messageBox ? "message box" : "scripted answer");
        // Each pass starts from an empty table, so the four new frames are the only rows listed.
        db::Execute(QStringLiteral("delete from [FrameInventory]"));
        const QList<qlonglong> ids = addFramesWithRows(4);
        int boxesAnswered = 0;
        QTimer answer;
        if (messageBox) {
            platform::setPrompt(std::make_unique<platform::QtPrompt>()); // the script's last use was above
            // Polls every 10 ms for the modal Delete Frame box and clicks Yes. The timer fires
            // inside the box's own event loop, which runs while the key is being handled.
            answer.setInterval(10);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (box && box->isVisible() && box->windowTitle() == QLatin1String("Delete Frame")) {
                    ++boxesAnswered;
                    box->button(QMessageBox::Yes)->click();
                }
            });
            answer.start();
        }
        // The number of questions asked so far, counted at the real box or in the script.
        const auto asked = [&] { return messageBox ? boxesAnswered : int(prompt->shown.size()); };
        frmFrameInventory w;
        ASSERT_TRUE(w.Form_Load());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.DataGrid1->setFocus(Qt::MouseFocusReason);
        w.DataGrid1->setCurrentIndex(w.listModel()->index(1, 0));

        // The keys land at 1000, 1250 and 2750 ms: the first Delete, one soon after it, and one
        // much later.
        quint64 time = 1000;
        for (const int later : {0, 250, 1500}) {
            SCOPED_TRACE(later);
            // Read before the key is sent, because the deletion moves the record set to another
            // row.
            const QString current = w.frrs().text(QStringLiteral("ID"));
            const int before = asked();
            if (!messageBox)
                prompt->answers = {platform::Answer::Yes};
            typeKey(w.windowHandle(), Qt::Key_Delete, time += later);
            ASSERT_EQ(asked(), before + 1);
            EXPECT_EQ(count("FrameInventory", current.toLongLong()), 0);
            EXPECT_EQ(w.focusWidget(), w.DataGrid1);
            // The list's current row and the record set's position must stay in step after each
            // deletion.
            EXPECT_EQ(w.DataGrid1->currentIndex().row(), w.frrs().position());
        }
        // Four frames and three deletions leave only the oldest one, ids[0].
        EXPECT_EQ(listedIds(w), QStringList{QString::number(ids[0])});

        // Records the keys that reach the list, to show that a typed letter still gets there.
        testsupport::KeysSeen seen(w.DataGrid1);
        typeKey(w.windowHandle(), Qt::Key_A, time += 250, QStringLiteral("a"));
        EXPECT_EQ(seen.keys, QList<int>{Qt::Key_A});
    }
}

TEST_F(MainWindowDeletion, OnAnEmptyListNothingIsAskedAndTheRecordIdStays)
{
    addFramesWithRows(2);
    platform::ScopedDialogRunner runner(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());
    // The search "99" followed by Enter (13) lists no rows.
    w.Searchtxt->setText(QStringLiteral("99"));
    w.Searchtxt_KeyPress(13);
    ASSERT_EQ(w.frrs().recordCount(), 0);

    app::CurrentRecordId = QStringLiteral("5");
    // Two Yes answers are queued, so a question from either the Delete key or Delete All would be
    // answered and recorded in shown.
    prompt->answers = {platform::Answer::Yes, platform::Answer::Yes};
    pressKey(w.DataGrid1, Qt::Key_Delete);
    w.Command8_Click();
    EXPECT_TRUE(prompt->shown.empty());
    EXPECT_EQ(app::CurrentRecordId, QStringLiteral("5"));
    EXPECT_EQ(countAll("FrameInventory"), 2);
}

TEST_F(MainWindowDeletion, DeleteAllRemovesTheListedFramesAndTheirHoleRowsOnly)
{
    // 38 frames outside the search and 12 from Acme, 50 in all.
    const QList<qlonglong> others = addFramesWithRows(38);
    const QList<qlonglong> listed = addFramesWithRows(12, {{QStringLiteral("Manufacturer"), QStringLiteral("Acme")}});
    platform::ScopedDialogRunner runner(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());
    w.Combo1->setCurrentText(QStringLiteral("Manufacturer"));
    w.Searchtxt->setText(QStringLiteral("acme"));
    // The lower-case search "acme" lists the 12 "Acme" frames.
    w.Searchtxt_KeyPress(13);
    ASSERT_EQ(w.frrs().recordCount(), 12);

    // Anything but Yes keeps everything.
    prompt->answers = {platform::Answer::No};
    w.Command8_Click();
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].text,
              QStringLiteral("Are you sure you want to delete all 12 frames shown in the current list?"));
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Delete All"));
    EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::YesNoCancel);
    EXPECT_EQ(countAll("FrameInventory"), 50);

    prompt->shown.clear();
    prompt->answers = {platform::Answer::Yes};
    w.Command8_Click();
    // The question, then the result message.
    ASSERT_EQ(prompt->shown.size(), 2u);
    EXPECT_EQ(prompt->shown[1].text, AllDeleted);
    EXPECT_EQ(prompt->shown[1].title, QStringLiteral("Delete All"));
    EXPECT_EQ(prompt->shown[1].icon, platform::Icon::None);
    for (qlonglong id : listed) {
        EXPECT_EQ(count("FrameInventory", id), 0) << id;
        EXPECT_EQ(count("FrameHoleData", id), 0) << id;
        EXPECT_EQ(count("VCADrillData", id), 1) << id;
    }
    // 50 - 12 = 38 frames remain, and the 38 other frames keep one hole row each.
    EXPECT_EQ(countAll("FrameInventory"), 38);
    EXPECT_EQ(countAll("FrameHoleData"), 38);
    EXPECT_EQ(count("FrameHoleData", others.front()), 1);
    EXPECT_EQ(w.frrs().recordCount(), 0);
    EXPECT_EQ(w.listCaption(), QStringLiteral("0 Items Listed"));
    // With nothing listed, the record ID is "-1".
    EXPECT_EQ(app::CurrentRecordId, QStringLiteral("-1"));
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(app::hourglassShown());
}

TEST_F(MainWindowDeletion, DeleteAllLeavesTheMatchesBeyondTheListLimit)
{
    // The list holds at most inventory::ListLimit rows. Delete All takes only those, so 45 frames
    // with 5 left means 40 were listed.
    addNumberedFrames(45);
    platform::ScopedDialogRunner runner(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());
    ASSERT_EQ(w.frrs().recordCount(), inventory::ListLimit);

    prompt->answers = {platform::Answer::Yes};
    w.Command8_Click();
    EXPECT_EQ(countAll("FrameInventory"), 5);
    EXPECT_EQ(listedIds(w), (QStringList{"5", "4", "3", "2", "1"}));
    EXPECT_EQ(app::CurrentRecordId, QStringLiteral("5")); // the preview names the row shown
}

TEST_F(MainWindowDeletion, AFrameThatCannotBeDeletedStaysWholeAndIsReported)
{
    const QList<qlonglong> ids = addFramesWithRows(3);
    platform::ScopedDialogRunner runner(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());

    // Its hole rows refuse to go after its row went: both stay, the others go on.
    QSqlQuery trigger(mod_Quarn_DB::DbConnection());
    // Aborts any delete of ids[1]'s hole rows. The form's deletion of that frame then fails, and
    // its frame row stays as well.
    ASSERT_TRUE(trigger.exec(QStringLiteral("create trigger keep before delete on FrameHoleData when old.FrameID = %1 "
                                            "begin select raise(abort, 'kept'); end")
                                 .arg(ids[1])));
    prompt->answers = {platform::Answer::Yes};
    w.Command8_Click();
    ASSERT_EQ(prompt->shown.size(), 2u);
    EXPECT_EQ(prompt->shown[1].text, QStringLiteral("1 frames could not be deleted."));
    EXPECT_EQ(prompt->shown[1].title, QStringLiteral("Delete All"));
    EXPECT_EQ(prompt->shown[1].icon, platform::Icon::Critical);
    EXPECT_EQ(count("FrameInventory", ids[1]), 1);
    EXPECT_EQ(count("FrameHoleData", ids[1]), 1);
    // Of the 3 frames, 2 were deleted and 1 remains.
    EXPECT_EQ(countAll("FrameInventory"), 1);
    EXPECT_EQ(listedIds(w), QStringList{QString::number(ids[1])});
    // Dropped, so the lock below is the only thing that stops the next deletions.
    trigger.exec(QStringLiteral("drop trigger keep"));

    // Another workstation writing: the Delete key shows the engine's error, "Delete All" the count.
    prompt->shown.clear();
    // A 50 ms busy timeout makes a write under the other lock fail quickly; the old value is put
    // back after the lock is released.
    const int timeout = mod_Quarn_DB::BusyTimeout();
    mod_Quarn_DB::SetBusyTimeout(50);
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    {
        // Holds a write lock on the database file, as another workstation writing would.
        testsupport::LockHolder other(database.databasePath(), testsupport::LockKind::Write);
        ASSERT_TRUE(other.isHeld());
        // Yes to the Delete question, Ok to the error it raises, then Yes to Delete All, whose
        // result message is the fourth prompt.
        prompt->answers = {platform::Answer::Yes, platform::Answer::Ok, platform::Answer::Yes};
        pressKey(w.DataGrid1, Qt::Key_Delete);
        ASSERT_EQ(prompt->shown.size(), 2u);
        EXPECT_EQ(prompt->shown[1].title, QStringLiteral("System Error: 5"));
        EXPECT_FALSE(prompt->shown[1].text.isEmpty());
        w.Command8_Click();
        ASSERT_EQ(prompt->shown.size(), 4u);
        EXPECT_EQ(prompt->shown[3].text, QStringLiteral("1 frames could not be deleted."));
    }
    mod_Quarn_DB::SetBusyTimeout(timeout);
    EXPECT_EQ(count("FrameInventory", ids[1]), 1);
    EXPECT_EQ(count("FrameHoleData", ids[1]), 1);
    EXPECT_TRUE(w.isEnabled());
}

// DeleteThisRecord takes the frame row and its drill rows but leaves its hole rows, unlike the
// Delete key.
TEST_F(MainWindowDeletion, DeleteThisRecordRemovesTheRowAndItsDrillRows)
{
    const qlonglong frame = addFrame({});
    for (int i = 0; i < 3; ++i)
        addDrill(frame, "R");
    addHoleRow(frame);
    const qlonglong kept = addFrame({});
    addDrill(kept, "R");
    addDrill(99, "R"); // drill rows of a frame without a row
    platform::ScopedDialogRunner runner(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());

    EXPECT_TRUE(w.DeleteThisRecord(QString::number(frame)));
    EXPECT_EQ(count("FrameInventory", frame), 0);
    EXPECT_EQ(count("VCADrillData", frame), 0);
    EXPECT_EQ(count("FrameHoleData", frame), 1);

    // No frame has ID 99: the call returns false, yet that ID's drill rows are removed.
    EXPECT_FALSE(w.DeleteThisRecord(QStringLiteral("99")));
    EXPECT_EQ(count("VCADrillData", 99), 0);
    // A non-numeric ID returns false, and the frame `kept` and its drill row survive.
    EXPECT_FALSE(w.DeleteThisRecord(QStringLiteral("1 or 1=1")));
    EXPECT_FALSE(w.DeleteThisRecord(QString()));
    EXPECT_EQ(count("FrameInventory", kept), 1);
    EXPECT_EQ(count("VCADrillData", kept), 1);
}

TEST_F(MainWindow, PrintListPreviewsTheListedRowsInListOrder)
{
    for (const char *upc : {"ALPHA1", "BRAVO2", "CHARLIE3"})
        addFrame({{QStringLiteral("UPC"), QLatin1String(upc)}, {QStringLiteral("R-A"), 50.5}});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    int previews = 0;
    // The preview is rendered into a PDF through paintRequested and then rejected; every other
    // dialog goes to the login runner.
    platform::ScopedDialogRunner runner([&](QDialog &dialog) {
        if (auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog)) {
            ++previews;
            EXPECT_EQ(preview->windowTitle(), QStringLiteral("Frame Shape Report"));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            emit preview->paintRequested(&printer);
            return int(QDialog::Rejected);
        }
        return login(true)(dialog);
    });
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());

    // An empty list prints nothing.
    w.Searchtxt->setText(QStringLiteral("99"));
    w.Searchtxt_KeyPress(13);
    w.Command5_Click();
    EXPECT_EQ(previews, 0);

    // After this, the list holds the three frames again, so row 2 exists.
    w.Command1_Click();
    w.DataGrid1->setCurrentIndex(w.listModel()->index(2, 0));
    // Alt+P prints the list. Afterwards the list stands on its first row, the newest frame, whose
    // ID is "3".
    QKeyEvent altPDown(QEvent::KeyPress, Qt::Key_P, Qt::AltModifier);
    QApplication::sendEvent(&w, &altPDown);
    QKeyEvent altP(QEvent::KeyRelease, Qt::Key_P, Qt::AltModifier);
    QApplication::sendEvent(&w, &altP);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(w.frrs().position(), 0);
    EXPECT_EQ(w.DataGrid1->currentIndex().row(), 0);
    EXPECT_EQ(app::CurrentRecordId, QStringLiteral("3"));

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The PDF's text is read with pdftotext; the test is skipped where that tool does not run.
    if (!text.waitForFinished() || text.exitCode() != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    const QString all = QString::fromUtf8(text.readAllStandardOutput());
    // The list shows the newest frame first, so CHARLIE3 must come before BRAVO2, and BRAVO2
    // before ALPHA1.
    const qsizetype c = all.indexOf(QStringLiteral("CHARLIE3")), b = all.indexOf(QStringLiteral("BRAVO2")),
                    a = all.indexOf(QStringLiteral("ALPHA1"));
    EXPECT_GE(c, 0);
    EXPECT_LT(c, b);
    EXPECT_LT(b, a);
    // Each of the three rows prints its R-A value of 50.5.
    EXPECT_EQ(all.count(QStringLiteral("50.5")), 3);
}
