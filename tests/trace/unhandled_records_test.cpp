#include "trace/unhandled_records.h"
#include "trace/vca_trace.h"

#include "base/app_globals.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace mod_Quarn_DB;

namespace
{

class UnhandledRecordsTest : public ::testing::Test
{
protected:
    void TearDown() override { app::CommandLineJobMode = false; }
};

} // namespace

TEST(RemoveOMARecords, RemovesLinesBeginningWithTheLabel)
{
    const struct {
        const char *text, *label, *result;
    } cases[] = {
        {"R=2500;2501\nr=2500;2501\nREM=text", "R=", "REM=text"},
        {"REM=text\nR=1", "REM=", "R=1"},
        {"DRILL=1\nDRILLE=R;CR;1", "DRILL=", "DRILLE=R;CR;1"},
        {"DRILLE=R;CR;12.50;3.00;2.20;;;.00;0;F;;\nDRILLE=R;ETR;1", "DRILLE=R;C", "DRILLE=R;ETR;1"},
        {"DRILLE=L;ETR;1.50;2.00;2.20;;;.00;0;F;;\nDRILLE=X;CR;1", "DRILLE=L;E", "DRILLE=X;CR;1"},
        // Quotes go, line ends become LF, each pair of LFs one (three become two).
        {"A=\"x\"\r\nB=1\r\rC=2\n\n\nD=3", "Q=", "A=x\nB=1\nC=2\n\nD=3"},
        // A line shorter than the label stays; so does an empty line.
        {"R\n\nR=1\n", "R=", "R\n"},
        {"R=1\nR=2", "R=", ""},
        {"", "R=", ""},
    };
    for (const auto &c : cases) {
        QByteArray text = c.text;
        RemoveOMARecords(text, c.label);
        EXPECT_EQ(text, QByteArray(c.result)) << c.text << " / " << c.label;
    }
}

TEST_F(UnhandledRecordsTest, KeepsTheLinesNoColumnTakes)
{
    const QByteArray packet = "REQ=FIL\nJOB=12\nDO=B\nREM=a\nXYZ=1\nFMFR=b\nZFMT=1;3;E;R;F\nZ=1;2;3\n"
                              "LMATTYPE=1;1\n_QVX_ROUGH_TOOL=14;14\nQQQ=\"2\"\nDRILLE=X;CR;12.50\n"
                              "drille=b;btr;1\n_bevel=r;1;0;9000\n";
    const struct {
        bool jobMode;
        const char *result;
    } cases[] = {
        {false, "XYZ=1\r\nQQQ=2"},
        {true, "REQ=FIL\r\nJOB=12\r\nDO=B\r\nXYZ=1\r\nZFMT=1;3;E;R;F\r\nZ=1;2;3\r\nLMATTYPE=1;1\r\n"
               "_QVX_ROUGH_TOOL=14;14\r\nQQQ=2"},
    };
    for (const auto &c : cases) {
        app::CommandLineJobMode = c.jobMode;
        EXPECT_EQ(GetUnhandledOMARecords(packet), QByteArray(c.result)) << c.jobMode;
    }
    // A job's own record read from inside a line the row takes follows the
    // kept lines on a line of its own; one a line of them gives stays there.
    app::CommandLineJobMode = true;
    EXPECT_EQ(GetUnhandledOMARecords("TRCFMT=1;2;E;R;F\nR=1;JOB=7\nXYZ=1\nFMFR=a;CPID=2\n"),
              QByteArray("XYZ=1\r\nJOB=7\r\nCPID=2"));
    EXPECT_EQ(GetUnhandledOMARecords("TRCFMT=1;2;E;R;F\nR=1;JOB=7\nJOB=8\n"), QByteArray("JOB=8"));
    EXPECT_EQ(GetUnhandledOMARecords("R=1;JOB=7\nXYZ=1"), QByteArray("R=1;JOB=7\r\nXYZ=1"));
    // A DBL the kept lines hold only after other text keeps the line the
    // reader took it from, a job's Z block with it; a trace header's line
    // follows the kept lines.
    EXPECT_EQ(GetUnhandledOMARecords("DBL=1e4 ZFMT=1;2;E;R;F\nZ=1;2\nx DBL=1\n"),
              QByteArray("DBL=1e4 ZFMT=1;2;E;R;F\r\nZ=1;2\r\nx DBL=1"));
    EXPECT_EQ(GetUnhandledOMARecords("DBL=1e4 TRCFMT=1;2;E;R;F\nR=1;2\nx DBL=1\n"),
              QByteArray("x DBL=1\r\nDBL=1e4 TRCFMT=1;2;E;R;F"));
    app::CommandLineJobMode = false;
    EXPECT_EQ(GetUnhandledOMARecords("REM=a\nXYZ=1\nFMFR=b\nQQQ=2\n"), QByteArray("XYZ=1\r\nQQQ=2"));
    EXPECT_EQ(GetUnhandledOMARecords("FMFR=a\nTRCFMT=1;1;E;R;F\nR=1"), QByteArray());
    EXPECT_EQ(GetUnhandledOMARecords(""), QByteArray());
    // An empty line the packet begins with (a line of quotes alone too) is
    // not kept: the kept lines read again would lose it.
    for (const char *packet : {"\r\nXYZ=1\r\nREM=a\r\n", "\n\nXYZ=1\n", "\"\"\r\nXYZ=1\r\n"})
        EXPECT_EQ(GetUnhandledOMARecords(packet), QByteArray("XYZ=1")) << packet;
}

