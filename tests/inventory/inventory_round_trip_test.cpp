// An inventory made from every packet of the tests, each frame edited in the
// shape editor, sent out by each Export All of the main window and brought
// back by the edger import into the same rows: every column that changes on
// the way back follows a rule of the table below.

#include "main_window_fixture.h"

#include "app/oval_packet.h"

#include "db/db_connection.h"
#include "db/recordset.h"
#include "drill/drill_records.h"
#include "drill/drill_store.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "import/edger/import_run.h"
#include "platform/settings_store.h"
#include "platform/wait.h"
#include "records/eye_choice.h"
#include "records/frm_choose_side.h"
#include "support/test_support.h"
#include "support/window_walk.h"
#include "trace/packet_types.h"
#include "trace/unhandled_records.h"
#include "trace/value_lists.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

using platform::Answer;
using testsupport::WindowWalk;

namespace
{

enum class Eyes { Both, RightOnly };

// Every column of a frame's row ("R-A" -> "double [49.3]"), and every
// column of its drill rows ("drill R 1 Hole X"), each eye's in ID order.
using RowImage = QMap<QString, QString>;

QString cellText(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    return QString::fromLatin1(v.typeName()) + QStringLiteral(" [") +
           (v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
            : v.typeId() == QMetaType::Double   ? QString::number(v.toDouble(), 'g', 17)
                                                : v.toString()) +
           QLatin1Char(']');
}

RowImage rowImage(qlonglong id)
{
    RowImage out;
    QMap<QString, int> perSide;
    for (const bool drill : {false, true}) {
        QSqlQuery q(mod_Quarn_DB::DbConnection());
        q.prepare(drill ? QStringLiteral("select * from [VCADrillData] where [FrameID] = ? order by [Side] desc, [ID]")
                        : QStringLiteral("select * from [FrameInventory] where [ID] = ?"));
        q.addBindValue(id);
        EXPECT_TRUE(q.exec());
        while (q.next()) {
            const QSqlRecord record = q.record();
            const QString side = q.value(QStringLiteral("Side")).toString();
            const QString prefix =
                drill ? QStringLiteral("drill %1 %2 ").arg(side).arg(++perSide[side]) : QString();
            for (int i = drill ? 1 : 0; i < record.count(); ++i) // a drill row's ID is new after each import
                out[prefix + record.fieldName(i)] = cellText(q.value(i));
        }
    }
    return out;
}

// The text inside a cell's brackets; "" for NULL.
QString valueOf(const QString &cell)
{
    const qsizetype open = cell.indexOf(QStringLiteral(" ["));
    return open < 0 ? QString() : cell.mid(open + 2).chopped(1);
}

// What the windows show for a left eye without holes of its own: the
// coordinates of the right's holes where their records put them on the left
// lens ("drill L 1 Hole X" ...), as the record editor and Left Only draw them;
// nothing for a left eye with holes of its own.
RowImage shownLeftHoles(qlonglong id)
{
    std::vector<VCADrillDataRow> left, right;
    db::Recordset frame;
    EXPECT_TRUE(mod_ConvertDrillPoints::ReadDrillRows(qint32(id), QStringLiteral("L"), left));
    EXPECT_TRUE(mod_ConvertDrillPoints::ReadDrillRows(qint32(id), QStringLiteral("R"), right));
    EXPECT_TRUE(frame.open(QStringLiteral("select [L-TraceData], [L-TraceUnevenAngles] from [FrameInventory] where [ID] = ?"),
                           {id}));
    bool fromRight = false;
    const std::vector<VCADrillDataRow> rows = mod_Quarn_NewOMAcode::LeftEyeDrilledRows(
        left, right, mod_Quarn_NewOMAcode::SplitValueList(frame.text(QStringLiteral("L-TraceData"))),
        mod_Quarn_NewOMAcode::SplitValueList(frame.text(QStringLiteral("L-TraceUnevenAngles"))), fromRight);
    RowImage out;
    if (!fromRight)
        return out;
    int n = 0;
    for (const VCADrillDataRow &row : rows) {
        ++n;
        for (int reference = ReferenceCenter; reference <= ReferenceBoxEdge; ++reference) {
            const DrillCoordinates &set = row.Sets[std::size_t(reference)];
            const std::array<std::optional<double>, 4> values{set.X, set.Y, set.EndX, set.EndY};
            for (std::size_t i = 0; i < values.size(); ++i)
                out[QStringLiteral("drill L %1 ").arg(n) + mod_ConvertDrillPoints::DrillCoordinateColumns(reference)[i]] =
                    values[i] ? cellText(*values[i]) : cellText(QVariant());
        }
    }
    return out;
}

// One changed column of a row, with the whole row before and after, and the
// left's holes as the windows showed them before (shownLeftHoles).
struct Change {
    QString column, was, now; // was and now: the values, "" for NULL
    const RowImage &before, &after, &shown;
    QString eye() const { return column.left(2); } // "R-" or "L-"
    QString afterOf(const QString &c) const { return valueOf(after.value(c)); }
};

bool anyOf(const QString &column, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (column == QLatin1String("R-") + QLatin1String(name) || column == QLatin1String("L-") + QLatin1String(name))
            return true;
    return false;
}

bool sameNumbers(const QString &a, const QString &b)
{
    const QStringList x = mod_Quarn_NewOMAcode::SplitValueList(a), y = mod_Quarn_NewOMAcode::SplitValueList(b);
    if (x.size() != y.size())
        return false;
    for (qsizetype i = 0; i < x.size(); ++i)
        if (std::abs(x[i].toDouble() - y[i].toDouble()) > 0.005 + 1e-9)
            return false;
    return true;
}

// Kept text without its _ZFMT blocks (the header and its value lines).
QString withoutKeptHeights(const QString &kept)
{
    QStringList lines;
    bool inBlock = false;
    for (const QString &line : kept.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("_ZFMT=")))
            inBlock = true;
        else if (inBlock && !line.startsWith(QLatin1String("_Z=")) && !line.startsWith(QLatin1String("_ZA=")))
            inBlock = false;
        if (!inBlock)
            lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// The rules by which a column may change on the way back in: column, rule,
// why. Each rule names the columns it covers and when the change is its own.
struct Rule {
    const char *columns, *rule, *why;
    std::function<bool(const Change &)> holds;
};

const std::vector<Rule> &rules()
{
    static const std::vector<Rule> table = {
        {"R-/L-ETYPE", "an unknown edge type (?) comes back as 0",
         "the packets carry an unknown type as ETYP=0 and FTYP=0, which the import reads as code 0",
         [](const Change &c) {
             return anyOf(c.column, {"ETYPE"}) && c.now == QLatin1String("0") &&
                    (c.was.isEmpty() || c.was == QLatin1String("?") || c.was == QLatin1String("-"));
         }},
        {"R-/L-ETYPE", "an eye with edge-finish segments comes back Custom (5)",
         "the import stores an eye that has segments as Custom",
         [](const Change &c) {
             return anyOf(c.column, {"ETYPE"}) && c.now == QLatin1String("5") &&
                    mod_Quarn_DB::EyeHasSegments(c.afterOf(c.eye() + QStringLiteral("BevelDetail")));
         }},
        {"R-/L-BevelDetail", "an eye without segments beside one with segments comes back as one full-circle "
                             "segment of its edge type",
         "the export sends such an eye all round as its edge code says (_BEVEL=L;t;0;35999)",
         [](const Change &c) {
             return anyOf(c.column, {"BevelDetail"}) && !mod_Quarn_DB::EyeHasSegments(c.was) &&
                    c.now.endsWith(QLatin1String(";0;35999")) && c.now.count(QLatin1Char('\n')) == 0;
         }},
        {"R-/L-TRCFMT, R-/L-SHLFFMT", "the format line is the one the export wrote for the outline",
         "the writer writes each block's header from the stored points (count, E or U by the angle list, "
         "the _SHLFFMT label); a header stored with the old outline is not sent",
         [](const Change &c) {
             const bool trace = anyOf(c.column, {"TRCFMT"}), shelf = anyOf(c.column, {"SHLFFMT"});
             if (!trace && !shelf)
                 return false;
             const QString data = c.afterOf(c.eye() + (trace ? QStringLiteral("TraceData") : QStringLiteral("ShelfData")));
             const QString angles =
                 c.afterOf(c.eye() + (trace ? QStringLiteral("TraceUnevenAngles") : QStringLiteral("ShelfUnevenAngles")));
             const QStringList f = c.now.section(QLatin1Char('='), 1).split(QLatin1Char(';'));
             return c.now.startsWith(QLatin1String(trace ? "TRCFMT=" : "_SHLFFMT=")) && f.size() == 5 &&
                    f[1].toInt() == mod_Quarn_NewOMAcode::SplitValueList(data).size() &&
                    f[2] == QLatin1String(angles.isEmpty() ? "E" : "U") && f[3] == c.eye().left(1);
         }},
        {"R-/L-TraceData, -TraceUnevenAngles, -ShelfData, -ShelfUnevenAngles, -ZData, -ZUnevenAngles",
         "the same numbers, written with the reader's digits",
         "outlines go out in hundredths of a millimetre (or the units of format 5) and are read back as numbers: "
         "25.10 comes back 25.1, 0 comes back .00",
         [](const Change &c) {
             return anyOf(c.column, {"TraceData", "TraceUnevenAngles", "ShelfData", "ShelfUnevenAngles", "ZData",
                                     "ZUnevenAngles"}) &&
                    sameNumbers(c.was, c.now);
         }},
        {"R-/L-ZUnevenAngles, -TraceUnevenAngles, -ShelfUnevenAngles",
         "an angle list that does not hold one angle per value comes back empty",
         "the writer sends angles only beside as many values; the values then go out evenly spaced "
         "(a packet's 395 heights with 400 angles)",
         [](const Change &c) {
             static const std::pair<const char *, const char *> lists[] = {
                 {"ZUnevenAngles", "ZData"}, {"TraceUnevenAngles", "TraceData"}, {"ShelfUnevenAngles", "ShelfData"}};
             for (const auto &[angles, values] : lists)
                 if (c.column == c.eye() + QLatin1String(angles))
                     return c.now.isEmpty() &&
                            mod_Quarn_NewOMAcode::SplitValueList(c.was).size() !=
                                mod_Quarn_NewOMAcode::SplitValueList(
                                    valueOf(c.before.value(c.eye() + QLatin1String(values))))
                                    .size();
             return false;
         }},
        {"Data1", "a kept Z block the row's heights no longer match comes back without it",
         "a _ZFMT block of the edger goes out as sent only while the row holds its heights; after an outline "
         "edit the writer sends the row's own Z instead, and the import keeps what the packet does not read",
         [](const Change &c) { return c.column == QLatin1String("Data1") && withoutKeptHeights(c.was) == c.now; }},
        {"drill rows of the left", "a left eye without holes of its own comes back with the right's as its own, "
                                   "where the windows showed them",
         "the export sends a left eye without holes of its own the right's records in the reference they are "
         "sent in (from the centre mirrored), and the import places each on the left's own outline and box, "
         "where the record window and Left Only drew it, deriving the other references there",
         [](const Change &c) {
             if (!c.column.startsWith(QLatin1String("drill L ")) || c.before.contains(c.column))
                 return false;
             const QString right = QStringLiteral("drill R") + c.column.mid(7);
             if (c.shown.contains(c.column))
                 return sameNumbers(c.now, valueOf(c.shown.value(c.column)));
             if (c.column.endsWith(QLatin1String(" Side")))
                 return c.now == QLatin1String("L");
             if (c.column.endsWith(QLatin1String(" Notes")) || c.column.endsWith(QLatin1String(" FrameID")))
                 return true;
             return c.now == valueOf(c.before.value(right)) ||
                    (c.before.contains(right) && sameNumbers(c.now, valueOf(c.before.value(right))));
         }},
        {"drill rows: Notes", "a hole comes back noted as imported from the edger",
         "the import stores each eye's holes afresh from its hole records, noting where they came from",
         [](const Change &c) {
             return c.column.startsWith(QLatin1String("drill ")) && c.column.endsWith(QLatin1String(" Notes")) &&
                    c.now == QLatin1String("Imported from an Tavix edger");
         }},
    };
    return table;
}

} // namespace

