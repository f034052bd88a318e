/*
 * Turns one VCADrillDataRow into one semicolon-joined drill record. BuildDrillRecord first picks
 * the reference and the X sign. It orders a rectangle's corners in the caller's row, then formats
 * every number with one two-decimal pattern. The angle fields come from angleFields and the
 * reference field from referenceField. The older "DRILL=" kind always uses the centre, rewrites a
 * rectangle as a slot along its middle, and leaves out the reference and shape fields.
 */
#include "drill/drill_record.h"

#include "base/number_text.h"

#include <QStringList>

#include <cmath>

namespace mod_Quarn_NewOMAcode
{

namespace
{

const QString NumberPattern = QStringLiteral("####.00");

QString field(const std::optional<double> &value)
{
    // An absent value becomes an empty field, not a zero.
    return value ? numtext::format(*value, NumberPattern) : QString();
}

std::optional<double> times(const std::optional<double> &value, double sign)
{
    // An absent value stays absent, so its field stays empty after any negation.
    if (!value)
        return std::nullopt;
    return *value * sign;
}

// A rectangle's start becomes its left-top corner, decided on the centre
// corners as written (`sign` the sign of their X: -1 for a right-eye row
// written for the left eye); the corners keep their pairs in every reference.
void orderRectangleCorners(VCADrillDataRow &row, double sign)
{
    const DrillCoordinates &center = row.Sets[ReferenceCenter];
    // Compared as written. With sign -1, start X 5 and end X 10, -5 > -10 swaps them, so the
    // record starts at -10, the lower X.
    const bool swapX = sign * center.X.value_or(0) > sign * center.EndX.value_or(0);
    // The start should have the higher Y (the top), so it swaps when the start lies below the end.
    const bool swapY = center.Y.value_or(0) < center.EndY.value_or(0);
    for (int reference = ReferenceCenter; reference <= ReferenceBoxEdge; ++reference) {
        DrillCoordinates &set = row.Sets[static_cast<std::size_t>(reference)];
        OrderRectangleCorners(reference, swapX, swapY, set.X, set.Y, set.EndX, set.EndY);
    }
}

struct AngleFields {
    QString mode, lateral, vertical;
};

AngleFields angleFields(const VCADrillDataRow &row)
{
    const QString lateral = field(row.HoleLatAngle);
    const QString vertical = field(row.HoleVertAngle);
    // Mode "0" is normal to the front: "F", and any stored angles are dropped.
    if (row.AngleMode == QLatin1String("0"))
        return {QStringLiteral("F"), {}, {}};
    if (row.AngleMode == QLatin1String("1"))
        return {QStringLiteral("A"), lateral, vertical};
    // Mode "2" writes "B" with both angle fields empty.
    if (row.AngleMode == QLatin1String("2"))
        return {QStringLiteral("B"), {}, {}};
    // A mode from elsewhere: angled exactly when an angle is given.
    if (!row.HoleLatAngle && !row.HoleVertAngle)
        return {QStringLiteral("F"), {}, {}};
    return {QStringLiteral("A"), lateral, vertical};
}

QString referenceField(int reference, const QString &nasalOrTemporal)
{
    if (reference == ReferenceShapeEdge)
        return QLatin1Char('E') + nasalOrTemporal + QLatin1Char('R');
    if (reference == ReferenceBoxEdge)
        return QLatin1Char('B') + nasalOrTemporal + QLatin1Char('R');
    return QStringLiteral("CR");
}

} // namespace

QString BuildDrillRecord(QString &label, const QString &rowsSide, const QString &eyeLetter,
                         VCADrillDataRow &row, int reference)
{
    label = label.toUpper();
    const bool olderKind = label == QLatin1String("DRILL=");
    // The older kind has no reference field, so it is always written from the centre.
    if (olderKind || reference < ReferenceCenter || reference > ReferenceBoxEdge)
        reference = ReferenceCenter;
    // Negate only when a right-eye row ("R") is written for the left eye ("L"). A "B" letter keeps
    // the right's signs.
    const double sign = eyeLetter == QLatin1String("L") && rowsSide == QLatin1String("R") ? -1.0 : 1.0;

    QString diameter = row.HoleDiam && *row.HoleDiam > 0 ? field(row.HoleDiam) : QString();
    const QString depth = field(row.HoleDepth);
    const AngleFields angles = angleFields(row);
    QString shape = QStringLiteral("0");
    if (row.Rectangle) {
        shape = QStringLiteral("2");
        // A rectangle never writes a diameter, even one above 0.
        diameter.clear();
        // This changes the row passed in, in all three references, before any of its values are
        // read below.
        orderRectangleCorners(row, sign);
    }

    const DrillCoordinates &set = row.Sets[static_cast<std::size_t>(reference)];
    // Only the centre X depends on the eye's side. Edge and box values are distances from that
    // side, so they keep their sign.
    const double xSign = reference == ReferenceCenter ? sign : 1.0;
    const QString startX = field(times(set.X, xSign));
    QString startY = field(set.Y);
    QString endX, endY;
    // Absent ends count as 0. When both are 0 the end fields stay empty, meaning there is no end.
    if (set.EndX.value_or(0) != 0 || set.EndY.value_or(0) != 0) {
        endX = field(times(set.EndX, xSign));
        endY = field(set.EndY);
    }

    if (olderKind && row.Rectangle) {
        // A slot along the middle: height and middle from the written texts.
        const double top = numtext::leadingNumber(startY);
        // Worked from the rounded texts. Top "10.00" and bottom "4.00" give middle 7.00 and
        // diameter 6.00.
        const double bottom = numtext::leadingNumber(endY);
        const QString middle = numtext::format((top + bottom) / 2, QStringLiteral("#####.00"));
        diameter = numtext::format(std::fabs(top - bottom), QStringLiteral("#####.00"));
        startY = middle;
        endY = middle;
    }
    // The older record lacks the reference and shape fields.
    QStringList fields{startX, startY,      diameter,       endX,           endY,
                       depth,  angles.mode, angles.lateral, angles.vertical};
    if (olderKind) {
        fields.prepend(QStringLiteral("DRILL=") + eyeLetter);
    } else {
        // Index 6 puts the shape just before the angle mode. The two prepends then shift it to
        // field 8.
        fields.insert(6, shape);
        fields.prepend(referenceField(reference, row.NorT));
        fields.prepend(QStringLiteral("DRILLE=") + eyeLetter);
    }
    return fields.join(QLatin1Char(';'));
}

} // namespace mod_Quarn_NewOMAcode