// A block goes whole: the value lines of a block whose header the program
// does not read (a thickness block) stay with it, those of a read block go
// with their header. Value lines before any header belong to no block and
// stay; so does the older drill record, which no column takes.
TEST_F(UnhandledRecordsTest, ABlockTheProgramDoesNotReadStaysWhole)
{
    const QByteArray thickness = "STHKFMT=1;3;E;R;F\nR=310;320;330\nT=1;2;3\nSTHKFMT=1;3;E;L;F\nr=311;321;331\n"
                                 "T=4;5;6\n";
    const QByteArray kept = "STHKFMT=1;3;E;R;F\r\nR=310;320;330\r\nT=1;2;3\r\nSTHKFMT=1;3;E;L;F\r\n"
                            "r=311;321;331\r\nT=4;5;6";
    const struct {
        bool jobMode;
        QByteArray packet, result;
    } cases[] = {
        {false, "FMFR=a\n" + thickness + "TRCFMT=1;3;E;R;F\nR=2500;2500;2500\nA=0;120;240\n", kept},
        {true, "FMFR=a\n" + thickness + "TRCFMT=1;3;E;R;F\nR=2500;2500;2500\nA=0;120;240\n", kept},
        // The block ends at the next header, whatever stands between.
        {false, "TRCFMT=1;3;E;R;F\nR=1;2;3\nXSTATION=7\nA=1;2;3\n" + thickness + "_SHLFFMT=1;2;E;R;F\n_S=1;2\n",
         "XSTATION=7\r\n" + kept},
        // Z lines: read outside a job run only, and only in a Z block.
        {false, "ZFMT=1;2;E;R;F\nZ=1;2\nZA=0;180\n_ZFMT=1;2;E;R;F\n_Z=1;2\nZ=3;4",
         "_ZFMT=1;2;E;R;F\r\n_Z=1;2\r\nZ=3;4"},
        {true, "ZFMT=1;2;E;R;F\nZ=1;2\n", "ZFMT=1;2;E;R;F\r\nZ=1;2"},
        // A header is one wherever its label stands in the line, as the
        // reader takes it: the plain block is read, the edger's travels.
        {false, "XZFMT=1;2;E;L;F\nZ=1;2\nX_ZFMT=1;2;E;R;F\n_Z=3;4", "X_ZFMT=1;2;E;R;F\r\n_Z=3;4"},
        // A plain block of a format the reader does not read (the number
        // after its label's "=") travels; one it reads goes.
        {false, "ZFMT=2;2;E;L;F\nZ=1;2\nNOTE=ZFMT=1;2;E;R;F\nZ=3;4", "ZFMT=2;2;E;L;F\r\nZ=1;2"},
        // So does one after a value line's label outside a read block (in a
        // job the row takes no Z block).
        {false, "R=25;24 ZFMT=2;2;E;R;F\nZ=1;2\nZFMT=1;2;E;L;F\nZ=3;4", "R=25;24 ZFMT=2;2;E;R;F\r\nZ=1;2"},
        {false, "R=25 ZFMT=1;2;E;R;F\nZ=1;2", ""},
        {true, "R=25 ZFMT=1;2;E;R;F\nZ=1;2", "R=25 ZFMT=1;2;E;R;F\r\nZ=1;2"},
        // A trace block is read wherever its header's label stands, in a job too.
        {true, "\x95XTRCFMT=1;2;E;R;F\nR=1;2\nR+=3;4\nnote=trcfmt=1;2;e;l;f\nR=5;6\nA=0;180\nQ=1", "R+=3;4\r\nQ=1"},
        {false, "R=1;2\nA=3\nTRCFMT=1;2;E;R;F\nR=5;6", "R=1;2\r\nA=3"},
        // A shelf block of a format the reader does not read travels whole,
        // in either mode, beside one it reads.
        {false, "_SHLFFMT=0;2;E;R;F\n_S=1;2\n_SHLFFMT=1;2;E;L;F\n_S=3;4", "_SHLFFMT=0;2;E;R;F\r\n_S=1;2"},
        {true, "shlffmt=2;2;U;B;F\nS=1;2\nSA=0;180\n", "shlffmt=2;2;U;B;F\r\nS=1;2\r\nSA=0;180"},
        // A "DBL=" record stays while it gives the row's DBL (0 for one that
        // can be no DBL); a block's header goes with its block.
        {true, "DBL=95\nJOB=7\ndbl=0\nDBL=19", "JOB=7\r\ndbl=0"},
        {true, "DBL=95;ZFMT=1;2;E;R;F\nZ=1;2\nJOB=7", "JOB=7"},
        {true, "JOB=7\nDBL=18;ZFMT=1;2;E;R;F\nZ=1;2\nDBL=17", "JOB=7\r\nDBL=18;ZFMT=1;2;E;R;F\r\nZ=1;2"},
        {false, "X=1\nDBL=18\nDBL=17;ZFMT=1;2;E;R;F\nZ=1;2", "X=1"},
        // Outside a job one that heads a Z block of a format not read stays
        // after a kept line that gives the row's DBL.
        {false, "DBL=1e4 ZFMT=2;2;E;R;F\nZ=1;2\nZFMT=1;2;E;L;F\nZ=3;4", ""},
        {false, "X=1\nDBL=18 ZFMT=2;2;E;R;F\nZ=1;2\nDBL=1e4 ZFMT=2;2;E;L;F\nZ=3;4",
         "X=1\r\nDBL=18 ZFMT=2;2;E;R;F\r\nZ=1;2\r\nDBL=1e4 ZFMT=2;2;E;L;F\r\nZ=3;4"},
        {false, "X=1\nDBL=18\nDBL=1e4 ZFMT=2;2;E;R;F\nZ=1;2", "X=1"},
        {true, "DBL=1e4 ZFMT=2;2;E;R;F\nZ=1;2\nJOB=7", "JOB=7"},
        // A single record the kept lines hold only after other text keeps the
        // line the reader took, which the writer's replaces when it sends one.
        {true, "DBL=95\nNOTE;DBL=19", "DBL=95\r\nNOTE;DBL=19"},
        {true, "REM=?\nX=1;REM=a\nREM=b", "X=1;REM=a\r\nREM=b"},
        {true, "JOB=7\nFUPC=\nX;FUPC=12", "JOB=7\r\nFUPC=\r\nX;FUPC=12"},
        {false,
         "DRILL=R;22.50;3.25;1.60;;;.00;F;;\nDRILLE=R;CR;1.00;2.00;1.00;;;.00;0;F;;\ndrill=l;1\n"
         "DRILLE=L;CR;-1.00;2.00;1.00;;;.00;0;F;;",
         "DRILL=R;22.50;3.25;1.60;;;.00;F;;\r\ndrill=l;1"},
    };
    for (const auto &c : cases) {
        app::CommandLineJobMode = c.jobMode;
        EXPECT_EQ(GetUnhandledOMARecords(c.packet), c.result) << c.jobMode << " " << c.packet.toStdString();
    }
}

// Outside a job a line holding a label the row takes on its own after other
// text is that label's record, as the reader's lookup takes it; inside a
// longer label (a word character before it) it is none.
TEST_F(UnhandledRecordsTest, ALabelAfterOtherTextIsItsRecord)
{
    const QByteArray packet = "x;_QVX_ROUGH_TOOL=14\nnote \"rem=kept\nLABJOB=5\nX_QVX_FINISH_TOOL=3\nQ=1 DBL=17";
    app::CommandLineJobMode = false;
    EXPECT_EQ(GetUnhandledOMARecords(packet), QByteArray("LABJOB=5\r\nX_QVX_FINISH_TOOL=3"));
    app::CommandLineJobMode = true;
    EXPECT_EQ(GetUnhandledOMARecords(packet),
              QByteArray("x;_QVX_ROUGH_TOOL=14\r\nnote rem=kept\r\nLABJOB=5\r\nX_QVX_FINISH_TOOL=3\r\nQ=1 DBL=17"));
}

