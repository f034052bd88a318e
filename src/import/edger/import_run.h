#pragma once
// The edger import dialog without its widgets: the listing of a folder, the
// remembered folder of each import mode, the loop over the checked files with
// its Esc abort, and the closing summary.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace edgerimport
{

// One file of the folder as the file list shows it.
struct FileRow {
    QString name;
    QString size; // "###,###,###,##0" bytes
    QString date; // "yyyy/mm/dd" of the last change
};

// The regular files of a folder, hidden ones (name beginning with ".") left out.
QList<FileRow> ListFolderFiles(const QString &folder);

// The settings key of the folder remembered for an import mode, and the
// window caption (English); both "" for a mode other than 0, 1 and 2.
QString ImportFolderKey(int mode);
QString ImportCaption(int mode);

// A row of the file list as the loop reads it.
struct ListedFile {
    QString name;
    bool checked = false;
};

// What the loop works with.
struct ImportLoop {
    QString folder;
    // Imports one file: the full path and the listed name.
    std::function<void(const QString &path, const QString &name)> importFile;
    std::function<void()> processEvents;
    std::function<void(const QString &)> setStatus;
};

// Imports the checked rows in list order. After each file pending events run;
// when app::ImportAbortRequested was set meanwhile, it is cleared and the user
// is asked whether to abort. 1 when every row was passed, 0 when aborted.
// The three counters start at 0; the status line is emptied at the end.
int ImportDataNow(const QList<ListedFile> &rows, const ImportLoop &loop);

// "Start Import": nothing checked among the rows shows "Nothing Selected" and
// gives false (the window stays); otherwise runs the loop (ImportDataNow),
// reports an abort, shows the summary (not for a command-line job), resets
// the counters and the flag, and gives true (the window closes).
bool StartImport(const QList<ListedFile> &rows, const std::function<int()> &runLoop, bool overwriteChecked);

// The summary: imported and updated counts, the skipped count when the
// overwrite box is clear or files were skipped all the same, the skipped
// files with their reasons ("name: reason"), and the notes on stored files
// ("name: note").
QString ImportSummary(long imported, long updated, long skipped, bool overwriteChecked,
                      const QStringList &skippedFiles = {}, const QStringList &notedFiles = {});

} // namespace edgerimport
