/*
 * Turns imported drill records and edited drill features into VCADrillData rows and stores them.
 * applyRecord parses one semicolon-separated record into a row. importedRecord also converts the
 * record's hole to the centre reference on the eye's outline, so that sameHole and sameValues can
 * group the records that describe one hole. completeRow fills a stored row's missing reference
 * sets from its first present set, using the conversion routines on the row's eye outline.
 * editedRow builds rows from the shape editor's features. Every replacement goes through
 * replaceDrillRows, which checks the frame row, deletes and inserts inside one transaction, and
 * commits only if every step succeeded.
 */
#include "drill/drill_store.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "db/recordset.h"
#include "drill/drill_conversions.h"
#include "drill/drill_row.h"
#include "trace/packet_text.h"
#include "trace/unhandled_records.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace
{

using mod_ConvertDrillPoints::DrillCoordinateColumns;
using mod_ConvertDrillPoints::DrillRowsWrite;

// Side codes as stored. isRightRow compares against Right case-insensitively, so every other Side
// value, including an empty one, counts as left.
const QString Right = QStringLiteral("R");
const QString Left = QStringLiteral("L");

// Replaces the frame's rows of one side ("" for both) with `rows`, all or
// nothing; with `keepStored` the rows are added beside the stored ones.
DrillRowsWrite replaceDrillRows(qint32 frameId, const QString &side, const QVector<VCADrillDataRow> &rows,
                                bool keepStored = false)
{
    // Opened before the frame check so that the existence check, the delete and the inserts share
    // one transaction; any return before commit() leaves the stored rows unchanged.
    db::Transaction transaction;
    db::Recordset frame;
    if (!frame.open(QStringLiteral("select [ID] from [FrameInventory] where [ID] = ?"), {frameId}))
        return DrillRowsWrite::Failed;
    // A frame row missing at this point returns FrameGone before anything is deleted, so no rows
    // land under the ID of a vanished frame.
    if (frame.isEmpty())
        return DrillRowsWrite::FrameGone;
    // With keepStored nothing is deleted and the count is 0. An empty side removes both eyes'
    // rows; otherwise only that side's rows go.
    const int deleted =
        keepStored ? 0
        : side.isEmpty()
            ? db::Execute(QStringLiteral("delete from [VCADrillData] where [FrameID] = ?"), {frameId})
            : db::Execute(QStringLiteral("delete from [VCADrillData] where [FrameID] = ? and [Side] = ?"),
                          {frameId, side});
    // A negative count is taken as a failed delete.
    if (deleted < 0)
        return DrillRowsWrite::Failed;
    db::Recordset rs;
    // Opened only for its columns: each new row is appended with addNew, and WriteDrillRow fills
    // it.
    if (!rs.open(QStringLiteral("select * from [VCADrillData] where [ID] = -1")))
        return DrillRowsWrite::Failed;
    for (const VCADrillDataRow &row : rows) {
        rs.addNew();
        // The first refused value or failed update aborts the whole write, and the transaction is
        // left uncommitted.
        if (!mod_ConvertDrillPoints::WriteDrillRow(rs, row) || !rs.update())
            return DrillRowsWrite::Failed;
    }
    // An empty rows list still commits the deletion, so three empty import lists leave the eye
    // without rows.
    return transaction.commit() ? DrillRowsWrite::Stored : DrillRowsWrite::Failed;
}

DrillCoordinates coordinatesOf(const DrillFeature &feature)
{
    // The start maps to X/Y and the end to EndX/EndY, matching the member order of
    // DrillCoordinates.
    return {feature.StartX, feature.StartY, feature.EndX, feature.EndY};
}

// ---- imported packet records

// Records stand at index 1..n of a list.
int recordCount(const QStringList &list)
{
    // Element 0 is unused, so a list of size 4 holds 3 records, and an empty list gives 0 rather
    // than -1.
    return std::max(0, static_cast<int>(list.size()) - 1);
}

// Writes the values of one "DRILLE=" record into a row, its coordinates into
// the set of `reference`; false, with nothing written, for fewer than 12 fields.
// Values are stored as records write them, to hundredths: an end or a
// diameter below half a hundredth is none, as in the record written back.
bool applyRecord(VCADrillDataRow &row, const QString &record, int reference)
{
    // Field layout as read here: 0 side marker, 1 N/T letters, 2–3 start, 4 diameter, 5–6 end, 7
    // depth, 8 shape, 9 angle mode, 10–11 angles.
    const QStringList fields = record.split(QLatin1Char(';'));
    if (fields.size() < mod_Quarn_DB::DrilleRecordFields)
        return false;
    // A field that yields no number becomes 0, so every optional filled from number() holds a
    // value.
    const auto number = [&fields](int i) {
        // + 0.0: a value rounded onto 0 is stored as 0, not as -0.
        return packettext::storedHundredths(numtext::leadingNumber(fields[i])).value_or(0.0) + 0.0;
    };
    // Any marker without "=L", including a malformed one, makes the row right-eye.
    row.Side = fields[0].contains(QLatin1String("=L")) ? Left : Right;
    // Centre records derive N or T from the eye and the start X. Other references take it from the
    // letters of field 1, and T wins when both letters appear. With neither letter, NorT keeps
    // whatever an earlier record put there.
    if (reference == ReferenceCenter) {
        // As the conversions judge it: a hole on the centre line is nasal on
        // either eye, so a left eye's mirror of the right's reads back alike.
        row.NorT = mod_ConvertDrillPoints::NasalOrTemporal(row.Side == Left ? 1 : 0, number(2));
    } else {
        if (fields[1].contains(QLatin1Char('N')))
            row.NorT = QStringLiteral("N");
        if (fields[1].contains(QLatin1Char('T')))
            row.NorT = QStringLiteral("T");
    }
    // Only this reference's set is overwritten. The shared fields below are overwritten on every
    // call, so when several records are applied to one row, the last one applied wins.
    row.Sets[static_cast<std::size_t>(reference)] = {number(2), number(3), number(5), number(6)};
    row.HoleDiam = number(4);
    row.HoleDepth = number(7);
    // Only a leading number of exactly 2 marks a rectangle. Any other value, or none, gives a
    // round hole.
    row.Rectangle = numtext::leadingNumber(fields[8]) == 2;
    // A record gives AngleMode "1" for "A" and "0" otherwise; it never produces "2".
    row.AngleMode = fields[9] == QLatin1String("A") ? QStringLiteral("1") : QStringLiteral("0");
    row.HoleLatAngle = number(10);
    row.HoleVertAngle = number(11);
    return true;
}

// ---- completing reference sets

struct EyeOutline {
    // Set by outlineOf when the trace splits into at least 4 radii; conversions are skipped while
    // this is false.
    bool usable = false; // at least 4 points
    double A = 0.0;
    QStringList radii, angles;
};

EyeOutline outlineOf(const db::Recordset &frame, const QString &prefix)
{
    EyeOutline outline;
    const QString radii = frame.text(prefix + QStringLiteral("TraceData"));
    // A trace text shorter than 3 characters counts as no outline: A, radii and angles stay empty
    // and usable stays false.
    if (radii.size() < 3)
        return outline;
    outline.A = frame.value(prefix + QStringLiteral("A")).toDouble();
    outline.radii = radii.split(QLatin1Char(';'));
    const QStringList angles =
        frame.text(prefix + QStringLiteral("TraceUnevenAngles")).split(QLatin1Char(';'));
    // Uneven angles are kept only when the text splits into at least two entries; otherwise angles
    // stays empty.
    if (angles.size() >= 2)
        outline.angles = angles;
    outline.usable = outline.radii.size() >= 4;
    return outline;
}

bool isPresent(const DrillCoordinates &set)
{
    // A set with every coordinate 0 or missing counts as absent. A hole stored exactly at
    // (0,0)–(0,0) in a reference is therefore treated as not placed there.
    return set.X.value_or(0) != 0 || set.Y.value_or(0) != 0 || set.EndX.value_or(0) != 0 ||
           set.EndY.value_or(0) != 0;
}

// One reference of a row as stored; the other fields are the feature's.
DrillFeature featureOf(const VCADrillDataRow &row, int reference)
{
    // Missing coordinates and values become 0, and a missing preferred method becomes the centre
    // reference. AngleMode is not copied, so the feature keeps its default.
    const DrillCoordinates &set = row.Sets[static_cast<std::size_t>(reference)];
    DrillFeature feature;
    feature.Rectangle = row.Rectangle;
    feature.StartX = set.X.value_or(0);
    feature.StartY = set.Y.value_or(0);
    feature.EndX = set.EndX.value_or(0);
    feature.EndY = set.EndY.value_or(0);
    feature.Diameter = row.HoleDiam.value_or(0);
    feature.Depth = row.HoleDepth.value_or(0);
    feature.LatAngle = row.HoleLatAngle.value_or(0);
    feature.VertAngle = row.HoleVertAngle.value_or(0);
    feature.NorT = row.NorT;
    feature.PreferredReferenceMethod = row.PreferredReferenceMethod.value_or(ReferenceCenter);
    return feature;
}

bool writeSet(db::Recordset &rs, int reference, const DrillFeature &feature)
{
    const auto &columns = DrillCoordinateColumns(reference);
    using mod_ConvertDrillPoints::SetDrillColumn;
    // Stops at the first refused value; later columns of the set are left unset.
    return SetDrillColumn(rs, columns[0], feature.StartX) && SetDrillColumn(rs, columns[1], feature.StartY) &&
           SetDrillColumn(rs, columns[2], feature.EndX) && SetDrillColumn(rs, columns[3], feature.EndY);
}

bool isRightRow(const VCADrillDataRow &row)
{
    // Case-insensitive, so "r" also reads as right.
    return row.Side.compare(Right, Qt::CaseInsensitive) == 0;
}

// The three records of a row from its centre set on the outline of its eye:
// the centre values rounded, the ends ordered, the other two derived.
void deriveFromCenter(const VCADrillDataRow &row, const EyeOutline &outline, DrillFeature &center,
                      DrillFeature &edge, DrillFeature &box)
{
    using namespace mod_ConvertDrillPoints;
    // The seven centre values are rounded to hundredths before the ends are ordered and converted,
    // so the derived sets follow from the values as records carry them. Depth is not rounded.
    center = featureOf(row, ReferenceCenter);
    for (double *value : {&center.StartX, &center.StartY, &center.EndX, &center.EndY, &center.LatAngle,
                          &center.VertAngle, &center.Diameter})
        *value = numtext::roundTo(*value, 2);
    // The centre feature's ends are ordered first, and ConvertFromCenter then fills edge and box
    // from it.
    OrderHoleEnds(center, edge, box);
    ConvertFromCenter(isRightRow(row) ? 0 : 1, outline.A, outline.radii, outline.angles, center, edge, box);
}

// Completes the current drill row; false when it could not be written.
bool completeRow(db::Recordset &rs, const EyeOutline &right, const EyeOutline &left)
{
    // The row is read once for its side and sets. Writes then go, column by column, onto this same
    // current record.
    const VCADrillDataRow row = mod_ConvertDrillPoints::ReadDrillRow(rs);
    const bool isRight = isRightRow(row);
    const EyeOutline &outline = isRight ? right : left;
    // A row whose eye has no usable outline is left untouched and still counts as success.
    if (!outline.usable)
        return true;
    const int eye = isRight ? 0 : 1;
    DrillFeature center, edge, box;
    bool ok = true;
    using namespace mod_ConvertDrillPoints;
    // Priority runs centre, then shape edge, then box edge. The first present set is the source
    // and is never rewritten. Only a centre source also rewrites N or T.
    if (isPresent(row.Sets[ReferenceCenter])) {
        deriveFromCenter(row, outline, center, edge, box);
        ok = SetDrillColumn(rs, QStringLiteral("N or T"), center.NorT) &&
             writeSet(rs, ReferenceShapeEdge, edge) && writeSet(rs, ReferenceBoxEdge, box);
    } else if (isPresent(row.Sets[ReferenceShapeEdge])) {
        edge = featureOf(row, ReferenceShapeEdge);
        ConvertFromEdge(eye, outline.A, outline.radii, outline.angles, center, edge, box);
        ok = writeSet(rs, ReferenceCenter, center) && writeSet(rs, ReferenceBoxEdge, box);
    } else if (isPresent(row.Sets[ReferenceBoxEdge])) {
        box = featureOf(row, ReferenceBoxEdge);
        ConvertFromBox(eye, outline.A, outline.radii, outline.angles, center, edge, box);
        ok = writeSet(rs, ReferenceCenter, center) && writeSet(rs, ReferenceShapeEdge, edge);
    } else if (!row.Sets[ReferenceCenter].X || !row.Sets[ReferenceCenter].Y) {
        // No set places the hole: a centre record sent for it reads back as
        // (0, 0), which the row holds from the start.
        ok = writeSet(rs, ReferenceCenter, DrillFeature{});
    }
    // Pending column changes are dropped so no half-written row is stored; CompleteDrillData then
    // returns without committing.
    if (!ok) {
        rs.cancelUpdate();
        return false;
    }
    return rs.update();
}

// ---- grouping imported records by hole

// The outline of a frame's eye (0 right, otherwise left); unusable when the
// frame has none.
EyeOutline frameOutline(qint32 frameId, int eye)
{
    db::Recordset frame;
    // A failed open and a missing frame both yield the default outline, whose usable is false.
    if (!frame.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {frameId}) || frame.isEmpty())
        return {};
    // Reads the prefixed columns, e.g. "R-TraceData", "R-A" and "R-TraceUnevenAngles" for the
    // right eye.
    return outlineOf(frame, eye == 0 ? QStringLiteral("R-") : QStringLiteral("L-"));
}

