/*
 * Creates a uniquely named run folder with QTemporaryDir and holds a lock file inside it while the
 * object lives. The object is valid only when both the folder and the lock succeed.
 * removeStaleRunFolders scans the same name pattern, skips folders whose lock file it cannot read,
 * and deletes a folder only when its lock can be taken.
 */
#include "base/run_folder.h"

#include <QDir>

namespace app
{

namespace
{

const QLatin1String prefix("Vantrel-");
const QLatin1String lockName("run.lock");

QString folderOrTemp(const QString &tempFolder)
{
    return tempFolder.isEmpty() ? QDir::tempPath() : tempFolder;
}

} // namespace

RunFolder::RunFolder(const QString &tempFolder)
    : m_dir(folderOrTemp(tempFolder) + QLatin1Char('/') + prefix + QLatin1String("XXXXXX"))
{
    if (!m_dir.isValid())
        return;
    auto lock = std::make_unique<QLockFile>(m_dir.filePath(lockName));
    // A wait of 0 means no waiting; on failure m_lock stays null and isValid reports false.
    if (lock->tryLock(0))
        m_lock = std::move(lock);
}

RunFolder::~RunFolder()
{
    if (m_lock)
        m_lock->unlock(); // before QTemporaryDir removes the folder
}

int removeStaleRunFolders(const QString &tempFolder)
{
    int removed = 0;
    const QDir temp(folderOrTemp(tempFolder));
    const QStringList names =
        temp.entryList({prefix + QLatin1String("??????")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : names) {
        const QString lockPath = temp.filePath(name + QLatin1Char('/') + lockName);
        qint64 pid = 0;
        QString appName, host;
        QLockFile lock(lockPath);
        if (!lock.getLockInfo(&pid, &host, &appName))
            continue; // not a folder of ours
        // Only a lock whose process is gone is stale, however old it is.
        lock.setStaleLockTime(0);
        // Succeeds only when no live process holds the lock.
        if (!lock.tryLock(0))
            continue;
        // Released before the removal, since the lock file is inside the folder being deleted.
        lock.unlock();
        if (QDir(temp.filePath(name)).removeRecursively())
            ++removed;
    }
    return removed;
}

} // namespace app