class InventoryRoundTrip : public MainWindow
{
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        platform::setWaitOverride([](double) { platform::processEvents(); });
        records::OpenEyeChoice = &frmChooseSide::Open;
        records::OpenShapeEditor = [](records::RecordEditorLink &record) {
            frmShapeScannerEditor::ShowEditor(record, QApplication::activeWindow());
        };
        for (const char *key : {"LastFrameExportDir", "LastJobExportDir", "LastVCAExportDir"})
            platform::SaveSetting(QLatin1String(key), out.path());
        runner.emplace([](QDialog &dialog) {
            if (const std::optional<int> result = importAllOrChooseFolder(dialog))
                return *result;
            if (qobject_cast<frmFrameEditHighRes *>(&dialog) || qobject_cast<frmChooseSide *>(&dialog) ||
                qobject_cast<frmShapeScannerEditor *>(&dialog))
                return dialog.exec();
            return login(true)(dialog);
        });
        ASSERT_TRUE(w.Form_Load());
    }
    void TearDown() override
    {
        w.Command2_Click();
        platform::setWaitOverride({});
        records::OpenEyeChoice = nullptr;
        records::OpenShapeEditor = nullptr;
        MainWindow::TearDown();
    }

    // The edger import window over the files of `folder`, every file ticked,
    // for an import mode (0 frame, 1 VCA, 2 job files), at its defaults.
    void importFolder(const QString &folder, int mode)
    {
        platform::SaveSetting(edgerimport::ImportFolderKey(mode), folder);
        (mode == 0 ? w.mnuImportQuarnData : mode == 1 ? w.mnuImportVCATraceData : w.mnuImportJobData)->trigger();
    }

    // Brings in every packet of the tests, one file at a time, as "Import
    // Edger Frame Data" takes it; the row each file wrote, named after the files.
    std::map<qlonglong, QString> importEveryPacket()
    {
        std::map<qlonglong, QString> rows;
        const QDir data(QStringLiteral(VANTREL_TEST_DATA));
        for (const char *folder : {"packets", "edger"}) {
            const QDir dir(data.filePath(QLatin1String(folder)));
            for (const QString &name : dir.entryList({QStringLiteral("*.vca")}, QDir::Files, QDir::Name)) {
                QTemporaryDir one;
                QFile::copy(dir.filePath(name), QDir(one.path()).filePath(name));
                app::CurrentRecordId.clear();
                prompt->shown.clear();
                importFolder(one.path(), 0);
                const QString file = QLatin1String(folder) + QLatin1Char('/') + name;
                const bool stored = !prompt->shown.empty() &&
                                    (prompt->shown.back().text.contains(QStringLiteral("Total Imported: 1")) ||
                                     prompt->shown.back().text.contains(QStringLiteral("Total Updated: 1")));
                if (!stored) {
                    refused << file;
                    continue;
                }
                const qlonglong id = w.frrs().value(QStringLiteral("ID")).toLongLong();
                QString &named = rows[id];
                named += (named.isEmpty() ? QString() : QStringLiteral(" + ")) + file;
            }
        }
        // Packets made for the rules of holes and heights, each its own frame.
        int made = 0;
        for (const auto &[name, records] : madePackets()) {
            QTemporaryDir one;
            const QString file = QStringLiteral("made/") + QLatin1String(name);
            testsupport::writeFile(QDir(one.path()).filePath(QStringLiteral("made.vca")),
                                   "JOB=M" + QByteArray::number(++made) + "\r\nFMFR=Made\r\nFRAM=" +
                                       QByteArray(name) + "\r\nEYESIZ=52\r\n" + records);
            app::CurrentRecordId.clear();
            prompt->shown.clear();
            importFolder(one.path(), 0);
            if (prompt->shown.empty() || !prompt->shown.back().text.contains(QStringLiteral("Total Imported: 1"))) {
                refused << file;
                continue;
            }
            // The import names each hole record it neither reads nor keeps.
            for (const QByteArray &record : mod_Quarn_DB::UnreadHoleRecords(records))
                EXPECT_TRUE(prompt->shown.back().text.contains(QStringLiteral("hole record not read, not sent: ") +
                                                               QString::fromLatin1(record)))
                    << file.toStdString() << ": " << prompt->shown.back().text.toStdString();
            rows[w.frrs().value(QStringLiteral("ID")).toLongLong()] = file;
        }
        prompt->shown.clear();
        return rows;
    }

    // Right-only holes, a hole of each eye's own, a blank before a hole
    // record's reference, hole records the reader does not take (beside one
    // it takes; alone: in double quotes, short of fields, an older one), the right's
    // heights under the edger's labels and the left's under the plain ones,
    // one trace and one Z block for both eyes.
    static std::vector<std::pair<const char *, QByteArray>> madePackets()
    {
        const QByteArray oval = testsupport::ovalTraces(360);
        QByteArray both = oval;
        both.truncate(both.indexOf("TRCFMT=", 1));
        both.replace(";R;", ";B;");
        const QByteArray right = "DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;\r\n";
        return {
            {"right holes", oval + right},
            {"each eye's own hole", oval + right + "DRILLE=L;CR;-14.00;5.00;2.00;;;.00;0;F;;\r\n"},
            {"a blank before the reference", oval + "DRILLE=R; CR;10.00;3.25;1.60;;;.00;0;F;;\r\n"},
            {"unread hole records",
             oval + right + "DRILLE=R;XR;12.00;3.25;1.60;;;.00;0;F;;\r\nDRILLE= R;CR;12.00;3.25;1.60;;;.00;0;F;;\r\n"
                            "DRILL=RIGHT;12.00;3.25;1.60;;;.00;F;;\r\ndrill=r ;1\r\n"},
            {"hole records in double quotes",
             oval + "\"DRILLE=R;CR;12.00;3.25;1.60;;;.00;0;F;;\"\r\n\"DRILLE=L\";CR;-12.00;3.25;1.60;;;.00;0;F;;\r\n"},
            {"a hole record short of fields", oval + "DRILLE=R;CR;14.00;3.25;1.60;;;.00;0;F\r\n"},
            {"an older hole record alone", oval + "DRILL=R;10.00;3.25;1.60;;;.00;F;;\r\n"},
            {"mixed height labels",
             oval + "_ZFMT=1;4;E;R;F\r\n_Z=150;160;170;180\r\nZFMT=1;4;E;L;F\r\nZ=250;260;270;280\r\n"},
            {"one Z block for both eyes", both + "_ZFMT=1;4;E;B;F\r\n_Z=150;160;170;180\r\n"},
        };
    }

    // The record window on the listed row `id`: a missing job number, and a
    // missing manufacturer, style or eye size, typed (each export kind needs
    // its name); Edit Shape, the eyes chosen, the outline moved 0.1 mm, Save
    // Exit, Save, Exit. False when the row has no right outline to edit.
    bool editRow(qlonglong id, Eyes eyes)
    {
        int row = -1;
        for (int r = 0; r < w.frrs().recordCount(); ++r)
            if (w.frrs().textAt(r, w.frrs().fieldIndex(QStringLiteral("ID"))) == QString::number(id))
                row = r;
        EXPECT_GE(row, 0) << id;
        w.DataGrid1->setCurrentIndex(w.DataGrid1->model()->index(row, 0));
        bool edited = false;
        WindowWalk walk;
        frmFrameEditHighRes *record = nullptr;
        const auto leave = [&] {
            EXPECT_TRUE(record->cmdUpdate_Click());
            prompt->answers = {Answer::No}; // "Save Current Job?": the row is saved
            record->Command1_Click();
        };
        walk.then(
            QStringLiteral("record window"), [] { return WindowWalk::modal<frmFrameEditHighRes>(); },
            [&] {
                record = WindowWalk::modal<frmFrameEditHighRes>();
                const auto type = [&](int field, const QString &text) {
                    auto *box = qobject_cast<QLineEdit *>(record->txtFields[field]);
                    ASSERT_NE(box, nullptr);
                    if (!box->text().isEmpty() && box->text() != QLatin1String("?"))
                        return;
                    box->setFocus();
                    box->selectAll();
                    QTest::keyClicks(box, text);
                };
                type(records::field::Job, QStringLiteral("RT%1").arg(id));
                type(records::field::Manufacturer, QStringLiteral("Trip"));
                type(records::field::StyleName, QStringLiteral("Row %1").arg(id));
                type(records::field::EyeSize, QStringLiteral("50"));
                const QString right = record->model().FieldText(records::exchange::RTraceData);
                if (mod_Quarn_NewOMAcode::SplitValueList(right).size() < app::MinTracePoints) {
                    leave();
                    return;
                }
                walk.then(
                    QStringLiteral("eye choice"), [] { return WindowWalk::modal<frmChooseSide>(); },
                    [eyes] {
                        auto *choice = WindowWalk::modal<frmChooseSide>();
                        (eyes == Eyes::Both ? choice->Command1 : choice->Command2[0])->click();
                    });
                walk.then(
                    QStringLiteral("shape editor"), [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
                    [&] {
                        auto *shape = WindowWalk::modal<frmShapeScannerEditor>();
                        shape->RightCmd->click(); // the outline moves 0.1 mm
                        edited = !shape->state.ShapeUnchanged;
                        shape->Command1->click(); // Save Exit
                    });
                walk.then(
                    QStringLiteral("record window back"),
                    [&] { return WindowWalk::modal<frmFrameEditHighRes>() == record; }, leave);
                record->Command9->click();
            });
        walk.start();
        w.cmdEdit_Click();
        EXPECT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
        return edited;
    }

    static int frameCount()
    {
        db::Recordset rs;
        return rs.open(QStringLiteral("select [ID] from [FrameInventory]")) ? rs.recordCount() : -1;
    }

    void roundTrip(Eyes eyes);

    // A copy of the stored rows, every value as stored, and the rows put back from it.
    void keepTables()
    {
        for (const char *table : {"FrameInventory", "VCADrillData"}) {
            db::Recordset rs;
            ASSERT_TRUE(rs.open(QStringLiteral("select [sql] from [sqlite_master] where [name] = ?"),
                                {QLatin1String(table)}));
            QString create = rs.text(QStringLiteral("sql"));
            create.replace(QStringLiteral("CREATE TABLE \"%1\"").arg(QLatin1String(table)),
                           QStringLiteral("CREATE TEMP TABLE \"Kept%1\"").arg(QLatin1String(table)));
            ASSERT_GE(db::Execute(create), 0) << create.toStdString();
            ASSERT_GE(db::Execute(QStringLiteral("insert into [Kept%1] select * from [%1]").arg(QLatin1String(table))), 0);
        }
    }
    void restoreTables()
    {
        for (const char *table : {"VCADrillData", "FrameInventory"}) {
            ASSERT_GE(db::Execute(QStringLiteral("delete from [%1]").arg(QLatin1String(table))), 0);
            ASSERT_GE(db::Execute(QStringLiteral("insert into [%1] select * from [Kept%1]").arg(QLatin1String(table))), 0);
        }
        w.FindEditIDShowAll();
    }

    QTemporaryDir out;
    QStringList refused;
    std::optional<platform::ScopedDialogRunner> runner;
    frmFrameInventory w;
};