// A line is judged without its double quotes, but one whose quotes stand
// where a label would be without them (inside a label, between a word and
// the label after it, before a label a line begins with) is kept as it came:
// what the reader does not take from it, the next reading does not either.
// Quotes elsewhere go.
TEST_F(UnhandledRecordsTest, ALineWhoseQuotesHoldALabelsPlaceIsKeptAsItCame)
{
    const struct {
        bool jobMode;
        QByteArray packet, result;
    } cases[] = {
        {true, "DB\"L=19\nDBL\"=19\nX\"JOB=77\nNOTE=JOB=5\n\"JOB=77\n_QVX_ROUGH\"_TOOL=14;14\n",
         "DB\"L=19\r\nDBL\"=19\r\nX\"JOB=77\r\nNOTE=JOB=5\r\n\"JOB=77\r\n_QVX_ROUGH\"_TOOL=14;14"},
        // A block's header is judged without them: a read one goes with its
        // values as before, one not read travels whole as it came.
        {true, "TRC\"FMT=1;2;E;L;F\nR=1;2\n_Z\"FMT=1;2;E;R;F\n_Z=1;2\n\"_Z=3;4",
         "_Z\"FMT=1;2;E;R;F\r\n_Z=1;2\r\n\"_Z=3;4"},
        {false, "DB\"L=19\nTRC\"FMT=1;2;E;L;F\nR=1;2\nX\"JOB=77", "X\"JOB=77"},
        {false, "\"NOTE=A\"B\"\r\nQQQ=\"2\"\r\nR=25\"00\r\nFMFR=A\"cme\r\nNOTE=\"DBL=5\r\nX=\"A\"\"B\"",
         "NOTE=AB\r\nQQQ=2\r\nR=2500\r\nX=AB"},
    };
    for (const auto &c : cases) {
        app::CommandLineJobMode = c.jobMode;
        EXPECT_EQ(GetUnhandledOMARecords(c.packet).toStdString(), c.result.toStdString())
            << c.jobMode << " " << c.packet.toStdString();
    }
}

TEST_F(UnhandledRecordsTest, AnyLengthIsKeptInEitherMode)
{
    // Two lines of 2497 characters and CR LF: 4996 characters; then past 5000 and far past.
    for (const int extra : {0, 3, 100000}) {
        const QByteArray line = "Q=" + QByteArray(2495 + extra, 'x');
        const QByteArray packet = line + "\nFMFR=a\n" + line + "\n";
        const QByteArray kept = line + "\r\n" + line;
        for (const bool jobMode : {false, true}) {
            app::CommandLineJobMode = jobMode;
            EXPECT_EQ(GetUnhandledOMARecords(packet), kept) << kept.size() << " " << jobMode;
        }
    }
}

