// The whole job road on any bytes: the edger's call with them as its job
// file, the record window saved without an edit, the write-back, and the job
// run again on the file the program wrote; and the bytes imported as a
// frame, exported and imported again. Beyond surviving it, what the program
// writes it reads back: the second run refuses nothing the first did not,
// keeps the file, shows every value the window showed and writes back the
// same packet; the frame's export imports with the values the row holds, says
// nothing the first import did not, and exports the same packet again.
// A road that breaks this aborts, naming what differs.

#include "fuzz_support.h"

#include "base/app_globals.h"
#include "db/db_connection.h"
#include "db/recordset.h"
#include "drill/drill_records.h"
#include "import/edger/edger_import.h"
#include "inventory/command_line_job.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "records/frm_frame_edit_high_res.h"
#include "records/record_editor_link.h"
#include "records/record_model.h"
#include "trace/packet_types.h"
#include "trace/packet_writer.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

// Values by name: what the record window showed, or a row's columns.
using Values = QList<std::pair<QString, QString>>;

// What the record window showed: every text box and measure box.
Values shownIn(const records::RecordEditorLink &record)
{
    Values shown;
    for (int field = 1; field <= 40; ++field) {
        QString name = QStringLiteral("field %1").arg(field);
        if (field == records::exchange::RBevelDetail)
            name = QStringLiteral("R-BevelDetail");
        else if (field == records::exchange::LBevelDetail)
            name = QStringLiteral("L-BevelDetail");
        shown.append({name, record.FieldText(field)});
    }
    for (int measure = 0; measure < records::MeasureCount; ++measure)
        for (int eye = 0; eye < 2; ++eye)
            shown.append({QStringLiteral("measure %1 of eye %2").arg(measure).arg(eye),
                          record.MeasureText(static_cast<records::Measure>(measure), eye)});
    return shown;
}

[[noreturn]] void fail(const char *what, const QString &first, const QString &again)
{
    std::fprintf(stderr, "job road: %s\n  first: %s\n  again: %s\n", what, qPrintable(first),
                 qPrintable(again));
    std::abort();
}

// An eye without edge-finish segments beside the other eye's is sent the
// full circle of its type, which the next import reads as its segment.
bool fullCircleBesideSegments(const Values &first, qsizetype i, const QString &again)
{
    const auto &[name, value] = first[i];
    if (!name.endsWith(QLatin1String("BevelDetail")) || !value.isEmpty() ||
        again.section(QLatin1Char(';'), 1) != QLatin1String("0;35999"))
        return false;
    const QString other = QLatin1String(name.startsWith(QLatin1Char('R')) ? "L" : "R") + name.mid(1);
    return std::any_of(first.begin(), first.end(), [&](const std::pair<QString, QString> &v) {
        return v.first == other && mod_Quarn_DB::EyeHasSegments(v.second);
    });
}

// `unsent`: values the packet does not carry.
void expectSame(const char *what, const Values &first, const Values &again, const QStringList &unsent = {})
{
    if (first.size() != again.size())
        fail(what, QString::number(first.size()), QString::number(again.size()));
    for (qsizetype i = 0; i < first.size(); ++i) {
        const auto &[name, value] = first[i];
        if (value != again[i].second && !unsent.contains(name) && !fullCircleBesideSegments(first, i, again[i].second))
            fail(what, name + QLatin1Char('=') + value, again[i].second);
    }
}

