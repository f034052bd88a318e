/*
 * Exports frame rows to packet files in a folder the user picks: either the recordset's current
 * row only, or every row from the first. ExportFrameData checks a lone row, asks for the folder
 * through the injected ExportServices and remembers it under a setting chosen per export type. For
 * each row it builds a name with ExportFileName and hands the row to services.writeFile.
 * WrittenFiles lets it tell a file this run already wrote from one that was in the folder before.
 * It then reports the counts in a message box, offering the viewer when the setting allows it.
 */
#include "inventory/frame_export.h"

#include "base/app_globals.h"
#include "base/folder_browser.h"
#include "base/illegal_chars.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "drill/drill_records.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "platform/view_file.h"
#include "trace/packet_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <filesystem>

namespace inventory
{

namespace
{

// Looks up the Latin-1 text in the translation table, so labels can stay untranslated until shown.
QString T(const char *text) { return modTranslate::Translate(QLatin1String(text)); }

const QChar LF = QLatin1Char('\n');

// Holds the settings key of the last folder used, plus the folder dialog's title and the error
// box's title; the titles are untranslated and pass through T where shown.
struct ExportKind {
    const char *folderKey;
    const char *folderTitle;
    const char *errorTitle;
};

// Any type other than frame and VCA export gets the job settings.
ExportKind kindOf(int exportType)
{
    switch (exportType) {
    case mod_Quarn_DB::FrameFileExport:
        return {"LastFrameExportDir", "Select Folder for Frame Data Export", "Frame Export Error"};
    case mod_Quarn_DB::VcaFileExport:
        return {"LastVCAExportDir", "Select Folder for VCA Export", "VCA File Export Error"};
    default:
        return {"LastJobExportDir", "Select Folder for Job Export", "Job Export Error"};
    }
}

using mod_Quarn_RemoveIllegalCharacters::HasIllegalCharacters;

struct FrameName {
    QString manufacturer, style, eyeSize;
    bool usable() const
    {
        // "." and ".." would name the chosen folder or its parent.
        return !manufacturer.isEmpty() && !style.isEmpty() && !eyeSize.isEmpty() && manufacturer != QLatin1String(".") &&
               manufacturer != QLatin1String("..") &&
               !HasIllegalCharacters(manufacturer + QLatin1Char(' ') + style + QLatin1Char(' ') + eyeSize);
    }
};

FrameName frameName(const db::Recordset &row)
{
    // Fields are trimmed, so a field of only spaces counts as missing.
    return {row.text(QStringLiteral("Manufacturer")).trimmed(), row.text(QStringLiteral("Style Name")).trimmed(),
            row.text(QStringLiteral("EyeSize")).trimmed()};
}

bool preCheck(const db::Recordset &row, int exportType)
{
    if (exportType == mod_Quarn_DB::FrameFileExport) {
        const FrameName name = frameName(row);
        if (name.usable())
            return true;
        platform::messageBox(T("One or more of the following fields contain missing information or invalid data") +
                                 QStringLiteral(":") + LF + LF + T("Manufacturer") + QStringLiteral(": ") +
                                 name.manufacturer + LF + T("Style Name") + QStringLiteral(": ") + name.style + LF +
                                 T("Eye Size") + QStringLiteral(": ") + name.eyeSize + LF + LF +
                                 T("This must be corrected before data can be exported to a frame file."),
                             platform::Buttons::Ok, T(kindOf(exportType).errorTitle), platform::Icon::Critical);
        return false;
    }
    // Only illegal characters are refused here; an empty JOB passes, then gets no file name in the
    // loop and is counted under Total Failed.
    const QString job = row.text(QStringLiteral("JOB"));
    if (!HasIllegalCharacters(job))
        return true;
    platform::messageBox(T("The following field contains missing information or invalid data") +
                             QStringLiteral(":") + LF + LF + T("Job") + QStringLiteral(": ") + job + LF + LF +
                             T("This must be corrected before data can be exported to a VCA file."),
                         platform::Buttons::Ok, T(kindOf(exportType).errorTitle), platform::Icon::Critical);
    return false;
}

// Turns backslashes into slashes and drops redundant separators and "." parts, so "C:\QVX\Frames\"
// and "C:/QVX/Frames" compare equal.
QString cleanPath(const QString &path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

// A drive root, or a folder under "/QVX/Frames" (exact case).
bool wantsManufacturerFolder(const QString &chosen, const QStringList &drives)
{
    const QString folder = cleanPath(chosen);
    // A substring test: "D:/Data/QVX/Frames/Acme" matches as well.
    if (folder.contains(QLatin1String("/QVX/Frames")))
        return true;
    // Both sides are cleaned, so the separator style of a drive entry does not matter.
    return std::any_of(drives.begin(), drives.end(),
                       [&](const QString &drive) { return cleanPath(drive) == folder; });
}

// The files one export run has written, to tell a file of a later row that
// replaces one of an earlier row (the same name, or, on a file system that
// ignores case, a name in other case) from a new file.
class WrittenFiles
{
public:
    // The exact path is checked first; otherwise each earlier path with the same case-folded name
    // is asked whether it is the same file on disk. An error from equivalent counts as a different
    // file.
    bool contains(const QString &path) const
    {
        if (m_paths.contains(path))
            return true;
        for (const QString &other : m_byFoldedName.values(path.toCaseFolded())) {
            // The error_code overload keeps equivalent from throwing.
            std::error_code error;
            if (std::filesystem::equivalent(other.toStdString(), path.toStdString(), error))
                return true;
        }
        return false;
    }
    // Both structures must be filled together, or contains misses the case-folded match.
    void add(const QString &path)
    {
        m_paths.insert(path);
        m_byFoldedName.insert(path.toCaseFolded(), path);
    }

private:
    QSet<QString> m_paths;
    QMultiHash<QString, QString> m_byFoldedName;
};

} // namespace

// chooseFolder, setBusy and processEvents stay unset; without chooseFolder, ExportFrameData
// returns before writing anything.
ExportServices DefaultExportServices()
{
    ExportServices services;
    // The packet writer also builds the row's drill records with BuildDrillRecords.
    services.writeFile = [](const QString &path, int exportType, const QString &recordId) {
        return mod_Quarn_DB::WritePacketFile(path, exportType, recordId,
                                             mod_Quarn_NewOMAcode::BuildDrillRecords);
    };
    services.viewFile = [](const QString &path) { return platform::viewFile(path); };
    // The drive list is read once, when the services are made.
    services.drives = FolderBrowser::MountedDrives();
    return services;
}

// Example: Manufacturer "Acme", Style Name "Classic", EyeSize "52" gives "Acme Classic 52
// Eye.Frame". A VCA export uses the extension from the VCAExportFileExtension setting, or ".VCA"
// when it is unset. An empty result means the row has no usable name.
QString ExportFileName(const db::Recordset &row, int exportType)
{
    QString name;
    if (exportType == mod_Quarn_DB::FrameFileExport) {
        const FrameName frame = frameName(row);
        if (!frame.usable())
            return QString();
        name = frame.manufacturer + QLatin1Char(' ') + frame.style + QLatin1Char(' ') + frame.eyeSize +
               QStringLiteral(" Eye.Frame");
    } else {
        const QString job = row.text(QStringLiteral("JOB")).trimmed();
        if (job.isEmpty() || HasIllegalCharacters(job))
            return QString();
        name = job + (exportType == mod_Quarn_DB::VcaFileExport
                          ? platform::GetSetting(QStringLiteral("VCAExportFileExtension"), QStringLiteral(".VCA"))
                          : QStringLiteral(".Job"));
    }
    // The final replacement with "-" also covers characters the extension setting might bring in.
    return mod_Quarn_RemoveIllegalCharacters::RemoveIllegalCharacters(name, QStringLiteral("-"));
}

void ExportFrameData(db::Recordset &frrs, short MyOption, int ExportType, const ExportServices &services)
{
    // Reset on every call, including the early returns below.
    app::ExportHighResolution = false;
    // An empty recordset returns without any message.
    if (frrs.recordCount() < 1)
        return;
    // Any option other than 1 exports all rows.
    const bool selectedOnly = MyOption == 1;
    if (selectedOnly && !preCheck(frrs, ExportType))
        return;

    const ExportKind kind = kindOf(ExportType);
    app::SaveFolder = platform::GetSetting(QStringLiteral("SaveFolder"), app::DefaultSaveFolder());
    const QString key = QLatin1String(kind.folderKey);
    // Starts from the folder last used for this export type, falling back to the save folder.
    const QString start = platform::GetSetting(key, app::SaveFolder);
    const QString chosen = services.chooseFolder ? services.chooseFolder(start, T(kind.folderTitle)) : QString();
    if (chosen.isEmpty())
        return;
    // The folder is remembered before anything is written, so it sticks even when every write
    // fails.
    platform::SaveSetting(key, chosen);

    QString folder = chosen;
    // Only a single frame export goes into a manufacturer subfolder. A failed mkpath is not
    // checked here; the write then fails and is counted as not written.
    if (selectedOnly && ExportType == mod_Quarn_DB::FrameFileExport && wantsManufacturerFolder(chosen, services.drives)) {
        folder = app::joinPath(chosen, frameName(frrs).manufacturer);
        QDir().mkpath(folder);
    }

    if (services.setBusy)
        services.setBusy(true);
    if (services.processEvents)
        services.processEvents();
    // A single-row export uses the recordset's current position instead.
    if (!selectedOnly)
        frrs.moveFirst();

    // Files written, rows without a file name, rows the writer failed, rows
    // whose file a later row of this run replaced, and files written over
    // one that was in the folder before.
    long exported = 0, failed = 0, notWritten = 0, overwritten = 0, replacedBefore = 0;
    QStringList notRead; // the IDs of rows the database did not give
    WrittenFiles writtenFiles;
    QString lastWritten;
    while (!frrs.eof()) {
        // The global is set per row, and the writer receives it as the row to write.
        app::CurrentRecordId = frrs.text(QStringLiteral("ID"));
        const QString name = ExportFileName(frrs, ExportType);
        if (name.isEmpty()) {
            ++failed;
        } else {
            const QString path = app::joinPath(folder, name);
            const bool existed = QFileInfo::exists(path);
            // WrittenFiles is only consulted for a file that exists, which is what
            // filesystem::equivalent needs.
            const bool ours = existed && writtenFiles.contains(path);
            // Without a writer, every named row counts as not written.
            const mod_Quarn_DB::PacketFile outcome = services.writeFile
                                                         ? services.writeFile(path, ExportType, app::CurrentRecordId)
                                                         : mod_Quarn_DB::PacketFile::FileNotWritten;
            // Example: two rows both named "Acme Classic 52 Eye.Frame" in an empty folder. The
            // first row counts as exported, and the second finds the file existing and already
            // written, so it counts as overwritten while exported stays 1.
            if (outcome == mod_Quarn_DB::PacketFile::Written) {
                if (ours) {
                    ++overwritten;
                } else {
                    ++exported;
                    replacedBefore += existed ? 1 : 0;
                    writtenFiles.add(path);
                }
                // Set on overwrite too, so the viewer shows the last file actually written.
                lastWritten = path;
            } else if (outcome == mod_Quarn_DB::PacketFile::RowNotRead) {
                notRead << app::CurrentRecordId;
            } else {
                ++notWritten;
            }
        }
        // A single-row export stops after its one row.
        if (selectedOnly)
            break;
        frrs.moveNext();
        if (services.processEvents)
            services.processEvents();
    }

    // Replacing files that were in the folder before is reported, but it is not an error.
    const bool errors = failed > 0 || notWritten > 0 || !notRead.isEmpty() || overwritten > 0;
    QString text = (errors ? T("The requested Frame Export operation completed with errors.")
                           : T("The requested Frame Export operation completed without errors.")) +
                   LF + LF + T("Total Exported") + QStringLiteral(": ") + QString::number(exported) + LF + LF;
    // Error texts start with a blank line.
    if (errors)
        text.prepend(LF);
    if (failed > 0) {
        if (ExportType == mod_Quarn_DB::FrameFileExport)
            text += QStringLiteral("Total Failed: ") + QString::number(failed) +
                    QStringLiteral(" (Missing or illegal Manufacturer Name, Style Name, or EyeSize)") + LF + LF;
        else
            text += T("Total Failed") + QStringLiteral(": ") + QString::number(failed) + QStringLiteral(" (") +
                    T("Missing or Illegal Job number") + QStringLiteral(")") + LF + LF;
    }
    // A count of zero adds nothing to the report.
    const auto countLine = [&](const char *label, long count, const char *why) {
        if (count > 0)
            text += T(label) + QStringLiteral(": ") + QString::number(count) + QStringLiteral(" (") + T(why) +
                    QLatin1Char(')') + LF + LF;
    };
    // Lists the IDs of unread rows together with the database path.
    if (!notRead.isEmpty())
        text += T("Total Not Read") + QStringLiteral(": ") + QString::number(notRead.size()) + QStringLiteral(" (") +
                T("These frames could not be read from the database") + QLatin1Char(' ') +
                QDir::toNativeSeparators(app::DatabasePath) + QStringLiteral(": ") + T("Frame ID") +
                QLatin1Char(' ') + notRead.join(QStringLiteral(", ")) + QLatin1Char(')') + LF + LF;
    countLine("Total Not Written", notWritten, "The file could not be written");
    countLine("Total Overwritten", overwritten,
              "A later row of this export has the same file name: its file took the place");
    countLine("Files Replaced", replacedBefore, "A file of the same name was in the folder before");
    if (exported > 0) {
        if (ExportType == mod_Quarn_DB::FrameFileExport)
            text += QStringLiteral("Exported frame file(s) are located in the ") + folder +
                    QStringLiteral(" folder with the Manufacturer, Style Name, and Eye Size as the filename.") + LF + LF;
        else
            text += T("Exported file(s) are located in the") + QLatin1Char(' ') + folder + QLatin1Char(' ') +
                    T("folder with the Job number as the filename.") + LF + LF;
    }

    // A row left out is always reported; "AllowExportView" only offers the viewer.
    const bool offerView = numtext::leadingNumber(platform::GetSetting(QStringLiteral("AllowExportView"),
                                                                       QStringLiteral("0"))) == 1;
    // The error box appears when nothing was exported, when a row was not written or not read, or
    // when there were errors and the viewer is not offered. With no errors and AllowExportView
    // other than 1, no message is shown at all. Failed or overwritten rows alone, with the viewer
    // allowed, go to the view prompt carrying the error text.
    if (exported == 0 || notWritten > 0 || !notRead.isEmpty() || (errors && !offerView)) {
        platform::messageBox(text, platform::Buttons::Ok, T("Export Errors"), platform::Icon::Critical);
    } else if (offerView) {
        const platform::Answer answer = platform::messageBox(
            text + T("Would you like to View/Edit the last exported file or save this file to an alternate location?"),
            platform::Buttons::YesNoCancel, T("View Last Exported File"));
        // Only Yes acts; No and Cancel both just close the prompt.
        if (answer == platform::Answer::Yes && services.viewFile && !services.viewFile(lastWritten))
            platform::messageBox(
                T("No viewer or text editor could be started for the exported file (set VISUAL "
                  "or EDITOR to a text editor):") +
                    LF + LF + QDir::toNativeSeparators(lastWritten),
                platform::Buttons::Ok, T("View Last Exported File"), platform::Icon::Exclamation);
    }
    // Busy is cleared only here; the early returns happen before it is set.
    if (services.setBusy)
        services.setBusy(false);
    if (services.processEvents)
        services.processEvents();
}

} // namespace inventory
