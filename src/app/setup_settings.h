#pragma once
// The options of the setup dialog: its settings keys with their defaults, the
// language list and the checks of the two diameters.

#include <QString>
#include <QStringList>

#include <optional>

namespace setup
{

// Every language the program can be offered in, upper case, in list order.
const QStringList &LanguageNames();

// The languages whose language file (lower-case name + ".csv") is in `folder`;
// ENGLISH always stays.
QStringList LanguageList(const QString &folder);

// A diameter box: the range it accepts and the message shown otherwise.
struct DiameterRule {
    double min;
    double max;
    const char *resetText;
    const char *title;
    const char *message;
};
extern const DiameterRule CalDiamRule;
extern const DiameterRule PenDiamRule;

// The box's new text ("###0.000") when its leading number is in range.
std::optional<QString> AcceptedDiameter(const DiameterRule &rule, const QString &text);

// The values the dialog stores on OK, as its controls show them.
struct SetupValues {
    QString Language; // the selected list entry; empty when none
    QString SaveFolder;
    bool AllowShelfSegments = true;
    QString VCAExportFileExtension;
    bool AllowExportView = false;
    QString CalDiam; // as shown in the box
    QString RadiusComp;
    bool UseEvenShape = true;
    bool UseEvenShelf = true;
    bool AutoDropDown = true;
    bool DisableVCA = true;
    bool ScanPreview = false;
};

// The stored values (Language as stored), with their defaults; RadiusComp
// formatted "#######0.00".
SetupValues LoadSetupValues();

// Stores the OK-time settings in their order and refreshes app::SaveFolder and
// app::CalDiam from the store.
void SaveSetupValues(const SetupValues &values);

// A check-box setting: its leading number, rounded, non-zero ticked.
bool CheckSetting(const QString &key, const QString &defaultValue);
void SaveCheckSetting(const QString &key, bool ticked);

} // namespace setup
