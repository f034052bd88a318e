/*
 * Reads an ASCII DXF drawing and turns its one closed lens outline into radii and a trace packet.
 * readPairs splits the bytes into code/value pairs, and Reader walks the HEADER, BLOCKS and
 * ENTITIES sections into entity lists. Builder samples each drawable entity into DrawingPieces in
 * millimetres, no step longer than about 1 mm, expanding INSERTs through their blocks with a
 * combined affine Transform. joinLoops chains pieces whose ends meet into closed loops.
 * outlineFromDrawing keeps the largest loop, centres it, measures radii and polar points in
 * hundredths, and drawingPacket writes them as text. Every refusal throws DrawingError, which
 * becomes an error message.
 */
#include "capture/dxf_drawing.h"

#include "base/cp1252.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "trace/packet_writer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <unordered_map>

namespace capture
{
namespace
{

constexpr double Pi = std::numbers::pi;
constexpr double LongestPiece = 1.0;        // mm between packet points
constexpr double JoinTolerance = 0.01;      // mm
constexpr double LargestCoordinate = 1e6;   // mm; beyond it a number is taken as broken
constexpr std::size_t MostPoints = 2000000; // the whole drawing, after blocks are expanded
// The nesting limit for INSERTs inside blocks; reaching it is refused with the same message as a
// block that inserts itself.
constexpr int DeepestInsert = 32;

// One group code with its value line, trimmed.
struct Pair {
    int code = 0;
    QByteArray value;
};

struct Entity {
    QByteArray type;
    std::vector<Pair> codes;
    std::vector<Entity> vertices; // POLYLINE: its VERTEX entities
};

struct Block {
    // The insertion base point, subtracted before an INSERT's scale, turn and move.
    DrawingPoint base;
    std::vector<Entity> entities;
};

// x' = a x + b y + e, y' = c x + d y + f
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    DrawingPoint apply(DrawingPoint p) const { return {a * p.x + b * p.y + e, c * p.x + d * p.y + f}; }
    Transform then(const Transform &o) const // this first, then o
    {
        // The matrix product o·this. For example, moving(2,0).then(scaling(3,3)) maps x to 3(x+2),
        // giving a = 3 and e = 6.
        return {o.a * a + o.b * c, o.a * b + o.b * d, o.c * a + o.d * c,
                o.c * b + o.d * d, o.a * e + o.b * f + o.e, o.c * e + o.d * f + o.f};
    }
};

Transform scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
Transform moving(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
Transform turning(double degrees)
{
    const double t = degrees * Pi / 180;
    // A counterclockwise turn: turning(90) sends (1, 0) to (0, 1), up to rounding in cos.
    return {std::cos(t), -std::sin(t), std::sin(t), std::cos(t), 0, 0};
}

class DrawingError
{
public:
    explicit DrawingError(QString text) : message(std::move(text)) {}
    QString message;
};

// Every refusal in this file unwinds through DrawingError to readDxfPieces, which turns its
// message into the result's error.
[[noreturn]] void refuse(const QString &text) { throw DrawingError(text); }

// A file cut short: an entity with fewer points than it announces, or no end marker.
[[noreturn]] void incomplete()
{
    refuse(modTranslate::Translate(QStringLiteral("The drawing is incomplete: the file was cut short.")));
}

double number(const QByteArray &value)
{
    const std::optional<double> n = numtext::parseNumber(std::string_view(value.constData(), value.size()));
    // An unparsable, infinite or NaN value, or one above 1e12 in magnitude, stops the import; the
    // message shows at most the first 40 bytes of the value.
    if (!n || !std::isfinite(*n) || std::fabs(*n) > 1e12)
        refuse(modTranslate::Translate(QStringLiteral("The drawing holds a number that cannot be read:")) +
               QLatin1Char(' ') + QString::fromLatin1(value.left(40)));
    return *n;
}

std::vector<Pair> readPairs(const QByteArray &bytes)
{
    // A DXF file alternates a code line and a value line. Splitting on '\n' and then trimming and
    // chopping '\r' handles CRLF files too, and an odd line left at the end is ignored.
    QList<QByteArray> lines = bytes.split('\n');
    std::vector<Pair> pairs;
    pairs.reserve(static_cast<std::size_t>(lines.size() / 2));
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const QByteArray codeText = lines[i].trimmed();
        // A blank code line in the last pair, as left by extra trailing newlines, ends the
        // reading. A blank code line anywhere else fails toInt and refuses the file.
        if (codeText.isEmpty() && i + 2 >= lines.size())
            break;
        bool ok = false;
        const int code = codeText.toInt(&ok);
        if (!ok)
            refuse(modTranslate::Translate(QStringLiteral("The drawing is not an ASCII DXF file.")));
        QByteArray value = lines[i + 1];
        if (value.endsWith('\r'))
            value.chop(1);
        pairs.push_back({code, value.trimmed()});
    }
    return pairs;
}

bool isEntityStart(const Pair &p, const char *name) { return p.code == 0 && p.value == name; }

class Reader
{
public:
    explicit Reader(std::vector<Pair> pairs) : m_pairs(std::move(pairs)) {}

