/*
 * Tests the frame editor's command buttons against a test database. Each test opens the window on
 * a stored or new row, scripts the answers to its prompts, clicks a command and checks the prompts
 * shown, the rows stored and the calls the window made through its hooks. The fixture swaps the
 * eye-choice and shape-editor openers, and the window's find and export hooks, for lambdas that
 * append a line of text to a string list. A test then compares those lists instead of opening
 * other windows. open sets app::CurrentRecordId before the window is built and loaded, so it must
 * come before any window call.
 */
#include "records/frm_frame_edit_high_res.h"

#include "base/app_globals.h"
#include "db/frame_rows.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "records_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using platform::Answer;

namespace
{
// Inserts one VCADrillData row with its hole at 1,1 for the given frame and side. The ASSERT on an
// affected-row count of 1 ends only this helper on failure; the calling test carries on.
void addHole(qlonglong frame, const char *side)
{
    ASSERT_EQ(db::Execute(QStringLiteral("insert into [VCADrillData] ([FrameID], [Side], [Hole X], [Hole Y]) "
                                         "values (?, ?, 1, 1)"),
                          {frame, QString::fromLatin1(side)}),
              1);
}
} // namespace

class RecordCommandsTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // Logs each eye choice as "action/current record ID", e.g. "EDIT/42". Because the ID is
        // read at call time, the log shows an ID that a save assigned just before the choice
        // opened.
        records::OpenEyeChoice = [this](records::RecordEditorLink &record) {
            choices << record.EditAction() + QLatin1Char('/') + app::CurrentRecordId;
        };
        // Logs each shape-editor open as "action/edit mode", e.g. "SCAN/3". It also notes whether
        // the window was on screen at that moment, which is false while no window exists.
        records::OpenShapeEditor = [this](records::RecordEditorLink &record) {
            editors << record.EditAction() + QLatin1Char('/') + QString::number(app::EyeEditMode);
            editorSawWindowVisible = window && window->isVisible();
        };
    }
    // Opens the editor on a row with this much right trace data; "-1" for a new row.
    void open(const QString &id)
    {
        app::CurrentRecordId = id;
        // Assigning a new window destroys the previous one, so each open in a test starts from a
        // fresh load.
        window = std::make_unique<frmFrameEditHighRes>();
        window->FindEditID = [this] { found << app::CurrentRecordId; };
        // Logged as "single:type:ID", e.g. "1:2:7" for a Job Export of row 7.
        window->ExportFrameData = [this](short single, int type) {
            exports << QStringLiteral("%1:%2:%3").arg(single).arg(type).arg(app::CurrentRecordId);
        };
        // An ASSERT failing here returns from open only, so the test's later steps still run
        // against this window.
        ASSERT_TRUE(window->Form_Load());
        window->show();
    }
    // Builds a trace of the given length made of '2' characters, e.g. 8 gives "22222222". The
    // tests depend only on the length.
    qlonglong frameWithTrace(int characters)
    {
        return addFrame({{"JOB", "J"}, {"R-TraceData", QString(characters, QLatin1Char('2'))}});
    }

    std::unique_ptr<frmFrameEditHighRes> window;
    QStringList choices, editors, found, exports;
    // Overwritten by each shape-editor open; the initial true matters only if no open happens.
    bool editorSawWindowVisible = true;
};

