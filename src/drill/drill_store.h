#pragma once
// Storing drill features in VCADrillData: the drill records of an imported
// packet, the reference sets a stored row lacks, and the shape editor's
// features.
//
// Each routine that replaces rows does so in one savepoint (so it composes
// inside a caller's transaction): the old rows are deleted and the new ones
// written, or, on any failure, nothing changes. Each returns whether it
// succeeded. Rows are written only under the ID of a frame row that exists
// in that savepoint: nothing goes under the ID of a frame another
// workstation deleted.

#include "drill/drill_feature.h"
#include "drill/drill_row.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

namespace mod_ConvertDrillPoints
{

// What a write of a frame's drill rows came to.
enum class DrillRowsWrite {
    Stored,
    FrameGone, // no frame row has the ID (deleted at another workstation): nothing written
    Failed,    // a read or write failed: nothing written
};

} // namespace mod_ConvertDrillPoints

namespace mod_Quarn_Config
{

// Replaces the frame's rows of one eye (0 "R", otherwise "L") with the
// "DRILLE=" records of that eye, as clsVCATrace::GetDrilleData sorts them:
// records at index 1..n, element 0 unused, an empty list holding none.
//
// Records are matched by the hole they describe: converted to the centre
// reference with the outline and box width of the frame's eye, both ends
// agree within 0.01 mm. When the three lists hold as many records each and
// record i of every list describes one hole (always so when the eye has no
// outline), each i is one row with all three reference sets ("Imported from
// FRAMES Drilling Points"); a record of fewer than 12 fields adds nothing to
// its row. Otherwise records of 12 fields or more are grouped: the records of
// one hole (one per reference) make one row like the above, a record that
// matches no other a row of its own reference only ("Imported from an Tavix
// edger", PreferredReferenceMethod the list's reference); rows in the order
// of their first record, centre records first, then edge, then box. Notes are
// translated. The Side of a row comes from its record ("=L" in field 0: "L").
// Three empty lists leave the eye without rows.
bool SaveImportedDrillHoles(qint32 frameId, const QStringList &CenterList, const QStringList &BoxList,
                            const QStringList &EdgeList, int eye);

} // namespace mod_Quarn_Config

namespace mod_ConvertDrillPoints
{

// Derives, in every drill row of the frame, the two other reference sets from
// the first set present (centre, shape edge, box edge), with the outline and
// box width of the row's eye; a set is present when one of its four
// coordinates is not 0. The source set is left as stored; N or T is written
// only from a centre set. A row whose eye has no outline of at least 4 points,
// and a row without any set, stay as they are. False when a row could not be
// written (then no row changes); a frame ID below 1 or without a frame row
// changes nothing and succeeds. With `eye` 0 or 1 only the rows of that eye
// (right, left) are completed; any other value completes every row.
bool CompleteDrillData(qint32 frameId, int eye = -1);

// Derives again, from the row's centre set, the shape-edge and box-edge sets
// the row holds and its N or T, on an outline of the row's eye (radii and
// angles as CompleteDrillData takes them) with box width A, as
// CompleteDrillData derives them. The centre set stays as stored and a set
// the row lacks stays absent; a row without a centre set or without another
// set, and an outline of fewer than 4 points, change nothing. True when the
// row changed.
bool RederiveFromCenterSet(VCADrillDataRow &row, double A, const QStringList &radii,
                           const QStringList &angles);

// A right-eye row as the left lens is drilled with it when the left has no
// rows of its own: the row mirrored (AsLeftEyeRow), its set in `reference`
// (the reference its record is sent in) kept and the two others derived from
// it on the left's own outline (radii and angles as CompleteDrillData takes
// them) with box width A, as the import of that record for the left eye
// derives them: a hole kept from the edge or the box sits as far from the
// left's own edge or box side. Without an outline of at least 4 points, or
// without a value in that set, the row mirrored.
VCADrillDataRow AsDrilledOnTheLeft(const VCADrillDataRow &right, int reference, double A,
                                   const QStringList &radii, const QStringList &angles);

// Replaces the stored features of the eye or eyes app::EyeEditMode names
// (0 right, 1 left, 3 both, the left as the right mirrored: centre X negated)
// with the shape editor's features. The three arrays hold the same features
// in the centre, shape-edge and box-edge references at index 1..n (element 0
// unused; n from the centre array). Every feature's ends are put in order in
// the arrays first; a feature missing from the edge or box array keeps its
// order and gets no values in that reference. Every other field of a row
// comes from the centre entry; Notes "Edited via Shape Editor", translated.
// Any other mode writes nothing. False when the frame ID is no whole number
// or the rows could not be replaced (then nothing changes).
bool SaveDrillFeatures(const QString &frameId, QVector<DrillFeature> &CenterDrills,
                       QVector<DrillFeature> &EdgeDrills, QVector<DrillFeature> &BoxDrills);
// The rows SaveDrillFeatures writes, for the eye or eyes `eyeEditMode` names
// ("R" rows, "L" rows for 1, both for 3); none for any other mode.
QVector<VCADrillDataRow> EditedDrillRows(qint32 frameId, int eyeEditMode, QVector<DrillFeature> &CenterDrills,
                                         QVector<DrillFeature> &EdgeDrills, QVector<DrillFeature> &BoxDrills);
// Writes `rows` under the frame's ID in one savepoint: in place of the
// stored rows of `side` ("" every side), or beside them with `keepStored`.
// Anything but Stored changes nothing.
DrillRowsWrite StoreDrillRows(qint32 frameId, const QString &side, QVector<VCADrillDataRow> rows,
                              bool keepStored);

} // namespace mod_ConvertDrillPoints

namespace mod_ConvertDrillPoints
{

// The stored rows of one eye of a frame (side "R" or "L"), in ID order. False
// when the rows could not be read; `rows` is then empty.
bool ReadDrillRows(qint32 frameId, const QString &side, std::vector<VCADrillDataRow> &rows);
// What the stored rows of one eye hold, every column but their own IDs, in ID
// order: equal while nobody changed them. Empty when they could not be read.
QByteArray DrillRowsFingerprint(qint32 frameId, const QString &side);

} // namespace mod_ConvertDrillPoints
