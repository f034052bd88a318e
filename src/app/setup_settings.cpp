/*
 * Backs the setup dialog's options with the settings store. It reads each stored option with its
 * default into a SetupValues and writes the OK-time options back in one batch. It also builds the
 * offered language list from the language files present in a folder, and checks diameter text
 * against a range. Check-box options are written as "1" or "0" and read back by rounding their
 * leading number. After saving, app::SaveFolder and app::CalDiam are read back from the store
 * rather than copied from the values passed in.
 */
#include "app/setup_settings.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "platform/settings_store.h"

#include <QFileInfo>

using platform::GetSetting;
using platform::SaveSetting;

namespace setup
{

const QStringList &LanguageNames()
{
    // Built once, on the first call, by splitting one space-separated literal, so the order
    // written here is the list order. Names of more than one word use underscores so the split
    // keeps them whole.
    static const QStringList names =
        QStringLiteral(
            "AFRIKAANS ALBANIAN AMHARIC ARABIC ARMENIAN AZERBAIJANI BASQUE BELARUSIAN BENGALI BIHARI BRETON "
            "BULGARIAN BURMESE CATALAN CHEROKEE CHINESE CHINESE_SIMPLIFIED CHINESE_TRADITIONAL CORSICAN "
            "CROATIAN "
            "CZECH DANISH DHIVEHI DUTCH ENGLISH ESPERANTO ESTONIAN FAROESE FILIPINO FINNISH FRENCH FRISIAN "
            "GALICIAN GEORGIAN GERMAN GREEK GUJARATI HAITIAN_CREOLE HEBREW HINDI HUNGARIAN ICELANDIC "
            "INDONESIAN "
            "INUKTITUT IRISH ITALIAN JAPANESE JAVANESE KANNADA KAZAKH KHMER KOREAN KURDISH KYRGYZ LAO LATIN "
            "LATVIAN LITHUANIAN LUXEMBOURGISH MACEDONIAN MALAY MALAYALAM MALTESE MAORI MARATHI MONGOLIAN "
            "NEPALI "
            "NORWEGIAN OCCITAN ORIYA PASHTO PERSIAN POLISH PORTUGUESE PORTUGUESE_PORTUGAL PUNJABI QUECHUA "
            "ROMANIAN RUSSIAN SANSKRIT SCOTS_GAELIC SERBIAN SINDHI SINHALESE SLOVAK SLOVENIAN SPANISH "
            "SUNDANESE "
            "SWAHILI SWEDISH SYRIAC TAJIK TAMIL TATAR TELUGU THAI TIBETAN TONGA TURKISH UKRAINIAN URDU UZBEK "
            "UIGHUR VIETNAMESE WELSH YIDDISH YORUBA")
            .split(QLatin1Char(' '));
    return names;
}

QStringList LanguageList(const QString &folder)
{
    QStringList list;
    // Walks the full name list, so the result keeps that order whatever order the files are in.
    // ENGLISH passes even without english.csv. Every other name needs a regular file (not a
    // folder) named after it in lower case, e.g. FRENCH needs french.csv in `folder`.
    for (const QString &name : LanguageNames()) {
        const QString lower = name.toLower();
        if (lower == QLatin1String("english") ||
            QFileInfo(app::joinPath(folder, lower + QStringLiteral(".csv"))).isFile())
            list << name;
    }
    return list;
}

// Both bounds are inclusive. resetText is what the box goes back to when its text is refused.
const DiameterRule CalDiamRule{
    20, 80, "58.00", "Invalid Template Diameter",
    "Invalid calibration template diameter!\n\nThe round calibration template must be between 20 and 80 "
    "millimeters in diameter. A 58 millimeter template is normally used for this purpose."};

const DiameterRule PenDiamRule{
    0, 30, "1", "Invalid Pen Diameter",
    "Invalid Pen Diameter!\n\nThe pen diameter must be between 0 and 30 millimeters in diameter. A 1 "
    "millimeter pen diameter is normally used for this application."};

std::optional<QString> AcceptedDiameter(const DiameterRule &rule, const QString &text)
{
    // Only the number leadingNumber reads from the text is tested, against inclusive bounds: for
    // the pen rule, 0 and 30 pass and 30.5 is refused. An accepted value comes back with three
    // decimals, e.g. 1.5 becomes "1.500".
    const double value = numtext::leadingNumber(text);
    if (value < rule.min || value > rule.max)
        return std::nullopt;
    return numtext::format(value, QStringLiteral("###0.000"));
}

bool CheckSetting(const QString &key, const QString &defaultValue)
{
    // Rounds before the zero test, so a stored "0.4" reads as unticked and "0.6" as ticked. A
    // missing key is judged by defaultValue's text.
    return numtext::roundToInteger(numtext::leadingNumber(GetSetting(key, defaultValue))) != 0;
}

namespace
{
QString checkValue(bool ticked)
{
    // The same "1"/"0" that CheckSetting reads back unchanged.
    return ticked ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

void SaveCheckSetting(const QString &key, bool ticked)
{
    SaveSetting(key, checkValue(ticked));
}

SetupValues LoadSetupValues()
{
    SetupValues v;
    v.Language = GetSetting(QStringLiteral("Language"), QStringLiteral("english"));
    v.AllowShelfSegments = CheckSetting(QStringLiteral("AllowShelfSegments"), QStringLiteral("1"));
    v.SaveFolder = GetSetting(QStringLiteral("SaveFolder"), app::DefaultSaveFolder());
    v.VCAExportFileExtension = GetSetting(QStringLiteral("VCAExportFileExtension"), QStringLiteral(".Job"));
    v.AllowExportView = CheckSetting(QStringLiteral("AllowExportView"), QStringLiteral("0"));
    v.ScanPreview = CheckSetting(QStringLiteral("ScanPreview"), QStringLiteral("0"));
    v.CalDiam = GetSetting(QStringLiteral("CalDiam"), QStringLiteral("58.00"));
    // RadiusComp is normalised to two decimals on load (a stored "1" shows as "1.00"), while
    // CalDiam is shown as stored. ScanPreview is loaded above but is not part of the batch
    // SaveSetupValues writes.
    v.RadiusComp =
        numtext::format(numtext::leadingNumber(GetSetting(QStringLiteral("RadiusComp"), QStringLiteral("1"))),
                        QStringLiteral("#######0.00"));
    v.AutoDropDown = CheckSetting(QStringLiteral("AutoDropDown"), QStringLiteral("1"));
    v.UseEvenShape = CheckSetting(QStringLiteral("UseEvenShape"), QStringLiteral("1"));
    v.UseEvenShelf = CheckSetting(QStringLiteral("UseEvenShelf"), QStringLiteral("1"));
    v.DisableVCA = CheckSetting(QStringLiteral("DisableVCA"), QStringLiteral("1"));
    return v;
}

void SaveSetupValues(const SetupValues &v)
{
    // One write: one wait at most while another program saves, one message
    // when the settings are not saved.
    platform::SaveSettings({
        {QStringLiteral("AllowShelfSegments"), checkValue(v.AllowShelfSegments)},
        {QStringLiteral("Language"), v.Language},
        {QStringLiteral("SaveFolder"), v.SaveFolder},
        {QStringLiteral("VCAExportFileExtension"), v.VCAExportFileExtension},
        {QStringLiteral("AllowExportView"), checkValue(v.AllowExportView)},
        {QStringLiteral("CalDiam"),
         numtext::format(numtext::leadingNumber(v.CalDiam), QStringLiteral("######0.00"))},
        {QStringLiteral("RadiusComp"),
         numtext::format(numtext::leadingNumber(v.RadiusComp), QStringLiteral("#######0.00"))},
        {QStringLiteral("UseEvenShape"), checkValue(v.UseEvenShape)},
        {QStringLiteral("UseEvenShelf"), checkValue(v.UseEvenShelf)},
        {QStringLiteral("AutoDropDown"), checkValue(v.AutoDropDown)},
        {QStringLiteral("DisableVCA"), checkValue(v.DisableVCA)},
    });
    // Read back from the store, so these globals hold what the store returns, falling back to the
    // defaults when it has no value.
    app::SaveFolder = GetSetting(QStringLiteral("SaveFolder"), app::DefaultSaveFolder());
    app::CalDiam = GetSetting(QStringLiteral("CalDiam"), QStringLiteral("58.00"));
}

} // namespace setup
