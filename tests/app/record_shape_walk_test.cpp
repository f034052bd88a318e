// The record editor and the shape editor walked together through their
// modal runs, as the program wires them.

#include "app/startup_windows.h"
#include "editor/window/disc_scanner.h"
#include "records/records_fixture.h"
#include "support/held_key.h"
#include "support/window_walk.h"

#include "edger_import_window.h"
#include "hole_moves.h"
#include "other_workstation.h"
#include "oval_packet.h"
#include "sent_measures.h"

#include "base/config_helpers.h"
#include "capture/scanner_calibration.h"
#include "base/number_text.h"
#include "db/db_connection.h"
#include "db/recordset.h"
#include "drill/drill_conversions.h"
#include "drill/drill_drawing.h"
#include "drill/drill_records.h"
#include "drill/drill_store.h"
#include "editor/features/edge_finish_segments.h"
#include "editor/ops/resize.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "import/edger/edger_import.h"
#include "import/edger/frm_import_quarn_trace_data.h"
#include "import/frames/frm_import_vca_points.h"
#include "platform/held_keys.h"
#include "platform/modal.h"
#include "platform/settings_store.h"
#include "platform/wait.h"
#include "records/eye_choice.h"
#include "records/frm_choose_side.h"
#include "records/frm_edit_man_frame_eye.h"
#include "records/frm_frame_edit_high_res.h"
#include "support/editor_figures.h"
#include "support/fault_injection.h"
#include "support/picture_pixels.h"
#include "support/test_support.h"
#include "trace/packet_types.h"
#include "trace/packet_writer.h"
#include "trace/trace_picture_box.h"
#include "trace/value_lists.h"
#include "trace/vca_trace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <numbers>
#include <optional>
#include <set>
#include <source_location>

using platform::Answer;
using testsupport::WindowWalk;

namespace
{

enum class Road { SaveExit, Discard, FileCancelled, FileRefused };

class RecordShapeWalk : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        platform::setWaitOverride([](double) { platform::processEvents(); });
        // The shape editor and its importer as the program wires them.
        mod_Quarn_Config::programStartupServices();
    }
    void TearDown() override
    {
        frmShapeScannerEditor::importerFactory = nullptr;
        platform::setWaitOverride({});
        RecordsTest::TearDown();
    }
    const platform::ScopedDialogRunner modal{[](QDialog &d) { return d.exec(); }};
    static QString drawing(const char *name)
    {
        return QStringLiteral(VANTREL_TEST_DRAWINGS "/") + QLatin1String(name);
    }

    // `packet` brought in as "Import Edger Frame Data" stores it; its ID.
    QString importPacket(const QByteArray &packet);
    // The 400-point oval frame with a hole on the right eye, so brought in.
    QString importOval();
    // The frame's row and its drill rows; a save stores the edited eyes' drill
    // rows afresh, under new IDs, so their IDs are left out.
    QStringList rows(const QString &id);
    // One run of the shape editor from the record editor: `eyes` 0 both, 1
    // right, 2 left; `work` in the shape editor before it is left by Save
    // Exit, or by Discard Changes and Exit; `saveRecord` saves the record
    // before its Exit, after `back` ran in it. Only the record's question at
    // its Exit is answered (No); a question the shape editor's leaving asks
    // takes what `work` scripts on `walkPrompt`. An answer scripted and not
    // taken by the time the record editor is back, or by the Exit, fails.
    using RecordWork = std::function<void(frmFrameEditHighRes &, platform::ScriptedPrompt &)>;
    struct [[nodiscard]] Walked {
        QStringList loaded, back; // what the record editor showed before and after
        QStringList asked;        // the titles of the messages shown, in order
    };
    Walked walkOnce(const QString &id, int eyes, bool discard, const std::function<void(frmShapeScannerEditor &)> &work,
                    bool saveRecord, const RecordWork &back = {},
                    std::source_location where = std::source_location::current());
    // The titles a walk shows when the shape editor asks `asked`: those, then
    // the record's question at its Exit.
    static QStringList askedThenExit(QStringList asked = {})
    {
        return asked << QStringLiteral("Save Current Job");
    }
    // The frame's Job Export brought back by the edger import window: the
    // holes the shape editor then shows for `eyes`, by height.
    QList<QPointF> exportedAndBack(const QString &id, int eyes, const QString &file);
    // The prompt of the walk that runs.
    platform::ScriptedPrompt *walkPrompt = nullptr;
};

} // namespace

// Import Image: whatever road the shape editor takes, the record editor comes
// back with the imported outline or its own, and the next save stores it.
TEST_F(RecordShapeWalk, ImportEndsBackInTheRecordEditorAndTheSaveStoresTheShape)
{
    const struct {
        Road road;
        bool newFrame;
    } cases[] = {{Road::SaveExit, true},       {Road::SaveExit, false},    {Road::Discard, false},
                 {Road::FileCancelled, false}, {Road::FileRefused, false}, {Road::FileCancelled, true}};
    const QString oldTrace = QStringList(400, QStringLiteral("21.00")).join(QLatin1Char(';'));
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.road));
        SCOPED_TRACE(c.newFrame);
        app::CurrentRecordId = c.newFrame ? QStringLiteral("-1")
                                          : QString::number(addFrame({{"JOB", "J1"}, {"R-TraceData", oldTrace},
                                                                      {"L-TraceData", oldTrace}}));
        platform::ScopedScriptedPrompt prompt;
        if (!c.newFrame)
            prompt->answers.push_back(Answer::Yes); // replace the current shape
        prompt->files.push_back(c.road == Road::FileCancelled ? QString()
                                : c.road == Road::FileRefused ? drawing("binary.dxf")
                                                              : drawing("rect_lwpolyline.dxf"));
        frmFrameEditHighRes editor;
        ASSERT_TRUE(editor.Form_Load());
        editor.Timer1->stop();

        QString traceBack;
        bool saved = false;
        WindowWalk walk;
        walk.then(QStringLiteral("record editor shown"), [&] { return WindowWalk::modal<frmFrameEditHighRes>(); },
                  [&] {
                      if (c.newFrame)
                          editor.model().SetFieldText(records::field::Job, QStringLiteral("J2"));
                      editor.Command7->click();
                  });
        if (c.road == Road::SaveExit || c.road == Road::Discard)
            walk.then(QStringLiteral("shape editor shown"), [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
                      [&] {
                          auto *shape = WindowWalk::modal<frmShapeScannerEditor>();
                          (c.road == Road::SaveExit ? shape->Command1 : shape->Command11)->click();
                      });
        walk.then(QStringLiteral("record editor back"),
                  [&] { return WindowWalk::modal<frmFrameEditHighRes>() == &editor; },
                  [&] {
                      traceBack = editor.model().FieldText(records::exchange::RTraceData);
                      if (const QByteArray shots = qgetenv("VANTREL_IMPORT_SHOTS"); !shots.isEmpty())
                          editor.grab().save(QString::fromLocal8Bit(shots) +
                                             QStringLiteral("/import-%1-%2.png").arg(int(c.road)).arg(c.newFrame));
                      saved = editor.cmdUpdate_Click();
                      prompt->answers = {Answer::No, Answer::No}; // nothing more to save
                      editor.Command1_Click();
                  });
        walk.start();
        platform::execDialog(editor);
        ASSERT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
        ASSERT_TRUE(saved) << (prompt->shown.empty() ? std::string() : prompt->shown.back().text.toStdString());

        const qlonglong id = app::CurrentRecordId.toLongLong();
        ASSERT_GE(id, 1);
        const QString rows = stored(id, "R-TraceData").toString();
        EXPECT_EQ(rows, traceBack);
        if (c.road == Road::SaveExit) {
            EXPECT_NE(rows, oldTrace);
            EXPECT_NEAR(stored(id, "R-A").toDouble(), 50.0, 0.05);
            EXPECT_NEAR(stored(id, "R-B").toDouble(), 30.0, 0.05);
        } else if (!c.newFrame) {
            EXPECT_EQ(rows, oldTrace);
        }
        const std::vector<platform::MessageRequest> &shown = prompt->shown;
        if (c.road == Road::FileRefused) {
            ASSERT_FALSE(shown.empty());
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                    [](const auto &m) { return m.text.contains(QLatin1String("ASCII DXF")); }));
        }
    }
}

namespace
{

// An oval frame of 400 points on both eyes with a hole on the right one, as
// "Import Edger Frame Data" stores it.
QByteArray ovalPacket()
{
    const QByteArray text =
        "REQ=FIL\r\nJOB=77\r\nFMFR=Walk\r\nFRAM=Oval 400\r\nEYESIZ=50\r\nDBL=18.00\r\nFTYP=1\r\n" +
        testsupport::ovalTraces(400);
    return text + "DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;\r\n";
}

// What the record editor shows: every box, list and tick, by name and place.
QStringList shown(const QWidget &editor)
{
    QStringList out;
    const auto name = [](const QWidget *w) {
        return w->objectName() + QLatin1Char('@') + QString::number(w->x()) + QLatin1Char(',') +
               QString::number(w->y());
    };
    for (const QComboBox *box : editor.findChildren<QComboBox *>())
        out << name(box) + QStringLiteral(" list ") + box->currentText() + (box->isEnabled() ? "" : " (off)");
    for (const QLineEdit *line : editor.findChildren<QLineEdit *>())
        out << name(line) + QStringLiteral(" box ") + line->text().left(40) + (line->isVisibleTo(&editor) ? "" : " (hidden)");
    for (const QCheckBox *tick : editor.findChildren<QCheckBox *>())
        out << name(tick) + QStringLiteral(" tick ") + QString::number(tick->checkState());
    return out;
}

} // namespace

QString RecordShapeWalk::importPacket(const QByteArray &packet)
{
    edgerimport::ImportContext context;
    const QString file = db.file(QStringLiteral("oval.vca"));
    testsupport::writeFile(file, packet);
    EXPECT_EQ(edgerimport::ImportThisQuarnJobFile(file, QStringLiteral("oval.vca"), context).outcome,
              importing::Outcome::Added);
    return app::CurrentRecordId;
}

QString RecordShapeWalk::importOval()
{
    return importPacket(ovalPacket());
}

QStringList RecordShapeWalk::rows(const QString &id)
{
    QStringList drills = testsupport::DumpRows(
        db.databasePath(), QStringLiteral("select * from VCADrillData where FrameID = %1 order by ID").arg(id));
    for (QString &row : drills)
        row = row.section(QLatin1Char('|'), 1);
    return testsupport::DumpRows(db.databasePath(), QStringLiteral("select * from FrameInventory where ID = %1").arg(id)) +
           drills;
}

RecordShapeWalk::Walked RecordShapeWalk::walkOnce(const QString &id, int eyes, bool discard,
                                                  const std::function<void(frmShapeScannerEditor &)> &work,
                                                  bool saveRecord, const RecordWork &inRecord,
                                                  std::source_location where)
{
    const testing::ScopedTrace caller(where.file_name(), int(where.line()), "walkOnce");
    app::CurrentRecordId = id;
    platform::ScopedScriptedPrompt prompt;
    walkPrompt = &*prompt;
    frmFrameEditHighRes editor;
    EXPECT_TRUE(editor.Form_Load());
    editor.Timer1->stop();
    QStringList loaded, back;
    WindowWalk walk;
    walk.then(QStringLiteral("record editor shown"), [&] { return WindowWalk::modal<frmFrameEditHighRes>(); },
              [&] {
                  editor.Timer1_Timer(); // the state timer ticks while the window is open
                  loaded = shown(editor);
                  editor.Command9->click();
              });
    walk.then(QStringLiteral("eye choice shown"), [] { return WindowWalk::modal<frmChooseSide>(); },
              [&] {
                  auto *choice = WindowWalk::modal<frmChooseSide>();
                  EXPECT_EQ(choice->parentWidget(), &editor); // stands above the record editor
                  (eyes == 0 ? choice->Command1 : choice->Command2[eyes - 1])->click();
              });
    walk.then(QStringLiteral("shape editor shown"), [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
              [&] {
                  auto *shape = WindowWalk::modal<frmShapeScannerEditor>();
                  EXPECT_EQ(shape->parentWidget(), &editor);
                  if (work)
                      work(*shape);
                  (discard ? shape->Command11 : shape->Command1)->click();
                  if (shape->isVisible()) {
                      ADD_FAILURE() << "the shape editor stayed open after "
                                    << (discard ? "Discard Changes and Exit" : "Save Exit");
                      prompt->answers = {Answer::Yes};
                      shape->Command11->click();
                  }
              });
    const auto noAnswerLeft = [&](const char *when) {
        EXPECT_TRUE(prompt->answers.empty()) << prompt->answers.size() << " scripted answers not taken " << when;
        prompt->answers.clear();
    };
    walk.then(QStringLiteral("record editor back"),
              [&] { return WindowWalk::modal<frmFrameEditHighRes>() == &editor; },
              [&] {
                  noAnswerLeft("in the shape editor");
                  editor.Timer1_Timer();
                  back = shown(editor);
                  if (inRecord)
                      inRecord(editor, *prompt);
                  if (saveRecord) {
                      EXPECT_TRUE(editor.cmdUpdate_Click());
                  }
                  noAnswerLeft("in the record editor");
                  prompt->answers = {Answer::No}; // "Save Current Job": "Do you want to save changes?"
                  editor.Command1_Click();
                  noAnswerLeft("at the record's Exit");
              });
    walk.start();
    platform::execDialog(editor);
    EXPECT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
    QStringList asked;
    for (const platform::MessageRequest &m : prompt->shown)
        asked << m.title;
    return {loaded, back, asked};
}

// "Edit Shape and Drill Features" on a stored frame with a hole, a groove and
// no shelf, for each eye choice: leaving the shape editor by "Discard Changes
// and Exit", or by "Save Exit" with no edit and saving the record, brings the
// record editor back as it was loaded and leaves the stored rows as they were.
TEST_F(RecordShapeWalk, ShapeEditorLeftWithoutAnEditChangesNoRecordField)
{
    const QString id = importOval();
    ASSERT_FALSE(id.isEmpty());
    // Straight after the import, "Save Exit" with no edit and the record's
    // save store every column as imported, trace texts with their trailing
    // zeros ("25.10") included.
    const QStringList imported = rows(id);
    ASSERT_TRUE(stored(id.toLongLong(), "R-TraceData").toString().contains(QRegularExpression("\\.\\d0;")));
    for (const int eyes : {0, 1, 2}) {
        SCOPED_TRACE(eyes);
        EXPECT_EQ(walkOnce(id, eyes, false, {}, true).asked, askedThenExit());
        EXPECT_EQ(rows(id), imported);
    }
    // The groove added earlier and saved.
    EXPECT_EQ(walkOnce(id, 0, false,
                       [](frmShapeScannerEditor &shape) {
                           shape.state.EdgeFinishSegments.append(
                               EdgeFinishSegment{QStringLiteral("R"), QStringLiteral("3"), 30, 60});
                           CombineOverlappingBevelSegments(shape.state);
                           shape.state.ShapeUnchanged = false;
                       },
                       true)
                  .asked,
              askedThenExit());
    // The left eye's "no shelf" stored as a list of zeros, its Shelf list
    // "Fixed": the list is shown only while the eye has shelf text.
    ASSERT_EQ(db::Execute(QStringLiteral("update FrameInventory set [L-ShelfData] = ?, [L-SHLFP] = 1 where ID = ?"),
                          {QStringList(400, QStringLiteral("0")).join(QLatin1Char(';')), id}),
              1);
    const QStringList stored = rows(id);

    // A one-eye save is left out: with segments on both eyes it makes the
    // frame type Custom by rule.
    const struct {
        int eyes;
        bool discard;
    } cases[] = {{0, true}, {1, true}, {2, true}, {0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.eyes);
        SCOPED_TRACE(c.discard ? "discarded" : "saved without an edit");
        const auto [loaded, back, asked] = walkOnce(id, c.eyes, c.discard, {}, !c.discard);
        EXPECT_EQ(asked, askedThenExit()); // no change to discard: nothing asked
        ASSERT_FALSE(loaded.isEmpty());
        for (int i = 0; i < loaded.size() && i < back.size(); ++i)
            EXPECT_EQ(back[i], loaded[i]);
        EXPECT_EQ(back.size(), loaded.size());
        EXPECT_EQ(rows(id), stored);
    }

    // A job with a box-size adjustment and its hole taken from the shape edge:
    // the editor shows the adjusted lens and re-derives the hole, and a save
    // without an edit still stores nothing new, whatever the edger software.
    ASSERT_EQ(db::Execute(QStringLiteral("update FrameInventory set [R-BSIZ] = '1.50', [L-BSIZ] = '-0.75' where ID = ?"),
                          {id}),
              1);
    ASSERT_GE(db::Execute(QStringLiteral("update VCADrillData set [PreferredReferenceMethod] = 1 where FrameID = ?"),
                          {id}),
              1);
    const QStringList adjusted = rows(id);
    for (const int software : {0, 2}) {
        app::InstalledEdgerSoftware = software;
        for (const int eyes : {0, 1, 2}) {
            SCOPED_TRACE(software * 10 + eyes);
            EXPECT_EQ(walkOnce(id, eyes, false,
                               [](frmShapeScannerEditor &shape) { ASSERT_TRUE(shape.state.SizeAdjustmentApplied); },
                               true)
                          .asked,
                      askedThenExit());
            EXPECT_EQ(rows(id), adjusted);
        }
    }
}

// A Metal frame stored with a bevel over part of the right eye: "Bevel Edge
// in Selected Area" over the whole outline leaves one bevel all round, which
// the save stores as the frame type the record had.
TEST_F(RecordShapeWalk, ABevelAllRoundKeepsTheFrameTypeOfTheRecord)
{
    const QString circle = QStringList(400, QStringLiteral("25.00")).join(QLatin1Char(';'));
    const QString id = QString::number(addFrame({{"JOB", "M1"},
                                                 {"Type", "Metal"},
                                                 {"R-TraceData", circle},
                                                 {"L-TraceData", circle},
                                                 {"R-BevelDetail", "1;0;9000"}}));
    const Walked walked = walkOnce(id, 1, false, [](frmShapeScannerEditor &shape) {
        ShapeEditorState &s = shape.state;
        shape.cmdSelectArea->click();
        s.SelectShape = SelectionBox{0, 0, double(s.MagnifiedWidth), double(s.MagnifiedHeight), true};
        shape.SetRadiusPointsInRange();
        shape.rightClickItems.at(QStringLiteral("mnuBevelSelectedArea"))->trigger();
        ASSERT_EQ(s.EdgeFinishSegments.size(), 2);
        EXPECT_EQ(s.EdgeFinishSegments[1].EdgeType, QStringLiteral("1"));
    }, true);
    EXPECT_EQ(walked.asked, askedThenExit());
    EXPECT_EQ(stored(id.toLongLong(), "Type").toString(), QStringLiteral("Metal"));
    EXPECT_EQ(stored(id.toLongLong(), "R-BevelDetail").toString(), QString());
}

// With the edger software that keeps the box-size adjustment in the job, an
// edit stores the outline without it and the job's field as it was typed:
// "1.50" stays "1.50". Both eyes edited, the left eye takes the right's.
TEST_F(RecordShapeWalk, AnAdjustmentLeftInTheJobKeepsItsText)
{
    const QString id = importOval();
    ASSERT_FALSE(id.isEmpty());
    app::InstalledEdgerSoftware = 2;
    const struct {
        int eyes;
        const char *right, *left;
    } cases[] = {{1, "1.50", "-0.75"}, {2, "1.50", "-0.75"}, {0, "1.50", "1.5"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.eyes);
        ASSERT_EQ(
            db::Execute(QStringLiteral("update FrameInventory set [R-BSIZ] = '1.50', [L-BSIZ] = '-0.75' "
                                       "where ID = ?"),
                        {id}),
            1);
        EXPECT_EQ(
            walkOnce(id, c.eyes, false, [](frmShapeScannerEditor &shape) { shape.RightCmd->click(); }, true).asked,
            askedThenExit());
        EXPECT_EQ(stored(id.toLongLong(), "R-BSIZ").toString(), QLatin1String(c.right));
        EXPECT_EQ(stored(id.toLongLong(), "L-BSIZ").toString(), QLatin1String(c.left));
    }
}

namespace
{

// A BMP as another program writes it (8 bits with a palette, or 24 bits,
// bottom-up, with header fields Qt's writer sets otherwise), 120 x 80.
QByteArray foreignBmp(int bits)
{
    const int width = 120, height = 80, stride = (width * bits / 8 + 3) / 4 * 4;
    const int palette = bits == 8 ? 256 * 4 : 0, offset = 14 + 40 + palette, size = offset + stride * height;
    QByteArray bmp;
    const auto put = [&bmp](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp.append(char(value >> (8 * i)));
    };
    bmp.append("BM");
    put(size, 4);
    put(0x5456, 4); // reserved bytes, which Qt writes as 0
    put(offset, 4);
    put(40, 4);
    put(width, 4);
    put(height, 4);
    put(1, 2);
    put(bits, 2);
    put(0, 4);
    put(stride * height, 4);
    put(3780, 4);
    put(3780, 4);
    put(bits == 8 ? 256 : 0, 4);
    put(bits == 8 ? 256 : 0, 4);
    for (int i = 0; i < palette / 4; ++i)
        put(quint32(i) * 0x010101u, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < stride; ++x)
            bmp.append(x < width * bits / 8 ? char((x * 7 + y * 3) & 0xFF) : '\0');
    }
    return bmp;
}

} // namespace

