/*
 * Tests for the frame packet writer: each test stores a FrameInventory row in a test database,
 * calls WriteOMAFile on its ID and compares the bytes written with the expected CR LF record
 * lines. The fixture shares two app-wide flags (job mode and high resolution), an injectable
 * drill-record builder and a log of the builder's calls. Several tests feed the written packet
 * back through clsVCATrace to check that a reader gets the row's values. FormatOMAValues is also
 * tested directly for its number forms and its ten-values-a-line split.
 */
#include "trace/packet_writer.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "db/recordset.h"
#include "support/test_database.h"
#include "trace/packet_text.h"
#include "trace/trace_measure.h"
#include "trace/vca_trace.h"

#include <gtest/gtest.h>

#include <QVariantMap>

#include <initializer_list>

using namespace mod_Quarn_DB;

namespace
{

// One line per entry, each ended by CR LF.
QByteArray packet(std::initializer_list<const char *> lines)
{
    // Every line, the last included, gets its CR LF, so an empty list gives an empty array.
    QByteArray out;
    for (const char *line : lines)
        out += QByteArray(line) + "\r\n";
    return out;
}

// Captures the arguments of one call to the drill builder; `preferred` is copied as it stood on
// entry, before any change the builder might make.
struct DrillCall {
    QString label;
    short eye;
    qint32 frameId;
    short reference;
    bool preferred;
};

// Fixture that gives each test an open database and both global flags off; tests that set a flag
// rely on TearDown to clear it.
class PacketWriterTest : public ::testing::Test
{
protected:
    // The flags are process-wide, so they are reset here as well as in TearDown, and no earlier
    // test can leak its setting.
    void SetUp() override
    {
        ASSERT_TRUE(db.isOpen());
        // Tests that cover job mode switch this on themselves after SetUp.
        app::CommandLineJobMode = false;
        app::ExportHighResolution = false;
    }
    void TearDown() override
    {
        app::CommandLineJobMode = false;
        app::ExportHighResolution = false;
    }

    // Appends one row to FrameInventory and returns its new ID as text, the form write() passes
    // on; any column not named in `values` is left unset.
    QString addRow(const QVariantMap &values)
    {
        db::Recordset rs;
        // The filter on ID -1 opens the table only so that addNew has its columns.
        EXPECT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1")));
        rs.addNew();
        for (auto it = values.begin(); it != values.end(); ++it)
            EXPECT_TRUE(rs.setValue(it.key(), it.value())) << it.key().toStdString();
        // The recordset's last error is printed if the insert fails.
        EXPECT_TRUE(rs.update()) << rs.lastError().toStdString();
        return rs.text(QStringLiteral("ID"));
    }

    // Writes the row's packet and returns the file's bytes.
    QByteArray write(const QString &id, int exportType = FrameFileExport)
    {
        // EXPECT rather than ASSERT: the file is still read, so a failure also shows what was or
        // was not written.
        EXPECT_TRUE(WriteOMAFile(out(), exportType, id, drillRecords));
        return testsupport::readFile(out());
    }

    // Both paths are inside the test database's own folder; lastFile is the copy the writer leaves
    // beside the packet, which tests expect to match it byte for byte.
    QString out() const { return db.file(QStringLiteral("out.vca")); }
    QString lastFile() const { return db.file(QStringLiteral("LastFileToTavix.txt")); }

    // Drill records from a fake: the right eye has one hole, the left none.
    void useFakeDrillRecords()
    {
        // Every call is logged before it answers, so a test can check the order and the arguments;
        // eye 0 gets one DRILLE line and eye 1 an empty string, which the writer turns into no
        // line.
        drillRecords = [this](QString &label, short eye, qint32 frameId, short reference, bool &preferred) {
            drillCalls.push_back({label, eye, frameId, reference, preferred});
            return eye == 0 ? QStringLiteral("DRILLE=R;CR;12.50;3.00;2.20;;;.00;0;F;;") : QString();
        };
    }

    // A frame without drill features.
    DrillRecordBuilder drillRecords = [](QString &, short, qint32, short, bool &) { return QString(); };

