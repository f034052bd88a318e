/*
 * Supports the FRAMES CD import in two variants, Tracing and Drilling. It finds the volume holding
 * the CD index, parses the tab-separated index, and resolves each index row's first field to style
 * files. It also builds each variant's translated window texts and runs the import loop. All disk
 * access goes through volumeAccess(), which a ScopedVolumeAccess replaces with its own
 * VolumeAccess for as long as it lives. StyleFiles caches folder listings for one run.
 * ImportTCDataNow walks the ticked rows, notes rows whose folder cannot be resolved, imports each
 * style file through a callback or SaveThisFrameTP, and checks ImportRun::AbortRequested after
 * every file. StartImport wraps it and reports an abort.
 */
#include "import/frames/frames_cd.h"

#include "base/cp1252.h"
#include "base/folder_browser.h"
#include "base/mouse_pointer.h"
#include "base/translate.h"
#include "import/import_helpers.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFileInfo>

namespace framescd {

namespace {

using modTranslate::Translate;
const QString LF = QStringLiteral("\n");

// This guarantees one trailing slash, so names can be appended directly; an empty folder becomes
// "/".
QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Only the part after the prefix must end in ".txt", in any case. With a prefix length of 3,
// "ABC12.TXT" and "ABC.txt" both pass, while a name exactly as long as the prefix leaves "" and
// fails.
bool isStyleFileName(const QString &name, qsizetype prefixLength)
{
    return name.mid(prefixLength).endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

// A function-local static pointer; it is null unless a ScopedVolumeAccess is alive, and null means
// the real access is used.
const VolumeAccess *&installedAccess()
{
    static const VolumeAccess *access = nullptr;
    return access;
}

} // namespace

// The bytes are decoded as cp1252, lines are split on any line-end style, and lines are split on
// tabs. Only the first two fields are kept, untrimmed, so "Maker\tDIR1\t12" gives Maker and DIR1.
// Lines with fewer than two fields, blank ones included, are dropped.
QList<FramesCdIndexEntry> FramesCdIndex(const QByteArray &bytes)
{
    QString text = cp1252::decode(bytes);
    // CRLF is replaced first; otherwise each CRLF would become two newlines and add an empty line.
    text.replace(QLatin1String("\r\n"), LF);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QList<FramesCdIndexEntry> entries;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 2)
            continue;
        entries.append({fields[0], fields[1]});
    }
    return entries;
}

// This keeps mounted roots whose cleaned path is exactly "/cdrom" or lies under /media/,
// /run/media/ or /mnt/. Because cleanPath drops a trailing slash, "/mnt/" itself becomes "/mnt"
// and is not kept, while "/mnt/cd" is.
QStringList VolumeAccess::volumes() const
{
    QStringList out;
    for (const QString &root : FolderBrowser::MountedDrives()) {
        const QString path = QDir::cleanPath(root);
        const bool removable = path == QLatin1String("/cdrom");
        bool underMountFolder = false;
        for (const char *base : {"/media/", "/run/media/", "/mnt/"})
            underMountFolder = underMountFolder || path.startsWith(QLatin1String(base));
        if (removable || underMountFolder)
            out << path;
    }
    // Sorting makes FindCD search the volumes in alphabetical order whatever order MountedDrives
    // gives.
    std::sort(out.begin(), out.end());
    return out;
}

// This gives nothing for a path that is not a readable directory. Files and subfolders are sorted
// by name, and "." and ".." are left out.
std::optional<FolderListing> VolumeAccess::list(const QString &folder) const
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable())
        return std::nullopt;
    const QDir dir(folder);
    FolderListing listing;
    listing.files = dir.entryList(QDir::Files, QDir::Name);
    listing.folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return listing;
}

const VolumeAccess &volumeAccess()
{
    // The real access is a single static; an installed override takes precedence for as long as it
    // is set.
    static const VolumeAccess real;
    const VolumeAccess *installed = installedAccess();
    return installed ? *installed : real;
}

// The constructor remembers whatever was installed before and installs the owned access. The
// destructor puts the previous one back, so nested scopes must end in reverse order.
ScopedVolumeAccess::ScopedVolumeAccess(std::unique_ptr<VolumeAccess> access)
    : m_access(std::move(access)), m_previous(installedAccess())
{
    installedAccess() = m_access.get();
}

