// Damaged packets as tracers and networks deliver them, imported as a job,
// written back without an edit and imported again, and imported as a frame
// whose every export is imported again: the window shows what the edger is
// sent, the packet sent is whole, and the import names each record it could
// not keep as it came.

#include "inventory/command_line_job.h"
#include "inventory_fixture.h"

#include "drill/drill_records.h"
#include "import/edger/edger_import.h"
#include "platform/settings_store.h"
#include "records/frm_frame_edit_high_res.h"
#include "records/record_editor_link.h"
#include "records/record_model.h"
#include "support/test_support.h"
#include "trace/packet_types.h"
#include "trace/packet_writer.h"

#include <QMap>
#include <QRegularExpression>

namespace
{

namespace ex = records::exchange;

// What the record window shows of a frame's outlines and heights, column by
// column ("R-TraceData" and the like).
using Shown = QMap<QString, QString>;

const struct {
    const char *column;
    int field;
} ShownFields[] = {
    {"R-TraceData", ex::RTraceData}, {"R-TraceUnevenAngles", ex::RTraceAngles},
    {"R-ZData", ex::RZData},         {"R-ZUnevenAngles", ex::RZAngles},
    {"L-TraceData", ex::LTraceData}, {"L-TraceUnevenAngles", ex::LTraceAngles},
    {"L-ZData", ex::LZData},         {"L-ZUnevenAngles", ex::LZAngles},
    {"R-BevelDetail", ex::RBevelDetail}, {"L-BevelDetail", ex::LBevelDetail},
    {"UPC", ex::UPC},                {"Remarks", ex::Remarks},
    {"JOB", 26 /* Job # */},
    {"R-ShelfData", ex::RShelfData}, {"R-ShelfUnevenAngles", ex::RShelfAngles},
    {"L-ShelfData", ex::LShelfData}, {"L-ShelfUnevenAngles", ex::LShelfAngles},
};

Shown shownIn(const records::RecordEditorLink &record)
{
    Shown shown;
    for (const auto &f : ShownFields)
        shown[QLatin1String(f.column)] = record.FieldText(f.field);
    return shown;
}

// Columns of a stored row as the database gives their text.
Shown columnsOf(qint32 id, const QStringList &columns)
{
    db::Recordset rs;
    EXPECT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id}));
    Shown shown;
    for (const QString &column : columns)
        shown[column] = rs.text(column);
    return shown;
}

Shown shownIn(qint32 id)
{
    QStringList columns;
    for (const auto &f : ShownFields)
        columns << QLatin1String(f.column);
    return columnsOf(id, columns);
}

struct DamagedPacket {
    const char *name;
    QByteArray packet;
    // The import's notes on what the row holds other than the packet sent.
    QStringList notes;
    // Columns the window shows after the first import; the others as they come.
    Shown expected;
    // Notes only a frame's import gives: on records a job does not read.
    QStringList frameNotes = {};
    // Lines of the packet a job carries back as they came, though they hold
    // numbers no record the program writes holds: records the job does not
    // read. The program's own values are judged without them.
    QByteArrayList travels = {};
    // Columns of the stored frame's row.
    Shown row = {};
};

// A frame's packet; `right` and `left` are each eye's blocks (an eye without
// a trace takes the other eye's mirror image).
QByteArray frame(const QByteArray &right, const QByteArray &left)
{
    return "REQ=FIL\r\nJOB=5561\r\nFMFR=Acme\r\nFRAM=Nova\r\nEYESIZ=52\r\nDBL=18.00\r\nFTYP=1\r\nETYP=1\r\n" + right +
           left;
}

const QByteArray RightTrace = "TRCFMT=1;8;E;R;F\r\nR=2500;2450;2300;2450;2500;2450;2300;2450\r\n";
const QByteArray LeftTrace = "TRCFMT=1;8;E;L;F\r\nR=2400;2350;2200;2350;2400;2350;2200;2350\r\n";
const QString Outline = QStringLiteral("25.00;24.50;23.00;24.50;25.00;24.50;23.00;24.50");
// The right's plain Z block header, then the left's edger block header.
const QByteArray InterleavedZ = "ZFMT=1;4;E;R;F\r\n_ZFMT=1;4;E;L;F\r\n";
const QString LeftOutline = QStringLiteral("24.00;23.50;22.00;23.50;24.00;23.50;22.00;23.50");

// A thickness block as a tracer sends it beside the traces: points with
// their own angles and thicknesses, its value lines labelled as a trace's.
const QByteArray ThicknessBlock =
    "STHKFMT=1;8;U;R;F\r\nR=250;249;247;246;245;246;247;249\r\n"
    "A=0;1000;2000;3000;4000;5000;6000;7000\r\nT=210;215;220;225;230;225;220;215\r\n";
const QByteArrayList ThicknessLines = {"STHKFMT=1;8;U;R;F", "R=250;249;247;246;245;246;247;249",
                                       "A=0;1000;2000;3000;4000;5000;6000;7000",
                                       "T=210;215;220;225;230;225;220;215"};
// Both outlines as traced, evenly spaced.
const Shown EvenlySpacedOutlines = {{"R-TraceData", Outline},
                                    {"R-TraceUnevenAngles", ""},
                                    {"L-TraceData", LeftOutline},
                                    {"L-TraceUnevenAngles", ""}};

QString cutZ(const char *eye)
{
    return QStringLiteral("The %1 eye's Z data are cut short: they are left out.").arg(QLatin1String(eye));
}

// The right eye's edger height block cut short, longer than the start by
// which a file is judged a packet.
QByteArray longCutRightZ()
{
    QByteArray block = "_ZFMT=1;999;E;R;F\r\n";
    for (int line = 0; line < 80; ++line) {
        QByteArrayList heights;
        for (int i = 0; i < 10; ++i)
            heights << QByteArray::number(1000 + line * 10 + i);
        block += "_Z=" + heights.join(';') + "\r\n";
    }
    return block;
}

// A packet that holds a number no record carries: not finite, in E
// notation, or of more digits than a double holds.
bool holdsNoMeasure(const QByteArray &packet)
{
    static const QRegularExpression noMeasure(QStringLiteral("Infinity|NaN|\\d[Ee][+-]?\\d|\\d{16}"));
    return noMeasure.match(QString::fromLatin1(packet)).hasMatch();
}

