// The packet reader against a reference road kept here: the full number read
// (blanks out, sign, digits, one ".", exponent, through the decimal-string
// conversion), each field's kept text, line ends, Windows-1252 decoding and
// the side measures, written plainly. The reader must give the same values,
// to the last bit, on a table of field forms and on every packet of the test
// data and the fuzz corpora.
#include "base/cp1252.h"
#include "base/number_decimal.h"
#include "base/number_plain.h"
#include "base/number_text.h"
#include "trace/angle_geometry.h"
#include "base/config_helpers.h"
#include "trace/packet_text.h"
#include "trace/trace_measure.h"
#include "trace/vca_trace.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string show(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a (%.17g)", v, v);
    return buf;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The full read of a leading number: blanks, tabs and LFs dropped wherever
// they stand, then sign, digits, one "." and an E or D exponent; no number
// reads 0.
double referenceNumber(std::string_view text)
{
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            s.push_back(c);
    std::string num;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-')
            num.push_back('-');
        ++i;
    }
    bool anyDigit = false;
    for (; i < s.size() && isDigit(s[i]); ++i, anyDigit = true)
        num.push_back(s[i]);
    if (i < s.size() && s[i] == '.') {
        num.push_back('.');
        for (++i; i < s.size() && isDigit(s[i]); ++i, anyDigit = true)
            num.push_back(s[i]);
    }
    if (!anyDigit)
        return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        std::string e = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            if (s[j] == '-')
                e.push_back('-');
            ++j;
        }
        bool expDigit = false;
        for (; j < s.size() && isDigit(s[j]); ++j, expDigit = true)
            e.push_back(s[j]);
        if (expDigit)
            num += e;
    }
    if (num.back() == '.')
        num.pop_back();
    if (num == "-")
        return 0.0;
    if (num[0] == '.' || (num[0] == '-' && num[1] == '.'))
        num.insert(num.begin() + (num[0] == '-' ? 1 : 0), '0');
    const double v = numtext::decimal::toDouble(num);
    return v == 0.0 ? 0.0 : v;
}

// An optional "-", 1 to 15 digits and at most one ".", nothing else.
bool referencePlain(std::string_view field)
{
    std::size_t i = !field.empty() && field[0] == '-' ? 1 : 0;
    int digits = 0;
    bool point = false;
    for (; i < field.size(); ++i) {
        if (isDigit(field[i]))
            ++digits;
        else if (field[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits > 0 && digits <= 15;
}

// The text a list keeps of a field: the field itself when it is plain, reads
// 0 or is whole-text its number, else its number's shortest text.
std::string referenceFieldText(std::string_view field)
{
    const double value = referenceNumber(field);
    if (referencePlain(field) || value == 0 || numtext::parseNumber(field) == value)
        return std::string(field);
    return numtext::decimal::shortest(value);
}

// Line ends to LF, the reader's way: CR LF and CR each one LF, then four
// times over, runs of three LFs made one and then pairs made one.
QByteArray referenceLineEnds(const QByteArray &text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != '\r' && text[i] != '\n') {
            out.append(text[i++]);
            continue;
        }
        qsizetype lfs = 0;
        for (; i < text.size() && (text[i] == '\r' || text[i] == '\n'); ++i, ++lfs)
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        for (int pass = 0; pass < 4; ++pass) {
            lfs = lfs / 3 + lfs % 3;
            lfs = lfs / 2 + lfs % 2;
        }
        out.append(QByteArray(lfs, '\n'));
    }
    return out;
}

QString referenceDecode(const QByteArray &bytes)
{
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b)));
    }
    return out;
}

struct Measures {
    double a = 0, b = 0, c = 0, ed = 0, eda = 0;
};

