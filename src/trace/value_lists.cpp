/*
 * Reads and rewrites a trace's ";"-separated value lists, the radii and angles of an outline's
 * points, both as text and as numbers. Text lists are split into views by listItems, read with
 * numtext, and written back in one of two ways: joinItems copies the item texts in a new order, or
 * the numbers are written in shortest or fixed form. SortTracePoints, which doubling also goes
 * through, starts a point set at the smallest angle of a point with a positive radius and makes
 * the angles rise; MirrorTraceText makes the same start and direction choice in one pass over
 * text. Radii and angles count as paired only when the two lists have the same length; otherwise
 * the functions treat the points as evenly spaced, clear the angles or set them to a single 0.
 * Most coordinates and ratios are rounded to 12 places.
 */
#include "trace/value_lists.h"

#include "base/config_helpers.h"
#include "base/number_plain.h"
#include "base/number_text.h"
#include "base/segment_intersection.h"
#include "trace/angle_geometry.h"

#include <QPointF>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace mod_Quarn_NewOMAcode {

namespace {

// Coordinates, ratios and folded angles here pass through this rounding before they are stored or
// compared.
double round12(double v) { return numtext::roundTo(v, 12); }

// (i mod n) for any i, in 0..n-1.
qsizetype wrap(qsizetype i, qsizetype n) { return ((i % n) + n) % n; }

std::size_t at(qsizetype i) { return static_cast<std::size_t>(i); }

QString latin1(const std::string &text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The numbers in their shortest text with ";" between them and none at the end; an empty vector
// gives an empty string.
QString joinNumbers(const std::vector<double> &values)
{
    std::string out;
    out.reserve(values.size() * 8);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out.push_back(';');
        numtext::appendShortest(out, values[i]);
    }
    return latin1(out);
}

// The items of a list text as views into it; "" gives none, a trailing ";"
// an empty last item.
std::vector<QStringView> listItems(QStringView text)
{
    std::vector<QStringView> items;
    if (text.isEmpty())
        return items;
    // Counting the separators first sizes the vector once: k separators give k+1 items.
    std::size_t separators = 0;
    for (const char16_t *c = text.utf16(), *end = c + text.size(); c != end; ++c)
        separators += *c == u';';
    items.reserve(separators + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char(';')) {
            items.push_back(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    // The text after the last ";" is always an item, so "1;2;" gives "1", "2" and an empty item.
    items.push_back(text.sliced(start));
    return items;
}

// One leading number per item, so the result pairs index for index with the items.
std::vector<double> readNumbers(const std::vector<QStringView> &items)
{
    std::vector<double> out;
    out.reserve(items.size());
    for (QStringView item : items)
        out.push_back(numtext::leadingNumber(item));
    return out;
}

// The items joined by ";" in the order of `order` (indexes into items).
template <typename Order> QString joinItems(const std::vector<QStringView> &items, qsizetype count, Order order)
{
    QString out;
    // Sizes the result exactly (count-1 separators plus the items' lengths), so the loop writes
    // through a raw pointer without growing the string; `order` must return indexes within items.
    qsizetype size = count > 0 ? count - 1 : 0;
    for (qsizetype k = 0; k < count; ++k)
        size += items[at(order(k))].size();
    out.resize(size);
    QChar *p = out.data();
    for (qsizetype k = 0; k < count; ++k) {
        if (k > 0)
            *p++ = QLatin1Char(';');
        for (QChar c : items[at(order(k))]) // short items: a loop beats a call to memmove
            *p++ = c;
    }
    return out;
}

// Point (r, a) with a in degrees: the angle in radians and both coordinates
// rounded to 12 places.
QPointF polarPoint(double r, double degrees)
{
    // The angle is rounded in radians before cos and sin, so equal degree inputs give identical
    // points.
    double a = round12(degrees * mod_Quarn_Config::RadiansPerDegree());
    return {round12(r * std::cos(a)), round12(r * std::sin(a))};
}

// Direction of the middle of the chord between the unit points at two angles:
// the angle of a point inserted beside a gap, between its neighbours.
double chordMiddleDirection(double degreesI, double degreesJ)
{
    QPointF u = polarPoint(1, degreesI);
    QPointF v = polarPoint(1, degreesJ);
    double mx = (u.x() + v.x()) / 2, my = (u.y() + v.y()) / 2;
    // For u at 0° and v at 180° the midpoint is the origin and has no direction, so 90° is
    // returned.
    if (std::hypot(mx, my) < 1e-9) // opposite directions: the one a quarter turn on
        return mod_Quarn_Angles::FloatMod(degreesI + 90, 360);
    double angle = 0;
    mod_twain_Config::DistanceAndAngle(0, 0, mx, my, angle);
    return angle;
}

// Inserts a point after each point i, between it and the next (the last pairs with the first),
// giving 2n points: even slots keep the old points and odd slots take the new ones. When the two
// lists differ in length, point i is placed at 360*i/n degrees and no angles are written.
void doublePoints(std::vector<double> &radii, std::vector<double> &angles)
{
    const auto n = static_cast<qsizetype>(radii.size());
    const bool ownAngles = radii.size() == angles.size();
    std::vector<double> newRadii(at(2 * n));
    std::vector<double> newAngles(ownAngles ? at(2 * n) : 0);
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype j = i + 1 < n ? i + 1 : 0;
        const double ri = radii[at(i)], rj = radii[at(j)];
        const double degI = ownAngles ? angles[at(i)] : 360.0 * double(i) / double(n);
        // The last pair closes at 0° rather than 360°: for n=4, point 3 at 270° pairs with 0°, and
        // their MeanAngle is 315.
        const double degJ = ownAngles ? angles[at(j)] : (j == 0 ? 0.0 : 360.0 * double(j) / double(n));
        newRadii[at(2 * i)] = ri;
        if (ownAngles)
            newAngles[at(2 * i)] = angles[at(i)];

        double radius = 0;
        double angle = 0;
        // When either neighbour has no positive radius the inserted point gets radius 0; with own
        // angles it still gets a direction between its neighbours.
        if (ri <= 0 || rj <= 0) {
            if (ownAngles)
                angle = chordMiddleDirection(degI, degJ);
        } else {
            const QPointF pi = polarPoint(ri, degI);
            const QPointF pj = polarPoint(rj, degJ);
            const double qx = round12((pi.x() + pj.x()) / 2);
            const double qy = round12((pi.y() + pj.y()) / 2);
            if (ownAngles) {
                radius = mod_twain_Config::DistanceAndAngle(0, 0, qx, qy, angle);
                angle = round12(angle);
            } else {
                // Without angles the new point lies on the ray at the mean angle: the chord is
                // intersected with a segment from the origin to a far point on that ray, and the
                // chord's midpoint is used when the two do not cross.
                const QPointF far = polarPoint(999999, MeanAngle(degI, degJ));
                double x = 0, y = 0;
                if (mod_ConvertDrillPoints::IntersectSegments(pi.x(), pi.y(), pj.x(), pj.y(), 0, 0, far.x(),
                                                              far.y(), x, y))
                    radius = mod_twain_Config::DistanceAndAngle(0, 0, x, y, angle);
                else
                    radius = mod_twain_Config::DistanceAndAngle(0, 0, qx, qy, angle);
            }
            radius = round12(radius);
        }
        newRadii[at(2 * i + 1)] = radius;
        if (ownAngles)
            newAngles[at(2 * i + 1)] = angle;
    }
    radii = std::move(newRadii);
    angles = std::move(newAngles);
    // Sorting puts the smallest angle first again. Without own angles the lists differ in length,
    // so the sort leaves the radii in order and sets the angles to a single 0.
    SortTracePoints(radii, angles);
}

// Keeps the even-indexed points, reversing doublePoints: for n=8, roundToInteger(3)+1 gives 4
// points, at indexes 0, 2, 4 and 6. Angles are kept only when they pair with the radii; otherwise
// they come back empty.
void halvePoints(std::vector<double> &radii, std::vector<double> &angles)
{
    const auto n = static_cast<qsizetype>(radii.size());
    const bool ownAngles = radii.size() == angles.size();
    const auto kept = static_cast<qsizetype>(numtext::roundToInteger(double(n) / 2 - 1) + 1);
    std::vector<double> newRadii, newAngles;
    for (qsizetype k = 0; k < kept; ++k) {
        newRadii.push_back(radii[at(2 * k)]);
        if (ownAngles)
            newAngles.push_back(angles[at(2 * k)]);
    }
    radii = std::move(newRadii);
    angles = std::move(newAngles);
}

} // namespace

// Unlike a plain QString::split, an empty text gives no items rather than one empty item.
QStringList SplitValueList(const QString &text)
{
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char(';'));
}

