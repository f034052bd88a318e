#pragma once
// The drive list and folder list of the folder dialogs. Drives are the roots of
// the mounted file systems; the folder list shows the open folder's ancestors
// from its drive's root down, then its subfolders (hidden ones left out).

#include <QList>
#include <QString>
#include <QStringList>

struct FolderEntry {
    QString path;  // the folder, as openFolder() would give it
    QString name;  // the text shown: the root's path, else the folder's name
    int level = 0; // 0 for the drive's root
    bool open = false; // the open folder and its ancestors
};

class FolderBrowser
{
public:
    // What happens when a folder to open cannot be shown.
    enum class Fallback {
        NearestExistingParent, // open the nearest folder above it that exists
        KeepCurrent,           // leave the list where it is
    };

    // The roots of the mounted file systems that are ready, sorted.
    static QStringList MountedDrives();

    // Opens the current directory's folder. A drive's own current folder is
    // the current directory when that lies on the drive, else its root.
    explicit FolderBrowser(QStringList drives = MountedDrives(), QString currentDirectory = QString());

    const QStringList &drives() const { return m_drives; }
    // The drive of the open folder (-1 when no drive holds it).
    int driveIndex() const;
    // The drive (an index of drives()) that holds a path: the longest root before it.
    int driveOf(const QString &path) const;

    // Opens the drive's current folder; a drive that cannot be read changes nothing.
    bool setDrive(int index);
    // Opens a folder (relative paths from the current directory). Returns
    // whether that folder itself opened; when it cannot be shown, the
    // fallback decides what the list shows.
    bool openFolder(const QString &path, Fallback fallback);
    // The open folder: a drive's root with its trailing "/", any other without.
    QString openFolder() const;
    const QList<FolderEntry> &entries() const { return m_entries; }
    // Reads the open folder's subfolders again.
    void refresh();

private:
    QString absolute(const QString &path) const;
    QString shownPath(const QString &path) const;
    void show(const QString &folder);

    QStringList m_drives;
    QString m_currentDirectory;
    QString m_open;
    QList<FolderEntry> m_entries;
};
