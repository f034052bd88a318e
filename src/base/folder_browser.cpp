/*
 * FolderBrowser keeps the cleaned drive roots, a current directory against which relative paths
 * are resolved, the open folder, and a flat entry list. show() alone sets the open folder and
 * rebuilds the entries, and the constructor, openFolder, setDrive and refresh all end in it. The
 * entries are the ancestors from the drive's root down to the open folder, then its subfolders one
 * level deeper. A path belongs to the longest drive root that contains it, so a mount inside
 * another wins over "/".
 */
#include "base/folder_browser.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace {

bool canShow(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isReadable();
}

// A clean absolute path without a trailing "/" (except the root itself).
QString cleaned(const QString &path) { return QDir::cleanPath(path); }

// "/" needs its own case because root plus "/" would give "//". Otherwise the separator is
// required, so "/mnt/usbx" does not lie under "/mnt/usb".
bool lies(const QString &path, const QString &root)
{
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

QStringList FolderBrowser::MountedDrives()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            roots << cleaned(volume.rootPath());
    roots.removeDuplicates();
    std::sort(roots.begin(), roots.end());
    return roots;
}

FolderBrowser::FolderBrowser(QStringList drives, QString currentDirectory)
    : m_currentDirectory(cleaned(currentDirectory.isEmpty() ? QDir::currentPath() : currentDirectory))
{
    for (const QString &d : drives)
        m_drives << cleaned(d);
    // openFolder returns false even when it showed a parent instead, so the first drive is taken
    // only when nothing at all could be shown.
    if (!openFolder(m_currentDirectory, Fallback::NearestExistingParent) && m_open.isEmpty() && !m_drives.isEmpty())
        setDrive(0);
}

QString FolderBrowser::absolute(const QString &path) const
{
    return cleaned(QDir(m_currentDirectory).absoluteFilePath(path));
}

int FolderBrowser::driveOf(const QString &path) const
{
    const QString p = absolute(path);
    int best = -1;
    for (int i = 0; i < m_drives.size(); ++i)
        if (lies(p, m_drives[i]) && (best < 0 || m_drives[i].size() > m_drives[best].size()))
            best = i;
    return best;
}

int FolderBrowser::driveIndex() const { return m_open.isEmpty() ? -1 : driveOf(m_open); }

bool FolderBrowser::setDrive(int index)
{
    if (index < 0 || index >= m_drives.size())
        return false;
    const QString root = m_drives[index];
    // Choosing the drive that holds the current directory reopens that directory rather than the
    // drive's root.
    const QString folder = driveOf(m_currentDirectory) == index ? m_currentDirectory : root;
    if (canShow(folder)) {
        show(folder);
        return true;
    }
    if (folder != root && canShow(root)) {
        show(root);
        return true;
    }
    return false;
}

bool FolderBrowser::openFolder(const QString &path, Fallback fallback)
{
    QString folder = absolute(path);
    if (canShow(folder)) {
        show(folder);
        return true;
    }
    if (fallback == Fallback::NearestExistingParent) {
        // Walks up one parent at a time until a folder can be shown or "/" is reached. The false
        // return still tells the caller that the requested folder was not the one opened.
        while (!canShow(folder) && folder != QLatin1String("/"))
            folder = cleaned(QFileInfo(folder).path());
        if (canShow(folder))
            show(folder);
    }
    return false;
}

QString FolderBrowser::shownPath(const QString &path) const
{
    // A drive root other than "/" gets a trailing slash, so "/mnt/usb" is shown as "/mnt/usb/".
    if (path != QLatin1String("/") && m_drives.contains(path))
        return path + QLatin1Char('/');
    return path;
}

QString FolderBrowser::openFolder() const { return shownPath(m_open); }

void FolderBrowser::refresh()
{
    if (!m_open.isEmpty())
        show(m_open);
}

void FolderBrowser::show(const QString &folder)
{
    m_open = folder;
    m_entries.clear();

    // The ancestors from the drive's root down to the open folder.
    const int drive = driveOf(folder);
    QString root = drive >= 0 ? m_drives[drive] : QStringLiteral("/");
    QStringList chain{folder};
    // For "/mnt/usb/a/b" on drive "/mnt/usb", the chain becomes "/mnt/usb", "/mnt/usb/a",
    // "/mnt/usb/a/b" at levels 0, 1 and 2, and the subfolders then get level 3.
    for (QString p = folder; p != root && p != QLatin1String("/");) {
        p = cleaned(QFileInfo(p).path());
        chain.prepend(p);
    }
    int level = 0;
    for (const QString &p : chain) {
        const QString name = level == 0 ? shownPath(p) : QFileInfo(p).fileName();
        m_entries.append({shownPath(p), name, level++, true});
    }

    const QDir dir(folder);
    // The subfolders are sorted by name ignoring case. A folder that cannot be listed adds none.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        const QString p = cleaned(dir.filePath(name));
        m_entries.append({shownPath(p), name, level, false});
    }
}