// A lens photo another program stored, with no overlay values: "Edit Shape
// and Drill Features", "Save Exit" without an edit and the record's Save
// leave the picture's bytes and the NULL overlay values as they were.
TEST_F(RecordShapeWalk, ALensPhotoStoredByAnotherProgramStaysAsStored)
{
    const QString circle = QStringList(400, QStringLiteral("25.00")).join(QLatin1Char(';'));
    for (const int bits : {8, 24}) {
        SCOPED_TRACE(bits);
        const qlonglong id = addFrame({{"JOB", "P1"},
                                       {"Type", "Plastic"},
                                       {"R-ETYPE", "1"},
                                       {"L-ETYPE", "1"},
                                       {"R-TraceData", circle},
                                       {"L-TraceData", circle}});
        ASSERT_EQ(db::Execute(QStringLiteral("update FrameInventory set ScannedImage = ? where ID = ?"),
                              {foreignBmp(bits), id}),
                  1);
        const auto row = [&] {
            return testsupport::DumpRows(
                db.databasePath(),
                QStringLiteral("select *, hex(ScannedImage) from FrameInventory where ID = %1").arg(id));
        };
        const QStringList before = row();
        app::CurrentRecordId = QString::number(id);
        platform::ScopedScriptedPrompt prompt;
        frmFrameEditHighRes editor;
        ASSERT_TRUE(editor.Form_Load());
        editor.Timer1->stop();
        ASSERT_TRUE(editor.model().HasScannedImage());
        WindowWalk walk;
        walk.then(
            QStringLiteral("record editor shown"), [&] { return WindowWalk::modal<frmFrameEditHighRes>(); },
            [&] { editor.Command9->click(); });
        walk.then(
            QStringLiteral("eye choice shown"), [] { return WindowWalk::modal<frmChooseSide>(); },
            [] { WindowWalk::modal<frmChooseSide>()->Command1->click(); });
        walk.then(
            QStringLiteral("shape editor shown"), [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
            [] {
                auto *shape = WindowWalk::modal<frmShapeScannerEditor>();
                EXPECT_FALSE(shape->state.WorkingLensPhoto.isNull());
                shape->Command1->click(); // Save Exit
            });
        walk.then(
            QStringLiteral("record editor back"),
            [&] { return WindowWalk::modal<frmFrameEditHighRes>() == &editor; },
            [&] {
                EXPECT_TRUE(editor.cmdUpdate_Click());
                prompt->answers = {Answer::No};
                editor.Command1_Click();
            });
        walk.start();
        platform::execDialog(editor);
        ASSERT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
        ASSERT_EQ(prompt->shown.size(), 1u); // only the Exit's question, answered No
        EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Save Current Job"));
        EXPECT_TRUE(prompt->answers.empty());
        EXPECT_EQ(row(), before);
    }
}

// The shape editor works on the record editor's fields: opened on a frame
// another workstation then changed or deleted, its work comes back to the
// record editor, whose save says what happened and keeps the shape on screen;
// Yes stores it over the other change, Save New stores a deleted frame anew
// with its drill rows.
TEST_F(RecordShapeWalk, AShapeEditedOnAFrameChangedOrDeletedAtAnotherWorkstationIsKept)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "changed");
        db::Execute(QStringLiteral("delete from VCADrillData"));
        db::Execute(QStringLiteral("delete from FrameInventory"));
        const QString id = importOval();
        ASSERT_FALSE(id.isEmpty());
        const QStringList drillRows = rows(id).mid(1);
        ASSERT_FALSE(drillRows.isEmpty());
        const QString theirs = QStringList(400, QStringLiteral("20.00")).join(QLatin1Char(';'));
        app::CurrentRecordId = id;
        platform::ScopedScriptedPrompt prompt;
        frmFrameEditHighRes editor;
        ASSERT_TRUE(editor.Form_Load());
        editor.Timer1->stop();
        const QString traceLoaded = editor.model().FieldText(records::exchange::RTraceData);
        QString traceBack, traceKept, storedMeanwhile;
        QStringList titles;
        WindowWalk walk;
        walk.then(QStringLiteral("record editor shown"), [&] { return WindowWalk::modal<frmFrameEditHighRes>(); },
                  [&] {
                      // The other workstation, on a connection of its own: the list's Delete, or a
                      // save of another outline and maker.
                      testsupport::DumpRows(
                          db.databasePath(),
                          deleted ? QStringLiteral("delete from FrameInventory where ID = %1").arg(id)
                                  : QStringLiteral("update FrameInventory set [R-TraceData] = '%1', Manufacturer = "
                                                   "'Theirs' where ID = %2")
                                        .arg(theirs, id));
                      editor.Command9->click();
                  });
        walk.then(QStringLiteral("eye choice shown"), [] { return WindowWalk::modal<frmChooseSide>(); },
                  [&] { WindowWalk::modal<frmChooseSide>()->Command2[0]->click(); });
        walk.then(QStringLiteral("shape editor shown"), [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
                  [&] {
                      auto *shape = WindowWalk::modal<frmShapeScannerEditor>();
                      shape->cmdSmooth->click();
                      shape->Command1->click();
                  });
        walk.then(QStringLiteral("record editor back"),
                  [&] { return WindowWalk::modal<frmFrameEditHighRes>() == &editor; },
                  [&] {
                      traceBack = editor.model().FieldText(records::exchange::RTraceData);
                      prompt->shown.clear();
                      // Changed: Cancel keeps the shape unsaved. Deleted: the save only says so.
                      if (!deleted)
                          prompt->answers = {Answer::Cancel};
                      EXPECT_FALSE(editor.cmdUpdate_Click());
                      EXPECT_TRUE(prompt->answers.empty());
                      traceKept = editor.model().FieldText(records::exchange::RTraceData);
                      storedMeanwhile = deleted ? QString() : stored(id.toLongLong(), "R-TraceData").toString();
                      prompt->answers = {Answer::Yes}; // store it over theirs, or as a new frame
                      if (deleted)
                          editor.Command8->click();
                      else
                          EXPECT_TRUE(editor.cmdUpdate_Click());
                      EXPECT_TRUE(prompt->answers.empty());
                      for (const platform::MessageRequest &m : prompt->shown)
                          titles << m.title;
                      prompt->answers = {Answer::No}; // "Do you want to save changes?"
                      editor.Command1_Click();
                  });
        walk.start();
        platform::execDialog(editor);
        ASSERT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
        EXPECT_NE(traceBack, traceLoaded);
        EXPECT_EQ(traceKept, traceBack);
        const QString frame = app::CurrentRecordId;
        EXPECT_EQ(count(QStringLiteral("select * from FrameInventory")), 1);
        EXPECT_EQ(stored(frame.toLongLong(), "R-TraceData").toString(), traceBack);
        if (deleted) {
            EXPECT_EQ(titles, (QStringList{QStringLiteral("Frame Deleted"), QStringLiteral("Frame Deleted"),
                                           QStringLiteral("Frame Stored")}));
            EXPECT_NE(frame, id);
            // The frame's drill rows go with it.
            EXPECT_EQ(rows(frame).mid(1).size(), drillRows.size());
        } else {
            EXPECT_EQ(titles, (QStringList{QStringLiteral("Frame Changed"), QStringLiteral("Frame Changed")}));
            EXPECT_EQ(frame, id);
            EXPECT_EQ(storedMeanwhile, theirs);
            EXPECT_EQ(stored(frame.toLongLong(), "Manufacturer").toString(), QStringLiteral("Theirs"));
        }
    }
}

// An edited outline is stored to hundredths of a millimetre, and the shape
// editor opened again shows the measures the record editor stored.
TEST_F(RecordShapeWalk, AnEditedOutlineIsStoredInHundredthsAndBothWindowsShowItsMeasures)
{
    const QString id = importOval();
    ASSERT_FALSE(id.isEmpty());
    using testsupport::figuresShown;
    QStringList editedFigures; // as the editor shows them before the save
    const Walked edited = walkOnce(id, 1, false, [&](frmShapeScannerEditor &shape) {
        shape.cmdSmooth->click();
        for (int turn = 0; turn < 7; ++turn)
            shape.ImageLeft->click();
        shape.NewValuetxt->setText(QStringLiteral("51.7"));
        shape.cmdShapeChange[SizeA]->click();
        editedFigures = figuresShown(shape);
    }, true);
    EXPECT_EQ(edited.asked, askedThenExit());
    const QStringList radii = stored(id.toLongLong(), "R-TraceData").toString().split(QLatin1Char(';'));
    ASSERT_EQ(radii.size(), 400);
    const QRegularExpression hundredths(QStringLiteral("^\\d*\\.\\d\\d$"));
    for (const QString &r : radii)
        ASSERT_TRUE(hundredths.match(r).hasMatch()) << r.toStdString();

    // The figures the editor showed after the edit, and shows when opened
    // again, are the stored ones.
    const auto figure = [](const QVariant &value) { return QString::number(value.toDouble(), 'f', 2); };
    const QStringList expected = {QStringLiteral("A:  ") + figure(stored(id.toLongLong(), "R-A")),
                                  QStringLiteral("B:  ") + figure(stored(id.toLongLong(), "R-B")),
                                  QStringLiteral("C: ") + figure(stored(id.toLongLong(), "R-Circum")),
                                  QStringLiteral("ED:  ") + figure(stored(id.toLongLong(), "R-ED"))};
    EXPECT_EQ(editedFigures, expected);
    QStringList shownFigures;
    EXPECT_EQ(walkOnce(id, 1, true, [&](frmShapeScannerEditor &shape) { shownFigures = figuresShown(shape); }, false)
                  .asked,
              askedThenExit());
    EXPECT_EQ(shownFigures, expected);
}

namespace
{

// A 54 x 50 mm ellipse of 400 evenly spaced radii, as stored.
QString ellipseText()
{
    QStringList radii;
    for (int k = 0; k < 400; ++k) {
        const double t = k * 2 * M_PI / 400;
        radii << QString::number(1 / std::sqrt(std::pow(std::cos(t) / 27, 2) + std::pow(std::sin(t) / 25, 2)),
                                 'f', 2);
    }
    return radii.join(QLatin1Char(';'));
}

struct CentreSet {
    QString side;
    double x, y, endX, endY;
    bool operator==(const CentreSet &) const = default;
};

std::ostream &operator<<(std::ostream &out, const CentreSet &s)
{
    return out << s.side.toStdString() << " (" << s.x << ", " << s.y << ") - (" << s.endX << ", " << s.endY
               << ")";
}

// Every drill row's centre set, the right eye's first, each eye's in ID order.
std::vector<CentreSet> centreSets(const QString &id)
{
    std::vector<CentreSet> sets;
    db::Recordset rs;
    rs.open(QStringLiteral("select * from [VCADrillData] where [FrameID] = ? order by [Side] desc, [ID]"),
            {id});
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        sets.push_back({rs.text(QStringLiteral("Side")), rs.value(QStringLiteral("Hole X")).toDouble(),
                        rs.value(QStringLiteral("Hole Y")).toDouble(),
                        rs.value(QStringLiteral("Hole End X")).toDouble(),
                        rs.value(QStringLiteral("Hole End Y")).toDouble()});
    return sets;
}

} // namespace

// "Import Image or .DXF File" over a stored frame whose hole and notch are
// taken from the shape edge: the features stay where they were shown, and
// their edge references are measured on the imported outline, so that a later
// edit that ends with the outline as it was leaves them there. A discarded
// import, or one the record editor does not save, changes no drill row.
TEST_F(RecordShapeWalk, AnImportKeepsTheStoredDrillFeaturesWhereTheyWereShown)
{
    const QString ellipse = ellipseText();
    const QString id = QString::number(addFrame({{"JOB", "D1"},
                                                 {"Type", "Plastic"},
                                                 {"R-ETYPE", "1"},
                                                 {"L-ETYPE", "1"},
                                                 {"R-TraceData", ellipse},
                                                 {"L-TraceData", ellipse},
                                                 {"R-A", 54.0},
                                                 {"L-A", 54.0}}));
    // A hole 6.27 mm from the centre and a notch over the nasal edge, on both
    // eyes, with all three references as a packet import completes them.
    for (const auto &eye : {std::pair{"R", 1.0}, std::pair{"L", -1.0}}) {
        const char *side = eye.first;
        const double sign = eye.second;
        const auto add = [&](double x, double y, double endX, double endY, double diam, int rectangle) {
            ASSERT_EQ(db::Execute(
                          QStringLiteral("insert into [VCADrillData] ([FrameID], [Side], [Hole X], [Hole Y], "
                                         "[Hole End X], [Hole End Y], [Hole Diam], [Rectangle], [N or T], "
                                         "[AngleMode], [PreferredReferenceMethod]) values (?, ?, ?, ?, ?, ?, "
                                         "?, ?, 'N', '0', 1)"),
                          {id, QString::fromLatin1(side), x, y, endX, endY, diam, rectangle}),
                      1);
        };
        add(sign * 6.27, 3.0, 0.0, 0.0, 1.6, 0);
        add(sign * (sign > 0 ? 22.81 : 25.31), 1.25, sign * (sign > 0 ? 25.31 : 22.81), -1.25, 2.5, 1);
        // A notch at the top across the centre line.
        add(sign * (sign > 0 ? -0.26 : 1.24), 15.88, sign * (sign > 0 ? 1.24 : -0.26), 14.38, 1.5, 1);
    }
    ASSERT_TRUE(mod_ConvertDrillPoints::CompleteDrillData(id.toInt()));
    const std::vector<CentreSet> placed = centreSets(id);
    ASSERT_EQ(placed.size(), 6u);

    enum class Import { Discarded, NotSaved, Saved };
    const auto importCircle = [&](Import road) {
        app::CurrentRecordId = id;
        platform::ScopedScriptedPrompt prompt;
        prompt->answers = {Answer::Yes}; // replace the current shape
        prompt->files.push_back(drawing("circle50.dxf"));
        frmFrameEditHighRes editor;
        ASSERT_TRUE(editor.Form_Load());
        editor.Timer1->stop();
        WindowWalk walk;
        walk.then(
            QStringLiteral("record editor shown"), [&] { return WindowWalk::modal<frmFrameEditHighRes>(); },
            [&] { editor.Command7->click(); });
        walk.then(
            QStringLiteral("shape editor shown"), [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
            [&] {
                auto *shape = WindowWalk::modal<frmShapeScannerEditor>();
                (road == Import::Discarded ? shape->Command11 : shape->Command1)->click();
            });
        walk.then(
            QStringLiteral("record editor back"),
            [&] { return WindowWalk::modal<frmFrameEditHighRes>() == &editor; },
            [&] {
                if (road != Import::NotSaved) {
                    EXPECT_TRUE(editor.cmdUpdate_Click());
                }
                prompt->answers = {Answer::No}; // "Do you want to save changes?"
                editor.Command1_Click();
            });
        walk.start();
        platform::execDialog(editor);
        ASSERT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
    };

    const QStringList before = rows(id);
    for (const Import road : {Import::Discarded, Import::NotSaved}) {
        SCOPED_TRACE(int(road));
        importCircle(road);
        EXPECT_EQ(rows(id), before);
    }

    importCircle(Import::Saved);
    ASSERT_NE(stored(id.toLongLong(), "R-TraceData").toString(), ellipse);
    EXPECT_EQ(centreSets(id), placed);
    // Each row's edge reference leads back to its centre on the stored outline.
    const QStringList radii = stored(id.toLongLong(), "R-TraceData").toString().split(QLatin1Char(';'));
    db::Recordset rs;
    rs.open(QStringLiteral("select * from [VCADrillData] where [FrameID] = ? order by [ID]"), {id});
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const VCADrillDataRow row = mod_ConvertDrillPoints::ReadDrillRow(rs);
        DrillFeature centre, edge, box;
        edge.Rectangle = row.Rectangle;
        edge.StartX = row.Sets[ReferenceShapeEdge].X.value_or(0);
        edge.StartY = row.Sets[ReferenceShapeEdge].Y.value_or(0);
        edge.EndX = row.Sets[ReferenceShapeEdge].EndX.value_or(0);
        edge.EndY = row.Sets[ReferenceShapeEdge].EndY.value_or(0);
        edge.NorT = row.NorT;
        mod_ConvertDrillPoints::ConvertFromEdge(row.Side == QLatin1String("R") ? 0 : 1, 50, radii, {}, centre,
                                                edge, box);
        EXPECT_NEAR(centre.StartX, row.Sets[ReferenceCenter].X.value_or(0), 0.015) << row.Side.toStdString();
        if (row.Rectangle) {
            EXPECT_NEAR(centre.EndX, row.Sets[ReferenceCenter].EndX.value_or(0), 0.015) << row.Side.toStdString();
        }
    }

    // Edit Right Only: right 0.1 mm and back, Save Exit, Save.
    EXPECT_EQ(walkOnce(
                  id, 1, false,
                  [](frmShapeScannerEditor &shape) {
                      shape.RightCmd->click();
                      shape.LeftCmd->click();
                  },
                  true)
                  .asked,
              askedThenExit());
    EXPECT_EQ(centreSets(id), placed);
}

