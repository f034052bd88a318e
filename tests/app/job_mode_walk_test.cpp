// A job named on the command line, walked through the real windows: the eye
// choice and the shape editor, with another workstation locking the database
// while the editor is open.

#include "records/records_fixture.h"
#include "support/window_walk.h"

#include "edger_import_window.h"
#include "hole_moves.h"
#include "other_workstation.h"
#include "oval_packet.h"
#include "sent_measures.h"

#include "base/config_helpers.h"
#include "base/illegal_chars.h"
#include "base/number_text.h"
#include "db/db_connection.h"
#include "db/frame_rows.h"
#include "drill/drill_records.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "inventory/command_line_job.h"
#include "inventory/frm_frame_inventory.h"
#include "platform/modal.h"
#include "platform/wait.h"
#include "records/frm_choose_side.h"
#include "records/frm_frame_edit_high_res.h"
#include "support/fault_injection.h"
#include "support/picture_pixels.h"
#include "support/test_support.h"
#include "trace/unhandled_records.h"
#include "trace/value_lists.h"
#include "trace/vca_trace.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <ostream>
#include <source_location>
#include <string>
#include <sys/stat.h>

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
        EXPECT_TRUE(prompt->answers.empty()) << prompt->answers.size() << " scripted answers not taken";
        frmFrameInventory::adjustJobServices = nullptr;
        mod_Quarn_DB::SetBusyTimeout(busyTimeout);
        platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QString());
        platform::setWaitOverride({});
        app::CommandLine.clear();
        RecordsTest::TearDown();
    }
    QStringList messages()
    {
        QStringList out;
        for (const platform::MessageRequest &m : prompt->shown)
            out << m.title;
        return out;
    }

    // One run of the program on the job file: the eye choice for `eyeEditMode`
    // (0 right, 1 left, 3 both), then `inEditor` in the shape editor, which
    // ends the editor's run. `before` runs when the eye choice shows, after
    // the main window's load.
    std::optional<int> runJob(int eyeEditMode, const std::function<void(frmShapeScannerEditor &)> &inEditor,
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
            [&] { inEditor(*WindowWalk::modal<frmShapeScannerEditor>()); });
        walk.start();
        const std::optional<int> exitCode = frmFrameInventory::ShowMainWindow();
        EXPECT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
        return exitCode;
    }

    // The same with `edit` in the shape editor, then Save Job and Exit. A
    // left left without holes of its own under Left Only is told it takes
    // the right's and shown them again ("Left Lens Holes"): Save Job and Exit
    // saves them. The program's exit code, and the titles of the messages the
    // run showed. An answer scripted and not taken by the run's end fails.
    struct JobRun {
        std::optional<int> exit;
        QStringList asked;
        bool operator==(const JobRun &) const = default;
        friend std::ostream &operator<<(std::ostream &out, const JobRun &run)
        {
            out << "exit " << (run.exit ? std::to_string(*run.exit) : std::string("none")) << ", asked ["
                << run.asked.join(QStringLiteral(", ")).toStdString() << "]";
            return out;
        }
    };
    // A run that wrote the job back (exit 0) and showed `asked`.
    static JobRun saved(QStringList asked = {}) { return {0, std::move(asked)}; }
    JobRun saveJob(int eyeEditMode, const std::function<void(frmShapeScannerEditor &)> &edit = {},
                   const std::function<void()> &before = {},
                   std::source_location where = std::source_location::current())
    {
        const testing::ScopedTrace caller(where.file_name(), int(where.line()), "saveJob");
        const std::size_t shownBefore = prompt->shown.size();
        JobRun run;
        run.exit = runJob(
            eyeEditMode,
            [&](frmShapeScannerEditor &editor) {
                if (edit)
                    edit(editor);
                const std::size_t told = prompt->shown.size();
                editor.Command10->click();
                if (prompt->shown.size() == told + 1 && prompt->shown.back().title == QLatin1String("Left Lens Holes")) {
                    EXPECT_TRUE(editor.isVisible());
                    editor.Command10->click();
                }
            },
            before);
        for (std::size_t i = shownBefore; i < prompt->shown.size(); ++i)
            run.asked << prompt->shown[i].title;
        EXPECT_TRUE(prompt->answers.empty()) << prompt->answers.size() << " scripted answers not taken";
        prompt->answers.clear();
        return run;
    }

    // What the job's row holds when the job file is written back: each eye's
    // Z heights and their angles as stored, and its holes as older drill
    // records (for the left, the right's mirrored when it has none).
    struct RowAtWriteBack {
        QString heights[2], angles[2];
        QByteArrayList holes[2];
    };
    static void watchWriteBack(RowAtWriteBack &row)
    {
        frmFrameInventory::adjustJobServices = [&row](inventory::CommandLineJobServices &s) {
            s.writeJob = [&row, write = s.writeJob](const app::NativePath &file,
                                                    const mod_Quarn_DB::FileIdentity &asRead,
                                                    const QByteArray &packet, QString &error) {
                const qlonglong id = app::CurrentRecordId.toLongLong();
                for (short eye = 0; eye < 2; ++eye) {
                    const QString side = QLatin1String(eye == 0 ? "R-" : "L-");
                    row.heights[eye] = stored(id, side + QStringLiteral("ZData")).toString();
                    row.angles[eye] = stored(id, side + QStringLiteral("ZUnevenAngles")).toString();
                    QString label = QStringLiteral("DRILL=");
                    bool preferred = true;
                    const QString holes =
                        mod_Quarn_NewOMAcode::BuildDrillRecords(label, eye, qint32(id), 0, preferred);
                    row.holes[eye] = holes.isEmpty() ? QByteArrayList() : holes.toLatin1().split('\n');
                    for (QByteArray &hole : row.holes[eye])
                        hole = hole.trimmed();
                }
                return write(file, asRead, packet, error);
            };
        };
    }

    // One run of the program on the job file, cancelled at the eye choice.
    void cancelJob()
    {
        WindowWalk cancel;
        cancel.then(
            QStringLiteral("eye choice"), [] { return WindowWalk::modal<frmChooseSide>(); },
            [] { WindowWalk::modal<frmChooseSide>()->Command3->click(); });
        cancel.start();
        EXPECT_EQ(frmFrameInventory::ShowMainWindow(), std::optional<int>(3));
        EXPECT_TRUE(cancel.finished()) << "waiting for: " << cancel.waiting().toStdString();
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
                 {Then::SaveAgain, LockKind::Read}, // refused at the commit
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
            cancelJob();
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

// Vantrel.ini not writable for this user once the editor shows the job: each
// command that leaves the editor tells it once, with its cause. A save that
// cannot record the job says so and keeps the edit on screen, and the
// editor's own settings written before it are not told again; giving up tells
// the editor's settings once. The file stays byte for byte, the job file as sent.
TEST_F(JobModeWalk, SettingsThatCannotBeWrittenAreToldOnceACommand)
{
    enum class Road { Save, Discard };
    const struct {
        const char *name;
        Road road;
        std::function<void(frmShapeScannerEditor &)> press;
    } cases[] = {
        {"Save Job and Exit", Road::Save, [](frmShapeScannerEditor &e) { e.Command10->click(); }},
        {"Save Frame Exit", Road::Save, [](frmShapeScannerEditor &e) { e.Command1->click(); }},
        {"Esc", Road::Save, [](frmShapeScannerEditor &e) { QTest::keyClick(&e, Qt::Key_Escape); }},
        {"Discard Changes and Exit", Road::Discard, [](frmShapeScannerEditor &e) { e.Command11->click(); }},
    };
    const QString settingsFile = platform::SettingsFile();
    const QString notRecorded = QStringLiteral(
        "Unable to save! The job could not be recorded in the program settings: the settings file is read-only");
    const QString editorsNotSaved = platform::SettingsNotSavedText(platform::SettingsSave::ReadOnlyFile);
    const QString settingsNotSaved = QStringLiteral("Settings Not Saved");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(jobPath, sent);
        prompt->shown.clear();
        QByteArray settingsBefore;
        std::vector<platform::MessageRequest> atPress, atDiscard;
        bool editKept = false;
        std::optional<testsupport::FileCallFaults> faults;
        const std::optional<int> exitCode = runJob(0, [&](frmShapeScannerEditor &editor) {
            editor.RightCmd->click(); // the outline moves 0.1 mm
            const std::vector<double> edited = editor.state.TraceRadii;
            settingsBefore = testsupport::readFile(settingsFile);
            faults.emplace(QStringList{platform::SettingsFolder()});
            faults->arm({testsupport::FileCall::WriteCheck, 1, EACCES, true});
            if (c.road == Road::Discard)
                prompt->answers = {Answer::Yes}; // discard all changes
            c.press(editor);
            atPress = std::exchange(prompt->shown, {});
            if (c.road == Road::Save) {
                // Handed over as it would be stored: in hundredths.
                editKept = WindowWalk::modal<frmShapeScannerEditor>() == &editor &&
                           editor.state.TraceRadii.size() == edited.size() &&
                           std::equal(edited.cbegin(), edited.cend(), editor.state.TraceRadii.cbegin(),
                                      [](double a, double b) { return std::abs(a - b) < 0.006; });
                prompt->answers = {Answer::Yes};
                editor.Command11->click();
                atDiscard = std::exchange(prompt->shown, {});
            }
        });
        faults.reset();
        const auto titles = [](const std::vector<platform::MessageRequest> &asked) {
            QStringList out;
            for (const platform::MessageRequest &m : asked)
                out << m.title;
            return out;
        };
        const std::vector<platform::MessageRequest> &discard = c.road == Road::Save ? atDiscard : atPress;
        EXPECT_EQ(titles(discard), (QStringList{QStringLiteral("Discard All Changes?"), settingsNotSaved}));
        if (discard.size() == 2) {
            EXPECT_TRUE(discard[1].text.contains(editorsNotSaved)) << discard[1].text.toStdString();
        }
        if (c.road == Road::Save) {
            EXPECT_TRUE(editKept);
            ASSERT_EQ(titles(atPress), QStringList{settingsNotSaved});
            EXPECT_TRUE(atPress[0].text.contains(notRecorded)) << atPress[0].text.toStdString();
        }
        EXPECT_EQ(exitCode, std::optional<int>(3));
        EXPECT_EQ(testsupport::readFile(settingsFile), settingsBefore);
        if (c.road == Road::Save) {
            EXPECT_EQ(testsupport::readFile(jobPath), sent);
        }
        EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 0);
    }
}