// The side measures, point by point, every rounding on the decimal forms.
Measures referenceMeasures(int side, const std::vector<double> &radii, const std::vector<double> &angles)
{
    Measures m;
    const std::size_t n = radii.size();
    if (n == 0)
        return m;
    const bool own = angles.size() == n;
    double maxX = 0, maxY = 0, minX = 10000, minY = 10000, circumference = 0;
    double firstX = 0, firstY = 0, prevX = 0, prevY = 0, largest = 0, largestAngle = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double degrees = own ? angles[i] : 360.0 / double(n) * double(i);
        const double a = numtext::decimal::roundTo(degrees * mod_Quarn_Config::RadiansPerDegree(), 12);
        const double x = numtext::decimal::roundTo(side == 1 ? -(radii[i] * std::cos(a)) : radii[i] * std::cos(a), 12);
        const double y = numtext::decimal::roundTo(radii[i] * std::sin(a), 12);
        maxX = x > maxX ? x : maxX;
        minX = x < minX ? x : minX;
        maxY = y > maxY ? y : maxY;
        minY = y < minY ? y : minY;
        if (i == 0) {
            firstX = x;
            firstY = y;
            largest = radii[i];
            largestAngle = degrees;
        } else {
            circumference = numtext::decimal::roundTo(circumference + std::hypot(x - prevX, y - prevY), 12);
            if (radii[i] > largest) {
                largest = radii[i];
                largestAngle = degrees;
            }
        }
        prevX = x;
        prevY = y;
    }
    m.c = numtext::decimal::roundTo(circumference + std::hypot(firstX - prevX, firstY - prevY), 2);
    m.a = numtext::decimal::roundTo(maxX - minX, 2);
    m.b = numtext::decimal::roundTo(maxY - minY, 2);
    m.ed = numtext::decimal::roundTo(2 * largest, 2);
    m.eda = numtext::decimal::roundTo(mod_Quarn_Angles::FloatMod(largestAngle, 180), 1);
    return m;
}

Measures realMeasures(int side, const std::vector<double> &radii, const std::vector<double> &angles)
{
    mod_Quarn_NewOMAcode::EyeValues a{}, b{}, c{}, ed{}, eda{};
    mod_Quarn_NewOMAcode::MeasureTrace(side, radii, angles, a, b, c, ed, eda);
    const auto s = static_cast<std::size_t>(side);
    return {a[s], b[s], c[s], ed[s], eda[s]};
}

void expectSameMeasures(const Measures &real, const Measures &reference, const std::string &what)
{
    EXPECT_TRUE(sameBits(real.a, reference.a)) << what << " A " << show(real.a) << " vs " << show(reference.a);
    EXPECT_TRUE(sameBits(real.b, reference.b)) << what << " B " << show(real.b) << " vs " << show(reference.b);
    EXPECT_TRUE(sameBits(real.c, reference.c)) << what << " C " << show(real.c) << " vs " << show(reference.c);
    EXPECT_TRUE(sameBits(real.ed, reference.ed)) << what << " ED " << show(real.ed) << " vs " << show(reference.ed);
    EXPECT_TRUE(sameBits(real.eda, reference.eda)) << what << " EDA " << show(real.eda) << " vs " << show(reference.eda);
}

// A list's value in millimetres or degrees, as the reader measures it.
double referenceInUnits(double item, double divisor)
{
    if (std::fabs(item) < 1e15 && item == std::trunc(item))
        return item / divisor;
    if (divisor != 1 && std::fabs(item) < 1e15)
        return referenceNumber(numtext::format(item / divisor, QStringLiteral("####.00")).toStdString());
    const double value = numtext::decimal::roundTo(item / divisor, 12);
    return std::fabs(value) < 1000 ? value : referenceNumber(numtext::decimal::shortest(value));
}

std::vector<std::string> splitAt(const std::string &text, char separator)
{
    std::vector<std::string> out;
    if (text.empty())
        return out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

// Every packet of the test data and the fuzz corpora.
std::vector<QByteArray> corpusPackets()
{
    std::vector<QByteArray> out;
    const QString root = QStringLiteral(VANTREL_SOURCE_ROOT);
    for (const char *folder : {"tests/data/packets", "tests/data/edger", "fuzz/corpus/packet", "fuzz/corpus/edger_import",
                               "fuzz/corpus/unhandled_records", "fuzz/corpus/radius_bias"}) {
        const QDir dir(root + QLatin1Char('/') + QLatin1String(folder));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                out.push_back(file.readAll());
        }
    }
    return out;
}

