/*
 * Reads an imported trace packet file into the editor's outline and shelf lists, thins dense
 * outlines, and reads a few numeric and language settings. LoadTraceFromVCAFile normalises the
 * line ends, has clsVCATrace parse the text, and converts each packet list to numbers. It then
 * sorts the lists by angle and collapses an outline or shelf that is too short to the single-0
 * absent form.
 */
#include "editor/core/trace_file_loading.h"

#include "base/app_globals.h"
#include "base/file_helpers.h"
#include "base/number_text.h"
#include "editor/core/outline_handoff.h"
#include "platform/settings_store.h"
#include "trace/value_lists.h"
#include "trace/vca_trace.h"

namespace
{

// CR to LF, then pairs of LFs to one, then runs of three to one: one pass each.
QByteArray normaliseLineEnds(QByteArray text)
{
    // For example, "a\r\nb" becomes "a\n\nb" after the first step and "a\nb" after the second.
    text.replace('\r', '\n');
    text.replace("\n\n", "\n");
    text.replace("\n\n\n", "\n");
    return text;
}

// A packet list in millimetres or degrees; an empty list leaves the target.
void readPacketList(const QString &packetList, std::vector<double> &target)
{
    // An empty list leaves the target's earlier contents in place.
    if (packetList.isEmpty())
        return;
    const QString converted =
        mod_Quarn_NewOMAcode::ConvertValueList(packetList, 1, mod_Quarn_NewOMAcode::ListForward);
    target = ReadValueList(mod_Quarn_NewOMAcode::SplitValueList(converted));
}

int settingNumber(const QString &key, const QString &defaultValue)
{
    return static_cast<int>(
        numtext::roundToInteger(numtext::leadingNumber(platform::GetSetting(key, defaultValue))));
}

} // namespace

bool LoadTraceFromVCAFile(ShapeEditorState &state, const QString &folder)
{
    const QString path = app::joinPath(folder, state.ImageImportFileName);
    if (!mod_Quarn_DataGridPrinter::FileExists(path))
        return false;

    clsVCATrace trace;
    trace.ProcessTrace(normaliseLineEnds(mod_Quarn_DB::ReadFileBytes(path)));
    readPacketList(trace.Rx_RadianString(0), state.TraceRadii);
    readPacketList(trace.Rx_AngleString(0), state.TraceAngles);
    readPacketList(trace.Rx_ShelfDataString(0), state.ShelfRadii);
    readPacketList(trace.Rx_ShelfAngleString(0), state.ShelfAngles);

    // Matching lists go into angle order; others lose their angles.
    mod_Quarn_NewOMAcode::SortTracePoints(state.TraceRadii, state.TraceAngles);
    mod_Quarn_NewOMAcode::SortTracePoints(state.ShelfRadii, state.ShelfAngles);

    // An outline of fewer than MinTracePoints points is stored in the absent form.
    if (state.TraceRadii.size() < static_cast<std::size_t>(app::MinTracePoints)) {
        state.TraceRadii = {0.0};
        state.TraceAngles = {0.0};
    }
    // A shelf needs at least 2 points, or it is stored in the absent form.
    if (state.ShelfRadii.size() < 2) {
        state.ShelfRadii = {0.0};
        state.ShelfAngles = {0.0};
    }
    return true;
}

void ReducePointDensity(std::vector<double> &radii, std::vector<double> &angles)
{
    if (radii.empty())
        return;
    const double upper = static_cast<double>(radii.size() - 1);
    // For example, 1200 points give 1199 / 600 ≈ 2.0, so the step is 2 and about 600 points are
    // kept; 601 points give exactly 1, so nothing is thinned.
    if (!(upper / 600 > 1))
        return;
    const auto step = static_cast<std::size_t>(numtext::roundToInteger(upper / 600));
    // Angles are thinned only when there is one angle per radius; a single placeholder angle is
    // left alone.
    const bool withAngles = angles.size() == radii.size();
    std::size_t kept = 0;
    // The list is compacted in place: kept never passes i, so each value is read before its slot
    // is overwritten.
    for (std::size_t i = 0; i < radii.size(); i += step, ++kept) {
        radii[kept] = radii[i];
        if (withAngles)
            angles[kept] = angles[i];
    }
    radii.resize(kept);
    if (withAngles)
        angles.resize(kept);
}

int GetLanguageIndex()
{
    static const char *const languages[] = {"english", "french",     "german",
                                            "italian", "portuguese", "spanish"};
    const QString language =
        platform::GetSetting(QStringLiteral("Language"), QStringLiteral("english")).toLower();
    // The returned index follows the array order; an unknown language gives 0.
    for (int i = 0; i < 6; ++i)
        if (language == QLatin1String(languages[i]))
            return i;
    return 0;
}

int GetUseEvenShape()
{
    return settingNumber(QStringLiteral("UseEvenShape"), QStringLiteral("1"));
}

int GetUseEvenShelf()
{
    return settingNumber(QStringLiteral("UseEvenShelf"), QStringLiteral("1"));
}