struct ImportedRecord {
    // Points into the caller's list element and stays valid only while that list lives; in
    // SaveImportedDrillHoles the lists outlive every record.
    const QString *text = nullptr;
    int reference = ReferenceCenter;
    bool complete = false; // 12 fields or more
    // Stays all zero when the record is incomplete or the outline is unusable. All such records
    // then compare as one hole, which is why both matching loops require a usable outline.
    DrillFeature center;   // the hole in the centre reference
    VCADrillDataRow row;   // the record's values as a row stores them
};

// A record with its hole converted to the centre reference with the eye's
// outline.
ImportedRecord importedRecord(const QString &text, int reference, int eye, const EyeOutline &outline)
{
    ImportedRecord record;
    record.text = &text;
    record.reference = reference;
    VCADrillDataRow &row = record.row;
    // When this is false, applyRecord has written nothing.
    record.complete = applyRecord(row, text, reference);
    if (!record.complete || !outline.usable)
        return record;
    // The conversion routines take 0 for right and 1 for left.
    const int side = eye == 0 ? 0 : 1;
    DrillFeature &center = record.center;
    DrillFeature edge, box;
    using namespace mod_ConvertDrillPoints;
    if (reference == ReferenceCenter) {
        center = featureOf(row, ReferenceCenter);
        // Centre records are rounded and have their ends ordered, but are not converted; edge and
        // box serve only as scratch here.
        RoundDrillFeatures(center, edge, box);
        OrderHoleEnds(center, edge, box);
    } else if (reference == ReferenceShapeEdge) {
        edge = featureOf(row, ReferenceShapeEdge);
        // Fills center from the edge set on the outline; box is filled as a by-product and not
        // kept.
        ConvertFromEdge(side, outline.A, outline.radii, outline.angles, center, edge, box);
    } else {
        box = featureOf(row, ReferenceBoxEdge);
        ConvertFromBox(side, outline.A, outline.radii, outline.angles, center, edge, box);
    }
    return record;
}

