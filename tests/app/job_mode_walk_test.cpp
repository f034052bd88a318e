// A job named on the command line, walked through the real windows: the eye
// choice and the shape editor, with another workstation locking the database
// while the editor is open.

#include "records/records_fixture.h"
#include "support/window_walk.h"

#include "oval_packet.h"

#include "base/config_helpers.h"
#include "db/db_connection.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "inventory/command_line_job.h"
#include "inventory/frm_frame_inventory.h"
#include "platform/modal.h"
#include "platform/wait.h"
#include "records/frm_choose_side.h"
#include "support/fault_injection.h"
#include "support/picture_pixels.h"
#include "support/test_support.h"
#include "trace/vca_trace.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include <functional>

using platform::Answer;
using testsupport::LockKind;
using testsupport::WindowWalk;

namespace
{

// A job as the edger sends it: 360 points an eye, and a shelf.
QByteArray jobPacket()
{
    return "REQ=FIL\r\nJOB=L419413101\r\nFMFR=Public\r\nFRAM=Sample\r\nEYESIZ=52\r\nDBL=17.5\r\n" +
           testsupport::ovalTraces(360) +
           "_SHLFFMT=1;12;E;R;F\r\n_S=1600;1700;1800;1600;1700;1800;1600;1700;1800;1600;1700;1800\r\n";
}

// The pixels of the shelf's colour in the editor's trace picture.
int shelfPixels(frmShapeScannerEditor &editor)
{
    return testsupport::countOf(editor.TracePic->grab().toImage(),
                                mod_Quarn_Config::colorFromNumber(mod_Quarn_Config::GetShelfColor()));
}

enum class Then {
    SaveAgain,    // the lock goes, Save Job and Exit again
    GiveUp,       // the lock goes, Discard Changes and Exit
    GiveUpLocked, // Discard Changes and Exit while the lock stays
};

class JobModeWalk : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        platform::setWaitOverride([](double) { platform::processEvents(); });
        records::OpenEyeChoice = &frmChooseSide::Open;
        records::OpenShapeEditor = [](records::RecordEditorLink &record) {
            frmShapeScannerEditor::ShowEditor(record, QApplication::activeWindow());
        };
        mod_Quarn_DB::SetBusyTimeout(50);
        ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
        jobPath = testsupport::writeFile(db.file(QStringLiteral("L419413101.Job")), sent);
        app::CommandLine = jobPath;
    }
    void TearDown() override
    {
        mod_Quarn_DB::SetBusyTimeout(busyTimeout);
        platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QString());
        platform::setWaitOverride({});
        app::CommandLine.clear();
        RecordsTest::TearDown();
    }
    // The end of a job asks the event loops to quit, as the process ends
    // then; the next job's windows need them to run again.
    static void endOfJob()
    {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    QStringList messages()
    {
        QStringList out;
        for (const platform::MessageRequest &m : prompt->shown)
            out << m.title;
        return out;
    }

    // One run of the program on the job file: the eye choice for `eyeEditMode`
    // (0 right, 1 left, 3 both), `edit` in the shape editor, Save Job and Exit.
    // `before` runs when the eye choice shows, after the main window's load.
    std::optional<int> saveJob(int eyeEditMode, const std::function<void(frmShapeScannerEditor &)> &edit = {},
                               const std::function<void()> &before = {})
    {
        WindowWalk walk;
        walk.then(
            QStringLiteral("eye choice"), [] { return WindowWalk::modal<frmChooseSide>(); },
            [&] {
                if (before)
                    before();
                auto *choice = WindowWalk::modal<frmChooseSide>();
                (eyeEditMode == 3 ? choice->Command1 : choice->Command2[eyeEditMode == 1 ? 1 : 0])->click();
            });
        walk.then(
            QStringLiteral("shape editor"), [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
            [&] {
                auto *editor = WindowWalk::modal<frmShapeScannerEditor>();
                if (edit)
                    edit(*editor);
                editor->Command10->click();
            });
        walk.start();
        const std::optional<int> exitCode = frmFrameInventory::ShowMainWindow();
        endOfJob();
        EXPECT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
        return exitCode;
    }

    const int busyTimeout = mod_Quarn_DB::BusyTimeout();
    const platform::ScopedDialogRunner modal{[](QDialog &d) { return d.exec(); }};
    platform::ScopedScriptedPrompt prompt;
    const QByteArray sent = jobPacket();
    QString jobPath;
};

} // namespace

