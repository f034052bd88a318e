#include "inventory/command_line_job.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/file_helpers.h"
#include "base/translate.h"
#include "db/frame_rows.h"
#include "drill/drill_row.h"
#include "import/edger/edger_import.h"
#include "trace/packet_writer.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace inventory
{

namespace
{

void failure(const char *text, const char *title)
{
    platform::messageBox(modTranslate::Translate(QString::fromLatin1(text)), platform::Buttons::Ok,
                         modTranslate::Translate(QString::fromLatin1(title)), platform::Icon::Critical);
}

} // namespace

CommandLineJobServices DefaultJobServices()
{
    CommandLineJobServices services;
    services.importJob = [](const QString &file) {
        edgerimport::ImportContext context;
        context.CommandLineJobMode = true;
        context.readFile = [](const QString &path) { return mod_Quarn_DB::ReadFileBytes(path); };
        const importing::Outcome outcome = edgerimport::ImportThisQuarnJobFile(file, file, context).outcome;
        return outcome == importing::Outcome::Added || outcome == importing::Outcome::Updated;
    };
    services.writeJob = [](const QString &file) {
        return mod_Quarn_DB::WriteOMAFile(file, mod_Quarn_DB::FrameFileExport, app::CurrentRecordId);
    };
    services.deleteRow = [](const QString &id) {
        const std::optional<qint32> frame = mod_ConvertDrillPoints::FrameIdOf(id);
        if (!frame)
            return false;
        const mod_Quarn_DB::FrameDeletion deletion =
            mod_Quarn_DB::DeleteFrame(*frame, mod_Quarn_DB::FrameRowsWith::DrillData);
        if (deletion.failed())
            mod_Quarn_Config::ShowSystemError(deletion.errorNumber, deletion.errorText);
        return !deletion.failed();
    };
    return services;
}

QString CommandLineJobPath(const QString &commandLine, const QString &folder)
{
    if (commandLine.isEmpty())
        return {};
    const QFileInfo info(QDir(folder), commandLine);
    if (!info.exists() || !info.isFile() || info.fileName().startsWith(QLatin1Char('.')))
        return {};
    return info.absoluteFilePath();
}

bool EditCommandLineJob(const CommandLineJobServices &services)
{
    const QString job = CommandLineJobPath(app::CommandLineJobFile, app::AppPath);
    if (job.isEmpty()) {
        app::CommandLineJobMode = false;
        return false;
    }
    // A copy of what the edger sent, for support; a failing copy changes nothing.
    const QByteArray sent = mod_Quarn_DB::ReadFileBytes(job);
    mod_Quarn_DB::WriteFileBytes(app::joinPath(app::AppPath, QStringLiteral("LastFileFromTavix.txt")), sent);

    app::CommandLineJobMode = true;
    app::LoggedIn = true;
    app::CurrentRecordId = QStringLiteral("-1");
    app::ShapeEditorResult = 0;
    if (!services.importJob(job)) {
        QFile::remove(job);
        failure("Unable to edit this job!", "Import Failed");
        app::ShapeEditorResult = mod_Quarn_Config::StartupExitCode;
        return true;
    }
    const QString row = app::CurrentRecordId;
    services.findEditId();
    const bool stored = services.editRecord();
    if (app::ShapeEditorResult == 3) {
        QFile::remove(job);
    } else if (!stored || !services.writeJob(job)) {
        // The edit did not reach the file: the edger keeps its job as it was.
        failure("Unable to edit this job!", "Export Errors");
        app::ShapeEditorResult = 3;
    }
    services.deleteRow(row);
    return true;
}

} // namespace inventory
