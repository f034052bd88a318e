/*
 * Lists a folder's visible files for the edger import dialog, maps the three import modes to their
 * remembered-folder key and caption, and runs the import over the checked rows. StartImport drives
 * a run: it refuses an empty selection, resets the shared app counters and the SkippedFiles and
 * NotedFiles lists, calls the supplied loop (normally ImportDataNow), and reports the outcome.
 * ImportDataNow calls its optional callbacks for each checked file, then pumps events so that
 * app::ImportAbortRequested can be set between files. The counters, both lists and the abort flag
 * are globals that this code both reads and resets, before and after each run.
 */
#include "import/edger/import_run.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "import/edger/edger_import.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace edgerimport
{

namespace
{
// Every message and caption below goes through this, so the English literal is the translation
// key.
QString T(const char *text) { return modTranslate::Translate(QLatin1String(text)); }
} // namespace

QList<FileRow> ListFolderFiles(const QString &folder)
{
    QList<FileRow> rows;
    // QDir::Files leaves out folders, and QDir::Unsorted keeps the order the file system gives, so
    // the rows are not sorted here.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Unsorted);
    for (const QFileInfo &file : files) {
        if (file.fileName().startsWith(QLatin1Char('.')))
            continue;
        // The byte count goes through numtext::format as a double, and the date comes from the
        // last-modified time.
        rows.append({file.fileName(), numtext::format(static_cast<double>(file.size()), QStringLiteral("###,###,###,##0")),
                     numtext::formatDateTime(file.lastModified(), QStringLiteral("yyyy/mm/dd"))});
    }
    return rows;
}

namespace
{
// Remembered-folder key and caption of modes 0 (frame), 1 (VCA) and 2 (job files).
const std::pair<const char *, const char *> Modes[] = {{"LastFrameImportDir", "Import Frame Data"},
                                                       {"LastVCAImportDir", "Import VCA Data"},
                                                       {"LastJobImportDir", "Import Job Data"}};
} // namespace

QString ImportFolderKey(int mode)
{
    // Out-of-range modes give an empty QString rather than indexing past the three entries; for
    // example, mode 1 gives "LastVCAImportDir" and mode 3 or -1 gives "".
    return mode >= 0 && mode <= 2 ? QLatin1String(Modes[mode].first) : QString();
}

QString ImportCaption(int mode)
{
    return mode >= 0 && mode <= 2 ? QLatin1String(Modes[mode].second) : QString();
}

int ImportDataNow(const QList<ListedFile> &rows, const ImportLoop &loop)
{
    // Any of the three callbacks may be an empty std::function; these wrappers simply skip an
    // unset one.
    const auto pump = [&] {
        if (loop.processEvents)
            loop.processEvents();
    };
    const auto status = [&](const QString &text) {
        if (loop.setStatus)
            loop.setStatus(text);
    };
    // The counters and both lists start empty, so the summary reflects only this run.
    app::SkippedCount = app::ImportedCount = app::UpdatedCount = 0;
    SkippedFiles.clear();
    NotedFiles.clear();
    for (const ListedFile &row : rows) {
        if (!row.checked)
            continue;
        if (loop.importFile)
            loop.importFile(app::joinPath(loop.folder, row.name), row.name);
        // Events run only after a whole file, so the abort flag is read between files and a file
        // already started always finishes.
        pump();
        if (app::ImportAbortRequested) {
            // The flag is cleared before asking, so answering No continues the loop and a later
            // Esc asks again.
            app::ImportAbortRequested = false;
            if (platform::messageBox(T("Are you sure you want to abort the frame data import process?"),
                                     platform::Buttons::YesNo, T("Abort Import?")) == platform::Answer::Yes) {
                // On an abort, the counters keep the values of the files already done, and the
                // caller still shows them.
                status(QString());
                return 0;
            }
        }
    }
    status(QString());
    // This final pump lets the emptied status line repaint before the caller shows its messages.
    pump();
    return 1;
}

QString ImportSummary(long imported, long updated, long skipped, bool overwriteChecked,
                      const QStringList &skippedFiles, const QStringList &notedFiles)
{
    // With imported 3, updated 1 and the overwrite box checked with 0 skipped, the text is just
    // the two count lines, each ending in a newline. With the box clear, a third line "Total
    // Skipped: 0 (Duplicates or bad data)" follows without a trailing newline.
    QString text = T("Total Imported") + QStringLiteral(": ") + QString::number(imported) + QLatin1Char('\n') +
                   T("Total Updated") + QStringLiteral(": ") + QString::number(updated) + QLatin1Char('\n');
    if (!overwriteChecked || skipped > 0)
        text += T("Total Skipped") + QStringLiteral(": ") + QString::number(skipped) + QStringLiteral(" (") +
                T("Duplicates or bad data") + QLatin1Char(')');
    if (!skippedFiles.isEmpty())
        text += QStringLiteral("\n\n") + importing::skippedFilesText(skippedFiles);
    if (!notedFiles.isEmpty())
        text += QStringLiteral("\n\n") + importing::skippedFilesText(notedFiles);
    return text;
}

bool StartImport(const QList<ListedFile> &rows, const std::function<int()> &runLoop, bool overwriteChecked)
{
    app::ImportAbortRequested = false;
    // When nothing is checked, the loop never runs and the counters and lists are left as they
    // were.
    if (std::none_of(rows.begin(), rows.end(), [](const ListedFile &row) { return row.checked; })) {
        platform::messageBox(T("No frames have been marked for import!"), platform::Buttons::Ok,
                             T("Nothing Selected"));
        return false;
    }
    app::ImportedCount = app::UpdatedCount = app::SkippedCount = 0;
    SkippedFiles.clear();
    NotedFiles.clear();
    // Any result other than 1 counts as an abort, and the summary below still follows with the
    // partial counts.
    if (runLoop() != 1)
        platform::messageBox(T("The frame data import process has been aborted.") + QStringLiteral("\n\n") +
                                 T("Click OK to continue."),
                             platform::Buttons::Ok, T("Import Aborted"));
    // A command-line job skips only the summary; the abort notice above still appears.
    if (!app::CommandLineJobMode)
        platform::messageBox(ImportSummary(app::ImportedCount, app::UpdatedCount, app::SkippedCount,
                                           overwriteChecked, SkippedFiles, NotedFiles),
                             platform::Buttons::Ok, T("Import Detail"));
    // Resetting after the summary keeps the next run, or any other reader of these globals, from
    // seeing this run's values.
    app::ImportAbortRequested = false;
    app::ImportedCount = app::UpdatedCount = app::SkippedCount = 0;
    SkippedFiles.clear();
    NotedFiles.clear();
    return true;
}

} // namespace edgerimport