    // Scans the pairs for SECTION starts and dispatches on the code-2 name that follows; other
    // sections are skipped to ENDSEC. An EOF seen at this level sets complete, which readDxfPieces
    // requires.
    void read()
    {
        while (m_at < m_pairs.size()) {
            if (isEntityStart(m_pairs[m_at], "EOF"))
                complete = true;
            if (!isEntityStart(m_pairs[m_at], "SECTION")) {
                ++m_at;
                continue;
            }
            ++m_at;
            QByteArray name;
            if (m_at < m_pairs.size() && m_pairs[m_at].code == 2)
                name = m_pairs[m_at++].value;
            if (name == "HEADER")
                readHeader();
            else if (name == "BLOCKS")
                readBlocks();
            else if (name == "ENTITIES")
                readEntityList(entities, "ENDSEC");
            else
                skipTo("ENDSEC");
        }
    }

    // The $INSUNITS value, when the header holds one.
    std::optional<double> units;
    bool complete = false; // the end marker was read
    // Blocks by name; a later block with the same name replaces the earlier one through
    // QHash::insert.
    QHash<QByteArray, Block> blocks;
    std::vector<Entity> entities;

private:
    bool atEnd() const { return m_at >= m_pairs.size(); }

    // Moves past the next pair that starts `end`, or to the end of the pairs when none does.
    void skipTo(const char *end)
    {
        while (!atEnd() && !isEntityStart(m_pairs[m_at], end))
            ++m_at;
        if (!atEnd())
            ++m_at;
    }

    void readHeader()
    {
        while (!atEnd() && !isEntityStart(m_pairs[m_at], "ENDSEC")) {
            const Pair &p = m_pairs[m_at++];
            // Only $INSUNITS is taken from the header, and only when its value follows at once as
            // code 70.
            if (p.code == 9 && p.value == "$INSUNITS") {
                if (!atEnd() && m_pairs[m_at].code == 70)
                    units = number(m_pairs[m_at++].value);
            }
        }
        if (!atEnd())
            ++m_at;
    }

    // The codes of the entity at m_at up to the next code 0.
    Entity readEntity()
    {
        Entity entity;
        // m_at must point at the entity's code-0 pair, whose value becomes the type.
        entity.type = m_pairs[m_at++].value;
        while (!atEnd() && m_pairs[m_at].code != 0)
            entity.codes.push_back(m_pairs[m_at++]);
        return entity;
    }

    // Collects entities until a code-0 pair named `end` or ENDSEC, skipping stray non-zero codes
    // between entities. The marker is consumed only when it is `end`, so an early ENDSEC is left
    // for the caller.
    void readEntityList(std::vector<Entity> &into, const char *end)
    {
        while (!atEnd()) {
            if (m_pairs[m_at].code != 0) {
                ++m_at;
                continue;
            }
            if (m_pairs[m_at].value == end || m_pairs[m_at].value == "ENDSEC")
                break;
            Entity entity = readEntity();
            // A POLYLINE's VERTEX entities follow it at the same level. They are gathered into it
            // and its SEQEND is dropped, so the list holds one entity per polyline.
            if (entity.type == "POLYLINE") {
                while (!atEnd() && isEntityStart(m_pairs[m_at], "VERTEX"))
                    entity.vertices.push_back(readEntity());
                if (!atEnd() && isEntityStart(m_pairs[m_at], "SEQEND"))
                    readEntity();
            }
            into.push_back(std::move(entity));
        }
        if (!atEnd() && m_pairs[m_at].value == end)
            readEntity(); // the end marker and its codes
    }

    void readBlocks()
    {
        while (!atEnd() && !isEntityStart(m_pairs[m_at], "ENDSEC")) {
            if (!isEntityStart(m_pairs[m_at], "BLOCK")) {
                ++m_at;
                continue;
            }
            // The block's name (code 2) and base point (codes 10, 20) come from the BLOCK entity;
            // its contents run to ENDBLK.
            const Entity head = readEntity();
            QByteArray name;
            Block block;
            for (const Pair &p : head.codes) {
                if (p.code == 2)
                    name = p.value;
                else if (p.code == 10)
                    block.base.x = number(p.value);
                else if (p.code == 20)
                    block.base.y = number(p.value);
            }
            readEntityList(block.entities, "ENDBLK");
            blocks.insert(name, std::move(block));
        }
        if (!atEnd())
            ++m_at;
    }

