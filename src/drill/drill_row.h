#pragma once
// One row of the table VCADrillData: one drill feature of one eye of a frame,
// with its coordinates in all three references. A column without a value is
// std::nullopt; a coordinate never written counts as 0.

#include "drill/drill_feature.h"

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace db
{
class Recordset;
}

// Start and end of a feature in one reference, in millimetres.
struct DrillCoordinates {
    std::optional<double> X, Y, EndX, EndY;
    bool operator==(const DrillCoordinates &) const = default;
};

struct VCADrillDataRow {
    qint32 ID = 0; // 0 until stored
    qint32 FrameID = 0;
    QString Side; // "R" or "L"
    QString NorT; // "N" or "T"
    QString Notes;
    // Indexed by reference: ReferenceCenter ("Hole X" ...), ReferenceShapeEdge
    // ("Edge X" ...), ReferenceBoxEdge ("Box Edge X" ...).
    std::array<DrillCoordinates, 3> Sets;
    std::optional<double> HoleDiam;
    std::optional<double> HoleDepth;
    bool Rectangle = false;
    std::optional<double> HoleLatAngle;
    std::optional<double> HoleVertAngle;
    QString AngleMode; // "0", "1" or "2"
    std::optional<int> PreferredReferenceMethod;
    QString ExtraHoleData;
};

namespace mod_ConvertDrillPoints
{

// The columns of one reference's start X, start Y, end X and end Y; the
// reference must be 0, 1 or 2.
const std::array<QString, 4> &DrillCoordinateColumns(int reference);

// The current row of a recordset on VCADrillData.
VCADrillDataRow ReadDrillRow(const db::Recordset &rs);
// Sets every column of the current row but ID (no value: NULL); the caller
// stores the row with update(). False when a value was refused.
bool WriteDrillRow(db::Recordset &rs, const VCADrillDataRow &row);
// Sets one column of the current row. A column the table lacks (a file not
// yet upgraded) is skipped; false only when the value was refused.
bool SetDrillColumn(db::Recordset &rs, const QString &column, const QVariant &value);

// A right-eye row mirrored to the left eye: Side "L", centre X negated; the
// shape-edge and box-edge distances stay, which holds on a left outline that
// is the right's mirror image (AsDrilledOnTheLeft places it on any other).
VCADrillDataRow AsLeftEyeRow(VCADrillDataRow row);

// A frame ID given as text: a whole number in the 32-bit range, else none.
std::optional<qint32> FrameIdOf(const QString &text);

} // namespace mod_ConvertDrillPoints