namespace
{

// Every column of the frame's row, one line each ("FrameInventory R-A double
// [49.3]"), then its drill rows, one line each, the right eye's first.
QStringList storedColumns(const QString &id)
{
    QStringList out;
    const auto read = [&](const QString &sql, bool rowPerLine) {
        QSqlQuery q(mod_Quarn_DB::DbConnection());
        q.prepare(sql);
        q.addBindValue(id);
        if (!q.exec()) {
            out << QStringLiteral("unread: ") + q.lastError().text();
            return;
        }
        while (q.next()) {
            const QSqlRecord record = q.record();
            QStringList columns;
            for (int i = 0; i < record.count(); ++i) {
                const QVariant v = q.value(i);
                columns << record.fieldName(i) + QLatin1Char(' ') +
                               (v.isNull() ? QStringLiteral("NULL") : QString::fromLatin1(v.typeName())) +
                               QStringLiteral(" [") +
                               (v.typeId() == QMetaType::QByteArray
                                    ? QString::fromLatin1(v.toByteArray().toHex())
                                    : v.toString()) +
                               QLatin1Char(']');
            }
            if (rowPerLine)
                out << QStringLiteral("VCADrillData ") + columns.join(QStringLiteral(", "));
            else
                for (const QString &column : columns)
                    out << QStringLiteral("FrameInventory ") + column;
        }
    };
    read(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), false);
    read(QStringLiteral("select * from [VCADrillData] where [FrameID] = ? order by [Side] desc, [ID]"), true);
    return out;
}

// Where Job Export of the frame sends measures that are not those of the
// outline it sends beside them.
QStringList measuresNotOfTheOutlineSent(const QString &id, const QString &path)
{
    EXPECT_TRUE(mod_Quarn_DB::WriteOMAFile(path, mod_Quarn_DB::JobFileExport, id,
                                           mod_Quarn_NewOMAcode::BuildDrillRecords));
    return testsupport::MeasuresNotOfTheOutlineSent(testsupport::readFile(path));
}

// What "Edit Both" may rewrite on a frame whose eyes differ: the left eye's
// columns and drill rows, which become the right eye's mirror image.
bool leftEye(const QString &line)
{
    return line.startsWith(QLatin1String("FrameInventory L-")) ||
           (line.startsWith(QLatin1String("VCADrillData ")) &&
            line.contains(QLatin1String(", Side QString [L],")));
}

// The right eye's columns its shelf rule chooses.
bool rightShelfChoice(const QString &line)
{
    static const QStringList columns{
        QStringLiteral("FrameInventory R-SHLFM "), QStringLiteral("FrameInventory R-SHLFP "),
        QStringLiteral("FrameInventory R-ShelfTool "), QStringLiteral("FrameInventory R-ShelfToolID ")};
    return std::any_of(columns.begin(), columns.end(), [&](const QString &c) { return line.startsWith(c); });
}

} // namespace