// Field forms a record may hold: plain whole numbers and decimals, signs,
// leading zeros, 15 and 16 digits, exponents, stray characters, blanks.
const char *const FieldForms[] = {
    "2534", "-2534", "+2534", "02534", "0002534.000", "2534.", ".5", "-.5", "25.34", "2534.50", "0", "-0", "0.0",
    "-0.00", "123456789012345", "12345678901234.5", "1234567890123456", "1234567890.123456", "0.000000000000001",
    "9007199254740993", "12345678901234567890", "1e3", "1E3", "2.534e3", "2534E-2", "1d2", "1D-2", "1e", "1e+",
    "1e-5", "25e400", "-25e400", "1e-400", "2534x", "25.34mm", "2534;", "x2534", "25-34", "2.5.3.4", "--2534",
    "-+2534", "&H10", "&O17", " 2534", "2534 ", "25 34", "\t2534", "2 5 . 3 4", "", " ", "-", ".", "e5", "\x80" "25",
    "25\xff", "2534\"", "0x1A", "nan", "inf", "9999.99", "10000", "999999", "1000000", "0.004", "0.005", "0.0049999",
    "0.3333333333333333", "359.99999999999997", "179.85", "-12.50",
};

// A label's text in a packet kept with LF line ends, ASCII case ignored:
// after the first line but the first that begins with the label, else after
// the first place where it stands at the start or after a byte that is no
// letter, digit or "_"; up to the line's end, without double quotes.
QByteArray referenceLabelText(const QByteArray &packet, const QByteArray &upper, const QByteArray &label)
{
    const QByteArray upperLabel = label.toUpper();
    auto wordByte = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    qsizetype start = -1;
    for (qsizetype at = upper.indexOf('\n'); at >= 0 && start < 0; at = upper.indexOf('\n', at + 1))
        if (QByteArrayView(upper).sliced(at + 1).startsWith(upperLabel))
            start = at + 1 + label.size();
    for (qsizetype at = upper.indexOf(upperLabel); at >= 0 && start < 0; at = upper.indexOf(upperLabel, at + 1))
        if (at == 0 || !wordByte(packet[at - 1]))
            start = at + label.size();
    if (start < 0)
        return {};
    const qsizetype end = packet.indexOf('\n', start);
    return packet.mid(start, end < 0 ? -1 : end - start).replace('"', QByteArray());
}

} // namespace

TEST(PacketReadReference, FieldFormsReadAsTheFullReaderReadsThem)
{
    for (const char *form : FieldForms) {
        const std::string_view text(form);
        const double reference = referenceNumber(text);
        EXPECT_TRUE(sameBits(numtext::leadingNumber(text), reference))
            << "\"" << form << "\": " << show(numtext::leadingNumber(text)) << " vs " << show(reference);
        double plain = 0;
        EXPECT_EQ(numtext::shortPlainNumber(text, plain), referencePlain(text)) << form;
        if (referencePlain(text)) {
            EXPECT_TRUE(sameBits(plain, reference)) << form;
        }
    }
}

TEST(PacketReadReference, EveryFieldOfTheCorpusReadsAsTheFullReaderReadsIt)
{
    // Every "="- and ";"-separated part of every line, as the reader sees it.
    int failures = 0;
    for (const QByteArray &packet : corpusPackets()) {
        for (const QByteArray &line : packet.split('\n')) {
            const qsizetype eq = line.indexOf('=');
            for (const QByteArray &field : line.mid(eq + 1).split(';')) {
                const std::string_view text(field.constData(), static_cast<std::size_t>(field.size()));
                const double reference = referenceNumber(text);
                double plain = 0;
                const bool isPlain = numtext::shortPlainNumber(text, plain);
                if (!sameBits(numtext::leadingNumber(text), reference) || isPlain != referencePlain(text) ||
                    (isPlain && !sameBits(plain, reference))) {
                    ADD_FAILURE() << "\"" << field.toStdString() << "\" read " << show(numtext::leadingNumber(text))
                                  << " vs " << show(reference);
                    if (++failures > 20)
                        return;
                }
            }
        }
    }
}