    // Per-test database whose open state SetUp checks; `out` and `lastFile` resolve their names
    // inside it.
    testsupport::TestDatabase db;
    // Filled by the fake builder, in call order.
    std::vector<DrillCall> drillCalls;
};

// Every kind of record, with values that pin the number forms and the rules
// for empty halves.
QVariantMap fullRow()
{
    // Paired with FullFrameLines: R-TraceData has 12 radii but only 2 angles, so it is written
    // evenly spaced (E) with 10 values on the first R= line and 2 on the second. L-TraceData has 4
    // radii and 4 angles, so it goes out uneven (U) with an A= line. The right bevel segment that
    // ends at 36000 is written with 35999, and the left eye, having no segments, gets one full
    // circle of its edge type.
    return {
        {"UPC", "123456789012"},
        {"JOB", "J77"},
        {"Manufacturer", QString::fromUtf8("Acme\u20ac")}, // a Windows-1252 byte
        {"Style Name", QString::fromUtf8("Rex\u0100")},    // none: written "?"
        {"EyeSize", "52"},
        {"DBL", 18},
        {"Remarks", "Demo"},
        {"Data1", "XYZ=1\r\nQQQ=2"},
        {"R-ETYPE", "1"},
        {"L-ETYPE", "1"},
        {"R-BEVP", 3},
        {"L-BEVP", 3},
        {"R-BEVC", 6.5},
        {"L-BEVC", 6.5},
        {"R-BEVM", 0.5},
        {"R-FCRV", 5.25},
        {"L-FCRV", 9},
        {"IncludeLensInfo", 1},
        {"R-LMatType", 4},
        {"L-LMatType", 8},
        {"R-POLISH", 1},
        {"L-POLISH", -1},
        {"R-SafetyBevelFront", 0},
        {"R-SafetyBevelBack", 1},
        {"L-SafetyBevelBack", 0},
        {"R-A", 52.3},
        {"L-A", 52.3},
        {"R-B", 40},
        {"L-B", 40.1},
        {"R-Circum", 160.55},
        {"L-Circum", 160.5},
        {"R-ED", 55.1},
        {"L-ED", 55},
        {"R-EDA", 12.5},
        {"L-EDA", 167.5},
        // Whole hundredths: 0.29 -> 29, 1.15 -> 115, 2.3 -> 230, 25.349 -> 2534.
        {"R-TraceData", "25;25.3;0.29;1.15;2.3;25.349;26;26;26;26;26;26"},
        {"R-TraceUnevenAngles", "0;90"}, // not one per radius: evenly spaced
        {"R-ZData", "-0.255;0.5;1"},
        {"R-ZUnevenAngles", "0;120;240"},
        {"R-ShelfData", "24.5;24;-1;0"},
        {"L-TraceData", "25;26;27;28"},
        {"L-TraceUnevenAngles", "0;90;180;270"},
        {"L-ZData", "1"}, // a single value: no block
        {"R-BevelDetail", "1;27000;36000\r\n3;0;9000\r\n"},
        {"R-SHLFP", 2},
        {"R-SHLFM", 0.3},
        {"L-SHLFP", 1}, // no shelf list on the left: "?"
        {"R-EdgeAngleMethod", "1"},
        {"R-EdgeAngle", 12.5},
        {"L-EdgeAngleMethod", "0"},
        {"R-RoughToolID", 14},
        {"L-RoughToolID", 0},
        {"R-FinishToolID", 27}, // the left one is empty: "?"
        {"R-ShelfToolID", 33},
        {"L-ShelfToolID", 33},
    };
}

// The full row's packet line by line; `outsideJob` marks the records a
// command-line job leaves out.
const struct {
    // A line of the expected full-frame packet, without its CR LF.
    const char *line;
    // True for the lines that fullFramePacket(true) drops.
    bool outsideJob;
} FullFrameLines[] = {
    {"REQ=FIL", true},
    {"DO=B", true},
    {"XYZ=1", false},
    {"QQQ=2", false},
    {"FMFR=Acme\x80", false},
    {"FRAM=Rex-", false},
    {"EYESIZ=52", false},
    {"DBL=18.00", false},
    {"FUPC=123456789012", false},
    {"REM=Demo", false},
    {"FTYP=?", false},
    {"ETYP=?", false},
    {"BEVP=3;3", true},
    {"BEVC=6.5;6.5", true},
    {"BEVM=0.5;?", true},
    {"FCRV=5.25;5.25", true},
    {"_QVX_MATERIAL=1;6", true},
    {"LMATTYPE=4;5", true},
    {"_XTHICK=0;0", true},
    {"CPID=0;1", true},
    {"AR=0;1", true},
    {"POLISH=1;1", true},
    {"FPINB=0;?", true},
    {"PINB=1;0", true},
    {"HBOX=52.3;52.3", false},
    {"VBOX=40;40.1", false},
    {"CIRC=160.55;160.5", false},
    {"FED=55.1;55", false},
    {"FEDAX=12.5;167.5", false},
    {"TRCFMT=1;12;E;R;F", false},
    {"R=2500;2530;29;115;230;2535;2600;2600;2600;2600", false},
    {"R=2600;2600", false},
    {"ZFMT=1;3;U;R;F", true},
    {"Z=-26;50;100", true},
    {"ZA=0;12000;24000", true},
    {"_SHLFFMT=1;4;E;R;F", false},
    {"_S=2450;2400;-100;0", false},
    {"TRCFMT=1;4;U;L;F", false},
    {"R=2500;2600;2700;2800", false},
    {"A=0;9000;18000;27000", false},
    {"_BEVEL=R;1;27000;35999", false},
    {"_BEVEL=R;3;0;9000", false},
    {"_BEVEL=L;1;0;35999", false},
    {"_SHLFP=2;?", true},
    {"_SHLFM=0.3;?", true},
    {"_SHLFC=?;?", true},
    {"_QVX_BEVA=F;12.5;D", true},
    {"_QVX_ROUGH_TOOL=14;?", true},
    {"_QVX_FINISH_TOOL=27;?", true},
    {"_QVX_SHELF_TOOL=33;0", true},
    {"DRILLE=R;CR;12.50;3.00;2.20;;;.00;0;F;;", false}, // the left eye has none: no line
};

// Builds the expected packet in table order; in job mode each line marked outsideJob is skipped,
// so REQ=FIL and DO=B also go.
QByteArray fullFramePacket(bool jobMode)
{
    QByteArray out;
    for (const auto &l : FullFrameLines) {
        if (!(jobMode && l.outsideJob))
            out += QByteArray(l.line) + "\r\n";
    }
    return out;
}

// Built once, at static initialisation, for the tests that check the whole non-job packet.
const QByteArray FullFramePacket = fullFramePacket(false);

} // namespace

// Pins every record of the full row, the copy in lastFile, the drill builder's calls, and how the
// three export types differ.
TEST_F(PacketWriterTest, FullFrameRowIsWrittenByteForByteAndCopied)
{
    useFakeDrillRecords();
    const QString id = addRow(fullRow());
    // The fake gives the right eye's DRILLE line, which ends the packet; the left eye's empty
    // answer adds no line.
    EXPECT_EQ(write(id), FullFramePacket);
    EXPECT_EQ(testsupport::readFile(lastFile()), FullFramePacket);

    // One builder call per eye, right (0) before left (1).
    ASSERT_EQ(drillCalls.size(), 2u);
    for (short eye = 0; eye < 2; ++eye) {
        const DrillCall &call = drillCalls[static_cast<std::size_t>(eye)];
        EXPECT_EQ(call.label, QStringLiteral("DRILLE="));
        EXPECT_EQ(call.eye, eye);
        EXPECT_EQ(call.frameId, id.toInt());
        EXPECT_EQ(call.reference, 0);
        // The writer passes `preferred` as true on every call.
        EXPECT_TRUE(call.preferred);
    }

    // A job file holds the same records; a VCA file adds "JOB=".
    EXPECT_EQ(write(id, JobFileExport), FullFramePacket);
    QByteArray vca = FullFramePacket;
    // Offset 9 is the length of "REQ=FIL\r\n", so the JOB record becomes the second line, ahead of
    // DO=B.
    vca.insert(9, "JOB=J77\r\n");
    EXPECT_EQ(write(id, VcaFileExport), vca);
    // The copy is rewritten by each write, so it now holds the VCA packet.
    EXPECT_EQ(testsupport::readFile(lastFile()), vca);
}