// Two records describe one hole when both ends agree within 0.01 mm.
bool sameHole(const DrillFeature &a, const DrillFeature &b)
{
    // The extra 1e-9 lets two values one hundredth apart still match when their binary difference
    // comes out slightly above 0.01.
    constexpr double Tolerance = 0.01 + 1e-9;
    return std::fabs(a.StartX - b.StartX) <= Tolerance && std::fabs(a.StartY - b.StartY) <= Tolerance &&
           std::fabs(a.EndX - b.EndX) <= Tolerance && std::fabs(a.EndY - b.EndY) <= Tolerance;
}

// Records of one hole in other references give it the same size, depth,
// shape and angles: a row keeps one of each.
bool sameValues(const VCADrillDataRow &a, const VCADrillDataRow &b)
{
    // Compares the optionals directly: two missing values are equal, a missing and a present value
    // are not. applyRecord rounds values to hundredths, so exact equality is meaningful for
    // imported rows.
    return a.HoleDiam == b.HoleDiam && a.HoleDepth == b.HoleDepth && a.Rectangle == b.Rectangle &&
           a.AngleMode == b.AngleMode && a.HoleLatAngle == b.HoleLatAngle && a.HoleVertAngle == b.HoleVertAngle;
}

// ---- the shape editor's features

VCADrillDataRow editedRow(qint32 frameId, const QString &side, const DrillFeature &center,
                          const DrillFeature *edge, const DrillFeature *box)
{
    VCADrillDataRow row;
    row.FrameID = frameId;
    row.Side = side;
    // Only the first character of the feature's N or T is stored.
    row.NorT = center.NorT.left(1);
    row.Notes = modTranslate::Translate(QStringLiteral("Edited via Shape Editor"));
    row.Sets[ReferenceCenter] = coordinatesOf(center);
    // A feature absent from the edge or box array leaves that set without values, which
    // WriteDrillRow stores as NULL.
    if (edge)
        row.Sets[ReferenceShapeEdge] = coordinatesOf(*edge);
    if (box)
        row.Sets[ReferenceBoxEdge] = coordinatesOf(*box);
    row.HoleDiam = center.Diameter;
    row.HoleDepth = center.Depth;
    row.Rectangle = center.Rectangle;
    row.HoleLatAngle = center.LatAngle;
    row.HoleVertAngle = center.VertAngle;
    // The feature's angle mode is stored as text.
    row.AngleMode = numtext::shortest(center.AngleMode);
    row.PreferredReferenceMethod = center.PreferredReferenceMethod;
    return row;
}

} // namespace