// A job's row whose removal met another workstation's lock stays listed. The
// next job removes it only while it is as the job left it: a user who opened
// it from the list in the record window and saved a change keeps the save.
TEST_F(JobModeWalk, TheNextJobRemovesALeftRowOnlyAsTheJobLeftIt)
{
    for (const bool userSaves : {true, false}) {
        SCOPED_TRACE(userSaves ? "the user saved the row" : "the row as the job left it");
        testsupport::writeFile(jobPath, sent);
        std::unique_ptr<testsupport::LockHolder> other;
        frmFrameInventory::adjustJobServices = [&](inventory::CommandLineJobServices &s) {
            s.writeJob = [&other, write = s.writeJob, this](const app::NativePath &file,
                                                            const mod_Quarn_DB::FileIdentity &asRead,
                                                            const QByteArray &packet, QString &error) {
                const mod_Quarn_DB::WriteBack written = write(file, asRead, packet, error);
                other = std::make_unique<testsupport::LockHolder>(db.databasePath(), LockKind::Exclusive);
                return written;
            };
        };
        const auto edit = [](frmShapeScannerEditor &editor) { editor.RightCmd->click(); };
        ASSERT_EQ(saveJob(0, edit), saved());
        frmFrameInventory::adjustJobServices = nullptr;
        ASSERT_TRUE(other && other->isHeld());
        other.reset();
        ASSERT_EQ(inventory::UnfinishedJobRows().size(), 1);
        const qint32 row = inventory::UnfinishedJobRows()[0].id;
        const QStringList asLeft =
            testsupport::DumpRows(db.databasePath(), QStringLiteral("select * from [FrameInventory]"));

        if (userSaves) {
            app::CommandLineJobMode = false;
            app::CommandLine.clear();
            app::CurrentRecordId = QString::number(row);
            prompt->shown.clear();
            frmFrameEditHighRes window;
            ASSERT_TRUE(window.Form_Load());
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            const std::pair<int, const char *> typed[] = {{records::field::Manufacturer, "Keeper"},
                                                          {records::field::StyleName, "Mine"},
                                                          {records::field::EyeSize, "57"}};
            for (const auto &[field, text] : typed) {
                auto *box = qobject_cast<QLineEdit *>(window.txtFields[std::size_t(field)]);
                ASSERT_TRUE(box);
                box->setFocus(Qt::TabFocusReason);
                box->selectAll();
                QTest::keyClicks(box, QLatin1String(text));
            }
            QTest::mouseClick(window.cmdUpdate, Qt::LeftButton);
            QApplication::processEvents();
            ASSERT_EQ(stored(row, QStringLiteral("Manufacturer")).toString(), QStringLiteral("Keeper"));
            EXPECT_TRUE(prompt->shown.empty()) << prompt->shown[0].text.toStdString();
            prompt->answers = {Answer::No}; // Exit's question: nothing more to save
            window.close();
            EXPECT_EQ(messages(), QStringList{QStringLiteral("Save Current Job")});
            app::CommandLine = jobPath;
        }
        const QStringList before =
            testsupport::DumpRows(db.databasePath(), QStringLiteral("select * from [FrameInventory]"));

        // The next job, discarded at the eye choice.
        testsupport::writeFile(jobPath, sent);
        cancelJob();

        EXPECT_TRUE(inventory::UnfinishedJobRows().isEmpty());
        if (userSaves) {
            EXPECT_NE(before, asLeft);
            // Kept as the user saved it, without the mark of the job's row.
            const QString mark = QLatin1Char('|') + mod_Quarn_DB::JobRowMark() + QLatin1Char('|');
            ASSERT_EQ(before.size(), 1);
            ASSERT_TRUE(before[0].contains(mark));
            EXPECT_EQ(
                testsupport::DumpRows(db.databasePath(), QStringLiteral("select * from [FrameInventory]")),
                QStringList{QString(before[0]).replace(mark, QStringLiteral("|NULL|"))});
            EXPECT_EQ(stored(row, QStringLiteral("Style Name")).toString(), QStringLiteral("Mine"));
            EXPECT_EQ(stored(row, QStringLiteral("EyeSize")).toString(), QStringLiteral("57"));
            db::Execute(QStringLiteral("delete from [FrameInventory]"));
        } else {
            EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 0);
        }
        EXPECT_EQ(count(QStringLiteral("select * from [VCADrillData]")), 0);
    }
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

// The sample packet of those whose heights fall short of their count: the
// job's import makes them whole and says so ("Incomplete Job").
bool repairedAtImport(const QString &name)
{
    return name == QLatin1String("count_395.vca");
}

// The sample packets of the tests that hold an outline: a job run edits one.
std::vector<std::pair<QString, QByteArray>> outlinePackets()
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
    return jobs;
}

// The sample packets holding an outline, and a job carrying a box-size
// adjustment.
std::vector<std::pair<QString, QByteArray>> sampleJobs()
{
    std::vector<std::pair<QString, QByteArray>> jobs = outlinePackets();
    jobs.emplace_back(QStringLiteral("box size"), "JOB=B1\r\nFMFR=Public\r\nDBL=18.00\r\nBSIZ=1.50;1.50\r\n" +
                                                      testsupport::ovalTraces(360));
    return jobs;
}

} // namespace

// The job file swapped for a link to the database while the eye choice is
// open: Edit Right Only, Save Job and Exit writes nothing through the link.
// The database stays whole, the run ends with 3, the edit is in
// LastFileToTavix.txt and the message names the job file.
TEST_F(JobModeWalk, AJobSwappedForALinkDuringTheEditIsNotWrittenThroughIt)
{
    const QStringList stored = testsupport::DumpRows(db.databasePath(), QStringLiteral("select * from [FrameInventory]"));
    const auto swap = [this] {
        ASSERT_TRUE(QFile::remove(jobPath));
        ASSERT_TRUE(QFile::link(db.databasePath(), jobPath));
    };
    const auto edit = [](frmShapeScannerEditor &editor) { editor.RightCmd->click(); };
    EXPECT_EQ(saveJob(0, edit, swap), (JobRun{3, {QStringLiteral("Export Errors")}}));
    mod_Quarn_DB::CloseDatabase();
    EXPECT_EQ(testsupport::IntegrityCheck(db.databasePath()), QStringLiteral("ok"));
    EXPECT_EQ(testsupport::DumpRows(db.databasePath(), QStringLiteral("select * from [FrameInventory]")), stored);
    EXPECT_TRUE(QFileInfo(jobPath).isSymLink());
    const QByteArray kept = testsupport::readFile(db.file(QStringLiteral("LastFileToTavix.txt")));
    EXPECT_TRUE(kept.contains("JOB=L419413101") && kept.contains("TRCFMT=1;")) << kept.left(200).toStdString();
    EXPECT_NE(kept, sent);
    ASSERT_EQ(messages(), QStringList{QStringLiteral("Export Errors")});
    EXPECT_TRUE(prompt->shown[0].text.contains(QDir::toNativeSeparators(jobPath)));
    EXPECT_TRUE(prompt->shown[0].text.contains(QStringLiteral("no longer the file that was read")));
}

// The end of a job through the windows touches no file but the one read, and
// writes no read-only one. The edger renames its next job onto the job's
// name while the eye choice is open: Cancel there, or Edit Right Only, a
// move and Discard Changes and Exit, leaves that next job byte for byte. A
// job file of mode 0444, edited and saved, is not written whoever runs the
// program: "Export Errors" says it is read-only and offers Retry; Cancel ends
// with 3, the file as sent and the edit in LastFileToTavix.txt.
TEST_F(JobModeWalk, TheEndOfAJobTouchesOnlyTheWritableFileThatWasRead)
{
    const QByteArray next = "REQ=FIL\r\nJOB=next\r\n";
    enum class End { Cancel, Discard, Save };
    const struct {
        const char *name;
        End end;
        bool nextJob; // renamed onto the job's name at the eye choice
        mode_t mode;
        QStringList asked;
    } cases[] = {
        {"cancelled, the next job in its place", End::Cancel, true, 0644, {}},
        {"discarded, the next job in its place", End::Discard, true, 0644,
         {QStringLiteral("Discard All Changes?")}},
        {"saved, read-only", End::Save, false, 0444, {QStringLiteral("Export Errors")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(jobPath);
        QFile::remove(db.file(QStringLiteral("LastFileToTavix.txt")));
        testsupport::writeFile(jobPath, sent);
        ASSERT_EQ(::chmod(QFile::encodeName(jobPath).constData(), c.mode), 0);
        prompt->shown.clear();
        WindowWalk walk;
        walk.then(
            QStringLiteral("eye choice"), [] { return WindowWalk::modal<frmChooseSide>(); },
            [&] {
                if (c.nextJob) {
                    testsupport::writeFile(jobPath + QStringLiteral(".new"), next);
                    ASSERT_EQ(::rename(QFile::encodeName(jobPath + QStringLiteral(".new")).constData(),
                                       QFile::encodeName(jobPath).constData()),
                              0);
                }
                auto *choice = WindowWalk::modal<frmChooseSide>();
                (c.end == End::Cancel ? choice->Command3 : choice->Command2[0])->click();
            });
        if (c.end != End::Cancel)
            walk.then(
                QStringLiteral("shape editor"), [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
                [&] {
                    auto *editor = WindowWalk::modal<frmShapeScannerEditor>();
                    editor->RightCmd->click(); // the outline moves 0.1 mm
                    prompt->answers = {c.end == End::Discard ? Answer::Yes : Answer::Cancel};
                    (c.end == End::Discard ? editor->Command11 : editor->Command10)->click();
                });
        walk.start();
        EXPECT_EQ(frmFrameInventory::ShowMainWindow(), std::optional<int>(3));
        ASSERT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
        EXPECT_EQ(messages(), c.asked);
        EXPECT_EQ(testsupport::readFile(jobPath), c.nextJob ? next : sent);
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(jobPath).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(QDir(db.folder()).entryList({QStringLiteral("*.Job*"), QStringLiteral(".*.Job*")},
                                              QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("L419413101.Job")});
        const QByteArray kept = testsupport::readFile(db.file(QStringLiteral("LastFileToTavix.txt")));
        if (c.end == End::Save) {
            EXPECT_TRUE(prompt->shown[0].text.contains(QStringLiteral("\n\nThe file is read-only.\n\n")))
                << prompt->shown[0].text.toStdString();
            EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::RetryCancel);
            EXPECT_TRUE(kept.contains("JOB=L419413101") && kept.contains("TRCFMT=1;"));
            EXPECT_NE(kept, sent);
        } else {
            EXPECT_TRUE(kept.isEmpty());
        }
        EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 0);
    }
}

// The edger names its job in the file system's bytes, which need not be
// UTF-8 (Qt would read "job\xff.vca" as "job\uFFFD.vca"). Such a job goes the
// road a UTF-8 name goes: edited and saved (Edit Right Only, a move), saved
// without an edit, or cancelled at the eye choice, it ends as the job with a
// plain name ends, in the very file named: the same exit, the same bytes
// written back, the same copies beside the program, the same messages, and no
// other file in the job folder (none named with U+FFFD in its place).
TEST_F(JobModeWalk, AJobNamedInBytesThatAreNoUtf8GoesThePlainRoad)
{
    const QTemporaryDir jobs;
    enum End { Edited, Unedited, Cancelled };
    struct Ending {
        std::optional<int> exitCode;
        QByteArray job, fromEdger, toEdger;
        QStringList messages;
        bool operator==(const Ending &) const = default;
    };
    std::map<End, Ending> plain;
    for (const QByteArray &name : {QByteArray("L419413101.Job"), QByteArray("job\xff.vca"),
                                   QByteArray("\xe9t\xe9 \xc3\xa9t\xc3\xa9.vca")}) {
        const app::NativePath path = app::NativePath::fromBytes(QFile::encodeName(jobs.path()) + '/' + name);
        app::CommandLine = path;
        for (const End end : {Edited, Unedited, Cancelled}) {
            SCOPED_TRACE(name.toHex().toStdString() + " end " + std::to_string(end));
            for (const char *copy : {"LastFileFromTavix.txt", "LastFileToTavix.txt"})
                QFile::remove(db.file(QLatin1String(copy)));
            testsupport::writeFile(path, sent);
            prompt->shown.clear();
            Ending ending;
            if (end == Cancelled) {
                cancelJob();
                ending.exitCode = 3;
            } else {
                const auto move = [](frmShapeScannerEditor &editor) { editor.RightCmd->click(); };
                ending.exitCode =
                    saveJob(0, end == Edited ? move : std::function<void(frmShapeScannerEditor &)>()).exit;
            }
            EXPECT_EQ(testsupport::fileNamesIn(jobs.path()),
                      end == Cancelled ? QList<QByteArray>() : QList<QByteArray>{name});
            ending.job = testsupport::readFile(path);
            ending.fromEdger = testsupport::readFile(db.file(QStringLiteral("LastFileFromTavix.txt")));
            ending.toEdger = testsupport::readFile(db.file(QStringLiteral("LastFileToTavix.txt")));
            ending.messages = messages();
            EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 0);
            if (!plain.count(end)) {
                plain[end] = ending;
                continue;
            }
            EXPECT_EQ(ending.exitCode, plain[end].exitCode);
            EXPECT_TRUE(ending == plain[end]) << ending.job.left(200).toStdString();
        }
    }
    // What the plain name's road did.
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[Edited].exitCode, std::optional<int>(0));
    EXPECT_EQ(plain[Unedited].exitCode, std::optional<int>(0));
    clsVCATrace edited, before;
    edited.ProcessTrace(plain[Edited].job);
    before.ProcessTrace(sent);
    EXPECT_NE(edited.Rx_RadianString(0), before.Rx_RadianString(0));
    EXPECT_EQ(edited.Rx_RadianString(1), before.Rx_RadianString(1));
    EXPECT_EQ(plain[Edited].toEdger, plain[Edited].job);
    EXPECT_EQ(plain[Unedited].toEdger, plain[Unedited].job);
    EXPECT_TRUE(plain[Cancelled].job.isEmpty());
    for (const End end : {Edited, Unedited, Cancelled}) {
        EXPECT_EQ(plain[end].fromEdger, sent);
        EXPECT_TRUE(plain[end].messages.isEmpty())
            << plain[end].messages.join(QLatin1Char(',')).toStdString();
    }
}

