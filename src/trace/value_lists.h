#pragma once
// Outline value lists: conversion between packet units and millimetres,
// mirroring to the other eye, halving and doubling the points, and the
// normalised point order.
//
// An outline is a radius array and an angle array indexed from 0. It has its
// own angles exactly when both have the same length; otherwise point i of N
// lies at i * 360 / N degrees. A radius of 0 or less is a point without a
// value (a gap) and keeps its place between its neighbours. Normalised order:
// angles ascend along the arrays from the first point of smallest angle among
// the points of radius above 0.
//
// A list text holds items separated by ";" ("" is a list without items).

#include <QString>
#include <QStringList>

#include <vector>

namespace mod_Quarn_NewOMAcode {

// The items of a list text; "" gives none, a trailing ";" an empty last item.
QStringList SplitValueList(const QString &text);

// Walk directions of ConvertValueList; any other value walks no item.
inline constexpr int ListForward = 0;
inline constexpr int ListBackward = -1;

// Converts every item and joins them with ";". Mode 1 (packet to database):
// the item's leading number / 100 as "####.00" (125 -> 1.25, 50 -> .50);
// mode 2 (database to packet): the number * 100 as "#####0"; any other mode
// copies the item. An item without a number reads 0.
QString ConvertValueList(const QString &list, int mode, int reverse);

// A value of a list in millimetres or degrees (format 5) as a packet carries
// it: a plain decimal with a digit before any point and at most 12 places
// stays as it stands ("1.60"), so that the list goes out and comes back as
// the row holds it; any other item goes as its leading number to 12 places,
// in plain digits (0 for one that is not finite).
QString DecimalItem(QStringView item);
// Every item of a list text so, joined by ";".
QString DecimalList(const QString &list);

// The angle list of a list of values when it holds an angle for every value
// (as the packet writer sends it), else "": an angle list of another length
// means evenly spaced points.
QString OwnAngles(const QString &values, const QString &angles);

// The position an item of an evenly spaced outline of n points moves to when
// the outline is mirrored left-right: (s - 1 - i) mod n with s = n / 2 + 1
// rounded half to even; exact for even n, one of the two nearest for odd n.
qsizetype MirrorEvenIndex(qsizetype i, qsizetype n);

// The items of an evenly spaced outline in mirrored order.
template <class List>
List MirrorEvenOrder(const List &items)
{
    using Index = typename List::size_type;
    List out(items);
    const auto n = static_cast<qsizetype>(items.size());
    for (qsizetype i = 0; i < n; ++i)
        out[static_cast<Index>(MirrorEvenIndex(i, n))] = items[static_cast<Index>(i)];
    return out;
}

// Rewrites both texts (blanks removed) as the outline of the other eye. With
// own angles (at least 3, one per radius) every angle is mirrored (an item that
// is not a number takes the mirrored angle of the item before it) and the
// points are listed backwards from the smallest mirrored angle, so that they
// ascend again; the radius texts are kept. Otherwise the angle text becomes ""
// and the radii move to their mirrored positions (fewer than 2 give "").
void MirrorTraceText(QString &radii, QString &angles);

// Direction "-" keeps every second point (points 0, 2, ...; N / 2 - 1 rounded
// half to even, plus 1, points); without own angles the angle array becomes
// empty. Direction "+" inserts a point after every point: radius 0 next to a
// gap; with own angles the middle of the chord to the next point; evenly
// spaced, where the ray at the mean angle crosses that chord (its middle when
// the ray misses it). Doubled outlines come back in normalised order. Any
// other direction changes nothing.
void ChangePointCount(std::vector<double> &radii, std::vector<double> &angles, const QString &direction);

// The point at `distance` (capped at 1000000) from the start towards the end,
// rounded to 12 places; the start point when both points are equal.
void PointAlongLine(double startX, double startY, double endX, double endY, double distance, double &X,
                    double &Y);

// dividend / divisor rounded to 12 places; 0 for a zero divisor.
double SafeDivide(double dividend, double divisor);

// The mean of two angles in degrees, across 0 when they lie 180 or more
// apart (350 and 10 give 0), rounded to 2 places.
double MeanAngle(double p, double q);

// An angle folded into -90..90 (its signed turn from the nearest of 0, 180
// and 360, negated); 0 outside -180..360.
double FoldAngle(double a);

// Both texts in normalised order, written back as shortest number texts. When
// the item counts differ the angle text becomes "" and the radii stay.
void SortTraceText(QString &radii, QString &angles);

// Both arrays rotated (and walked backwards when the angles mostly descend)
// into normalised order. Arrays of different lengths: the angle array becomes
// the single element 0 and the radii stay.
void SortTracePoints(std::vector<double> &radii, std::vector<double> &angles);

// True when more neighbouring pairs of points with values descend than ascend
// (the pair of the last and first point is not counted). Arrays of different
// lengths: the angle array becomes the single element 0 and the answer is false.
bool AnglesDescending(const std::vector<double> &radii, std::vector<double> &angles);

} // namespace mod_Quarn_NewOMAcode
