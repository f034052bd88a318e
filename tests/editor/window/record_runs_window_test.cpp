// A stored frame with drill rows, edge-finish segments and a box-size
// adjustment goes through each run of the shape editor window (EDIT, SCAN
// with a scripted scanner, IMPORT, NEW) and the record editor then saves or
// discards: the stored rows are what the user kept, never less.

#include "capture/scanner_calibration.h"
#include "db/db_connection.h"
#include "db/recordset.h"
#include "disc_scanner.h"
#include "drill/drill_store.h"
#include "editor/features/edge_finish_segments.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "records/record_model.h"
#include "support/editor_state_fixture.h"
#include "support/fault_injection.h"
#include "support/test_database.h"
#include "support/test_support.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

namespace ex = records::exchange;

QString circleText(int points, double radius)
{
    return QStringList(points, QString::number(radius)).join(QLatin1Char(';'));
}

// A groove from 200 to 230 degrees over the bevel, and its mirror image.
const QString RightSegments = QStringLiteral("1;0;36000\n3;20000;23000");
const QString LeftSegments = QStringLiteral("1;18000;18000\n3;31000;34000");

class RecordRuns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app::InstalledEdgerSoftware = 0;
        frame = testsupport::addFrame({{QStringLiteral("UPC"), QStringLiteral("4711")},
                                       {QStringLiteral("Type"), QStringLiteral("Plastic")},
                                       {QStringLiteral("R-ETYPE"), QStringLiteral("1")},
                                       {QStringLiteral("L-ETYPE"), QStringLiteral("1")},
                                       {QStringLiteral("R-TraceData"), circleText(400, 25)},
                                       {QStringLiteral("L-TraceData"), circleText(400, 25)},
                                       {QStringLiteral("R-BSIZ"), QStringLiteral("1.50")},
                                       {QStringLiteral("L-BSIZ"), QStringLiteral("1.50")},
                                       {QStringLiteral("R-BevelDetail"), RightSegments},
                                       {QStringLiteral("L-BevelDetail"), LeftSegments}});
        for (const auto &[side, x] : {std::pair{"R", 5.0}, std::pair{"R", -6.0}, std::pair{"L", -5.0},
                                      std::pair{"L", 6.0}})
            ASSERT_EQ(db::Execute(QStringLiteral("insert into [VCADrillData] ([FrameID], [Side], [Hole X], [Hole Y], "
                                                 "[Hole End X], [Hole End Y], [Hole Diam], [N or T], [AngleMode], "
                                                 "[PreferredReferenceMethod]) values (?, ?, ?, 2, ?, 2, 1.2, 'N', "
                                                 "'0', 0)"),
                                  {frame, QString::fromLatin1(side), x, x}),
                      1);
        storedDrills = drillRows();
        app::CurrentRecordId = QString::number(frame);
        DiscScanner::reset();
        platform::setScanDriverFactory([] { return std::make_unique<DiscScanner>(); });
    }
    void TearDown() override
    {
        platform::setScanDriverFactory(nullptr);
        frmShapeScannerEditor::importerFactory = nullptr;
        app::resetToDefaults();
    }

    // Every drill row of the frame, in ID order, column by column.
    QStringList drillRows() const
    {
        return testsupport::DumpRows(database.databasePath(),
                                     QStringLiteral("select * from VCADrillData where FrameID = %1 order by ID")
                                         .arg(frame));
    }
    QString stored(const char *column) const
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {frame});
        return rs.text(QString::fromLatin1(column));
    }
    int holes(const char *side) const
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [VCADrillData] where [FrameID] = ? and [Side] = ?"),
                {frame, QString::fromLatin1(side)});
        return rs.recordCount();
    }

    // The shape editor window opened by the record editor for `action`, the
    // user's work in it, then "Save Frame and Exit".
    void run(records::RecordModel &record, const QString &action,
             const std::function<void(frmShapeScannerEditor &)> &work)
    {
        record.SetEditAction(action);
        app::EyeEditMode = action == QLatin1String("EDIT") ? 0 : 3; // the eye choice, or both eyes
        frmShapeScannerEditor editor(record);
        ASSERT_TRUE(editor.Form_Load());
        work(editor);
        editor.Command1_Click();
        ASSERT_TRUE(editor.Unloaded());
    }

    // The database file back to `bytes`, opened again.
    void restoreDatabase(const QByteArray &bytes)
    {
        mod_Quarn_DB::CloseDatabase();
        testsupport::writeFile(database.databasePath(), bytes);
        ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    }
    // The answers of a run: the drawing an import opens, the two messages of
    // a scan's calibration.
    static void answerRuns(platform::ScopedScriptedPrompt &prompt)
    {
        prompt->files.push_back(QStringLiteral(VANTREL_TEST_DRAWINGS "/circle50.dxf"));
        prompt->answers = {platform::Answer::Ok, platform::Answer::Ok};
    }

    // The frame's outline a circle of 54 mm, without a box-size adjustment;
    // its holes taken from the shape edge, with all three references.
    void takeHolesFromTheEdge()
    {
        ASSERT_EQ(
            db::Execute(QStringLiteral("update [FrameInventory] set [R-TraceData] = ?, [L-TraceData] = ?, "
                                       "[R-BSIZ] = NULL, [L-BSIZ] = NULL where [ID] = ?"),
                        {circleText(400, 27), circleText(400, 27), frame}),
            1);
        ASSERT_EQ(db::Execute(QStringLiteral("update [VCADrillData] set [PreferredReferenceMethod] = 1 "
                                             "where [FrameID] = ?"),
                              {frame}),
                  4);
        ASSERT_TRUE(mod_ConvertDrillPoints::CompleteDrillData(qint32(frame)));
    }

    testsupport::FreshSettings settings;
    testsupport::TestDatabase database;
    qlonglong frame = 0;
    QStringList storedDrills;
};