// The save of Save Job and Exit fails while another workstation holds the
// database: one message says so and the editor stays open with the edit.
// Saved again once the lock has gone, the edit reaches the job file; given
// up, the job file stays as it was sent and no row of the run is left behind
// (a row the lock keeps goes with the next job).
TEST_F(JobModeWalk, ABusyDatabaseAtTheSaveKeepsTheEditOnScreen)
{
    const struct {
        Then then;
        LockKind lock;
    } cases[] = {{Then::SaveAgain, LockKind::Write},
                 {Then::GiveUp, LockKind::Read},
                 {Then::GiveUpLocked, LockKind::Exclusive}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.then));
        testsupport::writeFile(jobPath, sent);
        prompt->shown.clear();
        std::unique_ptr<testsupport::LockHolder> other;
        bool openAfterFailure = false;
        int shelfShown[2] = {0, 0}; // before the save, after its failure
        QString failure;
        WindowWalk walk;
        walk.then(
            QStringLiteral("eye choice"), [] { return WindowWalk::modal<frmChooseSide>(); },
            [] { WindowWalk::modal<frmChooseSide>()->Command2[0]->click(); }); // Edit Right Only
        walk.then(
            QStringLiteral("shape editor"), [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
            [&] {
                auto *editor = WindowWalk::modal<frmShapeScannerEditor>();
                editor->RightCmd->click(); // the outline moves 0.1 mm
                other = std::make_unique<testsupport::LockHolder>(db.databasePath(), c.lock);
                ASSERT_TRUE(other->isHeld());
                shelfShown[0] = shelfPixels(*editor);
                editor->Command10->click();
                openAfterFailure = WindowWalk::modal<frmShapeScannerEditor>() == editor;
                shelfShown[1] = shelfPixels(*editor);
                failure = prompt->shown.empty() ? QString() : prompt->shown.back().text;
                if (c.then != Then::GiveUpLocked)
                    other.reset();
                if (c.then == Then::SaveAgain) {
                    editor->Command10->click();
                } else {
                    prompt->answers = {Answer::Yes}; // discard all changes
                    editor->Command11->click();
                }
            });
        walk.start();
        const std::optional<int> exitCode = frmFrameInventory::ShowMainWindow();
        endOfJob();
        ASSERT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();

        EXPECT_TRUE(openAfterFailure);
        EXPECT_GT(shelfShown[0], 0);
        // The picture as it was: the hand-over keeps the lists as they would be
        // stored (hundredths), which may move a pixel or two of the shelf.
        EXPECT_NEAR(shelfShown[1], shelfShown[0], shelfShown[0] / 100);
        EXPECT_TRUE(failure.contains(QLatin1String("another workstation is saving")))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(QLatin1String("\"Save Job and Exit\""))) << failure.toStdString();
        QStringList expected{QStringLiteral("Database Busy")};
        if (c.then != Then::SaveAgain)
            expected << QStringLiteral("Discard All Changes?");
        EXPECT_EQ(messages(), expected);

        if (c.then == Then::SaveAgain) {
            EXPECT_EQ(exitCode, std::optional<int>(0));
            clsVCATrace back, before;
            back.ProcessTrace(testsupport::readFile(jobPath));
            before.ProcessTrace(sent);
            EXPECT_NE(back.Rx_RadianString(0), before.Rx_RadianString(0)); // the edit
            EXPECT_EQ(back.Rx_RadianString(1), before.Rx_RadianString(1));
            EXPECT_TRUE(back.VCALabelGetAll(QStringLiteral("JOB=")) == QStringLiteral("L419413101"));
        } else {
            EXPECT_EQ(exitCode, std::optional<int>(3));
            EXPECT_EQ(testsupport::readFile(jobPath), sent);
        }
        if (c.then == Then::GiveUpLocked) {
            // The lock kept the run's row; the next job removes it.
            other.reset();
            EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 1);
            EXPECT_EQ(inventory::UnfinishedJobRows().size(), 1);
            WindowWalk cancel;
            cancel.then(
                QStringLiteral("eye choice"), [] { return WindowWalk::modal<frmChooseSide>(); },
                [] { WindowWalk::modal<frmChooseSide>()->Command3->click(); });
            cancel.start();
            EXPECT_EQ(frmFrameInventory::ShowMainWindow(), std::optional<int>(3));
            endOfJob();
            ASSERT_TRUE(cancel.finished());
        }
        EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 0);
        EXPECT_EQ(count(QStringLiteral("select * from [VCADrillData]")), 0);
        EXPECT_TRUE(inventory::UnfinishedJobRows().isEmpty());
    }
}