TEST_F(RecordCommandsTest, EditShapeAsksOnlyWithoutAShape)
{
    // 8 characters count as a shape.
    open(QString::number(frameWithTrace(8)));
    platform::ScopedScriptedPrompt prompt;
    // With 8 characters the row counts as having a shape, so the eye choice opens without a prompt
    // and Timer1 keeps running.
    window->Command9_Click();
    EXPECT_EQ(prompt->shown.size(), 0u);
    EXPECT_EQ(choices, QStringList{QStringLiteral("EDIT/") + app::CurrentRecordId});
    EXPECT_TRUE(window->Timer1->isActive());

    // 7 characters ask; No and Cancel change nothing and keep the timer.
    open(QString::number(frameWithTrace(7)));
    choices.clear();
    // The scripted answers are used in order, one per click.
    prompt->answers = {Answer::No, Answer::Cancel};
    window->Command9_Click();
    window->Command9_Click();
    ASSERT_EQ(prompt->shown.size(), 2u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Edit Shape"));
    EXPECT_TRUE(choices.isEmpty());
    EXPECT_TRUE(window->Timer1->isActive());
    // Neither answer touches the trace, which still has 7 characters.
    EXPECT_EQ(window->model().FieldText(records::exchange::RTraceData).size(), 7);
}

TEST_F(RecordCommandsTest, EditShapeOnANewRowSavesTheCircleFirst)
{
    open(QStringLiteral("-1"));
    window->model().SetFieldText(records::field::Job, QStringLiteral("J9"));
    window->model().SetFieldText(records::exchange::RTraceAngles, QStringLiteral("0;1"));
    platform::ScopedScriptedPrompt prompt;
    prompt->answers = {Answer::Yes};
    // On a new row, Yes saves the row before the eye choice opens, so the choice sees the newly
    // assigned ID.
    window->Command9_Click();
    ASSERT_EQ(choices.size(), 1);
    // The text after the '/' in "EDIT/<id>" is the ID the save gave the row.
    const QString id = choices[0].section(QLatin1Char('/'), 1);
    EXPECT_GE(id.toInt(), 1);
    const QString circle = stored(id.toLongLong(), "R-TraceData").toString();
    // The stored circle repeats "25.00" 400 times. The left eye gets the same text, and the typed
    // uneven angles "0;1" are stored empty.
    EXPECT_EQ(circle.count(QStringLiteral("25.00")), 400);
    EXPECT_EQ(stored(id.toLongLong(), "L-TraceData").toString(), circle);
    EXPECT_EQ(stored(id.toLongLong(), "R-TraceUnevenAngles").toString(), QString());
}

TEST_F(RecordCommandsTest, ScanAndImportAskAboveTenCharacters)
{
    const struct {
        int characters;
        bool import;
        std::optional<Answer> answer;
        bool opens;
    } cases[] = {{10, false, std::nullopt, true}, {11, false, Answer::No, false}, {11, false, Answer::Yes, true},
                 {10, true, std::nullopt, true},  {11, true, Answer::No, false},  {11, true, Answer::Yes, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.characters);
        SCOPED_TRACE(c.import);
        open(QString::number(frameWithTrace(c.characters)));
        editors.clear();
        // Reset to 0 so that the "/3" in the log proves the command itself set the edit mode.
        app::EyeEditMode = 0;
        // Made inside the loop, so each case starts with no shown prompts and only its own answer.
        platform::ScopedScriptedPrompt prompt;
        if (c.answer)
            prompt->answers = {*c.answer};
        if (c.import)
            window->Command7_Click();
        else
            window->Command6_Click();
        ASSERT_EQ(prompt->shown.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Replace Current Shape"));
            // The scan and import questions differ in one word, and the test pins each text
            // exactly as shown.
            EXPECT_EQ(prompt->shown[0].text,
                      QStringLiteral("The current shape will be replaced.\n\n") +
                          (c.import ? QStringLiteral("Are you sure this is what you want to do?")
                                    : QStringLiteral("Are you sure this what you want to do?")));
        }
        EXPECT_EQ(editors.size(), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(editors[0], (c.import ? QStringLiteral("IMPORT") : QStringLiteral("SCAN")) + "/3");
            // Scan opens the shape editor while the window is visible, import while it is hidden;
            // after either, the window is visible again.
            EXPECT_EQ(editorSawWindowVisible, !c.import);
            EXPECT_TRUE(window->isVisible());
        }
    }
}

TEST_F(RecordCommandsTest, AltSRunsTheInvisibleScanDrawing)
{
    // A 0-character trace means there is no shape to replace, so Alt+S opens the scan editor in
    // mode 3 without a prompt.
    open(QString::number(frameWithTrace(0)));
    platform::ScopedScriptedPrompt prompt;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::AltModifier);
    QApplication::sendEvent(window.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_S, Qt::AltModifier);
    QApplication::sendEvent(window.get(), &release);
    EXPECT_EQ(editors, QStringList{QStringLiteral("SCAN/3")});
}