// The fields of a packet's value records (radii, heights, shelf and their
// angles) that are no plain decimal number: an edger may read them otherwise
// than the program does. A ";" ending a line is no field.
QStringList unplainValues(const QByteArray &packet)
{
    static const QRegularExpression value(QStringLiteral("^_?(R|A|Z|ZA|S|SA)=(.*)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plain(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    QStringList unplain;
    for (const QByteArray &line : packet.split('\n')) {
        const QRegularExpressionMatch match = value.match(QString::fromLatin1(line).remove(QLatin1Char('\r')));
        if (!match.hasMatch())
            continue;
        QStringList fields = match.captured(2).split(QLatin1Char(';'));
        // A ";" that ends the line ends the last value.
        if (fields.size() > 1 && fields.constLast().isEmpty())
            fields.removeLast();
        for (const QString &field : fields)
            if (!plain.match(field).hasMatch())
                unplain << field;
    }
    return unplain;
}

// The packet without the given lines.
QByteArray without(const QByteArray &packet, const QByteArrayList &lines)
{
    QByteArrayList kept;
    for (const QByteArray &line : packet.split('\n'))
        if (!lines.contains(line.trimmed()))
            kept << line;
    return kept.join('\n');
}

QString unread(const char *record)
{
    return QStringLiteral("value that cannot be a measure, not read: %1").arg(QLatin1String(record));
}

QString droppedPoints(const char *eye)
{
    return QStringLiteral("The %1 eye's trace holds values that cannot be measures: their points are left out.")
        .arg(QLatin1String(eye));
}

std::vector<DamagedPacket> damagedPackets()
{
    return {
        // A missed point drops its own angle, the last one too: the others
        // stay where the tracer measured them.
        {"missed last point",
         frame("TRCFMT=1;5;U;R;F\r\nR=2500;2400;2300;2200;0\r\nA=0;2000;4000;9000;27000\r\n", LeftTrace),
         {},
         {{"R-TraceData", "25.00;24.00;23.00;22.00"},
          {"R-TraceUnevenAngles", ".00;20.00;40.00;90.00"},
          {"L-TraceData", LeftOutline}}},
        {"missed middle point",
         frame("TRCFMT=1;5;U;R;F\r\nR=2500;0;2300;2200;2100\r\nA=0;2000;4000;9000;27000\r\n", LeftTrace),
         {},
         {{"R-TraceData", "25.00;23.00;22.00;21.00"}, {"R-TraceUnevenAngles", ".00;40.00;90.00;270.00"}}},
        // The edger's height blocks cut short. The left eye's outline is the
        // right one's mirror image, and so are the heights in place of its
        // cut ones.
        {"cut _Z block, left, at the end",
         frame(RightTrace + "_ZFMT=1;4;E;R;F\r\n_Z=100;110;120;130\r\n", "_ZFMT=1;4;E;L;F\r\n_Z=120;110"),
         {QStringLiteral(
             "The left eye's Z data are cut short: the mirror image of the right eye's take their "
             "place.")},
         {{"R-ZData", "1.00;1.10;1.20;1.30"}, {"L-ZData", "1.20;1.10;1.00;1.30"}}},
        // An eye with an outline of its own has no other heights than its
        // own: a cut block is left out, the other eye's stay.
        {"cut _Z block, right, mid-file",
         frame(RightTrace + "_ZFMT=1;4;E;R;F\r\n_Z=100;110;120\r\n",
               LeftTrace + "_ZFMT=1;4;E;L;F\r\n_Z=90;80;70;60\r\n"),
         {cutZ("right")},
         {{"R-ZData", ""}, {"L-ZData", ".90;.80;.70;.60"}, {"L-TraceData", LeftOutline}}},
        // The write-back leaves the cut block out: the record with a control
        // byte moves to the start of the file.
        {"a record with a control byte behind a long cut block",
         frame(RightTrace, LeftTrace + "_ZFMT=1;4;E;L;F\r\n_Z=90;80;70;60\r\n" + longCutRightZ()) +
             "NOTE=a\x10"
             "b\r\n",
         {cutZ("right")},
         {{"R-ZData", ""}, {"L-ZData", ".90;.80;.70;.60"}, {"L-TraceData", LeftOutline}},
         {},
         {"NOTE=a\x10"
          "b"}},
        // The job's number is read to its line's end; the write-back sends
        // it on a line of its own beside the writer's trace header.
        {"a job number holding the trace header",
         "REQ=FIL\r\nFMFR=Acme\r\nFRAM=Nova\r\nEYESIZ=52\r\nJOB=1TRCFMT=1;8;E;R;F\r\n"
         "R=2500;2450;2300;2450;2500;2450;2300;2450\r\n" +
             LeftTrace,
         {},
         {{"JOB", "1TRCFMT-1-8-E-R-F"}, {"R-TraceData", Outline}, {"L-TraceData", LeftOutline}}},
        // The right's block is not plain: the write-back sends the row's and
        // the job's number on a line of its own after the kept lines.
        {"a job number holding a Z header the writer rewrites",
         "REQ=FIL\r\nFMFR=Acme\r\nFRAM=Nova\r\nEYESIZ=52\r\n" + RightTrace + LeftTrace +
             "JOB=1ZFMT=1;4;E;R;F\r\nZ=100;110;120;130x\r\nZFMT=1;4;E;L;F\r\nZ=90;80;70;60\r\n",
         {},
         {{"JOB", "1ZFMT-1-4-E-R-F"}, {"R-ZData", "1.00;1.10;1.20;1.30"}, {"L-ZData", ".90;.80;.70;.60"}}},
        // The job's number stands on the write-back's first line, which the
        // reader takes only after a line end.
        {"a job number on the first kept line beside another",
         "FMFR=Acme\r\nFRAM=Nova\r\nEYESIZ=52\r\nJOB=7 x\r\n" + RightTrace + LeftTrace + "JOB=9\r\n",
         {},
         {{"JOB", "7 x"}, {"R-TraceData", Outline}}},
        {"cut Z block, left, at the end",
         frame(RightTrace + "ZFMT=1;4;E;R;F\r\nZ=100;110;120;130\r\n",
               LeftTrace + "ZFMT=1;4;E;L;F\r\nZ=120;11"),
         {cutZ("left")},
         {{"R-ZData", "1.00;1.10;1.20;1.30"}, {"L-ZData", ""}}},
        {"cut Z block, right, mid-file",
         frame(RightTrace + "ZFMT=1;4;E;R;F\r\nZ=100;110;120\r\n",
               LeftTrace + "ZFMT=1;4;E;L;F\r\nZ=90;80;70;60\r\n"),
         {cutZ("right")},
         {{"R-ZData", ""}, {"L-ZData", ".90;.80;.70;.60"}}},
        {"cut Z block with its angles, left, inside its last angle",
         frame(RightTrace + "ZFMT=1;4;U;R;F\r\nZ=100;110;120;130\r\nZA=0;9000;18000;27000\r\n",
               LeftTrace + "ZFMT=1;4;U;L;F\r\nZ=90;80;70;60\r\nZA=0;9000;18000;2700"),
         {cutZ("left")},
         {{"R-ZData", "1.00;1.10;1.20;1.30"},
          {"R-ZUnevenAngles", ".00;90.00;180.00;270.00"},
          {"L-ZData", ""}}},
        // A stray character or byte after a value's number: the number is the
        // value, in the row as to the edger.
        {"stray character, format 5",
         frame("TRCFMT=5;4;E;R;F\r\nR=25;24.5x;23;22\r\n", LeftTrace),
         {},
         {{"R-TraceData", "25;24.5;23;22"}}},
        {"trailing quote, format 5",
         frame("TRCFMT=5;4;E;R;F\r\nR=25;24.5\";23;22\r\n", LeftTrace),
         {},
         {{"R-TraceData", "25;24.5;23;22"}}},
        {"a byte not UTF-8 inside a number, format 5",
         frame("TRCFMT=5;4;U;R;F\r\nR=25;24\xE9"
               "5;23;22\r\nA=0;90;180\xFF;270\r\n",
               LeftTrace),
         {},
         {{"R-TraceData", "25;24;23;22"}, {"R-TraceUnevenAngles", "0;90;180;270"}}},
        {"stray character, format 1",
         frame("TRCFMT=1;4;E;R;F\r\nR=2500;2450x;2300;2200\r\n", LeftTrace),
         {},
         {{"R-TraceData", "25.00;24.50;23.00;22.00"}}},
        // Numbers no measure can be: a radius or an angle misses its point, a
        // height block or a hole record is left out; each is named.
        {"huge radius",
         frame("TRCFMT=1;4;E;R;F\r\nR=2500;2400;1e400;2200\r\n", LeftTrace),
         {droppedPoints("right")},
         {{"R-TraceData", "25.00;24.00;22.00"}, {"L-TraceData", LeftOutline}}},
        {"huge radius and angle, format 5",
         frame(RightTrace, "TRCFMT=5;5;U;L;F\r\nR=24;1E+999;23;22;21\r\nA=0;90;180;-2e308;300\r\n"),
         {droppedPoints("left")},
         {{"R-TraceData", Outline}, {"L-TraceData", "24;23;21"}, {"L-TraceUnevenAngles", "0;180;300"}}},
        {"huge height",
         frame(RightTrace + "ZFMT=1;4;E;R;F\r\nZ=100;110;1e400;130\r\n",
               LeftTrace + "ZFMT=1;4;E;L;F\r\nZ=90;80;70;60\r\n"),
         {QStringLiteral("The right eye's Z data hold a value that cannot be a measure: they are left out.")},
         {{"R-ZData", ""}, {"L-ZData", ".90;.80;.70;.60"}}},
        {"huge hole record",
         frame(RightTrace, LeftTrace) + "DRILLE=R;CR;1e400;3.25;1.60;;;.00;0;F;;\r\n"
                                        "DRILLE=R;CR;20.00;3.25;1.60;;;.00;0;F;;\r\n",
         {QStringLiteral("hole record not read, not sent: DRILLE=R;CR;1e400;3.25;1.60;;;.00;0;F;;")},
         {{"R-TraceData", Outline}}},
        {"hole record rounded onto the limit",
         frame(RightTrace, LeftTrace) + "DRILLE=R;CR;9999.996;3.25;1.60;;;.00;0;F;;\r\n"
                                        "DRILLE=R;CR;20.00;3.25;1.60;;;.00;0;F;;\r\n",
         {QStringLiteral("hole record not read, not sent: DRILLE=R;CR;9999.996;3.25;1.60;;;.00;0;F;;")},
         {{"R-TraceData", Outline}}},
        // A hole's values are stored as its record writes them: an end and a
        // diameter below half a hundredth are none, in the record sent too.
        {"hole values below half a hundredth",
         frame(RightTrace, LeftTrace) + "DRILLE=R;CR;-20.00;3.25;1.60;;-0.004;3.25;0;F;;\r\n"
                                        "DRILLE=R;CR;20.004;3.25;0.004;;;.00;0;F;;\r\n",
         {},
         {{"R-TraceData", Outline}}},
        // Records go out by the letter each reads back with: a slot across
        // the centre line sent to the left as the right's starts on the
        // left's nasal side.
        {"a slot across the centre line beside a hole, sent to the left as the right's",
         frame(RightTrace, "") + "DRILLE=R;CR;20.00;3.25;1.60;-3.00;3.25;.00;0;F;;\r\n"
                                 "DRILLE=R;ENR;3.00;1.50;1.40;;;.00;0;F;;\r\n",
         {},
         {{"R-TraceData", Outline}}},
        // A height the window reads as one number goes to the edger as that
        // number: blanks inside it, a stray character, an exponent, a second
        // sign, bytes that are not text.
        {"height with a blank inside, Z",
         frame(RightTrace + "ZFMT=1;4;E;R;F\r\nZ=100;1 10;120;130\r\n",
               LeftTrace + "ZFMT=1;4;E;L;F\r\nZ=90;80;70;60\r\n"),
         {},
         {{"R-ZData", "1.00;1.10;1.20;1.30"}, {"L-ZData", ".90;.80;.70;.60"}}},
        {"height with a blank inside, _Z",
         frame(RightTrace + "_ZFMT=1;4;E;R;F\r\n_Z=100;1 10;120;130\r\n",
               LeftTrace + "_ZFMT=1;4;E;L;F\r\n_Z=90;80;70;60\r\n"),
         {},
         {{"R-ZData", "1.00;1.10;1.20;1.30"}, {"L-ZData", ".90;.80;.70;.60"}}},
        {"heights read otherwise by a plain reader, _Z",
         frame(RightTrace + "_ZFMT=1;4;E;R;F\r\n_Z=11x0;2.5D1;2.5e1;130\r\n",
               LeftTrace + "_ZFMT=1;4;E;L;F\r\n_Z=--5;9\xE9"
                           "0;\xFF;60\r\n"),
         {},
         {{"R-ZData", ".11;.25;.25;1.30"}, {"L-ZData", ".00;.09;.00;.60"}}},
        // Single values no measure can be are not read, and named; a job
        // carries the records it does not read back as they came.
        {"single values beyond any measure",
         QByteArray(frame(RightTrace, LeftTrace)).replace("DBL=18.00", "DBL=1e400") +
             "FCRV=1e400;1e400\r\nBEVC=1e400;2.5e1\r\nBEVM=1e400;0\r\n",
         {unread("DBL=1e400")},
         {{"R-TraceData", Outline}},
         {unread("BEVC=1e400;2.5e1"), unread("BEVM=1e400;0"), unread("FCRV=1e400;1e400")},
         {"FCRV=1e400;1e400", "BEVC=1e400;2.5e1", "BEVM=1e400;0"},
         {{"DBL", "0"},
          {"R-FCRV", "0"},
          {"R-BEVC", "0"},
          {"L-BEVC", "25"},
          {"R-BEVM", "0"},
          {"L-BEVM", "0"}}},
        // Radii of fractions of a hundredth: the measures are those of the
        // radii as the window shows them.
        {"fractional hundredths, format 1",
         frame("TRCFMT=1;4;E;R;F\r\nR=2500;2449.4;2300;2200.4\r\n", LeftTrace),
         {},
         {{"R-TraceData", "25.00;24.49;23.00;22.00"}},
         {},
         {},
         {{"R-A", "48"}, {"R-B", "46.49"}}},
        // Radii below half a hundredth are 0 as stored: missed points, as
        // R=0 is.
        {"radii below half a hundredth",
         frame("TRCFMT=1;5;E;R;F\r\nR=2500;0.1;2300;1e-5;2450\r\n",
               "TRCFMT=1;4;E;L;F\r\nR=2400;2350;0.001;2350\r\n"),
         {},
         {{"R-TraceData", "25.00;23.00;24.50"}, {"L-TraceData", "24.00;23.50;23.50"}},
         {},
         {},
         {{"R-A", "37.25"}, {"R-B", "41.14"}}},
        // Single values just below the limit that their rounding stores on
        // it can be no measure; the DBL is stored as it is sent, rounded once.
        {"single values rounded onto the limit",
         QByteArray(frame(RightTrace + "_SHLFFMT=1;4;E;R;F\r\n_S=2400;2350;2200;2350\r\n", LeftTrace))
                 .replace("DBL=18.00", "DBL=9999.995") +
             "FCRV=9999.99999;9999.99999\r\nBEVP=1;1\r\nBEVC=9999.99999;1\r\nBEVM=9999.99999;0\r\n"
             "_SHLFP=1;1\r\n_SHLFC=9999.99999;2\r\n_SHLFM=1;-9999.99999\r\n",
         {unread("DBL=9999.995")},
         {{"R-TraceData", Outline}},
         {unread("BEVC=9999.99999;1"), unread("BEVM=9999.99999;0"), unread("_SHLFC=9999.99999;2"),
          unread("_SHLFM=1;-9999.99999"), unread("FCRV=9999.99999;9999.99999")},
         {"FCRV=9999.99999;9999.99999", "BEVC=9999.99999;1", "BEVM=9999.99999;0", "_SHLFC=9999.99999;2",
          "_SHLFM=1;-9999.99999"},
         {{"DBL", "0"},
          {"R-FCRV", "0"},
          {"R-BEVC", "0"},
          {"L-BEVC", "1"},
          {"R-BEVM", "0"},
          {"R-SHLFC", "0"},
          {"L-SHLFC", "2"},
          {"R-SHLFM", "1"},
          {"L-SHLFM", "0"}}},
        {"DBL rounded once",
         QByteArray(frame(RightTrace, LeftTrace)).replace("DBL=18.00", "DBL=17.12495"),
         {},
         {{"R-TraceData", Outline}},
         {},
         {},
         {{"DBL", "17.12"}}},
        // A DBL no packet carries (the writer sends none above 50) is not
        // read either, and named.
        {"DBL above the largest sent",
         QByteArray(frame(RightTrace, LeftTrace)).replace("DBL=18.00", "DBL=95"),
         {unread("DBL=95")},
         {{"R-TraceData", Outline}},
         {},
         {},
         {{"DBL", "0"}}},
        // Of two DBL records the reader takes the first: one that can be no
        // DBL leaves the row 0, and the other goes with it; a Z header that
        // begins with another DBL than the row's goes with its block.
        {"a DBL not read before one read",
         QByteArray(frame(RightTrace, LeftTrace)).replace("DBL=18.00", "DBL=1e4E;R;F") + "DBL=19.00\r\n",
         {unread("DBL=1e4E;R;F")},
         {{"R-TraceData", Outline}},
         {},
         {},
         {{"DBL", "0"}}},
        {"a Z header beginning with another DBL",
         frame(RightTrace + "DBL=17;ZFMT=1;4;E;R;F\r\nZ=10;20;30;40\r\n", LeftTrace),
         {},
         {{"R-ZData", ".10;.20;.30;.40"}},
         {},
         {},
         {{"DBL", "18"}}},
        // A remark the reader does not take, beside one after other text that
        // it would take were the first to go.
        {"a remark not read beside one after other text",
         frame(RightTrace, LeftTrace) + "REM=?\r\nNOTE;REM=hello\r\n",
         {},
         {{"Remarks", ""}}},
        // Z blocks of both kinds interleaved: each value line is its own kind's
        // block's, as the reader takes it; the right's heights go with its
        // block, whatever becomes of the left's.
        {"interleaved Z blocks, the left's cut short",
         frame(RightTrace + LeftTrace, InterleavedZ + "_Z=5;6;35\r\nZ=-10;-12;-15;-20\r\n"),
         {cutZ("left")},
         {{"R-ZData", "-.10;-.12;-.15;-.20"}, {"L-ZData", ""}}},
        // The job's number read from inside a Z line that a job's
        // write-back replaces with the row's block goes on a line of its own.
        {"interleaved Z blocks, the job's number inside the right's line",
         QByteArray(frame(RightTrace + LeftTrace, InterleavedZ + "_Z=5;6;35\r\nZ=-10;-12;-15;JOB=2780\r\n"))
             .replace("JOB=5561\r\n", ""),
         {cutZ("left")},
         {{"JOB", "2780"}, {"L-ZData", ""}}},
        {"the job's number inside a radius line",
         QByteArray(frame(RightTrace + "R=2400;2350;JOB=5562\r\n", LeftTrace)).replace("JOB=5561\r\n", ""),
         {},
         {{"JOB", "5562"}, {"R-TraceData", Outline}}},
        {"interleaved Z blocks, the left's read otherwise by a plain reader",
         frame(RightTrace + LeftTrace, InterleavedZ + "_Z=5;-Infinity;35;99\r\nZ=-10;-12;-15;-20\r\n"),
         {},
         {{"R-ZData", "-.10;-.12;-.15;-.20"}, {"L-ZData", ".05;.00;.35;.99"}}},
        {"interleaved Z blocks, the left's with a fraction and an exponent",
         frame(RightTrace + LeftTrace, InterleavedZ + "_Z=5;6.5;35;9e1\r\nZ=-10;-12;-15;-20\r\n"),
         {},
         {{"R-ZData", "-.10;-.12;-.15;-.20"}}},
        // A trailing ";" beyond the block's count is no height: the block
        // travels as it came.
        {"Z line ending with a semicolon",
         frame(RightTrace + "_ZFMT=1;4;E;R;F\r\n_Z=100;110;120;130;\r\n", LeftTrace),
         {},
         {{"R-ZData", "1.00;1.10;1.20;1.30"}, {"L-ZData", ""}},
         {},
         {"_ZFMT=1;4;E;R;F", "_Z=100;110;120;130;"}},
        // A both-eyes block and then the right's own, on a packet whose left
        // has no outline of its own: the left's heights are the right's
        // mirrored, and go to the edger as such.
        {"both eyes' Z block, then the right's, no left outline",
         frame(RightTrace + "ZFMT=1;8;E;B;F\r\nZ=100;110;120;130;100;110;120;130\r\n"
                            "ZFMT=1;4;E;R;F\r\nZ=224;78;183;145\r\n",
               ""),
         {},
         {{"R-ZData", "2.24;.78;1.83;1.45"}, {"L-ZData", "1.83;.78;2.24;1.45"}}},
        // A Z value line is read whole, its angles up to the block's count:
        // more heights than the count, each with the angle of its place up
        // to it, go to the edger and come back as the window showed them.
        {"a Z block holding more heights than its count, no left outline",
         frame(RightTrace + "ZFMT=1;4;U;R;F\r\nZ=100;110;120;130;140\r\nZA=0;9000;18000;27000\r\n", ""),
         {},
         {{"R-ZData", "1.00;1.10;1.20;1.30;1.40"},
          {"R-ZUnevenAngles", ".00;90.00;180.00;270.00"},
          {"L-ZData", "1.30;1.20;1.10;1.00;1.40"},
          {"L-ZUnevenAngles", ".00;90.00;180.00;270.00"}}},
        {"an edger's Z block of two lines holding more heights than its count, no right outline",
         frame("", LeftTrace + "_ZFMT=1;12;U;L;F\r\n_Z=10;20;30;40;50;60;70;80;90;100\r\n"
                               "_Z=110;120;130;140;150;160;170;180;190;200;210;220;230;240;250\r\n"
                               "_ZA=0;1000;2000;3000;4000;5000;6000;7000;8000;9000\r\n_ZA=10000;11000\r\n"),
         {},
         {{"L-ZData", ".10;.20;.30;.40;.50;.60;.70;.80;.90;1.00;1.10;1.20;1.30;1.40;1.50;1.60;1.70;1.80;1.90;"
                      "2.00;2.10;2.20;2.30;2.40;2.50"},
          {"L-ZUnevenAngles", ".00;10.00;20.00;30.00;40.00;50.00;60.00;70.00;80.00;90.00;100.00;110.00"},
          {"R-ZUnevenAngles", ".00;10.00;20.00;30.00;40.00;50.00;60.00;70.00;80.00;90.00;100.00;110.00"}}},
        // A line holding a Z block's label after other text heads that block
        // to the reader: its heights travel with it and read back the same.
        {"a Z header holding its label after other text",
         frame(RightTrace + "_ZFMT=1;4;E;R;F\r\n_Z=10;20;30;40\r\n",
               LeftTrace + "X_ZFMT=1;4;E;L;F\r\n_Z=1;2;3;4\r\n"),
         {},
         {{"R-ZData", ".10;.20;.30;.40"}, {"L-ZData", ".01;.02;.03;.04"}}},
        // A Z block of a format the reader does not read leaves its eye,
        // without an outline of its own, without heights and without the
        // other eye's mirrored: the block travels, beside the writer's
        // blocks too.
        // A shelf block of a format not read on another record's line goes
        // with that line: its eye takes the other's shelf mirrored, as the
        // write-back and the exports read.
        {"a shelf header of a format not read on a manufacturer's line",
         frame(RightTrace + "FMFR=A _SHLFFMT=0;4;E;R;F\r\n_S=1;2;3;4\r\n",
               LeftTrace + "_SHLFFMT=1;4;E;L;F\r\n_S=2300;2250;2100;2250\r\n"),
         {},
         {{"R-ShelfData", "21.00;22.50;23.00;22.50"}, {"L-ShelfData", "23.00;22.50;21.00;22.50"}}},
        {"a shelf header of a format not read on the DBL's line",
         frame(RightTrace + "DBL=18 _SHLFFMT=0;4;E;R;F\r\n_S=1;2;3;4\r\n",
               LeftTrace + "_SHLFFMT=1;4;E;L;F\r\n_S=2300;2250;2100;2250\r\n"),
         {},
         {{"R-ShelfData", "21.00;22.50;23.00;22.50"}, {"L-ShelfData", "23.00;22.50;21.00;22.50"}}},
        {"a plain Z block of a format not read, no left outline",
         frame(RightTrace + "ZFMT=1;4;E;R;F\r\nZ=-10;-12;-15;-20\r\n", "ZFMT=2;4;E;L;F\r\nZ=-8;-5;-3x;1\r\n"),
         {},
         {{"R-ZData", "-.10;-.12;-.15;-.20"}, {"L-ZData", ""}},
         {},
         {"ZFMT=2;4;E;L;F", "Z=-8;-5;-3x;1"}},
        {"an edger's Z block of a format not read beside one read otherwise, no right outline",
         frame("_ZFMT=0;4;E;R;F\r\n_Z=10R=2400;2350;2200;2350\r\n",
               LeftTrace + "_ZFMT=1;4;E;L;F\r\n_Z=90;8*0;70;60\r\n"),
         {},
         {{"R-ZData", ""}, {"L-ZData", ".90;.08;.70;.60"}},
         {},
         {"_ZFMT=0;4;E;R;F", "_Z=10R=2400;2350;2200;2350"}},
        // A line holding the trace's label after other text heads the trace
        // to the reader: cut short, it goes with the trace the mirror image
        // replaces, and the next run reads the mirror sent.
        {"a trace header holding its label after other text, cut short",
         frame("XTRCFMT=1;8;E;R;F\r\n_ZFMT=1;4;E;R;F\r\n",
               LeftTrace + "_ZFMT=1;4;E;L;F\r\n_Z=10;20;30;40\r\n"),
         {QStringLiteral(
              "The right eye's trace is cut short: the mirror image of the left eye's takes its place."),
          cutZ("right")},
         {{"R-TraceData", LeftOutline}, {"R-ZData", ""}, {"L-ZData", ".10;.20;.30;.40"}}},
        // Angles of another number than the outline's points: the points are
        // evenly spaced, and no angle is shown that the edger is not sent.
        {"angles of another number than the points",
         frame(RightTrace + "A=0;2000;4000;9000;27000\r\n", LeftTrace),
         {},
         {{"R-TraceData", Outline}, {"R-TraceUnevenAngles", ""}, {"L-TraceUnevenAngles", ""}}},
        // An empty line the packet begins with is no record to carry.
        {"a packet beginning with an empty line",
         "\r\n" + frame(RightTrace, LeftTrace) + "XSTATION=7\r\n",
         {},
         {{"R-TraceData", Outline}, {"JOB", "5561"}}},
        // Format 5 values: a plain decimal stays as the tracer wrote it, any
        // other is the number the edger is sent.
        {"format 5 values as written",
         frame("TRCFMT=5;4;U;R;F\r\nR=25;24.50;2.3e1;22.0\r\nA=0;90.00;180;.5\r\n", LeftTrace),
         {},
         {{"R-TraceData", "25;24.50;23;22.0"}, {"R-TraceUnevenAngles", "0;90.00;180;0.5"}}},
        // Edge-finish lines too short for a segment are none, as the edger
        // is sent none.
        {"edge-finish lines too short for a segment",
         frame(RightTrace, LeftTrace) +
             "_BEVEL=R;1;0;9000\r\n_BEVEL=R;3\r\n_BEVEL=L;2;0;9000\r\n_BEVEL=L;2;0\r\n",
         {},
         {{"R-BevelDetail", "1;0;9000"}, {"L-BevelDetail", "2;0;9000"}}},
        {"an edge finish too short for a segment, alone",
         frame(RightTrace, LeftTrace) + "_BEVEL=L;2;0\r\n",
         {},
         {{"R-BevelDetail", ""}, {"L-BevelDetail", ""}}},
        // A line holding an edge-finish label after other text is a segment
        // to the reader: it goes back as the row gives it, once.
        {"an edge-finish label after other text",
         frame(RightTrace, LeftTrace) + "TRCFMT_BEVEL=R;1;0;9002;-15\r\n_BEVEL=R;1;9002;18000\r\n"
                                        "x_bevel=l;2;0;35999\r\n",
         {},
         {{"R-BevelDetail", "1;0;9002;-15\r\n1;9002;18000"}, {"L-BevelDetail", "2;0;35999"}}},
        // A segment whose text holds the other eye's label is that eye's
        // too to the reader: no record can send it, so it is none.
        {"an edge-finish record holding the other eye's label",
         frame(RightTrace, LeftTrace) + "_BEVEL=R;1;0;9000;_BEVEL=L;2;0;9000\r\n_BEVEL=R;3;9000;18000\r\n",
         {},
         {{"R-BevelDetail", "3;9000;18000"}, {"L-BevelDetail", "2;0;9000"}}},
        // A segment is stored as its record reads back: without the ";"
        // ending it.
        {"an edge-finish record ending with semicolons",
         frame(RightTrace, LeftTrace) +
             "_BEVEL=R;1;0;9000\r\n_BEVEL=R;1;9000;18000;;\r\n_BEVEL=L;2;0;9000\r\n",
         {},
         {{"R-BevelDetail", "1;0;9000\r\n1;9000;18000"}, {"L-BevelDetail", "2;0;9000"}}},
        // An end at 36000 goes out as 35999 (within a number too): the
        // segment is stored as sent.
        {"edge-finish records ending at 36000",
         frame(RightTrace, LeftTrace) +
             "_BEVEL=R;1;0;36000\r\n_BEVEL=L;3;9000;36000\r\n_BEVEL=L;1;360001;9000\r\n",
         {},
         {{"R-BevelDetail", "1;0;35999"}, {"L-BevelDetail", "3;9000;35999\r\n1;359991;9000"}}},
        // Fewer than 2 points make no list: the eye has none, as the edger
        // is sent none. A trace of one point is the other eye's mirror image;
        // heights and a shelf of one value are none, and the eye keeps the
        // shelf placement given.
        {"an outline of one point",
         frame("TRCFMT=1;1;E;R;F\r\nR=2500;2450;2300\r\n", LeftTrace),
         {},
         {{"R-TraceData", LeftOutline}, {"L-TraceData", LeftOutline}},
         {},
         {},
         {{"R-ED", "48"}, {"R-ShelfData", ""}}},
        {"heights and a shelf of one value",
         frame(RightTrace + "ZFMT=1;1;E;R;F\r\nZ=100\r\n_SHLFFMT=1;1;E;R;F\r\n_S=2300\r\n_SHLFP=3;3\r\n",
               LeftTrace + "ZFMT=1;4;E;L;F\r\nZ=90;80;70;60\r\n"),
         {},
         {{"R-ZData", ""}, {"L-ZData", ".90;.80;.70;.60"}},
         {},
         {},
         {{"R-ShelfData", ""}, {"L-ShelfData", ""}, {"R-SHLFP", "3"}, {"R-ShelfEdge", "Base"}}},
        // The edger's shelf labels the reader took travel with the block that
        // gave them: under them a plain header after other text is none.
        {"a shelf of one value beside a plain shelf header after other text",
         frame(RightTrace + "_SHLFFMT=1;1;E;R;F\r\n_S=2300\r\n",
               LeftTrace + "x SHLFFMT=1;4;E;L;F\r\n_S=2300;2250;2100;2250\r\n"),
         {},
         {{"R-ShelfData", ""}, {"L-ShelfData", ""}}},
        // A UPC and a remark keep every character a packet carries back:
        // an "=" is stored as the "-" sent, blanks at the ends go, and the
        // remark ends at its ";".
        {"a UPC and a remark holding characters names may not hold",
         frame(RightTrace, LeftTrace) + "FUPC=12/34 [x];y?=\r\nREM= a/b=c: d*'%+<>\\ ?;second\r\n",
         {},
         {{"UPC", "12/34 [x];y?-"}, {"Remarks", "a/b-c: d*'%+<>\\ ?"}}},
        // A shelf block of a format not read leaves its eye without a shelf,
        // and travels back as it came; the next import reads it so again
        // (the eye takes no mirror image of the other's shelf).
        {"a shelf block of a format not read beside a shelf",
         frame(RightTrace + "_SHLFFMT=0;4;U;R;F\r\n_S=2300;2200;2100;2200\r\n_SA=0;9000;18000;27000\r\n",
               LeftTrace + "_SHLFFMT=1;4;E;L;F\r\n_S=2300;2250;2100;2250\r\n_QVX_SHELF_TOOL=0;4\r\n"),
         {},
         {{"R-ShelfData", ""}, {"R-ShelfUnevenAngles", ""}, {"L-ShelfData", "23.00;22.50;21.00;22.50"}},
         {},
         {"_SHLFFMT=0;4;U;R;F", "_S=2300;2200;2100;2200", "_SA=0;9000;18000;27000"},
         {{"R-ShelfData", ""}}},
        // Beside the writer's shelf blocks the reader takes only the edger's
        // shelf labels: a plain block of a format not read goes back under
        // them, so that its eye again takes no mirror image.
        {"a plain shelf block of a format not read beside a plain shelf",
         frame(RightTrace + "SHLFFMT=0;4;U;R;F\r\nS=2300;2200;2100;2200\r\nSA=0;9000;18000;27000\r\n",
               LeftTrace + "SHLFFMT=1;4;E;L;F\r\nS=2300;2250;2100;2250\r\n_QVX_SHELF_TOOL=0;4\r\n"),
         {},
         {{"R-ShelfData", ""}, {"R-ShelfUnevenAngles", ""}, {"L-ShelfData", "23.00;22.50;21.00;22.50"}},
         {},
         {"_SHLFFMT=0;4;U;R;F", "_S=2300;2200;2100;2200", "_SA=0;9000;18000;27000"},
         {{"R-ShelfData", ""}}},
        // A block's records end where the next format line begins: the
        // thickness block's "R=" and "A=" lines are its own wherever it
        // stands, never a trace's, and it travels back as it came.
        {"a thickness block before the traces",
         frame(ThicknessBlock + RightTrace, LeftTrace),
         {},
         EvenlySpacedOutlines,
         {},
         ThicknessLines},
        {"a thickness block between the traces",
         frame(RightTrace + ThicknessBlock, LeftTrace),
         {},
         EvenlySpacedOutlines,
         {},
         ThicknessLines},
        {"a thickness block after the left trace",
         frame(RightTrace, LeftTrace + ThicknessBlock),
         {},
         EvenlySpacedOutlines,
         {},
         ThicknessLines},
        // So does a trace's own block end at a Z or shelf header: the "A="
        // line after one is no angle of the outline, and travels back.
        {"an angle line after a Z block of the trace's eye",
         frame(RightTrace +
                   "ZFMT=1;4;E;R;F\r\nZ=100;110;120;130\r\nA=0;4500;9000;13500;18000;22500;27000;31500\r\n",
               LeftTrace),
         {},
         {{"R-TraceData", Outline}, {"R-TraceUnevenAngles", ""}, {"R-ZData", "1.00;1.10;1.20;1.30"}},
         {},
         {"A=0;4500;9000;13500;18000;22500;27000;31500"}},
        // A line holding a double quote inside its label is no record to
        // the reader, and travels back as it came: without the quote it
        // would be one the next run reads.
        {"labels holding a double quote",
         frame(RightTrace + "_Z\"FMT=1;4;E;R;F\r\n_Z=100;110;120;130\r\n", LeftTrace) + "DB\"L=19\r\n",
         {},
         {{"R-ZData", ""}},
         {},
         {"_Z\"FMT=1;4;E;R;F", "_Z=100;110;120;130", "DB\"L=19"}},
        // Whole: nothing to say, and the edger's heights travel as they came.
        {"whole",
         frame(RightTrace + "_ZFMT=1;4;E;R;F\r\n_Z=100;110;120;130\r\n",
               LeftTrace + "_ZFMT=1;4;E;L;F\r\n_Z=90;80;70;60\r\n"),
         {},
         {{"R-TraceData", Outline}, {"R-ZData", "1.00;1.10;1.20;1.30"}, {"L-ZData", ".90;.80;.70;.60"}}},
    };
}

class DamagedPackets : public InventoryTest
{
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        ASSERT_TRUE(database.isOpen());
        app::setAppPath(database.folder());
        jobPath = database.file(QStringLiteral("job.vca"));
        services = inventory::DefaultJobServices();
        services.findEditId = [] {};
        // The record window opens the job's row and saves it without an edit.
        services.editRecord = [] {
            frmFrameEditHighRes editor;
            editor.Form_Load();
            return editor.CommandLineSaved() ? inventory::JobEdit::Stored : inventory::JobEdit::NotStored;
        };
        records::OpenEyeChoice = [this](records::RecordEditorLink &record) {
            window = shownIn(record);
            app::ShapeEditorResult = 1;
        };
    }
    void TearDown() override
    {
        platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QString());
        records::OpenEyeChoice = nullptr;
        InventoryTest::TearDown();
    }

    // Runs the job in the job file: what its window showed, and the notes the
    // import gave.
    std::pair<Shown, QStringList> runJob()
    {
        window.clear();
        prompt->shown.clear();
        app::CommandLineJobFile = jobPath;
        EXPECT_TRUE(inventory::EditCommandLineJob(services));
        EXPECT_NE(app::ShapeEditorResult, 3);
        QStringList notes;
        for (const platform::MessageRequest &message : prompt->shown) {
            EXPECT_EQ(message.title, QStringLiteral("Incomplete Job")) << message.text.toStdString();
            notes = message.text.section(QStringLiteral("\n\n"), 1).split(QLatin1Char('\n'));
        }
        return {window, notes};
    }

    // Imports a file as a frame: its row's ID and the notes.
    std::pair<qint32, QStringList> importFrame(const QByteArray &packet)
    {
        const QString file = testsupport::writeFile(database.file(QStringLiteral("frame.vca")), packet);
        edgerimport::ImportContext context;
        context.CommandLineJobMode = false;
        context.OverwriteTraceCheck = true;
        const importing::FileResult result = edgerimport::ImportThisQuarnJobFile(file, QString(), context);
        EXPECT_TRUE(result.outcome == importing::Outcome::Added || result.outcome == importing::Outcome::Updated)
            << result.reason.toStdString();
        return {result.id, result.notes};
    }

    static QByteArray exported(qint32 id, int type)
    {
        return mod_Quarn_DB::PacketOf(type, QString::number(id), mod_Quarn_NewOMAcode::BuildDrillRecords)
            .value_or(QByteArray());
    }

    // The row without the shelf settings of an eye without a shelf: the
    // export sends none for it.
    static Shown withoutUnsentShelfSettings(Shown row)
    {
        for (const char *eye : {"R-", "L-"}) {
            if (mod_Quarn_DB::EyeHasShelf(row.value(QLatin1String(eye) + QLatin1String("ShelfData"))))
                continue;
            for (const char *name : {"SHLFP", "ShelfEdge", "SHLFC", "SHLFM"})
                row.remove(QLatin1String(eye) + QLatin1String(name));
        }
        return row;
    }

    static void expectShown(const Shown &shown, const Shown &expected)
    {
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(shown.value(it.key()), it.value()) << it.key().toStdString();
    }

    inventory::CommandLineJobServices services;
    QString jobPath;
    Shown window;
};

} // namespace