TEST_F(PacketWriterTest, VcaFileTakesTheUpcWhenTheJobIsEmpty)
{
    // Both an empty string and a NULL job count as no job, and JOB= takes the UPC.
    for (const QVariant &job : {QVariant(QString()), QVariant()}) {
        const QString id = addRow({{"UPC", "U1"}, {"JOB", job}});
        EXPECT_TRUE(write(id, VcaFileExport).startsWith("REQ=FIL\r\nJOB=U1\r\nDO=B\r\n"));
    }
}

// A job's row sends its Z among the job's kept lines: the row's own Z
// here, as no kept block gives it.
TEST_F(PacketWriterTest, JobModeWritesTheReducedSet)
{
    // The flag is set before the row is written; here the packet is written as a VCA file, which
    // still gets no JOB= record in job mode.
    useFakeDrillRecords();
    app::CommandLineJobMode = true;
    const QString id = addRow(fullRow());
    // No "JOB=" either.
    QByteArray expected = fullFramePacket(true);
    // Data1's kept lines open the packet in job mode, because the REQ and DO lines are outside the
    // job.
    const QByteArray kept = "XYZ=1\r\nQQQ=2\r\n";
    ASSERT_TRUE(expected.startsWith(kept + "FMFR="));
    // The Z block's lines are marked outsideJob in the table, yet they come back right after the
    // kept lines.
    expected.insert(kept.size(), "ZFMT=1;3;U;R;F\r\nZ=-26;50;100\r\nZA=0;12000;24000\r\n");
    // Compared as std::string so that a failure prints both packets readably.
    EXPECT_EQ(write(id, VcaFileExport).toStdString(), expected.toStdString());
}

TEST_F(PacketWriterTest, AllNullRowWritesPlaceholdersAndNoDrillRows)
{
    // An empty map leaves every column NULL: some records vanish (DBL, UPC, remarks), some keep an
    // empty value (FMFR=, FCRV=;), others get "?" per eye or a code 0. The default builder's empty
    // answers add no drill lines.
    const QString id = addRow({});
    EXPECT_EQ(write(id), packet({
                             "REQ=FIL",
                             "DO=B",
                             "FMFR=",
                             "FRAM=",
                             "EYESIZ=",
                             "FTYP=0",
                             "ETYP=0",
                             "FCRV=;",
                             "LMATTYPE=?;?",
                             "POLISH=?;?",
                             "FPINB=?;?",
                             "PINB=?;?",
                             "HBOX=?;?",
                             "VBOX=?;?",
                             "CIRC=?;?",
                             "FED=?;?",
                             "FEDAX=?;?",
                             "_QVX_BEVA=?;?",
                             "_QVX_SHELF_TOOL=0;0",
                         }));
}

// Mixes empty strings with NULLs in single eyes. The test expects VBOX, CIRC and FEDAX because
// both eyes are set, but no HBOX (L-A is NULL) and no FED (R-ED is NULL).
TEST_F(PacketWriterTest, NullInOneEyeLeavesOutThatRecordOnly)
{
    // Empty texts are not NULL: they give empty values, NULLs give no record.
    const QString id = addRow({{"UPC", ""},
                               {"Remarks", ""},
                               {"Data1", ""},
                               {"R-A", 50},
                               {"R-B", 40},
                               {"L-B", 41},
                               {"R-Circum", 150},
                               {"L-Circum", 151},
                               {"L-ED", 52},
                               {"R-EDA", 10},
                               {"L-EDA", 170},
                               {"R-RoughToolID", 14},
                               {"L-RoughToolID", 14},
                               {"L-FinishToolID", 27},
                               {"IncludeLensInfo", 1},
                               {"L-POLISH", 1}});
    const QByteArray p = write(id);
    // The context lines on each side pin the records as adjacent as well as present.
    EXPECT_TRUE(p.contains("\r\nVBOX=40;41\r\nCIRC=150;151\r\nFEDAX=10;170\r\n")) << p.constData();
    EXPECT_FALSE(p.contains("HBOX="));
    EXPECT_FALSE(p.contains("FED="));
    // A tool of one eye goes with "?" for the other.
    EXPECT_TRUE(p.contains("\r\n_QVX_ROUGH_TOOL=14;14\r\n_QVX_FINISH_TOOL=?;27\r\n_QVX_SHELF_TOOL=0;0\r\n"));
    // An eye without a flag says "?": an empty part reads as the other eye's.
    EXPECT_TRUE(p.contains("\r\nPOLISH=?;1\r\nFPINB=?;?\r\nPINB=?;?\r\n"));
    // IncludeLensInfo is 1 but no eye has lens values, so every lens record still appears, with
    // "?" for each eye.
    EXPECT_TRUE(p.contains("\r\n_QVX_MATERIAL=?;?\r\nLMATTYPE=?;?\r\n_XTHICK=?;?\r\nCPID=?;?\r\nAR=?;?\r\n"));
    EXPECT_FALSE(p.contains("FUPC="));
    EXPECT_FALSE(p.contains("REM="));
    // An empty UPC and remarks give no FUPC or REM records, while the NULL Manufacturer still
    // gives an empty FMFR.
    EXPECT_TRUE(p.startsWith("REQ=FIL\r\nDO=B\r\nFMFR=\r\n"));
}

// The pinned bounds are from the cases: 50.004 is written as 50.00, but 50.01, 0 and negatives
// give no record. 17.125 is rounded to 17.13.
TEST_F(PacketWriterTest, DblIsWrittenOnlyAboveZeroUpTo50)
{
    const struct {
        QVariant dbl;
        const char *record; // nullptr: no record
    } cases[] = {
        {18, "DBL=18.00"}, {50, "DBL=50.00"}, {0.5, "DBL=0.50"}, {50.004, "DBL=50.00"}, {17.125, "DBL=17.13"},
        {50.01, nullptr},  {0, nullptr},      {-3, nullptr},     {QVariant(), nullptr},
    };
    for (const auto &c : cases) {
        const QByteArray p = write(addRow({{"DBL", c.dbl}}));
        // Checks that the record sits between EYESIZ= and FTYP=, with two decimals.
        if (c.record)
            EXPECT_TRUE(p.contains("\r\nEYESIZ=\r\n" + QByteArray(c.record) + "\r\nFTYP=")) << c.record;
        else
            EXPECT_FALSE(p.contains("DBL=")) << c.dbl.toString().toStdString();
    }
}

