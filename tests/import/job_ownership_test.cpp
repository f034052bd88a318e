// A stored frame of one job, then a packet of the same job and one of another
// job of the same frame, each carrying only a trace, by every import: what
// the stored row keeps.

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/translate.h"
#include "db/frame_rows.h"
#include "db/recordset.h"
#include "import/edger/edger_import.h"
#include "import/frames/frames_import.h"
#include "inventory/command_line_job.h"
#include "jobs/tool_info.h"
#include "support/test_database.h"
#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>

namespace
{

using testsupport::packet;

const QByteArray Trace = packet({"TRCFMT=1;8;E;R;F", "R=2500;2400;2300;2400;2500;2400;2300;2400"});
const QByteArray OtherTrace = packet({"TRCFMT=1;8;E;R;F", "R=2100;2000;1900;2000;2100;2000;1900;2000"});

const QByteArray JobA = packet({"REQ=FIL",
                                "JOB=A1",
                                "FMFR=Acme",
                                "FRAM=Nova",
                                "EYESIZ=52",
                                "BRGSIZ=18",
                                "FUPC=0123",
                                "DBL=18",
                                "REM=Rush",
                                "BSIZ=1.00",
                                "FTYP=2",
                                "ETYP=1",
                                "BEVP=3;4",
                                "BEVC=4.5;5",
                                "BEVM=0.5;1",
                                "FCRV=5.25",
                                "EANG=3;4",
                                "LMATTYPE=2",
                                "POLISH=1",
                                "FPINB=1",
                                "PINB=1",
                                "_SHLFP=3",
                                "_SHLFC=4",
                                "_SHLFM=1",
                                "_QVX_BEVA=F;12",
                                "_QVX_ROUGH_TOOL=9;14",
                                "_QVX_FINISH_TOOL=14;14",
                                "XSTATION=7"}) +
                        Trace;

// A packet carrying only a trace, of job A or of job B, of the same frame.
QByteArray traceOnly(const char *job)
{
    return packet({"REQ=FIL", job, "FMFR=Acme", "FRAM=Nova", "EYESIZ=52"}) + OtherTrace;
}

using Row = QMap<QString, QString>;

} // namespace

class JobOwnership : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(database.isOpen());
        app::resetToDefaults();
        app::setAppPath(database.folder());
        modTranslate::Unload();
        mod_Quarn_Config::InitLensMaterials();
        mod_Quarn_ToolInfo::LoadToolTable();
    }
    void TearDown() override { app::resetToDefaults(); }

    QString file(const QByteArray &bytes)
    {
        return testsupport::writeFile(QDir(files.path()).filePath(QString::number(++count) + ".vca"), bytes);
    }
    qint64 edgerImport(const QByteArray &bytes)
    {
        edgerimport::ImportContext context;
        context.CommandLineJobMode = false;
        return edgerimport::ImportThisQuarnJobFile(file(bytes), QString(), context).id;
    }
    qint64 framesImport(const QByteArray &bytes, bool overwrite)
    {
        framesimport::FramesImportContext context;
        context.OverwriteTraceCheck = overwrite;
        framesimport::SaveThisFrameTP(file(bytes), QStringLiteral("Acme"), framesimport::Variant::Tracing,
                                      context);
        return context.TotalImported == 1 ? app::CurrentRecordId.toLongLong() : 0;
    }
    qint64 jobMode(const QByteArray &bytes)
    {
        const qint64 id = inventory::DefaultJobServices().importJob(file(bytes)).id;
        app::CommandLineJobMode = false;
        return id;
    }
    static Row row(qint64 id)
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id});
        Row values;
        for (int i = 0; i < rs.fieldCount(); ++i)
            if (rs.fieldName(i) != QLatin1String("ID"))
                values[rs.fieldName(i)] = rs.text(rs.fieldName(i));
        return values;
    }
    static void empty()
    {
        db::Execute(QStringLiteral("delete from [FrameInventory]"));
        db::Execute(QStringLiteral("delete from [VCADrillData]"));
    }

    testsupport::FreshSettings settings;
    testsupport::TestDatabase database;
    QTemporaryDir files;
    int count = 0;
};