namespace mod_Quarn_Config
{

bool SaveImportedDrillHoles(qint32 frameId, const QStringList &CenterList, const QStringList &BoxList,
                            const QStringList &EdgeList, int eye)
{
    // Read once; without a usable outline, records can be neither checked by position nor grouped.
    const EyeOutline outline = frameOutline(frameId, eye);
    const QString combinedNote = modTranslate::Translate(QStringLiteral("Imported from FRAMES Drilling Points"));
    const QString singleNote = modTranslate::Translate(QStringLiteral("Imported from an Tavix edger"));
    const int centers = recordCount(CenterList);
    const int edges = recordCount(EdgeList);
    const int boxes = recordCount(BoxList);
    QVector<VCADrillDataRow> rows;

    // Record i of the three lists as one hole, as long as no two of them
    // describe different holes (without an outline that cannot be told).
    bool sameOrder = centers == edges && centers == boxes;
    // Each index is checked pairwise. A pair with an incomplete record is not compared, so short
    // records cannot break the order. Without an outline the loop does not run, and equal counts
    // alone decide.
    for (int i = 1; sameOrder && outline.usable && i <= centers; ++i) {
        const std::vector<ImportedRecord> three = {importedRecord(CenterList[i], ReferenceCenter, eye, outline),
                                                   importedRecord(EdgeList[i], ReferenceShapeEdge, eye, outline),
                                                   importedRecord(BoxList[i], ReferenceBoxEdge, eye, outline)};
        // Visits the pairs (0,1), (0,2) and (1,2): centre–edge, centre–box and edge–box.
        for (std::size_t a = 0; a < 3; ++a)
            for (std::size_t b = a + 1; b < 3; ++b)
                if (three[a].complete && three[b].complete && !sameHole(three[a].center, three[b].center))
                    sameOrder = false;
    }
    if (sameOrder) {
        for (int i = 1; i <= centers; ++i) {
            VCADrillDataRow row;
            row.FrameID = frameId;
            row.Notes = combinedNote;
            // The values common to the three records are the last record's written.
            applyRecord(row, BoxList[i], ReferenceBoxEdge);
            applyRecord(row, EdgeList[i], ReferenceShapeEdge);
            applyRecord(row, CenterList[i], ReferenceCenter);
            rows.append(row);
        }
        return replaceDrillRows(frameId, eye == 0 ? Right : Left, rows) == DrillRowsWrite::Stored;
    }

    // Otherwise the records are grouped by the hole they describe, where
    // they give it the same values: each group is one row with the
    // references it has; a record that matches no other is a row of its own
    // reference. Centre records first, then edge, then box.
    std::vector<ImportedRecord> records;
    // The pass order puts all centre records first, then edge, then box. It decides both the row
    // order and which record seeds each group.
    const struct {
        const QStringList &list;
        int reference;
    } passes[] = {{CenterList, ReferenceCenter}, {EdgeList, ReferenceShapeEdge}, {BoxList, ReferenceBoxEdge}};
    for (const auto &pass : passes)
        for (int i = 1; i <= recordCount(pass.list); ++i)
            if (ImportedRecord r = importedRecord(pass.list[i], pass.reference, eye, outline); r.complete)
                records.push_back(std::move(r));
    // Marks records already taken into a group, so each record lands in exactly one row.
    std::vector<bool> placed(records.size(), false);
    for (std::size_t first = 0; first < records.size(); ++first) {
        if (placed[first])
            continue;
        // Holds one record text per reference. A second record for a filled reference is not
        // added, so a group has at most three members.
        std::array<const QString *, 3> group{};
        group[static_cast<std::size_t>(records[first].reference)] = records[first].text;
        placed[first] = true;
        int members = 1;
        // Without an outline no other record joins, so every record becomes a row of its own.
        for (std::size_t other = first + 1; outline.usable && other < records.size(); ++other) {
            auto &slot = group[static_cast<std::size_t>(records[other].reference)];
            // Candidates are compared only with the group's first record. For example, after an
            // edge record joins a centre seed, a box record is still matched against the centre
            // record, not the edge record.
            if (!placed[other] && !slot && sameHole(records[first].center, records[other].center) &&
                sameValues(records[first].row, records[other].row)) {
                slot = records[other].text;
                placed[other] = true;
                ++members;
            }
        }
        VCADrillDataRow row;
        row.FrameID = frameId;
        // A lone record keeps the reference it came in as the row's preferred method.
        if (members == 1) {
            row.Notes = singleNote;
            row.PreferredReferenceMethod = records[first].reference;
        } else {
            row.Notes = combinedNote;
        }
        // Same box, edge, centre order as the positional case, so the centre record's shared
        // values win.
        for (int reference : {ReferenceBoxEdge, ReferenceShapeEdge, ReferenceCenter})
            if (const QString *text = group[static_cast<std::size_t>(reference)])
                applyRecord(row, *text, reference);
        rows.append(row);
    }
    return replaceDrillRows(frameId, eye == 0 ? Right : Left, rows) == DrillRowsWrite::Stored;
}

} // namespace mod_Quarn_Config