// A DBL is stored as the writer sends it: what an import stores goes out
// as that number, or the import stores 0 and the packet carries none.
TEST_F(PacketWriterTest, EveryDblAnImportStoresGoesOutAsStored)
{
    // Values on both sides of the 0 and 50 bounds, together with ones that round onto them such as
    // 50.004, 50.005 and ±0.004.
    for (const double dbl : {18.0, 50.0, 50.004, 17.12495, 0.004, -0.004, 50.005, 95.0, 108.0, -3.0, 9999.995}) {
        SCOPED_TRACE(dbl);
        // storedDbl maps what an import reads to the value it stores, or to none; none is stored
        // as 0.
        const std::optional<double> stored = packettext::storedDbl(dbl);
        const QByteArray p = write(addRow({{"DBL", stored.value_or(0)}}));
        // at + 6 skips "\r\nDBL=", and ten bytes cover the number; its leading number must equal
        // the stored value exactly.
        const qsizetype at = p.indexOf("\r\nDBL=");
        if (stored.value_or(0) > 0) {
            ASSERT_GE(at, 0) << *stored;
            EXPECT_EQ(numtext::leadingNumber(QString::fromLatin1(p.mid(at + 6, 10))), *stored);
        } else {
            // No record at all means the stored value had to be 0; a stored value of 0 with a
            // record would fail the branch above.
            EXPECT_LT(at, 0) << p.toStdString();
            EXPECT_EQ(stored.value_or(0), 0);
        }
    }
}

// Bevel records need edge types. Rimless (ETYPE 3) gives "?" for that eye, and with edge-finish
// segments (ETYPE 5) an eye whose segments are all type 2 counts as rimless. A row with no edge
// type on the left, or on either eye, gets no bevel records at all.
TEST_F(PacketWriterTest, BevelParametersFollowTheEdgeTypes)
{
    const struct {
        QVariantMap row;
        const char *records; // nullptr: no bevel records
    } cases[] = {
        {{{"R-ETYPE", "2"}, {"L-ETYPE", "2"}, {"R-BEVP", 3}, {"R-BEVC", 6}, {"L-BEVM", 1}},
         "BEVP=3;?\r\nBEVC=6;?\r\nBEVM=?;1\r\n"},
        // Rimless: no bevel on that eye.
        {{{"R-ETYPE", "3"}, {"L-ETYPE", "1"}, {"R-BEVP", 3}, {"L-BEVP", 4}, {"R-BEVC", 6}, {"L-BEVC", 7}},
         "BEVP=?;4\r\nBEVC=?;7\r\nBEVM=?;?\r\n"},
        {{{"R-ETYPE", "3"}, {"R-BEVP", 3}, {"L-BEVC", 7}}, nullptr},
        // Edge-finish segments: rimless all round is rimless.
        {{{"R-ETYPE", "5"}, {"L-ETYPE", "5"}, {"R-BevelDetail", "1;0;9000"}, {"L-BevelDetail", "2;0;35999"},
          {"R-BEVP", 3}, {"L-BEVP", 4}, {"R-BEVC", 6}, {"L-BEVC", 7}},
         "BEVP=3;?\r\nBEVC=6;?\r\nBEVM=?;?\r\n"},
        {{{"R-ETYPE", "5"}, {"L-ETYPE", "5"}, {"R-BevelDetail", "2;0;9000\n2;9000;36000"},
          {"L-BevelDetail", "2;0;18000\n1;18000;36000"}, {"R-BEVP", 3}, {"L-BEVP", 4}},
         "BEVP=?;4\r\nBEVC=?;?\r\nBEVM=?;?\r\n"},
        {{{"R-BEVC", 6}, {"L-BEVM", 1}}, nullptr},
    };
    for (const auto &c : cases) {
        const QByteArray p = write(addRow(c.row));
        if (c.records)
            EXPECT_TRUE(p.contains(QByteArray(c.records) + "FCRV=")) << p.constData();
        else
            EXPECT_FALSE(p.contains("BEVC=")) << p.constData();
    }
}

// Each case checks one expected fragment by containment only; the last two share a row so that
// both the type codes and the bevel lines of that row are checked.
TEST_F(PacketWriterTest, TypesAndSegments)
{
    const struct {
        QVariantMap row;
        const char *records;
    } cases[] = {
        // Metal both eyes.
        {{{"R-ETYPE", "2"}, {"L-ETYPE", "2"}}, "FTYP=2\r\nETYP=1\r\n"},
        // Plastic and metal share the ETYP code only.
        {{{"R-ETYPE", "1"}, {"L-ETYPE", "2"}}, "FTYP=?\r\nETYP=1\r\n"},
        {{{"R-ETYPE", "5"}, {"L-ETYPE", "x"}}, "FTYP=0\r\nETYP=0\r\n"},
        // Segments on the right only: the left eye gets a full circle of its type;
        // a text of 5 characters counts as none, as the record editor shows it.
        {{{"R-ETYPE", "4"},
          {"L-ETYPE", "3"},
          {"R-BevelDetail", "2;0;18000\n4;18000;36000"},
          {"L-BevelDetail", "1;0;9"}},
         "_BEVEL=R;2;0;18000\r\n_BEVEL=R;4;18000;35999\r\n_BEVEL=L;2;0;35999\r\n"},
        {{{"R-ETYPE", "4"}, {"L-ETYPE", "4"}, {"L-BevelDetail", "3;0;36000\n\n1;2"}}, "FTYP=?\r\nETYP=?\r\n"},
        {{{"R-ETYPE", "4"}, {"L-ETYPE", "4"}, {"L-BevelDetail", "3;0;36000\n\n1;2"}},
         "_BEVEL=R;3;0;35999\r\n_BEVEL=L;3;0;35999\r\n_QVX_BEVA="},
    };
    for (const auto &c : cases) {
        const QByteArray p = write(addRow(c.row));
        // Printing the packet on failure shows what the writer sent instead.
        EXPECT_TRUE(p.contains(c.records)) << p.constData();
    }
}

