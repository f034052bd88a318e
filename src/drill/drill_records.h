#pragma once
// The drill records of one eye of a frame, for the end of a trace packet.

#include "drill/drill_row.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace mod_Quarn_NewOMAcode
{

// True when the frame's left eye has no drill rows, or when both eyes have as
// many rows and, each eye's rows ordered by N or T, Rectangle, Hole Y,
// Hole End Y, Edge End Y, Box Edge Y and ID, every pair agrees in N or T and
// Rectangle and in the magnitudes of the four Y columns (a column without a
// value agrees with anything). False when the ID is no whole number or the
// rows cannot be read.
bool DrillSidesMatch(const QString &frameId);

// The rows the left eye's records are made from: its own; without any, the
// right eye's (`fromRight` set), which are written for the left eye with their
// centre X negated (AsLeftEyeRow).
const std::vector<VCADrillDataRow> &LeftEyeRecordRows(const std::vector<VCADrillDataRow> &left,
                                                      const std::vector<VCADrillDataRow> &right,
                                                      bool &fromRight);

// The rows a left eye is drilled with, as left-eye rows: its own; without
// any, the right eye's (`fromRight` set), each where its record puts it on
// the left lens: the set of the reference it is sent in kept, the others
// derived on the left's outline (leftRadii, leftAngles: millimetre and degree
// texts, as the record holds them; AsDrilledOnTheLeft), so a hole kept from
// the edge or the box sits as far from the left's own edge or box side.
std::vector<VCADrillDataRow> LeftEyeDrilledRows(const std::vector<VCADrillDataRow> &left,
                                                const std::vector<VCADrillDataRow> &right,
                                                const QStringList &leftRadii, const QStringList &leftAngles,
                                                bool &fromRight);

// A left eye without rows of its own whose right's rows change from `before`
// to `after`; `same[j]` is the place in `before` of the hole of after[j],
// none for a hole added (a place missing counts as none). The left goes on
// taking the right's while every hole it had and still has is drilled
// (LeftEyeDrilledRows on its outline, leftRadii and leftAngles) where it
// was, start and end within 0.005 mm. Otherwise none of those moves: the
// left gets rows of its own, which are returned, in the order of `after`:
// each hole it had as `before` drilled it, each hole added as `after` drills
// it; a hole taken away goes from the left too.
std::optional<std::vector<VCADrillDataRow>>
LeftRowsKeptFromRight(const std::vector<VCADrillDataRow> &before, const std::vector<VCADrillDataRow> &after,
                      const std::vector<std::optional<std::size_t>> &same, const QStringList &leftRadii,
                      const QStringList &leftAngles);

// The reference a row's record is written in: its PreferredReferenceMethod
// when `usePreferred` is set and it is 0, 1 or 2, else the centre; always the
// centre when app::InstalledEdgerSoftware is 1.
int SentReference(const VCADrillDataRow &row, bool usePreferred = true);

// The records of one eye of a frame (BuildDrillRecord), one per row; "DRILLE="
// records in the order a packet's import reads them back in (the letter each
// gives the eye, the reference it is sent in, ID), "DRILL=" records by N or T,
// then ID; CR LF between records, none after the last; "" without rows. `label`
// is upper-cased in place ("DRILL=" gives the older kind). side 0 right, 3
// right written with the eye letter "B", anything else left (its rows as
// LeftEyeRecordRows picks them). `reference` is not used: each row is written
// in its SentReference. A rectangle's record has its corners in order; no row
// is changed.
QString BuildDrillRecords(QString &label, short side, qint32 frameId, short reference, bool &usePreferred);

} // namespace mod_Quarn_NewOMAcode