TEST(PacketReadReference, ListsAndMeasuresOfAPacketOfEveryFieldForm)
{
    // Both eyes: the right with evenly spaced radii, the left with its own
    // angles, each radius or angle field taking one form between plain ones.
    // Every value is a measure of at least a hundredth, so that each field is
    // kept as a point.
    std::vector<std::string> radii, angles;
    std::mt19937 rng(134);
    for (const char *form : FieldForms) {
        const double v = referenceNumber(form);
        if (v >= 1 && v < 9999 && !std::strchr(form, ';'))
            radii.push_back(form);
    }
    while (radii.size() < 360)
        radii.push_back(std::to_string(2300 + rng() % 400));
    std::shuffle(radii.begin(), radii.end(), rng);
    for (std::size_t i = 0; i < radii.size(); ++i)
        angles.push_back(std::to_string(i * 100));
    angles[7] = "700.";
    angles[11] = "1100x";
    angles[13] = " 1300";
    angles[17] = "17E2";
    angles[19] = "1900.000000000001";
    auto records = [](const char *label, const std::vector<std::string> &fields, const char *lineEnd) {
        std::string out;
        for (std::size_t i = 0; i < fields.size(); ++i)
            out += (i % 10 == 0 ? (i ? lineEnd : "") + std::string(label) : std::string(";")) + fields[i];
        return out + lineEnd;
    };
    const std::string n = std::to_string(radii.size());
    for (const char *lineEnd : {"\r\n", "\n", "\r"}) {
        const std::string text = "REQ=FIL" + std::string(lineEnd) + "TRCFMT=1;" + n + ";E;R;F" + lineEnd +
                                 records("R=", radii, lineEnd) + "TRCFMT=1;" + n + ";U;L;F" + lineEnd +
                                 records("R=", radii, lineEnd) + records("A=", angles, lineEnd) + "ZFMT=1;" + n +
                                 ";E;R;F" + lineEnd + records("Z=", radii, lineEnd);
        clsVCATrace trace;
        trace.ProcessTrace(QByteArray::fromStdString(text));
        std::vector<std::string> radiusTexts, angleTexts;
        std::vector<double> radiusValues, angleValues;
        for (std::size_t i = 0; i < radii.size(); ++i) {
            radiusTexts.push_back(referenceFieldText(radii[i]));
            angleTexts.push_back(referenceFieldText(angles[i]));
            radiusValues.push_back(referenceInUnits(referenceNumber(radii[i]), 100));
            angleValues.push_back(referenceInUnits(referenceNumber(angles[i]), 100));
        }
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(splitAt(trace.Rx_RadianString(side).toStdString(), ';'), radiusTexts) << side;
            const std::vector<double> own = side == 1 ? angleValues : std::vector<double>();
            expectSameMeasures({trace.A(side), trace.B(side), trace.c(side), trace.ED(side), trace.EDA(side)},
                               referenceMeasures(side, radiusValues, own), "eye " + std::to_string(side));
        }
        EXPECT_EQ(splitAt(trace.Rx_AngleString(1).toStdString(), ';'), angleTexts);
        EXPECT_EQ(splitAt(trace.Rx_ZDataString(0).toStdString(), ';'), radiusTexts);
        EXPECT_EQ(trace.VCATracePacket(), referenceLineEnds(QByteArray::fromStdString(text)));
    }
}