TEST_F(PacketWriterTest, ShelfParametersEdgeAngleAndTools)
{
    // Leaves R-EdgeAngle unset under method 1, so _QVX_BEVA shows an empty field; a finish tool of
    // 0 is sent as "?", -3 as it is, and a shelf tool of -1 as 0.
    const QString id = addRow({{"R-ShelfData", "20;20;20;20"},
                               {"L-ShelfData", "2;2;"}, // 4 characters: a shelf
                               {"R-SHLFP", 1},
                               {"R-SHLFC", 4.5},
                               {"L-SHLFP", 2},
                               {"L-SHLFM", 1},
                               {"R-EdgeAngleMethod", "1"},
                               {"L-EdgeAngleMethod", "1"},
                               {"L-EdgeAngle", 7.5},
                               {"R-RoughToolID", 14},
                               {"L-RoughToolID", 15},
                               {"R-FinishToolID", 0},
                               {"L-FinishToolID", -3},
                               {"R-ShelfToolID", -1},
                               {"L-ShelfToolID", 38}});
    const QByteArray p = write(id);
    // One run of adjacent records: shelf parameters, edge angle, then the three tools.
    EXPECT_TRUE(p.contains("\r\n_SHLFP=1;2\r\n_SHLFM=?;1\r\n_SHLFC=4.5;?\r\n_QVX_BEVA=F;;F;7.5\r\n"
                           "_QVX_ROUGH_TOOL=14;15\r\n_QVX_FINISH_TOOL=?;-3\r\n_QVX_SHELF_TOOL=0;38\r\n"))
        << p.constData();

    // An eye without a shelf (fewer than 4 characters) sends none of its shelf
    // settings: no values, tool 0; without a shelf on either eye no shelf record.
    const QByteArray one = write(addRow({{"R-ShelfData", "20;20;20;20"},
                                         {"L-ShelfData", "2;2"},
                                         {"R-SHLFP", 1},
                                         {"L-SHLFP", 2},
                                         {"L-SHLFM", 1},
                                         {"R-ShelfToolID", 9},
                                         {"L-ShelfToolID", 38}}));
    // "2;2" has only 3 characters, so the left eye has no shelf: its SHLFP and SHLFM become "?"
    // and its shelf tool 0, although both were set.
    EXPECT_TRUE(one.contains("\r\n_SHLFP=1;?\r\n_SHLFM=?;?\r\n") &&
                one.contains("\r\n_QVX_SHELF_TOOL=9;0\r\n"))
        << one.constData();
    // Only one eye is given shelf data, and it is too short, so no _SHLFP record is written.
    EXPECT_FALSE(write(addRow({{"R-ShelfData", "2;2"}, {"R-SHLFP", 1}})).contains("_SHLFP="));
    // An eye with a shelf and no shelf tool says "?".
    for (const auto &[left, written] : {std::pair{"2;2;", "?;38"}, std::pair{"2;2", "?;0"}}) {
        const QByteArray noTool = write(addRow(
            {{"R-ShelfData", "20;20;20;20"}, {"L-ShelfData", left}, {"R-SHLFP", 1}, {"L-ShelfToolID", 38}}));
        EXPECT_TRUE(noTool.contains("\r\n_QVX_SHELF_TOOL=" + QByteArray(written) + "\r\n")) << noTool.constData();
    }

    // Two eyes without a tool (0, or none with 0) send no tool record.
    const QByteArray none = write(addRow({{"R-RoughToolID", 0}, {"L-RoughToolID", 0}, {"L-FinishToolID", 0}}));
    EXPECT_FALSE(none.contains("_QVX_ROUGH_TOOL=") || none.contains("_QVX_FINISH_TOOL=")) << none.constData();
}

TEST_F(PacketWriterTest, KeptLinesGoOutWhateverTheirLength)
{
    // Each length is tried with job mode on and off.
    for (const bool jobMode : {false, true}) {
        for (const int length : {4999, 5000, 12000}) {
            app::CommandLineJobMode = jobMode;
            // Lines of 4999, 5000 and 12000 bytes, so that a line at and above 5000 must still
            // come out whole.
            const QByteArray kept = "QQQ=" + QByteArray(length - 4, 'x');
            const QByteArray p = write(addRow({{"Data1", QString::fromLatin1(kept)}}));
            // In job mode the kept line opens the packet, so either position is accepted.
            EXPECT_TRUE(p.contains("\r\n" + kept + "\r\nFMFR=") || p.startsWith(kept + "\r\nFMFR="))
                << jobMode << " " << length;
        }
    }
}

// A job's own DBL= stays among its kept lines; the packet carries one DBL=:
// the writer's when it writes one, else the job's.
TEST_F(PacketWriterTest, AKeptRecordTheWriterWritesGoesOutOnce)
{
    // Job mode puts Data1's kept lines first, so each packet starts with JOB=7.
    app::CommandLineJobMode = true;
    const struct {
        QVariant dbl;
        const char *kept, *dblLines;
    } cases[] = {
        {18, "JOB=7\r\nDBL=18.00\r\nXSTATION=7", "DBL=18.00"},
        {17.5, "JOB=7\r\nDBL=17.5;18\r\nXSTATION=7", "DBL=17.50"},
        {0, "JOB=7\r\nDBL=?\r\nXSTATION=7", "DBL=?"},
        {60, "JOB=7\r\nDBL=60\r\nXSTATION=7", "DBL=60"},
        {QVariant(), "JOB=7\r\nDBL=18\r\nXSTATION=7", "DBL=18"},
    };
    for (const auto &c : cases) {
        const QByteArray p = write(addRow({{"DBL", c.dbl}, {"Data1", c.kept}}));
        QByteArrayList dbl;
        // Splitting on LF leaves each CR, which chopped(1) removes.
        for (const QByteArray &line : p.split('\n'))
            if (line.startsWith("DBL="))
                dbl << line.chopped(1);
        EXPECT_EQ(dbl, QByteArrayList{c.dblLines}) << p.toStdString();
        EXPECT_TRUE(p.startsWith("JOB=7\r\n")) << p.toStdString();
        EXPECT_TRUE(p.contains("\r\nXSTATION=7\r\nFMFR=")) << p.toStdString();
    }
}