// A job the program wrote, opened and saved as a job without an edit, comes
// back byte for byte, whichever eyes are chosen: no record is written twice
// (the DBL= the writer writes and the job's own kept line among them), and
// each eye's measures are those of the outline written beside them.
TEST_F(JobModeWalk, AJobWrittenBackIsWrittenAgainUnchangedWithoutAnEdit)
{
    const std::vector<std::pair<QString, QByteArray>> jobs = sampleJobs();
    ASSERT_GE(jobs.size(), 10u);
    for (const auto &[name, packet] : jobs) {
        for (const int eyeEditMode : {0, 1, 3}) {
            SCOPED_TRACE(name.toStdString() + " eye mode " + std::to_string(eyeEditMode));
            testsupport::writeFile(jobPath, packet);
            ASSERT_EQ(saveJob(eyeEditMode),
                      saved(repairedAtImport(name) ? QStringList{QStringLiteral("Incomplete Job")} : QStringList()));
            const QByteArray first = testsupport::readFile(jobPath);
            EXPECT_LE(linesOf(first, "DBL=").size(), 1) << first.toStdString();
            EXPECT_EQ(testsupport::MeasuresNotOfTheOutlineSent(first), QStringList());
            EXPECT_EQ(saveJob(eyeEditMode), saved()); // what the program wrote is whole
            EXPECT_EQ(testsupport::readFile(jobPath).toStdString(), first.toStdString());
            EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 0);
        }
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
        ASSERT_EQ(saveJob(c.eyeEditMode, edit, software), saved());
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

namespace
{

// The lines of a packet, its empty lines left out (lines end at CR LF, CR or LF).
QByteArrayList packetLines(const QByteArray &packet)
{
    QByteArray text = packet;
    text.replace("\r\n", "\n").replace('\r', '\n');
    QByteArrayList lines;
    for (const QByteArray &line : text.split('\n'))
        if (!line.isEmpty())
            lines << line;
    return lines;
}

bool startsWithAny(const QByteArray &line, std::initializer_list<const char *> labels)
{
    const QByteArray upper = line.toUpper();
    return std::any_of(labels.begin(), labels.end(), [&](const char *label) { return upper.startsWith(label); });
}

// The records of a job that a job run does not read, in their order: all but
// the frame's names and measures, its types, box size, outlines and shelves
// with their value lines, edge-finish segments and drill records.
QByteArrayList unreadRecords(const QByteArray &packet)
{
    const mod_Quarn_DB::HoleRecords holes(packet);
    QByteArrayList out;
    bool readBlock = false;
    for (const QByteArray &line : packetLines(packet)) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).toUpper().endsWith("FMT"))
            readBlock = startsWithAny(line, {"TRCFMT=", "_SHLFFMT=", "SHLFFMT=", "_SHLFMT="});
        const bool read =
            startsWithAny(line, {"FMFR=", "FRAM=", "EYESIZ=", "FUPC=", "REM=", "FTYP=", "ETYP=", "DBL=", "BSIZ=",
                                 "HBOX=", "VBOX=", "CIRC=", "FED=", "FEDAX=", "_BEVEL=R", "_BEVEL=L", "_BEVEL=B",
                                 "DRILLE=R;C", "DRILLE=R;E", "DRILLE=R;B", "DRILLE=L;C", "DRILLE=L;E",
                                 "DRILLE=L;B", "DRILLE=B;C", "DRILLE=B;E", "DRILLE=B;B"}) ||
            (readBlock && (startsWithAny(line, {"TRCFMT=", "_SHLFFMT=", "SHLFFMT=", "_SHLFMT="}) ||
                           startsWithAny(line, {"R=", "A=", "_S=", "_SA=", "S=", "SA="})));
        // A hole record the program reads is written from its row; one it
        // does not read goes nowhere.
        const mod_Quarn_DB::HoleLine kind = holes.kind(line);
        const bool dropped = kind == mod_Quarn_DB::HoleLine::Read || kind == mod_Quarn_DB::HoleLine::Unread;
        if (!read && !dropped)
            out << QByteArray(line).replace('"', ""); // the one change: quotes go
    }
    return out;
}

// A hole on each eye, given by a DRILLE= record and an older DRILL= record.
const QByteArray SameHoleRecords = "DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;\r\nDRILL=R;10.00;3.25;1.60;;;.00;F;;\r\n"
                                   "DRILLE=L;CR;-10.00;3.25;1.60;;;.00;0;F;;\r\nDRILL=L;-10.00;3.25;1.60;;;.00;F;;\r\n";

// Z heights of both eyes under the edger's labels and under the program's
// own, each eye's the other's mirror image.
const QByteArray EdgerHeights = "_ZFMT=1;4;E;R;F\r\n_Z=150;150;150;150\r\n_ZFMT=1;4;E;L;F\r\n_Z=150;150;150;150\r\n";
const QByteArray OwnHeights = "ZFMT=1;4;E;R;F\r\nZ=150;150;150;150\r\nZFMT=1;4;E;L;F\r\nZ=150;150;150;150\r\n";
// Z heights of each eye its own, under each label: Edit Both gives the left
// the right's mirrored.
const QByteArray EyesOwnEdgerHeights =
    "_ZFMT=1;4;E;R;F\r\n_Z=150;160;170;180\r\n_ZFMT=1;4;E;L;F\r\n_Z=250;260;270;280\r\n";
const QByteArray EyesOwnHeights =
    "ZFMT=1;4;E;R;F\r\nZ=150;160;170;180\r\nZFMT=1;4;E;L;F\r\nZ=250;260;270;280\r\n";
// A hole on each eye given only by an older drill record, which no window shows.
const QByteArray OlderHoleRecordsOnly =
    "DRILL=R;10.00;3.25;1.60;;;.00;F;;\r\nDRILL=L;-10.00;3.25;1.60;;;.00;F;;\r\n";

// Holes of the right eye only; a hole of each eye's own, the left's not the
// right's mirrored; the right's with a blank before its reference.
const QByteArray RightHoleOnly = "DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;\r\n";
const QByteArray EachEyesOwnHole =
    "DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;\r\nDRILLE=L;CR;-14.00;5.00;2.00;;;.00;0;F;;\r\n";
const QByteArray BlankBeforeTheReference = "DRILLE=R; CR;10.00;3.25;1.60;;;.00;0;F;;\r\n";
// Hole records the program does not read: none goes back.
const QByteArrayList UnreadHoleLines{"DRILLE=R;XR;12.00;3.25;1.60;;;.00;0;F;;",
                                     "DRILLE= R;CR;12.00;3.25;1.60;;;.00;0;F;;",
                                     "DRILLE=R ;CR;12.00;3.25;1.60;;;.00;0;F;;",
                                     "DRILL= R;12.00;3.25;1.60;;;.00;F;;",
                                     "DRILL=R ;12.00;3.25;1.60;;;.00;F;;",
                                     "DRILL=RIGHT;12.00;3.25;1.60;;;.00;F;;"};
const QByteArray UnreadHoleRecords = UnreadHoleLines.join("\r\n") + "\r\n";
// Hole records the reader does not take either, each a job's only one: a line
// and a label in double quotes, a record short of fields, an older record.
const QByteArray QuotedHoleLines =
    "\"DRILLE=R;CR;12.00;3.25;1.60;;;.00;0;F;;\"\r\n\"DRILLE=L\";CR;-12.00;3.25;1.60;;;.00;0;F;;\r\n";
const QByteArray ShortHoleRecord = "DRILLE=R;CR;14.00;3.25;1.60;;;.00;0;F\r\n";
const QByteArray OlderHoleRecordAlone = "DRILL=R;10.00;3.25;1.60;;;.00;F;;\r\n";
// The right's heights under the edger's labels, the left's own under the plain ones.
const QByteArray MixedHeights = "_ZFMT=1;4;E;R;F\r\n_Z=150;160;170;180\r\nZFMT=1;4;E;L;F\r\nZ=250;260;270;280\r\n";
// One trace and one Z block given for both eyes ("B").
const QByteArray OneTraceForBoth = [] {
    QByteArray right = testsupport::ovalTraces(360);
    right.truncate(right.indexOf("TRCFMT=", 1));
    return right.replace(";R;", ";B;");
}();
const QByteArray OneHeightsBlock = "_ZFMT=1;4;E;B;F\r\n_Z=150;160;170;180\r\n";

