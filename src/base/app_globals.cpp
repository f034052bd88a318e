/*
 * Resets the process-wide values, flips the shared sort order, looks up the logged-in user's
 * columns without regard to case, builds version text and derives the program's file paths from
 * its folder. setAppPath must run before DefaultSaveFolder, which reads AppPath.
 */
#include "base/app_globals.h"

#include "base/number_text.h"

namespace app {

void resetToDefaults()
{
    MinTracePoints = MinTracePointsDefault;
    CommandLine.clear();
    CommandLineArguments.clear();
    StartFolder.clear();
    AppPath.clear();
    ToolsIniPath.clear();
    TemplateDbPath.clear();
    DatabasePath.clear();
    AppVersionText.clear();
    AppCaption.clear();
    VBias = HBias = PHBias = PVBias = 1.0;
    CurrentRecordId = QStringLiteral("-1");
    EyeEditMode = 3;
    ShapeEditorResult = 3;
    CommandLineJobMode = false;
    CommandLineJobFile.clear();
    InstalledEdgerSoftware = 0;
    ExportHighResolution = false;
    TracePointCount = 400;
    SaveFolder.clear();
    CalDiam = QStringLiteral("58.00");
    PickedColor = 0;
    SelectedFolderPath.clear();
    CalibrationScanActive = false;
    ScanEye = 0;
    ImportedShelfRadii.clear();
    ImportedShelfAngles.clear();
    PrinterPortrait = true;
    ScreenPixelsPerMmX = ScreenPixelsPerMmY = 0.0;
    ListSortOrder = QStringLiteral("ASC");
    ImportMode = 0;
    ImportedCount = UpdatedCount = SkippedCount = 0;
    ImportAbortRequested = false;
    LoggedIn = false;
    // Clearing the optional leaves no user logged in.
    LoggedInUserRs.reset();
    StandbyCancelled = false;
    KeypadExchange = KeypadEntry();
}

void flipListSortOrder()
{
    // Any text other than exactly "ASC", including an empty one, flips to "ASC".
    ListSortOrder = ListSortOrder == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
}

QVariant LoggedInUser::value(const QString &column) const
{
    // QVariantMap keys are case-sensitive, so this scans them all; if two keys differ only in
    // case, the first in key order wins.
    for (auto it = Values.constBegin(); it != Values.constEnd(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return QVariant();
}

void LoggedInUser::setValue(const QString &column, const QVariant &value)
{
    // A matching key keeps its own spelling; a new key is inserted only when none matches.
    for (auto it = Values.begin(); it != Values.end(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    Values.insert(column, value);
}

QString versionText(int major, int minor, int revision)
{
    // The minor number is padded to two digits: 1 and 8 give "1.08".
    QString text = QString::number(major) + QLatin1Char('.') +
                   QString::number(minor).rightJustified(2, QLatin1Char('0'));
    // The revision is shown as two groups: 123 becomes 1.23 and then "01.23"; 100 becomes "01.00".
    QString rev = numtext::format(revision / 100.0, QStringLiteral("00.00"));
    // A revision of 0 or below formats with a leading number of 0 or less, so only major and minor
    // remain, for example "1.08".
    if (numtext::leadingNumber(rev) <= 0)
        return text;
    if (rev.contains(QLatin1String(".00")))
        return text + QLatin1Char('.') + rev.left(2);
    return text + QLatin1Char('.') + rev;
}

QString joinPath(const QString &folder, const QString &name)
{
    // An empty folder yields the bare name, a relative path.
    if (folder.isEmpty())
        return name;
    // A folder of "/" gives "/Tools.ini" rather than "//Tools.ini".
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

void setAppPath(const QString &folder)
{
    AppPath = folder;
    ToolsIniPath = joinPath(folder, QStringLiteral("Tools.ini"));
    TemplateDbPath = joinPath(folder, QStringLiteral("Master.bdm"));
    DatabasePath = joinPath(folder, QStringLiteral("Frames.mdb"));
}

QString DefaultSaveFolder()
{
    return joinPath(AppPath, QStringLiteral("Frames"));
}

} // namespace app