// For any mode other than 1 and 2 the item texts are only reordered. Mode 1 divides each item's
// leading number by 100 (150 becomes 1.5 before the "####.00" pattern); mode 2 multiplies by 100
// (1.5 becomes 150). A `reverse` other than ListForward or ListBackward gives an empty text.
QString ConvertValueList(const QString &list, int mode, int reverse)
{
    const std::vector<QStringView> items = listItems(list);
    if (reverse != ListForward && reverse != ListBackward)
        return {};
    const auto n = static_cast<qsizetype>(items.size());
    auto item = [&](qsizetype k) { return items[at(reverse == ListForward ? k : n - 1 - k)]; };
    if (mode != 1 && mode != 2)
        return joinItems(items, n, [&](qsizetype k) { return reverse == ListForward ? k : n - 1 - k; });
    static const numtext::FormatPattern toMillimetres(u"####.00");
    static const numtext::FormatPattern toHundredths(u"#####0");
    std::string out;
    out.reserve(static_cast<std::size_t>(list.size()) + items.size() * 2);
    for (qsizetype k = 0; k < n; ++k) {
        if (k > 0)
            out.push_back(';');
        const double value = numtext::leadingNumber(item(k));
        if (mode == 1)
            numtext::appendFormat(out, value / 100, toMillimetres);
        else
            numtext::appendFormat(out, value * 100, toHundredths);
    }
    return latin1(out);
}

