// One edger packet file imported into a fresh database.

#include "import/edger/edger_import.h"

#include "base/config_helpers.h"
#include "base/translate.h"
#include "db/db_connection.h"
#include "import/edger/import_run.h"
#include "import/stored_frame.h"
#include "jobs/tool_info.h"
#include "platform/prompt.h"
#include "support/test_database.h"
#include "support/test_support.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace edgerimport;
using importing::Outcome;

namespace
{

// Reads a packet file by name from the folder that the VANTREL_EDGER_PACKETS macro names, so each
// test starts from the same stored bytes and edits only an in-memory copy.
QByteArray fixture(const char *name) { return testsupport::readFile(QStringLiteral(VANTREL_EDGER_PACKETS "/") + name); }

using testsupport::packet;

} // namespace

class EdgerImport : public ::testing::Test
{
protected:
    // Each test starts from default app globals, with the app path inside its own database folder,
    // no translations loaded and the lens-material list built, so names and counters come out the
    // same whatever ran before.
    void SetUp() override
    {
        ASSERT_TRUE(database.isOpen());
        app::resetToDefaults();
        app::setAppPath(database.folder());
        modTranslate::Unload();
        mod_Quarn_Config::InitLensMaterials();
        // Duplicates are overwritten unless a test turns this off, and command-line mode starts
        // off.
        context.OverwriteTraceCheck = true;
        context.CommandLineJobMode = false;
        // Status texts are kept in order so a test can check the latest with statuses.last(); each
        // event pump is only counted.
        context.setStatus = [this](const QString &text) { statuses << text; };
        context.processEvents = [this] { ++pumps; };
    }
    // Puts globals such as the counters and CurrentRecordId back, so one test never sees
    // another's.
    void TearDown() override { app::resetToDefaults(); }

    // Every call writes the bytes to the same in.vca, replacing the previous bytes, and imports
    // that file under the listed name listed.vca, so the path on disk and the listed name differ.
    importing::FileResult import(const QByteArray &bytes)
    {
        const QString path = database.file(QStringLiteral("in.vca"));
        testsupport::writeFile(path, bytes);
        return ImportThisQuarnJobFile(path, QStringLiteral("listed.vca"), context);
    }
    // Imported/updated/skipped totals taken from the app globals, e.g. "1/1/0" after one added and
    // one updated file; they add up over a test's imports rather than per call.
    QString counters() const
    {
        return QStringLiteral("%1/%2/%3").arg(app::ImportedCount).arg(app::UpdatedCount).arg(app::SkippedCount);
    }
    // Column values of the row with this ID ("" for NULL), "|"-joined.
    QString columns(qint64 id, const QStringList &names)
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id});
        QStringList values;
        for (const QString &name : names)
            values << rs.text(name);
        return values.join(QLatin1Char('|'));
    }
    // Binds the values in order and reads the first column of the first row; a failed query or an
    // empty result gives -1, so it can never pass for a count of zero.
    int count(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(mod_Quarn_DB::DbConnection());
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }
    int frames() { return count(QStringLiteral("select count(*) from [FrameInventory]")); }
    int drills(qint64 id) { return count(QStringLiteral("select count(*) from [VCADrillData] where [FrameID] = ?"), {id}); }
    // Seeds a row through testsupport::storeFrame; its last argument comes back as the Remarks
    // "stored", which tests read to see that a row was left alone.
    qint64 store(const QString &job, const QString &manufacturer = {}, const QString &style = {},
                 const QString &eyeSize = {})
    {
        return testsupport::storeFrame(job, manufacturer, style, eyeSize, QStringLiteral("stored"));
    }

    // Declared before database, so the settings are in place before the database opens and are
    // destroyed after it.
    testsupport::FreshSettings settings;
    testsupport::TestDatabase database;
    // Passed to every import; tests change its flags and callbacks between imports.
    ImportContext context;
    QStringList statuses;
    int pumps = 0;
};