// Made jobs: a thickness block per eye before the outlines, an older drill
// record, older drill records of the same holes as the DRILLE= records,
// holes only as older drill records, Z heights under each label (the same
// on both eyes, and each eye's own), one eye's edge-finish segments,
// rimless segments, a box size.
std::vector<std::pair<QString, QByteArray>> madeJobs()
{
    const QByteArray head = "REQ=FIL\r\nJOB=M1\r\nFMFR=Public\r\nFRAM=Made\r\nEYESIZ=52\r\nDBL=17.5\r\n";
    QByteArray thickness;
    for (const char *eye : {"R", "L"}) {
        thickness += QByteArray("STHKFMT=1;72;E;") + eye + ";F\r\n";
        for (const char *label : {"R=", "T="})
            for (int first = 0; first < 72; first += 10) {
                QByteArrayList values;
                for (int i = first; i < first + 10 && i < 72; ++i)
                    values << QByteArray::number(label[0] == 'R' ? 2000 + i : 300 + i);
                thickness += label + values.join(';') + "\r\n";
            }
    }
    const QByteArray oval = testsupport::ovalTraces(360);
    return {
        {QStringLiteral("thickness blocks"), head + "XSTATION=7\r\n" + thickness + oval + "LTYPE=SV;SV\r\n"},
        {QStringLiteral("older drill record"),
         head + oval +
             "DRILL=R;22.50;3.25;1.60;;;.00;F;;\r\nDRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;\r\n"
             "DRILLE=L;CR;-10.00;3.25;1.60;;;.00;0;F;;\r\n"},
        {QStringLiteral("older drill records of the same holes"), head + oval + SameHoleRecords},
        {QStringLiteral("the edger's Z heights"), head + oval + EdgerHeights},
        {QStringLiteral("the program's Z heights"), head + oval + OwnHeights},
        {QStringLiteral("each eye's own Z heights, the edger's labels"), head + oval + EyesOwnEdgerHeights},
        {QStringLiteral("each eye's own Z heights, the program's labels"), head + oval + EyesOwnHeights},
        {QStringLiteral("holes only as older drill records"), head + oval + OlderHoleRecordsOnly},
        {QStringLiteral("one eye's segments"),
         head + "FTYP=1\r\nETYP=1\r\n" + oval + "_BEVEL=L;1;0;9000\r\n_BEVEL=L;2;9000;36000\r\n"},
        {QStringLiteral("rimless segments"),
         head + "FTYP=3\r\nETYP=2\r\n" + oval + "_BEVEL=R;2;0;9000\r\n_BEVEL=R;1;9000;36000\r\n"},
        {QStringLiteral("box size"), head + "BSIZ=1.50;1.50\r\nXSTATION=7\r\n" + oval},
        {QStringLiteral("the right's hole only"), head + oval + RightHoleOnly},
        {QStringLiteral("a hole of each eye's own"), head + oval + EachEyesOwnHole},
        {QStringLiteral("a blank before the reference"), head + oval + BlankBeforeTheReference},
        {QStringLiteral("hole records the reader does not take"), head + oval + RightHoleOnly + UnreadHoleRecords},
        {QStringLiteral("hole records in double quotes"), head + oval + QuotedHoleLines},
        {QStringLiteral("a hole record short of fields"), head + oval + ShortHoleRecord},
        {QStringLiteral("an older hole record alone"), head + oval + OlderHoleRecordAlone},
        {QStringLiteral("mixed height labels"), head + oval + MixedHeights},
        {QStringLiteral("one height block and one trace for both eyes"), head + OneTraceForBoth + OneHeightsBlock},
    };
}

double number(const QString &text) { return numtext::leadingNumber(text); }

// A right eye's hole record as the left eye is sent it: the eye letter L
// and, from the centre, the start and end X negated where given; a distance
// from the edge or the box side stays.
QString mirroredHole(const QString &record)
{
    QStringList fields = record.split(QLatin1Char(';'));
    fields[0] = QStringLiteral("DRILLE=L");
    if (fields.size() > 1 && fields[1].startsWith(QLatin1Char('C')))
        for (const int x : {2, 5})
            if (x < fields.size() && !fields[x].isEmpty())
                fields[x] = numtext::format(-number(fields[x]), QStringLiteral("####.00"));
    return fields.join(QLatin1Char(';'));
}

// The Z block lines (headers and value lines) of one eye, in their order.
QByteArrayList eyeHeights(const QByteArray &packet, int eye)
{
    QByteArrayList out;
    int blockEye = -1;
    for (const QByteArray &line : packetLines(packet)) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).toUpper().endsWith("FMT"))
            blockEye = !startsWithAny(line, {"ZFMT=", "_ZFMT="}) ? -1 : line.contains(";L;") ? 1 : 0;
        if (blockEye == eye && startsWithAny(line, {"ZFMT=", "_ZFMT=", "Z=", "_Z=", "ZA=", "_ZA="}))
            out << line;
    }
    return out;
}

// The Z block headers of one eye a packet holds.
int heightBlocks(const QByteArray &packet, int eye)
{
    const QByteArrayList lines = eyeHeights(packet, eye);
    return int(std::count_if(lines.begin(), lines.end(), [](const QByteArray &line) {
        return startsWithAny(line, {"ZFMT=", "_ZFMT="});
    }));
}

// The Z block headers of a packet that describe an eye: its own and those
// given for both eyes ("B").
int heightDescriptions(const QByteArray &packet, int eye)
{
    int count = 0;
    for (const QByteArray &line : packetLines(packet))
        count += startsWithAny(line, {"ZFMT=", "_ZFMT="}) &&
                 (line.contains(";B;") || line.contains(eye == 0 ? ";R;" : ";L;"));
    return count;
}

// True when a packet gives a Z block for both eyes.
bool heightsForBoth(const QByteArray &packet)
{
    const QByteArrayList lines = packetLines(packet);
    return std::any_of(lines.begin(), lines.end(), [](const QByteArray &line) {
        return startsWithAny(line, {"ZFMT=", "_ZFMT="}) && line.contains(";B;");
    });
}

// True when the program's reader takes from `packet` the eye's Z heights the
// row held (hundredths of its millimetres), and its angles when the row held
// one per height.
bool readsRowHeights(const QByteArray &packet, int eye, const QString &heights, const QString &angles)
{
    clsVCATrace trace;
    trace.ProcessTrace(packet);
    const auto hundredths = [](const QString &text, double scale) {
        QList<long long> out;
        for (const QString &value : mod_Quarn_NewOMAcode::SplitValueList(text))
            out << numtext::roundToInteger(numtext::leadingNumber(value) * scale);
        return out;
    };
    const QStringList rowHeights = mod_Quarn_NewOMAcode::SplitValueList(heights);
    const bool ownAngles =
        rowHeights.size() > 1 && mod_Quarn_NewOMAcode::SplitValueList(angles).size() == rowHeights.size();
    return hundredths(trace.Rx_ZDataString(eye), 1) ==
               (rowHeights.size() > 1 ? hundredths(heights, 100) : QList<long long>()) &&
           (!ownAngles || hundredths(trace.Rx_ZAngleString(eye), 1) == hundredths(angles, 100));
}

} // namespace

// Every packet of the tests holding an outline (a job run edits an outline)
// and the made jobs, each eye choice, no edit, Save Job and Exit: every record
// a job run does not read comes back byte for byte and in order, and the
// records it writes carry the values sent, up to these rules: double quotes
// leave the kept records; texts go out cleaned as a typed text is; a type
// the job does not give goes out as 0 and an eye with edge-finish segments
// makes both types "?"; beside an eye with segments, an eye without (a text
// of 3 characters or fewer) goes out as one full-circle segment of its type;
// a segment's end at 36000 goes out as 35999; Edit Both makes the left eye
// the right's mirror.
TEST_F(JobModeWalk, AJobComesBackAsSentWithoutAnEdit)
{
    std::vector<std::pair<QString, QByteArray>> jobs = outlinePackets();
    const std::size_t samples = jobs.size();
    for (auto &made : madeJobs())
        jobs.push_back(std::move(made));
    RowAtWriteBack row;
    watchWriteBack(row);
    int runs = 0;
    for (const auto &[name, packet] : jobs) {
        for (const int eyeEditMode : {0, 1, 3}) {
            SCOPED_TRACE(name.toStdString() + " eye mode " + std::to_string(eyeEditMode));
            testsupport::writeFile(jobPath, packet);
            prompt->shown.clear();
            QStringList named, unreadHoles;
            for (const QByteArray &record : mod_Quarn_DB::UnreadHoleRecords(packet))
                unreadHoles << QStringLiteral("hole record not read, not sent: ") + QString::fromLatin1(record.trimmed());
            // What the import does not read or makes whole is told before
            // the edit, and nothing else is asked.
            const bool told = !unreadHoles.isEmpty() || repairedAtImport(name);
            ASSERT_EQ(saveJob(eyeEditMode), saved(told ? QStringList{QStringLiteral("Incomplete Job")} : QStringList()));
            ++runs;
            const QByteArray back = testsupport::readFile(jobPath);
            // Every hole record the job does not read is named.
            for (const platform::MessageRequest &m : prompt->shown)
                if (m.title == QLatin1String("Incomplete Job"))
                    for (const QString &line : m.text.split(QLatin1Char('\n')))
                        if (line.startsWith(QLatin1String("hole record")))
                            named << line;
            EXPECT_EQ(named, unreadHoles);
            // Each eye sends the Z its row holds (Edit Both: the left the
            // right's mirrored), in one block unless its blocks go as sent.
            for (int eye = 0; eye < 2; ++eye) {
                // No eye is described more often than it was sent.
                EXPECT_LE(heightDescriptions(back, eye), std::max(1, heightDescriptions(packet, eye)))
                    << "eye " << eye << ": " << back.toStdString();
                EXPECT_TRUE(readsRowHeights(back, eye, row.heights[eye], row.angles[eye]))
                    << "eye " << eye << ": " << row.heights[eye].toStdString() << "\n"
                    << back.toStdString();
                if (eyeHeights(back, eye) != eyeHeights(packet, eye)) {
                    EXPECT_EQ(heightBlocks(back, eye),
                              mod_Quarn_NewOMAcode::SplitValueList(row.heights[eye]).size() > 1 ? 1 : 0)
                        << "eye " << eye;
                }
            }
            // Edit Both gives the left the right's Z mirrored: its own Z
            // block goes back only while it reads as that mirror.
            const auto unread = [eyeEditMode](const QByteArray &text) {
                if (eyeEditMode != 3)
                    return unreadRecords(text);
                QByteArrayList lines = packetLines(text);
                const QByteArrayList left = eyeHeights(text, 1);
                if (!left.isEmpty()) {
                    const qsizetype at = lines.indexOf(left.first());
                    lines.remove(at, left.size());
                }
                return unreadRecords(lines.join("\r\n"));
            };
            EXPECT_EQ(unread(back), unread(packet)) << back.toStdString();

            clsVCATrace sent, got;
            sent.ProcessTrace(packet);
            got.ProcessTrace(back);
            for (const char *label : {"FMFR=", "FRAM=", "EYESIZ=", "FUPC=", "REM="}) {
                const QString value = sent.VCALabelValue(QString::fromLatin1(label), 0);
                EXPECT_EQ(got.VCALabelValue(QString::fromLatin1(label), 0),
                          mod_Quarn_RemoveIllegalCharacters::RemoveIllegalCharacters(value, QStringLiteral("-")))
                    << label;
            }
            EXPECT_EQ(got.DBL(), sent.DBL());
            QString segments[2] = {sent.GetBevelDataString(0), sent.GetBevelDataString(1)};
            for (QString &text : segments)
                text.replace(QLatin1String("36000"), QLatin1String("35999"));
            const bool both = eyeEditMode == 3;
            const bool hasSegments[2] = {segments[0].size() > 3,
                                         both ? segments[0].size() > 3 : segments[1].size() > 3};
            const bool anySegments = hasSegments[0] || hasSegments[1];
            const auto type = [anySegments](const QString &given) {
                return anySegments ? QStringLiteral("?") : given.isEmpty() ? QStringLiteral("0") : given;
            };
            EXPECT_EQ(got.FTYP(), type(sent.FTYP()));
            EXPECT_EQ(got.ETyp(), type(sent.ETyp()));
            QStringList sentDrill[2][3], gotDrill[2][3];
            for (int eye = 0; eye < 2; ++eye) {
                sent.GetDrilleData(sentDrill[eye][0], sentDrill[eye][1], sentDrill[eye][2], eye);
                got.GetDrilleData(gotDrill[eye][0], gotDrill[eye][1], gotDrill[eye][2], eye);
                // A record goes back as the program writes the hole it read.
                for (QStringList &list : sentDrill[eye]) {
                    list.removeAll(QString());
                    for (QString &record : list)
                        record.remove(QLatin1Char(' '));
                }
                for (QStringList &list : gotDrill[eye])
                    list.removeAll(QString());
            }
            // A left without holes of its own is sent the right's, mirrored.
            if (sentDrill[1][0].isEmpty() && sentDrill[1][1].isEmpty() && sentDrill[1][2].isEmpty())
                for (int reference = 0; reference < 3; ++reference)
                    for (const QString &record : sentDrill[0][reference])
                        sentDrill[1][reference] << mirroredHole(record);
            // No hole record the program does not read goes back.
            const mod_Quarn_DB::HoleRecords backHoles(back);
            for (const QByteArray &line : packetLines(back))
                EXPECT_NE(backHoles.kind(line), mod_Quarn_DB::HoleLine::Unread) << line.toStdString();
            for (int eye = 0; eye < 2; ++eye) {
                SCOPED_TRACE(eye);
                EXPECT_EQ(number(got.VCALabelValue(QStringLiteral("BSIZ="), eye)),
                          number(sent.VCALabelValue(QStringLiteral("BSIZ="), eye)));
                if (both && eye == 1)
                    continue; // the right's mirror
                EXPECT_EQ(got.A(eye), sent.A(eye));
                EXPECT_EQ(got.B(eye), sent.B(eye));
                EXPECT_EQ(got.ED(eye), sent.ED(eye));
                EXPECT_EQ(got.c(eye), sent.c(eye));
                EXPECT_EQ(got.Rx_RadianString(eye), sent.Rx_RadianString(eye));
                EXPECT_EQ(got.Rx_AngleString(eye), sent.Rx_AngleString(eye));
                EXPECT_EQ(got.Rx_ShelfDataString(eye), sent.Rx_ShelfDataString(eye));
                EXPECT_EQ(got.Rx_ShelfAngleString(eye), sent.Rx_ShelfAngleString(eye));
                if (hasSegments[eye] || !anySegments)
                    EXPECT_EQ(got.GetBevelDataString(eye), segments[eye]);
                else
                    EXPECT_TRUE(got.GetBevelDataString(eye).endsWith(QLatin1String(";0;35999")))
                        << got.GetBevelDataString(eye).toStdString();
                for (int reference = 0; reference < 3; ++reference)
                    EXPECT_EQ(gotDrill[eye][reference], sentDrill[eye][reference]) << reference;
            }
        }
    }
    EXPECT_EQ(samples, 18u);
    EXPECT_EQ(runs, 114);
    EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 0);
}