TEST_F(RecordCommandsTest, SaveNewReopensOnTheCopy)
{
    // A new row: nothing, without a question.
    open(QStringLiteral("-1"));
    platform::ScopedScriptedPrompt prompt;
    // On a new row, Save New returns at once and shows no prompt.
    window->Command8_Click();
    EXPECT_EQ(prompt->shown.size(), 0u);

    const qlonglong id = addFrame({{"JOB", "J"}, {"Manufacturer", "Acme"}});
    addHole(id, "R");
    open(QString::number(id));
    window->model().SetFieldText(2, QStringLiteral("Edited"));
    // Yes confirms the duplicate; Ok dismisses the message that names the new ID.
    prompt->answers = {Answer::Yes, Answer::Ok};
    window->Command8_Click();
    ASSERT_EQ(prompt->shown.size(), 2u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Create Duplicate Frame"));
    const QString copy = app::CurrentRecordId;
    EXPECT_NE(copy, QString::number(id));
    EXPECT_EQ(prompt->shown[1].text, QStringLiteral("A duplicate frame record has been created and assigned a new "
                                                    "ID: %1\n\nThe new duplicate frame record is now open and ready "
                                                    "for editing.")
                                         .arg(copy));
    EXPECT_EQ(prompt->shown[1].title, QStringLiteral("Duplicate Frame Created"));
    EXPECT_EQ(window->model().FieldText(0), copy);
    // Both rows hold "Edited", so Save New also stores the unsaved edit on the original row.
    EXPECT_EQ(stored(id, "Manufacturer").toString(), QStringLiteral("Edited"));
    EXPECT_EQ(stored(copy.toLongLong(), "Manufacturer").toString(), QStringLiteral("Edited"));
    // The original's single hole row is copied to the new frame.
    EXPECT_EQ(count(QStringLiteral("select * from [VCADrillData] where [FrameID] = ?"), {copy.toLongLong()}), 1);

    // A copy that cannot be stored.
    ASSERT_GE(db::Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON FrameInventory "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")),
              0);
    prompt->shown.clear();
    prompt->answers = {Answer::Yes};
    window->Command8_Click();
    ASSERT_EQ(prompt->shown.size(), 2u);
    EXPECT_EQ(prompt->shown[1].text, QStringLiteral("Save New function failed!"));
    // The failed copy leaves the window on the earlier copy.
    EXPECT_EQ(app::CurrentRecordId, copy);
}

// A running job's row opened at another workstation: its Save New makes a
// frame of its own, which keeps the hole references but not the job's mark
// (imports find it; the job's end leaves it); the job's row keeps the mark.
TEST_F(RecordCommandsTest, ACopyOfARunningJobsRowIsAFrameOfItsOwn)
{
    // Data2 is stored with the job-row mark added; the copy is expected to hold the reference
    // without it.
    const QString reference = QStringLiteral("HOLES=R;0123456789abcdef");
    const qlonglong id = addFrame({{"JOB", "J"},
                                   {"Manufacturer", "Acme"},
                                   {"Data2", mod_Quarn_DB::WithJobRowMark(reference)}});
    addHole(id, "R");
    open(QString::number(id));
    window->model().SetFieldText(2, QStringLiteral("Edited"));
    platform::ScopedScriptedPrompt prompt;
    prompt->answers = {Answer::Yes, Answer::Ok};
    window->Command8_Click();
    ASSERT_EQ(prompt->shown.size(), 2u);
    EXPECT_EQ(prompt->shown[1].title, QStringLiteral("Duplicate Frame Created"));
    const qlonglong copy = app::CurrentRecordId.toLongLong();
    ASSERT_NE(copy, id);
    EXPECT_EQ(stored(copy, "Data2").toString(), reference);
    EXPECT_EQ(stored(copy, "Manufacturer").toString(), QStringLiteral("Edited"));
    EXPECT_EQ(count(QStringLiteral("select * from [VCADrillData] where [FrameID] = ?"), {copy}), 1);
    // The original row still carries the mark.
    EXPECT_EQ(stored(id, "Data2").toString(), mod_Quarn_DB::WithJobRowMark(reference));

    // The job's row opened, then deleted by the job's end: Save New stores
    // what the window shows as a frame of its own.
    open(QString::number(id));
    window->model().SetFieldText(2, QStringLiteral("Kept"));
    // Deleted behind the window's back; StoredRowGone confirms the model notices the loaded row is
    // missing.
    ASSERT_EQ(db::Execute(QStringLiteral("delete from [FrameInventory] where [ID] = ?"), {id}), 1);
    ASSERT_TRUE(window->model().StoredRowGone());
    prompt->shown.clear();
    prompt->answers = {Answer::Yes, Answer::Ok};
    window->Command8_Click();
    ASSERT_EQ(prompt->shown.size(), 2u);
    // With the source row gone, the second message is titled "Frame Stored" rather than "Duplicate
    // Frame Created".
    EXPECT_EQ(prompt->shown[1].title, QStringLiteral("Frame Stored"));
    const qlonglong anew = app::CurrentRecordId.toLongLong();
    ASSERT_NE(anew, id);
    EXPECT_EQ(stored(anew, "Data2").toString(), reference);
    EXPECT_EQ(stored(anew, "Manufacturer").toString(), QStringLiteral("Kept"));
}

