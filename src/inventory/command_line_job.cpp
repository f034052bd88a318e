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

void failure(const char *title, const QString &reason = QString())
{
    QString text = modTranslate::Translate(QStringLiteral("Unable to edit this job!"));
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    platform::messageBox(text, platform::Buttons::Ok, modTranslate::Translate(QString::fromLatin1(title)),
                         platform::Icon::Critical);
}

} // namespace

CommandLineJobServices DefaultJobServices()
{
    CommandLineJobServices services;
    services.importJob = [](const QString &file) {
        edgerimport::ImportContext context;
        context.CommandLineJobMode = true;
        context.readFile = [](const QString &path) { return mod_Quarn_DB::ReadFileBytes(path); };
        context.SkippedFiles = nullptr;
        return edgerimport::ImportThisQuarnJobFile(file, file, context);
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
    const importing::FileResult imported = services.importJob(job);
    if (imported.outcome != importing::Outcome::Added && imported.outcome != importing::Outcome::Updated) {
        // Only a file that makes no row is the file's fault; after any other
        // failure the edger keeps its job.
        if (imported.outcome == importing::Outcome::Refused)
            QFile::remove(job);
        failure("Import Failed", imported.reason);
        app::ShapeEditorResult = mod_Quarn_Config::StartupExitCode;
        return true;
    }
    const QString row = app::CurrentRecordId;
    if (!imported.notes.isEmpty())
        platform::messageBox(QFileInfo(job).fileName() + QStringLiteral(":\n\n") +
                                 imported.notes.join(QLatin1Char('\n')),
                             platform::Buttons::Ok, modTranslate::Translate(QStringLiteral("Incomplete Job")),
                             platform::Icon::Exclamation);
    services.findEditId();
    const JobEdit edit = services.editRecord();
    if (edit == JobEdit::Declined) {
        app::ShapeEditorResult = 3; // nothing was edited: the job stays as it was
    } else if (app::ShapeEditorResult == 3) {
        QFile::remove(job);
    } else if (edit != JobEdit::Stored || !services.writeJob(job)) {
        // The edit did not reach the file: the edger keeps its job as it was.
        failure("Export Errors");
        app::ShapeEditorResult = 3;
    }
    services.deleteRow(row);
    return true;
}

} // namespace inventory