TEST_F(EdgerImport, NewOverwriteAndSkip)
{
    // In the fresh database the fixture matches no row, so it is added and becomes the current
    // record.
    const auto added = import(fixture("frame.vca"));
    ASSERT_EQ(added.outcome, Outcome::Added);
    EXPECT_EQ(app::CurrentRecordId, QString::number(added.id));
    EXPECT_EQ(counters(), QStringLiteral("1/0/0"));
    EXPECT_EQ(statuses.last(), QStringLiteral("Importing(1):    "));
    // One imported file pumps events once.
    EXPECT_EQ(pumps, 1);
    // The BEVP pair "2;4" leaves its right part, 2, in R-BEVP, and Data1 keeps only the line that
    // no column took up.
    EXPECT_EQ(columns(added.id, {"JOB", "Manufacturer", "Style Name", "EyeSize", "Bridge", "Remarks", "DBL",
                                 "R-ETYPE", "Type", "BEVP", "R-BEVP", "L-SHLFP", "R-RoughToolID"}),
              QStringLiteral("10442|Acme-Optical|Nova|52|18|Rimless for Mrs. K|18|1|Plastic||2|1|9"));
    EXPECT_EQ(columns(added.id, {"R-TRCFMT", "R-TraceData", "R-ZData", "R-TraceUnevenAngles"}),
              QStringLiteral("TRCFMT=1;12;E;R;F|25.00;24.50;23.00;22.00;23.00;24.50;26.00;26.50;26.00;25.00;24.50;"
                             "24.80|-.10;-.12;-.15;-.20;-.15;-.12;-.10;-.08;-.05;-.03;-.05;-.08|"));
    EXPECT_EQ(columns(added.id, {"Data1"}), QStringLiteral("XSTATION=7"));
    // R-A comes from the trace rather than from a packet line, so only a bound is checked.
    EXPECT_GT(columns(added.id, {"R-A"}).toDouble(), 40);
    // The fixture's drill records give two rows tied to the frame's ID.
    EXPECT_EQ(drills(added.id), 2);

    // Overwritten: the same row, "REM=?" keeps the remarks, no drill record removes the rows.
    app::CurrentRecordId = QStringLiteral("-1");
    // CurrentRecordId was set to -1 just above so the update can be seen setting it again; the
    // edits make the remarks unknown, rename the drill label so that no drill record is read, and
    // give a single bevel value.
    QByteArray again = fixture("frame.vca");
    again.replace("REM=Rimless for Mrs. K", "REM=?");
    again.replace("DRILLE=", "XDRILL=");
    again.replace("BEVP=2;4", "BEVP=5");
    const auto updated = import(again);
    EXPECT_EQ(updated.outcome, Outcome::Updated);
    EXPECT_EQ(updated.id, added.id);
    EXPECT_EQ(app::CurrentRecordId, QString::number(added.id));
    EXPECT_EQ(counters(), QStringLiteral("1/1/0"));
    // An update's status names the frame by manufacturer, style, eye size and bridge.
    EXPECT_EQ(statuses.last(), QStringLiteral("Updating (1): Acme-Optical Nova 52 18"));
    // A single BEVP value fills both eyes: "BEVP=5" gives 5 and 5.
    EXPECT_EQ(columns(added.id, {"Remarks", "R-BEVP", "L-BEVP"}), QStringLiteral("Rimless for Mrs. K|5|5"));
    // The overwrite drops both earlier drill rows even though the packet carries none.
    EXPECT_EQ(drills(added.id), 0);
    EXPECT_EQ(frames(), 1);

    // Skipped: nothing changes.
    context.OverwriteTraceCheck = false;
    app::CurrentRecordId = QStringLiteral("-1");
    // With overwriting off, the unchanged fixture matches the same row and is skipped, so R-BEVP
    // stays at the update's 5 and the drill rows stay at zero.
    const auto skipped = import(fixture("frame.vca"));
    EXPECT_EQ(skipped.outcome, Outcome::Skipped);
    EXPECT_EQ(app::CurrentRecordId, QStringLiteral("-1"));
    EXPECT_EQ(counters(), QStringLiteral("1/1/1"));
    EXPECT_EQ(statuses.last(), QStringLiteral("Skipping Duplicate (1): Acme-Optical Nova 52 18"));
    EXPECT_EQ(columns(added.id, {"R-BEVP"}), QStringLiteral("5"));
    EXPECT_EQ(drills(added.id), 0);
}

