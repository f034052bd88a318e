/*
 * Keeps a table of 91 locale texts for this process (indexes 1 to 90) and fills it on first use
 * from the system locale: decimal point, group separator, both date formats, and a date separator
 * taken from the short date. SetLocaleValue stores one text and then calls apply. apply makes Qt's
 * default locale and the C numeric locale follow the decimal text: "." chooses United States
 * English and "C", and any other text restores the locales in force at the first apply.
 * CheckRegionalSettings takes a snapshot once, then forces US values; RestoreLocale writes the
 * snapshot back.
 */
#include "base/regional_settings.h"

#include <QLocale>

#include <clocale>
#include <string>

namespace mod_Quarn_RegionalSettings {

// Set by the first snapshot, so a later CheckRegionalSettings does not overwrite the saved values
// with the US ones already in force.
bool LocaleSaved = false;
std::array<QString, 91> SavedLocaleValues;

namespace {

struct ProcessLocale {
    bool initialised = false;
    std::array<QString, 91> values;
};

// The table is built again only after resetProcessLocale clears initialised; of the 90 types, only
// the five set here get system values.
ProcessLocale &processLocale()
{
    static ProcessLocale p;
    if (!p.initialised) {
        p.initialised = true;
        QLocale sys = QLocale::system();
        p.values[LOCALE_SDECIMAL] = sys.decimalPoint();
        p.values[LOCALE_STHOUSAND] = sys.groupSeparator();
        QString shortDate = sys.dateFormat(QLocale::ShortFormat);
        p.values[LOCALE_SSHORTDATE] = shortDate;
        p.values[LOCALE_SLONGDATE] = sys.dateFormat(QLocale::LongFormat);
        QString sep = QStringLiteral("/");
        // The first non-letter in the short date pattern becomes the separator: "dd.MM.yyyy" gives
        // ".". A pattern made only of letters keeps "/".
        for (QChar c : shortDate)
            if (!c.isLetter()) {
                sep = c;
                break;
            }
        p.values[LOCALE_SDATE] = sep;
    }
    return p;
}

// Makes Qt's default locale and the C library's numeric locale follow the
// process values: "." decimals select the United States conventions.
void apply()
{
    auto &v = processLocale().values;
    // These statics are captured on the first apply, before it changes anything, so the else
    // branch returns to the locales the process started with.
    static const std::string initialNumeric = [] {
        const char *n = std::setlocale(LC_NUMERIC, nullptr);
        return std::string(n ? n : "C");
    }();
    static const QLocale initialDefault = QLocale();
    if (v[LOCALE_SDECIMAL] == QLatin1String(".")) {
        QLocale us(QLocale::English, QLocale::UnitedStates);
        QLocale::setDefault(us);
        std::setlocale(LC_NUMERIC, "C");
    } else {
        QLocale::setDefault(initialDefault);
        std::setlocale(LC_NUMERIC, initialNumeric.c_str());
    }
}

} // namespace

QString GetLocaleValue(int type)
{
    if (type < 1 || type > 90)
        return {};
    return processLocale().values[static_cast<std::size_t>(type)];
}

bool SetLocaleValue(int type, const QString &value)
{
    if (type < 1 || type > 90)
        return false;
    processLocale().values[static_cast<std::size_t>(type)] = value;
    // Each write applies again, so SetUSLocale applies five times; only the decimal text changes
    // what apply chooses.
    apply();
    return true;
}

void SaveLocale()
{
    for (int t = 1; t <= 90; ++t)
        SavedLocaleValues[static_cast<std::size_t>(t)] = GetLocaleValue(t);
    LocaleSaved = true;
}

void SetUSLocale()
{
    SetLocaleValue(LOCALE_SDECIMAL, QStringLiteral("."));
    SetLocaleValue(LOCALE_STHOUSAND, QStringLiteral(","));
    SetLocaleValue(LOCALE_SDATE, QStringLiteral("/"));
    SetLocaleValue(LOCALE_SSHORTDATE, QStringLiteral("M/d/yyyy"));
    SetLocaleValue(LOCALE_SLONGDATE, QStringLiteral("dddd, MMMM dd, yyyy"));
}

void RestoreLocale()
{
    for (int t = 1; t <= 90; ++t)
        SetLocaleValue(t, SavedLocaleValues[static_cast<std::size_t>(t)]);
}

void CheckRegionalSettings()
{
    if (!LocaleSaved)
        SaveLocale();
    SetUSLocale();
}

void resetProcessLocale()
{
    // Clears the flag and calls processLocale at once, so the five system values are read again
    // before the snapshot is dropped and the locales are applied.
    processLocale().initialised = false;
    processLocale();
    LocaleSaved = false;
    SavedLocaleValues = {};
    apply();
}

} // namespace mod_Quarn_RegionalSettings