// Every packet of the tests, the frames edited by the eye choice, each Export
// All of the main window in turn from the same stored rows, and the edger
// import of the written files back into them: every column that changes
// follows a rule of the table.
void InventoryRoundTrip::roundTrip(Eyes eyes)
{
    struct Kind {
        const char *name;
        void (frmFrameInventory::*exportAll)();
        int importMode;
    };
    const Kind kinds[] = {{"Export All Frames", &frmFrameInventory::mnuQuarnExportAllFrames_Click, 0},
                          {"VCA Export All Frames", &frmFrameInventory::mnuExportVCATraceData_Click, 1},
                          {"Export All Jobs", &frmFrameInventory::mnuQuarnExportAllJobs_Click, 2}};
    QElapsedTimer clock;
    clock.start();
    const std::map<qlonglong, QString> rows = importEveryPacket();
    EXPECT_EQ(refused, QStringList{"packets/label_fallback.vca"}); // neither a trace nor a job
    int edited = 0;
    for (const auto &[id, name] : rows)
        edited += editRow(id, eyes) ? 1 : 0;
    // Every row but the one whose right outline has too few points to edit (skipped_radii.vca).
    EXPECT_EQ(edited, int(rows.size()) - 1);
    std::map<qlonglong, RowImage> before, shownLeft;
    for (const auto &[id, name] : rows) {
        before[id] = rowImage(id);
        shownLeft[id] = shownLeftHoles(id);
    }
    keepTables();
    const qint64 walked = clock.elapsed();

    QStringList unexplained;
    QMap<QString, QStringList> applied; // rule -> column, road and row
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        restoreTables();
        QDir(out.path()).removeRecursively();
        QDir().mkpath(out.path());
        prompt->shown.clear();
        (w.*kind.exportAll)();
        for (const platform::MessageRequest &m : prompt->shown)
            ADD_FAILURE() << m.title.toStdString() << ": " << m.text.toStdString();
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), rows.size());
        prompt->shown.clear();
        importFolder(out.path(), kind.importMode);
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_EQ(prompt->shown[0].text, QStringLiteral("Total Imported: 0\nTotal Updated: %1\n").arg(rows.size()));
        EXPECT_EQ(frameCount(), int(rows.size())) << "the import added rows";

        for (const auto &[id, name] : rows) {
            const RowImage &was = before[id];
            const RowImage now = rowImage(id);
            QStringList columns = was.keys() + now.keys();
            columns.removeDuplicates();
            for (const QString &column : columns) {
                const QString a = was.value(column, QStringLiteral("none")), b = now.value(column, QStringLiteral("none"));
                if (a == b)
                    continue;
                const Change change{column, valueOf(a), valueOf(b), was, now, shownLeft[id]};
                const QString where = QLatin1String(kind.name) + QStringLiteral(", ") + name + QStringLiteral(": ");
                const auto rule = std::find_if(rules().begin(), rules().end(),
                                               [&](const Rule &r) { return r.holds(change); });
                if (rule == rules().end())
                    unexplained << where + column + QStringLiteral(" ") + a.left(100) + QStringLiteral(" -> ") +
                                       b.left(100);
                else
                    applied[QLatin1String(rule->rule)] << column + QStringLiteral(" (") + where.chopped(2) + QLatin1Char(')');
            }
        }
    }
    EXPECT_EQ(unexplained, QStringList());
    std::printf("%zu rows, %d edited; %lld ms to import and edit, %lld ms in all\n", rows.size(), edited,
                static_cast<long long>(walked), static_cast<long long>(clock.elapsed()));
    for (auto it = applied.constBegin(); it != applied.constEnd(); ++it)
        std::printf("  %lld x %s: %s\n", static_cast<long long>(it.value().size()), qPrintable(it.key()),
                    qPrintable(it.value().join(QStringLiteral("; "))));
}