// The kept BSIZ= line carries the row's box size: an eye whose field the
// editor cleared (it left the adjustment in the outline) has 0.00 in its
// place, a typed size its value; the other eye keeps the line's text. A field
// that holds the line's number, or none, leaves the line as it is.
TEST_F(PacketWriterTest, TheKeptBoxSizeLineCarriesTheRowsValues)
{
    // Each case: the row's right and left box sizes, the kept line, and what that line must
    // become. Values the row replaces are written with two decimals, such as 2.5 giving 2.50. A
    // quoted "1.00" whose new eyes are both 2.5 stays a single 2.50.
    const struct {
        QVariant right, left;
        const char *line, *written;
    } cases[] = {
        {"0.00", "1.50", "BSIZ=1.50;1.50", "BSIZ=0.00;1.50"},
        {"1.50", "0.00", "BSIZ=1.50;1.50", "BSIZ=1.50;0.00"},
        {"0.00", "0.00", "BSIZ=1.50;-0.75", "BSIZ=0.00;0.00"},
        {"0.00", "0.00", "BSIZ=1.50", "BSIZ=0.00"},
        {"0.00", "1.50", "BSIZ=1.50", "BSIZ=0.00;1.50"},
        {"0.00", "-0.75", "bsiz=;-0.75", "bsiz=0.00;-0.75"},
        {"1.5", "1.5", "BSIZ=1.50;1.50", "BSIZ=1.50;1.50"},
        {"0", "0", "BSIZ=0;?", "BSIZ=0;?"},
        {"", QVariant(), "BSIZ=1.50;1.50", "BSIZ=1.50;1.50"},
        {"?", "1.50", "BSIZ=?;1.50", "BSIZ=?;1.50"},
        {"2.50", "0.75", "BSIZ=1.00;1.00", "BSIZ=2.50;0.75"},
        {"2.5", "1.00", "BSIZ=1.00", "BSIZ=2.50;1.00"},
        {"2.5", "2.5", "BSIZ=\"1.00\"", "BSIZ=2.50"},
        {"-1", "", "BSIZ=1.00;1.00", "BSIZ=-1.00;1.00"},
        // The reader takes the label after other text when no line begins with it.
        {"2.5", "0.75", "x;BSIZ=1.00", "x;BSIZ=2.50;0.75"},
    };
    // Every case runs in both modes, because the kept lines sit at the packet's start in job mode
    // and after the fixed opening records otherwise.
    for (const bool jobMode : {true, false}) {
        app::CommandLineJobMode = jobMode;
        for (const auto &c : cases) {
            const QString id = addRow({{"R-BSIZ", c.right},
                                       {"L-BSIZ", c.left},
                                       {"Data1", QLatin1String("JOB=7\r\n") + QLatin1String(c.line) +
                                                     QLatin1String("\r\nXSTATION=7")}});
            const QByteArray p = write(id);
            EXPECT_TRUE(p.contains("\r\nJOB=7\r\n" + QByteArray(c.written) + "\r\nXSTATION=7\r\nFMFR=") ||
                        p.startsWith("JOB=7\r\n" + QByteArray(c.written) + "\r\nXSTATION=7\r\nFMFR="))
                << jobMode << " " << c.line << "\n"
                << p.toStdString();
        }
    }
}

// A row without a kept BSIZ= line (a new record) sends its box size as one
// record after the box records when an eye's size is not 0; an eye without a
// number says "?".
TEST_F(PacketWriterTest, ABoxSizeWithoutAKeptLineGetsOneRecord)
{
    // Each case: both box sizes, Data1, and the one BSIZ record expected. Sizes of 0 on both eyes,
    // or only "" and "?", give no record.
    const struct {
        QVariant right, left, data1;
        const char *written; // "" for none
    } cases[] = {
        {"2.50", "0.75", QVariant(), "BSIZ=2.50;0.75"},
        {"1.5", QVariant(), "XSTATION=7", "BSIZ=1.50;?"},
        {"0", "0.00", QVariant(), ""},
        {"", "?", QVariant(), ""},
    };
    for (const auto &c : cases) {
        // R-A and L-A give an HBOX=50;50 record, so the test can check that BSIZ follows it.
        const QString id =
            addRow({{"R-BSIZ", c.right}, {"L-BSIZ", c.left}, {"Data1", c.data1}, {"R-A", 50}, {"L-A", 50}});
        const QByteArray p = write(id);
        QByteArrayList bsiz;
        for (const QByteArray &line : p.split('\n'))
            if (line.startsWith("BSIZ="))
                bsiz << line.chopped(1);
        // Exactly one BSIZ line, or none, in the whole packet.
        EXPECT_EQ(bsiz, *c.written ? QByteArrayList{c.written} : QByteArrayList{}) << c.written;
        if (*c.written) {
            EXPECT_LT(p.indexOf("\r\nHBOX=50;50\r\n"), p.indexOf(c.written)) << p.toStdString();
        }
    }
}

TEST_F(PacketWriterTest, HighResolutionAndStoredFormats)
{
    // Right trace and Z have as many angles as values (uneven); the left trace has none (even).
    // The "x" in the right shelf data is expected back as 0.
    const QVariantMap row = {{"R-TraceData", "25.30;25;0.29"},
                             {"R-TraceUnevenAngles", "0;120.5;240"},
                             {"R-ZData", "0.29;1"},
                             {"R-ShelfData", "24;x"},
                             {"L-TraceData", "25;26"},
                             {"L-ShelfData", "23;22"}};
    // With the flag on, trace and shelf lists keep their stored text in format 5, such as 25.30
    // and 120.5, while Z stays format 1 in hundredths.
    app::ExportHighResolution = true;
    QByteArray p = write(addRow(row));
    EXPECT_TRUE(p.contains("\r\nTRCFMT=5;3;U;R;F\r\nR=25.30;25;0.29\r\nA=0;120.5;240\r\n"
                           "ZFMT=1;2;E;R;F\r\nZ=29;100\r\n_SHLFFMT=5;2;E;R;F\r\n_S=24;0\r\n"
                           "TRCFMT=5;2;E;L;F\r\nR=25;26\r\n_SHLFFMT=5;2;E;L;F\r\n_S=23;22\r\n"))
        << p.constData();

    // Without the flag only the stored format texts ask for format 5, letter case counting.
    app::ExportHighResolution = false;
    QVariantMap stored = row;
    // Only labels matching exactly switch to format 5: "TRCFMT=5" for the right trace and
    // "_SHLFFMT=5" for the left shelf. The lower-case "shlffmt" does not, so the right shelf goes
    // back to hundredths, and the left trace, with no stored text, too.
    stored.insert("R-TRCFMT", "TRCFMT=5;3;U;R;F");
    stored.insert("R-SHLFFMT", "shlffmt=5;2;E;R;F");
    stored.insert("L-SHLFFMT", "_SHLFFMT=5;2;E;L;F");
    p = write(addRow(stored));
    EXPECT_TRUE(p.contains("\r\nTRCFMT=5;3;U;R;F\r\nR=25.30;25;0.29\r\nA=0;120.5;240\r\n"
                           "ZFMT=1;2;E;R;F\r\nZ=29;100\r\n_SHLFFMT=1;2;E;R;F\r\n_S=2400;0\r\n"
                           "TRCFMT=1;2;E;L;F\r\nR=2500;2600\r\n_SHLFFMT=5;2;E;L;F\r\n_S=23;22\r\n"))
        << p.constData();
}