// Every file under tests/data brought in as "Import Edger Frame Data" takes
// it, and a Custom frame whose left eye holds only a rimless segment: "Edit
// Shape and Drill Features", "Edit Right Only" or "Edit Left Only", "Save
// Exit" without an edit and the record's Save leave every column of the
// frame's row and of its drill rows as they were. "Edit Both" makes the left
// eye the right's mirror image and changes nothing else but a right eye
// without a shelf, stored as the window shows it; chosen again, it changes
// nothing. A frame without a right outline is asked about and,
// answered No, kept. Each packet is walked as soon as it is stored, before a
// later file of the same job overwrites its row; a file the import refuses is
// skipped with its reason.
TEST_F(RecordShapeWalk, ARunWithoutAnEditKeepsEveryImportedPacketAsStored)
{
    // The runs of one frame, in order: Right Only, Left Only, Both, and Both
    // again when the first changed the left eye.
    enum Run { Right, Left, BothFirst, BothAgain, Done };
    int runs = 0, asked = 0;
    const auto walkFrame = [&](const QString &id) {
        app::CurrentRecordId = id;
        platform::ScopedScriptedPrompt prompt;
        frmFrameEditHighRes editor;
        ASSERT_TRUE(editor.Form_Load());
        editor.Timer1->stop();
        const QString rightTrace = editor.model().FieldText(records::exchange::RTraceData);
        const bool measured = mod_Quarn_NewOMAcode::SplitValueList(rightTrace).size() >= app::MinTracePoints;
        WindowWalk walk;
        const auto leave = [&] {
            // Asked whenever the frame has a job number; No leaves the stored row.
            const std::size_t shown = prompt->shown.size();
            prompt->answers = {Answer::No};
            editor.Command1_Click();
            for (std::size_t m = shown; m < prompt->shown.size(); ++m)
                EXPECT_EQ(prompt->shown[m].title, QStringLiteral("Save Current Job"));
            prompt->shown.resize(shown);
        };
        QStringList before;
        std::function<void(Run)> start = [&](Run run) {
            if (run == Done) {
                leave();
                return;
            }
            before = storedColumns(id);
            walk.then(
                QStringLiteral("eye choice shown"), [] { return WindowWalk::modal<frmChooseSide>(); },
                [run] {
                    auto *choice = WindowWalk::modal<frmChooseSide>();
                    (run == Right  ? choice->Command2[0]
                     : run == Left ? choice->Command2[1]
                                   : choice->Command1)
                        ->click();
                });
            walk.then(
                QStringLiteral("shape editor shown"),
                [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
                [] { WindowWalk::modal<frmShapeScannerEditor>()->Command1->click(); }); // Save Exit
            walk.then(
                QStringLiteral("record editor back"),
                [&] { return WindowWalk::modal<frmFrameEditHighRes>() == &editor; },
                [&, run] {
                    SCOPED_TRACE(run == Right ? "Right Only" : run == Left ? "Left Only" : "Both");
                    // The state timer restarts with the window; a technician's
                    // window has ticked by the time Save is clicked.
                    editor.Timer1_Timer();
                    EXPECT_TRUE(editor.cmdUpdate_Click());
                    ++runs;
                    QStringList kept = before, now = storedColumns(id);
                    const bool changed = now != kept;
                    if (run == BothFirst) {
                        kept.removeIf(leftEye);
                        now.removeIf(leftEye);
                        // A save after an edit stores what the window shows: a
                        // right eye without a shelf at "None", with no tool.
                        if (changed && !mod_Quarn_DB::EyeHasShelf(
                                           editor.model().FieldText(records::exchange::RShelfData))) {
                            for (const char *line : {"R-SHLFM NULL []", "R-SHLFP qlonglong [0]",
                                                     "R-ShelfTool QString []", "R-ShelfToolID qlonglong [0]"})
                                EXPECT_TRUE(
                                    now.contains(QStringLiteral("FrameInventory ") + QLatin1String(line)))
                                    << line;
                            kept.removeIf(rightShelfChoice);
                            now.removeIf(rightShelfChoice);
                        }
                        // An odd count of points mirrors to the nearest ones: the
                        // mirror of a right too short to draw measures apart from it.
                        // A left without holes of its own keeps none (it is drilled
                        // with the right's), which the eye choice, counting the
                        // stored rows, tells apart.
                        const records::EyeDrillRows holes = records::LoadDrillRowsOfCurrentRecord();
                        if (measured && !(holes[1].empty() && !holes[0].empty())) {
                            EXPECT_TRUE(records::AreEyesTheSame(editor.model(),
                                                                records::LoadDrillRowsOfCurrentRecord));
                        }
                        EXPECT_EQ(measuresNotOfTheOutlineSent(id, db.file(QStringLiteral("both.Job"))),
                                  QStringList());
                    }
                    EXPECT_EQ(now.size(), kept.size());
                    for (qsizetype c = 0; c < std::min(now.size(), kept.size()); ++c)
                        EXPECT_EQ(now[c], kept[c]);
                    const Run next = run == BothFirst && !changed ? Done : Run(run + 1);
                    start(next);
                    if (next != Done)
                        editor.Command9->click();
                });
        };
        walk.then(
            QStringLiteral("record editor shown"), [&] { return WindowWalk::modal<frmFrameEditHighRes>(); },
            [&] {
                if (rightTrace.size() >= 8) {
                    start(Right);
                    editor.Command9->click();
                    return;
                }
                const QStringList stored = storedColumns(id);
                prompt->answers = {Answer::No}; // no shape of its own
                editor.Command9->click();
                ASSERT_EQ(prompt->shown.size(), 1u);
                EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Edit Shape"));
                prompt->shown.clear();
                EXPECT_EQ(storedColumns(id), stored);
                ++asked;
                leave();
            });
        walk.start();
        platform::execDialog(editor);
        EXPECT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
        // Nothing else was asked.
        for (const platform::MessageRequest &m : prompt->shown)
            ADD_FAILURE() << "asked: " << m.title.toStdString() << ": " << m.text.toStdString();
    };

    const QDir data(QStringLiteral(VANTREL_TEST_DATA));
    QStringList files;
    for (QDirIterator it(data.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << data.relativeFilePath(it.next());
    files.sort();
    QStringList walked, refused;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        edgerimport::ImportContext context; // as the import window starts: "Overwrite existing data" ticked
        context.SkippedFiles = context.NotedFiles = nullptr;
        const importing::FileResult result =
            edgerimport::ImportThisQuarnJobFile(data.filePath(file), QFileInfo(file).fileName(), context);
        if (result.outcome != importing::Outcome::Added && result.outcome != importing::Outcome::Updated) {
            refused << file + QStringLiteral(": ") + result.reason;
            continue;
        }
        walked << file;
        walkFrame(QString::number(result.id));
    }
    const QString circle = QStringList(400, QStringLiteral("25.00")).join(QLatin1Char(';'));
    {
        SCOPED_TRACE("Custom, left rimless");
        walkFrame(QString::number(addFrame({{"JOB", "C1"},
                                            {"Type", "Custom"},
                                            {"R-ETYPE", "5"},
                                            {"L-ETYPE", "5"},
                                            {"R-BEVP", 7},
                                            {"L-BEVP", 7},
                                            {"R-TraceData", circle},
                                            {"L-TraceData", circle},
                                            {"R-BevelDetail", "1;0;9000\n3;9000;18000"},
                                            {"L-BevelDetail", "2;0;36000"}})));
    }

    // Only what is no trace packet is refused: the drawings, and a file with
    // neither a trace nor a job.
    for (const QString &r : refused)
        EXPECT_TRUE(r.startsWith(QLatin1String("drawings/")) || r.startsWith(QLatin1String("packets/label_fallback.vca: ")))
            << r.toStdString();
    EXPECT_TRUE(walked.contains(QStringLiteral("edger/format5_right.vca")));
    EXPECT_TRUE(walked.contains(QStringLiteral("packets/skipped_radii.vca")));
    EXPECT_GE(runs, 3 * (int(walked.size()) + 1 - asked));
    RecordProperty("walked", walked.join(QLatin1Char(' ')).toStdString());
    RecordProperty("refused", refused.join(QStringLiteral("; ")).toStdString());
    RecordProperty("runs", runs);
    std::printf("%lld packets and a made frame walked, %d runs, %d without a right outline; refused: %s\n",
                static_cast<long long>(walked.size()), runs, asked, qPrintable(refused.join(QStringLiteral("; "))));
}

// "Remove All" and "Remove Right" act on the holes the record editor shows,
// saved or not: a hole the shape editor added is asked about and removed, and
// the save stores none.
TEST_F(RecordShapeWalk, RemovingDrillDataTakesTheHolesTheShapeEditorAdded)
{
    for (const auto &[all, savedFirst] :
         {std::pair{true, false}, std::pair{false, false}, std::pair{true, true}, std::pair{false, true}}) {
        SCOPED_TRACE(std::string(all ? "Remove All" : "Remove Right") + (savedFirst ? ", saved first" : ""));
        const QString id = QString::number(
            addFrame({{"JOB", "H1"}, {"R-TraceData", ellipseText()}, {"L-TraceData", ellipseText()}}));
        const Walked walked = walkOnce(
            id, 1, false,
            [](frmShapeScannerEditor &shape) {
                ShapeEditorState &s = shape.state;
                s.RightClickX = int(s.MagnifiedWidth / 2.0 + 10 * s.ViewScale);
                s.RightClickY = int(s.MagnifiedHeight / 2.0);
                shape.rightClickItems[QStringLiteral("mnuAddHoleDrillFeature")]->trigger();
                ASSERT_EQ(s.CentreDrills.size(), 2);
            },
            true,
            [&, all = all, savedFirst = savedFirst](frmFrameEditHighRes &record,
                                                    platform::ScriptedPrompt &prompt) {
                ASSERT_TRUE(record.model().PendingDrillRows(QStringLiteral("R")));
                if (savedFirst) {
                    ASSERT_TRUE(record.cmdUpdate_Click());
                    ASSERT_EQ(centreSets(id).size(), 1u);
                    EXPECT_FALSE(record.model().PendingDrillRows(QStringLiteral("R")));
                }
                const std::size_t asked = prompt.shown.size();
                prompt.answers = {Answer::Yes};
                (all ? record.Command4 : record.Command5)->click();
                ASSERT_EQ(prompt.shown.size(), asked + 1);
                EXPECT_TRUE(prompt.shown[asked].text.endsWith(all ? QStringLiteral("for this frame?")
                                                                  : QStringLiteral("on this side?")));
                EXPECT_FALSE(record.model().PendingDrillRows(QStringLiteral("R")));
                // Nothing left to remove: no question.
                (all ? record.Command4 : record.Command5)->click();
                EXPECT_EQ(prompt.shown.size(), asked + 1);
            });
        // Remove Right asks without a title of its own.
        EXPECT_EQ(walked.asked,
                  askedThenExit({all ? QStringLiteral("Remove All Drill Data") : QStringLiteral("Vantrel")}));
        EXPECT_TRUE(centreSets(id).empty());
        EXPECT_EQ(stored(id.toLongLong(), "JOB").toString(), QStringLiteral("H1")); // the row was saved
    }
}
namespace
{

// The records of the frame's packet as Job Export writes it that begin with
// one of the labels, in their order.
QByteArrayList exportedRecords(const QString &id, const QByteArrayList &labels, const QString &path,
                               int exportType = mod_Quarn_DB::JobFileExport)
{
    EXPECT_TRUE(mod_Quarn_DB::WriteOMAFile(path, exportType, id, mod_Quarn_NewOMAcode::BuildDrillRecords));
    QByteArrayList out;
    for (const QByteArray &line : testsupport::readFile(path).split('\n'))
        if (std::any_of(labels.begin(), labels.end(),
                        [&](const QByteArray &l) { return line.startsWith(l); }))
            out << line.trimmed();
    return out;
}

// The record editor opened on a stored frame: `look` runs once it shows.
void inRecordEditor(const QString &id, const std::function<void(frmFrameEditHighRes &)> &look)
{
    app::CurrentRecordId = id;
    platform::ScopedScriptedPrompt prompt;
    frmFrameEditHighRes editor;
    ASSERT_TRUE(editor.Form_Load());
    editor.Timer1->stop();
    editor.Timer1_Timer();
    look(editor);
    // A question `look` did not script would have been declined.
    for (const platform::MessageRequest &m : prompt->shown)
        ADD_FAILURE() << "asked: " << m.title.toStdString() << ": " << m.text.toStdString();
}

std::array<QString, 2> edgeCaptions(const frmFrameEditHighRes &editor)
{
    return {editor.EdgeTypeLabel[0]->text(), editor.EdgeTypeLabel[1]->text()};
}

const QByteArrayList TypeLabels{"FTYP=", "ETYP=", "_BEVEL="};

} // namespace

// Each eye's edge-type caption names what Job Export sends for it: an eye
// without segments beside one with segments is sent all round as its own
// edge code says, whatever the frame type.
TEST_F(RecordShapeWalk, EachEyesEdgeCaptionNamesWhatTheExportSends)
{
    const QString circle = QStringList(400, QStringLiteral("25.00")).join(QLatin1Char(';'));
    const QString segments = QStringLiteral("1;0;9000\n3;9000;18000");
    const struct {
        const char *type, *right, *left; // Type, R-ETYPE, L-ETYPE
        bool rightSegments;
        const char *captions[2];
        QByteArrayList sent;
    } cases[] = {
        {"Custom",
         "5",
         "1",
         true,
         {"Custom", "Bevel"},
         {"FTYP=?", "ETYP=?", "_BEVEL=R;1;0;9000", "_BEVEL=R;3;9000;18000", "_BEVEL=L;1;0;35999"}},
        {"Custom",
         "5",
         "3",
         true,
         {"Custom", "Rimless"},
         {"FTYP=?", "ETYP=?", "_BEVEL=R;1;0;9000", "_BEVEL=R;3;9000;18000", "_BEVEL=L;2;0;35999"}},
        {"Custom",
         "5",
         "4",
         true,
         {"Custom", "Groove"},
         {"FTYP=?", "ETYP=?", "_BEVEL=R;1;0;9000", "_BEVEL=R;3;9000;18000", "_BEVEL=L;3;0;35999"}},
        {"Metal", "2", "2", false, {"Bevel", "Bevel"}, {"FTYP=2", "ETYP=1"}},
        {"Groove", "4", "4", false, {"Groove", "Groove"}, {"FTYP=3", "ETYP=3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.right + "/" + c.left);
        const QString id =
            QString::number(addFrame({{"JOB", "T1"},
                                      {"Type", c.type},
                                      {"R-ETYPE", c.right},
                                      {"L-ETYPE", c.left},
                                      {"R-TraceData", circle},
                                      {"L-TraceData", circle},
                                      {"R-BevelDetail", c.rightSegments ? segments : QString()}}));
        inRecordEditor(id, [&](frmFrameEditHighRes &editor) {
            EXPECT_EQ(edgeCaptions(editor),
                      (std::array<QString, 2>{QStringLiteral("Edge Type: ") + c.captions[0],
                                              QStringLiteral("Edge Type: ") + c.captions[1]}));
        });
        EXPECT_EQ(exportedRecords(id, TypeLabels, db.file(QStringLiteral("T1.Job"))), c.sent);
    }
}

// The texts typed in "Edit Frame" from the shape editor: its label shows each
// as the export sends it, a character a packet cannot carry replaced.
TEST_F(RecordShapeWalk, TheRemarksLabelShowsTheTextsAsTheyAreSent)
{
    const QString circle = QStringList(400, QStringLiteral("25.00")).join(QLatin1Char(';'));
    const QString id = QString::number(addFrame(
        {{"JOB", "N1"}, {"Manufacturer", "Acme"}, {"R-TraceData", circle}, {"L-TraceData", circle}}));
    QString label;
    const Walked walked = walkOnce(id, 1, false, [&](frmShapeScannerEditor &shape) {
        platform::ScopedDialogRunner edit([](QDialog &dialog) {
            auto &texts = dynamic_cast<frmEditManFrameEye &>(dialog);
            static_cast<QLineEdit *>(texts.txtFields[2])->setText(QStringLiteral("Acme=Optic"));
            static_cast<QLineEdit *>(texts.txtFields[3])->setText(QStringLiteral("Model;X"));
            texts.Command1->click();
            return int(QDialog::Accepted);
        });
        shape.cmdEditManFrameEye->click();
        label = shape.RemarksLabel->text();
        shape.state.ShapeUnchanged = false;
    }, true);
    EXPECT_EQ(walked.asked, askedThenExit());
    EXPECT_TRUE(label.contains(QStringLiteral("\nManufacturer: Acme-Optic\nName: Model-X\n"))) << label.toStdString();
    EXPECT_EQ(exportedRecords(id, {"FMFR=", "FRAM="}, db.file(QStringLiteral("N1.Job"))),
              (QByteArrayList{"FMFR=Acme-Optic", "FRAM=Model-X"}));
}

// A plastic frame whose left eye alone has segments, Edit Both without an
// edit: the editor shows a bevel all round on both eyes; so do the captions,
// and the save stores the left eye's code with it, so the export sends it.
TEST_F(RecordShapeWalk, ALeftEyeMadeTheMirrorOfARightWithoutSegmentsTakesItsType)
{
    const QString circle = QStringList(400, QStringLiteral("25.00")).join(QLatin1Char(';'));
    const QString id = QString::number(addFrame({{"JOB", "T2"},
                                                 {"Type", "Custom"},
                                                 {"R-ETYPE", "1"},
                                                 {"L-ETYPE", "5"},
                                                 {"R-TraceData", circle},
                                                 {"L-TraceData", circle},
                                                 {"L-BevelDetail", "1;0;9000\n3;9000;18000"}}));
    std::array<QString, 2> shown;
    EXPECT_EQ(walkOnce(id, 0, false, {}, true,
                       [&](frmFrameEditHighRes &editor, platform::ScriptedPrompt &) { shown = edgeCaptions(editor); })
                  .asked,
              askedThenExit());
    const QString bevel = QStringLiteral("Edge Type: Bevel");
    EXPECT_EQ(shown, (std::array<QString, 2>{bevel, bevel}));
    EXPECT_EQ(stored(id.toLongLong(), "L-BevelDetail").toString(), QString());
    EXPECT_EQ(stored(id.toLongLong(), "L-ETYPE").toInt(), 1);
    EXPECT_EQ(stored(id.toLongLong(), "R-ETYPE").toInt(), 1);
    inRecordEditor(id, [&](frmFrameEditHighRes &editor) {
        EXPECT_EQ(edgeCaptions(editor), (std::array<QString, 2>{bevel, bevel}));
    });
    EXPECT_EQ(exportedRecords(id, TypeLabels, db.file(QStringLiteral("T2.Job"))),
              (QByteArrayList{"FTYP=1", "ETYP=1"}));
}

namespace
{

// The frame type the record editor shows and both eyes' edge captions.
QStringList shownTypes(const QString &id)
{
    QStringList out;
    inRecordEditor(id, [&](frmFrameEditHighRes &editor) {
        out << editor.ComboFields[jobs::FrameTypeList]->currentText() << editor.EdgeTypeLabel[0]->text()
            << editor.EdgeTypeLabel[1]->text();
    });
    return out;
}

// The row's frame type, edge codes and each eye's segments as they go out.
QStringList storedTypes(qlonglong id)
{
    const auto text = [id](const char *column) {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id});
        return rs.text(QLatin1String(column));
    };
    QStringList out{text("Type"), text("R-ETYPE"), text("L-ETYPE")};
    for (const QString &line : mod_Quarn_DB::SegmentLines(text("R-BevelDetail"), 0))
        out << QStringLiteral("R ") + line;
    for (const QString &line : mod_Quarn_DB::SegmentLines(text("L-BevelDetail"), 1))
        out << QStringLiteral("L ") + line;
    return out;
}

} // namespace

// "Groove (or Bevel) Edge in Selected Area" over part of the outline, Save
// Exit and the record saved: the segments are kept, and the record window,
// the row, Frame Export and the import of that export name one frame type,
// Custom. The eye the run does not edit keeps the finish of the frame type as
// one segment all round, the record the export sends for it; the segments
// come back. Taking the groove out again makes the frame plain once more.
TEST_F(RecordShapeWalk, KeptSegmentsMakeTheFrameCustomAsItsExportReadsBack)
{
    const QString circle = QStringList(400, QStringLiteral("25.00")).join(QLatin1Char(';'));
    const struct {
        const char *type, *code; // the frame before: Type, R-ETYPE and L-ETYPE
        int eyes;                // 0 both, 1 right, 2 left
        const char *menu;
        int right, left;      // the segments each eye ends with
        const char *allRound; // the edge type of the untouched eye's segment all round
    } cases[] = {
        {"Plastic", "1", 2, "mnuGrooveSelectedArea", 1, 2, "1"},
        {"Plastic", "1", 1, "mnuGrooveSelectedArea", 2, 1, "1"},
        {"Metal", "2", 0, "mnuGrooveSelectedArea", 2, 2, nullptr},
        {"Groove", "4", 2, "mnuBevelSelectedArea", 1, 2, "3"},
        {"Rimless", "3", 1, "mnuBevelSelectedArea", 1, 1, "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " eyes " + std::to_string(c.eyes));
        const QString id = QString::number(addFrame({{"JOB", "K1"},
                                                     {"Manufacturer", "Acme"},
                                                     {"Style Name", "Kept"},
                                                     {"EyeSize", "50"},
                                                     {"Type", c.type},
                                                     {"R-ETYPE", c.code},
                                                     {"L-ETYPE", c.code},
                                                     {"R-TraceData", circle},
                                                     {"L-TraceData", circle}}));
        const Walked walked = walkOnce(
            id, c.eyes, false,
            [&](frmShapeScannerEditor &shape) {
                ShapeEditorState &s = shape.state;
                shape.cmdSelectArea->click();
                // The right half of the outline.
                s.SelectShape = SelectionBox{s.MagnifiedWidth / 2.0, 0, s.MagnifiedWidth / 2.0,
                                             double(s.MagnifiedHeight), true};
                shape.SetRadiusPointsInRange();
                shape.rightClickItems.at(QLatin1String(c.menu))->trigger();
            },
            true);
        EXPECT_EQ(walked.asked, askedThenExit());

        const QString custom = QStringLiteral("Edge Type: Custom");
        EXPECT_EQ(shownTypes(id), (QStringList{QStringLiteral("Custom"), custom, custom}));
        const QStringList row = storedTypes(id.toLongLong());
        EXPECT_EQ(row.size(), 3 + c.right + c.left) << row.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(row.mid(0, 3),
                  (QStringList{QStringLiteral("Custom"), QStringLiteral("5"), QStringLiteral("5")}));
        if (c.allRound) {
            const QString allRound = QLatin1String(c.allRound) + QStringLiteral(";0;35999");
            EXPECT_TRUE(row.contains((c.eyes == 2 ? QStringLiteral("R ") : QStringLiteral("L ")) + allRound))
                << row.join(QLatin1Char('|')).toStdString();
        }

        const QString file = db.file(QStringLiteral("Acme Kept 50.vca"));
        QByteArrayList sent{"FTYP=?", "ETYP=?"};
        for (const QString &line : row.mid(3))
            sent << "_BEVEL=" + line.left(1).toLatin1() + ';' + line.mid(2).toLatin1();
        EXPECT_EQ(
            exportedRecords(id, TypeLabels, file, mod_Quarn_DB::FrameFileExport).join('\n').toStdString(),
            sent.join('\n').toStdString());

        // The export read into a database without the frame.
        ASSERT_EQ(db::Execute(QStringLiteral("delete from FrameInventory where ID = ?"), {id}), 1);
        const QString back = importPacket(testsupport::readFile(file));
        EXPECT_EQ(storedTypes(back.toLongLong()), row);
        EXPECT_EQ(shownTypes(back), (QStringList{QStringLiteral("Custom"), custom, custom}));
        ASSERT_EQ(db::Execute(QStringLiteral("delete from FrameInventory where ID = ?"), {back}), 1);
    }

    // The groove taken out again on the eye that has it: each eye a bevel
    // all round, the frame plain again. Custom no longer tells a plastic
    // bevel from a metal one (nor does its export, FTYP=?): Metal.
    const QString id = QString::number(addFrame({{"JOB", "K2"},
                                                 {"Type", "Plastic"},
                                                 {"R-ETYPE", "1"},
                                                 {"L-ETYPE", "1"},
                                                 {"R-TraceData", circle},
                                                 {"L-TraceData", circle}}));
    const auto oneEye = [&](int eyes, const std::function<void(ShapeEditorState &)> &edit) {
        EXPECT_EQ(walkOnce(
                      id, eyes, false,
                      [&](frmShapeScannerEditor &shape) {
                          edit(shape.state);
                          shape.state.ShapeUnchanged = false;
                      },
                      true)
                      .asked,
                  askedThenExit());
    };
    const auto leftOnly = [&](const std::function<void(ShapeEditorState &)> &edit) { oneEye(2, edit); };
    leftOnly([](ShapeEditorState &s) {
        s.EdgeFinishSegments.append(EdgeFinishSegment{QStringLiteral("R"), QStringLiteral("3"), 30, 60});
        CombineOverlappingBevelSegments(s);
    });
    const QStringList kept{"Custom", "5", "5", "R 1;0;35999", "L 1;0;35999", "L 3;3000;6000"};
    EXPECT_EQ(storedTypes(id.toLongLong()), kept);
    // The right made a groove all round, then a bevel all round again, beside
    // the left's segments: the frame stays Custom and the right keeps its
    // finish as one segment all round.
    const auto rightAllRound = [&](const char *finish) {
        oneEye(1, [finish](ShapeEditorState &s) {
            ASSERT_EQ(s.EdgeFinishSegments.size(), 2);
            s.EdgeFinishSegments[1].EdgeType = QLatin1String(finish);
        });
    };
    rightAllRound("3");
    EXPECT_EQ(storedTypes(id.toLongLong()),
              (QStringList{"Custom", "5", "5", "R 3;0;35999", "L 1;0;35999", "L 3;3000;6000"}));
    const QString custom = QStringLiteral("Edge Type: Custom");
    EXPECT_EQ(shownTypes(id), (QStringList{QStringLiteral("Custom"), custom, custom}));
    rightAllRound("1");
    EXPECT_EQ(storedTypes(id.toLongLong()), kept);
    leftOnly([](ShapeEditorState &s) {
        ASSERT_EQ(s.EdgeFinishSegments.size(), 3);
        s.SelectedSegment = 2;
        DeleteSelectedBevelSegment(s);
    });
    EXPECT_EQ(storedTypes(id.toLongLong()), (QStringList{"Metal", "2", "2"}));
    const QString bevel = QStringLiteral("Edge Type: Bevel");
    EXPECT_EQ(shownTypes(id), (QStringList{QStringLiteral("Metal"), bevel, bevel}));
    EXPECT_EQ(exportedRecords(id, TypeLabels, db.file(QStringLiteral("K2.Job"))),
              (QByteArrayList{"FTYP=2", "ETYP=1"}));
}

// A left eye without holes of its own is drilled with the right eye's,
// mirrored: its preview shows them, in a colour of their own, where Job
// Export sends them; once it has its own, those show instead.
TEST_F(RecordShapeWalk, TheLeftPreviewShowsTheHolesTheExportSendsForIt)
{
    const QString id = importOval(); // a hole at (10, 3.25) on the right eye only
    const QColor mirroredColour =
        mod_Quarn_Config::colorFromNumber(mod_ConvertDrillPoints::MirroredDrillColour);
    const auto mirroredHoles = [&](frmFrameEditHighRes &editor, int eye) {
        const QImage image = testsupport::render(std::as_const(*editor.TracePic[std::size_t(eye)]).picture());
        return std::pair{testsupport::extent(image, mirroredColour), image.size()};
    };
    inRecordEditor(id, [&](frmFrameEditHighRes &editor) {
        const auto [left, size] = mirroredHoles(editor, 1);
        ASSERT_FALSE(left.isEmpty());
        // Left of the centre (nasal on the left eye), above it.
        EXPECT_LT(left.center().x(), size.width() / 2);
        EXPECT_LT(left.center().y(), size.height() / 2);
        EXPECT_TRUE(mirroredHoles(editor, 0).first.isEmpty());
    });
    EXPECT_EQ(exportedRecords(id, {"DRILLE="}, db.file(QStringLiteral("77.Job"))),
              (QByteArrayList{"DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;",
                              "DRILLE=L;CR;-10.00;3.25;1.60;;;.00;0;F;;"}));

    ASSERT_EQ(db::Execute(
                  QStringLiteral("insert into [VCADrillData] ([FrameID], [Side], [Hole X], [Hole Y], "
                                 "[Hole Diam], [N or T], [AngleMode]) values (?, 'L', -5, 0, 1.6, 'N', '0')"),
                  {id}),
              1);
    inRecordEditor(
        id, [&](frmFrameEditHighRes &editor) { EXPECT_TRUE(mirroredHoles(editor, 1).first.isEmpty()); });
    EXPECT_EQ(exportedRecords(id, {"DRILLE=L"}, db.file(QStringLiteral("77.Job"))),
              (QByteArrayList{"DRILLE=L;CR;-5.00;.00;1.60;;;;0;F;;"}));
}

// Left Only over a left eye without holes of its own shows the right's holes
// mirrored, where the left lens is drilled. Saved without an edit of them (an
// outline moved, a hole moved and the move undone) the left keeps no rows and
// goes on taking the right's; a hole moved there is stored as the left's own,
// where the editor showed it, and the record editor and Job Export show it so.
TEST_F(RecordShapeWalk, LeftOnlyShowsTheHolesTheLeftLensGets)
{
    const QByteArray right = "DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;";
    const QColor mirroredColour =
        mod_Quarn_Config::colorFromNumber(mod_ConvertDrillPoints::MirroredDrillColour);
    for (const testsupport::HoleEdit &c : testsupport::holeEdits()) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(db::Execute(QStringLiteral("delete from [FrameInventory]")), 0);
        const QString id = importOval(); // a hole at (10, 3.25) on the right eye only
        const QStringList drillRows = rows(id).mid(1);
        DrillFeature shown;
        EXPECT_EQ(walkOnce(id, 2, false, testsupport::onTheOneHole(c, -10, 3.25, shown), true).asked,
                  askedThenExit());
        if (!c.holeEdited) {
            EXPECT_EQ(rows(id).mid(1), drillRows);
        } else {
            const QStringList left = testsupport::DumpRows(
                db.databasePath(),
                QStringLiteral("select [Hole X], [Hole Y] from VCADrillData where FrameID = %1 and Side = 'L'")
                    .arg(id));
            ASSERT_EQ(left.size(), 1);
            EXPECT_EQ(left[0].section(QLatin1Char('|'), 0, 0).toDouble(), shown.StartX);
            EXPECT_EQ(left[0].section(QLatin1Char('|'), 1, 1).toDouble(), shown.StartY);
            EXPECT_NE(shown.StartY, 3.25);
        }
        inRecordEditor(id, [&](frmFrameEditHighRes &editor) {
            const QImage left = testsupport::render(std::as_const(*editor.TracePic[1]).picture());
            EXPECT_EQ(testsupport::countOf(left, mirroredColour) > 0, !c.holeEdited);
        });
        // The editor writes a round hole's end as its start.
        const QByteArray y = numtext::format(shown.StartY, QStringLiteral("###0.00")).toLatin1();
        const QByteArray sentLeft = "DRILLE=L;CR;-10.00;" + y + ";1.60;" +
                                    (c.holeEdited ? "-10.00;" + y : QByteArray(";")) + ";.00;0;F;;";
        EXPECT_EQ(exportedRecords(id, {"DRILLE="}, db.file(QStringLiteral("77.Job"))).join('\n').toStdString(),
                  (QByteArrayList{right, sentLeft}).join('\n').toStdString());
    }
}

// A rectangle measured from the edge, Edit Both with an edit: the left eye's
// record pairs each edge distance with its own height, as the right's does,
// and Job Export changes no stored row.
TEST_F(RecordShapeWalk, ARectangleMirroredToTheLeftKeepsItsCorners)
{
    edgerimport::ImportContext context;
    const QString packet = db.file(QStringLiteral("rect.vca"));
    testsupport::writeFile(packet, "REQ=FIL\r\nJOB=R8\r\nFMFR=Walk\r\nFTYP=1\r\n" +
                                       testsupport::ovalTraces(400) +
                                       "DRILLE=R;ENR;2.00;4.00;;6.00;8.00;;2;0;;\r\n");
    ASSERT_EQ(edgerimport::ImportThisQuarnJobFile(packet, QStringLiteral("rect.vca"), context).outcome,
              importing::Outcome::Added);
    const QString id = app::CurrentRecordId;
    EXPECT_EQ(walkOnce(id, 0, false, [](frmShapeScannerEditor &shape) { shape.ChangeSizeCommand[2]->click(); }, true)
                  .asked,
              askedThenExit()); // A "+"

    const QStringList before = rows(id);
    const QByteArrayList records = exportedRecords(id, {"DRILLE="}, db.file(QStringLiteral("R8.Job")));
    EXPECT_EQ(rows(id), before);
    ASSERT_EQ(records.size(), 2) << records.join(' ').toStdString();
    // The corners of each record as (edge distance, height) pairs.
    const auto corners = [](const QByteArray &record) {
        const QByteArrayList f = record.split(';');
        std::set<std::pair<double, double>> out;
        if (f.size() >= 7) {
            out.insert({f[2].toDouble(), f[3].toDouble()});
            out.insert({f[5].toDouble(), f[6].toDouble()});
        }
        return out;
    };
    EXPECT_TRUE(records[0].startsWith("DRILLE=R;ENR;")) << records[0].toStdString();
    EXPECT_TRUE(records[1].startsWith("DRILLE=L;ENR;")) << records[1].toStdString();
    EXPECT_EQ(corners(records[1]), corners(records[0])) << records.join(' ').toStdString();
}

// A typed field saved after another workstation added a hole: nothing is
// asked (the save writes no hole), and the record editor shows the holes as
// stored, as Job Export sends them.
TEST_F(RecordShapeWalk, AfterASaveTheRecordEditorShowsTheStoredHoles)
{
    const QString id = importOval(); // a hole at (10, 3.25) on the right eye only
    const QColor drill = mod_Quarn_Config::colorFromNumber(mod_ConvertDrillPoints::DrillColour);
    inRecordEditor(id, [&](frmFrameEditHighRes &editor) {
        const auto drawn = [&] {
            return testsupport::countOf(testsupport::render(std::as_const(*editor.TracePic[0]).picture()),
                                        drill);
        };
        const int oneHole = drawn();
        ASSERT_GT(oneHole, 0);
        testsupport::theyAddAHole(db.databasePath(), id);
        editor.model().SetFieldText(records::field::Manufacturer, QStringLiteral("Acme"));
        ASSERT_TRUE(editor.cmdUpdate_Click()); // a question would have been declined
        EXPECT_EQ(editor.model().HoleRs.recordCount(), 2);
        EXPECT_GT(drawn(), oneHole);
    });
    EXPECT_EQ(stored(id.toLongLong(), "Manufacturer").toString(), QStringLiteral("Acme"));
    EXPECT_EQ(exportedRecords(id, {"DRILLE="}, db.file(QStringLiteral("77.Job"))).size(), 4);
}

// A packet's older hole record (DRILL=) beside the DRILLE= record of the same
// hole goes back as sent only while the eye's holes go out as they came in:
// once the hole is removed (Remove All, Remove Right, the shape editor),
// moved or joined by another, Job Export and the VCA export send the eye's
// holes as the program writes them, and every other kept line as sent.
TEST_F(RecordShapeWalk, AnOlderHoleRecordGoesOnlyWithTheHolesItCameWith)
{
    const QByteArray older = "DRILL=R;10.00;3.25;1.60;;;.00;F;;";
    using ShapeWork = std::function<void(frmShapeScannerEditor &)>;
    const auto selectHole = [](frmShapeScannerEditor &shape) {
        ASSERT_EQ(shape.state.CentreDrills.size(), 2);
        shape.state.SelectedDrill = 1;
        shape.ShowSelectedDrillFeature();
        shape.Timer1_Timer();
    };
    const auto removeAll = [](frmFrameEditHighRes &record, platform::ScriptedPrompt &prompt) {
        prompt.answers = {Answer::Yes};
        record.Command4->click();
    };
    const auto removeRight = [](frmFrameEditHighRes &record, platform::ScriptedPrompt &prompt) {
        prompt.answers = {Answer::Yes};
        record.Command5->click();
    };
    const struct {
        const char *name;
        ShapeWork shape;
        RecordWork record;
        bool asSent;  // the DRILL= record goes back
        int holes;    // DRILLE=R records sent
        QStringList asked;
    } cases[] = {
        {"no edit", {}, {}, true, 1, {}},
        {"Remove All", {}, removeAll, false, 0, {QStringLiteral("Remove All Drill Data")}},
        {"Remove Right", {}, removeRight, false, 0, {QStringLiteral("Vantrel")}},
        {"deleted in the shape editor",
         [&](frmShapeScannerEditor &shape) {
             selectHole(shape);
             shape.rightClickItems[QStringLiteral("mnuDeleteDrillFeature")]->trigger();
         },
         {},
         false,
         0,
         {}},
        {"moved in the shape editor",
         [&](frmShapeScannerEditor &shape) {
             selectHole(shape);
             testsupport::moveFirstHoleUp(shape);
         },
         {},
         false,
         1,
         {}},
        {"another added",
         [](frmShapeScannerEditor &shape) {
             ShapeEditorState &s = shape.state;
             s.RightClickX = int(s.MagnifiedWidth / 2.0 - 10 * s.ViewScale);
             s.RightClickY = int(s.MagnifiedHeight / 2.0);
             shape.rightClickItems[QStringLiteral("mnuAddHoleDrillFeature")]->trigger();
         },
         {},
         false,
         2,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(db::Execute(QStringLiteral("delete from [FrameInventory]")), 0);
        edgerimport::ImportContext context;
        const QString packet = db.file(QStringLiteral("older.vca"));
        testsupport::writeFile(packet, ovalPacket() + older + "\r\nXSTATION=7\r\n");
        ASSERT_EQ(edgerimport::ImportThisQuarnJobFile(packet, QStringLiteral("older.vca"), context).outcome,
                  importing::Outcome::Added);
        const QString id = app::CurrentRecordId;
        EXPECT_EQ(walkOnce(id, 1, false, c.shape, true, c.record).asked, askedThenExit(c.asked));
        for (const int kind : {mod_Quarn_DB::JobFileExport, mod_Quarn_DB::VcaFileExport}) {
            const QString file = db.file(QStringLiteral("77.Job"));
            ASSERT_TRUE(mod_Quarn_DB::WriteOMAFile(file, kind, id, mod_Quarn_NewOMAcode::BuildDrillRecords));
            QByteArrayList drill, kept;
            int holes = 0;
            for (const QByteArray &line : testsupport::readFile(file).split('\n')) {
                if (line.startsWith("DRILL="))
                    drill << line.trimmed();
                holes += line.startsWith("DRILLE=R");
                if (line.startsWith("XSTATION="))
                    kept << line.trimmed();
            }
            EXPECT_EQ(drill, c.asSent ? QByteArrayList{older} : QByteArrayList()) << kind;
            EXPECT_EQ(holes, c.holes) << kind;
            EXPECT_EQ(kept, QByteArrayList{"XSTATION=7"});
        }
    }
}

// The shape editor adds a right hole while another workstation stores one on
// the same eye: the save asks, as for a field changed there. Yes stores this
// window's holes, No shows the frame as stored (theirs included), Cancel
// keeps the edit unsaved.
TEST_F(RecordShapeWalk, HolesChangedAtAnotherWorkstationAreAskedAbout)
{
    const struct {
        Answer answer;
        bool stored;
        bool theirsKept;
    } cases[] = {{Answer::Yes, true, false}, {Answer::No, false, true}, {Answer::Cancel, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.answer));
        const QString id = importOval();
        const Walked walked = walkOnce(
            id, 1, false,
            [&](frmShapeScannerEditor &shape) {
                ShapeEditorState &s = shape.state;
                s.RightClickX = int(s.MagnifiedWidth / 2.0 + 20 * s.ViewScale);
                s.RightClickY = int(s.MagnifiedHeight / 2.0);
                shape.rightClickItems[QStringLiteral("mnuAddHoleDrillFeature")]->trigger();
                ASSERT_EQ(s.CentreDrills.size(), 3);
                testsupport::theyAddAHole(db.databasePath(), id);
            },
            false,
            [&](frmFrameEditHighRes &record, platform::ScriptedPrompt &prompt) {
                prompt.answers = {c.answer};
                EXPECT_EQ(record.cmdUpdate_Click(), c.stored);
                // No shows what is stored; Cancel keeps the handed holes.
                EXPECT_EQ(bool(record.model().PendingDrillRows(QStringLiteral("R"))),
                          c.answer == Answer::Cancel);
                if (c.answer == Answer::No) {
                    EXPECT_EQ(record.model().HoleRs.recordCount(), 2);
                }
            });
        // Only the save asked, and its answer was taken there.
        EXPECT_EQ(walked.asked, askedThenExit({QStringLiteral("Frame Changed")}));
        const std::vector<CentreSet> sets = centreSets(id);
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_DOUBLE_EQ(sets[0].x, 10);
        EXPECT_EQ(sets[1].x == -12, c.theirsKept) << sets[1];
        db::Execute(QStringLiteral("delete from FrameInventory"));
        db::Execute(QStringLiteral("delete from VCADrillData"));
    }
}

// A right hole added in the shape editor and saved, then another added while
// another workstation deletes the frame: from its list (the row goes, its
// hole rows stay) or with its hole rows (Delete All). Save, and Save and
// Exit, say the frame was deleted and write nothing under its ID; the window
// stays, and Save New stores what it shows, both added holes with it, as a
// new frame.
TEST_F(RecordShapeWalk, HolesOfAFrameDeletedAtAnotherWorkstationAreNotWrittenUnderItsId)
{
    const auto addHoleAt = [](double x) {
        return [x](frmShapeScannerEditor &shape) {
            ShapeEditorState &s = shape.state;
            const qsizetype holes = s.CentreDrills.size();
            s.RightClickX = int(s.MagnifiedWidth / 2.0 + x * s.ViewScale);
            s.RightClickY = int(s.MagnifiedHeight / 2.0);
            shape.rightClickItems[QStringLiteral("mnuAddHoleDrillFeature")]->trigger();
            ASSERT_EQ(s.CentreDrills.size(), holes + 1);
        };
    };
    enum class Press { Save, SaveAndExit };
    const struct {
        Press press;
        const char *deletedWith; // the table whose rows of the frame go with it
    } cases[] = {
        {Press::Save, "FrameHoleData"}, {Press::SaveAndExit, "FrameHoleData"}, {Press::Save, "VCADrillData"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.press)) + c.deletedWith);
        const QString id = importOval(); // a hole at (10, 3.25) on the right eye
        EXPECT_EQ(walkOnce(id, 1, false, addHoleAt(20), true).asked, askedThenExit());
        ASSERT_EQ(centreSets(id).size(), 2u);
        std::vector<CentreSet> left;
        QString stored;
        const Walked walked =
            walkOnce(id, 1, false, addHoleAt(-15), false,
                 [&](frmFrameEditHighRes &record, platform::ScriptedPrompt &prompt) {
                     for (const QString &rows :
                          {QStringLiteral("FrameInventory where ID"),
                           QLatin1String(c.deletedWith) + QStringLiteral(" where FrameID")})
                         EXPECT_EQ(testsupport::DumpRows(db.databasePath(),
                                                         QStringLiteral("delete from %1 = %2").arg(rows, id)),
                                   QStringList());
                     left = centreSets(id);
                     if (c.press == Press::Save) {
                         EXPECT_FALSE(record.cmdUpdate_Click());
                     } else {
                         prompt.answers = {Answer::Yes}; // "Do you want to save changes?"
                         record.Command1_Click();
                         EXPECT_TRUE(record.isVisible());
                     }
                     EXPECT_EQ(record.model().LastSaveFailure(), records::RecordModel::SaveFailure::Gone);
                     EXPECT_EQ(centreSets(id), left);
                     // Save New: what the window shows becomes a new frame.
                     prompt.answers = {Answer::Yes}; // "Do you want to store what you see as a new frame?"
                     record.Command8_Click();
                     stored = app::CurrentRecordId;
                 });
        // Save and Exit's question (Yes), then the save's refusal; Save New's question, then its report.
        QStringList asked = c.press == Press::Save ? QStringList() : QStringList{QStringLiteral("Save Current Job")};
        asked << QStringLiteral("Frame Deleted") << QStringLiteral("Frame Deleted") << QStringLiteral("Frame Stored");
        EXPECT_EQ(walked.asked, askedThenExit(asked));
        EXPECT_EQ(centreSets(id), left);
        ASSERT_NE(stored, id);
        const std::vector<CentreSet> kept = centreSets(stored);
        ASSERT_EQ(kept.size(), 3u);
        EXPECT_DOUBLE_EQ(kept[0].x, 10);
        EXPECT_NEAR(kept[1].x, 20, 0.5);
        EXPECT_NEAR(kept[2].x, -15, 0.5);
        db::Execute(QStringLiteral("delete from FrameInventory"));
        db::Execute(QStringLiteral("delete from VCADrillData"));
    }
}