TEST(NormalizeNumberText, WholePartWithOneLeadingZero)
{
    const struct {
        const char *text, *result;
    } cases[] = {
        {"12345.vca", "12345"}, {"0123.txt", "0123"}, {"00123", "0123"},  {"0", "00"},
        {"0.5", "00"},          {"abc.txt", "0"},     {"", "0"},          {"12ab", "12"},
        {" 42", "42"},          {"-7.1", "-7"},       {"&H1F.job", "31"}, {"1 2 3", "123"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormalizeNumberText(QString::fromLatin1(c.text)), QString::fromLatin1(c.result)) << c.text;
}

TEST(WithoutRecordsOf, LeavesOutTheRecordsThePacketHolds)
{
    const struct {
        const char *kept, *packet, *result;
    } cases[] = {
        // The packet's own DBL=, in any case; the other lines and their order stay.
        {"REQ=FIL\r\nDBL=18\r\nXSTATION=7", "FMFR=A\r\nDBL=18.00\r\n", "REQ=FIL\r\nXSTATION=7"},
        {"dbl=18;19\r\nJOB=7", "DBL=18.00\r\n", "JOB=7"},
        {"JOB=7\r\nDBL=18", "DBL=18.00\r\n", "JOB=7"},
        // No DBL= in the packet: the kept one is the only one.
        {"REQ=FIL\r\nDBL=?\r\nXSTATION=7", "FMFR=A\r\nEYESIZ=\r\n", "REQ=FIL\r\nDBL=?\r\nXSTATION=7"},
        // Labels compare whole: A= is not AR=, R= not REQ=; beside the
        // packet's hole records no kept one goes.
        {"AR=1;1\r\nREQ=FIL\r\nDRILLE=R;XX;1\r\nDRILLE=R;CR;2",
         "A=0;9000\r\nR=2500;2500\r\nDRILLE=R;CR;12.50;3.00;2.20;;;.00;0;F;;\r\n\r\n", "AR=1;1\r\nREQ=FIL"},
        // A label no list names counts up to its "=".
        {"NEW=2\r\nNEWER=3", "NEW=1\r\n", "NEWER=3"},
        // Line ends and empty lines as stored.
        {"ZZ=1\nDBL=3\n\nYY=4\r\n", "DBL=18.00\r\n", "ZZ=1\n\nYY=4\r\n"},
        {"DBL=18", "DBL=18.00\r\n", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithoutRecordsOf(c.kept, c.packet), QByteArray(c.result)) << c.kept;
}

// A kept block goes out whole beside the writer's blocks: its value lines
// are not the writer's "R=" lines. A kept block of a header the packet holds
// goes, value lines and all.
TEST(WithoutRecordsOf, AKeptBlockGoesOrStaysWhole)
{
    const QByteArray packet = "FMFR=A\r\nTRCFMT=1;3;E;R;F\r\nR=2500;2500;2500\r\nA=0;120;240\r\n"
                              "_SHLFFMT=1;2;E;R;F\r\n_S=1;2\r\n\r\n\r\n";
    const struct {
        const char *kept, *result;
    } cases[] = {
        {"STHKFMT=1;3;E;R;F\r\nR=310;320;330\r\nT=1;2;3\r\nDRILL=R;1",
         "STHKFMT=1;3;E;R;F\r\nR=310;320;330\r\nT=1;2;3\r\nDRILL=R;1"},
        {"XSTATION=7\r\nTRCFMT=1;2;E;L;F\r\nR=1;2\r\nT=5\r\nSTHKFMT=1;1;E;L;F\r\nR=4\r\n_SHLFFMT=1\r\n_SA=1",
         "XSTATION=7\r\nT=5\r\nSTHKFMT=1;1;E;L;F\r\nR=4"},
        {"R=1;2\r\nJOB=7", "R=1;2\r\nJOB=7"},
        // A shelf block the reader does not read is no block of the packet's.
        {"_SHLFFMT=0;2;E;L;F\r\n_S=1;2\r\nJOB=7", "_SHLFFMT=0;2;E;L;F\r\n_S=1;2\r\nJOB=7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithoutRecordsOf(c.kept, packet), QByteArray(c.result)) << c.kept;
}

// Beside a packet holding "_SHLFFMT" the reader takes only the edger's shelf
// labels: a kept plain shelf block of a format it does not read goes under
// them, to keep its eye without a shelf; the other lines stay as they are.
TEST(WithShelfLabelsOf, AnUnreadPlainShelfBlockTakesTheLabelsTheReaderReads)
{
    const QByteArray writer = "TRCFMT=1;2;E;L;F\r\nR=1;2\r\n_SHLFFMT=1;2;E;L;F\r\n_S=1;2\r\n";
    const struct {
        QByteArray kept, packet, result;
    } cases[] = {
        {"S=9;9\r\nSHLFFMT=0;2;U;R;F\r\nS=1;2\r\ns=3\r\nSA=0;180\r\nJOB=7\r\nXSHLFFMT=1;2;E;R;F\r\nS=4;5",
         writer,
         "S=9;9\r\n_SHLFFMT=0;2;U;R;F\r\n_S=1;2\r\ns=3\r\n_SA=0;180\r\nJOB=7\r\nXSHLFFMT=1;2;E;R;F\r\nS=4;5"},
        {"xshlffmt=2;2;E;B;F\nS=1;2\nSTHKFMT=1;2;E;R;F\nS=3;4", writer,
         "x_shlffmt=2;2;E;B;F\n_S=1;2\nSTHKFMT=1;2;E;R;F\nS=3;4"},
        {"_shlffmt=0;2;E;R;F\r\nS=1;2", writer, "_shlffmt=0;2;E;R;F\r\n_S=1;2"},
        // The packet was read under the edger's labels already, or is read
        // under the plain ones still.
        {"_SHLFFMT=0;2;E;L;F\r\nSHLFFMT=0;2;E;R;F\r\nS=1;2", writer,
         "_SHLFFMT=0;2;E;L;F\r\nSHLFFMT=0;2;E;R;F\r\nS=1;2"},
        {"SHLFFMT=0;2;E;R;F\r\nS=1;2", "TRCFMT=1;2;E;L;F\r\nR=1;2\r\n_shlffmt=1;2;E;L;F\r\n",
         "SHLFFMT=0;2;E;R;F\r\nS=1;2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithShelfLabelsOf(c.kept, c.packet), c.result) << c.kept.toStdString();
}

// A job's record the reading of the packet with lines gone takes otherwise
// comes back on a line of its own; a DBL only where the reading would take
// one after other text (the writer sends the row's). A line that held a
// block's header comes back whole: the reader takes a header that begins a
// line before it. Where another line begins with the label, the record goes
// first after an empty line, or the empty line alone where the first line
// holds it, unless that changes another reading.
TEST(RecordsLostBetween, GivesBackTheRecordsTheNextReadingTakesOtherwise)
{
    const QByteArray trace = "TRCFMT=1;2;E;R;F\r\nR=1;2\r\n";
    const QByteArray lines = trace.chopped(2);
    const struct {
        QByteArray before, after, written;
    } cases[] = {
        {"R=1;JOB=7\r\n" + trace, trace, lines + "\r\nJOB=7"},
        {"R=1;JOB=7\r\n" + trace + "JOB=7\r\n", trace + "JOB=7\r\n", lines + "\r\nJOB=7"},
        {"DBL=1e4 ZFMT=1;x\r\n" + trace + "x DBL=1\r\n", trace + "x DBL=1\r\n",
         lines + "\r\nx DBL=1\r\nDBL=1e4 ZFMT=1;x"},
        {"DBL=1e4 ZFMT=1;x\r\n" + trace, trace, lines},
        {"DBL=1e4 ZFMT=1;4;E;R;F\r\nZ=1;2;3\r\n" + trace + "x DBL=1\r\n", trace + "x DBL=1\r\n",
         lines + "\r\nx DBL=1\r\nDBL=1e4 ZFMT=1;4;E;R;F"},
        {"DBL=1e4 ZFMT=1;x\r\n" + trace + "x DBL=1\r\n", "DBL=17.00\r\n" + trace + "x DBL=1\r\n",
         "DBL=17.00\r\n" + lines + "\r\nx DBL=1"},
        // The first line gives the record only after a line end.
        {"EYESIZ=52\nJOB=7 x\nZ=1\nJOB=9", "JOB=7 x\r\nZ=1\r\nJOB=9", "\r\nJOB=7 x\r\nZ=1\r\nJOB=9"},
        {"x\r\nJOB=1ZFMT=1;4;E;R;F\r\nJOB=9", "x\r\nJOB=9", "\r\nJOB=1ZFMT=1;4;E;R;F\r\nx\r\nJOB=9"},
        {"x\r\nJOB=7\r\nJOB=9", "JOB=9", "\r\nJOB=7\r\nJOB=9"},
        // The empty line would give another record from the first line.
        {"BEVP=1\r\nJOB=7\r\nBEVP=2\r\nJOB=9", "BEVP=1\r\nBEVP=2\r\nJOB=9", "BEVP=1\r\nBEVP=2\r\nJOB=9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecordsLostBetween(c.before, c.after).around(c.after), c.written) << c.before.toStdString();
}

// A packet says what it is: a job, a request, a frame's identity or measures,
// or a trace block with its radii. A known label alone names nothing.
TEST(NamesItself, TakesATraceBlockOrARecordNamingAJobOrAFrame)
{
    for (const char *text :
         {"job=1", "REQ=FIL", "junk\nFMFR=Acme", "FRAM=Nova", "EYESIZ=52", "FUPC=123", "HBOX=50;50",
          "VBOX=40", "DBL=18", "FED=55", "CIRC=160", "BRGSIZ=18", "TRCFMT=1;4;E;R;F\nR=2500;2400;2300;2400"})
        EXPECT_TRUE(NamesItself(text)) << text;
    for (const char *text : {"", "R=5", "[Tracer]\r\nR=5\r\nPort=1\r\n", "#!/bin/sh\nA=1\necho $A\n",
                             "Dear Sir,\nREM=call me\nRegards", "TRCFMT=1;4;E;R;F", "R=2500;2400", "XJOB=1",
                             "REM=see JOB=1", "_ZFMT=1\n_Z=1;2", "JOB\x01=1"})
        EXPECT_FALSE(NamesItself(text)) << text;
}

// The first lines of a file show whether it may be a packet: text, with a
// record the reader knows at the start of a line (lines end at LF or CR).
TEST(StartsWithKnownRecord, LooksAtTheFirstLinesOnly)
{
    const QByteArray text(PacketStartBytes, 'x');
    for (const QByteArray &start :
         {QByteArray("REQ=FIL\rDO=B\r"), QByteArray("note\r\nr=5"), "JOB=1\n" + text,
          QByteArray("NOTE=\x10\rJOB=1")})
        EXPECT_TRUE(StartsWithKnownRecord(start)) << start.left(16).toStdString();
    for (const QByteArray &start : {QByteArray(), QByteArray("XJOB=1"), QByteArray("JOB=1\0", 6),
                                    QByteArray("\x7f"
                                               "ELF\nA=1"),
                                    text + "\nJOB=1", QByteArray("NOTE \x10\rJOB=1")})
        EXPECT_FALSE(StartsWithKnownRecord(start)) << start.left(16).toStdString();
}

TEST(HoldsKnownRecord, TakesEveryTextByteAndControlBytesInRecordsOnly)
{
    // Every byte at every place of a line, eight bytes at a time or in the
    // last few, in the first lines or past them: text bytes leave a packet;
    // any other makes the file no packet, unless its line begins as a record
    // (NUL aside).
    auto textByte = [](int b) {
        return (b >= 0x20 && b != 0x7f) || b == '\t' || b == '\n' || b == 0x0b || b == 0x0c || b == '\r' ||
               b == 0x1a || (b >= 0x1c && b <= 0x1e);
    };
    const QByteArray past(PacketStartBytes, 'x');
    const struct {
        QByteArray before, line;
        bool record;
    } places[] = {{"JOB=1\n", QByteArray(21, 'x'), false},
                  {"JOB=1\n" + past + "\n", QByteArray(21, 'x'), false},
                  {"JOB=1\n", "NOTE=" + QByteArray(21, 'x'), true},
                  {"JOB=1\n" + past + "\n", "_Z9=" + QByteArray(21, 'x'), true},
                  {"JOB=1\n", "NO TE=" + QByteArray(21, 'x'), false}};
    for (const auto &place : places) {
        const qsizetype first = place.before.size() + place.line.size() - 21;
        for (int b = 0; b < 256; ++b) {
            for (int at = 0; at < 21; ++at) {
                QByteArray packet = place.before + place.line + "\n";
                packet[first + at] = static_cast<char>(b);
                ASSERT_EQ(HoldsKnownRecord(packet), textByte(b) || (place.record && b != 0))
                    << place.line.left(6).toStdString() << " byte " << b << " at " << at;
            }
        }
    }
}

// An older hole record goes out only while its eye's holes are as sent; a
// "B" record needs both eyes; a hole record the program does not read (or
// one kept before it was read) never goes. Every other line keeps its bytes
// and order.
TEST(WithoutStaleRecords, DropsTheHoleRecordsOfAnEyeWhoseHolesChanged)
{
    const QByteArray kept = "XSTATION=7\r\nDRILL=R;10.00;3.25;1.60;;;.00;F;;\r\ndrill=l;1\r\nDRILL=B;2\r\n"
                            "DRILL=1\r\nDRILLE=R;X;1\r\nDRILLE=R; CR;1\r\nLAST=1";
    const struct {
        bool right, left;
        QByteArray back;
    } cases[] = {
        {true, true, "XSTATION=7\r\nDRILL=R;10.00;3.25;1.60;;;.00;F;;\r\ndrill=l;1\r\nDRILL=B;2\r\nLAST=1"},
        {false, true, "XSTATION=7\r\ndrill=l;1\r\nLAST=1"},
        {true, false, "XSTATION=7\r\nDRILL=R;10.00;3.25;1.60;;;.00;F;;\r\nLAST=1"},
        {false, false, "XSTATION=7\r\nLAST=1"},
    };
    for (const auto &c : cases) {
        OwnedAsSent asSent;
        asSent.holes = {c.right, c.left};
        EXPECT_EQ(WithoutStaleRecords(kept, asSent), c.back) << c.right << c.left;
    }
    OwnedAsSent none;
    EXPECT_EQ(WithoutStaleRecords("A=1\r\nDRILL=L;1", none), "A=1");
    EXPECT_TRUE(HoldsHoleRecord("X=1\nDrill=r;1"));
    EXPECT_FALSE(HoldsHoleRecord("DRILL=1\nDRILLE=R;CR;1"));
}

// The reference holds a print of what each eye the import gave sent: its
// hole records when they were its own, else its records and outline, which
// count only in a job. An eye it did not give, other records, another
// outline, or records that are none, are not as sent.
TEST(HolesReference, TellsWhetherAnEyesRecordsAreAsSent)
{
    const QString hole = QStringLiteral("DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;");
    const QString mirrored = QStringLiteral("DRILLE=L;CR;-10.00;3.25;1.60;;;.00;0;F;;");
    const EyeHoles right{hole, QStringLiteral("25.10;25.00"), QString()};
    const EyeHoles left{mirrored, QStringLiteral("25.00;25.10"), QStringLiteral("0;180")};
    const EyeHoles bare{QString(), QStringLiteral("25.00;25.10"), QString()};
    const QByteArray ownRight = HolesReference({right, left}, {true, true}, {true, false});
    const QByteArray noneOwn = HolesReference({bare, bare}, {true, true}, {false, false});
    const QByteArray rightOnly = HolesReference({right, left}, {true, false}, {true, true});
    const auto with = [](EyeHoles eye, const char *records, const char *outline) {
        if (records)
            eye.records = QLatin1String(records);
        if (outline)
            eye.outline = QLatin1String(outline);
        return eye;
    };
    const struct {
        const char *name;
        QByteArray reference;
        int eye;
        EyeHoles now;
        bool inventory, job;
    } cases[] = {
        {"own records as sent", ownRight, 0, right, true, true},
        {"own records moved", ownRight, 0, with(right, "DRILLE=R;CR;11.00;3.25;1.60;;;.00;0;F;;", nullptr),
         false, false},
        {"own records, the outline edited", ownRight, 0, with(right, nullptr, "25.20;25.00"), true, true},
        {"own records removed", ownRight, 0, with(right, "", nullptr), false, false},
        {"the right's mirrored, none of its own", ownRight, 1, left, false, true},
        {"none of its own, its outline edited", ownRight, 1, with(left, nullptr, "25.00;25.20"), false,
         false},
        {"none of its own, a hole added", ownRight, 1,
         with(left, "DRILLE=L;CR;-11.00;3.25;1.60;;;.00;0;F;;", nullptr), false, false},
        {"no holes at all, as sent", noneOwn, 0, bare, false, true},
        {"no holes at all, the outline edited", noneOwn, 0, with(bare, nullptr, "25.00;25.20"), false, false},
        {"no holes at all, one added", noneOwn, 1,
         with(bare, "DRILLE=L;CR;1.00;3.25;1.60;;;.00;0;F;;", nullptr), false, false},
        {"an eye the import did not give", rightOnly, 1, left, false, false},
        {"no reference", QByteArray(), 0, right, false, false},
        // A print the import stored before the outline kind: no records.
        {"an earlier print of no records", "HOLES=R;da39a3ee5e6b4b0d", 0, bare, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HolesAsSent(c.reference, c.eye, c.now, false), c.inventory);
        EXPECT_EQ(HolesAsSent(c.reference, c.eye, c.now, true), c.job);
    }
}

// A kept Z block (a job keeps its ZFMT= blocks), its value lines with it,
// goes out only while its eye's Z is the row's, compared in hundredths,
// angles included.
TEST(WithoutStaleRecords, AZBlockGoesOnlyWithTheHeightsItGives)
{
    const QByteArray kept = "ZFMT=1;4;E;R;F\r\nZ=100;110;120;130\r\nX=1\r\n"
                            "ZFMT=1;4;U;L;F\r\nZ=200;210;220;230\r\nZA=0;9000;18000;27000\r\nLAST=1";
    const EyeHeights right{QStringLiteral("1.00;1.10;1.20;1.30"), QString()};
    const EyeHeights left{QStringLiteral("2;2.1;2.2;2.3"), QStringLiteral("0;90;180;270")};
    const struct {
        const char *name;
        std::array<EyeHeights, 2> row;
        std::array<bool, 2> asSent;
        QByteArray back;
    } cases[] = {
        {"as sent", {right, left}, {true, true}, kept},
        {"the right emptied",
         {EyeHeights{}, left},
         {false, true},
         "X=1\r\nZFMT=1;4;U;L;F\r\nZ=200;210;220;230\r\nZA=0;9000;18000;27000\r\nLAST=1"},
        {"the left's angles changed",
         {right, EyeHeights{left.values, QStringLiteral("0;90;180;271")}},
         {true, false},
         "ZFMT=1;4;E;R;F\r\nZ=100;110;120;130\r\nX=1\r\nLAST=1"},
        {"a value changed", {EyeHeights{QStringLiteral("1.00;1.10;1.20;1.31"), QString()}, left},
         {false, true},
         "X=1\r\nZFMT=1;4;U;L;F\r\nZ=200;210;220;230\r\nZA=0;9000;18000;27000\r\nLAST=1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KeptHeights heights = HeightsOf(kept, c.row);
        EXPECT_EQ(heights.block, (std::array<bool, 2>{true, true}));
        EXPECT_EQ(heights.asSent, c.asSent);
        OwnedAsSent asSent;
        asSent.holes = {true, true};
        asSent.heights = heights.asSent;
        EXPECT_EQ(WithoutStaleRecords(kept, asSent), c.back);
    }
    EXPECT_EQ(HeightsOf("X=1\r\nSTHKFMT=1;1;E;R;F\r\nR=1", {right, left}).block, (std::array<bool, 2>{}));
    // The edger's own labels: the right's block as sent, the left without one.
    const KeptHeights underscore = HeightsOf("_ZFMT=1;4;E;R;F\r\n_Z=100;110;120;130", {right, EyeHeights{}});
    EXPECT_EQ(underscore.block, (std::array<bool, 2>{true, false}));
    EXPECT_EQ(underscore.asSent, (std::array<bool, 2>{true, false}));
}

// The kept blocks are judged as the reader reads them: a value line goes
// with the last header of its own kind, a ";" after the block's count of
// values adds none, and an eye with an outline of its own beside the kept
// lines takes no other eye's heights.
TEST(HeightsOf, JudgesTheBlocksAsTheReaderReadsThem)
{
    const EyeHeights right{QStringLiteral("-.10;-.12;-.15;-.20"), QString()};
    const EyeHeights mirrored{QStringLiteral("-.15;-.12;-.10;-.20"), QString()};
    const QByteArray outlines = "TRCFMT=1;4;E;R;F\r\nR=2500;2400;2300;2400\r\n"
                                "TRCFMT=1;4;E;L;F\r\nR=2500;2400;2300;2400\r\n";
    const QByteArray bothThenRight = "ZFMT=1;4;E;B;F\r\nZ=1;2;3;4\r\nZFMT=1;4;E;R;F\r\nZ=-10;-12;-15;-20";
    const struct {
        const char *name;
        QByteArray kept;
        std::array<EyeHeights, 2> row;
        QByteArray outlines;
        std::array<bool, 2> asSent;
    } cases[] = {
        {"interleaved, the left's block other than plain",
         "ZFMT=1;4;E;R;F\r\n_ZFMT=1;4;E;L;F\r\n_Z=5;6.5;35;99\r\nZ=-10;-12;-15;-20",
         {right, EyeHeights{QStringLiteral(".05;.07;.35;.99"), QString()}},
         outlines,
         {true, false}},
        {"a ';' ending the block's values",
         "_ZFMT=1;4;E;R;F\r\n_Z=-10;-12;-15;-20;",
         {right, EyeHeights{}},
         outlines,
         {true, false}},
        {"a ';' within the block's count",
         "_ZFMT=1;5;E;R;F\r\n_Z=-10;-12;-15;-20;",
         {right, EyeHeights{}},
         outlines,
         {false, false}},
        {"a left without an outline takes the right's mirrored",
         bothThenRight,
         {right, mirrored},
         QByteArray(),
         {true, true}},
        {"a left with an outline takes none", bothThenRight, {right, mirrored}, outlines, {false, false}},
        {"an eye's block of a format not read after one read otherwise",
         "_ZFMT=1;4;E;R;F\r\n_Z=1;2;3;4.5\r\n_ZFMT=0;4;E;R;F\r\n_Z=1;2;3;4",
         {EyeHeights{}, EyeHeights{}},
         QByteArray(),
         {true, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HeightsOf(c.kept, c.row, c.outlines).asSent, c.asSent);
    }
}

// A job's eye whose row holds other heights than its kept block sends the
// row's block in that block's place, else after the other eye's block, else
// after the last kept line; it takes the label of the blocks that stay, or
// of the block it replaces.
TEST(WithoutStaleRecords, AnEyesRowHeightsTakeTheirPlaceAmongTheKeptLines)
{
    const QByteArray rowLeft = "ZFMT=1;2;E;L;F\r\nZ=170;160\r\n";
    const QByteArray rowRight = "ZFMT=1;2;E;R;F\r\nZ=150;160\r\n";
    const struct {
        const char *name;
        QByteArray kept;
        std::array<bool, 2> asSent;
        std::array<QByteArray, 2> row;
        QByteArray back;
    } cases[] = {
        {"in place of the left's stale block",
         "_ZFMT=1;2;E;R;F\r\n_Z=150;160\r\nX=1\r\n_ZFMT=1;2;E;L;F\r\n_Z=250;260\r\nLAST=1",
         {true, false},
         {QByteArray(), rowLeft},
         "_ZFMT=1;2;E;R;F\r\n_Z=150;160\r\nX=1\r\n_ZFMT=1;2;E;L;F\r\n_Z=170;160\r\nLAST=1"},
        {"the plain labels, the stale block last",
         "ZFMT=1;2;E;R;F\r\nZ=150;160\r\nX=1\r\nZFMT=1;2;E;L;F\r\nZ=250;260",
         {true, false},
         {QByteArray(), rowLeft},
         "ZFMT=1;2;E;R;F\r\nZ=150;160\r\nX=1\r\nZFMT=1;2;E;L;F\r\nZ=170;160"},
        {"after the right's block, the left without one",
         "X=1\r\n_ZFMT=1;2;E;R;F\r\n_Z=150;160\r\nLAST=1",
         {true, false},
         {QByteArray(), rowLeft},
         "X=1\r\n_ZFMT=1;2;E;R;F\r\n_Z=150;160\r\n_ZFMT=1;2;E;L;F\r\n_Z=170;160\r\nLAST=1"},
        {"both stale, each in its place, the stale block's label",
         "_ZFMT=1;2;E;R;F\r\n_Z=1;2\r\nX=1\r\n_ZFMT=1;2;E;L;F\r\n_Z=3;4\r\n",
         {false, false},
         {rowRight, rowLeft},
         "_ZFMT=1;2;E;R;F\r\n_Z=150;160\r\nX=1\r\n_ZFMT=1;2;E;L;F\r\n_Z=170;160\r\n"},
        {"no Z block kept: after the last line, the right first",
         "X=1",
         {false, false},
         {rowRight, rowLeft},
         "X=1\r\nZFMT=1;2;E;R;F\r\nZ=150;160\r\nZFMT=1;2;E;L;F\r\nZ=170;160"},
        {"the right's values kept with their header, below the left's stale block",
         "ZFMT=1;2;E;R;F\r\n_ZFMT=1;2;E;L;F\r\n_Z=3\r\nZ=150;160\r\nLAST=1",
         {true, false},
         {QByteArray(), rowLeft},
         "ZFMT=1;2;E;R;F\r\nZ=150;160\r\nZFMT=1;2;E;L;F\r\nZ=170;160\r\nLAST=1"},
        // The reader takes the left's header and values from a line that
        // holds the label after other text: they go or stay together.
        {"the left's header holding the label after other text",
         "_ZFMT=1;2;E;R;F\r\n_Z=1;2\r\nX_ZFMT=1;2;E;L;F\r\n_Z=250;260\r\nLAST=1",
         {false, true},
         {rowRight, QByteArray()},
         "_ZFMT=1;2;E;R;F\r\n_Z=150;160\r\nX_ZFMT=1;2;E;L;F\r\n_Z=250;260\r\nLAST=1"},
        {"the left's heights emptied",
         "X=1\r\n_ZFMT=1;2;E;L;F\r\n_Z=250;260\r\nLAST=1",
         {true, false},
         {QByteArray(), QByteArray()},
         "X=1\r\nLAST=1"},
        {"no kept line: the blocks alone, no line end after the last", "", {false, false}, {rowRight, rowLeft},
         "ZFMT=1;2;E;R;F\r\nZ=150;160\r\nZFMT=1;2;E;L;F\r\nZ=170;160"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OwnedAsSent asSent;
        asSent.holes = {true, true};
        asSent.heights = c.asSent;
        asSent.rowHeights = c.row;
        EXPECT_EQ(WithoutStaleRecords(c.kept, asSent).toStdString(), c.back.toStdString());
    }
}

// One rule says which hole records the reader takes, which older records
// travel with their eye and which the program neither reads nor sends: a
// record the reader takes is never kept, one it does not take is neither
// kept nor read, and the import can name it. Each line is judged as it came,
// quotes and all, beside a record of both eyes' holes.
TEST(HoleRecordKind, TheReaderAndTheKeptLinesAgree)
{
    const QByteArray both = "DRILLE=B;CR;20.00;1.00;1.60;;;.00;0;F;;";
    const struct {
        const char *line;
        HoleLine kind;
    } cases[] = {
        {"DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;", HoleLine::Read},
        {"DRILLE=R; CR;10.00;3.25;1.60;;;.00;0;F;;", HoleLine::Read},
        {"drille=r;cr;10.00;3.25;1.60;;;.00;0;F;;", HoleLine::Read},
        {"DRILLE=L;ETR;3.00;1.50;1.40;6.00;1.50;2.20;0;A;5.00;-2.50", HoleLine::Read},
        {"DRILLE=B;BNR;2.00;4.00;;5.00;1.00;.00;2;B;;", HoleLine::Read},
        {"DRILLE=R;\"CR\";10.00;3.25;1.60;;;.00;0;F;;", HoleLine::Read},
        {"DRILLE=R;XR;10.00;3.25;1.60;;;.00;0;F;;", HoleLine::Unread},
        {"DRILLE= R;CR;10.00;3.25;1.60;;;.00;0;F;;", HoleLine::Unread},
        {"DRILLE=R ;CR;10.00;3.25;1.60;;;.00;0;F;;", HoleLine::Unread},
        {"DRILLE=X;CR;12.50", HoleLine::Unread},
        {"DRILLE=R", HoleLine::Unread},
        {"DRILLE=R;CR;14.00;3.25;1.60;;;.00;0;F", HoleLine::Unread},
        {"DRILLE=R;CR;1e400;3.25;1.60;;;.00;0;F;;", HoleLine::Unread},
        {"DRILLE=L;ENR;3.00;1.50;-1E+309;;;.00;0;F;;", HoleLine::Unread},
        {"DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;A;5.00;10000", HoleLine::Unread},
        {"DRILLE=R;CR;9999.99;3.25;1.60;;;.00;0;A;5.00;-9999.99", HoleLine::Read},
        // Written to hundredths: 10000.00, which can be no measure.
        {"DRILLE=R;CR;9999.996;3.25;1.60;;;.00;0;F;;", HoleLine::Unread},
        {"DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;A;5.00;-9999.995", HoleLine::Unread},
        {"DRILLE=R;CR;10.00;3.25;9999.994;;;.00;0;F;;", HoleLine::Read},
        {" DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;", HoleLine::Unread},
        {"\"DRILLE=R;CR;12.00;3.25;1.60;;;.00;0;F;;\"", HoleLine::Unread},
        {"\"DRILLE=R\";CR;12.00;3.25;1.60;;;.00;0;F;;", HoleLine::Unread},
        {" \" DRI\"LLE=R;CR;12.00;3.25;1.60;;;.00;0;F;;", HoleLine::Unread},
        {"DRILL=R;10.00;3.25;1.60;;;.00;F;;", HoleLine::Older},
        {"drill=b;1", HoleLine::Older},
        {"DRILL=L", HoleLine::Older},
        {"DRILL= R;10.00;3.25;1.60;;;.00;F;;", HoleLine::Unread},
        {"DRILL=R ;10.00;3.25;1.60;;;.00;F;;", HoleLine::Unread},
        {"DRILL=RIGHT;10.00;3.25;1.60;;;.00;F;;", HoleLine::Unread},
        {"DRILL=1", HoleLine::Unread},
        {"\"DRILL=R;10.00;3.25;1.60;;;.00;F;;\"", HoleLine::Unread},
        {"XDRILLE=R;CR;1", HoleLine::None},
        {"NOTE=DRILLE=R;CR;1", HoleLine::None},
        {"\"NOTE=DRILLE=R;CR;1\"", HoleLine::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const QByteArray line(c.line);
        EXPECT_EQ(HoleRecordKind(line), c.kind);
        EXPECT_EQ(HoleRecordKind(line + "\r\n"), c.kind);
        const QByteArray packet = "XSTATION=7\r\n" + both + "\r\n" + line + "\r\n";
        clsVCATrace reader;
        reader.ProcessTrace(packet);
        QStringList lists[2][3];
        for (int eye = 0; eye < 2; ++eye)
            reader.GetDrilleData(lists[eye][0], lists[eye][1], lists[eye][2], eye);
        qsizetype records = 0;
        for (const auto &eye : lists)
            for (const QStringList &list : eye)
                records += std::max<qsizetype>(list.size() - 1, 0);
        EXPECT_EQ(records > 2, c.kind == HoleLine::Read); // the record of both eyes gives each one
        for (const bool jobMode : {false, true}) {
            app::CommandLineJobMode = jobMode;
            QByteArray kept = line;
            kept.replace('"', "");
            EXPECT_EQ(GetUnhandledOMARecords(packet).toStdString(),
                      c.kind == HoleLine::Read || c.kind == HoleLine::Unread ? "XSTATION=7"
                                                                           : "XSTATION=7\r\n" + kept.toStdString())
                << jobMode;
        }
        app::CommandLineJobMode = false;
        EXPECT_EQ(UnreadHoleRecords(packet), c.kind == HoleLine::Unread ? QByteArrayList{line} : QByteArrayList());
    }
}

// An older record travels only beside records the reader takes for its eye
// ("B": for both): alone, it is the only word of holes no window shows, and
// is neither kept nor read, and named.
TEST(HoleRecordKind, AnOlderRecordAloneIsNamed)
{
    const QByteArray right = "DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F;;\r\n",
                     left = "DRILLE=L;CR;-10.00;3.25;1.60;;;.00;0;F;;\r\n",
                     shortRight = "DRILLE=R;CR;10.00;3.25;1.60;;;.00;0;F\r\n";
    const QByteArray olderRight = "DRILL=R;10.00;3.25;1.60;;;.00;F;;", olderBoth = "DRILL=B;10.00;3.25;1.60;;;.00;F;;";
    const struct {
        const char *name;
        QByteArray records;
        QByteArrayList kept, named;
    } cases[] = {
        {"alone", olderRight + "\r\n", {}, {olderRight}},
        {"beside its eye's record", right + olderRight + "\r\n", {olderRight}, {}},
        {"beside the other eye's record", left + olderRight + "\r\n", {}, {olderRight}},
        {"beside a record the reader does not take", shortRight + olderRight + "\r\n", {},
         {shortRight.trimmed(), olderRight}},
        {"for both eyes beside the right's record", right + olderBoth + "\r\n", {}, {olderBoth}},
        {"for both eyes beside each eye's record", right + left + olderBoth + "\r\n", {olderBoth}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray packet = "XSTATION=7\r\n" + c.records;
        EXPECT_EQ(GetUnhandledOMARecords(packet), (QByteArrayList{"XSTATION=7"} + c.kept).join("\r\n"));
        EXPECT_EQ(UnreadHoleRecords(packet), c.named);
    }
}

// A Z block given for both eyes ("B") describes each: it goes as sent only
// while both eyes' heights are the ones it gives, and otherwise each eye's
// row heights take its place, the right's first, so that no eye is described
// twice.
TEST(HeightsOf, ABlockForBothEyesDescribesEach)
{
    const QByteArray kept = "XSTATION=7\r\n_ZFMT=1;4;E;B;F\r\n_Z=150;160;170;180\r\nLAST=1";
    const EyeHeights right{QStringLiteral("1.50;1.60;1.70;1.80"), QString()};
    const EyeHeights mirrored{QStringLiteral("1.70;1.60;1.50;1.80"), QString()};
    const EyeHeights other{QStringLiteral("2.50;2.60;2.70;2.80"), QString()};
    const KeptHeights asSent = HeightsOf(kept, {right, mirrored});
    EXPECT_EQ(asSent.block, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(asSent.asSent, (std::array<bool, 2>{true, true}));
    const KeptHeights leftChanged = HeightsOf(kept, {right, other});
    EXPECT_EQ(leftChanged.asSent, (std::array<bool, 2>{false, false}));

    OwnedAsSent goes;
    goes.heights = asSent.asSent;
    EXPECT_EQ(WithoutStaleRecords(kept, goes), kept);
    OwnedAsSent stale;
    stale.rowHeights = {"ZFMT=1;4;E;R;F\r\nZ=150;160;170;180\r\n", "ZFMT=1;4;E;L;F\r\nZ=250;260;270;280\r\n"};
    EXPECT_EQ(WithoutStaleRecords(kept, stale),
              QByteArray("XSTATION=7\r\n_ZFMT=1;4;E;R;F\r\n_Z=150;160;170;180\r\n_ZFMT=1;4;E;L;F\r\n"
                         "_Z=250;260;270;280\r\nLAST=1"));
}

// The kept lines take a line for a Z block's header, of the eyes it
// describes, exactly where the reader does: wherever the label stands in the
// line, and by the ";R;", ";L;" or ";B;" it holds.
TEST(HeightsOf, TakesTheZHeadersTheReaderTakes)
{
    const QByteArray outlines = "TRCFMT=1;4;E;R;F\r\nR=2500;2400;2300;2400\r\n"
                                "TRCFMT=1;4;E;L;F\r\nR=2500;2400;2300;2400\r\n";
    const struct {
        const char *header, *values;
        std::array<bool, 2> eyes;
    } cases[] = {
        {"X_ZFMT=1;4;E;L;F", "_Z=1;2;3;4", {false, true}},
        {"NOTE=ZFMT=1;4;E;R;F", "Z=1;2;3;4", {true, false}},
        {"_ZFMT=1;4;R;L;F", "_Z=1;2;3;4", {true, true}},
        {"_zfmt=1;4;e;b;f", "_Z=1;2;3;4", {true, true}},
        {"ZFMT=1;4;E;R", "Z=1;2;3;4", {false, false}},
        {"ZFMT=1;4;E; L;F", "Z=1;2;3;4", {false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header);
        const QByteArray kept = QByteArray(c.header) + "\r\n" + c.values;
        clsVCATrace reader;
        reader.ProcessTrace(outlines + kept + "\r\n");
        EXPECT_EQ((std::array<bool, 2>{!reader.ZFormat(0).isEmpty(), !reader.ZFormat(1).isEmpty()}), c.eyes);
        EXPECT_EQ(HeightsOf(kept, {}, outlines).block, c.eyes);
    }
}