// A tracer's thickness block, whose value lines are labelled as a trace's,
// before the traces, between them or after the left: Right Only without an
// edit sends each outline as it was traced (evenly spaced, as measured
// without the block), and the thickness block goes back whole.
TEST_F(JobModeWalk, RightOnlySendsTheRightAsTracedWhereverAThicknessBlockStands)
{
    const QByteArray head = "REQ=FIL\r\nJOB=T1\r\nFMFR=Public\r\nFRAM=Thick\r\nEYESIZ=52\r\nDBL=18.00\r\n";
    const QByteArray oval = testsupport::ovalTraces(400);
    const qsizetype leftAt = oval.indexOf("TRCFMT=1;400;E;L;F");
    const QByteArray right = oval.left(leftAt), left = oval.mid(leftAt);
    QByteArray thickness = "STHKFMT=1;720;U;R;F\r\n";
    for (const char label : {'R', 'A', 'T'})
        for (int first = 0; first < 720; first += 10) {
            QByteArrayList values;
            for (int i = first; i < first + 10; ++i)
                values << QByteArray::number(label == 'A'   ? i * 50
                                             : label == 'R' ? 250 - i % 80
                                                            : 180 + i % 40);
            thickness += label + ("=" + values.join(';')) + "\r\n";
        }
    clsVCATrace traced;
    traced.ProcessTrace(head + oval);
    const struct {
        const char *name;
        QByteArray packet;
    } placements[] = {
        {"before the traces", head + thickness + right + left},
        {"between the traces", head + right + thickness + left},
        {"after the left", head + right + left + thickness},
    };
    for (const auto &placement : placements) {
        SCOPED_TRACE(placement.name);
        testsupport::writeFile(jobPath, placement.packet);
        ASSERT_EQ(saveJob(0), saved());
        const QByteArray back = testsupport::readFile(jobPath);
        EXPECT_TRUE(back.contains(thickness)) << back.toStdString();
        EXPECT_TRUE(back.contains("TRCFMT=1;400;E;R;F\r\n")) << back.toStdString();
        clsVCATrace got;
        got.ProcessTrace(back);
        for (int eye = 0; eye < 2; ++eye) {
            SCOPED_TRACE(eye);
            EXPECT_EQ(got.Rx_RadianString(eye), traced.Rx_RadianString(eye));
            EXPECT_EQ(got.Rx_AngleString(eye), QString());
            EXPECT_EQ(got.A(eye), traced.A(eye));
            EXPECT_EQ(got.B(eye), traced.B(eye));
        }
    }
    EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 0);
}

namespace
{

// The lines of a packet that begin with one of the labels, in their order.
QByteArrayList recordsOf(const QByteArray &packet, const QByteArrayList &labels)
{
    QByteArrayList out;
    for (const QByteArray &line : packet.split('\n'))
        if (std::any_of(labels.begin(), labels.end(),
                        [&](const QByteArray &l) { return line.startsWith(l); }))
            out << line.trimmed();
    return out;
}

// A "_BEVEL=" angle (hundredths) mirrored to the other eye.
QByteArray mirrored(int hundredths)
{
    return QByteArray::number(hundredths <= 18000 ? 18000 - hundredths : 54000 - hundredths);
}

} // namespace

// Both eyes chosen, no edit, Save Job and Exit: the right eye's segments go
// back as sent, the rimless ones among them, and the left eye gets what the
// editor showed for it: the right's mirror image, segments and holes. An end
// sent as 36000 is stored as the 35999 written back, and mirrors as such. Each
// eye's type follows the segments it holds, so a left eye that loses its own
// segments to a right without any sends the frame's type.
TEST_F(JobModeWalk, BothEyesWithoutAnEditSendTheRightAsSentAndItsMirror)
{
    // Twelve segments of 30 degrees, bevel, rimless and groove in turn.
    QByteArray twelve;
    QByteArrayList twelveBack{"FTYP=?", "ETYP=?"}, twelveLeft;
    for (int k = 0; k < 12; ++k) {
        const int type = 1 + k % 3, start = k * 3000, end = start + 3000, stored = std::min(end, 35999);
        twelve += "_BEVEL=R;" + QByteArray::number(type) + ';' + QByteArray::number(start) + ';' +
                  QByteArray::number(end) + "\r\n";
        twelveBack << "_BEVEL=R;" + QByteArray::number(type) + ';' + QByteArray::number(start) + ';' +
                          QByteArray::number(stored);
        twelveLeft << "_BEVEL=L;" + QByteArray::number(type) + ';' + mirrored(stored) + ';' + mirrored(start);
    }
    twelveBack += twelveLeft;
    const QByteArray arc = "_BEVEL=R;2;0;9000\r\n_BEVEL=R;1;9000;36000\r\n";
    const QByteArrayList arcBack{"FTYP=?",
                                 "ETYP=?",
                                 "_BEVEL=R;2;0;9000",
                                 "_BEVEL=R;1;9000;35999",
                                 "_BEVEL=L;2;9000;18000",
                                 "_BEVEL=L;1;18001;9000"};
    const struct {
        const char *name;
        QByteArray records;
        QByteArrayList back; // FTYP=, ETYP=, _BEVEL= and DRILLE= as written back
    } cases[] = {
        {"a rimless arc, the left without segments", "FTYP=1\r\nETYP=1\r\n" + arc, arcBack},
        {"a rimless arc, the left with its own", "FTYP=1\r\nETYP=1\r\n" + arc + "_BEVEL=L;3;0;18000\r\n",
         arcBack},
        {"rimless on both eyes",
         "FTYP=1\r\nETYP=1\r\n_BEVEL=B;2;1000;4000\r\n",
         {"FTYP=?", "ETYP=?", "_BEVEL=R;2;1000;4000", "_BEVEL=L;2;14000;17000"}},
        {"twelve right segments", "FTYP=2\r\nETYP=1\r\n" + twelve, twelveBack},
        {"plastic, the left alone with segments",
         "FTYP=1\r\nETYP=1\r\n_BEVEL=L;1;0;9000\r\n_BEVEL=L;3;9000;18000\r\n",
         {"FTYP=1", "ETYP=1"}},
        {"metal, the left alone with segments",
         "FTYP=2\r\nETYP=1\r\n_BEVEL=L;3;0;9000\r\n_BEVEL=L;2;9000;18000\r\n",
         {"FTYP=2", "ETYP=1"}},
        {"a hole on each eye",
         "FTYP=1\r\nETYP=1\r\nDRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;\r\nDRILLE=L;ENR;3.00;1.00;1.60;;;.00;0;"
         "F;;\r\n",
         {"FTYP=1", "ETYP=1", "DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;",
          "DRILLE=L;CR;-10.00;3.25;1.60;;;.00;0;F;;"}},
    };
    const QByteArrayList labels{"FTYP=", "ETYP=", "_BEVEL=", "DRILLE="};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(jobPath, "REQ=FIL\r\nJOB=E1\r\nFMFR=Public\r\n" + c.records +
                                            testsupport::ovalTraces(360));
        ASSERT_EQ(saveJob(3), saved());
        const QByteArray back = testsupport::readFile(jobPath);
        EXPECT_EQ(recordsOf(back, labels).join('\n').toStdString(), c.back.join('\n').toStdString());
        // Written back, the job goes through unchanged.
        ASSERT_EQ(saveJob(3), saved());
        EXPECT_EQ(testsupport::readFile(jobPath), back);
    }
}