namespace mod_ConvertDrillPoints
{

bool CompleteDrillData(qint32 frameId, int eye)
{
    // IDs below 1 name no frame: nothing is done, and the call succeeds.
    if (frameId < 1)
        return true;
    db::Recordset drills;
    if (!drills.open(QStringLiteral("select * from [VCADrillData] where [FrameID] = ? order by [ID]"),
                     {frameId}))
        return false;
    if (drills.isEmpty())
        return true;
    db::Recordset frame;
    if (!frame.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {frameId}))
        return false;
    if (frame.isEmpty())
        return true;
    // Both outlines are read once; each row picks the outline of its own side.
    const EyeOutline right = outlineOf(frame, QStringLiteral("R-"));
    const EyeOutline left = outlineOf(frame, QStringLiteral("L-"));

    // One transaction for all rows, so a failure on any row leaves every row as it was.
    db::Transaction transaction;
    for (drills.moveFirst(); !drills.eof(); drills.moveNext()) {
        // Read here only for the side filter. An eye value other than 0 or 1 lets every row
        // through.
        const bool isRight = isRightRow(ReadDrillRow(drills));
        if ((eye == 0 && !isRight) || (eye == 1 && isRight))
            continue;
        if (!completeRow(drills, right, left))
            return false;
    }
    return transaction.commit();
}