TEST(PacketReadReference, PointsLeftOutTakeTheirAnglesAndKeepEveryOtherFieldText)
{
    // Own angles, with points left out: missed radii (0, negative, 0 as
    // stored, no measure) and angles that can be no measure, some at a missed
    // radius. The points kept keep the texts of their fields, odd forms too.
    std::vector<std::string> radii, angles;
    for (int i = 0; i < 30; ++i) {
        radii.push_back(std::to_string(2300 + 7 * i));
        angles.push_back(std::to_string(1200 * i));
    }
    const std::pair<int, const char *> radiusForms[] = {{0, "2534x"}, {2, "0"}, {3, " 2400"}, {5, "-2500"},
                                                        {6, "24E2"}, {8, "0.4"}, {9, "2300."}, {12, "1e7"},
                                                        {13, "25e400"}, {17, "2.3e3x"}, {29, "0"}};
    const std::pair<int, const char *> angleForms[] = {{1, "1200x"}, {3, "36E2"}, {4, " 4800"}, {5, "2e6"},
                                                       {7, "8400."}, {10, "2e6"}, {11, "13200.000000000001"},
                                                       {17, "20400y"}, {20, "nan"}, {28, "-1e300"}};
    for (const auto &[i, form] : radiusForms)
        radii[static_cast<std::size_t>(i)] = form;
    for (const auto &[i, form] : angleForms)
        angles[static_cast<std::size_t>(i)] = form;
    auto records = [](const char *label, const std::vector<std::string> &fields) {
        std::string out;
        for (std::size_t i = 0; i < fields.size(); ++i)
            out += (i % 10 == 0 ? (i ? "\r\n" : "") + std::string(label) : std::string(";")) + fields[i];
        return out + "\r\n";
    };
    clsVCATrace trace;
    trace.ProcessTrace(QByteArray::fromStdString("REQ=FIL\r\nTRCFMT=1;30;U;R;F\r\n" + records("R=", radii) +
                                                 records("A=", angles)));
    std::vector<std::string> radiusTexts, angleTexts;
    std::vector<double> radiusValues, angleValues;
    for (std::size_t i = 0; i < radii.size(); ++i) {
        const double r = referenceNumber(radii[i]), a = referenceNumber(angles[i]);
        const double storedR = referenceInUnits(r, 100), storedA = referenceInUnits(a, 100);
        if (!packettext::isMeasure(r, 100) || !packettext::isMeasure(storedR) || storedR <= 0 ||
            !packettext::isMeasure(a, 100) || !packettext::isMeasure(storedA))
            continue;
        radiusTexts.push_back(referenceFieldText(radii[i]));
        angleTexts.push_back(referenceFieldText(angles[i]));
        radiusValues.push_back(storedR);
        angleValues.push_back(storedA);
    }
    ASSERT_EQ(radiusTexts.size(), 22u);
    EXPECT_EQ(splitAt(trace.Rx_RadianString(0).toStdString(), ';'), radiusTexts);
    EXPECT_EQ(splitAt(trace.Rx_AngleString(0).toStdString(), ';'), angleTexts);
    EXPECT_TRUE(trace.DroppedNotMeasures(0));
    expectSameMeasures({trace.A(0), trace.B(0), trace.c(0), trace.ED(0), trace.EDA(0)},
                       referenceMeasures(0, radiusValues, angleValues), "points left out");
}

TEST(PacketReadReference, CorpusPacketsKeepTheirTextAndMeasureAsTheReferenceDoes)
{
    for (const QByteArray &packet : corpusPackets()) {
        clsVCATrace trace;
        trace.ProcessTrace(packet);
        // The packet kept (and written back) is the packet with its line ends made LF.
        ASSERT_EQ(trace.VCATracePacket(), referenceLineEnds(packet));
        for (int side = 0; side < 2; ++side) {
            // Each list decodes as Windows-1252 text, and measures as the
            // reference measures the numbers of its texts.
            const QString list = trace.Rx_RadianString(side);
            const double divisor = trace.TFormat(side).section(QLatin1Char('='), 1).section(QLatin1Char(';'), 0, 0).toDouble() == 5 ? 1 : 100;
            std::vector<double> radii, angles;
            for (const std::string &item : splitAt(list.toStdString(), ';'))
                radii.push_back(referenceInUnits(referenceNumber(item), divisor));
            for (const std::string &item : splitAt(trace.Rx_AngleString(side).toStdString(), ';'))
                angles.push_back(referenceInUnits(referenceNumber(item), divisor));
            expectSameMeasures(realMeasures(side, radii, angles), referenceMeasures(side, radii, angles),
                               "corpus eye " + std::to_string(side));
        }
    }
}