// Returns the item as it stands when it is a plain decimal covering the whole item, with a digit
// before any point, no trailing point and at most 12 decimals. Any other item (".5", "5.", text
// after the number) is rewritten from its leading number rounded to 12 places, and a non-finite
// value is written as 0.
QString DecimalItem(QStringView item)
{
    const char16_t *first = item.utf16();
    const char16_t *last = first + item.size();
    const char16_t *end = last;
    bool negative = false;
    std::uint64_t whole = 0;
    int decimals = 0;
    const qsizetype lead = item.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (numtext::scanShortPlain(first, last, negative, whole, decimals, end) && end == last && decimals <= 12 &&
        item.size() > lead && item[lead] != QLatin1Char('.') && !item.endsWith(QLatin1Char('.')))
        return item.toString();
    const double value = numtext::leadingNumber(item);
    std::string out;
    numtext::appendPlain(out, numtext::roundTo(std::isfinite(value) ? value : 0.0, 12));
    return latin1(out);
}

QString DecimalList(const QString &list)
{
    QStringList items;
    for (QStringView item : listItems(list))
        items.append(DecimalItem(item));
    return items.join(QLatin1Char(';'));
}

// The angles count as the values' own only when both lists hold the same number of items; two
// empty lists match.
QString OwnAngles(const QString &values, const QString &angles)
{
    return listItems(angles).size() == listItems(values).size() ? angles : QString();
}

// Pairs i with (s-1-i) mod n, where s is n/2+1 rounded. For n=8, s=5, so 0 and 4 swap, 1 and 3
// swap, 5 and 7 swap, and 2 and 6 map to themselves. Applying it twice gives i back.
qsizetype MirrorEvenIndex(qsizetype i, qsizetype n)
{
    if (n <= 0)
        return 0;
    const auto s = static_cast<qsizetype>(numtext::roundToInteger(double(n) / 2 + 1));
    return wrap(s - 1 - i, n);
}

