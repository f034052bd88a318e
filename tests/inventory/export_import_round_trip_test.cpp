// A frame as the shape editor stores it, exported as a frame file and
// imported again: radii and drill values come back within half a hundredth.

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/translate.h"
#include "db/recordset.h"
#include "drill/drill_conversions.h"
#include "drill/drill_records.h"
#include "drill/drill_row.h"
#include "drill/drill_store.h"
#include "editor/core/outline_handoff.h"
#include "import/edger/edger_import.h"
#include "support/test_database.h"
#include "support/test_support.h"
#include "trace/packet_writer.h"
#include "trace/trace_measure.h"
#include "trace/value_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// Checks that a frame survives being written to a packet file and read back in. The first test
// builds an outline, mirrors and measures it, saves drill holes in all three references and
// snapshots the stored rows. It then exports a frame file, imports it over the same row and
// compares trace radii and hole coordinates with the snapshot. The second test exports rows
// holding awkward typed text as a VCA file and checks the record count and each imported column.
// The 1e-9 lets a difference of exactly 0.005 pass despite floating-point rounding.
constexpr double HalfHundredth = 0.005 + 1e-9;

// A smooth outline of 400 points whose radii carry the many decimals an
// edited outline has.
std::vector<double> editedOutline()
{
    std::vector<double> radii;
    for (int i = 0; i < 400; ++i) {
        // The step is 2π/400, so i = 0..399 covers one full turn evenly and never repeats t = 2π,
        // which would equal t = 0.
        const double t = i * 2 * std::numbers::pi / 400;
        const double a = 25.0137, b = 18.3771;
        // Polar radius of an ellipse with semi-axes a and b plus a three-lobed ripple; at t = 0
        // this is a·b/b + 0.0973 = 25.0137 + 0.0973 = 25.111.
        radii.push_back(a * b / std::hypot(b * std::cos(t), a * std::sin(t)) + 0.0973 * std::cos(3 * t));
    }
    return radii;
}

QVector<DrillFeature> features(std::initializer_list<DrillFeature> list)
{
    // Slot 0 is a placeholder so real features start at index 1, which is why the conversion loop
    // in the test starts at 1.
    QVector<DrillFeature> out(1); // element 0 unused
    out.append(list);
    return out;
}

// The drill rows of one eye, a slot's ends in X order and the rows by centre
// X (the import orders ends and rows in its own way).
std::vector<VCADrillDataRow> drillRows(qint32 frameId, const QString &side)
{
    std::vector<VCADrillDataRow> rows;
    // EXPECT rather than ASSERT because gtest's ASSERT macros cannot be used in a function that
    // returns a value; on failure the test continues with whatever rows were read.
    EXPECT_TRUE(mod_ConvertDrillPoints::ReadDrillRows(frameId, side, rows));
    for (VCADrillDataRow &row : rows) {
        for (DrillCoordinates &set : row.Sets) {
            // A missing end reads as 0 and is left alone. Otherwise the start and end are swapped
            // so a slot stored as 21.53 → 19.02 compares as 19.02 → 21.53.
            if (set.EndX.value_or(0) != 0 && set.EndX.value_or(0) < set.X.value_or(0)) {
                std::swap(set.X, set.EndX);
                std::swap(set.Y, set.EndY);
            }
        }
    }
    // Sorting by centre-reference X pairs each hole before export with the same hole after import.
    // A missing X sorts as 0.
    std::sort(rows.begin(), rows.end(), [](const VCADrillDataRow &a, const VCADrillDataRow &b) {
        return a.Sets[ReferenceCenter].X.value_or(0) < b.Sets[ReferenceCenter].X.value_or(0);
    });
    return rows;
}

void expectNear(const std::optional<double> &was, const std::optional<double> &now, double tolerance,
                const std::string &what)
{
    // An ASSERT inside a void helper returns only from the helper, so the caller still checks the
    // remaining coordinates. When both values are absent, the check passes.
    ASSERT_EQ(was.has_value(), now.has_value()) << what;
    if (was) {
        EXPECT_NEAR(*now, *was, tolerance) << what;
    }
}

} // namespace

