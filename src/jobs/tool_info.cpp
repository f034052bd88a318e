/*
 * Builds the shared tool table from a fixed fifteen-row catalogue plus the Installed flags read
 * from the tools ini file, and answers queries over it: display names, mounted checks, and the
 * rough, finish and shelf lists offered for a frame type. Each list function clears its two output
 * lists and then walks ToolTable in catalogue order through one shared filter, so names and ids
 * always grow together and stay the same length. The setup dialog toggles flags in memory and
 * later writes them with SaveInstalledTools against a snapshot taken from InstalledFlags right
 * after LoadToolTable. LoadToolTable must run before any query, because the table starts empty.
 */
#include "jobs/tool_info.h"

#include "base/app_globals.h"
#include "base/ini_file.h"
#include "base/number_text.h"
#include "base/translate.h"

#include <algorithm>
#include <utility>

namespace mod_Quarn_ToolInfo {

// Rows keep catalogue order, so a row's index is also its position in InstalledFlags and the
// dialog's picture index.
QList<ToolRecord> ToolTable;

namespace {

const QString CutterPicture = QStringLiteral("Images/Tools/cutter_20mm.png");
const QString QuarterMillPicture = QStringLiteral("Images/Tools/mill_quarter_2fl.png");
const QString EighthMillPicture = QStringLiteral("Images/Tools/mill_eighth_2fl.png");
const QString HalfMillPicture = QStringLiteral("Images/Tools/mill_half_4fl.png");

struct Catalogue {
    // Every field is Latin-1 text that LoadToolTable copies into a ToolRecord; picture points at
    // one of the shared path constants above.
    const char *id, *partNumber, *kind, *name, *rough, *finish, *shelf, *code;
    const QString *picture;
};

// clang-format off
const Catalogue catalogue[ToolCount] = {
    {"14", "42114", "Cutter", "Bevel",             "1", "1", "1", "0",  &CutterPicture},
    {"15", "42115", "Cutter", "Mini Bevel",        "1", "1", "1", "36", &CutterPicture},
    {"18", "42118", "Cutter", "Flat",              "1", "1", "1", "37", &CutterPicture},
    {"19", "42119", "Cutter", "Safety",            "1", "1", "1", "41", &CutterPicture},
    {"20", "42120", "Cutter", "Hi-Wrap",           "1", "1", "1", "33", &CutterPicture},
    {"21", "42121", "Cutter", "Groove",            "1", "1", "1", "34", &CutterPicture},
    {"22", "42122", "Cutter", "Slot",              "1", "1", "1", "35", &CutterPicture},
    {"23", "42123", "Cutter", "Step Bevel",        "1", "1", "1", "38", &CutterPicture},
    {"24", "42124", "Cutter", "Hidden",            "1", "1", "1", "40", &CutterPicture},
    {"25", "42125", "Cutter", "Pin Bevel",         "1", "1", "1", "39", &CutterPicture},
    {"29", "42129", "Cutter", "Polish Flat",       "1", "1", "1", "43", &CutterPicture},
    {"9",  "43109", "Mill",   "Qtr-Inch 2-Flute",  "1", "1", "1", "0",  &QuarterMillPicture},
    {"33", "43133", "Mill",   "8th-Inch 2-Flute",  "0", "1", "1", "0",  &EighthMillPicture},
    {"38", "43138", "Mill",   "Qtr-Inch 2-Flute",  "1", "1", "1", "0",  &QuarterMillPicture},
    {"27", "43127", "Mill",   "Half-Inch 4-Flute", "1", "1", "0", "0",  &HalfMillPicture},
};
// clang-format on

const QString One = QStringLiteral("1");

// Picks which of the three capability flags qualifies tests.
enum class Role { Rough, Finish, Shelf };

// A tool qualifies only when Installed and the role's flag are both exactly "1" as text, so "01"
// fails. For example, the 8th-inch mill row has rough "0", so it never enters a rough list even
// when mounted.
bool qualifies(const ToolRecord &tool, Role role)
{
    if (tool.Installed != One)
        return false;
    switch (role) {
    case Role::Rough:
        return tool.RoughFlag == One;
    case Role::Finish:
        return tool.FinishFlag == One;
    case Role::Shelf:
        return tool.ShelfFlag == One;
    }
    // Reached only for a role outside the three enumerators, so every path still returns a value.
    return false;
}

// Case-insensitive match on the whole Kind text, with no trimming.
bool isCutter(const ToolRecord &tool) { return tool.Kind.toUpper() == QLatin1String("CUTTER"); }

qint32 idOf(const ToolRecord &tool)
{
    // Converts ToolId through numtext::leadingNumber and rounds it; this is the id the lists hand
    // out and the one IsMounted compares.
    return static_cast<qint32>(numtext::roundToInteger(numtext::leadingNumber(tool.ToolId)));
}


// Fills the lists in table order: qualifying cutters merge into one "Cutter"
// entry when mergeCutters is set; other tools are listed when `keep` allows.
template <typename Keep>
void build(Role role, bool mergeCutters, Keep keep, QStringList &names, QList<qint32> &ids)
{
    // Only the first qualifying cutter in table order stands for all cutters, under its Kind text
    // and its own id. For example, if tool 14 is unmounted and 15 is mounted, the entry is
    // "Cutter" with id 15.
    bool cutterListed = false;
    for (const ToolRecord &tool : std::as_const(ToolTable)) {
        if (!qualifies(tool, role))
            continue;
        // Merged cutters never reach keep, so in merge mode keep filters only the non-cutters.
        if (mergeCutters && isCutter(tool)) {
            if (!cutterListed) {
                names << tool.Kind;
                ids << idOf(tool);
                cutterListed = true;
            }
            continue;
        }
        if (!keep(tool))
            continue;
        // Individually listed tools show DisplayName, while the merged entry shows only the Kind.
        names << tool.DisplayName;
        ids << idOf(tool);
    }
}

// Empties the lists; a frame type outside 1 to 5 leaves the one entry "None"
// and gives false.
bool startList(qint32 frameType, QStringList &names, QList<qint32> &ids)
{
    names.clear();
    ids.clear();
    // Any value outside this range, including zero and negatives, gets the single untranslated
    // "None" entry with id 0.
    if (frameType >= 1 && frameType <= 5)
        return true;
    names << QStringLiteral("None");
    ids << 0;
    return false;
}

void emptyEntryWhenEmpty(QStringList &names, QList<qint32> &ids)
{
    // A blank entry with id 0 keeps the caller from ever receiving empty lists.
    if (names.isEmpty()) {
        names << QString();
        ids << 0;
    }
}

} // namespace

// The rows are built in a local list and assigned at the end, so ToolTable is replaced whole and
// any unsaved in-memory toggles are lost.
void LoadToolTable()
{
    QList<ToolRecord> table;
    table.reserve(ToolCount);
    for (const Catalogue &c : catalogue) {
        ToolRecord tool;
        tool.ToolId = QString::fromLatin1(c.id);
        tool.PartNumber = QString::fromLatin1(c.partNumber);
        tool.Kind = QString::fromLatin1(c.kind);
        tool.Name = QString::fromLatin1(c.name);
        tool.RoughFlag = QString::fromLatin1(c.rough);
        tool.FinishFlag = QString::fromLatin1(c.finish);
        tool.ShelfFlag = QString::fromLatin1(c.shelf);
        tool.Code = QString::fromLatin1(c.code);
        tool.ImageFile = *c.picture;
        // The key is "ToolID" plus the id text, for example "ToolID38"; a missing key reads as
        // "0", which means not mounted.
        tool.Installed = mod_Quarn_ReadWriteIni::ReadIni(app::ToolsIniPath, InstalledToolsSection,
                                                         QStringLiteral("ToolID") + tool.ToolId,
                                                         QStringLiteral("0"));
        // For example, the row with id 38 gives "(43138) Qtr-Inch 2-Flute Mill".
        tool.DisplayName = QLatin1Char('(') + tool.PartNumber + QStringLiteral(") ") + tool.Name +
                           QLatin1Char(' ') + tool.Kind.trimmed();
        table << tool;
    }
    ToolTable = table;
}

QString GetToolDisplayName(qint16 toolId)
{
    for (const ToolRecord &tool : std::as_const(ToolTable)) {
        // Compares the converted ToolId without the rounding that idOf applies, and the first
        // match wins; before LoadToolTable nothing matches.
        if (numtext::leadingNumber(tool.ToolId) == toolId)
            return tool.DisplayName;
    }
    return QString();
}

void ListRoughTools(qint32 frameType, QStringList &names, QList<qint32> &ids)
{
    if (!startList(frameType, names, ids))
        return;
    // Every qualifying roughing tool is listed, with the cutters collapsed into one entry.
    build(Role::Rough, true, [](const ToolRecord &) { return true; }, names, ids);
    emptyEntryWhenEmpty(names, ids);
}

void ListFinishTools(qint32 frameType, QStringList &names, QList<qint32> &ids)
{
    if (!startList(frameType, names, ids))
        return;
    if (frameType <= 2) {
        // Plastic and Metal: every cutter by name, and the drill mill.
        build(Role::Finish, false,
              [](const ToolRecord &t) { return t.ToolId == QLatin1String("27") || isCutter(t); }, names, ids);
    } else {
        // Frames 3 to 5 get one merged "Cutter" entry, and of the other tools only kinds
        // containing "MILL" stay.
        build(Role::Finish, true,
              [](const ToolRecord &t) { return t.Kind.toUpper().contains(QLatin1String("MILL")); }, names,
              ids);
    }
    emptyEntryWhenEmpty(names, ids);
}

void ListShelfTools(qint32 frameType, QStringList &names, QList<qint32> &ids)
{
    if (!startList(frameType, names, ids))
        return;
    // The shelf list always opens with a translated "None" entry with id 0, so it is never empty
    // and needs no blank filler.
    names << modTranslate::Translate(QStringLiteral("None"));
    ids << 0;
    build(Role::Shelf, true, [](const ToolRecord &) { return true; }, names, ids);
}

bool IsMounted(qint32 toolId)
{
    return std::any_of(ToolTable.cbegin(), ToolTable.cend(), [toolId](const ToolRecord &tool) {
        // The id is matched through idOf and Installed must be exactly "1"; an id that is not in
        // the table gives false.
        return idOf(tool) == toolId && tool.Installed == One;
    });
}

QString NotMountedToolName(qint32 toolId)
{
    // For example, 27 gives "Tool 27 (not mounted)" before translation.
    return modTranslate::Translate(QStringLiteral("Tool")) + QLatin1Char(' ') + QString::number(toolId) +
           QStringLiteral(" (") + modTranslate::Translate(QStringLiteral("not mounted")) + QLatin1Char(')');
}

bool ShownAsInstalled(const ToolRecord &tool) { return numtext::leadingNumber(tool.Installed) == 1; }

void ToggleInstalled(int index)
{
    // An out-of-range index is ignored.
    if (index < 0 || index >= ToolTable.size())
        return;
    QString &flag = ToolTable[index].Installed;
    // Any text other than exactly "1" becomes "1", so a stray "01" toggles to mounted rather than
    // to "0".
    flag = flag == One ? QStringLiteral("0") : One;
}

QStringList InstalledFlags()
{
    QStringList flags;
    for (const ToolRecord &tool : std::as_const(ToolTable))
        flags << tool.Installed;
    return flags;
}

bool SaveInstalledTools(const QStringList &asRead, QString *error)
{
    QList<std::pair<QString, QString>> entries;
    for (qsizetype i = 0; i < ToolTable.size(); ++i) {
        ToolRecord &tool = ToolTable[i];
        const QString key = QStringLiteral("ToolID") + tool.ToolId;
        // A flag this user left keeps what the file holds now: another
        // workstation may have changed it since it was read.
        const bool changed = i >= asRead.size() || tool.Installed != asRead[i];
        entries.append({key, changed
                                 ? tool.Installed
                                 : mod_Quarn_ReadWriteIni::ReadIni(app::ToolsIniPath, InstalledToolsSection,
                                                                   key, QStringLiteral("0"))});
    }
    // ToolTable is touched only after the write succeeds, so after a failure the in-memory toggles
    // remain for another attempt.
    if (!mod_Quarn_ReadWriteIni::WriteIniKeys(app::ToolsIniPath, InstalledToolsSection, entries, error))
        return false;
    for (qsizetype i = 0; i < ToolTable.size(); ++i)
        ToolTable[i].Installed = entries[i].second;
    return true;
}

} // namespace mod_Quarn_ToolInfo