ScopedVolumeAccess::~ScopedVolumeAccess() { installedAccess() = m_previous; }

// The name matches IndexFileName case-insensitively, and the name is returned as spelled on disk,
// so paths built from it use the real spelling; "" when there is no match.
QString indexFileIn(const FolderListing &listing)
{
    for (const QString &name : listing.files)
        if (name.compare(IndexFileName, Qt::CaseInsensitive) == 0)
            return name;
    return QString();
}

// The search has two passes. The first checks the volume roots themselves; the second checks each
// root's direct subfolders, one level only, and reports each folder through the caption callback.
// The first folder that holds the index is returned, and "" is returned when none does.
QString FindCD(Variant variant, const std::function<void(const QString &)> &caption)
{
    const VolumeAccess &access = volumeAccess();
    if (caption)
        caption(searchCaption(variant));
    app::showHourglass();
    const QStringList roots = access.volumes();
    for (const QString &root : roots) {
        const auto listing = access.list(root);
        if (listing && !indexFileIn(*listing).isEmpty())
            return withSlash(root);
    }
    // The roots are listed again here; a root that cannot be listed is skipped.
    for (const QString &root : roots) {
        const auto listing = access.list(root);
        if (!listing)
            continue;
        for (const QString &folder : listing->folders) {
            const QString path = withSlash(root) + folder;
            if (caption)
                caption(lookingInCaption(path));
            // A folder that cannot be examined does not hold the index.
            const auto inner = access.list(path);
            if (inner && !indexFileIn(*inner).isEmpty())
                return path;
        }
    }
    return QString();
}