namespace
{

// The Z block lines (headers and values, both kinds) of a packet, in order.
QByteArrayList heightLines(const QByteArray &packet)
{
    QByteArrayList out;
    for (const QByteArray &line : packet.split('\n'))
        if (line.startsWith("_Z") || line.startsWith("Z"))
            out << line.trimmed();
    return out;
}

QByteArray jobExport(const QString &id, const QString &file)
{
    EXPECT_TRUE(mod_Quarn_DB::WriteOMAFile(file, mod_Quarn_DB::JobFileExport, id,
                                           mod_Quarn_NewOMAcode::BuildDrillRecords));
    return testsupport::readFile(file);
}

// What each export kind (Frame, VCA and Job Export) of a stored frame sends
// as heights: each eye's as the program's reader takes them, and how many Z
// block headers the packet holds.
struct SentHeights {
    QString right, left;
    int blocks = 0;
    std::string packet;
};

std::vector<SentHeights> heightsOfEveryExport(const QString &id, const QString &path)
{
    std::vector<SentHeights> out;
    for (const int kind : {mod_Quarn_DB::FrameFileExport, mod_Quarn_DB::VcaFileExport, mod_Quarn_DB::JobFileExport}) {
        EXPECT_TRUE(mod_Quarn_DB::WriteOMAFile(path, kind, id, mod_Quarn_NewOMAcode::BuildDrillRecords)) << kind;
        const QByteArray sent = testsupport::readFile(path);
        clsVCATrace got;
        got.ProcessTrace(sent);
        SentHeights heights{got.Rx_ZDataString(0), got.Rx_ZDataString(1), 0, sent.toStdString()};
        for (const QByteArray &line : sent.split('\n'))
            heights.blocks += line.startsWith("_ZFMT=") || line.startsWith("ZFMT=");
        out.push_back(heights);
    }
    return out;
}

const QByteArray RightHeights = "_ZFMT=1;4;E;R;F\r\n_Z=150;160;170;180\r\n";
const QByteArray LeftHeights = "_ZFMT=1;4;E;L;F\r\n_Z=250;260;270;280\r\n";

} // namespace

// Each eye's Z heights go out once and only with the outline they were
// measured on: as sent while the row holds them, never beside the writer's
// own block; a Right Only edit of the outline empties the right's Z, so no
// Z block of the right goes out, and the edger import of that export gives
// the right no Z (not the left's mirrored). A packet that gives both
// outlines and only the left's Z gives the right none.
TEST_F(RecordShapeWalk, AZBlockGoesOnceWithTheOutlineItWasMeasuredOn)
{
    {
        const QString leftOnly = db.file(QStringLiteral("left.vca"));
        testsupport::writeFile(leftOnly, ovalPacket() + LeftHeights);
        const QString id = testsupport::edgerImport(leftOnly);
        ASSERT_EQ(count(QStringLiteral("select * from FrameInventory")), 1);
        EXPECT_EQ(stored(id.toLongLong(), "R-ZData").toString(), QString());
        EXPECT_EQ(stored(id.toLongLong(), "L-ZData").toString(), QStringLiteral("2.50;2.60;2.70;2.80"));
        EXPECT_EQ(walkOnce(id, 1, false, {}, true).asked, askedThenExit());
        EXPECT_EQ(heightLines(jobExport(id, db.file(QStringLiteral("left.Job")))), heightLines(LeftHeights));
        db::Execute(QStringLiteral("delete from FrameInventory"));
        db::Execute(QStringLiteral("delete from VCADrillData"));
    }

    const QString packet = db.file(QStringLiteral("z.vca"));
    testsupport::writeFile(packet, ovalPacket() + RightHeights + LeftHeights);
    const QString id = testsupport::edgerImport(packet);
    ASSERT_EQ(count(QStringLiteral("select * from FrameInventory")), 1);
    const QString file = db.file(QStringLiteral("z.Job"));
    EXPECT_EQ(walkOnce(id, 1, false, {}, true).asked, askedThenExit());
    EXPECT_EQ(heightLines(jobExport(id, file)), heightLines(RightHeights + LeftHeights));

    EXPECT_EQ(walkOnce(id, 1, false, [](frmShapeScannerEditor &shape) { shape.RightCmd->click(); }, true).asked,
              askedThenExit());
    EXPECT_EQ(stored(id.toLongLong(), "R-ZData").toString(), QString());
    const QByteArray sent = jobExport(id, file);
    EXPECT_EQ(heightLines(sent), (QByteArrayList{"ZFMT=1;4;E;L;F", "Z=250;260;270;280"})) << sent.toStdString();

    EXPECT_EQ(testsupport::edgerImport(file), id);
    ASSERT_EQ(count(QStringLiteral("select * from FrameInventory")), 1);
    EXPECT_EQ(stored(id.toLongLong(), "R-ZData").toString(), QString());
    EXPECT_EQ(stored(id.toLongLong(), "L-ZData").toString(), QStringLiteral("2.50;2.60;2.70;2.80"));
}

// Heights describe the outline they were measured on; the eye choice says
// which outline that is. An outline edit ("A +") under Right Only empties
// the right's heights; under Edit Both the right keeps its heights with its
// edited outline and the left takes their mirror image with the mirrored
// outline, in place of its own. Every export sends each eye's heights the
// row holds, in one block.
TEST_F(RecordShapeWalk, AnOutlineEditKeepsTheHeightsOnlyUnderEditBoth)
{
    const struct {
        const char *name;
        int eyes;
        const char *right, *left; // the row's heights after the save, as sent
    } cases[] = {
        {"Edit Both", 0, "150;160;170;180", "170;160;150;180"},
        {"Right Only", 1, "", "250;260;270;280"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(db::Execute(QStringLiteral("delete from [FrameInventory]")), 0);
        const QString id = importPacket(ovalPacket() + RightHeights + LeftHeights);
        EXPECT_EQ(
            walkOnce(id, c.eyes, false, [](frmShapeScannerEditor &shape) { shape.ChangeSizeCommand[2]->click(); }, true)
                .asked,
            askedThenExit());
        for (const SentHeights &sent : heightsOfEveryExport(id, db.file(QStringLiteral("77.Job")))) {
            EXPECT_EQ(sent.right, QLatin1String(c.right)) << sent.packet;
            EXPECT_EQ(sent.left, QLatin1String(c.left)) << sent.packet;
            EXPECT_EQ(sent.blocks, *c.right ? 2 : 1) << sent.packet;
        }
    }
}

// A FRAMES re-import with "Overwrite existing trace data" cleared, from the
// tracing CD window, keeps the row's outlines and their Z; the new file's
// own Z block is not sent beside them: Job Export sends each eye's Z once,
// the row's.
TEST_F(RecordShapeWalk, AKeptOutlineSendsItsOwnZAfterAFramesReImport)
{
    QTemporaryDir cd;
    const QString index = testsupport::writeFile(QDir(cd.path()).filePath("DISK_DIR.txt"), "Walk\tWalk Optics\r\n");
    const QString style = QDir(cd.path()).filePath("Walk/z1.txt");
    const QByteArray head = "JOB=Z1\r\nFMFR=Walk\r\nFRAM=Oval\r\nEYESIZ=50\r\n" + testsupport::ovalTraces(400);
    // The window as it opens, "Overwrite existing trace data" cleared or not.
    const auto importCd = [&](bool overwrite) {
        platform::ScopedScriptedPrompt prompt;
        prompt->answers = {Answer::No};
        prompt->files = {index};
        bool ticked = false;
        platform::ScopedDialogRunner runner([&](QDialog &dialog) {
            auto &w = static_cast<FramesCdImportWindow &>(dialog);
            ticked = w.OverwriteTraceCheck->isChecked();
            if (!overwrite)
                QTest::mouseClick(w.OverwriteTraceCheck, Qt::LeftButton, {}, QPoint(8, w.OverwriteTraceCheck->height() / 2));
            EXPECT_EQ(w.OverwriteTraceCheck->isChecked(), overwrite);
            w.ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
            QTest::mouseClick(w.Command1, Qt::LeftButton);
            QTest::mouseClick(w.Command2, Qt::LeftButton);
            return w.result();
        });
        frmImportVCATracingPoints::ShowImport(nullptr);
        EXPECT_TRUE(ticked) << "ticked as the window opens";
    };
    testsupport::writeFile(style, head + RightHeights + LeftHeights);
    importCd(true);
    ASSERT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 1);
    const QString id = app::CurrentRecordId;

    testsupport::writeFile(style, head + "_ZFMT=1;4;E;R;F\r\n_Z=900;900;900;900\r\n_ZFMT=1;4;E;L;F\r\n"
                                         "_Z=800;800;800;800\r\n");
    importCd(false);
    ASSERT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 1);
    // The kept lines took the new file's block; the row kept its Z.
    EXPECT_TRUE(stored(id.toLongLong(), "Data1").toString().contains(QStringLiteral("_Z=900;900")));
    EXPECT_EQ(stored(id.toLongLong(), "R-ZData").toString(), QStringLiteral("1.50;1.60;1.70;1.80"));
    EXPECT_EQ(heightLines(jobExport(id, db.file(QStringLiteral("Z1.Job")))),
              (QByteArrayList{"ZFMT=1;4;E;R;F", "Z=150;160;170;180", "ZFMT=1;4;E;L;F", "Z=250;260;270;280"}));
}

