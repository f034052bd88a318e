#pragma once
// The drill record of one VCADrillData row in a trace packet.
//
// "DRILLE=" record, 12 fields joined by ";":
//   0 "DRILLE=" and the eye letter (R, L or B)   6 end Y
//   1 reference: "CR", "E" + N or T + "R",        7 depth
//     "B" + N or T + "R"                          8 shape: "2" rectangle, else "0"
//   2 start X    3 start Y                        9 angle mode: F, A or B
//   4 diameter (empty for a rectangle or <= 0)   10 lateral angle (only with A)
//   5 end X (5 and 6 empty when both are 0)      11 vertical angle (only with A)
// "DRILL=" record, 10 fields, always from the centre: label and eye, start X,
// start Y, diameter, end X, end Y, depth, angle mode, lateral and vertical
// angle. A rectangle is written as a slot along its middle: the diameter is
// its height and both Y are its middle.
//
// Numbers have two decimals and no digit before the point when the whole part
// is 0 (22.50, .50, .00, -.50); a column without a value is an empty field.

#include "drill/drill_row.h"

#include <QString>

namespace mod_Quarn_NewOMAcode
{

// The record of one row. `label` is upper-cased in place; "DRILL=" gives the
// older kind (centre reference), anything else a "DRILLE=" record. `rowsSide`
// is the row's Side and `eyeLetter` the letter written: a right-eye row
// written for the left eye ("R" rows, letter "L") has its centre X negated.
// `reference` 0 centre, 1 shape edge, 2 box edge; any other value writes the
// centre reference. A rectangle's corners are put in order in the row first
// (OrderRectangleCorners in all three references), so that the record starts
// at the left-top corner of the centre corners it writes, negated X too.
QString BuildDrillRecord(QString &label, const QString &rowsSide, const QString &eyeLetter,
                         VCADrillDataRow &row, int reference);

} // namespace mod_Quarn_NewOMAcode