    std::vector<Pair> m_pairs;
    std::size_t m_at = 0;
};

// Values of an entity's codes.
class Codes
{
public:
    // Keeps a reference, so a Codes must not outlive the entity it reads.
    explicit Codes(const Entity &entity) : m_codes(entity.codes) {}
    // The first occurrence wins. A missing code gives fallback, and a present but unreadable one
    // refuses the drawing.
    double get(int code, double fallback = 0) const
    {
        for (const Pair &p : m_codes)
            if (p.code == code)
                return number(p.value);
        return fallback;
    }
    std::vector<double> all(int code) const
    {
        std::vector<double> values;
        for (const Pair &p : m_codes)
            if (p.code == code)
                values.push_back(number(p.value));
        return values;
    }
    QByteArray text(int code) const
    {
        for (const Pair &p : m_codes)
            if (p.code == code)
                return p.value;
        return {};
    }
    // Object coordinates seen from below: X negated.
    bool mirrored() const { return get(230, 1) < 0; }

private:
    const std::vector<Pair> &m_codes;
};

// Kinds that carry no outline and are skipped without complaint.
const QSet<QByteArray> &passedOver()
{
    static const QSet<QByteArray> kinds = {"TEXT",  "MTEXT", "DIMENSION", "LEADER", "MLEADER", "POINT",
                                           "HATCH", "ATTDEF", "ATTRIB",   "VIEWPORT", "SEQEND"};
    return kinds;
}

// Kinds the builder draws; a kind in neither set refuses the whole drawing.
const QSet<QByteArray> &outlineKinds()
{
    static const QSet<QByteArray> kinds = {"LINE",   "ARC",    "CIRCLE",  "LWPOLYLINE",
                                           "POLYLINE", "SPLINE", "ELLIPSE", "INSERT"};
    return kinds;
}

double distance(DrawingPoint a, DrawingPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

class Builder
{
public:
    Builder(const Reader &reader, double unit) : m_reader(reader), m_unit(unit) {}

    // Every entity list, block contents included, is checked before anything is drawn, so an
    // unknown kind even in a block never inserted refuses the drawing. Top-level entities start
    // from the unit scale.
    void build()
    {
        findUnknownKinds(m_reader.entities);
        for (auto it = m_reader.blocks.cbegin(); it != m_reader.blocks.cend(); ++it)
            findUnknownKinds(it->entities);
        if (!m_unknown.isEmpty()) {
            // Sorted so the message lists the names in a fixed order.
            QStringList names(m_unknown.begin(), m_unknown.end());
            names.sort();
            refuse(modTranslate::Translate(QStringLiteral("The drawing holds entities that cannot be imported:")) +
                   QLatin1Char(' ') + names.join(QStringLiteral(", ")) + QLatin1Char('.'));
        }
        for (const Entity &entity : m_reader.entities)
            add(entity, scaling(m_unit, m_unit), 0);
    }

    std::vector<DrawingPiece> pieces;

private:
    void findUnknownKinds(const std::vector<Entity> &list)
    {
        for (const Entity &entity : list)
            if (!outlineKinds().contains(entity.type) && !passedOver().contains(entity.type))
                m_unknown.insert(QString::fromLatin1(entity.type.left(40)));
    }

    void addPiece(DrawingPiece piece)
    {
        // The count runs over every sampled piece, those later dropped or merged included, and is
        // checked against MostPoints each time.
        m_points += piece.size();
        if (m_points > MostPoints)
            refuse(modTranslate::Translate(QStringLiteral("The drawing is too large to import.")));
        for (const DrawingPoint &p : piece)
            if (!(std::fabs(p.x) <= LargestCoordinate && std::fabs(p.y) <= LargestCoordinate))
                refuse(modTranslate::Translate(QStringLiteral("The drawing lies too far from its origin.")));
        // A piece of a single point is counted but not kept.
        if (piece.size() >= 2)
            pieces.push_back(std::move(piece));
    }

    // A curve p(t), t from t0 to t1, at least `segments` pieces, none longer than 1 mm.
    void addCurve(const std::function<DrawingPoint(double)> &curve, double t0, double t1, int segments,
                  const Transform &to)
    {
        auto sample = [&](long count) {
            DrawingPiece piece;
            piece.reserve(static_cast<std::size_t>(count) + 1);
            for (long k = 0; k <= count; ++k)
                piece.push_back(to.apply(curve(t0 + (t1 - t0) * static_cast<double>(k) / count)));
            return piece;
        };
        // The first pass uses `segments` steps. If its longest step is over 0.95 mm, the count is
        // multiplied to bring steps near 0.9 mm. For example, a 100 mm line with 1 segment gives
        // factor ceil(100/0.9) = 112, so 112 steps of about 0.89 mm.
        long count = std::max(1, segments);
        DrawingPiece piece = sample(count);
        double longest = 0;
        for (std::size_t k = 1; k < piece.size(); ++k)
            longest = std::max(longest, distance(piece[k - 1], piece[k]));
        // The negated comparison also catches NaN steps.
        if (!(longest <= LargestCoordinate * 4))
            refuse(modTranslate::Translate(QStringLiteral("The drawing lies too far from its origin.")));
        if (longest > LongestPiece * 0.95) {
            const double factor = std::ceil(longest / (LongestPiece * 0.9));
            // The product is checked in double before the cast, so a huge factor refuses the
            // drawing rather than overflowing long.
            if (static_cast<double>(count) * factor > static_cast<double>(MostPoints))
                refuse(modTranslate::Translate(QStringLiteral("The drawing is too large to import.")));
            count = static_cast<long>(static_cast<double>(count) * factor);
            piece = sample(count);
        }
        addPiece(std::move(piece));
    }

    void addLine(DrawingPoint a, DrawingPoint b, const Transform &to)
    {
        addCurve([&](double t) { return DrawingPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }, 0, 1, 1,
                 to);
    }

    // An arc about (cx, cy) from angle a0 over `sweep` radians.
    void addArc(DrawingPoint centre, double radius, double a0, double sweep, const Transform &to)
    {
        // One segment per degree of sweep, rounded up: a full circle gives 360 and 90.5° gives 91.
        // The small subtraction keeps an exact 90° at 90 despite rounding.
        const int segments = static_cast<int>(std::ceil(std::fabs(sweep) * 180 / Pi - 1e-9));
        addCurve([&](double t) { return DrawingPoint{centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)}; },
                 a0, a0 + sweep, segments, to);
    }

    // A polyline segment with a bulge (tan of a quarter of the included angle).
    void addBulge(DrawingPoint a, DrawingPoint b, double bulge, const Transform &to)
    {
        const double chord = distance(a, b);
        // A zero bulge is a straight segment, and a zero-length chord draws nothing.
        if (std::fabs(bulge) < 1e-12 || chord < 1e-12) {
            if (chord >= 1e-12)
                addLine(a, b, to);
            return;
        }
        // The included angle is four times the arctangent of the bulge, and its sign gives the
        // direction. For example, bulge 1 is a half circle with sweep π, and offset 0 puts the
        // centre at the chord's middle.
        const double sweep = 4 * std::atan(bulge);
        const double offset = chord * (1 - bulge * bulge) / (4 * bulge); // centre from the chord's middle, leftward
        const DrawingPoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
        // The unit normal to the left of a→b. For a = (0,0), b = (2,0) and bulge 0.5, the offset
        // is 2·0.75/2 = 0.75, so the centre is (1, 0.75).
        const DrawingPoint left{-(b.y - a.y) / chord, (b.x - a.x) / chord};
        const DrawingPoint centre{middle.x + left.x * offset, middle.y + left.y * offset};
        addArc(centre, distance(centre, a), std::atan2(a.y - centre.y, a.x - centre.x), sweep, to);
    }

    struct Vertex {
        DrawingPoint p;
        double bulge = 0;
    };

    void addVertices(const std::vector<Vertex> &vertices, bool closed, const Transform &to)
    {
        if (vertices.size() < 2)
            return;
        const std::size_t before = pieces.size();
        const std::size_t n = vertices.size();
        // A closed polyline adds the segment from the last vertex back to the first; an open one
        // has n−1 segments.
        for (std::size_t k = 0; k + 1 < n + (closed ? 1 : 0); ++k)
            addBulge(vertices[k].p, vertices[(k + 1) % n].p, vertices[k].bulge, to);
        // One piece for the whole polyline.
        DrawingPiece joined;
        // Each segment starts where the last one ended, so its first point is skipped after the
        // first segment.
        for (std::size_t k = before; k < pieces.size(); ++k) {
            const DrawingPiece &part = pieces[k];
            joined.insert(joined.end(), part.begin() + (joined.empty() ? 0 : 1), part.end());
        }
        // The segment pieces are replaced by the joined one.
        pieces.resize(before);
        if (joined.size() >= 2)
            pieces.push_back(std::move(joined));
    }

    static Transform objectTransform(const Codes &codes, const Transform &to)
    {
        // The mirror acts in object coordinates, before the caller's transform.
        return codes.mirrored() ? scaling(-1, 1).then(to) : to;
    }

    void add(const Entity &entity, const Transform &to, int depth)
    {
        // Transforms accumulate from the unit scale down through each INSERT. Kinds in passedOver
        // reach here and draw nothing.
        const Codes codes(entity);
        const QByteArray &type = entity.type;
        if (type == "LINE") {
            addLine({codes.get(10), codes.get(20)}, {codes.get(11), codes.get(21)}, to);
        } else if (type == "CIRCLE") {
            addArc({codes.get(10), codes.get(20)}, codes.get(40), 0, 2 * Pi, objectTransform(codes, to));
        } else if (type == "ARC") {
            const double a0 = codes.get(50), a1 = codes.get(51);
            // Angles are in degrees, counterclockwise from a0 to a1, and the sweep is brought into
            // (0, 360]. For example, 350 to 10 gives −340, then 20; equal angles give a full
            // circle.
            double sweep = std::fmod(a1 - a0, 360.0);
            if (sweep <= 0)
                sweep += 360;
            addArc({codes.get(10), codes.get(20)}, codes.get(40), a0 * Pi / 180, sweep * Pi / 180,
                   objectTransform(codes, to));
        } else if (type == "LWPOLYLINE") {
            std::vector<Vertex> vertices;
            // Codes 10, 20 and 42 come in vertex order, and a 20 or 42 belongs to the latest 10.
            for (const Pair &p : entity.codes) {
                if (p.code == 10)
                    vertices.push_back({{number(p.value), 0}, 0});
                else if (p.code == 20 && !vertices.empty())
                    vertices.back().p.y = number(p.value);
                else if (p.code == 42 && !vertices.empty())
                    vertices.back().bulge = number(p.value);
            }
            // Code 90 is the announced vertex count; reading fewer vertices means the file was cut
            // short.
            if (static_cast<double>(vertices.size()) < codes.get(90, 0))
                incomplete();
            // Bit 1 of code 70 closes the polyline.
            addVertices(vertices, (static_cast<long long>(codes.get(70)) & 1) != 0, objectTransform(codes, to));
        } else if (type == "POLYLINE") {
            std::vector<Vertex> vertices;
            for (const Entity &vertex : entity.vertices) {
                const Codes v(vertex);
                if ((static_cast<long long>(v.get(70)) & 16) != 0)
                    continue; // a spline frame's control point
                vertices.push_back({{v.get(10), v.get(20)}, v.get(42)});
            }
            addVertices(vertices, (static_cast<long long>(codes.get(70)) & 1) != 0, objectTransform(codes, to));
        } else if (type == "ELLIPSE") {
            addEllipse(codes, to);
        } else if (type == "SPLINE") {
            addSpline(entity, codes, to);
        } else if (type == "INSERT") {
            addInsert(codes, to, depth);
        }
    }

    void addEllipse(const Codes &codes, const Transform &to)
    {
        const DrawingPoint centre{codes.get(10), codes.get(20)};
        const DrawingPoint major{codes.get(11), codes.get(21)};
        // Code 40 is the minor-to-major ratio. The minor axis is the major axis turned 90°
        // counterclockwise and scaled by it.
        const double ratio = codes.get(40, 1);
        double t0 = codes.get(41, 0), t1 = codes.get(42, 2 * Pi);
        // The parameters are brought to t1 > t0 with a span of at most one full turn.
        while (t1 <= t0)
            t1 += 2 * Pi;
        if (t1 - t0 > 2 * Pi + 1e-9)
            t1 = t0 + 2 * Pi;
        const DrawingPoint minor{-major.y * ratio, major.x * ratio};
        const int segments = static_cast<int>(std::ceil((t1 - t0) * 180 / Pi - 1e-9));
        addCurve(
            [&](double t) {
                return DrawingPoint{centre.x + major.x * std::cos(t) + minor.x * std::sin(t),
                                    centre.y + major.y * std::cos(t) + minor.y * std::sin(t)};
            },
            t0, t1, segments, to);
    }

    [[noreturn]] static void badSpline()
    {
        refuse(modTranslate::Translate(QStringLiteral("The drawing holds a spline that cannot be read.")));
    }

    void addSpline(const Entity &entity, const Codes &codes, const Transform &to)
    {
        std::vector<DrawingPoint> control, fit;
        // Control points (10, 20) and fit points (11, 21) are paired as in LWPOLYLINE.
        for (const Pair &p : entity.codes) {
            if (p.code == 10)
                control.push_back({number(p.value), 0});
            else if (p.code == 20 && !control.empty())
                control.back().y = number(p.value);
            else if (p.code == 11)
                fit.push_back({number(p.value), 0});
            else if (p.code == 21 && !fit.empty())
                fit.back().y = number(p.value);
        }
        // With no control points, the fit points define the curve.
        if (control.empty()) {
            addFitSpline(fit, (static_cast<long long>(codes.get(70)) & 1) != 0, to);
            return;
        }
        const double degreeValue = codes.get(71, 3);
        const std::vector<double> knots = codes.all(40);
        std::vector<double> weights = codes.all(41);
        const std::size_t n = control.size();
        // The degree must be 1 to 25 and below the control-point count, and the knots must number
        // n + p + 1 without decreasing. A cubic with 4 control points needs 8 knots.
        if (!(degreeValue >= 1 && degreeValue <= 25) || n <= static_cast<std::size_t>(degreeValue))
            badSpline();
        const auto p = static_cast<std::size_t>(degreeValue);
        if (knots.size() != n + p + 1)
            badSpline();
        for (std::size_t k = 1; k < knots.size(); ++k)
            if (knots[k] < knots[k - 1])
                badSpline();
        // Missing or miscounted weights fall back to all 1, a plain B-spline; weights that are
        // present must be positive.
        if (weights.size() != n)
            weights.assign(n, 1.0);
        for (double w : weights)
            if (!(w > 0))
                badSpline();
        // The valid parameter range runs from knot p to knot n.
        const double t0 = knots[p], t1 = knots[n];
        if (!(t1 > t0))
            badSpline();
        auto at = [&](double t) {
            // de Boor on homogeneous points
            std::size_t span = p;
            // Finds the span with knots[span] <= t < knots[span+1], capped at n−1 so that t = t1
            // uses the last span.
            while (span + 1 < n && knots[span + 1] <= t)
                ++span;
            std::vector<double> hx(p + 1), hy(p + 1), hw(p + 1);
            for (std::size_t j = 0; j <= p; ++j) {
                const std::size_t k = span - p + j;
                hx[j] = control[k].x * weights[k];
                hy[j] = control[k].y * weights[k];
                hw[j] = weights[k];
            }
            // De Boor's triangle on the weighted coordinates; dividing by the weight at the end
            // gives the rational point. A zero-width knot interval gives alpha 0 rather than a
            // division by zero.
            for (std::size_t r = 1; r <= p; ++r)
                for (std::size_t j = p; j >= r; --j) {
                    const std::size_t k = span - p + j;
                    const double denominator = knots[k + p + 1 - r] - knots[k];
                    const double alpha = denominator > 0 ? (t - knots[k]) / denominator : 0;
                    hx[j] = (1 - alpha) * hx[j - 1] + alpha * hx[j];
                    hy[j] = (1 - alpha) * hy[j - 1] + alpha * hy[j];
                    hw[j] = (1 - alpha) * hw[j - 1] + alpha * hw[j];
                }
            return DrawingPoint{hx[p] / hw[p], hy[p] / hw[p]};
        };
        // n·32 + 360 samples before the 1 mm refinement, with the n·32 part capped at 100000.
        addCurve(at, t0, t1, static_cast<int>(std::min<std::size_t>(n * 32, 100000)) + 360, to);
    }

    // Through the fit points: a centripetal Catmull-Rom curve.
    void addFitSpline(std::vector<DrawingPoint> fit, bool closed, const Transform &to)
    {
        if (fit.size() < 2)
            badSpline();
        // Fit points whose first and last coincide are taken as closed, and the duplicate is
        // dropped.
        if (fit.size() > 2 && distance(fit.front(), fit.back()) < 1e-9) {
            fit.pop_back();
            closed = true;
        }
        const std::size_t n = fit.size();
        const std::size_t spans = closed ? n : n - 1;
        auto point = [&](long long k) {
            if (closed)
                return fit[static_cast<std::size_t>(((k % static_cast<long long>(n)) + static_cast<long long>(n)) %
                                                    static_cast<long long>(n))];
            // An open curve gets extra end points reflected through its ends: for fit points (0,0)
            // and (1,0), the point before is (−1,0).
            if (k < 0)
                return DrawingPoint{2 * fit[0].x - fit[1].x, 2 * fit[0].y - fit[1].y};
            if (k >= static_cast<long long>(n))
                return DrawingPoint{2 * fit[n - 1].x - fit[n - 2].x, 2 * fit[n - 1].y - fit[n - 2].y};
            return fit[static_cast<std::size_t>(k)];
        };
        auto at = [&](double s) {
            // Parameter s runs over spans. Its integer part picks the span, clamped so that s =
            // spans uses the last span with u = 1.
            auto span = static_cast<long long>(std::floor(s));
            span = std::clamp<long long>(span, 0, static_cast<long long>(spans) - 1);
            const double u = s - static_cast<double>(span);
            const DrawingPoint p0 = point(span - 1), p1 = point(span), p2 = point(span + 1), p3 = point(span + 2);
            // Centripetal spacing: each knot step is the square root of the chord, kept above 1e-9
            // so repeated points do not divide by zero.
            auto knot = [](DrawingPoint a, DrawingPoint b) { return std::max(std::sqrt(distance(a, b)), 1e-9); };
            const double t1 = knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
            const double t = t1 + u * (t2 - t1);
            auto mix = [](DrawingPoint a, DrawingPoint b, double ta, double tb, double t) {
                const double w = (t - ta) / (tb - ta);
                return DrawingPoint{a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w};
            };
            // Barry–Goldman pyramid: three blends, then two, then one, evaluated between t1 and
            // t2.
            const DrawingPoint a1 = mix(p0, p1, 0, t1, t), a2 = mix(p1, p2, t1, t2, t), a3 = mix(p2, p3, t2, t3, t);
            const DrawingPoint b1 = mix(a1, a2, 0, t2, t), b2 = mix(a2, a3, t1, t3, t);
            return mix(b1, b2, t1, t2, t);
        };
        addCurve(at, 0, static_cast<double>(spans), static_cast<int>(std::min<std::size_t>(spans * 32, 100000)) + 360,
                 to);
    }

    void addInsert(const Codes &codes, const Transform &to, int depth)
    {
        const QByteArray name = codes.text(2);
        const auto block = m_reader.blocks.constFind(name);
        // An INSERT naming a block the drawing does not hold refuses the drawing.
        if (block == m_reader.blocks.cend())
            refuse(modTranslate::Translate(QStringLiteral("The drawing inserts a block it does not hold:")) +
                   QLatin1Char(' ') + QString::fromLatin1(name.left(40)));
        // A name already being expanded, or a nest DeepestInsert levels deep, refuses the drawing.
        if (m_inserting.contains(name) || depth >= DeepestInsert)
            refuse(modTranslate::Translate(QStringLiteral("The drawing holds a block that inserts itself:")) +
                   QLatin1Char(' ') + QString::fromLatin1(name.left(40)));
        // The block's contents move from the base point to the origin, scale by codes 41 and 42,
        // turn by code 50 degrees, then move to the insertion point (10, 20).
        const Transform local = moving(-block->base.x, -block->base.y)
                                    .then(scaling(codes.get(41, 1), codes.get(42, 1)))
                                    .then(turning(codes.get(50)))
                                    .then(moving(codes.get(10), codes.get(20)));
        const Transform placed = local.then(objectTransform(codes, to));
        // The name is held only while its contents are drawn, so one block may be inserted many
        // times side by side; only nesting within itself is refused.
        m_inserting.insert(name);
        for (const Entity &entity : block->entities)
            add(entity, placed, depth + 1);
        m_inserting.remove(name);
    }

    const Reader &m_reader;
    double m_unit;
    QSet<QString> m_unknown;
    QSet<QByteArray> m_inserting;
    std::size_t m_points = 0;
};

// Grid cells of the join tolerance for the piece ends.
struct CellKey {
    // The cell size equals the tolerance, so two ends within tolerance lie in the same cell or in
    // adjacent cells.
    long long x, y;
    bool operator==(const CellKey &o) const = default;
};
struct CellHash {
    std::size_t operator()(const CellKey &k) const
    {
        // Mixes both coordinates into one hash; a collision only costs extra comparisons.
        return std::hash<long long>()(k.x * 1000003LL) ^ std::hash<long long>()(k.y);
    }
};

} // namespace

