#pragma once
// Process-wide values with their defaults. Their owners set them; logic reads
// them from here or takes them as arguments, so tests can set them.

#include "base/native_path.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace app {

inline constexpr int MinTracePointsDefault = 4;

// Start-up
inline int MinTracePoints = MinTracePointsDefault;
// The arguments joined by blanks, the program's own path not included, in the
// file system's bytes as the system gave them (they name the job file).
inline NativePath CommandLine;
inline QStringList CommandLineArguments; // the same arguments as text, one by one
inline QString StartFolder;          // the working folder the program was started in ("": the current one)
inline QString AppPath;              // program folder, no trailing separator (except "/")
inline QString ToolsIniPath;         // AppPath + "/Tools.ini"
inline QString TemplateDbPath;       // AppPath + "/Master.bdm"
inline QString DatabasePath;         // AppPath + "/Frames.mdb"
inline QString AppVersionText;
inline QString AppCaption;
inline double VBias = 1.0;
inline double HBias = 1.0;
inline double PHBias = 1.0;
inline double PVBias = 1.0;

// Records and editing
inline QString CurrentRecordId = QStringLiteral("-1");
inline int EyeEditMode = 3;          // 0 right only, 1 left only, 3 both
inline int ShapeEditorResult = 3;    // 1 frame, 0 job, 3 discarded
inline bool CommandLineJobMode = false;
inline NativePath CommandLineJobFile;
inline int InstalledEdgerSoftware = 0; // 0 none, 1 Quarn edger only, 2 Tavix
inline bool ExportHighResolution = false;
inline int TracePointCount = 400;
inline QString SaveFolder;           // default AppPath + "/Frames"
inline QString CalDiam = QStringLiteral("58.00");
inline long PickedColor = 0;        // colour picker in and out: red + 256 green + 65536 blue
inline QString SelectedFolderPath;   // folder dialog in: start folder; out: the folder chosen

// Capture
inline bool CalibrationScanActive = false; // true while a calibration scan runs
inline int ScanEye = 0;                    // 0 right, 1 left
// The shelf the shelf import dialog hands to the shape editor.
inline QList<double> ImportedShelfRadii;
inline QList<double> ImportedShelfAngles;

// The program's printer: pages upright (portrait) or across (landscape).
inline bool PrinterPortrait = true;

// Drawing on the millimetre scale
inline double ScreenPixelsPerMmX = 0.0;
inline double ScreenPixelsPerMmY = 0.0;

// Lists and imports
inline QString ListSortOrder = QStringLiteral("ASC"); // shared by the frame list and the user list
// Flips ListSortOrder: "DESC" after "ASC", "ASC" after anything else.
void flipListSortOrder();
inline int ImportMode = 0;           // 0 frame files, 1 VCA files, 2 job files
inline long ImportedCount = 0;
inline long UpdatedCount = 0;
inline long SkippedCount = 0;
inline bool ImportAbortRequested = false; // Esc during an edger import run

// Users
inline bool LoggedIn = false;

// The logged-in user: the ID of the Users row and its values as last read or
// written. Each change is written back by ID; no statement stays open.
struct LoggedInUser {
    qint64 ID = 0;
    QVariantMap Values; // column name as the table spells it -> value

    // The value of a column, without regard to case; invalid when missing or NULL.
    QVariant value(const QString &column) const;
    // Replaces the value of a column, without regard to case (adds it when missing).
    void setValue(const QString &column, const QVariant &value);
};
// Set by an accepted login, cleared at the log-out.
inline std::optional<LoggedInUser> LoggedInUserRs;

// Standby window
inline bool StandbyCancelled = false;

// On-screen keypad: what a caller hands over and reads back.
struct KeypadEntry {
    QString Value;             // in: the current value; out: the entered value
    short AllowNegative = 0;   // True (-1): the value carries a sign
    short MaxLength = 0;       // most characters of the entry; 0: no limit
    QString Format;            // number format applied on Enter; empty: none
};
inline KeypadEntry KeypadExchange;

// Puts every value back to its default (tests).
void resetToDefaults();

// Builds the version text from major, minor and revision ("1.08", "1.08.01.23").
QString versionText(int major, int minor, int revision);

// Joins a folder and a name with "/" (no doubled separator).
QString joinPath(const QString &folder, const QString &name);

// Sets AppPath and the paths derived from it.
void setAppPath(const QString &folder);

// The default of the setting "SaveFolder": the folder "Frames" in the program folder.
QString DefaultSaveFolder();

} // namespace app