void MirrorTraceText(QString &radii, QString &angles)
{
    // Blanks are no part of the items; most lists have none, and are read in place.
    auto withoutBlanks = [](const QString &text) {
        return text.contains(QLatin1Char(' ')) ? QString(text).remove(QLatin1Char(' ')) : text;
    };
    const QString radiusText = withoutBlanks(radii);
    const QString angleText = withoutBlanks(angles);
    const std::vector<QStringView> radiusItems = listItems(radiusText);
    const auto n = static_cast<qsizetype>(radiusItems.size());

    // The mirrored angles, read in one pass; a list of another length gives up.
    // An angle of at most four decimals up to 1000 degrees mirrors exactly in
    // ten-thousandths: 180 - a or 540 - a has at most 15 digits, so the
    // 12-place rounding gives the double nearest to it, and its text is
    // written from the whole number; such angles also compare as whole
    // numbers. Others take the general path (NoUnits).
    constexpr int Places = 4;
    constexpr std::int64_t NoUnits = std::numeric_limits<std::int64_t>::min();
    std::vector<double> mirrored;
    std::vector<std::int64_t> mirroredUnits;
    qsizetype start = 0;
    // The one-pass path needs at least three points and an angle list. It reads up to n+1 angle
    // items, so a longer list shows up as a count mismatch below.
    if (n >= 3 && !angleText.isEmpty()) {
        mirrored.reserve(at(n) + 1);
        mirroredUnits.reserve(at(n) + 1);
        double previous = 0, smallest = 360;
        std::int64_t previousUnits = 0, smallestUnits = 3600000;
        auto value = [](double number, std::int64_t units) {
            return units != NoUnits ? static_cast<double>(units) / 1e4 : number;
        };
        const QChar *text = angleText.constData();
        const qsizetype size = angleText.size();
        for (qsizetype from = 0; from <= size && static_cast<qsizetype>(mirrored.size()) <= n;) {
            qsizetype semi = from;
            while (semi < size && text[semi] != QLatin1Char(';'))
                ++semi;
            const QStringView item(text + from, semi - from);
            // 30° is 300000 units and mirrors to 1800000-300000, which is 150°; 200° mirrors to
            // 5400000-2000000, which is 340°. An item that neither read accepts repeats the
            // previous mirrored value (0 for the first item).
            if (std::int64_t u = 0; numtext::fixedPoint(item, Places, u) && u >= -10000000 && u <= 10000000) {
                previousUnits = (u <= 1800000 ? 1800000 : 5400000) - u;
            } else if (auto a = numtext::parseNumber(item)) {
                previous = mod_Quarn_Angles::MirrorAngle(*a);
                previousUnits = NoUnits;
            }
            const qsizetype i = static_cast<qsizetype>(mirrored.size());
            mirrored.push_back(previous);
            mirroredUnits.push_back(previousUnits);
            // The comparison stays in whole units when both sides have them; otherwise both sides
            // become doubles. Because the start value is 3600000 units (360°), only a point with a
            // positive radius and a mirrored angle below 360 can become the start.
            const bool smaller = previousUnits != NoUnits && smallestUnits != NoUnits
                                     ? previousUnits < smallestUnits
                                     : value(previous, previousUnits) < value(smallest, smallestUnits);
            if (i < n && smaller && numtext::leadingNumber(radiusItems[at(i)]) > 0) {
                smallest = previous;
                smallestUnits = previousUnits;
                start = i;
            }
            from = semi + 1;
        }
    }
    if (static_cast<qsizetype>(mirrored.size()) == n && n >= 3) {
        // Position k takes point start - k, wrapping below 0.
        auto order = [start, n](qsizetype k) { return k <= start ? start - k : start - k + n; };
        // Room for the longest texts. Up to a megabyte it is kept between
        // calls: a fresh block each time costs more in page faults than the
        // texts written into it.
        const std::size_t room = at(n) * (numtext::ShortestRoom + 1);
        thread_local std::vector<char> kept;
        std::vector<char> once;
        std::vector<char> &newAngles = room <= (std::size_t(1) << 20) ? kept : once;
        // The buffer only grows; the text taken from it ends at p, not at the buffer's size.
        if (newAngles.size() < room)
            newAngles.resize(room);
        char *p = newAngles.data();
        for (qsizetype k = 0; k < n; ++k) {
            if (k > 0)
                *p++ = ';';
            const std::size_t j = at(order(k));
            p = mirroredUnits[j] != NoUnits ? numtext::writeFixedPoint(p, mirroredUnits[j], Places)
                                            : numtext::writeShortest(p, mirrored[j]);
        }
        radii = joinItems(radiusItems, n, order);
        angles = QString::fromLatin1(newAngles.data(), p - newAngles.data());
        return;
    }

    // Without paired angles the points are taken as evenly spaced and mirrored by index; one
    // radius or none gives an empty list.
    angles.clear();
    // Mirroring is its own inverse: position k takes the item mirrored to it.
    radii = n <= 1 ? QString() : joinItems(radiusItems, n, [n](qsizetype k) { return MirrorEvenIndex(k, n); });
}

// Any direction other than "-" or "+" leaves both lists unchanged.
void ChangePointCount(std::vector<double> &radii, std::vector<double> &angles, const QString &direction)
{
    if (direction == QLatin1String("-"))
        halvePoints(radii, angles);
    else if (direction == QLatin1String("+"))
        doublePoints(radii, angles);
}

// The distance is capped at 1000000. A distance longer than the segment goes past its end, and a
// negative one goes behind its start. From (0,0) to (3,4) with distance 2.5, t is 0.5 and the
// point is (1.5, 2); a zero-length segment gives the start point.
void PointAlongLine(double startX, double startY, double endX, double endY, double distance, double &X,
                    double &Y)
{
    if (distance > 1000000)
        distance = 1000000;
    double angle = 0;
    const double length = mod_twain_Config::DistanceAndAngle(startX, startY, endX, endY, angle);
    X = startX;
    Y = startY;
    if (length > 0) {
        const double t = SafeDivide(distance, length);
        X = startX + (endX - startX) * t;
        Y = startY + (endY - startY) * t;
    }
    X = round12(X);
    Y = round12(Y);
}