TEST(ExportImport, AnEditedFrameComesBackWithinHalfAHundredth)
{
    testsupport::FreshSettings settings;
    testsupport::TestDatabase database;
    // Globals are reset before the app path is pointed at the temporary database folder, so no
    // earlier test's state carries over.
    app::resetToDefaults();
    app::setAppPath(database.folder());
    modTranslate::Unload();
    mod_Quarn_Config::InitLensMaterials();

    // The outline and its measures as the editor saves them, both eyes.
    const std::vector<double> radii = editedOutline();
    // The angle strings stay empty. The radii text is joined with ";", which the later comparisons
    // split on.
    QString right = ValueListText(radii), rightAngles;
    QString left = right, leftAngles;
    // Rewrites the copied right trace in place as the left eye's trace.
    mod_Quarn_NewOMAcode::MirrorTraceText(left, leftAngles);
    mod_Quarn_NewOMAcode::EyeValues a{}, b{}, c{}, ed{}, eda{};
    // The first argument selects the eye slot: a[0] and b[0] receive the right eye's measures, and
    // a[1] and b[1] the left's. These are stored below.
    mod_Quarn_NewOMAcode::MeasureTrace(0, right.split(';'), {}, a, b, c, ed, eda);
    mod_Quarn_NewOMAcode::MeasureTrace(1, left.split(';'), {}, a, b, c, ed, eda);
    // The frame row stores both traces and the measures. The returned id is the row the import
    // must later update.
    const qlonglong id = testsupport::addFrame({{"Manufacturer", "Acme"},
                                                {"Style Name", "Nova"},
                                                {"EyeSize", "50"},
                                                {"R-TraceData", right},
                                                {"L-TraceData", left},
                                                {"R-A", a[0]},
                                                {"L-A", a[1]},
                                                {"R-B", b[0]},
                                                {"L-B", b[1]}});

    // Holes placed in the editor, each kept in its own preferred reference.
    QVector<DrillFeature> centre = features(
        {{.StartX = 20.06, .StartY = 5.13, .Diameter = 1.4, .NorT = {}, .PreferredReferenceMethod = ReferenceShapeEdge},
         {.StartX = -21.347, .StartY = -3.911, .Diameter = 1.6, .NorT = {},
          .PreferredReferenceMethod = ReferenceBoxEdge},
         {.StartX = 19.02, .StartY = -4.44, .EndX = 21.53, .EndY = -4.44, .Diameter = 1.2,
          .NorT = {}, .PreferredReferenceMethod = ReferenceShapeEdge},
         {.StartX = -18.27, .StartY = 6.02, .Diameter = 1.4, .NorT = {}, .PreferredReferenceMethod = ReferenceCenter}});
    // Sized like centre so slot 0 stays unused in all three vectors.
    QVector<DrillFeature> edge(centre.size()), box(centre.size());
    const QStringList entries = right.split(';');
    for (qsizetype i = 1; i < centre.size(); ++i) {
        // Derives the edge and box coordinates of each hole from its centre coordinates, using the
        // right trace entries and its A measure.
        mod_ConvertDrillPoints::ConvertFromCenter(0, a[0], entries, {}, centre[i], edge[i], box[i]);
        // Every set records the same preferred reference, so the saved row agrees whichever set it
        // is read from.
        edge[i].PreferredReferenceMethod = box[i].PreferredReferenceMethod = centre[i].PreferredReferenceMethod;
    }
    app::EyeEditMode = 3;
    // Uses a frame id given as a string, unlike the numeric id used for reading rows.
    ASSERT_TRUE(mod_ConvertDrillPoints::SaveDrillFeatures(QString::number(id), centre, edge, box));
    const auto frameId = static_cast<qint32>(id);
    // Snapshots taken before the export are what the import is measured against. Four features
    // give four rows.
    const std::vector<VCADrillDataRow> rightHoles = drillRows(frameId, QStringLiteral("R"));
    const std::vector<VCADrillDataRow> leftHoles = drillRows(frameId, QStringLiteral("L"));
    ASSERT_EQ(rightHoles.size(), 4u);

    // Named the way a frame-file export names this row: manufacturer, style, eye size and "
    // Eye.Frame".
    const QString file = database.file(QStringLiteral("Acme Nova 50 Eye.Frame"));
    // Passing BuildDrillRecords makes the packet carry the drill records as well as the trace.
    ASSERT_TRUE(mod_Quarn_DB::WriteOMAFile(file, mod_Quarn_DB::FrameFileExport, QString::number(id),
                                           mod_Quarn_NewOMAcode::BuildDrillRecords));
    edgerimport::ImportContext context;
    context.OverwriteTraceCheck = true;
    context.CommandLineJobMode = false;
    const importing::FileResult result = edgerimport::ImportThisQuarnJobFile(file, QString(), context);
    // Updated with the same id shows the import matched the existing row rather than adding a new
    // one.
    ASSERT_EQ(result.outcome, importing::Outcome::Updated);
    ASSERT_EQ(result.id, id);

    db::Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id}));
    for (const char *eye : {"R", "L"}) {
        const QStringList was = (QLatin1String(eye) == QLatin1String("R") ? right : left).split(';');
        const QStringList now = rs.text(QLatin1String(eye) + QStringLiteral("-TraceData")).split(';');
        ASSERT_EQ(now.size(), was.size()) << eye;
        double worst = 0;
        // Keeps the largest absolute difference over all radii. A radius of 25.111 rounded to
        // hundredths gives 25.11, a difference of 0.001.
        for (qsizetype i = 0; i < was.size(); ++i)
            worst = std::max(worst, std::fabs(now[i].toDouble() - was[i].toDouble()));
        EXPECT_LE(worst, HalfHundredth) << eye;
    }

    // Each side is paired with its snapshot. The rows after import are read and sorted the same
    // way.
    for (const auto &[side, before] : {std::pair{QStringLiteral("R"), rightHoles}, {QStringLiteral("L"), leftHoles}}) {
        const std::vector<VCADrillDataRow> after = drillRows(frameId, side);
        ASSERT_EQ(after.size(), before.size()) << side.toStdString();
        for (std::size_t i = 0; i < before.size(); ++i) {
            // The packet carries the preferred reference; the import derives the
            // others from it, each stored to the hundredth, so they may differ by one.
            const int carried = before[i].PreferredReferenceMethod.value_or(ReferenceCenter);
            for (int reference = 0; reference < 3; ++reference) {
                const DrillCoordinates &was = before[i].Sets[static_cast<std::size_t>(reference)];
                const DrillCoordinates &now = after[i].Sets[static_cast<std::size_t>(reference)];
                const std::string what = side.toStdString() + " hole " + std::to_string(i) + " reference " +
                                         std::to_string(reference);
                // A derived reference is rounded twice, once on the stored value and once after
                // derivation, so it may be off by up to 0.005 + 0.005 = 0.01.
                const double tolerance = reference == carried ? HalfHundredth : 0.01 + 1e-9;
                expectNear(was.X, now.X, tolerance, what + " X");
                expectNear(was.Y, now.Y, tolerance, what + " Y");
                expectNear(was.EndX, now.EndX, tolerance, what + " end X");
                expectNear(was.EndY, now.EndY, tolerance, what + " end Y");
            }
            // The diameter is compared once per hole, outside the reference loop.
            expectNear(before[i].HoleDiam, after[i].HoleDiam, HalfHundredth, "diameter");
        }
    }
    // Restores globals such as EyeEditMode so the next test starts from defaults.
    app::resetToDefaults();
}