// Over the stored row of its own job a packet leaves what it does not give as
// stored; a packet of another job gives the row what it gives a new row, or
// makes a row of its own and leaves the stored one alone. Prints what the
// stored row keeps (as stored, other than the packet's new row) and takes.
TEST_F(JobOwnership, APacketKeepsTheStoredValuesOfItsOwnJobOnly)
{
    using Road = std::function<qint64(const QByteArray &)>;
    const std::pair<const char *, Road> roads[] = {
        {"edger import", [this](const QByteArray &b) { return edgerImport(b); }},
        {"FRAMES, overwrite ticked", [this](const QByteArray &b) { return framesImport(b, true); }},
        {"FRAMES, overwrite cleared", [this](const QByteArray &b) { return framesImport(b, false); }},
        {"job mode", [this](const QByteArray &b) { return jobMode(b); }},
    };
    // Job A's values a trace-only packet does not give.
    const QStringList settings{"Remarks",
                               "R-BSIZ",
                               "R-BEVP",
                               "L-BEVP",
                               "R-BEVC",
                               "R-FCRV",
                               "R-LMatType",
                               "R-LensMaterial",
                               "R-POLISH",
                               "R-SafetyBevelFront",
                               "R-EdgeAngle",
                               "R-RoughToolID",
                               "L-RoughToolID",
                               "R-FinishToolID",
                               "R-SHLFP",
                               "Type",
                               "UPC",
                               "Bridge",
                               "DBL"};
    // The columns the FRAMES import never writes.
    const QStringList notFrames{"R-BSIZ",        "R-LMatType",    "R-LensMaterial", "R-EdgeAngle",
                                "R-RoughToolID", "L-RoughToolID", "R-FinishToolID"};
    const struct {
        const char *road, *job;
        bool storedRow;        // the packet updates the stored row, else it makes one of its own
        QStringList keptOfJob; // of `settings`, those the stored row keeps; the others are the new row's
    } cases[] = {
        {"edger import", "A", true, settings},
        {"edger import", "B", true, {}},
        {"FRAMES, overwrite ticked", "A", true, notFrames},
        {"FRAMES, overwrite ticked", "B", false, {}},
        {"FRAMES, overwrite cleared", "A", true, settings},
        {"FRAMES, overwrite cleared", "B", false, {}},
        {"job mode", "A", false, {}},
        {"job mode", "B", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.road) + ", job " + c.job);
        const Road &run = std::find_if(std::begin(roads), std::end(roads), [&](const auto &r) {
                              return std::string(r.first) == c.road;
                          })->second;
        const QByteArray next = traceOnly(c.job[0] == 'A' ? "JOB=A1" : "JOB=B1");
        empty();
        const qint64 fresh = run(next);
        ASSERT_GT(fresh, 0);
        const Row newRow = row(fresh);
        empty();
        const qint64 stored = edgerImport(JobA);
        ASSERT_GT(stored, 0);
        const Row before = row(stored);
        const qint64 written = run(next);
        ASSERT_GT(written, 0);
        EXPECT_EQ(written == stored, c.storedRow);
        const Row after = row(stored);
        if (!c.storedRow) {
            EXPECT_EQ(after, before);
            std::cout << c.road << ", job " << c.job << ": a row of its own, the stored row as it was\n";
            continue;
        }
        for (const QString &column : settings) {
            const bool kept = c.keptOfJob.contains(column);
            EXPECT_EQ(after[column], kept ? before[column] : newRow[column]) << column.toStdString();
        }
        if (c.keptOfJob.isEmpty()) {
            EXPECT_EQ(after, newRow);
        }
        QStringList kept, taken;
        for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
            if (it.value() == before[it.key()] && it.value() != newRow[it.key()])
                kept << it.key();
            else if (it.value() != before[it.key()])
                taken << it.key();
        }
        std::cout << c.road << ", job " << c.job << ": the stored row keeps "
                  << kept.join(QLatin1Char(' ')).toStdString() << "\n    takes "
                  << taken.join(QLatin1Char(' ')).toStdString() << "\n";
    }
}