// With the program's own busy timeout and another workstation holding the
// database (nobody may even read), Save Job and Exit waits for the lock once
// before it says the database is busy, and Discard Changes and Exit once more,
// for the temporary row, which the next job then removes.
TEST_F(JobModeWalk, ABusySaveWaitsForTheLockOnce)
{
    mod_Quarn_DB::SetBusyTimeout(busyTimeout);
    std::unique_ptr<testsupport::LockHolder> other;
    int saveWaits = -1, discardWaits = 0;
    QStringList shownAtSave;
    WindowWalk walk(90000); // two waits of 5 s
    walk.then(
        QStringLiteral("eye choice"), [] { return WindowWalk::modal<frmChooseSide>(); },
        [] { WindowWalk::modal<frmChooseSide>()->Command2[0]->click(); });
    walk.then(
        QStringLiteral("shape editor"), [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
        [&] {
            auto *editor = WindowWalk::modal<frmShapeScannerEditor>();
            editor->RightCmd->click();
            other = std::make_unique<testsupport::LockHolder>(db.databasePath(), LockKind::Exclusive);
            ASSERT_TRUE(other->isHeld());
            const int before = mod_Quarn_DB::LockWaits();
            editor->Command10->click();
            saveWaits = mod_Quarn_DB::LockWaits() - before;
            shownAtSave = messages();
            prompt->answers = {Answer::Yes}; // discard all changes
            discardWaits = mod_Quarn_DB::LockWaits();
            editor->Command11->click();
        });
    walk.start();
    const std::optional<int> exitCode = frmFrameInventory::ShowMainWindow();
    discardWaits = mod_Quarn_DB::LockWaits() - discardWaits;
    endOfJob();
    EXPECT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
    other.reset();

    EXPECT_EQ(mod_Quarn_DB::BusyTimeout(), 5000);
    EXPECT_EQ(saveWaits, 1);
    EXPECT_EQ(shownAtSave, QStringList{QStringLiteral("Database Busy")});
    EXPECT_EQ(discardWaits, 1);
    EXPECT_EQ(exitCode, std::optional<int>(3));
    EXPECT_EQ(testsupport::readFile(jobPath), sent);
    EXPECT_EQ(inventory::UnfinishedJobRows().size(), 1);
}

namespace
{

// The lines of a packet that begin with the label.
QByteArrayList linesOf(const QByteArray &packet, const QByteArray &label)
{
    QByteArrayList out;
    for (const QByteArray &line : packet.split('\n'))
        if (line.startsWith(label))
            out << line.trimmed();
    return out;
}

// The sample packets of the tests that hold an outline, and a job carrying a
// box-size adjustment.
std::vector<std::pair<QString, QByteArray>> sampleJobs()
{
    std::vector<std::pair<QString, QByteArray>> jobs;
    for (const char *folder : {VANTREL_EDGER_PACKETS, VANTREL_TEST_PACKETS}) {
        const QDir dir(QString::fromLatin1(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.vca")}, QDir::Files, QDir::Name)) {
            const QByteArray packet = testsupport::readFile(dir.filePath(name));
            if (packet.contains("TRCFMT="))
                jobs.emplace_back(name, packet);
        }
    }
    jobs.emplace_back(QStringLiteral("box size"), "JOB=B1\r\nFMFR=Public\r\nDBL=18.00\r\nBSIZ=1.50;1.50\r\n" +
                                                      testsupport::ovalTraces(360));
    return jobs;
}

} // namespace

// A job the program wrote, opened and saved as a job without an edit, comes
// back byte for byte, whichever eyes are chosen: no record is written twice
// (the DBL= the writer writes and the job's own kept line among them).
TEST_F(JobModeWalk, AJobWrittenBackIsWrittenAgainUnchangedWithoutAnEdit)
{
    const std::vector<std::pair<QString, QByteArray>> jobs = sampleJobs();
    ASSERT_GE(jobs.size(), 10u);
    int eyes = 0;
    for (const auto &[name, packet] : jobs) {
        const int eyeEditMode = std::array{0, 1, 3}[std::size_t(eyes++ % 3)];
        SCOPED_TRACE(name.toStdString() + " eye mode " + std::to_string(eyeEditMode));
        testsupport::writeFile(jobPath, packet);
        ASSERT_EQ(saveJob(eyeEditMode), std::optional<int>(0));
        const QByteArray first = testsupport::readFile(jobPath);
        EXPECT_LE(linesOf(first, "DBL=").size(), 1) << first.toStdString();
        EXPECT_EQ(saveJob(eyeEditMode), std::optional<int>(0));
        EXPECT_EQ(testsupport::readFile(jobPath), first);
        EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 0);
    }
}

// A job with a box-size adjustment, edited and saved as a job: the outline
// goes back with the adjustment in it only when the job's BSIZ= says 0.00 for
// that eye, so the edger never adds it a second time. Edger software 2 keeps
// the adjustment in the job and takes it off the outline.
TEST_F(JobModeWalk, AnAdjustmentTheOutlineHoldsIsNotSentAgain)
{
    const QByteArray job = "REQ=FIL\r\nJOB=B1\r\nFMFR=Public\r\nBSIZ=1.50;1.50\r\nXSTATION=7\r\n" +
                           testsupport::ovalTraces(360);
    clsVCATrace sentTrace;
    sentTrace.ProcessTrace(job);
    const double sentA = sentTrace.A(0);
    const struct {
        int software; // -1: as detected at start-up
        int eyeEditMode;
        const char *bsiz;
        double grownA[2]; // mm the outline of each eye grew
    } cases[] = {
        {-1, 0, "BSIZ=0.00;1.50", {1.5, 0}}, {-1, 1, "BSIZ=1.50;0.00", {0, 1.5}},
        {-1, 3, "BSIZ=0.00;0.00", {1.5, 1.5}}, {1, 0, "BSIZ=0.00;1.50", {1.5, 0}},
        {2, 0, "BSIZ=1.50;1.50", {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.software) + " eye mode " + std::to_string(c.eyeEditMode));
        testsupport::writeFile(jobPath, job);
        const auto software = [&c] {
            if (c.software >= 0)
                app::InstalledEdgerSoftware = c.software;
        };
        const auto edit = [](frmShapeScannerEditor &editor) { editor.RightCmd->click(); };
        ASSERT_EQ(saveJob(c.eyeEditMode, edit, software), std::optional<int>(0));
        const QByteArray back = testsupport::readFile(jobPath);
        EXPECT_EQ(linesOf(back, "BSIZ="), QByteArrayList{c.bsiz}) << back.toStdString();
        EXPECT_TRUE(back.startsWith("REQ=FIL\r\nJOB=B1\r\n" + QByteArray(c.bsiz) + "\r\nXSTATION=7\r\nFMFR="))
            << back.toStdString();
        clsVCATrace backTrace;
        backTrace.ProcessTrace(back);
        for (int eye = 0; eye < 2; ++eye)
            EXPECT_NEAR(backTrace.A(eye) - sentA, c.grownA[eye], 0.05) << "eye " << eye;
    }
    app::InstalledEdgerSoftware = 0;
}
