#pragma once
// Forces "." decimals, "," grouping and United States date patterns for this
// process and puts the previous values back at the end. Only the process is
// changed: the user's desktop settings are never touched.

#include <QString>

#include <array>

namespace mod_Quarn_RegionalSettings {

inline constexpr int LOCALE_SDECIMAL = 14;
inline constexpr int LOCALE_STHOUSAND = 15;
inline constexpr int LOCALE_SDATE = 29;
inline constexpr int LOCALE_SSHORTDATE = 31;
inline constexpr int LOCALE_SLONGDATE = 32;

extern bool LocaleSaved;
extern std::array<QString, 91> SavedLocaleValues; // indexes 1..90

void CheckRegionalSettings();
void RestoreLocale();
void SaveLocale();
void SetUSLocale();
QString GetLocaleValue(int type);

// Writes one value of the process locale (the SetLocaleInfo of this process);
// false for a type that cannot be set.
bool SetLocaleValue(int type, const QString &value);

// Starts the process locale over from the system's values (tests).
void resetProcessLocale();

} // namespace mod_Quarn_RegionalSettings