// A running job's temporary row is the job's own: no import takes it for a
// stored frame, whichever key would find it (the style, the job number), and
// it keeps the job's mark beside the print of an older hole record. Once the
// job has let go of it, the row is a frame like any other.
TEST_F(JobOwnership, NoImportTakesARunningJobsRow)
{
    const QByteArray job =
        JobA + packet({"DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;", "DRILL=R;10.00;3.25;1.60;;;.00;F;;"});
    const QByteArray next = traceOnly("JOB=A1");
    using Road = std::function<qint64(const QByteArray &)>;
    const std::pair<const char *, Road> roads[] = {
        {"edger import", [this](const QByteArray &b) { return edgerImport(b); }},
        {"FRAMES, overwrite ticked", [this](const QByteArray &b) { return framesImport(b, true); }},
        {"FRAMES, overwrite cleared", [this](const QByteArray &b) { return framesImport(b, false); }},
    };
    for (const auto &[road, run] : roads) {
        SCOPED_TRACE(road);
        empty();
        const qint64 running = jobMode(job);
        ASSERT_GT(running, 0);
        const Row before = row(running);
        const QStringList data2 = before[QStringLiteral("Data2")].split(QStringLiteral("\r\n"));
        ASSERT_GE(data2.size(), 2) << before[QStringLiteral("Data2")].toStdString();
        EXPECT_TRUE(data2[0].startsWith(QLatin1String("HOLES=R;"))) << data2[0].toStdString();
        EXPECT_EQ(data2.last(), mod_Quarn_DB::JobRowMark());
        const qint64 written = run(next);
        ASSERT_GT(written, 0);
        EXPECT_NE(written, running);
        EXPECT_EQ(row(running), before);

        empty();
        const qint64 left = jobMode(job);
        ASSERT_TRUE(mod_Quarn_DB::UnmarkJobRow(qint32(left)));
        EXPECT_TRUE(row(left)[QStringLiteral("Data2")].startsWith(QLatin1String("HOLES=R;")));
        EXPECT_FALSE(mod_Quarn_DB::HoldsJobRowMark(row(left)[QStringLiteral("Data2")]));
        EXPECT_EQ(run(next), left);
    }
}

// Which packet is the stored row's own job: its job number as the row is
// sent (its JOB, else its UPC) in a form the look-up matches; no job, or an
// unknown one, for a row without one; and a packet without a JOB= record.
TEST_F(JobOwnership, WhichPacketIsTheRowsOwnJob)
{
    const struct {
        const char *job, *upc; // stored
        const char *record;    // the packet's JOB= record, none for nullptr
        bool own;
    } cases[] = {
        {"J700", "", "JOB=J700", true},
        {"J700", "", "JOB=j700", true},
        {"12-3", "", "JOB=12/3", true},
        {"12-3", "", "JOB= 12-3", true},
        {"J700", "", "JOB=J800", false},
        {"J700", "", "JOB=?", false},
        {"J700", "", "JOB=", false},
        {"J700", "", nullptr, true},
        {"J700", "", "LABJOB=77-5900", true},
        {"", "", "JOB=?", true},
        {"", "", "JOB=", true},
        {"", "", nullptr, true},
        {"", "0123", "JOB=0123", true},
        {"", "0123", "JOB=J800", false},
        {"", "", "JOB=J800", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.job) + "/" + c.upc + " " + (c.record ? c.record : "no JOB="));
        db::Recordset rs;
        ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where 0 = 1")));
        rs.addNew();
        rs.setValue(QStringLiteral("JOB"), QLatin1String(c.job));
        rs.setValue(QStringLiteral("UPC"), QLatin1String(c.upc));
        clsVCATrace trace;
        trace.ProcessTrace((c.record ? packet({c.record}) : QByteArray()) + packet({"FMFR=Acme"}) + Trace);
        EXPECT_EQ(importing::isOwnJob(trace, rs), c.own);
    }
}