bool RederiveFromCenterSet(VCADrillDataRow &row, double A, const QStringList &radii,
                           const QStringList &angles)
{
    // Usable follows the same 4-radii rule as outlineOf, but without its 3-character and 2-angle
    // checks: the angles are used as given.
    const EyeOutline outline{radii.size() >= 4, A, radii, angles};
    const std::array<int, 2> derived{ReferenceShapeEdge, ReferenceBoxEdge};
    const bool holdsDerived = std::any_of(derived.begin(), derived.end(), [&row](int reference) {
        return isPresent(row.Sets[static_cast<std::size_t>(reference)]);
    });
    if (!outline.usable || !isPresent(row.Sets[ReferenceCenter]) || !holdsDerived)
        return false;
    DrillFeature center, edge, box;
    deriveFromCenter(row, outline, center, edge, box);
    // Kept to report whether anything changed.
    VCADrillDataRow before = row;
    row.NorT = center.NorT;
    for (int reference : derived) {
        DrillCoordinates &set = row.Sets[static_cast<std::size_t>(reference)];
        // Only present sets are rewritten. The centre set stays exactly as stored, without
        // rounding.
        if (isPresent(set))
            set = coordinatesOf(reference == ReferenceShapeEdge ? edge : box);
    }
    // Sets are compared with the defaulted ==, so any coordinate difference, however small, counts
    // as a change.
    return row.NorT != before.NorT || row.Sets != before.Sets;
}