TEST_F(DamagedPackets, TheEdgerGetsWhatTheWindowShowedOrTheImportNamesTheRecord)
{
    for (const DamagedPacket &damaged : damagedPackets()) {
        SCOPED_TRACE(damaged.name);
        // As a job: the write-back without an edit is a whole packet that the
        // next import shows as the first one did.
        testsupport::writeFile(jobPath, damaged.packet);
        const auto [shown, notes] = runJob();
        expectShown(shown, damaged.expected);
        EXPECT_EQ(notes, damaged.notes);
        const QByteArray sent = testsupport::readFile(jobPath);
        EXPECT_FALSE(holdsNoMeasure(without(sent, damaged.travels))) << sent.toStdString();
        for (const QByteArray &line : damaged.travels)
            EXPECT_TRUE(sent.contains(line + "\r\n")) << line.toStdString();
        EXPECT_EQ(unplainValues(without(sent, damaged.travels)), QStringList()) << sent.toStdString();
        const auto [shownAgain, notesAgain] = runJob();
        EXPECT_EQ(shownAgain, shown) << sent.toStdString();
        EXPECT_EQ(notesAgain, QStringList()) << sent.toStdString();
        // Nothing drifts between two write-backs without an edit.
        EXPECT_EQ(testsupport::readFile(jobPath).toStdString(), sent.toStdString());

        // As a frame, exported every way and imported again.
        app::CommandLineJobMode = false;
        const auto imported = importFrame(damaged.packet);
        const qint32 id = imported.first;
        EXPECT_EQ(imported.second, damaged.notes + damaged.frameNotes);
        const Shown stored = shownIn(id);
        EXPECT_EQ(stored, shown);
        expectShown(columnsOf(id, damaged.row.keys()), damaged.row);
        const auto exported = [id](int type) { return DamagedPackets::exported(id, type); };
        // A job file holds what a frame file holds.
        EXPECT_EQ(exported(mod_Quarn_DB::JobFileExport), exported(mod_Quarn_DB::FrameFileExport));
        for (const int type : {mod_Quarn_DB::FrameFileExport, mod_Quarn_DB::VcaFileExport}) {
            const QByteArray packet = exported(type);
            EXPECT_FALSE(holdsNoMeasure(packet)) << packet.toStdString();
            EXPECT_EQ(unplainValues(without(packet, damaged.travels)), QStringList()) << packet.toStdString();
            const auto [again, againNotes] = importFrame(packet);
            EXPECT_EQ(again, id);
            EXPECT_EQ(shownIn(again), stored) << "export " << type << ":\n" << packet.toStdString();
            expectShown(columnsOf(again, damaged.row.keys()), damaged.row);
            EXPECT_EQ(againNotes, QStringList()) << "export " << type;
            EXPECT_EQ(exported(type).toStdString(), packet.toStdString()) << "export " << type;
        }
        ASSERT_EQ(db::Execute(QStringLiteral("delete from [FrameInventory]")), 1);
    }
}