DxfPieces readDxfPieces(const QByteArray &bytes)
{
    DxfPieces result;
    try {
        // A binary DXF begins with this sentinel and is refused with its own message.
        if (bytes.startsWith("AutoCAD Binary DXF"))
            refuse(modTranslate::Translate(
                QStringLiteral("The drawing is a binary DXF file. Please save it as an ASCII DXF file.")));
        if (bytes.trimmed().isEmpty())
            refuse(modTranslate::Translate(QStringLiteral("The drawing file is empty.")));
        Reader reader(readPairs(bytes));
        reader.read();
        // Without EOF the file counts as cut short, even when its entities look whole.
        if (!reader.complete)
            incomplete();
        double unit = 1;
        // Under the DXF $INSUNITS codes, an absent value, 0 and 4 are taken as millimetres, 1
        // (inches) scales by 25.4 and 5 (centimetres) by 10. Any other value is refused.
        const double units = reader.units.value_or(0);
        if (units == 1)
            unit = 25.4;
        else if (units == 5)
            unit = 10;
        else if (units != 4 && units != 0)
            refuse(modTranslate::Translate(QStringLiteral(
                       "The drawing's units cannot be imported. Please draw in millimetres, centimetres or inches.")) +
                   QStringLiteral(" ($INSUNITS ") + numtext::shortest(units) + QLatin1Char(')'));
        Builder builder(reader, unit);
        builder.build();
        result.pieces = std::move(builder.pieces);
    } catch (const DrawingError &error) {
        // No partial pieces are returned alongside an error.
        result.pieces.clear();
        result.error = error.message;
    }
    return result;
}