TEST(PacketReadReference, MeasuresOfLargeOutlinesMatchTheReference)
{
    // Evenly spaced and with own angles, up to 4000 points, both eyes.
    std::mt19937 rng(7);
    for (const int points : {3, 400, 1000, 4000}) {
        std::vector<double> radii, angles;
        for (int i = 0; i < points; ++i) {
            radii.push_back(std::round(2500 + 300 * std::cos(i * 0.01) + double(rng() % 700)) / 100);
            angles.push_back(std::round(36000.0 * i / points + double(rng() % 5)) / 100);
        }
        for (int side = 0; side < 2; ++side) {
            expectSameMeasures(realMeasures(side, radii, {}), referenceMeasures(side, radii, {}),
                               std::to_string(points) + " even");
            expectSameMeasures(realMeasures(side, radii, angles), referenceMeasures(side, radii, angles),
                               std::to_string(points) + " own");
        }
    }
}

// The sides of an evenly spaced outline summed plainly, without the 12-place
// steps: between the points rounded to 12 places by hypot, or between the
// points before rounding by the square root.
double plainSidesSum(int side, const std::vector<double> &radii, bool rounded)
{
    const std::size_t n = radii.size();
    double sum = 0, firstX = 0, firstY = 0, prevX = 0, prevY = 0;
    auto length = [rounded](double dx, double dy) { return rounded ? std::hypot(dx, dy) : std::sqrt(dx * dx + dy * dy); };
    for (std::size_t i = 0; i < n; ++i) {
        const double a =
            numtext::decimal::roundTo(360.0 / double(n) * double(i) * mod_Quarn_Config::RadiansPerDegree(), 12);
        double x = side == 1 ? -(radii[i] * std::cos(a)) : radii[i] * std::cos(a);
        double y = radii[i] * std::sin(a);
        if (rounded) {
            x = numtext::decimal::roundTo(x, 12);
            y = numtext::decimal::roundTo(y, 12);
        }
        if (i == 0) {
            firstX = x;
            firstY = y;
        } else {
            sum += length(x - prevX, y - prevY);
        }
        prevX = x;
        prevY = y;
    }
    return sum + length(firstX - prevX, firstY - prevY);
}

TEST(PacketReadReference, CircumferencesNearAHalfHundredthAsTheStepsGiveThem)
{
    // Outlines scaled so that their sides come within about 1e-11 of a half
    // hundredth: there the 12-place steps decide the rounding to 2 places, and
    // a plain sum of the sides may round the other way.
    std::mt19937 rng(11);
    int decidedByTheSteps = 0;
    for (int outline = 0; outline < 16; ++outline) {
        const int side = outline % 2;
        std::vector<double> radii(3 + rng() % 40);
        for (double &r : radii)
            r = double(1500 + rng() % 2000) / 100;
        const double sum = plainSidesSum(side, radii, true);
        const double scale = (std::floor(sum * 100) + 0.5) / 100 / sum;
        for (int step = -24; step <= 24; ++step) {
            std::vector<double> scaled = radii;
            for (double &r : scaled)
                r *= scale * (1 + step * 0x1p-48);
            const Measures reference = referenceMeasures(side, scaled, {});
            for (const bool rounded : {true, false})
                if (!sameBits(numtext::decimal::roundTo(plainSidesSum(side, scaled, rounded), 2), reference.c)) {
                    ++decidedByTheSteps;
                    break;
                }
            expectSameMeasures(realMeasures(side, scaled, {}), reference,
                               "outline " + std::to_string(outline) + " step " + std::to_string(step));
        }
    }
    EXPECT_GE(decidedByTheSteps, 10);
}