// Typed texts (line breaks, packet separators, letters Windows-1252 lacks, a
// full column) exported as a VCA file and imported again: the packet has the
// records of a plain row, and each text comes back as the packet carries it:
// a line break a blank, a letter Windows-1252 lacks "-", and in the texts the
// imports clean every character a value may not hold "-"; the UPC and the
// remark keep the others but "=" and the double quote (the remark also ";",
// and "?" alone).
TEST(ExportImport, TypedTextsComeBackAsCarriedWithoutAddingRecords)
{
    testsupport::FreshSettings settings;
    testsupport::TestDatabase database;
    app::resetToDefaults();
    app::setAppPath(database.folder());
    modTranslate::Unload();

    // 240 x's, then 13 characters mixing separators, a line feed and letters outside Windows-1252,
    // then two y's: 240 + 13 + 2 = 255 characters.
    const QString full = QString(240, QLatin1Char('x')) + QString::fromUtf8("\u00e9\u20ac;=?\n/\u0142\"'%*z") +
                         QString(2, QLatin1Char('y'));
    ASSERT_EQ(full.size(), 255);
    const QString x240(240, QLatin1Char('x'));
    // Each case holds the typed text and what the import should give. An empty upc or remark means
    // that column expects the carried text.
    const struct {
        const char *what;
        QString typed, carried;
        // The UPC's and the remark's, where they differ from the others'.
        QString upc = {}, remark = {};
    } cases[] = {
        {"line feed", QStringLiteral("41 line one\nJOB=999999"), QStringLiteral("41 line one JOB-999999")},
        {"CR LF and CR", QStringLiteral("123\r\nDBL=49.5\rREM=x\n"), QStringLiteral("123 DBL-49.5 REM-x")},
        {"separators", QStringLiteral("Acme;Optik=1"), QStringLiteral("Acme-Optik-1"), QStringLiteral("Acme;Optik-1")},
        {"question mark", QStringLiteral("?"), QStringLiteral("-"), QStringLiteral("?")},
        {"quotes", QStringLiteral("7 \"Nova\" [2]"), QStringLiteral("7 -Nova- -2-"), QStringLiteral("7 -Nova- [2]"),
         QStringLiteral("7 -Nova- [2]")},
        {"Polish", QString::fromUtf8("\u0141\u00f3d\u017a 9"), QString::fromUtf8("-\u00f3d- 9")},
        {"outside the BMP", QString::fromUtf8("5 Nova \U0001F453"), QStringLiteral("5 Nova -")},
        {"full column", full, x240 + QString::fromUtf8("\u00e9\u20ac--- ------zyy"),
         x240 + QString::fromUtf8("\u00e9\u20ac;-? /--'%*zyy"), x240 + QString::fromUtf8("\u00e9\u20ac--? /--'%*zyy")},
    };
    // The same text is written into all six columns, so one export checks every cleaning rule.
    const char *columns[] = {"JOB", "UPC", "Manufacturer", "Style Name", "EyeSize", "Remarks"};
    const QString file = database.file(QStringLiteral("typed.vca"));
    // Adds one row with DBL 18, exports it as VCA and checks the database kept the typed text
    // unchanged. It then deletes the row so the import must add it again, and returns the packet
    // bytes.
    const auto exported = [&](const QString &text) {
        QVariantMap row{{"DBL", 18}};
        for (const char *column : columns)
            row[QLatin1String(column)] = text;
        const qlonglong id = testsupport::addFrame(row);
        EXPECT_TRUE(mod_Quarn_DB::WriteOMAFile(file, mod_Quarn_DB::VcaFileExport, QString::number(id),
                                               mod_Quarn_NewOMAcode::BuildDrillRecords));
        db::Recordset rs;
        EXPECT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id}));
        for (const char *column : columns)
            EXPECT_EQ(rs.text(QLatin1String(column)), text) << column; // the row keeps what was typed
        rs.close();
        // Execute returning 1 confirms exactly one row existed and was removed.
        EXPECT_EQ(db::Execute(QStringLiteral("delete from [FrameInventory]")), 1);
        return testsupport::readFile(file);
    };
    // Baseline record count from a text with nothing to clean.
    const qsizetype plainRecords = exported(QStringLiteral("x")).count("\r\n");

    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray packet = exported(c.typed);
        // Equal counts of CRLF, lone LF and lone CR mean every line break in the packet is a
        // record separator. A line break left inside a value would make the counts differ.
        EXPECT_EQ(packet.count("\r\n"), plainRecords) << packet.toStdString();
        EXPECT_EQ(packet.count('\n'), plainRecords);
        EXPECT_EQ(packet.count('\r'), plainRecords);

        edgerimport::ImportContext context;
        context.CommandLineJobMode = false;
        const importing::FileResult result = edgerimport::ImportThisQuarnJobFile(file, QString(), context);
        // Added rather than Updated, because the exporting lambda deleted the row.
        ASSERT_EQ(result.outcome, importing::Outcome::Added);
        db::Recordset rs;
        ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory]")));
        ASSERT_EQ(rs.recordCount(), 1);
        for (const char *column : columns) {
            const QLatin1String name(column);
            // UPC and Remarks use their own expectation when one is given; every other column uses
            // the carried text.
            const QString &own = name == QLatin1String("UPC") ? c.upc : name == QLatin1String("Remarks") ? c.remark : c.carried;
            EXPECT_EQ(rs.text(name), own.isEmpty() ? c.carried : own) << column;
        }
        EXPECT_EQ(rs.value(QStringLiteral("DBL")).toDouble(), 18);
        EXPECT_EQ(rs.text(QStringLiteral("Data1")), QString());
        rs.close();
        // Clears the table so the next case's import again adds a new row.
        ASSERT_EQ(db::Execute(QStringLiteral("delete from [FrameInventory]")), 1);
    }
    app::resetToDefaults();
}