// The user's work in each run: a groove over part of the bevel (EDIT), a
// scan, an import, a hole added to a new shape.
void addGroove(frmShapeScannerEditor &editor)
{
    ASSERT_EQ(editor.state.EdgeFinishSegments.size(), 3) << "the stored bevel and groove";
    editor.state.BackupRadius();
    editor.state.EdgeFinishSegments.append(EdgeFinishSegment{QStringLiteral("R"), QStringLiteral("3"), 30, 60});
    CombineOverlappingBevelSegments(editor.state);
}

// The calibration's two messages are answered by the run's prompt.
void scan(frmShapeScannerEditor &editor)
{
    editor.Calibratemnu->trigger();
    ASSERT_TRUE(capture::RadiusBiasFileExists());
    editor.cmdScanRightLens->click();
    ASSERT_GT(editor.state.TraceRadii.size(), 100u);
}

void addHole(frmShapeScannerEditor &editor)
{
    AppendHole(editor.state, 10, 1.4);
}

TEST_F(RecordRuns, EachRunSavedOrDiscardedKeepsWhatTheUserKept)
{
    frmShapeScannerEditor::importerFactory = [] { return std::make_unique<capture::LensImageImporter>(); };
    platform::SaveSetting(QStringLiteral("UseEvenShape"), QStringLiteral("1"));
    platform::SaveSetting(QStringLiteral("UseEvenShelf"), QStringLiteral("1"));
    const QByteArray fixture = testsupport::readFile(database.databasePath());
    struct Case {
        const char *action;
        std::function<void(frmShapeScannerEditor &)> work;
    };
    const Case cases[] = {
        {"EDIT", addGroove},
        {"SCAN", scan},
        {"IMPORT", [](frmShapeScannerEditor &) {}},
        {"NEW", addHole},
    };
    for (const Case &c : cases) {
        for (bool save : {false, true}) {
            SCOPED_TRACE(std::string(c.action) + (save ? " saved" : " discarded"));
            restoreDatabase(fixture);
            platform::ScopedScriptedPrompt prompt;
            answerRuns(prompt);
            {
                records::RecordModel record;
                record.OpenFrameRecord();
                ASSERT_EQ(record.FrameTypeIndex(), records::FrameTypePlastic);
                run(record, QString::fromLatin1(c.action), c.work);
                if (save) {
                    ASSERT_TRUE(record.SaveCommand());
                } else {
                    prompt->answers = {platform::Answer::No}; // "Do you want to save changes?"
                    ASSERT_EQ(record.Exit(), records::RecordModel::ExitChoice::Close);
                }
            }
            const QString action = QString::fromLatin1(c.action);
            if (!save) {
                EXPECT_EQ(drillRows(), storedDrills);
                EXPECT_EQ(stored("R-BSIZ"), QStringLiteral("1.50"));
                EXPECT_EQ(stored("R-TraceData"), circleText(400, 25));
                continue;
            }
            if (action == QLatin1String("EDIT")) {
                // The right eye's holes stored again, the left eye's untouched;
                // the adjustment now lies in the stored outline.
                EXPECT_EQ(holes("R"), 2);
                EXPECT_EQ(holes("L"), 2);
                EXPECT_EQ(drillRows().filter(QStringLiteral("|L|")).size(), 2);
                EXPECT_EQ(stored("R-BSIZ"), QStringLiteral("0.00"));
                EXPECT_EQ(stored("L-BSIZ"), QStringLiteral("1.50"));
                EXPECT_EQ(stored("R-BevelDetail"), QStringLiteral("1;0;36000\n3;20000;23000\n3;3000;6000"));
                EXPECT_EQ(stored("L-BevelDetail"), LeftSegments);
            } else {
                // A run that read no drill features and no adjustment leaves both as stored.
                if (action == QLatin1String("NEW")) {
                    EXPECT_EQ(holes("R"), 3);
                    EXPECT_EQ(holes("L"), 3);
                    EXPECT_EQ(drillRows().mid(0, storedDrills.size()), storedDrills);
                } else {
                    EXPECT_EQ(drillRows(), storedDrills);
                }
                EXPECT_EQ(stored("R-BSIZ"), QStringLiteral("1.50"));
                EXPECT_EQ(stored("L-BSIZ"), QStringLiteral("1.50"));
                // The segments are angles of the job's edge: a new outline keeps them.
                EXPECT_EQ(stored("R-BevelDetail"), RightSegments);
                EXPECT_EQ(stored("L-BevelDetail"), LeftSegments);
            }
        }
    }
}