TEST_F(PacketWriterTest, LongListsBreakEveryTenValues)
{
    // 23 radii of 25 with angles 0, 10 … 220, so both lists need a third, short line.
    QStringList radii, angles;
    for (int i = 0; i < 23; ++i) {
        radii << QStringLiteral("25");
        angles << numtext::shortest(i * 10);
    }
    // The left trace's empty middle field is expected as 0, still counting toward the 3 values.
    const QByteArray p = write(addRow({{"R-TraceData", radii.join(';')},
                                       {"R-TraceUnevenAngles", angles.join(';')},
                                       {"L-TraceData", "25;;25.1"}}));
    EXPECT_TRUE(p.contains("\r\nTRCFMT=1;23;U;R;F\r\n"
                           "R=2500;2500;2500;2500;2500;2500;2500;2500;2500;2500\r\n"
                           "R=2500;2500;2500;2500;2500;2500;2500;2500;2500;2500\r\n"
                           "R=2500;2500;2500\r\n"
                           "A=0;1000;2000;3000;4000;5000;6000;7000;8000;9000\r\n"
                           "A=10000;11000;12000;13000;14000;15000;16000;17000;18000;19000\r\n"
                           "A=20000;21000;22000\r\n"
                           "TRCFMT=1;3;E;L;F\r\nR=2500;0;2510\r\n"))
        << p.constData();
}

TEST_F(PacketWriterTest, NoRowOrFailedWriteLeavesEveryFileAlone)
{
    // Old contents in both files show whether any failed call touched them.
    testsupport::writeFile(out(), "old packet");
    testsupport::writeFile(lastFile(), "old copy");
    const QString id = addRow({{"UPC", "U1"}});

    // An ID one past the new row's, a text that is not a number, an empty ID and an empty builder
    // each make the call return false.
    EXPECT_FALSE(WriteOMAFile(out(), FrameFileExport, numtext::shortest(id.toInt() + 1), drillRecords));
    EXPECT_FALSE(WriteOMAFile(out(), FrameFileExport, QStringLiteral("1 or 1=1"), drillRecords));
    EXPECT_FALSE(WriteOMAFile(out(), FrameFileExport, QString(), drillRecords));
    EXPECT_FALSE(WriteOMAFile(out(), FrameFileExport, id, DrillRecordBuilder()));

    // A folder that cannot exist: a regular file stands in its place.
    const QString blocker = testsupport::writeFile(db.file(QStringLiteral("blocker")), "x");
    // The folder part of the path is a regular file, so the output file cannot be created.
    EXPECT_FALSE(WriteOMAFile(blocker + QStringLiteral("/out.vca"), FrameFileExport, id, drillRecords));

    // A write that fails part way, as on a full disk.
    bool written = true;
    {
        // The limit holds only inside the braces, so the later reads are not cut short.
        testsupport::FileSizeLimit limit(20);
        written = WriteOMAFile(out(), FrameFileExport, id, drillRecords);
    }
    EXPECT_FALSE(written);

    // After every failure, neither the packet nor its copy has changed.
    EXPECT_EQ(testsupport::readFile(out()), QByteArray("old packet"));
    EXPECT_EQ(testsupport::readFile(lastFile()), QByteArray("old copy"));
}

TEST_F(PacketWriterTest, WrittenPacketReadsBackThroughTheParser)
{
    const QString right = QStringLiteral("25;25.5;26;26.5;27;26.5;26;25.5");
    const QString rightAngles = QStringLiteral("0;45;90;135;180;225;270;315");
    const QString left = QStringLiteral("24;24.25;24.5;24.75;25;24.75");
    // MeasureTrace fills one slot per eye (0 right, 1 left) in the same five arrays; the left call
    // passes no angles.
    mod_Quarn_NewOMAcode::EyeValues a{}, b{}, c{}, ed{}, eda{};
    mod_Quarn_NewOMAcode::MeasureTrace(0, right.split(';'), rightAngles.split(';'), a, b, c, ed, eda);
    mod_Quarn_NewOMAcode::MeasureTrace(1, left.split(';'), {}, a, b, c, ed, eda);
    // The row stores only A and B from the measurement; the c and ED compared below are not in it.
    const QString id = addRow({{"R-TraceData", right},
                               {"R-TraceUnevenAngles", rightAngles},
                               {"L-TraceData", left},
                               {"R-ZData", "0.5;1;1.5;2;2.5;2;1.5;1"},
                               {"R-ZUnevenAngles", rightAngles},
                               {"R-ShelfData", "24;24;24;24"},
                               {"R-A", a[0]},
                               {"L-A", a[1]},
                               {"R-B", b[0]},
                               {"L-B", b[1]},
                               {"DBL", 18}});

    clsVCATrace t;
    t.ProcessTrace(write(id));
    // The reader gives radii, angles, Z and shelf in hundredths, such as 25.5 giving 2550 and 45
    // degrees giving 4500.
    EXPECT_EQ(t.Rx_RadianString(0), QStringLiteral("2500;2550;2600;2650;2700;2650;2600;2550"));
    EXPECT_EQ(t.Rx_AngleString(0), QStringLiteral("0;4500;9000;13500;18000;22500;27000;31500"));
    EXPECT_EQ(t.Rx_RadianString(1), QStringLiteral("2400;2425;2450;2475;2500;2475"));
    EXPECT_EQ(t.Rx_ZDataString(0), QStringLiteral("50;100;150;200;250;200;150;100"));
    EXPECT_EQ(t.Rx_ZAngleString(0), QStringLiteral("0;4500;9000;13500;18000;22500;27000;31500"));
    EXPECT_EQ(t.Rx_ShelfDataString(0), QStringLiteral("2400;2400;2400;2400"));
    EXPECT_EQ(t.DBL(), 18);
    for (int side = 0; side < 2; ++side) {
        const auto s = static_cast<std::size_t>(side);
        // The measured sizes must survive the write and read within 0.01.
        EXPECT_NEAR(t.A(side), a[s], 0.01);
        EXPECT_NEAR(t.B(side), b[s], 0.01);
        EXPECT_NEAR(t.c(side), c[s], 0.01);
        EXPECT_NEAR(t.ED(side), ed[s], 0.01);
    }
}