// A frame that names no job (no Job #, no UPC), left by the shape editor
// without a change: a scan discarded or closed, a calibration scan, Save Exit
// without an edit, Cancel at the eye choice. Exit then closes without asking
// and every stored row stays as it was; a scan taken over by Save Exit is asked
// about.
TEST_F(RecordShapeWalk, ExitAfterTheShapeEditorLeftWithoutAChangeDoesNotAsk)
{
    DiscScanner::reset();
    platform::setScanDriverFactory([] { return std::make_unique<DiscScanner>(); });
    const QString id = importOval();
    ASSERT_EQ(db::Execute(QStringLiteral("update FrameInventory set JOB = NULL, UPC = NULL where ID = ?"), {id}), 1);
    const QStringList stored = rows(id);
    enum class Leave { Discard, Close, SaveExit, CancelEyeChoice };
    const struct {
        const char *name;
        bool newFrame;
        bool scanRun; // Scan Drawing, else Edit Shape and Edit Both
        bool scanFails;
        Leave leave;
        bool asks;
    } cases[] = {
        {"edit: calibration scan, Discard", false, false, false, Leave::Discard, false},
        {"edit: Save Exit without an edit", false, false, false, Leave::SaveExit, false},
        {"edit: Cancel at the eye choice", false, false, false, Leave::CancelEyeChoice, false},
        {"scan: Discard", false, true, false, Leave::Discard, false},
        {"scan failed: Close", false, true, true, Leave::Close, false},
        {"new frame, scan: Discard", true, true, false, Leave::Discard, false},
        {"scan: Save Exit", false, true, false, Leave::SaveExit, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(capture::RadiusBiasFile());
        app::CurrentRecordId = c.newFrame ? QStringLiteral("-1") : id;
        platform::ScopedScriptedPrompt prompt;
        frmFrameEditHighRes editor;
        ASSERT_TRUE(editor.Form_Load());
        editor.Timer1->stop();
        std::vector<platform::MessageRequest> atExit;
        WindowWalk walk;
        walk.then(QStringLiteral("record editor shown"), [] { return WindowWalk::modal<frmFrameEditHighRes>(); },
                  [&] {
                      editor.Timer1_Timer();
                      prompt->answers = {Answer::Yes}; // "The current shape will be replaced."
                      if (c.scanRun)
                          QTest::keyClick(editor.windowHandle(), Qt::Key_S, Qt::AltModifier);
                      else
                          editor.Command9->click();
                  });
        if (!c.scanRun)
            walk.then(QStringLiteral("eye choice shown"), [] { return WindowWalk::modal<frmChooseSide>(); },
                      [&] {
                          auto *choice = WindowWalk::modal<frmChooseSide>();
                          (c.leave == Leave::CancelEyeChoice ? choice->Command3 : choice->Command1)->click();
                      });
        if (c.leave != Leave::CancelEyeChoice)
            walk.then(QStringLiteral("shape editor shown"), [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
                      [&] {
                          auto *shape = WindowWalk::modal<frmShapeScannerEditor>();
                          prompt->answers = {Answer::Ok, Answer::Ok}; // the calibration's two messages
                          shape->Calibratemnu->trigger();
                          if (c.scanRun) {
                              DiscScanner::failure = c.scanFails ? platform::ScanStatusBase + 6 : 0;
                              shape->cmdScanRightLens->click();
                              DiscScanner::failure = 0;
                          }
                          prompt->answers = {Answer::Yes}; // "Are you sure you want to discard all changes and exit?"
                          if (c.leave == Leave::Close)
                              shape->cmdClose->click();
                          else
                              (c.leave == Leave::SaveExit ? shape->Command1 : shape->Command11)->click();
                      });
        walk.then(QStringLiteral("record editor back"),
                  [&] { return WindowWalk::modal<frmFrameEditHighRes>() == &editor; },
                  [&] {
                      editor.Timer1_Timer();
                      prompt->shown.clear();
                      prompt->answers = {Answer::No}; // "Do you want to save changes?"
                      QTest::keyClick(editor.windowHandle(), Qt::Key_X, Qt::AltModifier);
                      atExit = prompt->shown;
                  });
        walk.start();
        platform::execDialog(editor);
        ASSERT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
        ASSERT_EQ(atExit.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(atExit[0].title, QStringLiteral("Save Current Job"));
        }
        EXPECT_EQ(rows(id), stored);
        EXPECT_EQ(count(QStringLiteral("select * from FrameInventory")), 1);
    }
    platform::setScanDriverFactory(nullptr);
}

namespace
{

// The hole records of every export of a stored frame (Frame, VCA and Job
// Export), in their order, one list an export.
std::vector<QByteArrayList> holesOfEveryExport(const QString &id, const QString &path)
{
    std::vector<QByteArrayList> out;
    for (const int kind : {mod_Quarn_DB::FrameFileExport, mod_Quarn_DB::VcaFileExport, mod_Quarn_DB::JobFileExport}) {
        EXPECT_TRUE(mod_Quarn_DB::WriteOMAFile(path, kind, id, mod_Quarn_NewOMAcode::BuildDrillRecords)) << kind;
        QByteArrayList holes;
        for (const QByteArray &line : testsupport::readFile(path).split('\n'))
            if (line.toUpper().startsWith("DRILL"))
                holes << line.trimmed();
        out.push_back(holes);
    }
    return out;
}

// The centre of each hole the shape editor shows.
QList<QPointF> holesShown(const frmShapeScannerEditor &shape)
{
    QList<QPointF> out;
    for (qsizetype i = 1; i < shape.state.CentreDrills.size(); ++i)
        out << QPointF(shape.state.CentreDrills[i].StartX, shape.state.CentreDrills[i].StartY);
    return out;
}

// What Save Exit did after the one hole shown was deleted: the titles of the
// messages it showed, whether the editor stayed open, the holes it shows.
struct AfterSaveExit
{
    QStringList told;
    bool open = false;
    QList<QPointF> shown;
};

AfterSaveExit deleteTheHoleAndSaveExit(frmShapeScannerEditor &shape, platform::ScriptedPrompt &prompt)
{
    AfterSaveExit after;
    testsupport::deleteFirstHole(shape);
    EXPECT_EQ(holesShown(shape), QList<QPointF>());
    const std::size_t told = prompt.shown.size();
    shape.Command1->click(); // Save Exit
    for (std::size_t m = told; m < prompt.shown.size(); ++m)
        after.told << prompt.shown[m].title;
    after.open = shape.isVisible();
    after.shown = holesShown(shape);
    return after;
}

} // namespace

// Left Only, the left's every hole deleted while the right has one: a left
// eye without holes of its own is drilled with the right's, mirrored, so
// Save Exit says so and shows them again, and the next Save Exit keeps them.
// What the editor showed last is what the left lens gets: the record editor
// draws the right's hole mirrored on it, every export sends it so, the left
// keeps no row of its own, and the next Left Only shows it again.
TEST_F(RecordShapeWalk, ALeftLeftWithoutHolesInLeftOnlyShowsTheRightsItIsDrilledWith)
{
    const QByteArray right = "DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;";
    const QByteArray mirrored = "DRILLE=L;CR;-10.00;3.25;1.60;;;.00;0;F;;";
    const QColor mirroredColour =
        mod_Quarn_Config::colorFromNumber(mod_ConvertDrillPoints::MirroredDrillColour);
    const struct {
        const char *name;
        QByteArray left; // the left's own hole records
        QPointF loaded;  // the hole Left Only shows first
    } cases[] = {
        {"the right's hole, mirrored", {}, {-10, 3.25}},
        {"a hole of the left's own", "DRILLE=L;CR;-14.00;5.00;2.00;;;.00;0;F;;\r\n", {-14, 5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(db::Execute(QStringLiteral("delete from [FrameInventory]")), 0);
        ASSERT_GE(db::Execute(QStringLiteral("delete from [VCADrillData]")), 0);
        edgerimport::ImportContext context;
        const QString packet = db.file(QStringLiteral("holes.vca"));
        testsupport::writeFile(packet, ovalPacket() + c.left);
        ASSERT_EQ(edgerimport::ImportThisQuarnJobFile(packet, QStringLiteral("holes.vca"), context).outcome,
                  importing::Outcome::Added);
        const QString id = app::CurrentRecordId;
        AfterSaveExit after;
        const Walked walked = walkOnce(
            id, 2, false,
            [&](frmShapeScannerEditor &shape) {
                ASSERT_EQ(holesShown(shape), QList<QPointF>{c.loaded});
                after = deleteTheHoleAndSaveExit(shape, *walkPrompt);
            },
            true);
        EXPECT_EQ(after.told, QStringList{QStringLiteral("Left Lens Holes")});
        EXPECT_EQ(walked.asked, askedThenExit(after.told)); // the next Save Exit asks nothing
        EXPECT_TRUE(after.open);
        EXPECT_EQ(after.shown, (QList<QPointF>{{-10, 3.25}}));
        EXPECT_EQ(testsupport::DumpRows(db.databasePath(),
                                        QStringLiteral("select [Side], [Hole X] from VCADrillData where FrameID = %1")
                                            .arg(id)),
                  QStringList{QStringLiteral("R|10.0")});
        inRecordEditor(id, [&](frmFrameEditHighRes &editor) {
            const QImage left = testsupport::render(std::as_const(*editor.TracePic[1]).picture());
            EXPECT_GT(testsupport::countOf(left, mirroredColour), 0);
        });
        for (const QByteArrayList &holes : holesOfEveryExport(id, db.file(QStringLiteral("77.Job"))))
            EXPECT_EQ(holes.join('\n').toStdString(), (QByteArrayList{right, mirrored}).join('\n').toStdString());
        EXPECT_EQ(walkOnce(
                      id, 2, true,
                      [&](frmShapeScannerEditor &shape) { EXPECT_EQ(holesShown(shape), (QList<QPointF>{{-10, 3.25}})); },
                      false)
                      .asked,
                  askedThenExit());
    }
}

// The same with a box-size adjustment, the holes taken from the centre or
// from the shape edge: the holes shown again after Save Exit are those a left
// taking the right's shows when the editor opens on it (a hole taken from the
// edge stays as far from the adjusted edge as the edger drills it), and after
// the save every export sends what it sends for such a left and the next
// Left Only shows what it shows after the same walk without a hole of the
// left's own.
TEST_F(RecordShapeWalk, ALeftLeftWithoutHolesInLeftOnlyIsShownTheRightsAsTheAdjustedLeftOpensWithThem)
{
    const QByteArray own = "DRILLE=L;CR;-14.00;5.00;2.00;;;.00;0;F;;\r\n";
    const QString job = db.file(QStringLiteral("77.Job"));
    // A frame of `packet` whose holes are taken from `reference`, its left
    // eye adjusted by `adjustment`.
    const auto frame = [&](const QByteArray &packet, int reference, const char *adjustment) {
        app::CurrentRecordId.clear();
        EXPECT_GE(db::Execute(QStringLiteral("delete from [FrameInventory]")), 0);
        EXPECT_GE(db::Execute(QStringLiteral("delete from [VCADrillData]")), 0);
        const QString id = importPacket(packet);
        EXPECT_EQ(db::Execute(QStringLiteral("update FrameInventory set [L-BSIZ] = ? where ID = ?"),
                              {QString::fromLatin1(adjustment), id}),
                  1);
        EXPECT_GE(db::Execute(QStringLiteral("update VCADrillData set [PreferredReferenceMethod] = ? where FrameID = ?"),
                              {reference, id}),
                  1);
        return id;
    };
    const auto opened = [&](const QString &id) {
        QList<QPointF> holes;
        EXPECT_EQ(walkOnce(id, 2, true, [&](frmShapeScannerEditor &shape) { holes = holesShown(shape); }, false).asked,
                  askedThenExit());
        return holes;
    };
    for (const char *adjustment : {"0.00", "3.00"}) {
        for (const int reference : {int(ReferenceCenter), int(ReferenceShapeEdge)}) {
            // A left taking the right's hole: where Left Only shows it, what is sent.
            const QString plain = frame(ovalPacket(), reference, adjustment);
            const QList<QPointF> drilled = opened(plain);
            const std::vector<QByteArrayList> sent = holesOfEveryExport(plain, job);
            ASSERT_EQ(drilled.size(), 1);
            if (QByteArray(adjustment) != "0.00" && reference == ReferenceShapeEdge) {
                EXPECT_GT(std::abs(drilled[0].x() + 10), 0.5); // kept from the adjusted edge
            }
            QList<QPointF> reopened;
            for (const bool ownHole : {false, true}) {
                SCOPED_TRACE(std::string(adjustment) + (reference ? " edge" : " centre") + (ownHole ? " own" : ""));
                const QString id = frame(ovalPacket() + (ownHole ? own : QByteArray()), reference, adjustment);
                AfterSaveExit after;
                const Walked walked = walkOnce(
                    id, 2, false,
                    [&](frmShapeScannerEditor &shape) {
                        ASSERT_EQ(holesShown(shape).size(), 1);
                        after = deleteTheHoleAndSaveExit(shape, *walkPrompt);
                    },
                    true);
                EXPECT_EQ(after.told, QStringList{QStringLiteral("Left Lens Holes")});
                EXPECT_EQ(walked.asked, askedThenExit(after.told));
                EXPECT_EQ(after.shown, drilled);
                EXPECT_EQ(holesOfEveryExport(id, job), sent);
                if (!ownHole)
                    reopened = opened(id);
                else
                    EXPECT_EQ(opened(id), reopened);
            }
        }
    }
}

namespace
{

// The left eye's preview in the record editor, as drawn.
QImage leftPreview(const QString &id)
{
    QImage out;
    inRecordEditor(id, [&](frmFrameEditHighRes &editor) {
        out = testsupport::render(std::as_const(*editor.TracePic[1]).picture());
    });
    return out;
}

// Where the pixels of `colour` lie that `under` does not have in that colour
// (the box shares the colour of an eye's own holes): their bounding box in
// the upper half of the picture and in the lower half.
std::array<QRect, 2> drawnIn(const QImage &image, QColor colour, const QImage &under = {})
{
    std::array<QRect, 2> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour && (under.isNull() || under.pixelColor(x, y) != colour))
                out[y < image.height() / 2 ? 0 : 1] |= QRect(x, y, 1, 1);
    return out;
}

} // namespace

// A left eye 4 mm wider than the right, without holes of its own, drilled
// with the right's hole kept 3 mm from the edge and its hole kept 3 mm from
// the box side: every export sends the left those records as the tracer
// chose them, so the edger drills each 3 mm from the left's own edge or box
// side. Left Only and the record editor show them there: where they show
// once the program's own export is imported as the left's own holes, and
// where "Left Lens Holes" shows them again when those are deleted.
TEST_F(RecordShapeWalk, ALeftTakingTheRightsEdgeAndBoxHolesShowsThemWhereTheyAreDrilled)
{
    const QString id =
        importPacket(testsupport::readFile(QStringLiteral(VANTREL_TEST_PACKETS "/wider_left_edge_box_holes.vca")));
    const QString job = db.file(QStringLiteral("W1.Job"));
    const QByteArrayList sent{"DRILLE=R;ENR;3.00;3.25;1.60;;;.00;0;F;;", "DRILLE=R;BNR;3.00;-5.00;1.60;;;.00;0;F;;",
                              "DRILLE=L;ENR;3.00;3.25;1.60;;;.00;0;F;;", "DRILLE=L;BNR;3.00;-5.00;1.60;;;.00;0;F;;"};
    const auto leftOnly = [&](const QString &frame) {
        QList<QPointF> holes;
        EXPECT_EQ(
            walkOnce(frame, 2, true, [&](frmShapeScannerEditor &shape) { holes = holesShown(shape); }, false).asked,
            askedThenExit());
        return holes;
    };
    const QList<QPointF> shown = leftOnly(id);
    ASSERT_EQ(shown.size(), 2);
    // Nasal on the left eye, inside its box (A 54.7 mm, the right's 50.7 mm).
    EXPECT_LT(shown[0].x(), -23);
    EXPECT_NEAR(shown[1].x(), -(54.7 / 2 - 3), 0.05);
    const QImage taken = leftPreview(id);
    const std::array<QRect, 2> drawn =
        drawnIn(taken, mod_Quarn_Config::colorFromNumber(mod_ConvertDrillPoints::MirroredDrillColour));
    ASSERT_FALSE(drawn[0].isEmpty());
    ASSERT_FALSE(drawn[1].isEmpty());
    for (const QByteArrayList &holes : holesOfEveryExport(id, job))
        EXPECT_EQ(holes.join('\n').toStdString(), sent.join('\n').toStdString());

    // Job Export, the last written, brought back: the left's own holes.
    EXPECT_EQ(testsupport::edgerImport(job), id);
    ASSERT_EQ(testsupport::DumpRows(db.databasePath(),
                                    QStringLiteral("select [ID] from VCADrillData where FrameID = %1 and Side = 'L'")
                                        .arg(id))
                  .size(),
              2);
    EXPECT_EQ(leftOnly(id), shown);
    EXPECT_EQ(drawnIn(leftPreview(id), mod_Quarn_Config::colorFromNumber(mod_ConvertDrillPoints::DrillColour), taken),
              drawn);
    for (const QByteArrayList &holes : holesOfEveryExport(id, job))
        EXPECT_EQ(holes.join('\n').toStdString(), sent.join('\n').toStdString());

    AfterSaveExit after;
    const Walked walked = walkOnce(
        id, 2, false,
        [&](frmShapeScannerEditor &shape) {
            testsupport::deleteFirstHole(shape);
            after = deleteTheHoleAndSaveExit(shape, *walkPrompt);
        },
        true);
    EXPECT_EQ(after.told, QStringList{QStringLiteral("Left Lens Holes")});
    EXPECT_EQ(walked.asked, askedThenExit(after.told));
    EXPECT_EQ(after.shown, shown);
    for (const QByteArrayList &holes : holesOfEveryExport(id, job))
        EXPECT_EQ(holes.join('\n').toStdString(), sent.join('\n').toStdString());
}

// Hole records as a lab system writes them by hand: one with a blank before
// its reference is read, shown and sent once, as the row gives it, and goes
// when the hole is deleted; one the reader does not take (an unknown
// reference, blanks around the eye, a whole word for the eye, double quotes
// around the line or its label, fewer than twelve fields, an older record
// that is its eye's only one) is not sent by any export and is named in the
// import's report; a lower-case one is read.
TEST_F(RecordShapeWalk, AHoleRecordIsReadAndSentAsShownOrNotSentAndNamed)
{
    const QByteArrayList unread{"DRILLE=R;XR;12.00;3.25;1.60;;;.00;0;F;;", "DRILLE= R;CR;12.00;3.25;1.60;;;.00;0;F;;",
                                "DRILLE=R ;CR;12.00;3.25;1.60;;;.00;0;F;;", "DRILL= R;12.00;3.25;1.60;;;.00;F;;",
                                "DRILL=R ;12.00;3.25;1.60;;;.00;F;;", "DRILL=RIGHT;12.00;3.25;1.60;;;.00;F;;"};
    const struct {
        const char *name;
        QByteArray records;
        QByteArrayList sent;  // the hole records every export sends
        QByteArrayList named;          // the records the import names
        std::optional<QPointF> shown; // the right's hole in Right Only
    } cases[] = {
        {"a blank before the reference", "DRILLE=R; CR;10.00;3.25;1.60;;;.00;0;F;;\r\n",
         {"DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;", "DRILLE=L;CR;-10.00;3.25;1.60;;;.00;0;F;;"}, {}, QPointF(10, 3.25)},
        {"lower case", "drille=r;cr;10.00;3.25;1.60;;;.00;0;F;;\r\n",
         {"DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;", "DRILLE=L;CR;-10.00;3.25;1.60;;;.00;0;F;;"}, {}, QPointF(10, 3.25)},
        {"records the reader does not take", "DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;\r\n" + unread.join("\r\n") + "\r\n",
         {"DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;", "DRILLE=L;CR;-10.00;3.25;1.60;;;.00;0;F;;"}, unread, QPointF(10, 3.25)},
        {"a line in double quotes", "\"DRILLE=R;CR;12.00;3.25;1.60;;;.00;0;F;;\"\r\n", {},
         {"\"DRILLE=R;CR;12.00;3.25;1.60;;;.00;0;F;;\""}, {}},
        {"a label in double quotes", "\"DRILLE=R\";CR;12.00;3.25;1.60;;;.00;0;F;;\r\n", {},
         {"\"DRILLE=R\";CR;12.00;3.25;1.60;;;.00;0;F;;"}, {}},
        {"a record short of fields", "DRILLE=R;CR;14.00;3.25;1.60;;;.00;0;F\r\n", {},
         {"DRILLE=R;CR;14.00;3.25;1.60;;;.00;0;F"}, {}},
        {"an older record alone", "DRILL=R;10.00;3.25;1.60;;;.00;F;;\r\n", {}, {"DRILL=R;10.00;3.25;1.60;;;.00;F;;"}, {}},
    };
    const QByteArray head = "REQ=FIL\r\nJOB=77\r\nFMFR=Walk\r\nFRAM=Oval 400\r\nEYESIZ=50\r\nXSTATION=7\r\n" +
                            testsupport::ovalTraces(400);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(db::Execute(QStringLiteral("delete from [FrameInventory]")), 0);
        ASSERT_GE(db::Execute(QStringLiteral("delete from [VCADrillData]")), 0);
        edgerimport::ImportContext context;
        QStringList noted;
        context.NotedFiles = &noted;
        const QString packet = db.file(QStringLiteral("hand.vca"));
        testsupport::writeFile(packet, head + c.records);
        ASSERT_EQ(edgerimport::ImportThisQuarnJobFile(packet, QStringLiteral("hand.vca"), context).outcome,
                  importing::Outcome::Added);
        const QString id = app::CurrentRecordId;
        QStringList named;
        for (const QByteArray &record : c.named)
            named << QStringLiteral("hand.vca: hole record not read, not sent: ") + QString::fromLatin1(record);
        EXPECT_EQ(noted, named);
        for (const QByteArrayList &holes : holesOfEveryExport(id, db.file(QStringLiteral("77.Job"))))
            EXPECT_EQ(holes.join('\n').toStdString(), c.sent.join('\n').toStdString());
        // Deleted in Right Only, the hole goes from every export.
        EXPECT_EQ(walkOnce(
                      id, 1, false,
                      [&](frmShapeScannerEditor &shape) {
                          ASSERT_EQ(holesShown(shape), c.shown ? QList<QPointF>{*c.shown} : QList<QPointF>());
                          if (c.shown)
                              testsupport::deleteFirstHole(shape);
                      },
                      true)
                      .asked,
                  askedThenExit());
        for (const QByteArrayList &holes : holesOfEveryExport(id, db.file(QStringLiteral("77.Job"))))
            EXPECT_EQ(holes, QByteArrayList());
        EXPECT_TRUE(testsupport::readFile(db.file(QStringLiteral("77.Job"))).contains("XSTATION=7\r\n"));
    }
}

// A packet whose right eye's heights come under the edger's labels and the
// left's under the plain ones: each eye takes its own, the record editor's
// row holds both, and every export sends each eye's once.
TEST_F(RecordShapeWalk, EachEyeKeepsTheHeightsOfTheBlockThatGivesThem)
{
    const QByteArray packet = "REQ=FIL\r\nJOB=77\r\nFMFR=Walk\r\nFRAM=Oval 400\r\nEYESIZ=50\r\n" +
                              testsupport::ovalTraces(400) +
                              "_ZFMT=1;4;E;R;F\r\n_Z=150;160;170;180\r\nZFMT=1;4;E;L;F\r\nZ=250;260;270;280\r\n";
    edgerimport::ImportContext context;
    const QString file = db.file(QStringLiteral("mixed.vca"));
    testsupport::writeFile(file, packet);
    ASSERT_EQ(edgerimport::ImportThisQuarnJobFile(file, QStringLiteral("mixed.vca"), context).outcome,
              importing::Outcome::Added);
    const QString id = app::CurrentRecordId;
    EXPECT_EQ(stored(id.toLongLong(), "R-ZData").toString(), QStringLiteral("1.50;1.60;1.70;1.80"));
    EXPECT_EQ(stored(id.toLongLong(), "L-ZData").toString(), QStringLiteral("2.50;2.60;2.70;2.80"));
    for (const SentHeights &sent : heightsOfEveryExport(id, db.file(QStringLiteral("77.Job")))) {
        EXPECT_EQ(sent.right, QStringLiteral("150;160;170;180")) << sent.packet;
        EXPECT_EQ(sent.left, QStringLiteral("250;260;270;280")) << sent.packet;
        EXPECT_EQ(sent.blocks, 2) << sent.packet;
    }
}

// A held key acts once, in the window where it went down: a held Alt+U in the
// shape editor undoes one step, a held Alt+S saves and leaves it once and
// starts no scan in the record editor it hands back to. The editor opens with
// Undo off where nothing can be undone yet.
TEST_F(RecordShapeWalk, AHeldAltKeyRunsItsCommandOnceInItsOwnWindow)
{
    using testsupport::HeldKey;
    const struct {
        const char *name;
        int points;
    } frames[] = {{"stored circle", 400}, {"12-point frame", 12}};
    for (const auto &f : frames) {
        SCOPED_TRACE(f.name);
        const QString outline = QStringList(f.points, QStringLiteral("25.00")).join(QLatin1Char(';'));
        app::CurrentRecordId = QString::number(
            addFrame({{"JOB", "J1"}, {"Manufacturer", "Acme"}, {"R-TraceData", outline}, {"L-TraceData", outline}}));
        platform::ScopedScriptedPrompt prompt;
        frmFrameEditHighRes editor;
        ASSERT_TRUE(editor.Form_Load());
        editor.Timer1->stop();
        QPointer<frmShapeScannerEditor> shape;
        bool undoAtOpen = true, redoAfterUndoAtOpen = true;
        std::vector<double> sizes; // A after each step
        double afterHeldUndo = 0;
        QStringList asked;
        std::unique_ptr<HeldKey> held;
        WindowWalk walk;
        walk.then(QStringLiteral("record editor shown"), [] { return WindowWalk::modal<frmFrameEditHighRes>(); },
                  [&] {
                      editor.Timer1_Timer();
                      editor.Command9->click();
                  });
        walk.then(QStringLiteral("eye choice shown"), [] { return WindowWalk::modal<frmChooseSide>(); },
                  [&] { WindowWalk::modal<frmChooseSide>()->Command2[0]->click(); });
        walk.then(QStringLiteral("shape editor shown"), [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
                  [&] {
                      shape = WindowWalk::modal<frmShapeScannerEditor>();
                      undoAtOpen = shape->Command5->isEnabled();
                      // Alt+U with nothing to undo changes nothing, Redo included.
                      QTest::keyClick(shape->windowHandle(), Qt::Key_U, Qt::AltModifier);
                      redoAfterUndoAtOpen = shape->Command12->isEnabled();
                      sizes.push_back(shape->state.ShapeA);
                      for (int step = 0; step < 3; ++step) {
                          shape->ChangeSizeCommand[2]->click(); // "+" beside A
                          sizes.push_back(shape->state.ShapeA);
                      }
                  });
        // The key is held where the keyboard is, once the steps are done: a
        // window that still works takes no key (its steps may let the event
        // loop run, and so this walk).
        walk.then(QStringLiteral("shape editor done and has the keyboard"),
                  [&] {
                      return shape && sizes.size() == 4 && platform::windowTakesKeys(shape) &&
                             QGuiApplication::focusWindow() == shape->windowHandle();
                  },
                  [&] {
                      held = std::make_unique<HeldKey>(Qt::Key_U, Qt::AltModifier, 10);
                      held->start();
                  });
        walk.then(QStringLiteral("Alt+U held"), [&] { return held && held->finished(); },
                  [&] {
                      if (shape)
                          afterHeldUndo = shape->state.ShapeA;
                      prompt->shown.clear();
                      held = std::make_unique<HeldKey>(Qt::Key_S, Qt::AltModifier, 10);
                      held->start();
                  });
        walk.then(QStringLiteral("Alt+S held, record editor back"),
                  [&] { return held && held->finished() && WindowWalk::modal<frmFrameEditHighRes>() == &editor; },
                  [&] {
                      for (const platform::MessageRequest &m : prompt->shown)
                          asked << m.title;
                      prompt->answers = {Answer::No}; // "Do you want to save changes?"
                      QTest::keyClick(editor.windowHandle(), Qt::Key_X, Qt::AltModifier);
                  });
        walk.start();
        platform::execDialog(editor);
        ASSERT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
        EXPECT_FALSE(undoAtOpen);
        EXPECT_FALSE(redoAfterUndoAtOpen);
        ASSERT_EQ(sizes.size(), 4u);
        EXPECT_GT(sizes[3], sizes[2]);
        EXPECT_DOUBLE_EQ(afterHeldUndo, sizes[2]); // one step undone
        EXPECT_EQ(asked, QStringList());           // no scan asked to replace the shape
        EXPECT_TRUE(editor.Unloaded());
        db::Execute(QStringLiteral("delete from FrameInventory"));
    }
}

// A frame whose eyes each have a hole given by a DRILLE= record and an older
// DRILL= record, edited in Right Only and in Left Only and the edit undone
// back to the opening (a hole deleted, the outline moved, a hole moved and
// deleted): Save Exit and Save leave the rows as imported, and every export
// sends the holes as sent, the older records included. Redone, the edit
// stands.
TEST_F(RecordShapeWalk, AnEditUndoneBackToTheOpeningIsSavedAsNoEdit)
{
    const QByteArray head = "REQ=FIL\r\nJOB=77\r\nFMFR=Walk\r\nFRAM=Oval 400\r\nEYESIZ=50\r\nXSTATION=7\r\n" +
                            testsupport::ovalTraces(400);
    const QByteArrayList sent{"DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;", "DRILL=R;10.00;3.25;1.60;;;.00;F;;",
                              "DRILLE=L;CR;-14.00;5.00;2.00;;;.00;0;F;;", "DRILL=L;-14.00;5.00;2.00;;;.00;F;;"};
    QByteArrayList sorted = sent;
    std::sort(sorted.begin(), sorted.end());
    const auto exportsSend = [&](const QString &id) {
        QByteArrayList holes;
        for (QByteArrayList each : holesOfEveryExport(id, db.file(QStringLiteral("77.Job")))) {
            std::sort(each.begin(), each.end());
            holes << each.join('\n');
        }
        return holes.join("\n--\n").toStdString();
    };
    const auto undo = [](frmShapeScannerEditor &shape) {
        ASSERT_TRUE(shape.Command5->isEnabled());
        shape.Command5->click();
    };
    const struct {
        const char *name;
        std::function<void(frmShapeScannerEditor &)> work;
    } undone[] = {
        {"a hole deleted", [&](frmShapeScannerEditor &shape) {
             testsupport::deleteFirstHole(shape);
             undo(shape);
         }},
        {"the outline moved", [&](frmShapeScannerEditor &shape) {
             shape.RightCmd->click();
             undo(shape);
         }},
        {"a hole moved and deleted", [&](frmShapeScannerEditor &shape) {
             testsupport::moveFirstHoleUp(shape);
             testsupport::deleteFirstHole(shape);
             undo(shape);
             undo(shape);
         }},
    };
    const std::string asSent = [&] {
        const QByteArray each = sorted.join('\n');
        return (QByteArrayList{each, each, each}).join("\n--\n").toStdString();
    }();
    for (const int eyes : {1, 2}) {
        SCOPED_TRACE(eyes == 1 ? "Right Only" : "Left Only");
        ASSERT_GE(db::Execute(QStringLiteral("delete from [FrameInventory]")), 0);
        ASSERT_GE(db::Execute(QStringLiteral("delete from [VCADrillData]")), 0);
        const QString id = importPacket(head + sent.join("\r\n") + "\r\n");
        const QStringList imported = rows(id);
        ASSERT_EQ(exportsSend(id), asSent);
        for (const auto &c : undone) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(walkOnce(id, eyes, false, c.work, true).asked, askedThenExit());
            EXPECT_EQ(rows(id), imported);
            EXPECT_EQ(exportsSend(id), asSent);
        }
        EXPECT_EQ(walkOnce(
                      id, eyes, false,
                      [&](frmShapeScannerEditor &shape) {
                          testsupport::moveFirstHoleUp(shape);
                          undo(shape);
                          shape.Command12->click(); // Redo
                      },
                      true)
                      .asked,
                  askedThenExit());
        const QByteArray moved = eyes == 1 ? sent[0] : sent[2];
        EXPECT_EQ(exportsSend(id).find(moved.toStdString()), std::string::npos) << exportsSend(id);
    }
}

namespace
{

using testsupport::holesByHeight;

} // namespace

QList<QPointF> RecordShapeWalk::exportedAndBack(const QString &id, int eyes, const QString &file)
{
    jobExport(id, file);
    EXPECT_EQ(testsupport::edgerImport(file), id);
    QList<QPointF> holes;
    EXPECT_EQ(walkOnce(id, eyes, true, [&](frmShapeScannerEditor &shape) { holes = holesByHeight(shape); }, false).asked,
              askedThenExit());
    return holes;
}

namespace
{

// The pixels of an eye's preview in the record editor drawn in either hole
// colour (an eye's own holes share theirs with the box).
std::set<std::pair<int, int>> holePixels(const frmFrameEditHighRes &editor, int eye)
{
    const QImage image = testsupport::render(std::as_const(*editor.TracePic[eye]).picture());
    const QColor own = mod_Quarn_Config::colorFromNumber(mod_ConvertDrillPoints::DrillColour);
    const QColor mirrored = mod_Quarn_Config::colorFromNumber(mod_ConvertDrillPoints::MirroredDrillColour);
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == own || image.pixelColor(x, y) == mirrored)
                out.insert({x, y});
    return out;
}

// How many pixels in either hole colour differ between two pictures of an
// eye's holes (a hole sent to 1/100 mm may turn a pixel at its rim).
std::size_t pixelsMoved(const std::set<std::pair<int, int>> &drawn, const std::set<std::pair<int, int>> &after)
{
    std::vector<std::pair<int, int>> moved;
    std::set_symmetric_difference(drawn.begin(), drawn.end(), after.begin(), after.end(), std::back_inserter(moved));
    return moved.size();
}

// Each trace point handle at `degrees` dragged 1 mm outward on the magnified picture.
void dragOutward(frmShapeScannerEditor &shape, std::initializer_list<int> degrees)
{
    shape.SSTab2->setCurrentIndex(1);
    ShapeEditorState &s = shape.state;
    std::fill(s.TracePointSelected.begin(), s.TracePointSelected.end(), false);
    QWidget *pic = shape.TracePicMagnified;
    for (const int angle : degrees) {
        const std::size_t index = std::size_t(angle) * s.TraceRadii.size() / 360;
        const HandleShape &h = shape.handles.Pointshape.at(index);
        const double step = s.ViewScale, a = angle * std::numbers::pi / 180;
        const QPointF centre(h.Left + h.Width / 2, h.Top + h.Height / 2);
        const QPointF out = centre + QPointF(std::cos(a) * step, -std::sin(a) * step);
        const auto onScreen = [](QPointF p) {
            return QPoint(int(std::lround(p.x() * app::HBias)), int(std::lround(p.y() * app::VBias)));
        };
        QTest::mousePress(pic, Qt::LeftButton, {}, onScreen(centre));
        QMouseEvent move(QEvent::MouseMove, onScreen(out), pic->mapToGlobal(onScreen(out)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(pic, &move);
        QTest::mouseRelease(pic, Qt::LeftButton, {}, onScreen(out));
    }
}

void rotateOnce(frmShapeScannerEditor &shape, bool drill)
{
    if (shape.ApplyChangeCheck[2]->isChecked() != drill)
        shape.ApplyChangeCheck[2]->click();
    shape.ImageLeft->click();
}

} // namespace

// After each change of the outline, on either eye, the holes taken from the
// centre, the shape edge and the box side are shown where the edger drills
// them: the shape editor and the record editor show each where they show it
// once the program's own Job Export is imported again. The same for the
// right's holes a left without its own shows again after all were deleted.
TEST_F(RecordShapeWalk, AfterAnOutlineChangeEachHoleIsShownWhereItsExportPutsIt)
{
    const QByteArray packet =
        testsupport::readFile(QStringLiteral(VANTREL_TEST_PACKETS "/wider_left_edge_box_holes.vca")) +
        "DRILLE=R;CR;-15.00;-8.00;1.60;;;.00;0;F;;\r\n";
    const struct {
        const char *name;
        std::function<void(frmShapeScannerEditor &, bool)> change; // with the eye: left
        QStringList asked;
    } changes[] = {
        {"points dragged",
         [](frmShapeScannerEditor &shape, bool left) {
             dragOutward(shape, left ? std::initializer_list<int>{170, 175} : std::initializer_list<int>{5, 10});
         },
         {}},
        {"Smooth", [](frmShapeScannerEditor &shape, bool) { shape.cmdSmooth->click(); }, {}},
        {"Blend", [](frmShapeScannerEditor &shape, bool) { shape.CmdBlend->click(); }, {}},
        {"fewer points",
         [this](frmShapeScannerEditor &shape, bool) {
             walkPrompt->answers = {Answer::Ok};
             shape.CmdChangeTraceResolution[1]->click();
         },
         {QStringLiteral("Change Trace Resolution")}},
        {"turned, holes kept", [](frmShapeScannerEditor &shape, bool) { rotateOnce(shape, false); }, {}},
        {"turned with the holes", [](frmShapeScannerEditor &shape, bool) { rotateOnce(shape, true); }, {}},
        {"moved",
         [](frmShapeScannerEditor &shape, bool) {
             for (int i = 0; i < 10; ++i)
                 shape.RightCmd->click();
         },
         {}},
        {"A typed larger", [](frmShapeScannerEditor &shape, bool) { shape.ChangeSizeCommand[2]->click(); }, {}},
    };
    const QString job = db.file(QStringLiteral("W1.Job"));
    for (const auto &c : changes) {
        for (const int eyes : {1, 2}) {
            for (const bool shownAgain : {false, true}) {
                if (shownAgain && eyes != 2)
                    continue;
                SCOPED_TRACE(std::string(c.name) + (eyes == 1 ? " right" : " left") +
                             (shownAgain ? " shown again" : ""));
                app::CurrentRecordId.clear();
                ASSERT_GE(db::Execute(QStringLiteral("delete from [FrameInventory]")), 0);
                ASSERT_GE(db::Execute(QStringLiteral("delete from [VCADrillData]")), 0);
                const QString id = importPacket(packet);
                const int eye = eyes - 1;
                QList<QPointF> shown;
                std::set<std::pair<int, int>> drawn;
                const Walked walked = walkOnce(
                    id, eyes, false,
                    [&](frmShapeScannerEditor &shape) {
                        ASSERT_EQ(holesShown(shape).size(), 3);
                        c.change(shape, eyes == 2);
                        shown = holesByHeight(shape);
                        if (!shownAgain)
                            return;
                        while (shape.state.CentreDrills.size() > 1)
                            testsupport::deleteFirstHole(shape);
                        const std::size_t told = walkPrompt->shown.size();
                        shape.Command1->click(); // Save Exit
                        ASSERT_EQ(walkPrompt->shown.size(), told + 1);
                        EXPECT_EQ(walkPrompt->shown[told].title, QStringLiteral("Left Lens Holes"));
                        shown = holesByHeight(shape);
                    },
                    true,
                    [&](frmFrameEditHighRes &editor, platform::ScriptedPrompt &) { drawn = holePixels(editor, eye); });
                EXPECT_EQ(walked.asked,
                          askedThenExit(c.asked + (shownAgain ? QStringList{QStringLiteral("Left Lens Holes")}
                                                              : QStringList())));
                ASSERT_EQ(shown.size(), 3);

                testsupport::expectSameHoles(shown, exportedAndBack(id, eyes, job));
                inRecordEditor(id, [&](frmFrameEditHighRes &editor) {
                    EXPECT_LE(pixelsMoved(drawn, holePixels(editor, eye)), 2u)
                        << "pixels in either hole colour that differ";
                });
            }
        }
    }
}

namespace
{

// Picks the hole shown at height `y` as a click on it does.
void pickHoleAt(frmShapeScannerEditor &shape, double y)
{
    for (qsizetype i = 1; i < shape.state.CentreDrills.size(); ++i)
        if (std::fabs(shape.state.CentreDrills[i].StartY - y) < 0.01) {
            shape.state.SelectedDrill = int(i);
            shape.ShowSelectedDrillFeature();
            shape.Timer1_Timer();
            return;
        }
    ADD_FAILURE() << "no hole at height " << y;
}

} // namespace

// A step of half B (or B typed) that leaves a hole taken from the shape edge
// above the top or below the bottom, within the 4 mm the box allows: the
// hole stays where it was shown and the edger is sent a record that puts it
// there, in either eye choice, whether or not the hole was picked; the record
// editor shows it where the shape editor did.
TEST_F(RecordShapeWalk, AHoleTheOutlineNoLongerReachesIsSentWhereItIsShown)
{
    const QByteArray base =
        testsupport::readFile(QStringLiteral(VANTREL_TEST_PACKETS "/wider_left_edge_box_holes.vca"));
    const QString job = db.file(QStringLiteral("W1.Job"));
    std::vector<std::pair<testsupport::HoleBeyondTheOutline, bool>> cases; // with: the hole picked
    for (const testsupport::HoleBeyondTheOutline &c : testsupport::holesBeyondTheOutline())
        cases.emplace_back(c, false);
    cases.emplace_back(cases.front().first, true);
    for (const auto &[c, picked] : cases) {
        for (const int eyes : {1, 2, 0}) {
            SCOPED_TRACE(std::string(c.name) + (picked ? ", hole picked" : "") +
                         (eyes == 1 ? " right" : eyes == 2 ? " left" : " both"));
            app::CurrentRecordId.clear();
            ASSERT_GE(db::Execute(QStringLiteral("delete from [FrameInventory]")), 0);
            ASSERT_GE(db::Execute(QStringLiteral("delete from [VCADrillData]")), 0);
            const QString id = importPacket(base + c.hole);
            QList<QPointF> before, shown;
            std::array<std::set<std::pair<int, int>>, 2> drawn;
            const Walked walked = walkOnce(
                id, eyes, false,
                [&](frmShapeScannerEditor &shape) {
                    before = holesByHeight(shape);
                    c.change(shape);
                    EXPECT_NEAR(c.y > 0 ? shape.state.ShapeHalfB[0] : shape.state.ShapeHalfB[1], 15.0, 0.05)
                        << "the step was carried out";
                    if (picked)
                        pickHoleAt(shape, c.y);
                    shown = holesByHeight(shape);
                },
                true,
                [&](frmFrameEditHighRes &editor, platform::ScriptedPrompt &) {
                    drawn = {holePixels(editor, 0), holePixels(editor, 1)};
                });
            EXPECT_EQ(walked.asked, askedThenExit());
            ASSERT_EQ(shown.size(), 3);
            ASSERT_EQ(before.size(), 3);
            const qsizetype at = c.y > 0 ? 2 : 0; // the hole beyond the outline, by height
            EXPECT_NEAR(shown[at].x(), before[at].x(), 0.01) << "the hole stays where it was shown";

            testsupport::expectSameHoles(shown, exportedAndBack(id, eyes, job));
            // Both eyes' previews, the eye not edited as well: each hole where it was drawn.
            inRecordEditor(id, [&](frmFrameEditHighRes &editor) {
                for (const int eye : {0, 1})
                    EXPECT_LE(pixelsMoved(drawn[std::size_t(eye)], holePixels(editor, eye)), 2u)
                        << "pixels in either hole colour that differ, eye " << eye;
            });
        }
    }
}

// A size typed that puts the top a few thousandths above a hole taken from
// the shape edge (the outline as stored reaching the hole's height, or no
// longer): Save Exit, the record's save and Job Export send records that put
// each hole where the shape editor showed it, in every eye choice, and the
// record editor shows them where the program's own import does.
TEST_F(RecordShapeWalk, AHoleJustBelowATypedTopIsSentWhereItIsShown)
{
    const QByteArray packet = testsupport::widerLeftWithAHoleNearTheTop();
    const QString job = db.file(QStringLiteral("W1.Job"));
    for (const testsupport::SizeTyped &c : testsupport::topsTypedJustAboveTheHole()) {
        for (const int eyes : {1, 2, 0}) {
            SCOPED_TRACE(c.name + (eyes == 1 ? " right" : eyes == 2 ? " left" : " both"));
            app::CurrentRecordId.clear();
            ASSERT_GE(db::Execute(QStringLiteral("delete from [FrameInventory]")), 0);
            ASSERT_GE(db::Execute(QStringLiteral("delete from [VCADrillData]")), 0);
            const QString id = importPacket(packet);
            QList<QPointF> shown;
            std::array<std::set<std::pair<int, int>>, 2> drawn;
            const Walked walked = walkOnce(
                id, eyes, false,
                [&](frmShapeScannerEditor &shape) {
                    c.apply(shape, eyes == 2);
                    EXPECT_NEAR(shape.state.ShapeHalfB[0], 15.5, 0.01) << "the size was carried out";
                    shown = holesByHeight(shape);
                },
                true,
                [&](frmFrameEditHighRes &editor, platform::ScriptedPrompt &) {
                    drawn = {holePixels(editor, 0), holePixels(editor, 1)};
                });
            EXPECT_EQ(walked.asked, askedThenExit());
            ASSERT_EQ(shown.size(), 3);
            testsupport::expectSameHoles(shown, exportedAndBack(id, eyes, job));
            inRecordEditor(id, [&](frmFrameEditHighRes &editor) {
                for (const int eye : {0, 1})
                    EXPECT_LE(pixelsMoved(drawn[std::size_t(eye)], holePixels(editor, eye)), 2u)
                        << "pixels in either hole colour that differ, eye " << eye;
            });
        }
    }
}

namespace
{

// A round frame of 25 mm with 0.07 mm of noise on every radius, both eyes, a
// shelf on the right, and a hole from the nasal edge near the top.
QByteArray noisyRoundWithShelf()
{
    QByteArray text = "REQ=FIL\r\nJOB=W2\r\nFMFR=Public\r\nFRAM=Round\r\nEYESIZ=50\r\nDBL=18\r\n";
    for (const char *eye : {"R", "L"}) {
        text += QByteArray("TRCFMT=1;360;E;") + eye + ";F\r\n";
        for (int first = 0; first < 360; first += 10) {
            QByteArrayList radii;
            for (int i = first; i < first + 10; ++i)
                radii << QByteArray::number(2500 + (i * 7 % 3 - 1) * 7);
            text += "R=" + radii.join(';') + "\r\n";
        }
    }
    return text + "_SHLFFMT=1;12;E;R;F\r\n_S=2300;2300;2300;2300;2300;2300;2300;2300;2300;2300;2300;2300\r\n" +
           "DRILLE=R;ENR;2.00;24.00;1.60;;;.00;0;F;;\r\n";
}

} // namespace

// Smart Smooth with the shelf ticked changes outline, shelf and holes in one
// step: one Undo takes them all back together, and what is saved then sends
// each hole where the editor shows it.
TEST_F(RecordShapeWalk, OneUndoTakesSmartSmoothBackWithItsHoles)
{
    const QString job = db.file(QStringLiteral("W2.Job"));
    for (const int eyes : {1, 0}) {
        SCOPED_TRACE(eyes == 1 ? "right" : "both");
        app::CurrentRecordId.clear();
        ASSERT_GE(db::Execute(QStringLiteral("delete from [FrameInventory]")), 0);
        ASSERT_GE(db::Execute(QStringLiteral("delete from [VCADrillData]")), 0);
        const QString id = importPacket(noisyRoundWithShelf());
        QList<QPointF> shown;
        const Walked walked = walkOnce(
            id, eyes, false,
            [&](frmShapeScannerEditor &shape) {
                if (!shape.ApplyChangeCheck[1]->isChecked())
                    shape.ApplyChangeCheck[1]->click();
                ASSERT_TRUE(shape.ApplyChangeCheck[1]->isChecked());
                ASSERT_GE(shape.state.ShelfRadii.size(), 12u);
                const std::vector<double> outline = shape.state.TraceRadii, shelf = shape.state.ShelfRadii;
                const QList<QPointF> before = holesShown(shape);
                ASSERT_EQ(before.size(), 1);
                shape.CmdSmartSmooth->click();
                ASSERT_NE(shape.state.TraceRadii, outline) << "Smart Smooth changed the outline";
                shape.Command5->click(); // Undo
                EXPECT_EQ(shape.state.TraceRadii, outline);
                EXPECT_EQ(shape.state.ShelfRadii, shelf);
                EXPECT_EQ(holesShown(shape), before);
                shown = holesShown(shape);
            },
            true);
        EXPECT_EQ(walked.asked, askedThenExit());
        ASSERT_EQ(shown.size(), 1);
        testsupport::expectSameHoles(shown, exportedAndBack(id, eyes, job));
    }
}

// Right Only, half B above the centre stepped to 6: the hole near the top
// would lie 9.5 mm above it, and the step is refused ("Invalid Drill
// Position", "Click OK to undo this change"). Whatever comes right after the
// OK, before any event has run, comes after the undo: Save Exit and the
// record's save store nothing of the step, and a step of half B below the
// centre clicked at once is the one change made, which one Undo takes back.
TEST_F(RecordShapeWalk, ARefusedChangeIsUndoneBeforeTheNextCommand)
{
    const auto refuse = [&](frmShapeScannerEditor &shape) {
        walkPrompt->answers = {Answer::Ok};
        testsupport::sizeStep(SizeUpperHalfB, "6")(shape);
        ASSERT_EQ(walkPrompt->shown.size(), 1u);
        EXPECT_EQ(walkPrompt->shown[0].title, QStringLiteral("Invalid Drill Position"));
        EXPECT_TRUE(walkPrompt->shown[0].text.contains(QLatin1String("Click OK to undo this change.")));
        ASSERT_TRUE(shape.RefusalUndoPending()); // no event has run since the OK
    };
    const auto frame = [&] {
        app::CurrentRecordId.clear();
        EXPECT_GE(db::Execute(QStringLiteral("delete from [FrameInventory]")), 0);
        EXPECT_GE(db::Execute(QStringLiteral("delete from [VCADrillData]")), 0);
        return importPacket(testsupport::widerLeftWithAHoleNearTheTop());
    };
    {
        SCOPED_TRACE("Save Exit");
        const QString id = frame();
        const QStringList stored = rows(id);
        EXPECT_EQ(walkOnce(id, 1, false, refuse, true).asked, askedThenExit({QStringLiteral("Invalid Drill Position")}));
        EXPECT_EQ(rows(id), stored);
    }
    {
        SCOPED_TRACE("half B below the centre clicked");
        const QString id = frame();
        // Back to the opening: Discard Changes and Exit asks nothing.
        const Walked walked = walkOnce(
            id, 1, true,
            [&](frmShapeScannerEditor &shape) {
                const std::array<double, 2> halfB = shape.state.ShapeHalfB;
                refuse(shape);
                shape.NewValuetxt->setText(QStringLiteral("15"));
                QTest::mouseClick(shape.cmdShapeChange[SizeLowerHalfB], Qt::LeftButton);
                EXPECT_FALSE(shape.RefusalUndoPending());
                EXPECT_NEAR(shape.state.ShapeHalfB[0], halfB[0], 0.01);
                EXPECT_NEAR(shape.state.ShapeHalfB[1], 15.0, 0.05);
                shape.Command5->click(); // Undo
                EXPECT_NEAR(shape.state.ShapeHalfB[0], halfB[0], 0.01);
                EXPECT_NEAR(shape.state.ShapeHalfB[1], halfB[1], 0.01);
            },
            false);
        EXPECT_EQ(walked.asked, askedThenExit({QStringLiteral("Invalid Drill Position")}));
    }
}

// Right Only, half B above the centre stepped to 15, which leaves the hole
// near the top above the right's top (kept from the centre from then on),
// alone or with a hole added or another deleted in the same run: the left,
// without holes of its own and wider, is drilled with the right's and keeps
// every hole it had where it was; a hole deleted goes from the left too, one
// added is drilled on the left as the right's are. Left Only shows them there,
// every export sends the left what it sent before for the holes it had, and
// the Job Export brought back puts them there.
TEST_F(RecordShapeWalk, RightOnlyLeavesALeftTakingTheRightsHolesWhereTheyAre)
{
    for (const testsupport::StepBesideALeftTakingTheRights &c : testsupport::stepsBesideALeftTakingTheRights()) {
        SCOPED_TRACE(c.name);
        app::CurrentRecordId.clear();
        ASSERT_GE(db::Execute(QStringLiteral("delete from [FrameInventory]")), 0);
        ASSERT_GE(db::Execute(QStringLiteral("delete from [VCADrillData]")), 0);
        const QString id = importPacket(testsupport::widerLeftWithAHoleNearTheTop());
        const QString job = db.file(QStringLiteral("W1.Job"));
        const auto leftOnly = [&] {
            QList<QPointF> holes;
            EXPECT_EQ(
                walkOnce(id, 2, true, [&](frmShapeScannerEditor &shape) { holes = holesByHeight(shape); }, false)
                    .asked,
                askedThenExit());
            return holes;
        };
        const auto leftRecords = [&] {
            std::vector<QByteArrayList> out;
            for (const QByteArrayList &holes : holesOfEveryExport(id, job)) {
                out.emplace_back();
                for (const QByteArray &hole : holes)
                    if (hole.startsWith("DRILLE=L"))
                        out.back() << hole;
            }
            return out;
        };
        const QList<QPointF> before = leftOnly();
        ASSERT_EQ(before.size(), 3);
        const std::vector<QByteArrayList> sent = leftRecords();
        const Walked rightOnly =
            walkOnce(id, 1, false, [&](frmShapeScannerEditor &shape) { c.apply(shape); }, true);
        EXPECT_EQ(rightOnly.asked, askedThenExit());
        const QList<QPointF> after = leftOnly();
        c.expectLeftKept(before, after);
        // Every export.
        const std::vector<QByteArrayList> now = leftRecords();
        ASSERT_EQ(now.size(), sent.size());
        for (std::size_t e = 0; e < now.size(); ++e) {
            SCOPED_TRACE(e);
            c.expectLeftRecordsKept(sent[e], now[e]);
        }
        const QList<QPointF> back = exportedAndBack(id, 2, job);
        EXPECT_EQ(back.size(), after.size());
        testsupport::expectSameHoles(after, back);
    }
}
