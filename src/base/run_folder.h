#pragma once
// The temporary working folder of one run of the program: "Vantrel-XXXXXX" in
// the temporary folder, removed when the run ends and marked meanwhile by a
// lock naming the process, so that the folder of a run that was killed is
// known at a later start.

#include <QLockFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace app
{

class RunFolder
{
public:
    explicit RunFolder(const QString &tempFolder = QString()); // empty: the system's temporary folder
    ~RunFolder();
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;

    bool isValid() const { return m_lock != nullptr; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QLockFile> m_lock;
};

// Removes the run folders in `tempFolder` (empty: the system's temporary
// folder) whose lock names a process of this program that no longer runs.
// Folders without such a lock, or of a run still going, are left alone.
// Returns how many were removed.
int removeStaleRunFolders(const QString &tempFolder = QString());

} // namespace app