VCADrillDataRow AsDrilledOnTheLeft(const VCADrillDataRow &right, int reference, double A,
                                   const QStringList &radii, const QStringList &angles)
{
    // Mirrored first (Side "L", centre X negated), so the kept set is the mirrored one.
    VCADrillDataRow row = AsLeftEyeRow(right);
    const EyeOutline outline{radii.size() >= 4, A, radii, angles};
    // An out-of-range reference, an unusable outline or an empty kept set all return the plain
    // mirror.
    if (reference < ReferenceCenter || reference > ReferenceBoxEdge || !outline.usable ||
        !isPresent(row.Sets[static_cast<std::size_t>(reference)]))
        return row;
    // The conversion routines' eye value for the left.
    constexpr int leftEye = 1;
    DrillFeature center, edge, box;
    if (reference == ReferenceCenter) {
        // The row's Side is now "L", so deriveFromCenter converts on the left side.
        deriveFromCenter(row, outline, center, edge, box);
        row.NorT = center.NorT;
    } else if (reference == ReferenceShapeEdge) {
        edge = featureOf(row, ReferenceShapeEdge);
        ConvertFromEdge(leftEye, A, radii, angles, center, edge, box);
    } else {
        box = featureOf(row, ReferenceBoxEdge);
        ConvertFromBox(leftEye, A, radii, angles, center, edge, box);
    }
    // Indexed by reference number, matching the 0, 1, 2 order of Sets.
    const std::array<const DrillFeature *, 3> sets{&center, &edge, &box};
    // The kept reference's set is not overwritten. N or T changes only when the centre reference
    // is kept.
    for (int r = ReferenceCenter; r <= ReferenceBoxEdge; ++r)
        if (r != reference)
            row.Sets[static_cast<std::size_t>(r)] = coordinatesOf(*sets[static_cast<std::size_t>(r)]);
    return row;
}