// A frame without a key (no job, no name) makes a new row at each import:
// its export imported again holds every value the row held, but for the
// shelf settings of an eye without a shelf, which it is not sent.
TEST_F(DamagedPackets, AFrameWithoutAKeyComesBackFromItsExportAsTheRowHeldIt)
{
    const QStringList columns =
        QStringLiteral("R-TraceData L-TraceData R-ED L-ED R-A L-A R-ShelfData L-ShelfData R-SHLFP L-SHLFP "
                       "R-ShelfEdge L-ShelfEdge R-SHLFC L-SHLFC R-SHLFM L-SHLFM R-RoughToolID L-RoughToolID "
                       "R-RoughTool L-RoughTool R-FinishToolID L-FinishToolID R-ShelfToolID L-ShelfToolID "
                       "R-ShelfTool L-ShelfTool R-ZData L-ZData R-BSIZ L-BSIZ R-BEVP L-BEVP Remarks UPC")
            .split(QLatin1Char(' '));
    const QByteArray rightShelf = "_SHLFFMT=1;4;E;R;F\r\n_S=2300;2250;2100;2250\r\n";
    const QByteArray keyless = "REQ=FIL\r\nDBL=18.00\r\nFTYP=1\r\nETYP=1\r\n";
    const struct {
        const char *name;
        QByteArray packet;
        Shown row;
    } frames[] = {
        {"shelf settings without a shelf",
         keyless + RightTrace + "_SHLFP=6;3\r\n_SHLFC=5;2\r\n_SHLFM=1;1.5\r\n",
         {{"R-SHLFP", "6"}, {"L-SHLFP", "3"}, {"R-SHLFC", "5"}, {"L-SHLFC", "2"}, {"L-SHLFM", "1.5"}}},
        {"shelf settings with a shelf",
         keyless + RightTrace + "_SHLFFMT=1;4;E;R;F\r\n_S=2300;2250;2100;2250\r\n_SHLFP=6;3\r\n_SHLFC=5;4\r\n"
                                "_SHLFM=1;2\r\n",
         {{"R-SHLFP", "6"}, {"L-SHLFP", "3"}, {"R-SHLFC", "5"}, {"L-SHLFC", "4"}, {"L-SHLFM", "2"}}},
        {"shelf settings of a shelf of one point",
         keyless + RightTrace + "_SHLFFMT=1;1;E;R;F\r\n_S=2300\r\n_SHLFP=3\r\n_SHLFC=4\r\n_SHLFM=2\r\n",
         {{"R-ShelfData", ""}, {"R-SHLFP", "3"}, {"R-SHLFC", "4"}, {"R-SHLFM", "2"}}},
        {"an outline of one point",
         keyless + "TRCFMT=1;1;E;R;F\r\nR=2500\r\n" + LeftTrace,
         {{"R-TraceData", LeftOutline}, {"R-ED", "48"}}},
        {"a roughing and a finishing tool of 0 beside the other eye's",
         keyless + RightTrace + "_QVX_ROUGH_TOOL=0e9;-40000\r\n_QVX_FINISH_TOOL=14;0.4\r\n",
         {{"R-RoughToolID", ""}, {"L-RoughToolID", "-40000"}, {"R-FinishToolID", "14"}, {"L-FinishToolID", ""}}},
        {"a tool for one eye only", keyless + RightTrace + "_QVX_ROUGH_TOOL=?;14\r\n",
         {{"R-RoughToolID", ""}, {"L-RoughToolID", "14"}}},
        {"shelf tools without a shelf", keyless + RightTrace + "_QVX_SHELF_TOOL=14;9\r\n",
         {{"R-ShelfToolID", ""}, {"L-ShelfToolID", ""}}},
        {"a negative shelf tool", keyless + RightTrace + rightShelf + "_QVX_SHELF_TOOL=-5;14\r\n",
         {{"R-ShelfToolID", "0"}, {"L-ShelfToolID", "14"}}},
        // An eye with a shelf and no shelf tool beside the other eye's tool,
        // and beside an eye without a shelf (a shelf block of a format not read).
        {"a shelf without a tool beside a tool", keyless + RightTrace + rightShelf + "_QVX_SHELF_TOOL=14;?\r\n",
         {{"R-ShelfToolID", "14"}, {"L-ShelfToolID", ""}}},
        {"a shelf without a tool beside no shelf",
         keyless + RightTrace + "_SHLFFMT=0;4;E;R;F\r\n_S=2300;2250;2100;2250\r\n_SHLFFMT=1;4;E;L;F\r\n"
                                "_S=2300;2250;2100;2250\r\n",
         {{"R-ShelfData", ""}, {"L-ShelfData", "23.00;22.50;21.00;22.50"}, {"L-ShelfToolID", ""}}},
        // The lookup takes a label after other text only when no line begins
        // with it: in the export, which leaves out records of no value.
        {"tools, remarks and a UPC after other text",
         keyless + RightTrace + "_QVX_ROUGH_TOOL=?\r\nx;_QVX_ROUGH_TOOL=14;9\r\n_QVX_FINISH_TOOL=0\r\n"
                                " _QVX_FINISH_TOOL=14\r\nREM=\r\nnote;REM=kept\r\nFUPC=\r\nx=\"FUPC=123\r\n",
         {{"R-RoughToolID", ""}, {"L-RoughToolID", ""}, {"R-FinishToolID", ""}, {"Remarks", ""}, {"UPC", ""}}},
        {"a box size after other text", keyless + RightTrace + "x;BSIZ=1.5;0.75\r\n",
         {{"R-BSIZ", "1.5"}, {"L-BSIZ", "0.75"}}},
        // Without outlines an eye without heights takes the other's mirrored,
        // unless its Z block is of a format the reader does not read.
        {"plain heights of a format not read, no outlines",
         keyless + "ZFMT=1;4;E;R;F\r\nZ=-10;-12;-15;-20\r\nZFMT=2;4;E;L;F\r\nZ=-8;-5;-3x;1\r\n",
         {{"R-ZData", "-.10;-.12;-.15;-.20"}, {"L-ZData", ""}}},
        {"edger's heights of a format not read beside heights read otherwise, no outlines",
         keyless + "_ZFMT=0;4;E;R;F\r\n_Z=10R=2400;2350;2200;2350\r\n_ZFMT=1;4;E;L;F\r\n_Z=90;8*0;70;60\r\n",
         {{"R-ZData", ""}, {"L-ZData", ".90;.08;.70;.60"}}},
        // The reader takes the later block: the earlier goes back with it.
        {"edger's heights of a format not read after a block read otherwise, no outlines",
         keyless + "_ZFMT=1;4;E;R;F\r\n_Z=1;2;3;4.5\r\n_ZFMT=0;4;E;R;F\r\n_Z=1;2;3;4\r\n_ZFMT=1;4;E;L;F\r\n"
                   "_Z=90;80;70;60\r\n",
         {{"R-ZData", ""}, {"L-ZData", ".90;.80;.70;.60"}}},
        {"heights for both eyes of a format not read beside the left's, no outlines",
         keyless + "ZFMT=2;4;E;B;F\r\nZ=1;2;3;4\r\nZFMT=1;4;E;L;F\r\nZ=90;80;70;60\r\n",
         {{"R-ZData", ""}, {"L-ZData", ".90;.80;.70;.60"}}},
        // An edger's shelf header on another record's line makes the reader
        // take the edger's labels, under which a plain header after other
        // text is none: the line travels, so that the next reading does too.
        {"an edger's shelf header of a format not read on a DBL line beside a plain header",
         "REQ=FIL\r\nFTYP=1\r\nETYP=1\r\nDBL=18 _SHLFFMT=0;4;E;R;F\r\n"
         "_S=2300;2250;2100;2250 SHLFFMT=1;4;E;L;F\r\n_S=2300;2250;2100;2250\r\n",
         {{"R-ShelfData", ""}, {"L-ShelfData", ""}}},
        {"an edger's shelf header of a format not read on a bevel's line beside a plain header",
         keyless + "BEVP=3 _SHLFFMT=0;4;E;R;F\r\n_S=2300;2250;2100;2250 SHLFFMT=1;4;E;L;F\r\n"
                   "_S=2300;2250;2100;2250\r\n",
         {{"R-ShelfData", ""}, {"L-ShelfData", ""}}},
        // The left is sent the full circle of its type beside the right's
        // segments, and reads back as an eye with that one segment.
        {"a rimless eye beside the other's edge-finish segments",
         "REQ=FIL\r\nETYP=2\r\n" + LeftTrace + "_BEVEL=R;1;0;9000\r\n",
         {{"R-BEVP", "7"}, {"L-BEVP", "7"}}},
        // Without a value line it heads no block: the right takes the left's
        // heights mirrored.
        {"a Z header of a format not read after a radius label, no outlines",
         keyless + "R=25;24;23 ZFMT=2;4;E;R;F\r\nZFMT=1;4;E;L;F\r\nZ=90;80;70;60\r\n",
         {{"R-ZData", ".70;.80;.90;.60"}, {"L-ZData", ".90;.80;.70;.60"}}},
        // No outline read: the export sends none, and the left takes the
        // right's heights mirrored there as in the packet.
        {"Z heights beside an outline of one point",
         keyless + "TRCFMT=1;1;E;L;F\r\nR=2500;2450\r\nZFMT=1;4;E;R;F\r\nZ=-10;-12;-15;-20\r\n",
         {{"R-ZData", "-.10;-.12;-.15;-.20"}, {"L-ZData", "-.15;-.12;-.10;-.20"}}},
        {"a Z header of a format not read after a radius label, with values, no outlines",
         keyless + "R=25;24;23 ZFMT=2;4;E;R;F\r\nZ=1;2;3;4\r\nZFMT=1;4;E;L;F\r\nZ=90;80;70;60\r\n",
         {{"R-ZData", ""}, {"L-ZData", ".90;.80;.70;.60"}}},
        // A header of a format not read on another record's line goes with
        // that line: its eye takes the other's heights mirrored, as the export
        // reads.
        {"a Z header of a format not read on a manufacturer's line, no outlines",
         keyless + "FMFR=A ZFMT=2;4;E;R;F\r\nZ=1;2;3;4\r\nZFMT=1;4;E;L;F\r\nZ=90;80;70;60\r\n",
         {{"R-ZData", ".70;.80;.90;.60"}, {"L-ZData", ".90;.80;.70;.60"}}},
        {"an edger's Z header of a format not read on a bevel's line, no outlines",
         keyless + "BEVP=3 _ZFMT=2;4;E;R;F\r\n_Z=1;2;3;4\r\nZFMT=1;4;E;L;F\r\nZ=90;80;70;60\r\n",
         {{"R-ZData", ".70;.80;.90;.60"}, {"L-ZData", ".90;.80;.70;.60"}}},
        {"a Z header of a format not read on a line of another DBL, no outlines",
         keyless + "DBL=1e4 ZFMT=2;4;E;R;F\r\nZ=1;2;3;4\r\nZFMT=1;4;E;L;F\r\nZ=90;80;70;60\r\n",
         {{"R-ZData", ".70;.80;.90;.60"}, {"L-ZData", ".90;.80;.70;.60"}}},
        // Without an outline a rectangle's letter is that of its left corner,
        // where its record starts.
        {"a rectangle without an outline beside a hole",
         keyless + "DRILLE=L;ENR;20.00;3.25;1.60;;;.00;0;F;;\r\nDRILLE=L;CR;20.00;3.25;;;;.00;2;F;;\r\n",
         {{"R-TraceData", ""}}},
    };
    app::CommandLineJobMode = false;
    for (const auto &f : frames) {
        SCOPED_TRACE(f.name);
        const auto [id, notes] = importFrame(f.packet);
        EXPECT_EQ(notes, QStringList());
        const Shown stored = columnsOf(id, columns);
        expectShown(stored, f.row);
        const QByteArray packet = exported(id, mod_Quarn_DB::FrameFileExport);
        const auto [again, againNotes] = importFrame(packet);
        EXPECT_NE(again, id);
        EXPECT_EQ(withoutUnsentShelfSettings(columnsOf(again, columns)), withoutUnsentShelfSettings(stored))
            << packet.toStdString();
        EXPECT_EQ(againNotes, QStringList());
        EXPECT_EQ(exported(again, mod_Quarn_DB::FrameFileExport).toStdString(), packet.toStdString());
        ASSERT_EQ(db::Execute(QStringLiteral("delete from [FrameInventory]")), 2);
    }
}