// The reader takes a Z block's angles up to its count and each value line
// whole: a row with fewer Z angles than heights reads back with every one of
// both, however many lines they fill. An angle list longer than the heights
// no block can carry.
TEST_F(PacketWriterTest, ZHeightsAndAnglesReadBackAsTheRowHoldsThem)
{
    // Each case: the number of heights and angles, and the ZFMT header expected. With 1 to
    // `heights` angles the count is the angle count and the format U; with no angles, or more
    // angles than heights, the format is E and the count is the number of heights.
    const struct {
        int heights, angles;
        const char *header;
    } cases[] = {
        {4, 4, "ZFMT=1;4;U;R;F"},  {5, 4, "ZFMT=1;4;U;R;F"},  {3, 1, "ZFMT=1;1;U;R;F"},
        {25, 12, "ZFMT=1;12;U;R;F"}, {23, 20, "ZFMT=1;20;U;R;F"}, {31, 10, "ZFMT=1;10;U;R;F"},
        {4, 0, "ZFMT=1;4;E;R;F"},  {4, 5, "ZFMT=1;4;E;R;F"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.heights << " heights, " << c.angles << " angles");
        QStringList heights, angles, heightsRead, anglesRead;
        for (int i = 0; i < c.heights; ++i) {
            // Heights are 0.1, 0.2 … and read back as 10, 20 … hundredths; angles step by 7.5 and
            // read back in steps of 750.
            heights << numtext::shortest((i + 1) / 10.0);
            heightsRead << numtext::shortest((i + 1) * 10);
        }
        for (int i = 0; i < c.angles; ++i) {
            angles << numtext::shortest(i * 7.5);
            anglesRead << numtext::shortest(i * 750);
        }
        const QByteArray p = write(addRow({{"R-TraceData", "25;24;23;24"},
                                           {"R-ZData", heights.join(';')},
                                           {"R-ZUnevenAngles", angles.join(';')}}));
        EXPECT_TRUE(p.contains(QByteArray("\r\n") + c.header + "\r\n")) << p.constData();
        clsVCATrace t;
        t.ProcessTrace(p);
        EXPECT_EQ(t.Rx_ZDataString(0), heightsRead.join(';')) << p.constData();
        // When there are more angles than heights the reader returns no angles at all.
        EXPECT_EQ(t.Rx_ZAngleString(0), c.angles <= c.heights ? anglesRead.join(';') : QString());
    }
}

TEST(FormatOMAValues, TenValuesALine)
{
    // Builds 1, 2 … n as doubles.
    auto values = [](int n) {
        std::vector<double> v;
        for (int i = 1; i <= n; ++i)
            v.push_back(i);
        return v;
    };
    const QString sep = QStringLiteral("|");
    QString label = QStringLiteral("R=");
    // The label is repeated on every line, and the given separator stands between lines.
    EXPECT_EQ(FormatOMAValues(label, values(11), sep), QStringLiteral("R=1;2;3;4;5;6;7;8;9;10|R=11"));
    EXPECT_EQ(FormatOMAValues(label, values(10), sep), QStringLiteral("R=1;2;3;4;5;6;7;8;9;10"));
    EXPECT_EQ(FormatOMAValues(label, values(20), sep),
              QStringLiteral("R=1;2;3;4;5;6;7;8;9;10|R=11;12;13;14;15;16;17;18;19;20"));
    // An empty list gives the label with no values.
    EXPECT_EQ(FormatOMAValues(label, {}, sep), QStringLiteral("R="));

    QString empty;
    // Passing an empty label makes the call use "R=" and store it back into `empty`, as the last
    // check shows. 0.1+0.2 comes out as 0.3, 1e-13 as 0, and at most 12 decimals are kept.
    EXPECT_EQ(FormatOMAValues(empty, {0.1 + 0.2, -2.5, 1e-13, 25.123456789012345}, sep),
              QStringLiteral("R=0.3;-2.5;0;25.123456789012"));
    // Small and large values are written in full without an exponent.
    EXPECT_EQ(FormatOMAValues(empty, {1e-5, 2e15, -0.00012}, sep), QStringLiteral("R=0.00001;2000000000000000;-0.00012"));
    EXPECT_EQ(empty, QStringLiteral("R="));
}

TEST_F(PacketWriterTest, Format1ValuesAreTheNearestWholeHundredths)
{
    // Every stored two-decimal value gives exactly its hundredths.
    QStringList stored;
    QStringList expected;
    // Every 7th hundredth from -50.00 to 200.00, written with two decimals, must give back exactly
    // n.
    for (int n = -5000; n <= 20000; n += 7) {
        stored << numtext::format(n / 100.0, QStringLiteral("0.00"));
        expected << QString::number(n);
    }
    // More decimals, as an edited outline has them: the nearest hundredth.
    const struct {
        const char *value, *hundredths;
    } cases[] = {{"50.0199999", "5002"}, {"50.016", "5002"}, {"50.014", "5001"},  {"148.159", "14816"},
                 {"20.0649", "2006"},    {"-0.004", "0"},    {"-0.016", "-2"},    {"0.29", "29"},
                 {"25.375", "2538"},     {"1e-9", "0"}};
    for (const auto &c : cases) {
        stored << QLatin1String(c.value);
        expected << QLatin1String(c.hundredths);
    }
    const QByteArray p = write(addRow({{"R-TraceData", stored.join(';')}}));
    // The right trace is the first TRCFMT=1 block, since the row has no left data.
    const qsizetype from = p.indexOf("TRCFMT=1;");
    ASSERT_GE(from, 0);
    QStringList written;
    // Collects R= lines until the first other line after them; trimmed drops the CR left by the
    // split.
    for (const QByteArray &line : p.mid(from).split('\n')) {
        if (line.startsWith("R="))
            written << QString::fromLatin1(line.mid(2).trimmed()).split(';');
        else if (!written.isEmpty())
            break;
    }
    EXPECT_EQ(written, expected);
}