std::vector<DrawingPiece> joinLoops(const std::vector<DrawingPiece> &pieces, double tolerance)
{
    std::vector<DrawingPiece> loops;
    std::vector<std::size_t> open;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const DrawingPiece &piece = pieces[k];
        if (piece.size() < 2)
            continue;
        // A piece of more than three points whose ends meet within tolerance is already a loop,
        // and its last point is set exactly to its first.
        if (piece.size() > 3 && distance(piece.front(), piece.back()) <= tolerance) {
            DrawingPiece loop = piece;
            loop.back() = loop.front();
            loops.push_back(std::move(loop));
        } else {
            open.push_back(k);
        }
    }
    // Ends by grid cell: index 2k is the start of open piece k, 2k + 1 its end.
    auto cellOf = [&](DrawingPoint p) {
        return CellKey{static_cast<long long>(std::floor(p.x / tolerance)),
                       static_cast<long long>(std::floor(p.y / tolerance))};
    };
    std::unordered_map<CellKey, std::vector<std::size_t>, CellHash> cells;
    auto endPoint = [&](std::size_t end) {
        const DrawingPiece &piece = pieces[open[end / 2]];
        return end % 2 == 0 ? piece.front() : piece.back();
    };
    // Each end is filed under its cell; index/2 gives the open piece and index%2 which end it is.
    for (std::size_t end = 0; end < open.size() * 2; ++end)
        cells[cellOf(endPoint(end))].push_back(end);
    std::vector<bool> used(open.size(), false);
    // Searches the 3×3 cells around p for the closest end of an unused piece within tolerance; on
    // equal distances the last one found wins.
    auto nearestEnd = [&](DrawingPoint p) -> std::optional<std::size_t> {
        const CellKey c = cellOf(p);
        std::optional<std::size_t> best;
        double bestDistance = tolerance;
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                const auto it = cells.find({c.x + dx, c.y + dy});
                if (it == cells.end())
                    continue;
                for (std::size_t end : it->second) {
                    const double d = distance(p, endPoint(end));
                    if (!used[end / 2] && d <= bestDistance) {
                        bestDistance = d;
                        best = end;
                    }
                }
            }
        return best;
    };
    // Greedy chaining from each unused piece: append the nearest touching piece until the chain
    // closes or no end is near. Only the chain's back end grows, and chains that never close are
    // dropped.
    for (std::size_t start = 0; start < open.size(); ++start) {
        if (used[start])
            continue;
        used[start] = true;
        DrawingPiece chain = pieces[open[start]];
        bool closed = false;
        while (true) {
            if (chain.size() > 3 && distance(chain.front(), chain.back()) <= tolerance) {
                closed = true;
                break;
            }
            const std::optional<std::size_t> next = nearestEnd(chain.back());
            if (!next)
                break;
            used[*next / 2] = true;
            const DrawingPiece &piece = pieces[open[*next / 2]];
            // A matched start is appended forward without its first point; a matched end is
            // appended reversed without its last point.
            if (*next % 2 == 0)
                chain.insert(chain.end(), piece.begin() + 1, piece.end());
            else
                chain.insert(chain.end(), piece.rbegin() + 1, piece.rend());
        }
        if (closed) {
            chain.back() = chain.front();
            loops.push_back(std::move(chain));
        }
    }
    return loops;
}

