#pragma once
// The FRAMES CDs without their windows: the index DISK_DIR.txt, the search for
// it over the mounted volumes, the style files of a manufacturer, the texts of
// the two import windows and the import run over the ticked manufacturers.

#include "import/frames/frames_import.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace framescd {

using framesimport::Variant;

inline const QString IndexFileName = QStringLiteral("DISK_DIR.txt");

// One line of the index: the first field (tracing: the manufacturer's
// sub-folder; drilling: the file-name prefix of its style files) and the
// manufacturer's name.
struct FramesCdIndexEntry {
    QString firstField;
    QString manufacturer;
    bool operator==(const FramesCdIndexEntry &) const = default;
};

// The index text (Windows-1252), one entry per line (a line ends at CR, CR LF
// or LF), fields split at TAB. Lines of fewer than two fields are skipped;
// order and duplicates stay.
QList<FramesCdIndexEntry> FramesCdIndex(const QByteArray &bytes);

// The files and sub-folders of a folder, hidden ones (a name beginning with
// ".") left out, sorted by name.
struct FolderListing {
    QStringList files;
    QStringList folders;
};

// The file system as the search and the counting see it. Tests replace it.
class VolumeAccess
{
public:
    virtual ~VolumeAccess() = default;
    // The volumes that stand for drives D to Z: the mounted roots under
    // "/media", "/run/media" or "/mnt", and "/cdrom", in path order.
    virtual QStringList volumes() const;
    // Nothing when the folder cannot be listed.
    virtual std::optional<FolderListing> list(const QString &folder) const;
};
// The access in force (the real one unless a test installed another).
const VolumeAccess &volumeAccess();
// Installs an access while it lives, then puts the previous one back.
class ScopedVolumeAccess
{
public:
    explicit ScopedVolumeAccess(std::unique_ptr<VolumeAccess> access);
    ~ScopedVolumeAccess();
    ScopedVolumeAccess(const ScopedVolumeAccess &) = delete;
    ScopedVolumeAccess &operator=(const ScopedVolumeAccess &) = delete;

private:
    std::unique_ptr<VolumeAccess> m_access;
    const VolumeAccess *m_previous;
};

// The name of the index file in a listing, without regard to case; "" when none.
QString indexFileIn(const FolderListing &listing);

// Searches the roots of every volume for the index, then their first-level
// folders. The root is returned with its trailing "/", a folder without;
// "" when not found. `caption` receives the window caption of each folder looked in.
QString FindCD(Variant variant, const std::function<void(const QString &)> &caption = {});

// A tracing sub-folder that stays inside the CD folder: a relative path
// ("\" read as "/") without ".." and not empty.
bool isSafeSubFolder(const QString &firstField);
// Column 2 of a list row: tracing: the CD folder, the first field and "/";
// drilling: the first field.
QString column2(Variant variant, const QString &cdDataPath, const QString &firstField);

// The style files of a row, as full paths, in listing order. A tracing
// sub-folder and the ".txt" of the files are matched without case, as a CD
// mounted here may show its names in another case than its index. Each folder
// is listed once for the lifetime of the object.
class StyleFiles
{
public:
    StyleFiles(Variant variant, QString cdDataPath);
    QStringList of(const QString &firstField);
    // Tracing: the manufacturer's folder as it is on the CD, with its "/";
    // nothing when the CD has no such folder or the field leaves the CD.
    // Drilling: the CD folder.
    std::optional<QString> folderOf(const QString &firstField);

private:
    const FolderListing &listing(const QString &folder);
    Variant m_variant;
    QString m_cdDataPath;
    QHash<QString, FolderListing> m_listings;
};

// The texts of a window: English, before translation.
struct WindowTexts {
    QString caption, column2Title, column3Title, command5Caption;
    QString questionTitle, s1, s2, s3, s4;
    QString browseTitle;
    QString searchCaption, n1, n3, foundCaption;
    QString missingIndexSentence;
    QString finalCaption, loadedSentence, selectSentence;
    QString abortQuestion, abortedText;
};
const WindowTexts &texts(Variant variant);

struct CdRow;

// The composed, translated texts.
QString openingQuestion(Variant variant);
QString questionTitle(Variant variant);
QString browseTitle(Variant variant);
QString cdNotFoundText(Variant variant);
QString searchCaption(Variant variant);
QString lookingInCaption(const QString &folder);
QString missingIndexText(Variant variant);
QString missingIndexTitle(Variant variant);
QString progressText(Variant variant, const QString &manufacturer, int count);
QString totalsLine(Variant variant, int rows, int total);
QString manufacturerListText(Variant variant);
QString abortQuestion(Variant variant);
QString abortedText(Variant variant);
// The counts, then the ticked manufacturers whose folder is not on the CD, the
// skipped files with their reasons and the notes on stored files, each list
// as importing::skippedFilesText shows it.
QString summaryText(qint32 imported, qint32 updated, qint32 skipped, const QStringList &skippedFiles = {},
                    const QStringList &notedFiles = {}, const QStringList &missingFolders = {});
// "manufacturer: " and the sentence naming its folder the CD lacks.
QString missingFolderLine(const CdRow &row);
QStringList columnTitles(Variant variant);

// One manufacturer row of the list.
struct CdRow {
    QString manufacturer; // column 1
    QString column2;
    QString firstField;   // the index's first field
    bool ticked = false;
};

// The state of one import window.
struct ImportRun {
    Variant variant = Variant::Tracing;
    QString CdDataPath;
    bool AbortRequested = false;
    framesimport::FramesImportContext context; // the counters, the overwrite choice, progress and pump
    // Runs after each file, before the Esc flag is read; the context's pump
    // unless set.
    std::function<void()> pumpInput;
    // The import of one file; SaveThisFrameTP unless a test sets another.
    std::function<void(const QString &path, const QString &rowText)> importFile;
    std::function<void(bool)> setEnabled; // the window
    std::function<void(int)> scrollTo;    // the list row
};

// Walks the ticked rows and imports their style files; Esc (AbortRequested)
// between files asks whether to stop. 1 when every ticked row was worked
// through, 0 when nothing was ticked or the user stopped the run.
int ImportTCDataNow(ImportRun &run, const QList<CdRow> &rows);
// "Start Import": the run, then the aborted message unless it completed.
void StartImport(ImportRun &run, const QList<CdRow> &rows);

} // namespace framescd