namespace
{

// The left eye's hole records of a packet, sorted.
QStringList leftHoles(const QByteArray &packet)
{
    QStringList holes;
    for (const QByteArray &line : packet.split('\n'))
        if (line.startsWith("DRILLE=L"))
            holes << QString::fromLatin1(line.trimmed());
    holes.sort();
    return holes;
}

} // namespace

// A blank before the reference of a hole record for both eyes: the left eye
// keeps that hole, beside a hole of its own or alone, in the row and in the
// job sent back.
TEST_F(DamagedPackets, ABothEyesHoleWithABlankBeforeItsReferenceStaysTheLeftEyes)
{
    const QString leftOwn = QStringLiteral("DRILLE=L;CR;-14.00;5.00;2.00;;;.00;0;F;;");
    const struct {
        const char *both, *left;
    } holes[] = {
        {"DRILLE=B; CR;22.50;3.25;1.60;;;.00;0;F;;", "DRILLE=L;CR;-22.50;3.25;1.60;;;.00;0;F;;"},
        {"DRILLE=B; ENR;3.00;1.50;1.40;;;.00;0;F;;", "DRILLE=L;ENR;3.00;1.50;1.40;;;.00;0;F;;"},
    };
    for (const auto &hole : holes) {
        for (const bool ownHole : {true, false}) {
            SCOPED_TRACE(std::string(hole.both) + (ownHole ? " beside the left's own" : " alone"));
            const QByteArray packet = frame(RightTrace, LeftTrace) + hole.both + "\r\n" +
                                      (ownHole ? leftOwn.toLatin1() + "\r\n" : QByteArray());
            QStringList expected{QLatin1String(hole.left)};
            if (ownHole)
                expected << leftOwn;
            expected.sort();

            testsupport::writeFile(jobPath, packet);
            EXPECT_EQ(runJob().second, QStringList());
            EXPECT_EQ(leftHoles(testsupport::readFile(jobPath)), expected);

            app::CommandLineJobMode = false;
            const auto [id, notes] = importFrame(packet);
            EXPECT_EQ(notes, QStringList());
            EXPECT_EQ(leftHoles(exported(id, mod_Quarn_DB::FrameFileExport)), expected);
            ASSERT_EQ(db::Execute(QStringLiteral("delete from [FrameInventory]")), 1);
        }
    }
}