QVector<VCADrillDataRow> EditedDrillRows(qint32 frameId, int eyeEditMode, QVector<DrillFeature> &CenterDrills,
                                         QVector<DrillFeature> &EdgeDrills, QVector<DrillFeature> &BoxDrills)
{
    QVector<VCADrillDataRow> rows;
    // Mode 2 and every other value yield no rows.
    if (eyeEditMode != 0 && eyeEditMode != 1 && eyeEditMode != 3)
        return rows;
    // Element 0 is unused; the centre array's size sets n.
    for (qsizetype i = 1; i < CenterDrills.size(); ++i) {
        DrillFeature *edge = i < EdgeDrills.size() ? &EdgeDrills[i] : nullptr;
        DrillFeature *box = i < BoxDrills.size() ? &BoxDrills[i] : nullptr;
        // Ends are ordered in place, and only when both other entries exist, so the caller's
        // arrays change too.
        if (edge && box)
            OrderHoleEnds(CenterDrills[i], *edge, *box);
        // Modes 0 and 3 produce right rows; mode 1 produces left rows.
        VCADrillDataRow row = editedRow(frameId, eyeEditMode == 1 ? Left : Right, CenterDrills[i], edge, box);
        rows.append(row);
        if (eyeEditMode == 3)
            rows.append(AsLeftEyeRow(row));
    }
    return rows;
}

DrillRowsWrite StoreDrillRows(qint32 frameId, const QString &side, QVector<VCADrillDataRow> rows,
                              bool keepStored)
{
    for (VCADrillDataRow &row : rows)
        row.FrameID = frameId;
    return replaceDrillRows(frameId, side, rows, keepStored);
}

bool SaveDrillFeatures(const QString &frameId, QVector<DrillFeature> &CenterDrills,
                       QVector<DrillFeature> &EdgeDrills, QVector<DrillFeature> &BoxDrills)
{
    const std::optional<qint32> id = mod_ConvertDrillPoints::FrameIdOf(frameId);
    // Text that is no valid ID writes nothing.
    if (!id)
        return false;
    // Read once, so the rows built and the side replaced follow the same mode.
    const int mode = app::EyeEditMode;
    const QVector<VCADrillDataRow> rows = EditedDrillRows(*id, mode, CenterDrills, EdgeDrills, BoxDrills);
    switch (mode) {
    case 0:
        return replaceDrillRows(*id, Right, rows) == DrillRowsWrite::Stored;
    case 1:
        return replaceDrillRows(*id, Left, rows) == DrillRowsWrite::Stored;
    case 3:
        // An empty side deletes both eyes' rows, matching mode 3's rows for both eyes.
        return replaceDrillRows(*id, QString(), rows) == DrillRowsWrite::Stored;
    default:
        // EditedDrillRows returned no rows for these modes, and nothing is written.
        return true;
    }
}

} // namespace mod_ConvertDrillPoints

namespace mod_ConvertDrillPoints
{

bool ReadDrillRows(qint32 frameId, const QString &side, std::vector<VCADrillDataRow> &rows)
{
    // Cleared first, so on failure the vector is empty.
    rows.clear();
    db::Recordset rs;
    if (!rs.open(QStringLiteral("select * from [VCADrillData] where [FrameID] = ? and [Side] = ? order by [ID] ASC"),
                 {frameId, side}))
        return false;
    rows.reserve(static_cast<std::size_t>(rs.recordCount()));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows.push_back(ReadDrillRow(rs));
    return true;
}

QByteArray DrillRowsFingerprint(qint32 frameId, const QString &side)
{
    db::Recordset rs;
    // A recordset that opened but reports an error also gives the empty result.
    if (!rs.open(QStringLiteral(
                     "select * from [VCADrillData] where [FrameID] = ? and [Side] = ? order by [ID] ASC"),
                 {frameId, side}) ||
        !rs.lastError().isEmpty())
        return {};
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the serialized bytes, and so the hash, stable.
    out.setVersion(QDataStream::Qt_6_0);
    // The count goes first, so rows that differ only in number change the hash.
    out << rs.recordCount();
    for (bool row = rs.moveFirst(); row; row = rs.moveNext()) {
        for (int i = 0; i < rs.fieldCount(); ++i)
            if (rs.fieldName(i).compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
                out << rs.fieldName(i) << rs.value(i);
    }
    // A SHA-256 digest is 32 bytes, so it can never be mistaken for the empty failure value.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace mod_ConvertDrillPoints