// A scan or an import replaces the outline of a frame whose holes are taken
// from the shape edge: the holes keep the centres they had, and an edit that
// ends with the outline as it was (right 0.1 mm and back) leaves them there.
TEST_F(RecordRuns, ANewOutlineKeepsTheHolesWhereTheyWere)
{
    frmShapeScannerEditor::importerFactory = [] { return std::make_unique<capture::LensImageImporter>(); };
    takeHolesFromTheEdge();
    const auto centres = [this] {
        return testsupport::DumpRows(
            database.databasePath(),
            QStringLiteral("select [Side], [Hole X], [Hole Y], [Hole End X], [Hole End Y] "
                           "from VCADrillData where FrameID = %1 order by Side desc, ID")
                .arg(frame));
    };
    const QStringList placed = centres();
    const QByteArray fixture = testsupport::readFile(database.databasePath());
    for (const char *action : {"SCAN", "IMPORT"}) {
        SCOPED_TRACE(action);
        restoreDatabase(fixture);
        platform::ScopedScriptedPrompt prompt;
        answerRuns(prompt);
        {
            records::RecordModel record;
            record.OpenFrameRecord();
            run(
                record, QString::fromLatin1(action),
                QLatin1String(action) == QLatin1String("SCAN")
                    ? std::function<void(frmShapeScannerEditor &)>(scan)
                    : [](frmShapeScannerEditor &) {});
            ASSERT_TRUE(record.SaveCommand());
        }
        ASSERT_NE(stored("R-TraceData"), circleText(400, 27));
        EXPECT_EQ(centres(), placed);
        {
            records::RecordModel record;
            record.OpenFrameRecord();
            run(record, QStringLiteral("EDIT"), [](frmShapeScannerEditor &editor) {
                editor.RightCmd->click();
                editor.LeftCmd->click();
            });
            ASSERT_TRUE(record.SaveCommand());
        }
        EXPECT_EQ(centres(), placed);
    }
}

// When the stored holes cannot be read at the save of an import, they stay as
// stored and the user is told.
TEST_F(RecordRuns, HolesThatCannotBeReadAtTheSaveStayAsStored)
{
    frmShapeScannerEditor::importerFactory = [] { return std::make_unique<capture::LensImageImporter>(); };
    takeHolesFromTheEdge();
    const QStringList before = drillRows();
    platform::ScopedScriptedPrompt prompt;
    prompt->files.push_back(QStringLiteral(VANTREL_TEST_DRAWINGS "/circle50.dxf"));
    {
        mod_Quarn_DB::CloseDatabase();
        testsupport::FaultVfs vfs;
        ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
        {
            records::RecordModel record;
            record.OpenFrameRecord();
            record.SetEditAction(QStringLiteral("IMPORT"));
            app::EyeEditMode = 3;
            frmShapeScannerEditor editor(record);
            ASSERT_TRUE(editor.Form_Load());
            vfs.arm({testsupport::FaultCall::Read, 1, SQLITE_IOERR, true});
            editor.Command1_Click();
            vfs.disarm();
            ASSERT_TRUE(editor.Unloaded());
            EXPECT_FALSE(record.PendingDrillRows(QStringLiteral("R")));
            EXPECT_FALSE(record.PendingDrillRows(QStringLiteral("L")));
            ASSERT_TRUE(record.SaveCommand());
        }
        mod_Quarn_DB::CloseDatabase();
    }
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    ASSERT_NE(stored("R-TraceData"), circleText(400, 27));
    EXPECT_EQ(drillRows(), before);
    std::vector<QString> told;
    for (const platform::MessageRequest &m : prompt->shown)
        told.push_back(m.text);
    EXPECT_EQ(told,
              std::vector<QString>{QStringLiteral("The drill features of this frame could not be read. They "
                                                  "are kept as stored.")});
}

} // namespace