// Backslashes count as separators. An empty field, a field starting with "/" and any ".." segment
// are rejected. For example, "A\\..\\B" fails and "A/./B" passes.
bool isSafeSubFolder(const QString &firstField)
{
    QString path = firstField;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    for (const QString &part : path.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

// For Drilling, the field is a file prefix and is returned as is. For Tracing, it becomes a folder
// under the CD data path, so "/cd/" with "SAF\\SUN" gives "/cd/SAF/SUN/"; the disk is not checked.
QString column2(Variant variant, const QString &cdDataPath, const QString &firstField)
{
    if (variant == Variant::Drilling)
        return firstField;
    QString folder = firstField;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return cdDataPath + folder + QLatin1Char('/');
}

StyleFiles::StyleFiles(Variant variant, QString cdDataPath) : m_variant(variant), m_cdDataPath(std::move(cdDataPath))
{
}

// Each folder string is listed once per StyleFiles. A folder that cannot be listed is cached as an
// empty listing and is not retried.
const FolderListing &StyleFiles::listing(const QString &folder)
{
    auto found = m_listings.find(folder);
    if (found == m_listings.end())
        found = m_listings.insert(folder, volumeAccess().list(folder).value_or(FolderListing{}));
    return *found;
}

// For Drilling, the result is always the data path. For Tracing, the walk goes segment by segment,
// skipping empty and "." parts. It keeps each folder's spelling from disk and fails at the first
// segment with no match. For example, "/cd/" with "abc\\Def" and a folder "ABC" continues in
// "/cd/ABC/".
std::optional<QString> StyleFiles::folderOf(const QString &firstField)
{
    if (m_variant == Variant::Drilling)
        return m_cdDataPath;
    if (!isSafeSubFolder(firstField))
        return std::nullopt;
    QString field = firstField;
    field.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString folder = m_cdDataPath;
    for (const QString &part : field.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        // The name as written wins over one that differs only in case.
        const QStringList &folders = listing(folder).folders;
        // An exact match is preferred; otherwise the first case-insensitive match, in the
        // listing's name order, is used.
        QString found = folders.contains(part) ? part : QString();
        for (qsizetype i = 0; found.isEmpty() && i < folders.size(); ++i)
            if (folders[i].compare(part, Qt::CaseInsensitive) == 0)
                found = folders[i];
        if (found.isEmpty())
            return std::nullopt;
        folder += found + QLatin1Char('/');
    }
    return folder;
}

// For Tracing, every ".txt" file in the resolved folder is returned, and nothing when the folder
// does not resolve. For Drilling, the data-path files that start with the prefix in any case are
// returned. For example, prefix "AB" takes "ab001.txt" and "AB.txt". Paths follow the cached
// listing's name order.
QStringList StyleFiles::of(const QString &firstField)
{
    QStringList paths;
    if (m_variant == Variant::Tracing) {
        const std::optional<QString> folder = folderOf(firstField);
        if (!folder)
            return paths;
        for (const QString &name : listing(*folder).files)
            if (isStyleFileName(name, 0))
                paths << *folder + name;
        return paths;
    }
    // The prefix is matched literally at the start of the name.
    for (const QString &name : listing(m_cdDataPath).files)
        if (name.startsWith(firstField, Qt::CaseInsensitive) && isStyleFileName(name, firstField.size()))
            paths << m_cdDataPath + name;
    return paths;
}

// Any variant other than Tracing gets the drilling table.
const WindowTexts &texts(Variant variant)
{
    static const WindowTexts tracing{
        QStringLiteral("Frames Tracing Points VCA Data Import"),
        QStringLiteral("Trace Data Folder Location"),
        QStringLiteral("# of Styles"),
        QStringLiteral("Unselect Highlighted"),
        QStringLiteral("Import FRAMES TracingPoints Data"),
        QStringLiteral("After the FRAMES TracingPoints CD has been located, it will take"),
        QStringLiteral("several minutes to read the data files and load the list of frame manufacturers."),
        QStringLiteral("Click Yes to automatically search for the TracingPoints CD"),
        QStringLiteral("Click No to manually choose the first TracingPoints Data File"),
        QStringLiteral("Browse & Select the tracing points File"),
        QStringLiteral("Looking for Tracing Points Data"),
        QStringLiteral("A FRAMES Tracing Points CD was not found!"),
        QStringLiteral("or you must manually select the location of the first tracing points file."),
        QStringLiteral("FRAMES Tracing Points Import Utility"),
        QStringLiteral("The Tracing points manufacturers list file is not present!"),
        QStringLiteral("Frames Tracing Points Data Import"),
        QStringLiteral("All Tracing Points Manufacturers have been loaded into the list."),
        QStringLiteral("Now you may select the manufacturers you want to import from the list."),
        QStringLiteral("Are you sure you want to abort the trace data import process?"),
        QStringLiteral("The FRAMES Tracing Points data import process has been aborted."),
    };
    static const WindowTexts drilling{
        QStringLiteral("FRAMES Drilling Points CD Data Import"),
        QStringLiteral("Drill Data File Prefix"),
        QStringLiteral("# Styles"),
        QStringLiteral("Un-Select Highlighted"),
        QStringLiteral("Import FRAMES Drilling Points Data"),
        QStringLiteral("Once a FRAMES Drilling Points CD has been located, it may take"),
        QStringLiteral("a few moments to read the data files and load the list of frame manufacturers."),
        QStringLiteral("Click Yes to automatically search for the Drilling Points CD"),
        QStringLiteral("Click No to manually locate the manufacturer's list."),
        QStringLiteral("Browse and select the DISK_DIR.TXT File on the Drilling Points CD"),
        QStringLiteral("Looking for Data CD"),
        QStringLiteral("A FRAMES Drilling Points CD was not found!"),
        QStringLiteral("or you must manually select the location of the first DrillingPoints file."),
        QStringLiteral("FRAMES Drilling Points CD Import Utility"),
        QStringLiteral("The manufacturer's list file is not present!"),
        QStringLiteral("Frames Drilling Points CD Data Import"),
        QStringLiteral("All Manufacturers have been loaded into the list."),
        QStringLiteral("Select the manufacturers you want to import from the list."),
        QStringLiteral("Are you sure you want to abort the data import process?"),
        QStringLiteral("The FRAMES Drilling Points data import process has been aborted.") +
            QStringLiteral("\n\nClick OK to continue."),
    };
    return variant == Variant::Tracing ? tracing : drilling;
}

QStringList columnTitles(Variant variant)
{
    return {Translate(QStringLiteral("Manufacturer")), Translate(texts(variant).column2Title),
            Translate(texts(variant).column3Title)};
}

QString openingQuestion(Variant variant)
{
    const WindowTexts &t = texts(variant);
    const QString s4 = variant == Variant::Tracing ? Translate(t.s4)
                                                    : Translate(t.s4) + QStringLiteral(" (DISK_DIR.TXT)");
    return Translate(t.s1) + QLatin1Char(' ') + Translate(t.s2) + LF + LF + Translate(t.s3) + LF + s4 + LF +
           Translate(QStringLiteral("Click Cancel to return to the main menu."));
}

QString questionTitle(Variant variant) { return Translate(texts(variant).questionTitle); }

QString browseTitle(Variant variant)
{
    const QString title = Translate(texts(variant).browseTitle);
    // The suffix is added only for Tracing, and after translation.
    return variant == Variant::Tracing ? title + QStringLiteral(" (DISK-DIR.TXT)") : title;
}

QString cdNotFoundText(Variant variant)
{
    const WindowTexts &t = texts(variant);
    const QString n2 =
        Translate(QStringLiteral("The CD must be inserted into the drive before running this import utility,"));
    // Tracing joins the first two sentences with a space, Drilling with a blank line.
    const QString joint = variant == Variant::Tracing ? QStringLiteral(" ") : LF + LF;
    return Translate(t.n1) + joint + n2 + QLatin1Char(' ') + Translate(t.n3);
}

QString searchCaption(Variant variant) { return Translate(texts(variant).searchCaption) + QStringLiteral("..."); }

QString lookingInCaption(const QString &folder)
{
    return Translate(QStringLiteral("Looking in")) + QLatin1Char(' ') + folder + QStringLiteral("...");
}

QString missingIndexText(Variant variant)
{
    return Translate(texts(variant).missingIndexSentence) + QStringLiteral(" (DISK_DIR.txt)");
}

QString missingIndexTitle(Variant variant)
{
    const QString title = QStringLiteral("Required File not Found");
    // The title is translated only for Tracing; Drilling shows the English text.
    return variant == Variant::Tracing ? Translate(title) : title;
}

QString progressText(Variant variant, const QString &manufacturer, int count)
{
    // Tracing translates "Standby" and "Loading Data For" separately and joins them with "..." and
    // no space. Drilling uses one phrase, so an untranslated Drilling line with "Maker" and 12
    // reads "Standby... Loading Data For Maker: 12".
    const QString head = variant == Variant::Tracing
                             ? Translate(QStringLiteral("Standby")) + QStringLiteral("...") +
                                   Translate(QStringLiteral("Loading Data For"))
                             : Translate(QStringLiteral("Standby... Loading Data For"));
    return head + QLatin1Char(' ') + manufacturer + QStringLiteral(": ") + QString::number(count);
}

QString totalsLine(Variant variant, int rows, int total)
{
    // With 3 rows and 40 styles, Tracing gives "3 Manufacturers (Total Styles: 40)", and Drilling
    // gives the same with no space before 40.
    const QString gap = variant == Variant::Tracing ? QStringLiteral(" ") : QString();
    return QString::number(rows) + QLatin1Char(' ') + Translate(QStringLiteral("Manufacturers (Total Styles:")) + gap +
           QString::number(total) + QLatin1Char(')');
}

QString manufacturerListText(Variant variant)
{
    return Translate(texts(variant).loadedSentence) + QLatin1Char(' ') + Translate(texts(variant).selectSentence);
}

QString abortQuestion(Variant variant) { return Translate(texts(variant).abortQuestion); }

QString abortedText(Variant variant)
{
    // The drilling table entry already carries the click-OK sentence inside the translated text;
    // Tracing appends it untranslated.
    if (variant == Variant::Drilling)
        return Translate(texts(variant).abortedText);
    return Translate(texts(variant).abortedText) + LF + LF + QStringLiteral("Click OK to continue.");
}

QString missingFolderLine(const CdRow &row)
{
    // The first field is quoted into the translated sentence through %1, after the manufacturer
    // name.
    return row.manufacturer + QStringLiteral(": ") +
           Translate(QStringLiteral("The folder %1 that the index names is not on the CD."))
               .arg(QLatin1Char('"') + row.firstField + QLatin1Char('"'));
}

QString summaryText(qint32 imported, qint32 updated, qint32 skipped, const QStringList &skippedFiles,
                    const QStringList &notedFiles, const QStringList &missingFolders)
{
    // All three count lines always appear. The missing folders, skipped files and notes follow in
    // that order, each after a blank line and only when non-empty.
    QString text =
        Translate(QStringLiteral("Total Imported")) + QStringLiteral(": ") + QString::number(imported) + LF +
        Translate(QStringLiteral("Total Updated")) + QStringLiteral(": ") + QString::number(updated) + LF +
        Translate(QStringLiteral("Total Skipped")) + QStringLiteral(": ") + QString::number(skipped) +
        QStringLiteral(" (") + Translate(QStringLiteral("Incomplete or bad data")) + QLatin1Char(')');
    if (!missingFolders.isEmpty())
        text += LF + LF + importing::skippedFilesText(missingFolders);
    if (!skippedFiles.isEmpty())
        text += LF + LF + importing::skippedFilesText(skippedFiles);
    if (!notedFiles.isEmpty())
        text += LF + LF + importing::skippedFilesText(notedFiles);
    return text;
}

namespace {

// Both helpers skip an unset callback.
void pump(const ImportRun &run)
{
    if (run.context.pumpEvents)
        run.context.pumpEvents();
}

void setEnabled(const ImportRun &run, bool enabled)
{
    if (run.setEnabled)
        run.setEnabled(enabled);
}

} // namespace

int ImportTCDataNow(ImportRun &run, const QList<CdRow> &rows)
{
    run.AbortRequested = false;
    // When nothing is ticked, the result is 0 with no change to the counters, the window or the
    // pointer.
    const bool anyTicked = std::any_of(rows.begin(), rows.end(), [](const CdRow &row) { return row.ticked; });
    if (!anyTicked) {
        platform::messageBox(Translate(QStringLiteral("No manufacturers have been selected from the list")),
                             platform::Buttons::Ok, Translate(QStringLiteral("Nothing Selected")));
        return 0;
    }
    // The window is disabled and the hourglass shown, and events are pumped so both show before
    // the long loop starts.
    setEnabled(run, false);
    app::showHourglass();
    pump(run);
    run.context.TotalImported = 0;
    run.context.TotalUpdated = 0;
    run.context.NewRowCount = 0;
    run.context.TotalSkipped = 0;
    run.context.SkippedFiles.clear();
    run.context.NotedFiles.clear();

    // A single StyleFiles for the whole run means each folder is listed at most once, even when
    // several rows share it.
    StyleFiles styles(run.variant, run.CdDataPath);
    QStringList missingFolders;
    for (int i = 0; i < rows.size(); ++i) {
        const CdRow &row = rows[i];
        if (!row.ticked)
            continue;
        // The index passed is the row's position in the full list, unticked rows included.
        if (run.scrollTo)
            run.scrollTo(i);
        // An unresolved folder is noted and the loop continues. For Tracing, of() then finds no
        // files; for Drilling, folderOf never fails.
        if (!styles.folderOf(row.firstField))
            missingFolders << missingFolderLine(row);
        for (const QString &path : styles.of(row.firstField)) {
            if (run.importFile)
                run.importFile(path, row.manufacturer);
            else
                framesimport::SaveThisFrameTP(path, row.manufacturer, run.variant, run.context);
            // A pumpInput callback, when set, replaces the general event pump.
            if (run.pumpInput)
                run.pumpInput();
            else
                pump(run);
            // The abort flag is read only after each file. It is cleared before asking, so
            // answering No goes on with the next file.
            if (!run.AbortRequested)
                continue;
            run.AbortRequested = false;
            if (platform::messageBox(abortQuestion(run.variant), platform::Buttons::YesNo,
                                     Translate(QStringLiteral("Abort Trace Data Import?"))) == platform::Answer::Yes) {
                // On Yes, the window and pointer are restored and 0 is returned without a summary.
                setEnabled(run, true);
                app::showDefaultPointer();
                return 0;
            }
        }
    }
    // Unlike the edger loop, this summary is shown after every completed run.
    platform::messageBox(summaryText(run.context.TotalImported, run.context.TotalUpdated,
                                     run.context.TotalSkipped, run.context.SkippedFiles,
                                     run.context.NotedFiles, missingFolders),
                         platform::Buttons::Ok, Translate(QStringLiteral("Import Detail")));
    setEnabled(run, true);
    app::showDefaultPointer();
    pump(run);
    return 1;
}

void StartImport(ImportRun &run, const QList<CdRow> &rows)
{
    run.AbortRequested = false;
    // Any result other than 1, including the 0 for nothing ticked, shows the aborted text.
    if (ImportTCDataNow(run, rows) != 1)
        platform::messageBox(abortedText(run.variant), platform::Buttons::Ok,
                             Translate(QStringLiteral("Import Aborted")));
    // Clearing the flag again keeps a request made during the last message from carrying into the
    // next run.
    run.AbortRequested = false;
}

} // namespace framescd