double SafeDivide(double dividend, double divisor)
{
    // A zero divisor gives 0 rather than an infinity or NaN.
    if (divisor == 0)
        return 0;
    return round12(dividend / divisor);
}

double MeanAngle(double p, double q)
{
    double mean;
    // Angles less than 180° apart are averaged directly. Farther apart, the mean is taken across
    // 0° from the folded angles: 270 and 0 fold to 90 and 0, giving -45 and then 315. The result
    // is rounded to 2 places.
    if (std::fabs(p - q) < 180) {
        mean = (p + q) / 2;
    } else {
        mean = -(FoldAngle(p) + FoldAngle(q)) / 2;
        if (mean < 0)
            mean += 360;
    }
    return numtext::roundTo(mean, 2) + 0.0; // + 0.0: no negative zero
}

double FoldAngle(double a)
{
    // A negative angle first gains 180. Then the range 0 to 90 maps to -v, 90 to 270 maps to
    // 180-v, and 270 to 360 maps to 360-v, so 100 gives 80, 300 gives 60 and -30 gives 30. A value
    // still outside 0 to 360 gives 0.
    double v = round12(a);
    if (v < 0)
        v += 180;
    double folded = 0;
    if (v >= 0 && v < 90)
        folded = -v;
    else if (v >= 90 && v < 270)
        folded = 180 - v;
    else if (v >= 270 && v <= 360)
        folded = 360 - v;
    return round12(folded) + 0.0;
}

void SortTraceText(QString &radii, QString &angles)
{
    const std::vector<QStringView> radiusItems = listItems(radii);
    const std::vector<QStringView> angleItems = listItems(angles);
    // When the lists differ in length the angles are cleared and the radii text is left unchanged;
    // otherwise both lists are read, sorted together and rewritten in shortest form.
    if (radiusItems.size() != angleItems.size()) {
        angles.clear();
        return;
    }
    std::vector<double> r = readNumbers(radiusItems);
    std::vector<double> a = readNumbers(angleItems);
    SortTracePoints(r, a);
    radii = joinNumbers(r);
    angles = joinNumbers(a);
}

void SortTracePoints(std::vector<double> &radii, std::vector<double> &angles)
{
    // Lists of different lengths set the angles to a single 0 and leave the radii as they are.
    if (radii.size() != angles.size()) {
        angles.assign(1, 0.0);
        return;
    }
    const auto n = static_cast<qsizetype>(radii.size());
    qsizetype start = 0;
    double smallest = 400;
    // The start is the smallest angle below 400 among points with a positive radius; when no point
    // has one, the start is index 0.
    for (qsizetype i = 0; i < n; ++i) {
        if (radii[at(i)] > 0 && angles[at(i)] < smallest) {
            smallest = angles[at(i)];
            start = i;
        }
    }
    // The walk goes backwards when the angles mostly fall, so the result rises: 270;0;90;180
    // starts at index 1, counts as rising, and reads 0;90;180;270.
    const qsizetype step = AnglesDescending(radii, angles) ? -1 : 1;
    std::vector<double> newRadii(at(n)), newAngles(at(n));
    for (qsizetype k = 0; k < n; ++k) {
        const qsizetype from = wrap(start + step * k, n);
        newRadii[at(k)] = radii[at(from)];
        newAngles[at(k)] = angles[at(from)];
    }
    radii = std::move(newRadii);
    angles = std::move(newAngles);
}

bool AnglesDescending(const std::vector<double> &radii, std::vector<double> &angles)
{
    // Lists of different lengths reset the angles to a single 0 and give false.
    if (radii.size() != angles.size()) {
        angles.assign(1, 0.0);
        return false;
    }
    int rising = 0, falling = 0;
    // Only adjacent pairs whose radii are both positive count; a tie, including no counted pairs,
    // gives false.
    for (std::size_t i = 0; i + 1 < radii.size(); ++i) {
        if (radii[i] <= 0 || radii[i + 1] <= 0)
            continue;
        if (angles[i] < angles[i + 1])
            ++rising;
        else if (angles[i] > angles[i + 1])
            ++falling;
    }
    return falling > rising;
}

} // namespace mod_Quarn_NewOMAcode