namespace
{

// The records of one eye (0 right, 1 left) a packet sends that begin with
// `label` ("DRILL=", "DRILLE="), in their order.
QByteArrayList eyeRecords(const QByteArray &packet, const QByteArray &label, int eye)
{
    QByteArrayList out;
    for (const QByteArray &line : packetLines(packet))
        if (line.startsWith(label + (eye == 0 ? "R" : "L")))
            out << line;
    return out;
}

} // namespace

// A job whose records describe what the program owns (older drill records
// beside the DRILLE= records of the same holes or alone, Z heights under
// either label, the same on both eyes or each eye's own), edited with each
// eye choice (its holes, its outline, or both) and saved as a job. An older
// drill record goes back as sent only while its eye's holes go back as they
// came in; one that came as its eye's only hole record, which no window
// shows, goes nowhere (the job names it). Each eye sends the Z its row holds: its own block as sent
// while the row holds those heights, else one block of the row's (Edit Both
// gives the left the right's mirrored); an outline edit of one eye empties
// its Z. Otherwise the edger gets what the program writes.
TEST_F(JobModeWalk, AnEditedJobSendsNoRecordOfWhatItNoLongerHolds)
{
    const QByteArray head =
        "REQ=FIL\r\nJOB=O1\r\nFMFR=Public\r\nFRAM=Owned\r\nEYESIZ=52\r\n" + testsupport::ovalTraces(360);
    const QByteArray holes = head + SameHoleRecords;
    const QByteArray jobs[] = {holes,
                               holes + EdgerHeights,
                               holes + OwnHeights,
                               holes + EyesOwnEdgerHeights,
                               holes + EyesOwnHeights,
                               head + OlderHoleRecordsOnly,
                               head + RightHoleOnly,
                               head + EachEyesOwnHole,
                               head + BlankBeforeTheReference,
                               head + RightHoleOnly + UnreadHoleRecords,
                               head + MixedHeights,
                               "REQ=FIL\r\nJOB=O1\r\nFMFR=Public\r\nFRAM=Owned\r\nEYESIZ=52\r\n" + OneTraceForBoth +
                                   RightHoleOnly + OneHeightsBlock,
                               testsupport::readFile(QStringLiteral(VANTREL_TEST_PACKETS "/wider_left_edge_box_holes.vca"))};
    enum Edit { Holes = 1, Outline = 2 };
    // A hole edit removes the eye's hole, or adds one to an eye without.
    bool onlyHoleDeleted = false;
    const auto edit = [&onlyHoleDeleted](int what) {
        return [what, &onlyHoleDeleted](frmShapeScannerEditor &editor) {
            auto &s = editor.state;
            if ((what & Holes) && s.CentreDrills.size() >= 2) {
                onlyHoleDeleted = s.CentreDrills.size() == 2;
                s.SelectedDrill = 1;
                editor.ShowSelectedDrillFeature();
                editor.Timer1_Timer();
                editor.rightClickItems[QStringLiteral("mnuDeleteDrillFeature")]->trigger();
            } else if (what & Holes) {
                s.RightClickX = int(s.MagnifiedWidth / 2.0 - 12 * s.ViewScale);
                s.RightClickY = int(s.MagnifiedHeight / 2.0);
                editor.rightClickItems[QStringLiteral("mnuAddHoleDrillFeature")]->trigger();
                ASSERT_EQ(s.CentreDrills.size(), 2);
            }
            if (what & Outline)
                editor.RightCmd->click();
        };
    };
    RowAtWriteBack row;
    watchWriteBack(row);
    for (const QByteArray &job : jobs) {
        for (const int eyeEditMode : {0, 1, 3}) {
            for (const int what : {int(Holes), int(Outline), Holes | Outline}) {
                SCOPED_TRACE(job.mid(job.lastIndexOf("\nR=") + 1).toStdString() + "\neye mode " +
                             std::to_string(eyeEditMode) + " edit " + std::to_string(what));
                testsupport::writeFile(jobPath, job);
                // The import names the records it does not read; Left Only
                // tells a left left without holes it is drilled with the
                // right's (each job's left with one hole has a right with one).
                QStringList asked;
                if (!mod_Quarn_DB::UnreadHoleRecords(job).isEmpty())
                    asked << QStringLiteral("Incomplete Job");
                onlyHoleDeleted = false;
                const JobRun run = saveJob(eyeEditMode, edit(what));
                if (eyeEditMode == 1 && onlyHoleDeleted)
                    asked << QStringLiteral("Left Lens Holes");
                ASSERT_EQ(run, saved(asked));
                const QByteArray back = testsupport::readFile(jobPath);
                for (int eye = 0; eye < 2; ++eye) {
                    SCOPED_TRACE(eye);
                    const bool ownRecords = !eyeRecords(job, "DRILLE=", eye).isEmpty();
                    const bool holesAsSent =
                        ownRecords && eyeRecords(back, "DRILLE=", eye) == eyeRecords(job, "DRILLE=", eye);
                    EXPECT_EQ(eyeRecords(back, "DRILL=", eye),
                              holesAsSent ? eyeRecords(job, "DRILL=", eye) : QByteArrayList())
                        << back.toStdString();

                    EXPECT_TRUE(readsRowHeights(back, eye, row.heights[eye], row.angles[eye]))
                        << row.heights[eye].toStdString() << "\n"
                        << back.toStdString();
                    EXPECT_LE(heightDescriptions(back, eye), 1) << back.toStdString();
                    const bool outlineEdited = (what & Outline) && eyeEditMode == eye;
                    if (outlineEdited)
                        EXPECT_EQ(eyeHeights(back, eye), QByteArrayList()) << back.toStdString();
                    else if (heightsForBoth(job))
                        ; // a block for both eyes goes as sent only while both eyes' heights are as sent
                    else if (eyeEditMode != 3 || eye == 0)
                        EXPECT_EQ(eyeHeights(back, eye), eyeHeights(job, eye)) << back.toStdString();
                    else
                        EXPECT_EQ(heightBlocks(back, eye), eyeHeights(job, 0).isEmpty() ? 0 : 1)
                            << back.toStdString();
                }
                // The right's first hole went with the edit (a left without
                // holes of its own is drilled with the right's, mirrored, as it
                // came in).
                const auto readHoles = [](const QByteArray &packet) {
                    const QByteArrayList lines = eyeRecords(packet, "DRILLE=", 0);
                    return std::count_if(lines.begin(), lines.end(), [](const QByteArray &line) {
                        return mod_Quarn_DB::HoleRecordKind(line) == mod_Quarn_DB::HoleLine::Read;
                    });
                };
                if ((what & Holes) && eyeEditMode != 1 && readHoles(job) > 0) {
                    EXPECT_EQ(readHoles(back), readHoles(job) - 1) << back.toStdString();
                }
            }
        }
    }
}

// A job whose eyes each have a hole given by a DRILLE= record and an older
// DRILL= record, and Z heights of their own, edited in each eye choice and
// the edit undone back to the opening (a hole deleted, a hole moved, the
// outline moved): the job goes back as it goes back without an edit.
TEST_F(JobModeWalk, AnEditUndoneBackToTheOpeningGoesBackAsNoEdit)
{
    const QByteArray job = "REQ=FIL\r\nJOB=U1\r\nFMFR=Public\r\nFRAM=Undone\r\nEYESIZ=52\r\n" +
                           testsupport::ovalTraces(360) + SameHoleRecords + EyesOwnEdgerHeights;
    const struct {
        const char *name;
        std::function<void(frmShapeScannerEditor &)> work;
    } undone[] = {
        {"a hole deleted", testsupport::deleteFirstHole},
        {"a hole moved", testsupport::moveFirstHoleUp},
        {"the outline moved", [](frmShapeScannerEditor &editor) { editor.RightCmd->click(); }},
    };
    for (const int eyeEditMode : {0, 1, 3}) {
        SCOPED_TRACE(eyeEditMode);
        testsupport::writeFile(jobPath, job);
        ASSERT_EQ(saveJob(eyeEditMode), saved());
        const QByteArray asSaved = testsupport::readFile(jobPath);
        if (eyeEditMode != 3) {
            for (const int eye : {0, 1})
                EXPECT_EQ(eyeRecords(asSaved, "DRILL=", eye), eyeRecords(job, "DRILL=", eye));
        }
        for (const auto &c : undone) {
            SCOPED_TRACE(c.name);
            testsupport::writeFile(jobPath, job);
            ASSERT_EQ(saveJob(eyeEditMode,
                              [&](frmShapeScannerEditor &editor) {
                                  c.work(editor);
                                  ASSERT_TRUE(editor.Command5->isEnabled());
                                  editor.Command5->click(); // Undo
                              }),
                      saved());
            EXPECT_EQ(testsupport::readFile(jobPath).toStdString(), asSaved.toStdString());
        }
    }
}

// A job whose left eye has no holes of its own, Left Only: the editor shows
// the right's hole mirrored, where the left lens is drilled. Without an edit
// of it (none, an outline edit, a hole moved and the move undone) the job goes
// back as the first write-back sent it; a hole moved there goes back as the
// left's own, where the editor showed it, the right's as sent.
TEST_F(JobModeWalk, LeftOnlySendsTheRightsHoleMirroredUntilItIsEdited)
{
    const QByteArray right = "DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;";
    const QByteArray job = "REQ=FIL\r\nJOB=H1\r\nFMFR=Public\r\nFRAM=Holes\r\nEYESIZ=52\r\n" +
                           testsupport::ovalTraces(360) + right + "\r\n";
    testsupport::writeFile(jobPath, job);
    ASSERT_EQ(saveJob(0), saved());
    const QByteArray asSent = testsupport::readFile(jobPath);
    ASSERT_EQ(eyeRecords(asSent, "DRILLE=", 0), QByteArrayList{right});
    ASSERT_EQ(eyeRecords(asSent, "DRILLE=", 1), QByteArrayList{"DRILLE=L;CR;-10.00;3.25;1.60;;;.00;0;F;;"});
    for (const testsupport::HoleEdit &c : testsupport::holeEdits()) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(jobPath, job);
        DrillFeature shown;
        ASSERT_EQ(saveJob(1, testsupport::onTheOneHole(c, -10, 3.25, shown)), saved());
        const QByteArray back = testsupport::readFile(jobPath);
        EXPECT_EQ(eyeRecords(back, "DRILLE=", 0), QByteArrayList{right});
        if (!c.holeEdited) {
            EXPECT_EQ(eyeRecords(back, "DRILLE=", 1), eyeRecords(asSent, "DRILLE=", 1));
            continue;
        }
        // The editor writes a round hole's end as its start.
        const QByteArray y = numtext::format(shown.StartY, QStringLiteral("###0.00")).toLatin1();
        EXPECT_NE(shown.StartY, 3.25);
        EXPECT_EQ(eyeRecords(back, "DRILLE=", 1),
                  QByteArrayList{"DRILLE=L;CR;-10.00;" + y + ";1.60;-10.00;" + y + ";.00;0;F;;"});
    }
}