TEST(PacketReadReference, MeasuresOfOutlinesWithUnusualRadiiMatchTheReference)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct Case {
        const char *name;
        std::vector<double> radii;
    } cases[] = {
        {"one point", {25}},
        {"two points", {25, 30}},
        {"zeros and negative zero", {0, -0.0, 0, -0.0}},
        {"negative radii", {-25, 20, -30.5, 22.25, -0.01}},
        {"not a number first", {nan, 25, 25, 25}},
        {"not a number inside", {25, 25, nan, 25, 25}},
        {"infinite", {25, inf, 25, -inf}},
        {"beyond the plain range", {2e6, 2.5e6, 2e6, 3e6, 2e6}},
        {"huge", {1e300, 1e300, 1e300}},
        {"tiny", {1e-300, 2e-300, 5e-324, 1e-13}},
        {"long decimals", {25.123456789012345, 24.98765432109876, 26.5000000000005, 25.0000000000049}},
    };
    std::mt19937 rng(5);
    for (const auto &c : cases) {
        std::vector<double> angles;
        for (std::size_t i = 0; i < c.radii.size(); ++i)
            angles.push_back(double(rng() % 36000) / 100);
        for (int side = 0; side < 2; ++side) {
            const std::string what = std::string(c.name) + " eye " + std::to_string(side);
            expectSameMeasures(realMeasures(side, c.radii, {}), referenceMeasures(side, c.radii, {}), what + " even");
            expectSameMeasures(realMeasures(side, c.radii, angles), referenceMeasures(side, c.radii, angles),
                               what + " own");
        }
    }
}

TEST(PacketReadReference, LineEndsAndDecodingOfEveryForm)
{
    const char *texts[] = {"", "\r", "\n", "\r\n", "\n\r", "\r\r\n\n", "a\r\n\r\nb", "a\rb\rc", "a\n\n\n\n\nb",
                           "R=1\r\nR=2\r", "x\r\r\r\r\r\r\r\r\r\ry", "\x80\x9f\xa0\xff", "plain"};
    for (const char *t : texts) {
        QByteArray text(t);
        packettext::normalizeLineEnds(text, true, 4);
        EXPECT_EQ(text, referenceLineEnds(QByteArray(t))) << t;
        EXPECT_EQ(cp1252::decode(QByteArray(t)), referenceDecode(QByteArray(t))) << t;
    }
    for (const QByteArray &packet : corpusPackets())
        EXPECT_EQ(cp1252::decode(packet), referenceDecode(packet));
}

TEST(PacketReadReference, LabelTextsOfEveryPacketAsTheReferenceFindsThem)
{
    // Every label a line of the packet begins with, in its case and another,
    // a label found only inside a longer one or after a stray byte, and labels
    // the packet lacks.
    std::vector<QByteArray> packets = corpusPackets();
    packets.push_back("JOB=1\nXDBL=9\nDBL=17;18\n_DBL=3\n");
    packets.push_back("DBL=5\nFRAM=a\"b\"\nhbox=40;41\nHBOX=42\n");
    packets.push_back("X=1 DBL=7 ;DBL=8\nCIRC=\nCIRC=150\n");
    packets.push_back("XDBL=1\nR=1;DBL=2\n");
    int failures = 0;
    for (const QByteArray &packet : packets) {
        clsVCATrace trace;
        trace.ProcessTrace(packet);
        const QByteArray kept = trace.VCATracePacket(), upper = kept.toUpper();
        std::vector<QByteArray> labels = {"DBL=", "HBOX=", "CIRC=", "FRCV=", "BEVC=", "FTYP=", "ETYP=", "JOB=", "NOSUCH="};
        for (const QByteArray &line : kept.split('\n'))
            if (const qsizetype eq = line.indexOf('='); eq > 0) {
                labels.push_back(line.left(eq + 1));
                labels.push_back(line.left(eq + 1).toLower());
            }
        for (const QByteArray &bytes : labels) {
            const QString label = cp1252::decode(bytes);
            const QString real = trace.VCALabelGetAll(label);
            const QString reference = referenceDecode(referenceLabelText(kept, upper, cp1252::encode(label)));
            if (real != reference) {
                ADD_FAILURE() << bytes.toStdString() << ": \"" << real.toStdString() << "\" vs \""
                              << reference.toStdString() << "\"";
                if (++failures > 20)
                    return;
            }
        }
    }
}