// Shoelace sum over consecutive points; the loop repeats its first point at the end, so no wrap
// step is needed. The unit square (0,0),(1,0),(1,1),(0,1),(0,0) gives 2/2 = 1, positive for
// counterclockwise.
double signedArea(const DrawingPiece &loop)
{
    double twice = 0;
    for (std::size_t k = 0; k + 1 < loop.size(); ++k)
        twice += loop[k].x * loop[k + 1].y - loop[k + 1].x * loop[k].y;
    return twice / 2;
}

// Even-odd test along +x: each edge that straddles point.y with its crossing to the right flips
// inside.
bool pointInLoop(const DrawingPoint &point, const DrawingPiece &loop)
{
    bool inside = false;
    for (std::size_t k = 0; k + 1 < loop.size(); ++k) {
        const DrawingPoint a = loop[k], b = loop[k + 1];
        if ((a.y > point.y) != (b.y > point.y)) {
            const double x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (point.x < x)
                inside = !inside;
        }
    }
    return inside;
}

DrawingOutline outlineFromDrawing(const QByteArray &bytes, int rays)
{
    DrawingOutline outline;
    DxfPieces read = readDxfPieces(bytes);
    if (!read.error.isEmpty()) {
        outline.error = read.error;
        return outline;
    }
    std::vector<DrawingPiece> loops = joinLoops(read.pieces, JoinTolerance);
    // Loops of almost no area, under 1e-6 mm², are not outlines.
    loops.erase(std::remove_if(loops.begin(), loops.end(),
                               [](const DrawingPiece &loop) { return std::fabs(signedArea(loop)) < 1e-6; }),
                loops.end());
    if (loops.empty()) {
        outline.error = modTranslate::Translate(
            QStringLiteral("The drawing holds no closed outline. Please close the lens outline in the drawing."));
        return outline;
    }
    std::vector<double> areas;
    for (const DrawingPiece &loop : loops)
        areas.push_back(std::fabs(signedArea(loop)));
    const auto largest = static_cast<std::size_t>(std::max_element(areas.begin(), areas.end()) - areas.begin());
    // A second loop with at least 90% of the largest area is allowed only when one loop holds the
    // other's first point, as an inner and outer edge do. Two loops side by side are refused.
    for (std::size_t k = 0; k < loops.size(); ++k) {
        if (k == largest || areas[k] < 0.9 * areas[largest])
            continue;
        if (!pointInLoop(loops[k].front(), loops[largest]) && !pointInLoop(loops[largest].front(), loops[k])) {
            outline.error = modTranslate::Translate(
                QStringLiteral("The drawing holds two outlines of about the same size. Please import one lens per "
                               "drawing."));
            return outline;
        }
    }
    DrawingPiece loop = std::move(loops[largest]);
    // Turned counterclockwise so angles rise along the loop; the closing duplicate is then
    // dropped.
    if (signedArea(loop) < 0)
        std::reverse(loop.begin(), loop.end());
    loop.pop_back(); // the closing point

    double minX = loop[0].x, maxX = minX, minY = loop[0].y, maxY = minY;
    for (const DrawingPoint &p : loop) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The centre of the bounding box, not of the area, becomes the origin for the radii and
    // angles.
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    for (DrawingPoint &p : loop) {
        p.x -= cx;
        p.y -= cy;
    }

    // Radii: the farthest crossing of each ray with the loop's pieces.
    outline.radii.assign(static_cast<std::size_t>(std::max(rays, 0)), 0.0);
    for (std::size_t i = 0; i < outline.radii.size(); ++i) {
        const double angle = static_cast<double>(i) * 2 * Pi / rays;
        const double dx = std::cos(angle), dy = std::sin(angle);
        double farthest = 0;
        for (std::size_t k = 0; k < loop.size(); ++k) {
            const DrawingPoint a = loop[k], b = loop[(k + 1) % loop.size()];
            const double ex = b.x - a.x, ey = b.y - a.y;
            // The ray t(dx,dy) meets the edge a + s(ex,ey); Cramer's rule gives t along the ray
            // and s along the edge, and parallel edges are skipped. A ray along +x and the edge
            // (5,−1)→(5,1) give denominator 2, t = 5 and s = 0.5.
            const double denominator = dx * ey - dy * ex;
            if (std::fabs(denominator) < 1e-15)
                continue;
            const double t = (a.x * ey - a.y * ex) / denominator; // along the ray
            const double s = (a.x * dy - a.y * dx) / denominator; // along the piece
            if (t > 0 && s >= -1e-12 && s <= 1 + 1e-12)
                farthest = std::max(farthest, t);
        }
        if (!(farthest > 0)) {
            // The loop does not surround its centre: that direction has no edge.
            outline.radii.clear();
            outline.error = modTranslate::Translate(
                QStringLiteral("The outline in the drawing does not surround its centre, as a lens outline does."));
            return outline;
        }
        // Scaled to hundredths of a millimetre before rounding, so 23.456 mm becomes 2345.6 first.
        outline.radii[i] = static_cast<double>(numtext::roundToInteger(farthest * 100));
    }

    // The packet: the loop's points, from the one of smallest angle on.
    std::vector<double> radii, angles;
    for (const DrawingPoint &p : loop) {
        const double r = static_cast<double>(numtext::roundToInteger(std::hypot(p.x, p.y) * 100));
        // The angle in hundredths of a degree, wrapped into 0 to 35999. Consecutive points at the
        // same rounded angle keep only the first.
        double a = static_cast<double>(numtext::roundToInteger(std::atan2(p.y, p.x) * 18000 / Pi));
        if (a < 0)
            a += 36000;
        if (a >= 36000)
            a -= 36000;
        if (!angles.empty() && angles.back() == a)
            continue;
        radii.push_back(r);
        angles.push_back(a);
    }
    // Trailing points at the first point's angle are dropped so the list does not end where it
    // starts.
    while (angles.size() > 1 && angles.back() == angles.front()) {
        angles.pop_back();
        radii.pop_back();
    }
    // Both lists are rotated together to start at the smallest angle, so radii and angles stay
    // aligned.
    const auto first = static_cast<std::ptrdiff_t>(std::min_element(angles.begin(), angles.end()) - angles.begin());
    std::rotate(radii.begin(), radii.begin() + first, radii.end());
    std::rotate(angles.begin(), angles.begin() + first, angles.end());
    outline.packetRadii = std::move(radii);
    outline.packetAngles = std::move(angles);
    return outline;
}

QByteArray drawingPacket(const DrawingOutline &outline)
{
    const QString crlf = QStringLiteral("\r\n");
    // The first line carries the format marker, the point count and the flags. The R= and A= lists
    // follow through FormatOMAValues, and the whole text is encoded as CP1252 with CRLF line ends.
    QString text = QStringLiteral("TRCFMT=1;") + numtext::shortest(static_cast<double>(outline.packetRadii.size())) +
                   QStringLiteral(";U;R;F") + crlf;
    QString label = QStringLiteral("R=");
    text += mod_Quarn_DB::FormatOMAValues(label, outline.packetRadii, crlf) + crlf;
    label = QStringLiteral("A=");
    text += mod_Quarn_DB::FormatOMAValues(label, outline.packetAngles, crlf) + crlf;
    return cp1252::encode(text);
}

} // namespace capture