// Left Only on a job, the left's every hole deleted while the right has one
// (the right's shown mirrored, or a hole of the left's own): Save Job and
// Exit says the left lens is drilled with the right's holes unless it has
// its own and shows them again; saved then, the job goes back with the
// right's hole mirrored for the left, where the editor showed it, and the
// right's as sent.
TEST_F(JobModeWalk, ALeftLeftWithoutHolesInLeftOnlyGoesBackWithTheHolesItWasShown)
{
    const QByteArray right = "DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;";
    const struct {
        const char *name;
        QByteArray left;
        double x, y; // the hole Left Only shows first
    } cases[] = {
        {"the right's hole, mirrored", {}, -10, 3.25},
        {"a hole of the left's own", "DRILLE=L;CR;-14.00;5.00;2.00;;;.00;0;F;;\r\n", -14, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(jobPath, "REQ=FIL\r\nJOB=H1\r\nFMFR=Public\r\nFRAM=Holes\r\nEYESIZ=52\r\n" +
                                            testsupport::ovalTraces(360) + right + "\r\n" + c.left);
        prompt->shown.clear();
        ASSERT_EQ(runJob(1,
                         [&](frmShapeScannerEditor &editor) {
                             auto &s = editor.state;
                             ASSERT_EQ(s.CentreDrills.size(), 2);
                             EXPECT_EQ(s.CentreDrills[1].StartX, c.x);
                             EXPECT_EQ(s.CentreDrills[1].StartY, c.y);
                             testsupport::deleteFirstHole(editor);
                             ASSERT_EQ(s.CentreDrills.size(), 1);
                             editor.Command10->click(); // Save Job and Exit
                             EXPECT_EQ(messages(), QStringList{QStringLiteral("Left Lens Holes")});
                             EXPECT_TRUE(editor.isVisible());
                             ASSERT_EQ(s.CentreDrills.size(), 2);
                             EXPECT_EQ(s.CentreDrills[1].StartX, -10);
                             EXPECT_EQ(s.CentreDrills[1].StartY, 3.25);
                             editor.Command10->click();
                         }),
                  std::optional<int>(0));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Left Lens Holes")}) << "the second save asks nothing";
        const QByteArray back = testsupport::readFile(jobPath);
        EXPECT_EQ(eyeRecords(back, "DRILLE=", 0), QByteArrayList{right});
        EXPECT_EQ(eyeRecords(back, "DRILLE=", 1), QByteArrayList{"DRILLE=L;CR;-10.00;3.25;1.60;;;.00;0;F;;"});
        // Left Only again shows it and, without an edit, sends it so.
        ASSERT_EQ(saveJob(1,
                          [](frmShapeScannerEditor &editor) {
                              ASSERT_EQ(editor.state.CentreDrills.size(), 2);
                              EXPECT_EQ(editor.state.CentreDrills[1].StartX, -10);
                          }),
                  saved());
        EXPECT_EQ(testsupport::readFile(jobPath), back);
    }
}

namespace
{

// The centre X of each hole the editor shows.
QList<double> holesShown(const frmShapeScannerEditor &editor)
{
    QList<double> x;
    for (qsizetype i = 1; i < editor.state.CentreDrills.size(); ++i)
        x << editor.state.CentreDrills[i].StartX;
    return x;
}

} // namespace

// A job whose left eye, 4 mm wider than the right, has no holes of its own
// while the right has one kept from the edge and one kept from the box side:
// Left Only shows them where the records the job goes back with put them on
// the left lens, as the next run of that job shows them as the left's own.
TEST_F(JobModeWalk, LeftOnlyShowsTheRightsEdgeAndBoxHolesWhereTheJobSendsThemForTheLeft)
{
    testsupport::writeFile(jobPath,
                           testsupport::readFile(QStringLiteral(VANTREL_TEST_PACKETS "/wider_left_edge_box_holes.vca")));
    const auto look = [](QList<QPointF> &holes) {
        return [&holes](frmShapeScannerEditor &editor) {
            for (qsizetype i = 1; i < editor.state.CentreDrills.size(); ++i)
                holes << QPointF(editor.state.CentreDrills[i].StartX, editor.state.CentreDrills[i].StartY);
        };
    };
    QList<QPointF> shown, again;
    ASSERT_EQ(saveJob(1, look(shown)), saved());
    ASSERT_EQ(shown.size(), 2);
    const QByteArray back = testsupport::readFile(jobPath);
    EXPECT_EQ(eyeRecords(back, "DRILLE=", 1), (QByteArrayList{"DRILLE=L;ENR;3.00;3.25;1.60;;;.00;0;F;;",
                                                              "DRILLE=L;BNR;3.00;-5.00;1.60;;;.00;0;F;;"}));
    ASSERT_EQ(saveJob(1, look(again)), saved());
    EXPECT_EQ(again, shown);
    EXPECT_EQ(testsupport::readFile(jobPath), back);
}

// The job's user adds a hole while another workstation stores one on the
// job's row. Save Job and Exit asks "Frame Changed"; No shows the frame as it
// is stored in the shape editor (their hole, without the dropped one), and
// the next Save Job and Exit sends what the editor shows without a question.
TEST_F(JobModeWalk, NoToFrameChangedShowsTheStoredFrameInTheEditor)
{
    QList<double> before, afterNo;
    QStringList askedFirst;
    const std::optional<int> exitCode = runJob(0, [&](frmShapeScannerEditor &editor) {
        ShapeEditorState &s = editor.state;
        s.RightClickX = int(s.MagnifiedWidth / 2.0 + 20 * s.ViewScale);
        s.RightClickY = int(s.MagnifiedHeight / 2.0);
        editor.rightClickItems[QStringLiteral("mnuAddHoleDrillFeature")]->trigger();
        before = holesShown(editor);
        testsupport::theyAddAHole(db.databasePath(), app::CurrentRecordId);
        prompt->answers = {Answer::No};
        editor.Command10->click();
        askedFirst = messages();
        ASSERT_EQ(WindowWalk::modal<frmShapeScannerEditor>(), &editor);
        afterNo = holesShown(editor);
        prompt->shown.clear();
        editor.Command10->click();
    });

    ASSERT_EQ(before.size(), 1);
    EXPECT_GT(before[0], 10);
    EXPECT_EQ(askedFirst, QStringList{QStringLiteral("Frame Changed")});
    EXPECT_EQ(afterNo, QList<double>{-12});
    EXPECT_EQ(messages(), QStringList()) << "the second save asks nothing";
    EXPECT_EQ(exitCode, std::optional<int>(0));
    const QByteArray back = testsupport::readFile(jobPath);
    const QByteArrayList holes = linesOf(back, "DRILLE=R");
    ASSERT_EQ(holes.size(), 1) << back.toStdString();
    EXPECT_TRUE(holes[0].startsWith("DRILLE=R;CR;-12.00;4.00;")) << holes[0].toStdString();
    // The row holds the other workstation's change: it stays, a frame like any other.
    EXPECT_EQ(testsupport::DumpRows(db.databasePath(), QStringLiteral("select Data2 from FrameInventory")),
              QStringList{QStringLiteral("NULL")});
    EXPECT_TRUE(inventory::UnfinishedJobRows().isEmpty());
}

// Another workstation deletes the job's row (Delete All on a search that
// finds it) while the job is open in the shape editor. The row was the job's
// own: Save Job and Exit (or Save Frame Exit) stores the job anew and writes
// it back, with the edit or without one, asking nothing, and no row of the
// run is left.
TEST_F(JobModeWalk, AJobWhoseRowWasDeletedElsewhereIsStoredAnew)
{
    // The row stored anew is the job's own: it bears the job's mark while
    // the job file is written back.
    QString data2AtWriteBack;
    frmFrameInventory::adjustJobServices = [&data2AtWriteBack](inventory::CommandLineJobServices &s) {
        s.writeJob = [&data2AtWriteBack, write = s.writeJob](const app::NativePath &file,
                                                             const mod_Quarn_DB::FileIdentity &asRead,
                                                             const QByteArray &packet, QString &error) {
            data2AtWriteBack = stored(app::CurrentRecordId.toLongLong(), QStringLiteral("Data2")).toString();
            return write(file, asRead, packet, error);
        };
    };
    for (const bool asFrame : {false, true})
    for (const bool edited : {true, false}) {
        SCOPED_TRACE(std::string(asFrame ? "Save Frame Exit" : "Save Job and Exit") +
                     (edited ? ", an edit" : ", no edit"));
        testsupport::writeFile(jobPath, sent);
        data2AtWriteBack.clear();
        prompt->shown.clear();
        const std::optional<int> exitCode = runJob(0, [&](frmShapeScannerEditor &editor) {
            if (edited)
                editor.RightCmd->click(); // the outline moves 0.1 mm
            EXPECT_EQ(
                testsupport::DumpRows(
                    db.databasePath(),
                    QStringLiteral("delete from FrameInventory where ID = %1").arg(app::CurrentRecordId)),
                QStringList());
            (asFrame ? editor.Command1 : editor.Command10)->click();
            if (WindowWalk::modal<frmShapeScannerEditor>() == &editor) {
                ADD_FAILURE() << "the editor stayed open";
                prompt->answers = {Answer::Yes};
                editor.Command11->click();
            }
        });

        EXPECT_EQ(messages(), QStringList());
        EXPECT_EQ(exitCode, std::optional<int>(asFrame ? 1 : 0));
        clsVCATrace back, before;
        back.ProcessTrace(testsupport::readFile(jobPath));
        before.ProcessTrace(sent);
        EXPECT_EQ(back.Rx_RadianString(0) != before.Rx_RadianString(0), edited);
        EXPECT_EQ(back.Rx_RadianString(1), before.Rx_RadianString(1));
        EXPECT_EQ(back.VCALabelGetAll(QStringLiteral("JOB=")), QStringLiteral("L419413101"));
        EXPECT_TRUE(mod_Quarn_DB::HoldsJobRowMark(data2AtWriteBack)) << data2AtWriteBack.toStdString();
        EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 0);
        EXPECT_EQ(count(QStringLiteral("select * from [VCADrillData]")), 0);
        EXPECT_TRUE(inventory::UnfinishedJobRows().isEmpty());
    }
}