TEST(PacketReadReference, BlockHeadersAreFoundLineByLineInEveryPacket)
{
    // From every line start, the first line that heads a block as the line
    // rule judges it; headers after other text, in lower case, and labels
    // ending in "FMT" that head no block among them.
    std::vector<QByteArray> packets = corpusPackets();
    packets.push_back("R=1\nX=1;FMT=2\nDBL=1 _SHLFFMT=1\nsthkfmt=1\nJOB=1 TRCFMT=1\nDBL=2 ZFMT=1\nFMT=\nA=1");
    packets.push_back("X_ZFMT=1\r\nR=1\nMYFMT=");
    int failures = 0;
    for (const QByteArray &packet : packets) {
        packettext::PacketIndex index;
        index.build(packet);
        // Each line start's expected answer, from the last line up.
        std::vector<qsizetype> expected(index.lineStarts.size());
        qsizetype next = packet.size();
        for (std::size_t i = index.lineStarts.size(); i-- > 0;) {
            const qsizetype start = index.lineStarts[i];
            qsizetype end = packet.indexOf('\n', start);
            if (end < 0)
                end = packet.size();
            if (packettext::isBlockHeader(QByteArrayView(packet).sliced(start, end - start)))
                next = start;
            expected[i] = next;
        }
        for (std::size_t i = 0; i < index.lineStarts.size(); ++i) {
            const qsizetype from = index.lineStarts[i];
            if (index.nextBlockHeader(from) != expected[i]) {
                ADD_FAILURE() << "from " << from << ": " << index.nextBlockHeader(from) << " vs "
                              << expected[i] << "\n"
                              << packet.left(200).toStdString();
                if (++failures > 20)
                    return;
            }
        }
    }
}

TEST(PacketReadReference, LabelsAreFoundWhereTheyStandInEveryPacket)
{
    // Every needle ending at an "=" of the packet, of 1 to 10 bytes (the "="
    // alone, labels, labels with what stands before them), and needles the
    // packet lacks, looked for from several places.
    std::vector<QByteArray> packets = corpusPackets();
    packets.push_back("=\nA=1\nXA=2;B=\n==\nABCDEFGHIJ=3");
    int failures = 0;
    for (const QByteArray &packet : packets) {
        packettext::PacketIndex index;
        index.build(packet);
        const QByteArray upper = packet.toUpper();
        std::vector<QByteArray> needles = {"NOSUCH=", "Q=", "=="};
        for (qsizetype at = upper.indexOf('='); at >= 0 && needles.size() < 80; at = upper.indexOf('=', at + 1))
            for (qsizetype size = 1; size <= 10 && size <= at + 1; ++size)
                needles.push_back(upper.mid(at + 1 - size, size));
        for (const QByteArray &needle : needles) {
            for (const qsizetype from : {qsizetype(0), qsizetype(1), upper.size() / 3, upper.size() / 2, upper.size()}) {
                qsizetype expected = -1;
                for (qsizetype at = std::max<qsizetype>(from, 0); at + needle.size() <= upper.size(); ++at)
                    if (std::memcmp(upper.constData() + at, needle.constData(), static_cast<std::size_t>(needle.size())) == 0) {
                        expected = at;
                        break;
                    }
                if (index.find(needle, from) != expected) {
                    ADD_FAILURE() << "\"" << needle.toStdString() << "\" from " << from << ": " << index.find(needle, from)
                                  << " vs " << expected;
                    if (++failures > 20)
                        return;
                }
            }
        }
    }
}