TEST_F(EdgerImport, WhichStoredRowIsTheDuplicate)
{
    // 300 sevens, longer than the 255-seven job stored below, which it must not match.
    const QString longJob = QString(300, QLatin1Char('7'));
    struct Case {
        const char *name;
        QByteArray packet;
        int expectRow; // index into the stored rows; -1 a new row
    };
    // Stored rows, in ID order.
    const QStringList jobs{"55", "12-3", "A1", QString(255, QLatin1Char('7')), "999999999999", "55"};
    QList<qint64> ids;
    // All six rows share manufacturer, style and eye size; the table is rebuilt before each case
    // so an update in one case cannot steer the next.
    const auto storeAll = [&] {
        db::Execute(QStringLiteral("delete from [FrameInventory]"));
        ids.clear();
        for (const QString &job : jobs)
            ids << store(job, QStringLiteral("Acme-Optical"), QStringLiteral("Nova"), QStringLiteral("52"));
    };
    // Read together, the cases show the rules. A known manufacturer, style and eye size match
    // ahead of JOB, with "/" read as "-" and letter case ignored. An unknown or missing part of
    // that key falls back to JOB, which also ignores case and a leading blank and reads "/" as
    // "-". A UPC of "12/3" finds no row even though row 1's job reads "12-3".
    const QList<Case> cases{
        {"three-part key with a cleaned manufacturer", packet({"FMFR=Acme/Optical", "FRAM=Nova", "EYESIZ=52", "JOB=A1"}), 0},
        {"all four stored rows share the three-part key: the lowest ID", packet({"FMFR=ACME-optical", "FRAM=Nova", "EYESIZ=52"}), 0},
        {"unknown manufacturer falls to JOB", packet({"FMFR=?", "FRAM=Nova", "EYESIZ=52", "JOB=A1"}), 2},
        {"unknown eye size falls to JOB", packet({"FMFR=Acme", "FRAM=Nova", "EYESIZ=?", "JOB=a1"}), 2},
        {"missing eye size falls to JOB", packet({"FMFR=Acme", "FRAM=Nova", "JOB=A1"}), 2},
        {"job with a slash", packet({"JOB=12/3"}), 1},
        {"job with a leading blank", packet({"JOB= 12-3"}), 1},
        {"job longer than its column", QByteArray("JOB=") + longJob.toLatin1() + "\r\n", -1},
        {"several matches: the lowest ID", packet({"JOB=55"}), 0},
        {"no key beside a twelve-nines row", packet({"HBOX=50.00;50.00", "REM=nothing to match"}), -1},
        {"UPC matched as read", packet({"FUPC=12/3"}), -1},
    };
    for (const Case &c : cases) {
        storeAll();
        // Counted after the rebuild, so an added case shows one more row and an updated case shows
        // the same six.
        const int before = frames();
        const auto result = import(c.packet);
        if (c.expectRow < 0) {
            EXPECT_EQ(result.outcome, Outcome::Added) << c.name;
            EXPECT_EQ(frames(), before + 1) << c.name;
        } else {
            EXPECT_EQ(result.outcome, Outcome::Updated) << c.name;
            EXPECT_EQ(result.id, ids[c.expectRow]) << c.name;
            EXPECT_EQ(frames(), before) << c.name;
        }
        // The twelve-nines row and the second "55" are never touched.
        EXPECT_EQ(columns(ids[4], {"Remarks"}) + columns(ids[5], {"Remarks"}), QStringLiteral("storedstored"))
            << c.name;
    }
}