TEST_F(InventoryRoundTrip, EditBothThenEveryExportAllAndBackFollowsTheRules)
{
    roundTrip(Eyes::Both);
}

TEST_F(InventoryRoundTrip, EditRightOnlyThenEveryExportAllAndBackFollowsTheRules)
{
    roundTrip(Eyes::RightOnly);
}

// An older hole record (DRILL=) travels only with the DRILLE= records of its
// eye that came in the same packet: a hole that comes only as DRILL= is
// shown by no window and cannot be removed, so no export of the inventory
// sends it, nor one of a left eye that came without DRILLE= records and is
// sent the right's holes mirrored. Every other unread line goes as sent.
TEST_F(InventoryRoundTrip, AHoleNoWindowShowsGoesOutWithNoExport)
{
    const QByteArray head = "JOB=OH1\r\nFMFR=Older\r\nFRAM=Holes\r\nEYESIZ=52\r\nXSTATION=7\r\n";
    const QByteArray rightOld = "DRILL=R;10.00;3.25;1.60;;;.00;F;;",
                     leftOld = "DRILL=L;-10.00;3.25;1.60;;;.00;F;;";
    const struct {
        const char *name;
        QByteArray records;
        QByteArrayList sent; // DRILL= lines every export sends
    } cases[] = {
        {"holes only as older records", rightOld + "\r\n" + leftOld + "\r\n", {}},
        {"the right's hole in both forms, the left's only as an older record",
         "DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;\r\n" + rightOld + "\r\n" + leftOld + "\r\n",
         {rightOld}},
    };
    const struct {
        const char *name;
        void (frmFrameInventory::*exportAll)();
    } kinds[] = {{"Export All Frames", &frmFrameInventory::mnuQuarnExportAllFrames_Click},
                 {"VCA Export All Frames", &frmFrameInventory::mnuExportVCATraceData_Click},
                 {"Export All Jobs", &frmFrameInventory::mnuQuarnExportAllJobs_Click}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(db::Execute(QStringLiteral("delete from [FrameInventory]")), 0);
        ASSERT_GE(db::Execute(QStringLiteral("delete from [VCADrillData]")), 0);
        QTemporaryDir in;
        testsupport::writeFile(QDir(in.path()).filePath(QStringLiteral("older.vca")),
                               head + testsupport::ovalTraces(360) + c.records);
        prompt->shown.clear();
        importFolder(in.path(), 0);
        ASSERT_EQ(frameCount(), 1);
        for (const auto &kind : kinds) {
            SCOPED_TRACE(kind.name);
            QDir(out.path()).removeRecursively();
            QDir().mkpath(out.path());
            prompt->shown.clear();
            (w.*kind.exportAll)();
            EXPECT_TRUE(prompt->shown.empty()) << prompt->shown[0].text.toStdString();
            const QStringList files = QDir(out.path()).entryList(QDir::Files);
            ASSERT_EQ(files.size(), 1);
            QByteArrayList drill, kept;
            for (const QByteArray &line :
                 testsupport::readFile(QDir(out.path()).filePath(files[0])).split('\n')) {
                if (line.startsWith("DRILL="))
                    drill << line.trimmed();
                if (line.startsWith("XSTATION="))
                    kept << line.trimmed();
            }
            EXPECT_EQ(drill.join('\n').toStdString(), c.sent.join('\n').toStdString());
            EXPECT_EQ(kept, QByteArrayList{"XSTATION=7"});
        }
    }
}