TEST_F(RecordCommandsTest, ExportsSaveFindAndExportTheRow)
{
    // With DisableVCA saved as "0", the VCA Export button is shown.
    platform::SaveSetting(QStringLiteral("DisableVCA"), QStringLiteral("0"));
    open(QStringLiteral("-1"));
    EXPECT_FALSE(window->VCAExportCommand->isHidden());
    window->model().SetFieldText(records::field::Job, QStringLiteral("J"));
    // The row is still new, so this export first saves it. FindEditID and the export then run with
    // the saved ID, which the next two exports reuse.
    window->FrameExportCommand_Click();
    const QString id = app::CurrentRecordId;
    window->JobExportCommand_Click();
    window->VCAExportCommand_Click();
    EXPECT_EQ(found, (QStringList{id, id, id}));
    // Frame, Job and VCA exports pass types 0, 2 and 1, each with single set to 1.
    EXPECT_EQ(exports, (QStringList{"1:0:" + id, "1:2:" + id, "1:1:" + id}));

    // A failed save stops the export after its message.
    platform::ScopedScriptedPrompt prompt;
    // "wide" in field 28 makes the save fail with one message, and the exports list stays at
    // three.
    window->model().SetFieldText(28, QStringLiteral("wide"));
    window->FrameExportCommand_Click();
    EXPECT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(exports.size(), 3);

    // Without the setting, VCA Export is hidden.
    platform::DeleteSetting(QStringLiteral("DisableVCA"));
    // SetExportButtons reads the setting again; with it deleted, the button hides.
    window->SetExportButtons();
    EXPECT_TRUE(window->VCAExportCommand->isHidden());
}

// Rows the shape editor handed over for the next save go with a removal too:
// the save brings none back.
TEST_F(RecordCommandsTest, RemovalAlsoDropsRowsHandedForTheNextSave)
{
    const qlonglong id = addFrame({{"JOB", "J"}});
    addHole(id, "R");
    addHole(id, "L");
    open(QString::number(id));
    VCADrillDataRow row;
    row.Sets[0] = {3.0, 1.0, 3.0, 1.0};
    // These pending rows for each eye are handed to the model and would be written by the next
    // save.
    window->model().ChangeDrillRows(QStringLiteral("L"), {row}, true);
    window->model().ChangeDrillRows(QStringLiteral("R"), {row}, false);
    // Makes the left eye, index 1, current, so Command5 acts on the left rows.
    window->TracePic_MouseDown(1);
    window->RefreshBoth();
    platform::ScopedScriptedPrompt prompt;
    // One Yes for each removal: the current eye first, then all.
    prompt->answers = {Answer::Yes, Answer::Yes};
    window->Command5_Click();
    EXPECT_FALSE(window->model().PendingDrillRows(QStringLiteral("L")));
    EXPECT_TRUE(window->model().PendingDrillRows(QStringLiteral("R")));
    window->Command4_Click();
    EXPECT_FALSE(window->model().PendingDrillRows(QStringLiteral("R")));
    // The save writes no pending rows back, and the two stored holes are deleted.
    ASSERT_TRUE(window->cmdUpdate_Click());
    EXPECT_EQ(count(QStringLiteral("select * from [VCADrillData]")), 0);
}

TEST_F(RecordCommandsTest, RemoveRightDeletesTheCurrentEyesRows)
{
    const qlonglong id = addFrame({{"JOB", "J"}});
    addHole(id, "R");
    addHole(id, "L");
    open(QString::number(id));
    window->TracePic_MouseDown(1);
    window->RefreshBoth();
    platform::ScopedScriptedPrompt prompt;
    prompt->answers = {Answer::Yes};
    window->Command5_Click();
    EXPECT_EQ(count(QStringLiteral("select * from [VCADrillData] where [Side] = 'L'")), 0);
    EXPECT_EQ(count(QStringLiteral("select * from [VCADrillData] where [Side] = 'R'")), 1);
    // After the left rows are removed, the current eye moves to the right (0), and its label turns
    // green.
    EXPECT_EQ(window->model().CurrentEye, 0);
    EXPECT_TRUE(window->Sidelbl[0]->styleSheet().contains(QStringLiteral("0,255,0")));

    // Remove All asks and deletes both eyes; with no rows of the current eye it does nothing.
    prompt->answers = {Answer::Yes};
    window->Command4_Click();
    EXPECT_EQ(count(QStringLiteral("select * from [VCADrillData]")), 0);
    // No rows remain, so this click asks nothing and the prompt count stays at 2.
    window->Command4_Click();
    EXPECT_EQ(prompt->shown.size(), 2u);
}