// Each line of a message with its title: a message that lists fewer of the
// same problems is nothing new.
QStringList linesOf(const QStringList &messages)
{
    QStringList lines;
    for (const QString &message : messages) {
        const qsizetype colon = message.indexOf(QLatin1String(": "));
        const qsizetype body = colon < 0 ? 0 : colon + 2;
        const QString title = message.left(body);
        for (const QString &line : message.mid(body).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines << title + line;
    }
    return lines;
}

void expectNothingNew(const char *what, const QStringList &first, const QStringList &again)
{
    const QStringList before = linesOf(first);
    for (const QString &line : linesOf(again))
        if (!before.contains(line))
            fail(what, first.join(QLatin1String(" | ")), line);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

struct JobRun {
    bool shown = false;
    Values window;
    QStringList messages; // title and text of each message
    bool kept = false;    // the job file is there after the run
    QByteArray file;
};

class JobRoad
{
public:
    JobRoad()
    {
        const QString folder = fuzzsupport::programFolder();
        QFile::remove(app::DatabasePath);
        if (!QFile::copy(QStringLiteral(VANTREL_TEMPLATE_DB), app::DatabasePath) ||
            !mod_Quarn_DB::OpenDatabase())
            std::abort();
        m_jobPath = QDir(folder).filePath(QStringLiteral("job.vca"));
        m_framePath = QDir(folder).filePath(QStringLiteral("frame.vca"));
        platform::setPrompt(std::make_unique<platform::ScriptedPrompt>());
        m_services = inventory::DefaultJobServices();
        m_services.findEditId = [] {};
        m_services.editRecord = [] {
            frmFrameEditHighRes editor;
            editor.Form_Load();
            return inventory::JobEditOf(editor);
        };
        records::OpenEyeChoice = [this](records::RecordEditorLink &record) {
            m_window = shownIn(record);
            m_shown = true;
            app::ShapeEditorResult = 1;
        };
    }

    JobRun runJob(const QByteArray &bytes)
    {
        auto &prompt = static_cast<platform::ScriptedPrompt &>(platform::prompt());
        prompt.shown.clear();
        m_shown = false;
        m_window.clear();
        JobRun run;
        if (!writeFile(m_jobPath, bytes))
            std::abort();
        app::CommandLineJobFile = m_jobPath;
        inventory::EditCommandLineJob(m_services);
        run.shown = m_shown;
        run.window = m_window;
        for (const platform::MessageRequest &message : prompt.shown)
            run.messages << message.title + QLatin1String(": ") + message.text;
        run.kept = QFile::exists(m_jobPath);
        run.file = readFile(m_jobPath);
        platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QString());
        return run;
    }

    void jobRoad(const QByteArray &bytes)
    {
        const JobRun first = runJob(bytes);
        // Only a packet the window showed and the job wrote back.
        if (!first.shown || !first.kept || first.file == bytes)
            return;
        const JobRun again = runJob(first.file);
        if (!again.kept)
            fail("the written-back job is deleted by its next run", QString(),
                 again.messages.join(QLatin1Char('|')));
        expectNothingNew("the written-back job gives a new message", first.messages, again.messages);
        if (!again.shown)
            fail("the written-back job shows no window", QString(), again.messages.join(QLatin1Char('|')));
        expectSame("the written-back job shows another value", first.window, again.window);
        if (again.file != first.file)
            fail("a second write-back differs from the first", QString::fromLatin1(first.file),
                 QString::fromLatin1(again.file));
    }

    // The frame's columns its export carries.
    static Values frameColumns(qint32 id)
    {
        static const QStringList columns =
            QStringLiteral(
                "DBL R-A L-A R-B L-B R-Circum L-Circum R-ED L-ED R-EDA L-EDA R-TraceData L-TraceData "
                "R-TraceUnevenAngles L-TraceUnevenAngles R-ZData L-ZData R-ZUnevenAngles L-ZUnevenAngles "
                "R-ShelfData L-ShelfData R-ShelfUnevenAngles L-ShelfUnevenAngles R-BEVP L-BEVP R-BEVC "
                "L-BEVC R-BEVM L-BEVM R-SHLFP L-SHLFP R-SHLFC L-SHLFC R-SHLFM L-SHLFM R-FCRV "
                "R-EdgeAngle L-EdgeAngle R-BevelDetail L-BevelDetail UPC Remarks Manufacturer EyeSize")
                .split(QLatin1Char(' '))
            << QStringLiteral("Style Name");
        db::Recordset rs;
        if (!rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id}))
            std::abort();
        Values values;
        for (const QString &column : columns)
            values.append({column, rs.text(column)});
        return values;
    }

    // A rimless eye is sent no bevel, an eye without a shelf no shelf
    // settings: a frame the export makes anew takes those an import gives an
    // eye without them.
    static QStringList unsentSettings(qint32 id)
    {
        db::Recordset rs;
        if (!rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id}))
            std::abort();
        QStringList unsent;
        for (int eye = 0; eye < 2; ++eye) {
            const QString prefix = QLatin1String(eye == 0 ? "R-" : "L-");
            if (mod_Quarn_DB::EyeIsRimless(rs.text(prefix + QLatin1String("ETYPE")),
                                           rs.text(prefix + QLatin1String("BevelDetail")), eye))
                for (const char *name : {"BEVP", "BEVC", "BEVM"})
                    unsent << prefix + QLatin1String(name);
            if (!mod_Quarn_DB::EyeHasShelf(rs.text(prefix + QLatin1String("ShelfData"))))
                for (const char *name : {"SHLFP", "SHLFC", "SHLFM"})
                    unsent << prefix + QLatin1String(name);
        }
        return unsent;
    }

    importing::FileResult importFrame(const QByteArray &bytes)
    {
        if (!writeFile(m_framePath, bytes))
            std::abort();
        app::CommandLineJobMode = false;
        edgerimport::ImportContext context;
        context.CommandLineJobMode = false;
        context.OverwriteTraceCheck = true;
        return edgerimport::ImportThisQuarnJobFile(m_framePath, QString(), context);
    }

    static QByteArray exported(qint32 id)
    {
        return mod_Quarn_DB::PacketOf(mod_Quarn_DB::FrameFileExport, QString::number(id),
                                      mod_Quarn_NewOMAcode::BuildDrillRecords)
            .value_or(QByteArray());
    }

    void frameRoad(const QByteArray &bytes)
    {
        const importing::FileResult first = importFrame(bytes);
        if (first.outcome == importing::Outcome::Added || first.outcome == importing::Outcome::Updated) {
            const Values stored = frameColumns(first.id);
            const QByteArray packet = exported(first.id);
            // A packet without a key (no name, eye size, job or UPC) makes a
            // new row each time.
            const importing::FileResult again = importFrame(packet);
            if (again.outcome != importing::Outcome::Added && again.outcome != importing::Outcome::Updated)
                fail("the frame's export is not imported", QString::number(first.id), again.reason);
            expectNothingNew("the frame's export gives a new note", first.notes, again.notes);
            expectSame("the frame's export imports another value", stored, frameColumns(again.id),
                       again.id == first.id ? QStringList() : unsentSettings(first.id));
            const QByteArray packetAgain = exported(again.id);
            if (packetAgain != packet)
                fail("a second export differs from the first", QString::fromLatin1(packet),
                     QString::fromLatin1(packetAgain));
        }
        db::Execute(QStringLiteral("delete from [VCADrillData]"));
        db::Execute(QStringLiteral("delete from [FrameInventory]"));
        app::ImportedCount = app::UpdatedCount = app::SkippedCount = 0;
    }

private:
    QString m_jobPath;
    QString m_framePath;
    inventory::CommandLineJobServices m_services;
    bool m_shown = false;
    Values m_window;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool platformSet = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }();
    (void)platformSet;
    static int argc = 1;
    static char name[] = "job_road_fuzz";
    static char *argv[] = {name, nullptr};
    // Never destroyed: the database and the windows outlive the run.
    static QApplication *const application = new QApplication(argc, argv);
    static JobRoad *const road = new JobRoad;
    (void)application;

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    road->jobRoad(bytes);
    road->frameRoad(bytes);
    return 0;
}
