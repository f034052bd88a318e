#include "vca_trace_test_support.h"

#include "base/app_globals.h"
#include "trace/unhandled_records.h"

#include <QScopeGuard>

#include <stdexcept>

namespace {

const QString Right = QStringLiteral("2500;2450;2300;2200;2300;2450;2600;2650;2600;2500;2450;2480");
const QString Left = QStringLiteral("2480;2450;2500;2600;2650;2600;2450;2300;2200;2300;2450;2500");
const QString ZRight = QStringLiteral("-10;-12;-15;-20;-15;-12;-10;-8;-5;-3;-5;-8");
const QString ZLeft = QStringLiteral("-8;-5;-3;-5;-8;-10;-12;-15;-20;-15;-12;-10");
const QString ShelfRight = QStringLiteral("2300;2250;0;0;2100;2250;2400;2450;2400;2300;2250;2280");
const QString ShelfAngles = QStringLiteral("0;3000;6000;9000;12000;15000;18000;21000;24000;27000;30000;33000");

QString numbers(int first, int count, int step = 1)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::number(first + i * step);
    return out.join(QLatin1Char(';'));
}

} // namespace

TEST(VcaTraceLabels, LookupPrefersLaterLineThenStandaloneLabel)
{
    const clsVCATrace t = parsed("DBL=1\nFMFR=Acme\nDBL=2\nREM=\"quoted\" value \nXDBL=9\nFPINB=1;0\n"
                                 "ZA=5\n_ZFMT=7\nPolish=Yes");
    struct Case {
        const char *label;
        const char *value;
    } cases[] = {
        {"DBL=", "2"},            // a later line wins over the first line
        {"dbl=", "2"},            // case never matters
        {"FMFR=", "Acme"},
        {"REM=", "quoted value "}, // quotes removed, blanks kept
        {"POLISH=", "Yes"},       // value keeps its own case
        {"PINB=", ""},            // never inside "FPINB="
        {"A=", ""},               // never inside "ZA="
        {"ZFMT=", ""},            // never inside "_ZFMT="
        {"NONE=", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(t.VCALabelGetAll(QLatin1String(c.label)), QLatin1String(c.value)) << c.label;

    // The first line alone, and a label standing after a blank inside a value.
    EXPECT_EQ(parsed("DBL=17\nFMFR=x").VCALabelGetAll("DBL="), QStringLiteral("17"));
    const clsVCATrace fallback = parsed(fixturePacket("label_fallback.vca"));
    EXPECT_EQ(fallback.VCALabelGetAll("DBL="), QStringLiteral("19 here"));
    EXPECT_EQ(fallback.DBL(), 19);
    EXPECT_EQ(fallback.VCALabelValue("PINB=", 0), QString());
    EXPECT_EQ(fallback.VCALabelValue("FPINB=", 1), QStringLiteral("0"));
}

TEST(VcaTraceLabels, PerEyeParts)
{
    const clsVCATrace t = parsed("HBOX=;51.0\nVBOX=40\nCIRC=1;2;3\nFED=4;\n");
    struct Case {
        const char *label;
        int side;
        const char *value;
    } cases[] = {
        {"HBOX=", 0, "51.0"}, {"HBOX=", 1, "51.0"}, {"HBOX=", 2, ";51.0"}, {"VBOX=", 0, "40"},
        {"VBOX=", 1, "40"},   {"VBOX=", 2, "40"},   {"CIRC=", 0, "1"},     {"CIRC=", 1, "2;3"},
        {"FED=", 1, "4"},     {"NONE=", 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(t.VCALabelValue(QLatin1String(c.label), c.side), QLatin1String(c.value)) << c.label << c.side;
}

TEST(VcaTraceLabels, ValueArrayFields)
{
    const clsVCATrace t = parsed("REQ=FIL\nPAIR=a;b\nONE=x\nTHREE=1;;3\n");
    struct Case {
        const char *label;
        int arrayNum;
        const char *value;
        int ubound;
    } cases[] = {
        {"PAIR=", 1, "b", 1}, {"PAIR=", 5, "", 1},  {"PAIR=", -1, "", 1}, {"ONE=", 7, "x", 0},
        {"THREE=", 1, "", 2}, {"THREE=", 2, "3", 2}, {"NONE=", 0, "", 0},
    };
    for (const auto &c : cases) {
        int ubound = -9;
        EXPECT_EQ(t.ExtractVCAValueArray(QLatin1String(c.label), c.arrayNum, ubound), QLatin1String(c.value));
        EXPECT_EQ(ubound, c.ubound) << c.label;
    }
}

TEST(VcaTraceLabels, MultiLineRuns)
{
    const clsVCATrace t = parsed("REQ=FIL\nDRILLE=1\ndrille=2\nFMFR=x\nDRILLE=3\n");
    EXPECT_EQ(t.VCALabelMultiLine("DRILLE=", 2), QStringLiteral("DRILLE=3"));
    EXPECT_EQ(t.VCALabelMultiLine("DRILLE=", 1), QStringLiteral("DRILLE=1\ndrille=2"));
    EXPECT_EQ(t.VCALabelMultiLine("DRILLE=", 0), QStringLiteral("DRILLE=1\ndrille=2\nDRILLE=3"));
    EXPECT_EQ(t.VCALabelMultiLine("DRILLE=", 3), QString());
    // A run on the first line is run 0; the next run is run 1.
    const clsVCATrace first = parsed("R=1\nR=2\nX=0\nR=3");
    EXPECT_EQ(first.VCALabelMultiLine("R=", 1), QStringLiteral("R=3"));
    EXPECT_EQ(first.VCALabelMultiLine("R=", 0), QStringLiteral("R=1\nR=2\nR=3"));
}

TEST(VcaTraceLabels, LookupsFollowAssignedPacket)
{
    clsVCATrace t = parsed("DBL=18\n");
    t.EntirePacket = "DBL=20\n";
    EXPECT_EQ(t.VCALabelGetAll("DBL="), QStringLiteral("20"));
    EXPECT_EQ(t.DBL(), 18);
}

TEST(VcaTraceAccessors, NewInstanceAndSidesOutOfRange)
{
    const clsVCATrace empty;
    EXPECT_EQ(empty.FCRV(0), 0);
    EXPECT_EQ(empty.VLframeType(), QString());
    EXPECT_EQ(empty.VLFrameTypeLongName(), QStringLiteral("?"));
    EXPECT_EQ(empty.Instructions(), QStringLiteral("Direct From Tracer"));

    const clsVCATrace t = parsed(fixturePacket("two_eyes_lf.vca"));
    EXPECT_THROW(t.A(2), std::out_of_range);
    EXPECT_THROW(t.EDA(-1), std::out_of_range);
    EXPECT_THROW(t.BEVC(2), std::out_of_range);
    EXPECT_EQ(t.TFormat(2), QString());
    EXPECT_EQ(t.Rx_ZDataString(-1), QString());
    EXPECT_EQ(t.RadianCount(2), 0);
    QStringList list{QStringLiteral("old")};
    t.Rx_GetRadianArray(2, list);
    EXPECT_EQ(list, QStringList{QString()});
    t.VCA_GetRadianArray(2, list);
    EXPECT_TRUE(list.isEmpty());
    t.Rx_GetRadianArray(0, list);
    EXPECT_EQ(list.join(QLatin1Char(';')), Right);
}

TEST(VcaTracePackets, LineEndsGiveTheSamePacketAndValues)
{
    const clsVCATrace crlf = parsed(fixturePacket("two_eyes_crlf.vca"));
    for (const char *name : {"two_eyes_cr.vca", "two_eyes_lf.vca"}) {
        SCOPED_TRACE(name);
        const clsVCATrace other = parsed(fixturePacket(name));
        EXPECT_EQ(other.EntirePacket, crlf.EntirePacket);
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(other.Rx_RadianString(side), crlf.Rx_RadianString(side));
            EXPECT_EQ(other.Rx_ZDataString(side), crlf.Rx_ZDataString(side));
            EXPECT_EQ(other.Rx_ShelfDataString(side), crlf.Rx_ShelfDataString(side));
        }
    }
    EXPECT_FALSE(crlf.EntirePacket.contains('\r'));
    EXPECT_FALSE(crlf.EntirePacket.contains("\n\n"));
    EXPECT_EQ(crlf.VCALabelGetAll("FMFR="), QStringLiteral("Acme Optical"));
    EXPECT_EQ(crlf.VCALabelValue("Polish=", 1), QStringLiteral("No"));
    EXPECT_EQ(crlf.DBL(), 18);
    EXPECT_EQ(crlf.VLframeType(), QStringLiteral("P"));
    EXPECT_EQ(crlf.VLFrameTypeLongName(), QStringLiteral("Plastic"));
    // Frame curves come from "FRCV=" or "BEVC=" only.
    EXPECT_EQ(crlf.FCRV(1), 6);
    EXPECT_EQ(crlf.BEVC(0), 6);
    EXPECT_EQ(crlf.TFormat(0), QStringLiteral("TRCFMT=1;12;E;R;F"));
    EXPECT_EQ(crlf.TFormat(1), QStringLiteral("TRCFMT=1;12;E;L;F"));
    EXPECT_EQ(crlf.RadianCount(1), 12);
    EXPECT_EQ(crlf.Rx_RadianString(0), Right);
    EXPECT_EQ(crlf.Rx_RadianString(1), Left);
    EXPECT_EQ(crlf.Rx_AngleString(0), QString());
    EXPECT_EQ(crlf.VCA_RadianString(1), Left);
    // The writer's plain Z records are read back.
    EXPECT_EQ(crlf.ZFormat(0), QStringLiteral("ZFMT=1;12;E;R;F"));
    EXPECT_EQ(crlf.Rx_ZDataString(0), ZRight);
    EXPECT_EQ(crlf.Rx_ZDataString(1), ZLeft);
    EXPECT_EQ(crlf.SFormat(0), QStringLiteral("_SHLFFMT=1;12;U;R;F"));
    EXPECT_EQ(crlf.Rx_ShelfDataString(0), ShelfRight);
    EXPECT_EQ(crlf.Rx_ShelfAngleString(0), ShelfAngles);
    EXPECT_EQ(crlf.SDataCount(0), 12);
    // Measures come from the trace, not from "HBOX=".
    EXPECT_EQ(crlf.A(0), 51);
    EXPECT_EQ(crlf.B(0), 47);
    EXPECT_EQ(crlf.c(0), 153.01);
    EXPECT_EQ(crlf.ED(0), 53);
    EXPECT_EQ(crlf.EDA(0), 30);
}

TEST(VcaTracePackets, Format5HoldsMillimetres)
{
    const clsVCATrace five = parsed(fixturePacket("format5.vca"));
    const clsVCATrace one = parsed(fixturePacket("two_eyes_lf.vca"));
    EXPECT_EQ(five.Rx_RadianString(0), QStringLiteral("25;24.5;23;22;23;24.5;26;26.5;26;25;24.5;24.8"));
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(five.A(side), one.A(side));
        EXPECT_EQ(five.B(side), one.B(side));
        EXPECT_EQ(five.c(side), one.c(side));
        EXPECT_EQ(five.ED(side), one.ED(side));
        EXPECT_EQ(five.EDA(side), one.EDA(side));
    }
    EXPECT_EQ(five.Rx_ShelfDataString(0), QStringLiteral("20.5;20;20.25;21"));

    // A derived eye of a format-5 block gets its mirrored angles in degrees.
    const clsVCATrace right = parsed("TRCFMT=5;4;U;R;F\nR=25;26;27;28\nA=0;90;180;270\n"
                                     "_SHLFFMT=5;4;U;R;F\n_S=20;21;22;23\n_SA=45;90;180;270.5\n");
    EXPECT_EQ(right.Rx_RadianString(1), QStringLiteral("27;26;25;28"));
    EXPECT_EQ(right.Rx_AngleString(1), QStringLiteral("0;90;180;270"));
    EXPECT_EQ(right.Rx_ShelfDataString(1), QStringLiteral("22;21;20;23"));
    EXPECT_EQ(right.Rx_ShelfAngleString(1), QStringLiteral("0;90;135;269.5"));
    EXPECT_EQ(right.A(1), right.A(0));
    EXPECT_EQ(right.B(1), right.B(0));
}

TEST(VcaTracePackets, FiveLineEndsAfterOneAndAfterRepeatedNormalisation)
{
    const QByteArray packet("HBOX=1\r\n\r\n\r\n\r\n\r\nVBOX=2\r\n");
    EXPECT_EQ(parsed(packet).EntirePacket, QByteArray("HBOX=1\nVBOX=2\n"));
}

TEST(VcaTraceRecords, RadiusRecordsSkipValuesNotAboveZero)
{
    const clsVCATrace t = parsed(fixturePacket("skipped_radii.vca"));
    EXPECT_EQ(t.Rx_RadianString(0), QStringLiteral("2500;2510;2520"));
    EXPECT_EQ(t.Rx_RadianString(1), QStringLiteral("2400;2410;2420"));
    EXPECT_EQ(t.RadianCount(0), 3);
}

TEST(VcaTraceRecords, CountsCutAndRecordKinds)
{
    struct Case {
        const char *packet;
        const char *radii;
        const char *angles;
    } cases[] = {
        // A smaller count cuts within a record.
        {"TRCFMT=1;3;U;R;F\nR=1;2;3;4\nA=0;1;2;3\nTRCFMT=1;1;E;L;F\nR=9", "1;2;3", "0;1;2"},
        // Lower-case "r=" is no radius record, lower-case "a=" is an angle record.
        {"TRCFMT=1;2;U;R;F\nr=7;8\nR=1;2\na=5;6\nTRCFMT=1;1;E;L;F\nR=9", "1;2", "5;6"},
        // An angle record ending in ";" adds an empty angle that counts.
        {"TRCFMT=1;3;U;R;F\nR=1;2;3\nA=10;20;\nA=30\nTRCFMT=1;1;E;L;F\nR=9", "1;2;3", "10;20;"},
        // A count of 0 is a broken block: the eye is the other's mirror (of one
        // point: none).
        {"TRCFMT=1;?;U;R;F\nR=0;4;5\nA=1;2\nTRCFMT=1;1;E;L;F\nR=9", "", ""},
        // The same format line twice: the block starts at the first and ends at the next.
        {"TRCFMT=1;2;E;R;F\nR=1;2\nTRCFMT=1;2;E;R;F\nR=3;4\nTRCFMT=1;1;E;L;F\nR=9", "1;2", ""},
        // Where the text also ends another line (a job's number read to the
        // line end), the block starts at the line that is the format line.
        {"JOB=1TRCFMT=1;2;E;R;F\nR=1;2\nTRCFMT=1;2;E;R;F\nR=3;4\nTRCFMT=1;1;E;L;F\nR=9", "3;4", ""},
        {"JOB=1TRCFMT=1;2;E;R;F\nR=1;2\nTRCFMT=1;1;E;L;F\nR=9", "1;2", ""},
        // A later line that holds the text after other text is no format
        // line beside one that begins with it.
        {"TRCFMT=1;2;E;R;F\nR=1;2\nJOB=1TRCFMT=1;2;E;R;F\nR=3;4\nTRCFMT=1;1;E;L;F\nR=9", "1;2", ""},
        // A count larger than the eye's own records (up to its block's end):
        // a cut block, read as none, so the eye is the other's mirror.
        {"TRCFMT=1;5;E;R;F\nR=1;2\nTRCFMT=1;2;E;L;F\nR=8;9", "9;8", ""},
        // A value of another label ending in "R=" is no radius record.
        {"TRCFMT=1;2;E;R;F\nFMFR=3M\nR=1;2\nTRCFMT=1;1;E;L;F\nR=9", "1;2", ""},
    };
    for (const auto &c : cases) {
        const clsVCATrace t = parsed(c.packet + QByteArray("\n"));
        EXPECT_EQ(t.Rx_RadianString(0), QLatin1String(c.radii)) << c.packet;
        EXPECT_EQ(t.Rx_AngleString(0), QLatin1String(c.angles)) << c.packet;
    }
}

// A trace's records end where the next block's format line begins, of any
// kind: the "R=" and "A=" lines of a block after it (a thickness block, a
// vendor's block, a Z or shelf block of its eye) are not the outline's, and
// the packet reads alike whatever order its blocks stand in. The lines no
// block of the program reads travel with the kept lines, in a job run too.
TEST(VcaTraceRecords, ATraceReadsOnlyTheRecordsOfItsOwnBlock)
{
    const QByteArray right = "TRCFMT=1;12;E;R;F\n" + ("R=" + Right.toLatin1()) + "\n";
    const QByteArray left =
        "TRCFMT=1;12;U;L;F\n" + ("R=" + Left.toLatin1()) + "\nA=" + ShelfAngles.toLatin1() + "\n";
    const QByteArray angles = "A=0;1000;2000;3000;4000;5000;6000;7000;8000;9000;10000;11000\n";
    const QByteArray thickness = "STHKFMT=1;12;U;R;F\nR=" + numbers(200, 12).toLatin1() + "\n" + angles +
                                 "T=" + numbers(300, 12).toLatin1() + "\n";
    const struct {
        const char *name;
        QByteArray packet;
        QByteArrayList kept; // lines that travel, in every run
    } cases[] = {
        {"a thickness block before the traces", thickness + right + left, thickness.trimmed().split('\n')},
        {"a thickness block between the traces", right + thickness + left, thickness.trimmed().split('\n')},
        {"a thickness block after the traces", right + left + thickness, thickness.trimmed().split('\n')},
        {"a thickness header in lower case", right + thickness.toLower() + left,
         thickness.toLower().trimmed().split('\n')},
        {"a vendor's block", right + "VNDFMT=2;12\n" + angles + left, {"VNDFMT=2;12", angles.trimmed()}},
        {"a Z block of the eye", right + "ZFMT=1;4;E;R;F\nZ=1;2;3;4\n" + angles + left, {angles.trimmed()}},
        {"the edger's Z block of the eye",
         right + "_ZFMT=1;4;E;R;F\n_Z=1;2;3;4\n" + angles + left,
         {angles.trimmed()}},
        {"a shelf block of the eye",
         right + "_SHLFFMT=1;4;E;R;F\n_S=2000;2100;2200;2100\n" + angles + left,
         {angles.trimmed()}},
    };
    const auto restore = qScopeGuard([] { app::CommandLineJobMode = false; });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        app::CommandLineJobMode = false;
        const clsVCATrace t = parsed(c.packet);
        EXPECT_EQ(t.TFormat(0), QStringLiteral("TRCFMT=1;12;E;R;F"));
        EXPECT_EQ(t.Rx_RadianString(0), Right);
        EXPECT_EQ(t.Rx_AngleString(0), QString());
        EXPECT_EQ(t.Rx_RadianString(1), Left);
        EXPECT_EQ(t.Rx_AngleString(1), ShelfAngles);
        for (const bool job : {false, true}) {
            app::CommandLineJobMode = job;
            const QByteArrayList kept = mod_Quarn_DB::GetUnhandledOMARecords(c.packet).split('\n');
            for (const QByteArray &line : c.kept)
                EXPECT_TRUE(kept.contains(line + '\r') || kept.contains(line))
                    << line.toStdString() << " job " << job;
        }
    }
    // A trace announcing its angles whose "A=" lines stand in another block
    // is cut short: the eye takes the other's mirror image.
    const clsVCATrace cut = parsed("TRCFMT=1;12;U;R;F\nR=" + Right.toLatin1() + "\n" + thickness + left);
    EXPECT_EQ(cut.Fault(clsVCATrace::Block::Trace, 0), clsVCATrace::BlockFault::Cut);
}

// A Z header inside another record's line (a job's number, a DBL read to the
// line end) heads the eye's block only where no line begins with a header of
// the eye and a value line follows it.
TEST(VcaTraceRecords, AZHeaderInsideARecordYieldsToOneThatBeginsALine)
{
    using Fault = clsVCATrace::BlockFault;
    const QByteArray right = "TRCFMT=1;4;E;R;F\nR=2500;2400;2300;2400\n";
    struct Case {
        QByteArray packet;
        const char *heights;
        Fault fault;
    } cases[] = {
        {"ZFMT=1;4;E;R;F\nZ=1;2;3;4\nJOB=1ZFMT=1;4;E;R;F\nZ=5;6;7;8\n", "1;2;3;4", Fault::None},
        {"JOB=1ZFMT=1;4;E;R;F\nZ=5;6;7;8\nZFMT=1;4;E;R;F\nZ=1;2;3;4\n", "1;2;3;4", Fault::None},
        {"_ZFMT=1;4;E;R;F\n_Z=1;2;3;4\nJOB=1_ZFMT=1;4;E;R;F\n_Z=5;6;7;8\n", "1;2;3;4", Fault::None},
        {"ZFMT=1;4;E;R;F\nZ=1;2;3\nJOB=1ZFMT=1;4;E;R;F\nZ=5;6;7;8\n", "", Fault::Cut},
        {right + "JOB=1ZFMT=1;4;E;R;F\nZ=5;6;7;8\n", "5;6;7;8", Fault::None},
        {right + "DBL=1e4 ZFMT=1;4;E;R;F\nZ=1;2;3\n", "", Fault::Cut},
        // Without a value line it heads no block.
        {right + "DBL=1e4 ZFMT=1;4;E;R;F\nZFMT=1;4;E;L;F\nZ=1;2;3;4\n", "", Fault::None},
        {right + "ZFMT=1;4;E;L;F\nZ=1;2;3;4\nJOB=1ZFMT=1;4;E;R;F\n", "", Fault::None},
    };
    for (const Case &c : cases) {
        const clsVCATrace t = parsed(c.packet);
        EXPECT_EQ(t.Rx_ZDataString(0), QLatin1String(c.heights)) << c.packet.toStdString();
        EXPECT_EQ(t.Fault(clsVCATrace::Block::Z, 0), c.fault) << c.packet.toStdString();
    }
}

TEST(VcaTraceRecords, RightEyeNeverTakesTheLeftEyesAngles)
{
    const clsVCATrace t = parsed(fixturePacket("angles_left_only.vca"));
    EXPECT_EQ(t.Rx_RadianString(0), Right);
    EXPECT_EQ(t.Rx_AngleString(0), QString());
    EXPECT_EQ(t.Rx_RadianString(1), Left);
    EXPECT_EQ(t.Rx_AngleString(1), QStringLiteral("0;2500;6000;9000;12000;15000;18000;21000;24000;27000;30000;33000"));
    EXPECT_TRUE(t.EvenAngles(0));
    EXPECT_FALSE(t.EvenAngles(1)); // 25 degrees, then steps of 35 and 30
}

TEST(VcaTraceRecords, CurvesAndFrameTypeLetter)
{
    struct Case {
        const char *packet;
        double frameRight, frameLeft, bevelRight;
        const char *letter;
    } cases[] = {
        {"BEVC=5.25;5.5\nETYP=1\nFTYP=1", 5.25, 5.5, 5.25, "P"},
        {"FRCV=4\nETYP=1\nFTYP=2", 4, 4, 4, "M"},
        {"ETYP=2\nFTYP=1", 6, 6, 6, "R"},
        {"ETYP=3", 6, 6, 6, "G"},
        {"ETYP=7\nFTYP=1", 6, 6, 6, "?"},
        {"FTYP=4", 6, 6, 6, "G"},
        {"FTYP=3\nETYP=0", 6, 6, 6, "R"},
        {"FTYP=1.5", 6, 6, 6, "?"},
        {"FTYP=?;?", 6, 6, 6, "?"},
    };
    for (const auto &c : cases) {
        const clsVCATrace t =
            parsed(QByteArray("REQ=FIL\n") + c.packet + "\nTRCFMT=1;2;E;R;F\nR=1;2\nTRCFMT=1;2;E;L;F\nR=3;4\n");
        EXPECT_EQ(t.FCRV(0), c.frameRight) << c.packet;
        EXPECT_EQ(t.FCRV(1), c.frameLeft) << c.packet;
        EXPECT_EQ(t.BEVC(0), c.bevelRight) << c.packet;
        EXPECT_EQ(t.VLframeType(), QLatin1String(c.letter)) << c.packet;
    }
}

TEST(VcaTraceRecords, ShelfLabelsUnderscoreOrPlain)
{
    const clsVCATrace underscore = parsed(fixturePacket("shelf_underscore.vca"));
    EXPECT_EQ(underscore.SFormat(0), QStringLiteral("_SHLFFMT=1;12;U;R;F"));
    EXPECT_EQ(underscore.Rx_ShelfDataString(0), ShelfRight);
    EXPECT_EQ(underscore.Rx_ShelfAngleString(0), ShelfAngles);

    const clsVCATrace plain = parsed(fixturePacket("shelf_plain.vca"));
    EXPECT_EQ(plain.SFormat(1), QStringLiteral("SHLFFMT=1;12;U;L;F"));
    EXPECT_EQ(plain.Rx_ShelfDataString(1), ShelfRight);
    EXPECT_EQ(plain.Rx_ShelfAngleString(1), ShelfAngles);
    EXPECT_EQ(plain.SDataCount(1), 12);
    // A lower-case format line counts; its value records only as "S=".
    const clsVCATrace lower = parsed("shlffmt=1;2;E;R;F\ns=1;2\nS=3;4\nSHLFFMT=1;1;E;L;F\nS=5\n");
    EXPECT_EQ(lower.Rx_ShelfDataString(0), QStringLiteral("3;4"));
    // A side letter without a field after it is no format line of that eye.
    const clsVCATrace noSide = parsed("_SHLFFMT=1;2;E;R\n_S=1;2\n");
    EXPECT_EQ(noSide.SFormat(0), QString());
    // A format line without "U" has no angles even with angle records.
    const clsVCATrace even = parsed("_SHLFFMT=1;2;E;R;F\n_S=1;2\n_SA=0;18000\n_SHLFFMT=1;1;E;L;F\n_S=7\n");
    EXPECT_EQ(even.Rx_ShelfAngleString(0), QString());
    // A block starts at its format line rather than where a job's number ends with its text.
    const clsVCATrace inJob = parsed("JOB=1_SHLFFMT=1;2;E;R;F\n_S=1;2\n_SHLFFMT=1;2;E;R;F\n_S=3;4\n");
    EXPECT_EQ(inJob.Rx_ShelfDataString(0), QStringLiteral("3;4"));
}

TEST(VcaTraceRecords, ZRecordsInBothSpellings)
{
    const clsVCATrace plain = parsed(fixturePacket("z_plain.vca"));
    EXPECT_EQ(plain.ZFormat(0), QStringLiteral("ZFMT=1;12;U;R;F"));
    EXPECT_EQ(plain.Rx_ZDataString(0), ZRight);
    EXPECT_EQ(plain.Rx_ZAngleString(0), ShelfAngles);
    EXPECT_EQ(plain.Rx_ZDataString(1), ZLeft);
    EXPECT_EQ(plain.VCA_ZAngleString(1), ShelfAngles);
    EXPECT_EQ(plain.ZDataCount(1), 12);

    // With "_ZFMT=" records the plain ones are ignored.
    const clsVCATrace underscore = parsed(fixturePacket("z_underscore.vca"));
    EXPECT_EQ(underscore.ZFormat(0), QStringLiteral("_ZFMT=1;12;E;R;F"));
    EXPECT_EQ(underscore.Rx_ZDataString(0), ZRight);
    EXPECT_EQ(underscore.Rx_ZDataString(1), ZLeft);
}

// Each eye takes its heights from the block that gives them: the edger's
// labels where that eye has such a block, else the plain ones; a block for
// both eyes gives the left the right's mirrored. An eye with an outline of
// its own and no heights takes none.
TEST(VcaTraceRecords, EachEyeTakesItsHeightsFromTheBlockThatGivesThem)
{
    const QByteArray traces = "TRCFMT=1;4;E;R;F\nR=2500;2500;2500;2500\nTRCFMT=1;4;E;L;F\nR=2500;2500;2500;2500\n";
    const struct {
        const char *name;
        QByteArray packet;
        QString right, left;
    } cases[] = {
        {"the edger's right, a plain left", traces + "_ZFMT=1;4;E;R;F\n_Z=150;160;170;180\nZFMT=1;4;E;L;F\nZ=250;260;270;280\n",
         QStringLiteral("150;160;170;180"), QStringLiteral("250;260;270;280")},
        {"a plain right, the edger's left", traces + "ZFMT=1;4;E;R;F\nZ=150;160;170;180\n_ZFMT=1;4;E;L;F\n_Z=250;260;270;280\n",
         QStringLiteral("150;160;170;180"), QStringLiteral("250;260;270;280")},
        {"the edger's right only", traces + "_ZFMT=1;4;E;R;F\n_Z=150;160;170;180\n",
         QStringLiteral("150;160;170;180"), QString()},
        {"one block for both eyes, the left's the right's mirrored", traces + "_ZFMT=1;4;E;B;F\n_Z=1;2;3;4\n",
         QStringLiteral("1;2;3;4"), QStringLiteral("3;2;1;4")},
        {"both kinds for the right", traces + "ZFMT=1;4;E;R;F\nZ=1;2;3;4\n_ZFMT=1;4;E;R;F\n_Z=150;160;170;180\n",
         QStringLiteral("150;160;170;180"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const clsVCATrace t = parsed(c.packet);
        EXPECT_EQ(t.Rx_ZDataString(0), c.right);
        EXPECT_EQ(t.Rx_ZDataString(1), c.left);
    }
    // Without an outline of its own, the left takes the right's mirrored; so
    // does a left whose outline was not read where the right has none either
    // (an outline of one point, a cut one, none), as its export will read.
    const QByteArray z = "_ZFMT=1;4;E;R;F\n_Z=1;2;3;4\n";
    for (const QByteArray &outlines :
         {QByteArray("TRCFMT=1;4;E;R;F\nR=2500;2500;2500;2500\n"), QByteArray("TRCFMT=1;1;E;L;F\nR=2500;2500\n"),
          QByteArray("TRCFMT=1;4;E;L;F\nR=2500;2500\n"), QByteArray("TRCFMT=1;1;E;R;F\nR=1\nTRCFMT=1;0;E;L;F\nR=1\n")})
        EXPECT_EQ(parsed(outlines + z).Rx_ZDataString(1), QStringLiteral("3;2;1;4")) << outlines.toStdString();
    // Not beside the right's outline read, nor an outline of a format not read.
    for (const QByteArray &outlines : {QByteArray("TRCFMT=1;4;E;R;F\nR=2500;2500;2500;2500\nTRCFMT=1;1;E;L;F\nR=1\n"),
                                       QByteArray("TRCFMT=2;4;E;L;F\nR=2500;2500;2500;2500\n")})
        EXPECT_EQ(parsed(outlines + z).Rx_ZDataString(1), QString()) << outlines.toStdString();
}

// A block of a format not read keeps the right without values while the lines
// kept for the writer carry it back; on another record's line it goes with
// that line, and the right takes the left's mirrored, as its export reads.
TEST(VcaTraceRecords, ABlockOfAFormatNotReadKeepsItsEyeWithoutValuesWhileItTravels)
{
    const QByteArray outline = "TRCFMT=1;4;E;R;F\nR=2500;2500;2500;2500\n";
    const struct {
        QByteArray packet;
        QString right;
    } heights[] = {
        {"ZFMT=2;4;E;R;F\nZ=1;2;3;4\n", QString()},
        {"R=25;24 ZFMT=2;4;E;R;F\nZ=1;2;3;4\n", QString()},
        {"DBL=18 ZFMT=2;4;E;R;F\nZ=1;2;3;4\n", QString()},
        {"DBL=1e4 ZFMT=2;4;E;R;F\nZ=1;2;3;4\n", QStringLiteral("7;6;5;8")},
        {"DBL=18\nDBL=1e4 ZFMT=2;4;E;R;F\nZ=1;2;3;4\n", QStringLiteral("7;6;5;8")},
        {"FMFR=A ZFMT=2;4;E;R;F\nZ=1;2;3;4\n", QStringLiteral("7;6;5;8")},
        {"BEVP=3 _ZFMT=2;4;E;R;F\n_Z=1;2;3;4\n", QStringLiteral("7;6;5;8")},
    }, shelves[] = {
        {outline + "_SHLFFMT=0;4;E;R;F\n_S=1;2;3;4\n", QString()},
        {outline + "FMFR=A _SHLFFMT=0;4;E;R;F\n_S=1;2;3;4\n", QStringLiteral("7;6;5;8")},
        {outline + "DBL=18 _SHLFFMT=0;4;E;R;F\n_S=1;2;3;4\n", QStringLiteral("7;6;5;8")},
    };
    for (const bool job : {false, true}) {
        app::CommandLineJobMode = job;
        for (const auto &c : shelves)
            EXPECT_EQ(parsed("REQ=FIL\n" + c.packet + "_SHLFFMT=1;4;E;L;F\n_S=5;6;7;8\n").Rx_ShelfDataString(0),
                      c.right)
                << job << " " << c.packet.toStdString();
    }
    app::CommandLineJobMode = false;
    for (const auto &c : heights)
        EXPECT_EQ(parsed("REQ=FIL\n" + c.packet + "ZFMT=1;4;E;L;F\nZ=5;6;7;8\n").Rx_ZDataString(0), c.right)
            << c.packet.toStdString();
}

TEST(VcaTraceRecords, CountOf395OverRecordsOfTen)
{
    const clsVCATrace t = parsed(fixturePacket("count_395.vca"));
    // Z value records are taken whole, their angles stop at the count.
    EXPECT_EQ(t.Rx_ZDataString(0), numbers(1000, 400));
    EXPECT_EQ(t.Rx_ZAngleString(0), numbers(0, 395, 90));
    EXPECT_EQ(t.ZDataCount(0), 395);
    // A shelf stops at the count within a record, and never reads on into the
    // other eye's records: the right one, 390 values of 395, is cut and
    // becomes the left one's mirror image.
    EXPECT_EQ(t.Fault(clsVCATrace::Block::Shelf, 0), clsVCATrace::BlockFault::Cut);
    EXPECT_EQ(t.Fault(clsVCATrace::Block::Shelf, 1), clsVCATrace::BlockFault::None);
    EXPECT_EQ(t.Rx_ShelfDataString(1), numbers(1000, 395));
    const QStringList right = t.Rx_ShelfDataString(0).split(QLatin1Char(';'));
    ASSERT_EQ(right.size(), 395);
    EXPECT_EQ(right[0], QStringLiteral("1197")); // item (395 / 2 + 1 - 1 - 0), halves to even
    EXPECT_EQ(t.SDataCount(0), 395);
    EXPECT_EQ(t.Rx_ZDataString(1), numbers(1000, 12));
}

TEST(VcaTraceRecords, LongRecordLineIsReadWhole)
{
    const clsVCATrace t = parsed(fixturePacket("long_line.vca"));
    QStringList radii;
    t.Rx_GetRadianArray(0, radii);
    ASSERT_EQ(radii.size(), 600);
    EXPECT_EQ(radii[599], QStringLiteral("2504")); // 2500 + 599 % 7
    EXPECT_EQ(t.DBL(), 18);
}

TEST(VcaTraceRecords, FramebaseEstimate)
{
    auto packet = [](const QString &radii, const QString &z) {
        return parsed("TRCFMT=1;10;E;R;F\nR=" + radii.toLatin1() + "\nZFMT=1;10;E;R;F\nZ=" + z.toLatin1() + "\n");
    };
    const QString radii = numbers(2500, 10, 0);
    // Opposite points 25 mm out, 0.2 mm deep: a surface radius of (0.04 + 625) / 0.4 mm.
    EXPECT_NEAR(packet(radii, numbers(20, 10, 0)).ComputeFramebase(0), 530.0 / ((0.04 + 625.0) / 0.4), 1e-9);
    // Heights that cancel across the centre give no sag: 0.1.
    EXPECT_EQ(packet(radii, QStringLiteral("5;5;5;5;5;-5;-5;-5;-5;-5")).ComputeFramebase(0), 0.1);
    // A steep surface is held at 15.
    EXPECT_EQ(packet(radii, numbers(2000, 10, 0)).ComputeFramebase(0), 15);
    // Fewer than 10 points, or other counts of Z values and radii: 6.0.
    EXPECT_EQ(packet(radii, numbers(20, 9, 0)).ComputeFramebase(0), 6.0);
    EXPECT_EQ(parsed("TRCFMT=1;3;E;R;F\nR=1;2;3\nZFMT=1;3;E;R;F\nZ=1;2;3\n").ComputeFramebase(0), 6.0);
}

TEST(VcaTraceRecords, PictureScaleCentredOnTheMiddle)
{
    const clsVCATrace t;
    TracePicture picture(QSize(254, 127), 254, 254); // 25.4 x 12.7 mm
    const double oldBias = app::HBias;
    app::HBias = 2;
    clsVCATraceTestAccess::SetPictureScale(t, picture);
    app::HBias = oldBias;
    EXPECT_NEAR(picture.scaleLeft(), -6.35, 1e-9);
    EXPECT_NEAR(picture.scaleTop(), -6.35, 1e-9);
    EXPECT_NEAR(picture.scaleWidth(), 12.7, 1e-9);
    EXPECT_NEAR(picture.scaleHeight(), 12.7, 1e-9);
}

TEST(VcaTraceRecords, Sagitta)
{
    const clsVCATrace t;
    EXPECT_EQ(clsVCATraceTestAccess::ComputeSagitta(t, 0, 1.5, 50), 9999999);
    // r = 100 mm, chord 50 mm: 100 - sqrt(10000 - 625).
    EXPECT_EQ(clsVCATraceTestAccess::ComputeSagitta(t, 5, 1.5, 50), 3.1754);
    EXPECT_EQ(clsVCATraceTestAccess::ComputeSagitta(t, -5, 1.5, 50), -3.1754);
}

TEST(VcaTraceMirroring, FourHundredEvenlySpacedValues)
{
    const clsVCATrace t;
    QString values = numbers(0, 400), angles;
    clsVCATraceTestAccess::MirrorSide(t, values, angles);
    const QStringList out = values.split(QLatin1Char(';'));
    ASSERT_EQ(out.size(), 400);
    EXPECT_EQ(out[0], QStringLiteral("200"));
    EXPECT_EQ(out[1], QStringLiteral("199"));
    EXPECT_EQ(out[201], QStringLiteral("399"));
    EXPECT_EQ(angles, QString());
}

TEST(VcaTraceMirroring, ByIndexOrByOwnAngles)
{
    const clsVCATrace t;
    struct Case {
        const char *values, *angles, *mirroredValues, *mirroredAngles;
    } cases[] = {
        // By index: output j is input (3 - j) mod 5.
        {"0;1;2;3;4", "", "3;2;1;0;4", ""},
        {"a;b;c", "1;2", "b;a;c", "1;2"}, // angles of another count stay as they are
        {"2500", "", "", ""},             // one item by index: nothing left
        {"2500", "4500", "2500", ""},     // one item with its angle: the angle goes
        {"", "", "", ""},
        // By angles: 0 -> 180, 4500 -> 13500, 18000 -> 0, 27000 stays; sorted
        // from the smallest angle.
        {"10;20;30;40", "0;4500;18000;27000", "30;20;10;40", "0;13500;18000;27000"},
        // Numbers come back in their shortest form.
        {"2500.0;2400;2300;2200", "0;9000;18000;27000", "2300;2400;2500;2200", "0;9000;18000;27000"},
        // Values of 0 or less (shelf gaps, Z values) mirror like the others.
        {"-12;0;15", "4500;9000;31500", "15;-12;0", "22500;13500;9000"},
        // The list starts at its smallest angle also when that lies above 4 degrees.
        {"1;2;3;4", "1000;2000;30000;35000", "2;1;4;3", "16000;17000;19000;24000"},
        // An angle that is no number takes the mirrored angle of the item before.
        {"1;2;3", "4500;?;9000", "3;2;1", "9000;13500;13500"},
    };
    for (const auto &c : cases) {
        QString v = QLatin1String(c.values), a = QLatin1String(c.angles);
        clsVCATraceTestAccess::MirrorSide(t, v, a);
        EXPECT_EQ(v, QLatin1String(c.mirroredValues)) << c.values;
        EXPECT_EQ(a, QLatin1String(c.mirroredAngles)) << c.values;
    }
}

TEST(VcaTraceMirroring, RightOnlyPacketDerivesTheLeftEye)
{
    const clsVCATrace t = parsed(fixturePacket("right_only.vca"));
    EXPECT_EQ(t.Rx_RadianString(0), Right);
    EXPECT_EQ(t.Rx_RadianString(1),
              QStringLiteral("2600;2450;2300;2200;2300;2450;2500;2480;2450;2500;2600;2650"));
    EXPECT_EQ(t.VCA_RadianString(1), t.Rx_RadianString(1));
    EXPECT_EQ(t.TFormat(1), QStringLiteral("TRCFMT=1;12;E;L;F"));
    EXPECT_EQ(t.RadianCount(1), 12);
    EXPECT_EQ(t.FCRV(1), 5.25);
    EXPECT_EQ(t.BEVC(1), 5.25);
    EXPECT_EQ(t.A(1), t.A(0));
    EXPECT_EQ(t.B(1), t.B(0));
    EXPECT_EQ(t.c(1), t.c(0));
    EXPECT_EQ(t.ED(1), t.ED(0));
    EXPECT_EQ(t.A(0), 51);

    // A left eye alone gives the right eye.
    const clsVCATrace left = parsed("TRCFMT=1;4;E;L;F\nR=1;2;3;4\n");
    EXPECT_EQ(left.TFormat(0), QStringLiteral("TRCFMT=1;4;E;R;F"));
    EXPECT_EQ(left.Rx_RadianString(0), QStringLiteral("3;2;1;4"));

    // The eye letter changes after the label: text before it keeps its letters
    // and the line its format.
    const clsVCATrace after = parsed("_Z=5;R;TRCFMT=5;4;E;R;F\nR=25;24;23;24\n");
    EXPECT_EQ(after.TFormat(1), QStringLiteral("_Z=5;R;TRCFMT=5;4;E;L;F"));
}

TEST(VcaTraceMirroring, FormatLineForBothEyes)
{
    const clsVCATrace t = parsed(fixturePacket("both_eyes_b.vca"));
    EXPECT_EQ(t.TFormat(0), QStringLiteral("TRCFMT=1;12;U;R;F"));
    EXPECT_EQ(t.TFormat(1), QStringLiteral("TRCFMT=1;12;U;L;F"));
    EXPECT_EQ(t.Rx_RadianString(0), Right);
    EXPECT_EQ(t.Rx_RadianString(1),
              QStringLiteral("2600;2450;2300;2200;2300;2450;2500;2480;2450;2500;2600;2650"));
    EXPECT_EQ(t.Rx_AngleString(1),
              QStringLiteral("0;3000;6000;9000;12000;15500;18000;21000;24000;27000;30000;33000"));
    EXPECT_EQ(t.FCRV(1), 4);
}

TEST(VcaTraceMirroring, ShelfAndZOfOneEye)
{
    const clsVCATrace right = parsed(fixturePacket("shelf_underscore.vca"));
    EXPECT_EQ(right.SFormat(1), QStringLiteral("_SHLFFMT=1;12;U;L;F"));
    EXPECT_EQ(right.SDataCount(1), 12);
    EXPECT_EQ(right.Rx_ShelfDataString(1).split(QLatin1Char(';')).size(), 12);
    EXPECT_EQ(right.VCA_SAngleString(1), right.Rx_ShelfAngleString(1));

    const clsVCATrace left = parsed(fixturePacket("shelf_plain.vca"));
    EXPECT_EQ(left.SFormat(0), QStringLiteral("SHLFFMT=1;12;U;R;F"));

    const clsVCATrace z = parsed("_ZFMT=1;4;E;B;F\n_Z=-1;-2;-3;-4\n");
    EXPECT_EQ(z.ZFormat(0), QStringLiteral("_ZFMT=1;4;E;R;F"));
    EXPECT_EQ(z.ZFormat(1), QStringLiteral("_ZFMT=1;4;E;L;F"));
    EXPECT_EQ(z.Rx_ZDataString(1), QStringLiteral("-3;-2;-1;-4"));
}

TEST(VcaTraceMirroring, NoTraceAtAll)
{
    const clsVCATrace t = parsed("REQ=FIL\nBEVC=5;7\n");
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(t.Rx_RadianString(side), QString());
        EXPECT_EQ(t.TFormat(side), QString());
        EXPECT_EQ(t.A(side), 0);
        EXPECT_EQ(t.ED(side), 0);
    }
    EXPECT_EQ(t.FCRV(1), 5); // the left eye takes the right eye's curves
}

TEST(VcaTraceRecords, AZeroRadiusOfOwnAnglesGoesWithItsAngle)
{
    const clsVCATrace t = parsed("TRCFMT=1;4;U;R;F\nR=2500;0;2600;2400\nA=0;9000;18000;27000\n");
    EXPECT_EQ(t.Rx_RadianString(0), QStringLiteral("2500;2600;2400"));
    EXPECT_EQ(t.Rx_AngleString(0), QStringLiteral("0;18000;27000"));
    // Measured at their own angles: 25 + 26 wide, 24 below the centre.
    EXPECT_DOUBLE_EQ(t.A(0), 51);
    EXPECT_DOUBLE_EQ(t.B(0), 24);
}

TEST(VcaTraceRecords, BlocksOfOtherFormatsAreNotReadAsNumbers)
{
    // Format 2 holds hex text: "1E0A" is no radius of 10^10 hundredths.
    const QByteArray packet = "HBOX=50;50\nTRCFMT=2;4;E;R;F\nR=1E0A;1D0B;0FFF;1E0A\nTRCFMT=2;4;E;L;F\n"
                              "R=1E0A;1D0B;0FFF;1E0A\nZFMT=3;4;E;R;F\nZ=7F;7E;7D;7C\n";
    const clsVCATrace t = parsed(packet);
    EXPECT_TRUE(t.UnreadableFormat());
    for (int side : {0, 1}) {
        EXPECT_EQ(t.Rx_RadianString(side), QString());
        EXPECT_EQ(t.RadianCount(side), 4);
        EXPECT_EQ(t.A(side), 0);
        EXPECT_EQ(t.ED(side), 0);
    }
    EXPECT_EQ(t.TFormat(0), QStringLiteral("TRCFMT=2;4;E;R;F"));
    EXPECT_EQ(t.Rx_ZDataString(0), QString());
    EXPECT_EQ(t.VCATracePacket(), packet); // kept whole

    EXPECT_FALSE(parsed("TRCFMT=5;4;E;R;F\nR=25;25;25;25\n").UnreadableFormat());
    // A Z block of another format alone leaves the trace readable.
    const clsVCATrace zOnly = parsed("TRCFMT=1;4;E;R;F\nR=2500;2500;2500;2500\nZFMT=3;4;E;R;F\nZ=7F;7E;7D;7C\n");
    EXPECT_FALSE(zOnly.UnreadableFormat());
    EXPECT_EQ(zOnly.Rx_ZDataString(0), QString());
    EXPECT_EQ(zOnly.Rx_RadianString(0), QStringLiteral("2500;2500;2500;2500"));
    EXPECT_FALSE(parsed("TRCFMT=1;4;E;R;F\nR=2500;2500;2500;2500\n").UnreadableFormat());
}

TEST(VcaTraceBroken, ABlockCutShortOfItsCountIsReadAsNoTrace)
{
    const QByteArray right = "TRCFMT=1;12;E;R;F\nR=" + Right.toLatin1() + "\n";
    const QByteArray cutLeft = "TRCFMT=1;12;E;L;F\nR=2480;2450;2500;26";
    // The cut left eye is the right one's mirror, as an eye without a trace is.
    const clsVCATrace both = parsed(right + cutLeft);
    const clsVCATrace rightOnly = parsed(right);
    EXPECT_FALSE(both.BrokenTrace(0));
    EXPECT_TRUE(both.BrokenTrace(1));
    EXPECT_EQ(both.Rx_RadianString(0), Right);
    EXPECT_EQ(both.Rx_RadianString(1), rightOnly.Rx_RadianString(1));
    EXPECT_EQ(both.B(1), rightOnly.B(1));

    // 400 points announced, 4 present (the last one cut): no eye at all.
    const clsVCATrace cut = parsed("TRCFMT=1;400;E;R;F\nR=2500;2450;2300;22");
    EXPECT_TRUE(cut.BrokenTrace(0));
    EXPECT_TRUE(cut.Rx_RadianString(0).isEmpty());
    EXPECT_TRUE(cut.Rx_RadianString(1).isEmpty());
    // More values than counted are no break: the counted ones are read.
    const clsVCATrace longer = parsed("TRCFMT=1;4;E;R;F\nR=2500;2450;2300;2200;2100");
    EXPECT_FALSE(longer.BrokenTrace(0));
    EXPECT_EQ(longer.Rx_RadianString(0), QStringLiteral("2500;2450;2300;2200"));
}

TEST(VcaTraceBroken, TextWithoutAKnownRecordIsNoPacket)
{
    for (const char *text : {"", "hello\nworld", "XJOB=1", "\x89PNG\r\n\x1a\n"})
        EXPECT_FALSE(parsed(text).IsPacket()) << text;
    for (const char *text : {"job=1", "junk\nREQ=FIL", "junk\r\nTRCFMT=1;4;E;R;F", "_zfmt=1",
                             "\x1cREQ=FIL\r\nJOB=1\r\n\x1d", "REM=Caf\xe9\tx\fy\r\n\x1a"})
        EXPECT_TRUE(parsed(text).IsPacket()) << text;

    // A binary file has line breaks by chance, and lines that start as a
    // record would: it holds NUL bytes, or control bytes on other lines.
    const QByteArray record = "\nA=1;2\n";
    const QByteArray noise(5000, '\x9c');
    const QByteArray binary[] = {
        QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) + noise + record, // NUL anywhere
        QByteArray("\x7f"
                   "ELF\x02\x01") +
            record, // a control byte first
        QByteArray("%PDF-1.4\n%\xe2\xe3\n") + noise + record + QByteArray(1, '\0'),
        noise.left(100) + "\x05" + record, // inside the first 4096 bytes
        // Past the first lines, a record counts only on a line without them.
        noise + "\nR=2500\x03\x04;2400\n",
        // A control byte on a line that is no record, wherever it stands.
        noise + record + "\x05;2\n",
    };
    for (const QByteArray &bytes : binary)
        EXPECT_FALSE(parsed(bytes).IsPacket()) << bytes.left(12).toHex().toStdString();
    EXPECT_TRUE(parsed(noise + record).IsPacket());
}

namespace
{

using Block = clsVCATrace::Block;
using Fault = clsVCATrace::BlockFault;

// "R" or "L": an eye's block of a kind.
QByteArray block(const char *format, char eye, const char *values, const char *angles = nullptr)
{
    QByteArray text = QByteArray(format).replace('E', eye) + "\n" + values + "\n";
    if (angles)
        text += QByteArray(angles) + "\n";
    return text;
}

} // namespace

TEST(VcaTraceBroken, EveryCountedBlockFollowsTheTracesRule)
{
    const QByteArray right = block("TRCFMT=1;4;E;E;F", 'R', "R=2500;2400;2300;2400");
    const QByteArray left = block("TRCFMT=1;4;E;E;F", 'L', "R=2500;2400;2300;2200");
    struct Case {
        const char *name;
        Block kind;
        QByteArray whole;  // the packet without the broken block
        QByteArray broken; // a block of the eye `side`
        int side;
        Fault fault;
    } cases[] = {
        {"shelf short of its count", Block::Shelf,
         right + left + block("_SHLFFMT=1;4;E;E;F", 'R', "_S=2300;2200;2100;2200"),
         block("_SHLFFMT=1;4;E;E;F", 'L', "_S=2300;2200"), 1, Fault::Cut},
        {"shelf angles short", Block::Shelf,
         right + left + block("_SHLFFMT=1;4;U;E;F", 'R', "_S=2300;2200;2100;2200", "_SA=0;9000;18000;27000"),
         block("_SHLFFMT=1;4;U;E;F", 'L', "_S=2300;2200;2100;2200", "_SA=0;9000"), 1, Fault::Cut},
        {"shelf count 0", Block::Shelf,
         right + left + block("_SHLFFMT=1;4;E;E;F", 'R', "_S=2300;2200;2100;2200"),
         block("_SHLFFMT=1;0;E;E;F", 'L', "_S=2300;2200;2100;2200"), 1, Fault::NoPoints},
        {"Z count below 0", Block::Z, right + left + block("_ZFMT=1;4;E;E;F", 'L', "_Z=1;2;3;4"),
         block("_ZFMT=1;-5;E;E;F", 'R', "_Z=1;2;3;4"), 0, Fault::NoPoints},
        {"Z short of its count", Block::Z, right + left + block("_ZFMT=1;4;E;E;F", 'R', "_Z=1;2;3;4"),
         block("_ZFMT=1;5;E;E;F", 'L', "_Z=1;2;3;4"), 1, Fault::Cut},
        {"trace count 0", Block::Trace, left, block("TRCFMT=1;0;E;E;F", 'R', "R=2500;2400;2300;2400"), 0,
         Fault::NoPoints},
        {"trace angles short", Block::Trace,
         block("TRCFMT=1;4;U;E;F", 'R', "R=2500;2400;2300;2400", "A=0;9000;18000;27000"),
         block("TRCFMT=1;4;U;E;F", 'L', "R=2500;2400;2300;2400", "A=0;9000;18000"), 1, Fault::Cut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const clsVCATrace t = parsed(c.whole + c.broken);
        const clsVCATrace without = parsed(c.whole);
        for (const Block kind : {Block::Trace, Block::Shelf, Block::Z})
            for (int side : {0, 1})
                EXPECT_EQ(t.Fault(kind, side), kind == c.kind && side == c.side ? c.fault : Fault::None);
        // The broken eye reads as one without the block: the other eye's
        // mirror image, never a shorter list; Z heights belong to the
        // outline, so an eye with its own outline takes none.
        const auto lists = [&](const clsVCATrace &p, int side) {
            return c.kind == Block::Trace   ? p.Rx_RadianString(side) + '|' + p.Rx_AngleString(side)
                   : c.kind == Block::Shelf ? p.Rx_ShelfDataString(side) + '|' + p.Rx_ShelfAngleString(side)
                                            : p.Rx_ZDataString(side) + '|' + p.Rx_ZAngleString(side);
        };
        EXPECT_EQ(lists(t, c.side), lists(without, c.side));
        EXPECT_EQ(lists(t, c.side).section(QLatin1Char('|'), 0, 0).count(QLatin1Char(';')),
                  c.kind == Block::Z ? 0 : 3);
    }
    // Both eyes broken: nothing of that kind is left.
    const clsVCATrace none =
        parsed(right + left + block("_SHLFFMT=1;6;E;E;F", 'R', "_S=2300;2200;2100;2200") +
               block("_SHLFFMT=1;6;E;E;F", 'L', "_S=2300;2200;2100;2200"));
    EXPECT_EQ(none.Rx_ShelfDataString(0), QString());
    EXPECT_EQ(none.Rx_ShelfDataString(1), QString());
}

TEST(VcaTraceBroken, APacketCutInsideItsLastValueIsCut)
{
    // 1000 points an eye, the left eye's last radius 2473, the file ending in
    // one line break; the last two bytes cut leave "247".
    QByteArray whole;
    for (const char eye : {'R', 'L'}) {
        whole += QByteArray("TRCFMT=1;1000;E;") + eye + ";F\n";
        for (int i = 0; i < 1000; ++i)
            whole += (i % 10 == 0 ? "R=" : ";") + QByteArray::number(i == 999 ? 2473 : 2500) +
                     (i % 10 == 9 ? "\n" : "");
    }
    ASSERT_TRUE(whole.endsWith(";2473\n"));
    const clsVCATrace cut = parsed(whole.chopped(2));
    EXPECT_EQ(cut.Fault(Block::Trace, 0), Fault::None);
    EXPECT_EQ(cut.Fault(Block::Trace, 1), Fault::Cut);
    EXPECT_FALSE(cut.Rx_RadianString(1).endsWith(QLatin1String(";247")));
    EXPECT_EQ(cut.Rx_RadianString(1).count(QLatin1Char(';')), 999);

    EXPECT_EQ(parsed(whole).Fault(Block::Trace, 1), Fault::None);
    EXPECT_TRUE(parsed(whole).Rx_RadianString(1).endsWith(QLatin1String(";2473")));
    // The value whole but the line break missing: as cut, the value may be too.
    EXPECT_EQ(parsed(whole.chopped(1)).Fault(Block::Trace, 1), Fault::Cut);
    // A Z or shelf block, or an angle record, that ends the file likewise.
    for (const QByteArray &end :
         {QByteArray("_ZFMT=1;4;E;L;F\n_Z=1;2;3;4"), QByteArray("_SHLFFMT=1;4;E;L;F\n_S=1;2;3;4"),
          QByteArray("_SHLFFMT=1;2;U;L;F\n_S=1;2\n_SA=0;18000")}) {
        const clsVCATrace t = parsed(whole + end);
        const Block kind = end.startsWith("_Z") ? Block::Z : Block::Shelf;
        EXPECT_EQ(t.Fault(kind, 1), Fault::Cut) << end.toStdString();
        EXPECT_EQ(parsed(whole + end + "\r\n").Fault(kind, 1), Fault::None) << end.toStdString();
    }
    // A file whose last line, without a break, is no counted record is whole;
    // so is one whose last counted line holds values past the count.
    EXPECT_EQ(parsed(whole + "DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;").Fault(Block::Trace, 1), Fault::None);
    EXPECT_EQ(parsed("TRCFMT=1;4;E;R;F\nR=2500;2450;2300;2200;2100").Fault(Block::Trace, 0), Fault::None);
}