// A UPC is stored as a packet carries it ("=" as "-"); a packet keyed by its
// UPC alone finds the row in either form, the earlier one as it was stored.
TEST_F(EdgerImport, AUpcHoldingAnEqualsSignFindsItsRowInEitherForm)
{
    for (const char *storedUpc : {"7=8", "7-8"}) {
        SCOPED_TRACE(storedUpc);
        db::Execute(QStringLiteral("delete from [FrameInventory]"));
        // The row gets an empty job so that only the UPC can match it.
        const qint64 id = store(QString());
        // The UPC is written straight into the column, bypassing the import, and exactly one row
        // must change.
        ASSERT_EQ(db::Execute(QStringLiteral("update [FrameInventory] set [UPC] = ? where [ID] = ?"),
                              {QString::fromLatin1(storedUpc), id}),
                  1);
        // The remarks show that "=" inside any value becomes "-" while "/" is kept.
        const auto result = import(packet({"FUPC=7=8", "REM=a=b/c"}));
        EXPECT_EQ(result.outcome, Outcome::Updated);
        EXPECT_EQ(result.id, id);
        EXPECT_EQ(frames(), 1);
        // A stored "7=8" is rewritten as "7-8" by the update.
        EXPECT_EQ(columns(id, {"UPC", "Remarks"}), QStringLiteral("7-8|a-b/c"));
    }
}