// While a job is open (the eye choice, or the shape editor) another
// workstation imports, through the edger import with "Overwrite existing
// data" ticked, a packet of the same frame style (another job, a 26 mm
// round outline). It shares only the database with the job: the job's
// process-wide values are set aside meanwhile. The import stores the other
// job as a frame of its own and leaves the job's row alone; the job, saved
// without an edit, sends the outline its editor showed with its own job
// number, and only the other workstation's frame is left.
TEST_F(JobModeWalk, AnotherWorkstationsImportLeavesARunningJobsRowAlone)
{
    QByteArray round = "TRCFMT=1;360;E;R;F\r\n";
    for (int i = 0; i < 36; ++i)
        round += "R=" + QByteArrayList(10, "2600").join(';') + "\r\n";
    const QByteArray theirs = "REQ=FIL\r\nJOB=OTHER1\r\nFMFR=Public\r\nFRAM=Sample\r\nEYESIZ=52\r\n" + round +
                              QByteArray(round).replace(";R;F", ";L;F");
    const QString theirFile = testsupport::writeFile(db.file(QStringLiteral("OTHER1.vca")), theirs);
    QString jobRow, theirRow, totals;
    const auto theyImport = [&] {
        const QString job = jobRow = app::CurrentRecordId;
        const bool jobMode = std::exchange(app::CommandLineJobMode, false);
        theirRow = testsupport::edgerImport(theirFile, *prompt);
        app::CommandLineJobMode = jobMode;
        app::CurrentRecordId = job;
        if (!prompt->shown.empty()) {
            totals = prompt->shown.back().text;
            prompt->shown.pop_back();
        }
    };
    for (const bool inEditor : {false, true}) {
        SCOPED_TRACE(inEditor ? "the shape editor open" : "the eye choice open");
        testsupport::writeFile(jobPath, sent);
        db::Execute(QStringLiteral("delete from [FrameInventory]"));
        prompt->shown.clear();
        EXPECT_EQ(inEditor ? saveJob(0, [&](frmShapeScannerEditor &) { theyImport(); }) : saveJob(0, {}, theyImport),
                  saved());
        EXPECT_TRUE(totals.startsWith(QLatin1String("Total Imported: 1\nTotal Updated: 0\n")))
            << totals.toStdString();
        EXPECT_NE(theirRow, jobRow);
        clsVCATrace back, before;
        back.ProcessTrace(testsupport::readFile(jobPath));
        before.ProcessTrace(sent);
        EXPECT_EQ(back.Rx_RadianString(0), before.Rx_RadianString(0));
        EXPECT_EQ(back.Rx_RadianString(1), before.Rx_RadianString(1));
        EXPECT_EQ(back.VCALabelGetAll(QStringLiteral("JOB=")), QStringLiteral("L419413101"));
        EXPECT_EQ(testsupport::DumpRows(db.databasePath(),
                                        QStringLiteral("select ID, JOB, substr([R-TraceData], 1, 5) from "
                                                       "FrameInventory")),
                  QStringList{theirRow + QStringLiteral("|OTHER1|26.00")});
        EXPECT_TRUE(inventory::UnfinishedJobRows().isEmpty());
    }
}

// A job that came without a shape: the user agrees to create one and the
// editor shows the new circle; another workstation stores an outline in the
// job's row; Save Job and Exit asks "Frame Changed", No. The editor shows the
// outline as stored, and the next Save Job and Exit, asking nothing, sends it
// and leaves it stored.
TEST_F(JobModeWalk, NoToFrameChangedOnAJobWithoutAShapeShowsTheStoredOutline)
{
    testsupport::writeFile(jobPath, "REQ=FIL\r\nJOB=L419413101\r\nFMFR=Public\r\nFRAM=Sample\r\nEYESIZ=52\r\n"
                                    "DBL=17.5\r\n");
    const QString theirs = QStringList(400, QStringLiteral("27.00")).join(QLatin1Char(';'));
    prompt->answers = {Answer::Yes}; // create a shape
    std::vector<double> atStart, afterNo;
    QStringList askedFirst;
    WindowWalk walk;
    walk.then(
        QStringLiteral("shape editor"), [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
        [&] {
            auto &editor = *WindowWalk::modal<frmShapeScannerEditor>();
            atStart = editor.state.TraceRadii;
            EXPECT_EQ(testsupport::DumpRows(db.databasePath(),
                                            QStringLiteral("update FrameInventory set [R-TraceData] = '%1', "
                                                           "[L-TraceData] = '%1' where ID = %2")
                                                .arg(theirs, app::CurrentRecordId)),
                      QStringList());
            prompt->shown.clear();
            prompt->answers = {Answer::No};
            editor.Command10->click();
            askedFirst = messages();
            ASSERT_EQ(WindowWalk::modal<frmShapeScannerEditor>(), &editor);
            afterNo = editor.state.TraceRadii;
            prompt->shown.clear();
            editor.Command10->click();
        });
    walk.start();
    const std::optional<int> exitCode = frmFrameInventory::ShowMainWindow();
    EXPECT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();

    ASSERT_FALSE(atStart.empty());
    EXPECT_DOUBLE_EQ(atStart.front(), 25.0);
    EXPECT_EQ(askedFirst, QStringList{QStringLiteral("Frame Changed")});
    ASSERT_EQ(afterNo.size(), 400u);
    EXPECT_TRUE(std::all_of(afterNo.begin(), afterNo.end(), [](double r) {
        return std::abs(r - 27.0) < 1e-9;
    })) << afterNo.front();
    EXPECT_EQ(messages(), QStringList()) << "the second save asks nothing";
    EXPECT_EQ(exitCode, std::optional<int>(0));
    const QByteArray back = testsupport::readFile(jobPath);
    EXPECT_TRUE(back.contains("R=2700;2700;")) << back.left(400).toStdString();
    EXPECT_FALSE(back.contains("2500;")) << back.left(400).toStdString();
}

// A step of half B (or B typed) that leaves a hole taken from the shape edge
// above the top or below the bottom, within the 4 mm the box allows: the job
// goes back with records that put every hole where the editor showed it, as
// the next run of the written-back job shows them, in each eye choice.
TEST_F(JobModeWalk, AHoleTheOutlineNoLongerReachesGoesBackWhereItIsShown)
{
    const QByteArray base =
        testsupport::readFile(QStringLiteral(VANTREL_TEST_PACKETS "/wider_left_edge_box_holes.vca"));
    const auto look = [](QList<QPointF> &holes, const std::function<void(frmShapeScannerEditor &)> &change) {
        return [&holes, change](frmShapeScannerEditor &editor) {
            if (change)
                change(editor);
            holes = testsupport::holesByHeight(editor);
        };
    };
    for (const testsupport::HoleBeyondTheOutline &c : testsupport::holesBeyondTheOutline()) {
        for (const int eyes : {0, 1, 3}) {
            SCOPED_TRACE(std::string(c.name) + (eyes == 0 ? " right" : eyes == 1 ? " left" : " both"));
            testsupport::writeFile(jobPath, base + c.hole);
            QList<QPointF> shown, again;
            ASSERT_EQ(saveJob(eyes, look(shown, c.change)), saved());
            ASSERT_EQ(shown.size(), 3);
            ASSERT_EQ(saveJob(eyes, look(again, {})), saved());
            testsupport::expectSameHoles(shown, again);
        }
    }
}

// Right Only, half B above the centre stepped to 6, refused ("Invalid Drill
// Position"), then Save Job and Exit before any event has run: the job goes
// back as it goes back without the step.
TEST_F(JobModeWalk, ARefusedStepIsUndoneBeforeSaveJobAndExit)
{
    testsupport::writeFile(jobPath, testsupport::widerLeftWithAHoleNearTheTop());
    ASSERT_EQ(saveJob(0), saved());
    const QByteArray unchanged = testsupport::readFile(jobPath);
    testsupport::writeFile(jobPath, testsupport::widerLeftWithAHoleNearTheTop());
    ASSERT_EQ(saveJob(0,
                      [&](frmShapeScannerEditor &editor) {
                          prompt->answers = {Answer::Ok};
                          testsupport::sizeStep(SizeUpperHalfB, "6")(editor);
                          EXPECT_TRUE(editor.RefusalUndoPending()); // no event has run since the OK
                      }),
              saved({QStringLiteral("Invalid Drill Position")}));
    EXPECT_EQ(testsupport::readFile(jobPath), unchanged);
}

// Right Only on a job whose file sends no left holes, the left wider and
// drilled with the right's: half B above the centre stepped to 15 leaves the
// hole near the top above the right's top, alone or with a hole added or
// another deleted in the same run, and the left keeps every hole it had
// where it was: the job goes back with the records it went back with for
// them (a hole deleted gone, one added beside them), and the next Left Only
// shows them where it did.
TEST_F(JobModeWalk, RightOnlyLeavesALeftTakingTheRightsHolesWhereTheyAre)
{
    const auto look = [](QList<QPointF> &holes) {
        return [&holes](frmShapeScannerEditor &editor) { holes = testsupport::holesByHeight(editor); };
    };
    const auto leftRecords = [&] {
        QByteArrayList out;
        for (const QByteArray &line : testsupport::readFile(jobPath).split('\n'))
            if (line.startsWith("DRILLE=L"))
                out << line.trimmed();
        return out;
    };
    for (const testsupport::StepBesideALeftTakingTheRights &c : testsupport::stepsBesideALeftTakingTheRights()) {
        SCOPED_TRACE(c.name);
        QList<QPointF> before, after;
        testsupport::writeFile(jobPath, testsupport::widerLeftWithAHoleNearTheTop());
        ASSERT_EQ(saveJob(1, look(before)), saved());
        ASSERT_EQ(before.size(), 3);
        const QByteArrayList sent = leftRecords();
        ASSERT_EQ(sent.size(), 3);
        // The job as the edger sent it, without left holes.
        testsupport::writeFile(jobPath, testsupport::widerLeftWithAHoleNearTheTop());
        ASSERT_EQ(saveJob(0, [&](frmShapeScannerEditor &editor) { c.apply(editor); }), saved());
        c.expectLeftRecordsKept(sent, leftRecords());
        EXPECT_TRUE(leftRecords().contains("DRILLE=L;ETR;2.00;15.50;1.60;;;.00;0;F;;"));
        ASSERT_EQ(saveJob(1, look(after)), saved());
        c.expectLeftKept(before, after);
    }
}

// A size typed that puts the top a few thousandths above a hole taken from
// the shape edge: the job goes back with records that put every hole where
// the editor showed it, as the next run of the written-back job shows them,
// in each eye choice.
TEST_F(JobModeWalk, AHoleJustBelowATypedTopGoesBackWhereItIsShown)
{
    const QByteArray packet = testsupport::widerLeftWithAHoleNearTheTop();
    for (const testsupport::SizeTyped &c : testsupport::topsTypedJustAboveTheHole()) {
        for (const int eyes : {0, 1, 3}) {
            SCOPED_TRACE(c.name + (eyes == 0 ? " right" : eyes == 1 ? " left" : " both"));
            testsupport::writeFile(jobPath, packet);
            QList<QPointF> shown, again;
            ASSERT_EQ(saveJob(eyes,
                              [&](frmShapeScannerEditor &editor) {
                                  c.apply(editor, eyes == 1);
                                  EXPECT_NEAR(editor.state.ShapeHalfB[0], 15.5, 0.01) << "the size was carried out";
                                  shown = testsupport::holesByHeight(editor);
                              }),
                      saved());
            ASSERT_EQ(shown.size(), 3);
            ASSERT_EQ(saveJob(eyes, [&](frmShapeScannerEditor &editor) { again = testsupport::holesByHeight(editor); }),
                      saved());
            testsupport::expectSameHoles(shown, again);
        }
    }
}