// A value the packet marks unknown ("?") or does not carry gives no value:
// over a stored row its columns stay as stored, a new row takes the
// import's defaults.
TEST_F(EdgerImport, AValueMarkedUnknownLeavesTheStoredColumn)
{
    mod_Quarn_ToolInfo::LoadToolTable();
    // With a shelf: an eye without one takes no shelf tool.
    const QByteArray trace = "TRCFMT=1;8;E;R;F\r\nR=2500;2400;2300;2400;2500;2400;2300;2400\r\n"
                             "_SHLFFMT=1;4;E;R;F\r\n_S=2300;2250;2100;2250\r\n";
    // Each label gives the stored row a value that the later imports can either leave alone or
    // change; two-part values are right;left.
    const std::initializer_list<const char *> labels = {
        "FMFR=Acme",   "FRAM=Nova",      "EYESIZ=52",   "BRGSIZ=18",   "FUPC=0123",        "DBL=18",
        "FTYP=2",      "ETYP=1",         "BEVP=3;4",    "BEVC=4.5;5",  "BEVM=0.5;1",
        "FCRV=5.25",   "LMATTYPE=2;5",   "CPID=1;0",    "POLISH=1;1",  "FPINB=1;1",        "PINB=1;1",
        "_SHLFP=3;4",  "_SHLFC=4;6",     "_SHLFM=1;-1", "_QVX_BEVA=F;12;D", "_QVX_ROUGH_TOOL=9;14",
        "_QVX_FINISH_TOOL=14;18", "_QVX_SHELF_TOOL=9;9"};
    // REQ=FIL and JOB=J1 come first, then the labels, then a right-eye trace with a right shelf.
    const QByteArray known = packet({"REQ=FIL", "JOB=J1"}) + packet(labels) + trace;
    const auto stored = import(known);
    ASSERT_EQ(stored.outcome, Outcome::Added);
    // Lists every column as name=value, so comparing two images catches a change in any column,
    // not only the named ones.
    const auto image = [](qint64 id) {
        QSqlQuery q(mod_Quarn_DB::DbConnection());
        q.prepare(QStringLiteral("select * from [FrameInventory] where [ID] = ?"));
        q.addBindValue(id);
        QStringList out;
        if (q.exec() && q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << q.record().fieldName(i) + QLatin1Char('=') + q.value(i).toString();
        return out;
    };
    const QStringList before = image(stored.id);
    // The stored row must hold non-default values, or "nothing changes" below would prove nothing.
    ASSERT_TRUE(before.contains("R-POLISH=1"));
    ASSERT_TRUE(before.contains("L-LMatType=5"));

    // Every value unknown: the row is found by its job and nothing changes.
    QByteArray unknown = packet({"REQ=FIL", "JOB=J1"});
    for (const char *label : labels) {
        const QByteArray line(label);
        // Each label keeps its name and gets "?", or "?;?" if it had two parts: "BEVP=3;4" becomes
        // "BEVP=?;?" and "_QVX_BEVA=F;12;D" becomes "_QVX_BEVA=?;?".
        unknown += line.left(line.indexOf('=') + 1) + (line.contains(';') ? "?;?\r\n" : "?\r\n");
    }
    unknown += trace;
    // With the manufacturer unknown, the row is found by JOB=J1.
    ASSERT_EQ(import(unknown).outcome, Outcome::Updated);
    EXPECT_EQ(image(stored.id), before);

    // One eye unknown, the other given; labels not carried.
    ASSERT_EQ(import(packet({"JOB=J1", "FMFR=Acme", "FRAM=Nova", "EYESIZ=52", "POLISH=?;0", "LMATTYPE=?;1",
                             "_QVX_BEVA=?;F;5", "_QVX_FINISH_TOOL=?;9", "BEVP=5;?"}) +
                     trace)
                  .id,
              stored.id);
    // Traced through: R-POLISH keeps its stored 1 and L-POLISH takes 0. R-LMatType keeps 9, which
    // LMATTYPE 2 with CPID 1 gave it, and the left gets 1, CR-39. The right edge angle keeps 1 and
    // 12, and the left becomes 1 and 5. Finish tool 14 is kept and 9 is given. "BEVP=5;?" gives 5
    // and keeps 4.
    EXPECT_EQ(columns(stored.id, {"JOB", "R-POLISH", "L-POLISH", "R-LMatType", "L-LMatType", "L-LensMaterial",
                                  "R-EdgeAngleMethod", "R-EdgeAngle", "L-EdgeAngleMethod", "L-EdgeAngle",
                                  "R-FinishToolID", "L-FinishToolID", "R-BEVP", "L-BEVP"}),
              QStringLiteral("J1|1|0|9|1|CR-39|1|12|1|5|14|9|5|4"));
    // Labels missing from this packet keep their stored values, such as Type Metal from the first
    // packet's FTYP=2.
    EXPECT_EQ(columns(stored.id, {"Bridge", "UPC", "DBL", "R-BEVC", "R-FCRV", "R-SHLFP", "L-RoughToolID", "Type"}),
              QStringLiteral("18|0123|18|4.5|5.25|3|14|Metal"));

    // A new row takes the defaults.
    const auto fresh = import(unknown.replace("JOB=J1", "JOB=J2").replace("FMFR=?", "FMFR=Other"));
    ASSERT_EQ(fresh.outcome, Outcome::Added);
    // A new row given no values gets 0s, "?" for the lens material, 7 for bevel placement and
    // Unknown for Type.
    EXPECT_EQ(columns(fresh.id, {"R-POLISH", "R-LMatType", "R-LensMaterial", "R-BEVP", "R-FCRV", "Type"}),
              QStringLiteral("0|0|?|7|0|Unknown"));
}

// Every eye takes its shelf placement, curve and modifier, with a shelf or
// without: "_SHLFP=6;0" gives the right eye, which has none, Bevel.
TEST_F(EdgerImport, AnEyeWithoutAShelfTakesItsShelfSettings)
{
    // Appends shelf curve and modifier pairs to the fixture, whose own shelf placement is what the
    // checks below read.
    const QByteArray frame = fixture("frame.vca") + "_SHLFC=5;4\r\n_SHLFM=1.5;2\r\n";
    // Shelf radii come in hundredths and are stored with two decimals: the left's 2300 becomes
    // 23.00.
    const struct {
        const char *name;
        QByteArray packet;
        const char *shelves;
    } cases[] = {
        {"no shelf", frame, "|"},
        // A shelf block of a format not read: no shelf, and no mirror image of the left's.
        {"a shelf on the left only",
         frame + "_SHLFFMT=0;4;E;R;F\r\n_S=2300;2200;2100;2200\r\n"
                 "_SHLFFMT=1;4;E;L;F\r\n_S=2300;2250;2100;2250\r\n",
         "|23.00;22.50;21.00;22.50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied so each case adds a row instead of updating the previous one.
        db::Execute(QStringLiteral("delete from [FrameInventory]"));
        const auto result = import(c.packet);
        ASSERT_EQ(result.outcome, Outcome::Added);
        EXPECT_EQ(columns(result.id, {"R-ShelfData", "L-ShelfData"}), QLatin1String(c.shelves));
        // The right eye has no shelf in either case, yet it still takes 6 (Bevel), curve 5 and
        // modifier 1.5, while the left's placement 0 becomes 1 (Fixed).
        EXPECT_EQ(columns(result.id, {"R-SHLFP", "R-ShelfEdge", "R-SHLFC", "R-SHLFM"}),
                  QStringLiteral("6|Bevel|5|1.5"));
        EXPECT_EQ(columns(result.id, {"L-SHLFP", "L-ShelfEdge", "L-SHLFC", "L-SHLFM"}),
                  QStringLiteral("1|Fixed|4|2"));
    }
}

TEST_F(EdgerImport, TraceFormatsPerEyeAndCustomEdge)
{
    // Each eye's trace is stored as its own format line gives it: the right as "25;24.5;…", the
    // left with two decimals; Type reads Custom for this packet.
    const auto result = import(fixture("format5_right.vca"));
    ASSERT_EQ(result.outcome, Outcome::Added);
    EXPECT_EQ(columns(result.id, {"R-TraceData", "L-TraceData", "R-ZData", "L-ZData"}),
              QStringLiteral("25;24.5;23;22|24.80;24.50;25.00;26.00|-.10;-.12;-.15;-.20|-.08;-.05;-.03;-.05"));
    // The left's "_BEVEL=L;2;0" is too short for a segment: none.
    EXPECT_EQ(columns(result.id, {"R-BevelDetail", "L-BevelDetail", "R-ETYPE", "L-ETYPE", "Type"}),
              QStringLiteral("1;0;9000||5|?|Custom"));
}

TEST_F(EdgerImport, CommandLineJobLeavesStoredFrameAlone)
{
    // Seeded with the fixture's job, manufacturer, style and eye size, so an ordinary import would
    // take it as the duplicate.
    const qint64 stored = store(QStringLiteral("10442"), QStringLiteral("Acme-Optical"), QStringLiteral("Nova"),
                                QStringLiteral("52"));
    context.CommandLineJobMode = true;
    context.OverwriteTraceCheck = false;
    // In command-line mode the import adds a second row and leaves the seeded one alone, even with
    // overwriting off.
    const auto result = import(fixture("frame.vca"));
    ASSERT_EQ(result.outcome, Outcome::Added);
    EXPECT_NE(result.id, stored);
    // The import leaves OverwriteTraceCheck on in the context.
    EXPECT_TRUE(context.OverwriteTraceCheck);
    EXPECT_EQ(frames(), 2);
    EXPECT_EQ(columns(stored, {"Remarks", "R-TraceData"}), QStringLiteral("stored|"));
    // No job settings written; their lines stay in Data1.
    EXPECT_EQ(columns(result.id, {"R-BEVP", "R-SHLFP", "MakeDrillSame"}), QStringLiteral("||"));
    const QString data1 = columns(result.id, {"Data1"});
    EXPECT_TRUE(data1.contains(QStringLiteral("BEVP=2;4"))) << data1.toStdString();
    EXPECT_TRUE(data1.contains(QStringLiteral("JOB=10442"))) << data1.toStdString();
    // app::CommandLineJobMode reads false after the import.
    EXPECT_FALSE(app::CommandLineJobMode);
}

TEST_F(EdgerImport, BadFilesAndFailedWritesStoreNothing)
{
    // Seeded with Remarks "stored" and no manufacturer; CurrentRecordId 77 must survive every
    // refused or failed import.
    const qint64 stored = store(QStringLiteral("10442"));
    app::CurrentRecordId = QStringLiteral("77");

    // An empty file, a file that cannot be read and one whose trace is of a
    // format that holds no decimal radii.
    EXPECT_EQ(import(QByteArray()).outcome, Outcome::Refused);
    // A readFile callback that returns nothing makes the file look unreadable; once it is cleared,
    // the next import reads the written file again.
    context.readFile = [](const QString &) { return QByteArray(); };
    EXPECT_EQ(import(fixture("frame.vca")).outcome, Outcome::Refused);
    context.readFile = nullptr;
    // A trace format whose radii are not decimal numbers is refused as well.
    EXPECT_EQ(import("FMFR=Hex\r\nTRCFMT=2;4;E;B;F\r\nR=1E0A;1D0B;0FFF;1E0A\r\n").outcome, Outcome::Refused);
    // Each refusal counts as skipped: three refusals give "0/0/3".
    EXPECT_EQ(counters(), QStringLiteral("0/0/3"));

    // A drill row that cannot be written rolls back the whole file.
    QSqlQuery q(mod_Quarn_DB::DbConnection());
    // A temp trigger aborts every insert into VCADrillData, so writing the fixture's drill rows
    // fails.
    ASSERT_TRUE(q.exec(QStringLiteral("create temp trigger no_drills before insert on VCADrillData "
                                      "begin select raise(abort, 'disk full'); end")));
    EXPECT_EQ(import(fixture("frame.vca")).outcome, Outcome::Failed);
    // Creating a table succeeds only if the failed import left the connection usable.
    ASSERT_TRUE(q.exec(QStringLiteral("create temp table t(x)"))); // the connection still works
    // A failed file counts as skipped too, and CurrentRecordId keeps 77.
    EXPECT_EQ(counters(), QStringLiteral("0/0/4"));
    EXPECT_EQ(app::CurrentRecordId, QStringLiteral("77"));
    // No frame row was added, the seeded row is unchanged and no drill row remains: the whole file
    // was rolled back.
    EXPECT_EQ(frames(), 1);
    EXPECT_EQ(columns(stored, {"Manufacturer", "Remarks"}), QStringLiteral("|stored"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from [VCADrillData]")), 0);
}

TEST_F(EdgerImport, ASafetyBevelSizeAsksForTheBevel)
{
    struct Case {
        const char *front, *back, *expected; // R-front|L-front|R-back|L-back
    };
    // All cases share JOB=SB1, so the first adds the row and later cases update it; a "?" or empty
    // part therefore shows the previous case's value. Nonzero sizes such as 0.25, 0.4, -0.5 and
    // 1.75 give 1, while 0 and "abc" give 0. In case three, "PINB=;" keeps case two's 0 and 1.
    const Case cases[] = {
        {"FPINB=0.25;0.25", "PINB=0.4;0", "1|1|1|0"},
        {"FPINB=?;-0.5", "PINB=abc;1.75", "1|1|0|1"}, // "?" keeps the stored bevel
        {"FPINB=0;0.0", "PINB=;", "0|0|0|1"}, // an empty part keeps it too
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.front + std::string(" ") + c.back);
        const auto result = import(packet({"JOB=SB1", "TRCFMT=1;4;E;B;F", "R=2500;2500;2500;2500", c.front, c.back}));
        ASSERT_NE(result.outcome, Outcome::Failed);
        EXPECT_EQ(columns(result.id, {"R-SafetyBevelFront", "L-SafetyBevelFront", "R-SafetyBevelBack",
                                      "L-SafetyBevelBack"}),
                  QLatin1String(c.expected));
    }
}

TEST_F(EdgerImport, LineEndsOfAnyKind)
{
    // CR only, LF only and blank lines between the records read alike.
    for (const QByteArray &ends : {QByteArray("\r"), QByteArray("\n"), QByteArray("\r\n\r\n\r\n")}) {
        QByteArray text = fixture("frame.vca");
        text.replace("\r\n", ends);
        const auto result = import(text);
        // With overwriting on, the second and third passes update the row that the first pass
        // added.
        ASSERT_NE(result.outcome, Outcome::Failed);
        EXPECT_EQ(columns(result.id, {"Manufacturer", "R-BEVP", "Data1"}), QStringLiteral("Acme-Optical|2|XSTATION=7"))
            << ends.toHex().toStdString();
    }
}

TEST_F(EdgerImport, TheSummaryNamesTheSkippedFilesAndWhy)
{
    const QString folder = database.file(QStringLiteral("in"));
    const QByteArray hex = "FMFR=Hex\r\nTRCFMT=2;4;E;B;F\r\nR=1E0A;1D0B;0FFF;1E0A\r\n";
    // The header counts 400 points; the file ends after 4 (the last one cut).
    const QByteArray cut = "JOB=5\r\nTRCFMT=1;400;E;R;F\r\nR=2500;2450;2300;22";
    // Another frame cut inside its left trace: stored with the right eye's mirror image.
    QByteArray cutLeft = fixture("frame.vca").replace("FRAM=Nova", "FRAM=Nova Cut");
    // Cuts 19 characters after the start of "R=2480;2450;2500;26", just after "26" inside a left
    // radius; the renamed style keeps its key apart from d.vca's.
    cutLeft.truncate(cutLeft.indexOf("R=2480;2450;2500;26") + 19);
    // a is empty, b has an unreadable format, c is cut short, d is whole, e is not a packet, and f
    // is cut inside its left trace.
    const std::pair<const char *, QByteArray> files[] = {
        {"a.vca", QByteArray()},        {"b.vca", hex},    {"c.vca", cut}, {"d.vca", fixture("frame.vca")},
        {"e.png", "\x89PNG\r\n\x1a\n"}, {"f.vca", cutLeft}};
    QList<ListedFile> rows;
    for (const auto &[name, bytes] : files) {
        testsupport::writeFile(folder + QLatin1Char('/') + QLatin1String(name), bytes);
        rows.append({QLatin1String(name), true});
    }
    // The scripted prompt records each message in shown instead of displaying it.
    platform::ScopedScriptedPrompt prompt;
    ImportLoop loop;
    loop.folder = folder;
    // Each listed file goes through the same import, using this fixture's context.
    loop.importFile = [this](const QString &path, const QString &name) {
        ImportThisQuarnJobFile(path, name, context);
    };
    ASSERT_TRUE(StartImport(
        rows, [&] { return ImportDataNow(rows, loop); }, true));
    // The summary is the only prompt shown.
    ASSERT_EQ(prompt->shown.size(), 1u);
    // d and f are the two imported files. The four skipped files each get a reason, and f.vca,
    // though imported, follows after a blank line with its note.
    EXPECT_EQ(prompt->shown[0].text,
              QStringLiteral(
                  "Total Imported: 2\nTotal Updated: 0\nTotal Skipped: 4 (Duplicates or bad data)\n\n"
                  "a.vca: The file is empty.\n"
                  "b.vca: The trace format is not one that can be read.\n"
                  "c.vca: The trace is cut short.\n"
                  "e.png: The file is not a trace packet.\n\n"
                  "f.vca: The left eye's trace is cut short: the mirror image of the right eye's takes its "
                  "place."));
    EXPECT_EQ(frames(), 2);
    // After the summary is shown, both file lists are empty again.
    EXPECT_TRUE(SkippedFiles.isEmpty());
    EXPECT_TRUE(NotedFiles.isEmpty());
}
