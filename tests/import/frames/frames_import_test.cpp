/*
 * Imports single packets through framesimport::SaveThisFrameTP and reads the stored columns back,
 * to pin down how each packet line maps to FrameInventory and VCADrillData. The fixture writes
 * each packet to a numbered .txt file in a temporary folder and imports it with one shared
 * FramesImportContext. Its counters and progress lines therefore build up across the imports of a
 * test. import() tells a skip from a write by TotalSkipped and returns app::CurrentRecordId;
 * row(), text() and number() read one row back by ID. The tests cover field parsing, job look-up,
 * the OverwriteTraceCheck rule for re-imports, and that a failing file leaves nothing stored.
 */
#include "base/app_globals.h"
#include "base/translate.h"
#include "db/recordset.h"
#include "import/frames/frames_import.h"
#include "support/test_database.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using framesimport::Variant;

// A right-eye trace of 8 radii in hundredths: 2500 is stored as 25.00.
const QByteArray Trace = "TRCFMT=1;8;E;R;F\r\nR=2500;2400;2300;2400;2500;2400;2300;2400\r\n";
// Same format with smaller radii, so its measures differ from Trace's.
const QByteArray OtherTrace = "TRCFMT=1;8;E;R;F\r\nR=2100;2000;1900;2000;2100;2000;1900;2000\r\n";

// Ends every item with CRLF, the last one included.
QByteArray lines(std::initializer_list<QByteArray> items)
{
    QByteArray out;
    for (const QByteArray &item : items)
        out += item + "\r\n";
    return out;
}

// The measurement and outline columns of one import.
const QStringList MeasuredColumns{
    "DBL",         "R-A",         "R-B",         "R-ED",        "R-EDA",          "R-Circum",
    "L-A",         "L-B",         "L-ED",        "L-EDA",       "L-Circum",       "R-TraceData",
    "R-TraceUnevenAngles",        "L-TraceData", "L-TraceUnevenAngles",            "R-ZData",
    "R-ZUnevenAngles",            "L-ZData",     "L-ZUnevenAngles",                "R-ShelfData",
    "R-ShelfUnevenAngles",        "L-ShelfData", "L-ShelfUnevenAngles"};

class FramesImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(database.isOpen());
        modTranslate::Unload();
        // Collects each progress line the import reports, in order.
        context.progress = [this](const QString &line) { progress << line; };
    }
    void TearDown() override
    {
        modTranslate::Unload();
        app::resetToDefaults();
    }

    // Imports a packet; returns the ID of the row written, or 0 when none.
    qint64 import(const QByteArray &packet, Variant variant = Variant::Tracing)
    {
        // Files are named 1.txt, 2.txt and so on in import order within a test, which is how
        // NotedFiles can name "2.txt".
        const QString path = testsupport::writeFile(files.filePath(QString::number(++fileCount) + ".txt"), packet);
        const QString before = app::CurrentRecordId;
        const qint32 skipped = context.TotalSkipped;
        framesimport::SaveThisFrameTP(path, QStringLiteral("Acme"), variant, context);
        // A rise in TotalSkipped is how a skip is detected, and a skipped file must leave
        // CurrentRecordId as it was.
        if (context.TotalSkipped != skipped) {
            EXPECT_EQ(app::CurrentRecordId, before);
            return 0;
        }
        return app::CurrentRecordId.toLongLong();
    }

    db::Recordset &row(qint64 id)
    {
        // Reuses the rs member, so a returned reference moves to the new row on the next call;
        // exactly one row must match the ID.
        rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id});
        EXPECT_EQ(rs.recordCount(), 1) << id;
        return rs;
    }
    QString text(qint64 id, const char *column) { return row(id).text(QLatin1String(column)); }
    double number(qint64 id, const char *column) { return row(id).value(QLatin1String(column)).toDouble(); }
    // The where clause is pasted into the query as given; the default counts every row.
    int count(const QString &where = QStringLiteral("1 = 1"))
    {
        db::Recordset all;
        all.open(QStringLiteral("select * from [FrameInventory] where ") + where);
        return all.recordCount();
    }
    qint64 storeRow(const QVariantMap &values)
    {
        db::Recordset add;
        // A query that matches nothing opens an empty recordset to add to; every setValue and the
        // update must succeed, and the update fills in the new ID.
        add.open(QStringLiteral("select * from [FrameInventory] where 0 = 1"));
        add.addNew();
        for (auto it = values.begin(); it != values.end(); ++it)
            EXPECT_TRUE(add.setValue(it.key(), it.value())) << it.key().toStdString();
        EXPECT_TRUE(add.update());
        return add.value(QStringLiteral("ID")).toLongLong();
    }
    // Reads every MeasuredColumns value for a row, in list order, so two rows compare as lists.
    QStringList measured(qint64 id)
    {
        QStringList values;
        for (const QString &column : MeasuredColumns)
            values << row(id).text(column);
        return values;
    }

    testsupport::TestDatabase database;
    QTemporaryDir files;
    int fileCount = 0;
    framesimport::FramesImportContext context;
    QStringList progress;
    db::Recordset rs;
};

// ETYP's first field sets the edge code, and FTYP picks Plastic (1) or Metal (2, or absent). "?"
// or no ETYP gives "-", the unknown number 7 gives "0", and ETYP 3 gives code 4 and Groove
// whatever FTYP says.
TEST_F(FramesImport, EdgeAndFrameTypes)
{
    struct Case {
        QByteArray etyp, ftyp;
        const char *code, *type;
    };
    const Case cases[] = {
        {"1", "1", "1", "Plastic"}, {"1", "2", "2", "Metal"},    {"1", "", "2", "Metal"},
        {"1;2", "1", "1", "Plastic"}, {"?", "1", "-", "Unknown"}, {"7", "", "0", "Unknown"},
        {"", "", "-", "Unknown"},   {"3", "9", "4", "Groove"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.etyp.toStdString() + "/" + c.ftyp.toStdString());
        QByteArray packet = "JOB=T1\r\n";
        // An empty field stands for a packet line that is left out.
        if (!c.etyp.isEmpty())
            packet += "ETYP=" + c.etyp + "\r\n";
        if (!c.ftyp.isEmpty())
            packet += "FTYP=" + c.ftyp + "\r\n";
        const qint64 id = import(packet);
        EXPECT_EQ(text(id, "R-EType"), QLatin1String(c.code));
        EXPECT_EQ(text(id, "L-EType"), QLatin1String(c.code));
        EXPECT_EQ(text(id, "Type"), QLatin1String(c.type));
    }
}

// BEVP is right;left. A single value, or one blank side, fills both eyes. Absent, "?" or 0 on the
// right takes 7 (Automatic) or the other eye's value, while 6, 8, -1 and 2.5 fall to 1 (Fixed).
// The key is read in any case, and both variants behave the same.
TEST_F(FramesImport, BevelSettings)
{
    struct Case {
        QByteArray line;
        int right, left;
        const char *rightName, *leftName;
    };
    const Case cases[] = {
        {"BEVP=2;5", 2, 5, "Percent", "Back"}, {"BEVP=3", 3, 3, "Base", "Base"},
        {"BEVP=;4", 4, 4, "Center", "Center"}, {"BEVP=4;", 4, 4, "Center", "Center"},
        {"", 7, 7, "Automatic", "Automatic"},  {"BEVP=?;?", 7, 7, "Automatic", "Automatic"},
        {"BEVP=6", 1, 1, "Fixed", "Fixed"},    {"BEVP=8", 1, 1, "Fixed", "Fixed"},
        {"BEVP=-1", 1, 1, "Fixed", "Fixed"},   {"BEVP=2.5", 1, 1, "Fixed", "Fixed"},
        {"bevp=5", 5, 5, "Back", "Back"},      {"BEVP=0;7", 7, 7, "Automatic", "Automatic"},
    };
    for (Variant variant : {Variant::Tracing, Variant::Drilling})
        for (const Case &c : cases) {
            SCOPED_TRACE(c.line.toStdString());
            const qint64 id = import("JOB=B1\r\n" + c.line + "\r\n", variant);
            EXPECT_EQ(number(id, "R-BEVP"), c.right);
            EXPECT_EQ(number(id, "L-BEVP"), c.left);
            EXPECT_EQ(text(id, "R-Bevel"), QLatin1String(c.rightName));
            EXPECT_EQ(text(id, "L-Bevel"), QLatin1String(c.leftName));
        }
    // BEVC gives each eye its own curve, while BEVM's single value, read past its "mm", goes to
    // both.
    const qint64 id = import("JOB=B2\r\nBEVC=4.25;6\r\nBEVM=0.5mm\r\n");
    EXPECT_EQ(number(id, "R-BEVC"), 4.25);
    EXPECT_EQ(number(id, "L-BEVC"), 6);
    EXPECT_EQ(number(id, "R-BEVM"), 0.5);
    EXPECT_EQ(number(id, "L-BEVM"), 0.5);
}

// Only the "_SHLFP" key is read. Names follow the number (3 Base, 4 Center, 5 Back, 6 Bevel,
// others Fixed) in both variants. Tracing stores the raw number, 0 when absent, while drilling
// stores 1 for any number that names Fixed.
TEST_F(FramesImport, ShelfPlacementByVariant)
{
    struct Case {
        QByteArray line;
        const char *rightName, *leftName;
        double tracingRight, tracingLeft;
        int drillingRight, drillingLeft;
    };
    const Case cases[] = {
        {"_SHLFP=6;3", "Bevel", "Base", 6, 3, 6, 3},   {"_SHLFP=;4", "Center", "Center", 4, 4, 4, 4},
        {"", "Fixed", "Fixed", 0, 0, 1, 1},            {"_SHLFP=7", "Fixed", "Fixed", 7, 7, 1, 1},
        {"_SHLFP=0;5", "Fixed", "Back", 0, 5, 1, 5},   {"SHLFP=5", "Fixed", "Fixed", 0, 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const qint64 tracing = import("JOB=S1\r\n" + c.line + "\r\n", Variant::Tracing);
        EXPECT_EQ(text(tracing, "R-ShelfEdge"), QLatin1String(c.rightName));
        EXPECT_EQ(text(tracing, "L-ShelfEdge"), QLatin1String(c.leftName));
        EXPECT_EQ(number(tracing, "R-SHLFP"), c.tracingRight);
        EXPECT_EQ(number(tracing, "L-SHLFP"), c.tracingLeft);
        const qint64 drilling = import("JOB=S2\r\n" + c.line + "\r\n", Variant::Drilling);
        EXPECT_EQ(text(drilling, "R-ShelfEdge"), QLatin1String(c.rightName));
        EXPECT_EQ(number(drilling, "R-SHLFP"), c.drillingRight);
        EXPECT_EQ(number(drilling, "L-SHLFP"), c.drillingLeft);
    }
}

TEST_F(FramesImport, TranslatedNamesOfTheDrillingCd)
{
    // english.csv in the database folder maps English words to the translations checked below.
    testsupport::writeFile(QDir(database.folder()).filePath("english.csv"),
                           "Percent,Pourcent\r\nBevel,Biseau\r\nImporting,Import\r\n");
    modTranslate::LoadTranslations();
    const qint64 drilling = import("JOB=N1\r\nBEVP=2\r\n_SHLFP=6\r\n", Variant::Drilling);
    // Drilling translates both names and the word in its progress line.
    EXPECT_EQ(text(drilling, "R-Bevel"), "Pourcent");
    EXPECT_EQ(text(drilling, "R-ShelfEdge"), "Biseau");
    EXPECT_EQ(progress.back(), "Import (1):    ");
    const qint64 tracing = import("JOB=N2\r\nBEVP=2\r\n_SHLFP=6\r\n", Variant::Tracing);
    EXPECT_EQ(text(tracing, "R-Bevel"), "Pourcent");
    // Tracing translates the bevel name but keeps the shelf edge and its progress line in English;
    // the counter runs on from the drilling import, giving 2.
    EXPECT_EQ(text(tracing, "R-ShelfEdge"), "Bevel");
    EXPECT_EQ(progress.back(), "Importing(2):    ");
}

TEST_F(FramesImport, FinishingSettings)
{
    struct Case {
        QByteArray fcrv;
        double expected;
    };
    // R-FCRV takes the first field when it is above zero, else the second: 0;4.25 gives 4.25, -1;2
    // gives 2, and 6;2 gives 6. "?" or no line gives 0.
    const Case curves[] = {{"FCRV=0;4.25", 4.25}, {"FCRV=6;2", 6}, {"FCRV=-1;2", 2},
                           {"FCRV=?", 0},         {"", 0},         {"FCRV=5", 5}};
    for (const Case &c : curves) {
        SCOPED_TRACE(c.fcrv.toStdString());
        EXPECT_EQ(number(import("JOB=F1\r\n" + c.fcrv + "\r\n"), "R-FCRV"), c.expected);
    }

    // A stored row with edge angles and a left frame curve, then updated by a packet that carries
    // neither.
    const qint64 id = storeRow({{"JOB", "F2"}, {"R-EANG", 3.0}, {"L-EANG", 4.0}, {"L-FCRV", 8.5}});
    ASSERT_EQ(import(lines({"JOB=F2", "POLISH=1;0", "_SHLFC=5.5", "_SHLFM=1;2", "FPINB=1;0", "PINB=0;1"})), id);
    EXPECT_EQ(number(id, "R-Polish"), 1);
    EXPECT_EQ(number(id, "L-Polish"), 0);
    EXPECT_EQ(number(id, "R-SHLFC"), 5.5);
    EXPECT_EQ(number(id, "L-SHLFC"), 5.5);
    EXPECT_EQ(number(id, "L-SHLFM"), 2);
    EXPECT_EQ(number(id, "R-SafetyBevelFront"), 1);
    EXPECT_EQ(number(id, "L-SafetyBevelBack"), 1);
    // The edge angles, absent from the packet, are written as 0, while L-FCRV keeps its stored
    // 8.5.
    EXPECT_EQ(number(id, "R-EANG"), 0);
    EXPECT_EQ(number(id, "L-EANG"), 0);
    EXPECT_EQ(number(id, "L-FCRV"), 8.5);
}

// Any size above zero stores 1, while zero, negative, "?", "abc" and blank store 0. For example,
// PINB=0.4;0 gives right back 1 and left back 0.
TEST_F(FramesImport, ASafetyBevelSizeAsksForTheBevel)
{
    struct Case {
        QByteArray front, back;
        QStringList expected; // R-front, L-front, R-back, L-back
    };
    const Case cases[] = {
        {"FPINB=0.25;0.25", "PINB=0.4;0", {"1", "1", "1", "0"}},
        {"FPINB=?;-0.5", "PINB=abc;1.75", {"0", "1", "0", "1"}},
        {"FPINB=0;0.0", "PINB=;", {"0", "0", "0", "0"}},
    };
    for (Variant variant : {Variant::Tracing, Variant::Drilling})
        for (const Case &c : cases) {
            SCOPED_TRACE(c.front.toStdString() + " " + c.back.toStdString());
            const qint64 id = import(Trace + lines({"JOB=SB1", c.front, c.back}), variant);
            QStringList stored;
            for (const char *column :
                 {"R-SafetyBevelFront", "L-SafetyBevelFront", "R-SafetyBevelBack", "L-SafetyBevelBack"})
                stored << text(id, column);
            EXPECT_EQ(stored, c.expected);
        }
}

TEST_F(FramesImport, OutlinesOfANewRow)
{
    // Z values are in hundredths: 50 becomes .50, "?" becomes .00 and -125 becomes -1.25, written
    // without a leading zero.
    const qint64 id = import(Trace + lines({"JOB=O1", "ZFMT=1;3;E;R;F", "Z=50;?;-125", "DBL=18;18"}));
    EXPECT_TRUE(text(id, "R-TraceData").startsWith("25.00;24.00;23.00"));
    EXPECT_EQ(text(id, "R-TraceUnevenAngles"), "");
    EXPECT_EQ(text(id, "L-TraceUnevenAngles"), "");
    EXPECT_EQ(text(id, "R-ZData"), ".50;.00;-1.25");
    // Without shelf lines, the shelf outline stays empty.
    EXPECT_EQ(text(id, "R-ShelfData"), "");
    EXPECT_EQ(number(id, "DBL"), 18);
    // The left eye is the mirror of the right, with its own measures.
    EXPECT_FALSE(text(id, "L-TraceData").isEmpty());
    EXPECT_GT(number(id, "R-A"), 0);
    EXPECT_EQ(number(id, "L-A"), number(id, "R-A"));
    EXPECT_EQ(number(id, "L-Circum"), number(id, "R-Circum"));
}

TEST_F(FramesImport, ATraceOfAnUnreadableFormatIsNotImported)
{
    // A TRCFMT whose first field is 2 makes the import skip the file, so no row is written.
    EXPECT_EQ(import(lines({"JOB=H1", "TRCFMT=2;4;E;B;F", "R=1E0A;1D0B;0FFF;1E0A"})), 0);
    EXPECT_EQ(count(), 0);
}

TEST_F(FramesImport, NewRowAndUpdate)
{
    // FMFR=ACME;OPTIK takes the first field. REM also takes its first field, with "=" turned to
    // "-" and the trailing blank gone. FUPC is kept whole.
    const QByteArray first = Trace + lines({"JOB=1001", "FMFR=ACME;OPTIK", "FRAM=Nova", "EYESIZ=52", "BRGSIZ=18",
                                            "REM=first/x=1 ;second", "FUPC=0123;0456=7"});
    const qint64 id = import(first);
    ASSERT_GT(id, 0);
    EXPECT_EQ(progress, QStringList{"Importing(1):    "});
    EXPECT_EQ(text(id, "JOB"), "1001");
    // Stored as a packet carries them: "=" as "-", blanks at the ends gone.
    EXPECT_EQ(text(id, "UPC"), "0123;0456-7");
    EXPECT_EQ(text(id, "Manufacturer"), "ACME");
    EXPECT_EQ(text(id, "Remarks"), "first/x-1");
    // A new row is stored with MakeDrillSame set.
    EXPECT_EQ(row(id).value("MakeDrillSame").toBool(), true);

    // Same job, so this is an update. A blank first FMFR field gives way to the second, and "/" in
    // the bridge becomes "-".
    const QByteArray second = Trace + lines({"JOB=1001", "FMFR=;OPTIK", "FRAM=Vega", "EYESIZ=54", "BRGSIZ=17/18"});
    EXPECT_EQ(import(second), id);
    // The update line names the stored manufacturer, style, eye and bridge as they were before the
    // change, with a running update count.
    EXPECT_EQ(progress.back(), "Updating (1): ACME Nova 52 18");
    EXPECT_EQ(text(id, "Manufacturer"), "OPTIK");
    EXPECT_EQ(text(id, "Style Name"), "Vega");
    EXPECT_EQ(text(id, "Bridge"), "17-18");
    EXPECT_EQ(text(id, "UPC"), "1001"); // no FUPC: the job number

    import(lines({"JOB=1002", "FMFR=A/B"}), Variant::Drilling);
    EXPECT_EQ(progress.back(), "Importing (2):    ");
    EXPECT_EQ(text(app::CurrentRecordId.toLongLong(), "Manufacturer"), "A-B");
    // TotalImported counts updates too: 2 new rows plus 1 update.
    EXPECT_EQ(context.TotalImported, 3);
    EXPECT_EQ(context.NewRowCount, 2);
    EXPECT_EQ(context.TotalUpdated, 1);
    EXPECT_EQ(context.TotalSkipped, 0);
    EXPECT_EQ(count(), 2);
}

TEST_F(FramesImport, JobLookUp)
{
    // Two rows whose jobs differ only in case; J7 finds the first one and leaves the other alone.
    const qint64 low = storeRow({{"JOB", "J7"}, {"Manufacturer", "Low"}});
    const qint64 high = storeRow({{"JOB", "j7"}, {"Manufacturer", "High"}});
    EXPECT_EQ(import(lines({"JOB=J7", "FMFR=New"})), low);
    EXPECT_EQ(text(high, "Manufacturer"), "High");

    // No job number never looks a row up, with or without a UPC.
    const qint64 emptyJob = storeRow({{"JOB", ""}, {"Manufacturer", "Keep"}});
    const qint64 unknown = storeRow({{"JOB", "?"}, {"Manufacturer", "Keep"}});
    const int before = count();
    for (const QByteArray &packet : {QByteArray("FMFR=X\r\n"), QByteArray("FUPC=555\r\n"), QByteArray("JOB=?\r\n"),
                                     QByteArray("JOB=?\r\n")})
        EXPECT_GT(import(packet), high);
    EXPECT_EQ(count(), before + 4);
    EXPECT_EQ(text(emptyJob, "Manufacturer"), "Keep");
    EXPECT_EQ(text(unknown, "Manufacturer"), "Keep");
    EXPECT_EQ(text(unknown, "JOB"), "?");

    // A job stored in its cleaned form is found again; a cut one is not.
    for (const QByteArray &job : {QByteArray(" 12345"), QByteArray("12/3"), QByteArray("it's")}) {
        SCOPED_TRACE(job.toStdString());
        const qint64 id = import("JOB=" + job + "\r\n");
        EXPECT_EQ(import("JOB=" + job + "\r\n"), id);
    }
    const QByteArray longJob(300, '9');
    // A job over 255 characters is cut, and the second import does not find the cut row, so it
    // adds another one.
    const qint64 cut = import("JOB=" + longJob + "\r\n");
    EXPECT_EQ(text(cut, "JOB").size(), 255);
    EXPECT_NE(import("JOB=" + longJob + "\r\n"), cut);
}

TEST_F(FramesImport, Data1KeepsUnhandledLinesWhateverTheirLength)
{
    // One unhandled line of n characters.
    auto packetWith = [](int n) { return "JOB=D1\r\nZZZ=" + QByteArray(n - 4, 'x') + "\r\n"; };
    const qint64 id = import(packetWith(5000));
    EXPECT_EQ(text(id, "Data1").size(), 5000);
    // The second import finds the same row and replaces Data1 rather than appending to it: 60000
    // characters, not 65000.
    EXPECT_EQ(import(packetWith(60000)), id);
    EXPECT_EQ(text(id, "Data1").size(), 60000);
}

TEST_F(FramesImport, OverwriteRule)
{
    const QByteArray shelf = "_SHLFFMT=1;4;E;R;F\r\n_S=2000;2000;2000;2000\r\n";
    // What the second packet gives a new row.
    const QByteArray second = OtherTrace + lines({"DBL=20", "BRGSIZ=17/18"});
    // The measures a new row gets from the second packet, used as the reference for an overwrite.
    const QStringList fresh = measured(import("JOB=FRESH\r\n" + second));

    const qint64 kept = import("JOB=K1\r\n" + Trace + shelf + "DBL=18\r\nBRGSIZ=16\r\n", Variant::Drilling);
    const QStringList stored = measured(kept);
    // The stored row must differ from the fresh one, or the checks below prove nothing.
    ASSERT_NE(stored, fresh);
    context.OverwriteTraceCheck = false;
    EXPECT_EQ(import("JOB=K1\r\n" + second, Variant::Drilling), kept);
    // With the box cleared, the measured columns stay, though identity columns such as Bridge are
    // rewritten.
    EXPECT_EQ(measured(kept), stored);
    EXPECT_EQ(text(kept, "Bridge"), "17-18"); // the identity's cleaned form

    context.OverwriteTraceCheck = true;
    EXPECT_EQ(import("JOB=K1\r\n" + second, Variant::Drilling), kept);
    // With the box ticked, the fresh measures replace the stored ones, and the shelf outline,
    // absent from the packet, is emptied.
    EXPECT_EQ(measured(kept), fresh);
    EXPECT_EQ(text(kept, "R-ShelfData"), "");
    EXPECT_EQ(text(kept, "Bridge"), "17/18"); // written again, unchanged

    // A new row is the same either way.
    context.OverwriteTraceCheck = false;
    EXPECT_EQ(measured(import("JOB=NEW\r\n" + second)), fresh);
}

// A stored frame with holes, segments, remarks and shelf settings, imported
// again from files that do not carry them.
TEST_F(FramesImport, ClearedOverwriteKeepsWhatTheFileDoesNotCarry)
{
    // Every column of each drill row on one side, joined with "|", so the left holes can be
    // compared as a whole.
    auto drillRows = [](qint64 frame, const char *side) {
        db::Recordset drills;
        drills.open(QStringLiteral("select * from [VCADrillData] where [FrameID] = ? and [Side] = ? order by [ID]"),
                    {frame, QLatin1String(side)});
        QStringList rows;
        for (bool on = drills.moveFirst(); on; on = drills.moveNext()) {
            QStringList values;
            for (int i = 0; i < drills.fieldCount(); ++i)
                values << drills.value(i).toString();
            rows << values.join('|');
        }
        return rows;
    };
    const QStringList settings{"Remarks", "R-SHLFP", "L-SHLFP", "R-ShelfEdge", "R-SHLFC", "L-SHLFM",
                               "R-BevelDetail", "L-BevelDetail"};
    auto settingsOf = [&](qint64 id) {
        QStringList values;
        for (const QString &column : settings)
            values << row(id).text(column);
        return values;
    };
    // Stored frame: a remark, shelf placement 3 on both eyes, curve 5.5, modifier 1;2, a left
    // bevel detail, one right hole and two left ones.
    const qint64 id = import(Trace + lines({"JOB=W1", "REM=Gold hinge", "_SHLFP=3", "_SHLFC=5.5", "_SHLFM=1;2",
                                            "_BEVEL=B;2;1000;5000;", "DRILLE=R;CR;5;1;1;;;;0;F;;",
                                            "DRILLE=L;CR;-6;2;1;;;;0;F;;", "DRILLE=L;CR;-9;2;1;;;;0;F;;"}));
    const QStringList stored = measured(id);
    const QStringList storedSettings = settingsOf(id);
    ASSERT_EQ(storedSettings.mid(0, 3), (QStringList{"Gold hinge", "3", "3"}));
    ASSERT_FALSE(row(id).text("L-BevelDetail").isEmpty());
    const QStringList leftHoles = drillRows(id, "L");
    ASSERT_EQ(leftHoles.size(), 2);

    // Box cleared: a right hole, a left trace cut short, nothing else.
    const QByteArray cutLeft = "TRCFMT=1;8;E;L;F\r\nR=2100;2000;1900\r\n";
    context.OverwriteTraceCheck = false;
    // The two holes in the file replace the right holes, while the left holes, measures and
    // settings stay; NotedFiles lists what was kept, prefixed by the file name.
    ASSERT_EQ(import(OtherTrace + cutLeft + lines({"JOB=W1", "DRILLE=R;CR;7;1;1;;;;0;F;;",
                                                   "DRILLE=R;CR;-7;1;1;;;;0;F;;"})),
              id);
    EXPECT_EQ(measured(id), stored);
    EXPECT_EQ(settingsOf(id), storedSettings);
    EXPECT_EQ(drillRows(id, "R").size(), 2);
    EXPECT_EQ(drillRows(id, "L"), leftHoles);
    EXPECT_EQ(context.NotedFiles,
              QStringList{"2.txt: Kept as stored: the trace, Z and shelf outlines with their measures, the left "
                          "eye's drill holes, the UPC, the remarks, the frame type, the bevel placement, the bevel "
                          "curve, the bevel modifier, the shelf placement, the shelf base curve, the shelf "
                          "modifier, the frame curve, the polish, the safety bevels, the edge angle, the right "
                          "eye's edge-finish segments, the left eye's edge-finish segments."});

    // What the file carries is written.
    context.NotedFiles.clear();
    // An empty REM clears the remark, and _SHLFP=2 gives both eyes 2 with the name Percent. The R
    // bevel detail takes the fields after the side letter, and one left hole replaces the two, so
    // now the right holes are the ones kept.
    ASSERT_EQ(import(lines({"JOB=W1", "REM=", "_SHLFP=2", "_BEVEL=R;3;2000;3000;", "DRILLE=L;CR;-8;2;1;;;;0;F;;"})),
              id);
    EXPECT_EQ(settingsOf(id),
              (QStringList{"", "2", "2", "Percent", "5.5", "2", "3;2000;3000", storedSettings.last()}));
    EXPECT_EQ(drillRows(id, "R").size(), 2);
    EXPECT_EQ(drillRows(id, "L").size(), 1);
    EXPECT_EQ(measured(id), stored);
    EXPECT_EQ(context.NotedFiles,
              QStringList{"3.txt: Kept as stored: the trace, Z and shelf outlines with their measures, the right "
                          "eye's drill holes, the UPC, the frame type, the bevel placement, the bevel curve, the "
                          "bevel modifier, the shelf base curve, the shelf modifier, the frame curve, the polish, "
                          "the safety bevels, the edge angle, the left eye's edge-finish segments."});

    // Box ticked: the file replaces everything, and says which outline is a mirror image.
    context.NotedFiles.clear();
    context.OverwriteTraceCheck = true;
    // With the box ticked, every setting falls back to empty, 0 or Fixed, and both eyes' holes are
    // removed. The only note is the mirrored left outline, whose trace has 3 of 8 points.
    ASSERT_EQ(import(OtherTrace + cutLeft + "JOB=W1\r\n"), id);
    EXPECT_NE(measured(id), stored);
    EXPECT_EQ(settingsOf(id), (QStringList{"", "0", "0", "Fixed", "0", "0", "", ""}));
    EXPECT_TRUE(drillRows(id, "R").isEmpty());
    EXPECT_TRUE(drillRows(id, "L").isEmpty());
    EXPECT_EQ(context.NotedFiles,
              QStringList{"4.txt: The left eye's trace is cut short: the mirror image of the right eye's takes its "
                          "place."});
}

// A style file carrying only the trace (or values it marks unknown), read
// over a stored frame with the box cleared, changes no column; the summary
// names what was kept.
TEST_F(FramesImport, ClearedOverwriteKeepsEveryColumnTheFileDoesNotGive)
{
    // A frame with every column this importer fills, including an unhandled XSTATION line kept in
    // Data1.
    const qint64 id = import(Trace + lines({"JOB=F1", "FUPC=0123", "FMFR=Acme", "FRAM=Nova", "EYESIZ=52",
                                            "BRGSIZ=18", "FTYP=2", "ETYP=1", "BEVP=3;4", "BEVC=4.5;5", "BEVM=0.5;1",
                                            "FCRV=5.25", "POLISH=1;1", "FPINB=1;1", "PINB=1;1", "EANG=12;10",
                                            "_SHLFP=3", "_SHLFC=4", "_SHLFM=1", "XSTATION=7"}));
    ASSERT_GT(id, 0);
    // Every column of the row as text, so the whole row can be compared at once.
    const auto image = [this](qint64 frame) {
        QStringList values;
        db::Recordset &r = row(frame);
        for (int i = 0; i < r.fieldCount(); ++i)
            values << r.value(i).toString();
        return values;
    };
    const QStringList stored = image(id);
    ASSERT_EQ(text(id, "Type"), "Metal");
    ASSERT_EQ(text(id, "Data1"), "XSTATION=7");
    context.OverwriteTraceCheck = false;
    // Two re-imports with the box cleared: one carries only a trace, and one marks every value
    // unknown with "?". Neither may change any column, and each leaves one note.
    for (const QByteArray &file : {OtherTrace + "JOB=F1\r\n",
                                   OtherTrace + lines({"JOB=F1", "FUPC=?", "FMFR=?", "FRAM=?", "EYESIZ=?",
                                                       "BRGSIZ=?", "ETYP=?", "BEVP=?;?", "BEVC=?", "BEVM=?;?",
                                                       "FCRV=?;?", "POLISH=?;?", "FPINB=?", "PINB=?;?",
                                                       "EANG=?;?", "_SHLFP=?", "_SHLFC=?;?", "_SHLFM=?"})}) {
        context.NotedFiles.clear();
        ASSERT_EQ(import(file), id);
        EXPECT_EQ(image(id), stored);
        ASSERT_EQ(context.NotedFiles.size(), 1);
        EXPECT_TRUE(context.NotedFiles[0].endsWith(
            ": Kept as stored: the trace, Z and shelf outlines with their measures, the UPC, the manufacturer, the "
            "style name, the eye size, the bridge, the frame type, the bevel placement, the bevel curve, the bevel "
            "modifier, the shelf placement, the shelf base curve, the shelf modifier, the frame curve, the polish, "
            "the safety bevels, the edge angle, the packet lines kept for the edger."))
            << context.NotedFiles[0].toStdString();
    }
    // One eye given: that eye's value is written.
    ASSERT_EQ(import(OtherTrace + lines({"JOB=F1", "POLISH=?;0", "FMFR=Other"})), id);
    EXPECT_EQ(text(id, "R-POLISH"), "1");
    EXPECT_EQ(text(id, "L-POLISH"), "0");
    EXPECT_EQ(text(id, "Manufacturer"), "Other");
}

TEST_F(FramesImport, DrillRows)
{
    auto drillRows = [](qint64 frame, const char *side) {
        db::Recordset drills;
        drills.open(QStringLiteral("select * from [VCADrillData] where [FrameID] = ? and [Side] = ?"),
                    {frame, QLatin1String(side)});
        return drills.recordCount();
    };
    // Side B makes one row for each eye.
    const QByteArray both = "DRILLE=B;CR;5;1;1;;;;0;F;;\r\n";
    const QByteArray right = "DRILLE=R;CR;5;1;1;;;;0;F;;\r\nDRILLE=R;CR;-6;1;1;;;;0;F;;\r\n";
    const qint64 id = import("JOB=H1\r\n" + Trace + both);
    EXPECT_EQ(drillRows(id, "R"), 1);
    EXPECT_EQ(drillRows(id, "L"), 1);
    // The re-import replaces all holes: two on the right, none on the left.
    EXPECT_EQ(import("JOB=H1\r\n" + Trace + right), id);
    EXPECT_EQ(drillRows(id, "R"), 2);
    EXPECT_EQ(drillRows(id, "L"), 0);
    // A packet without DRILLE lines clears the holes.
    EXPECT_EQ(import("JOB=H1\r\n" + Trace), id);
    EXPECT_EQ(drillRows(id, "R"), 0);
}

TEST_F(FramesImport, AFailingFileLeavesNothing)
{
    const qint64 id = import("JOB=G1\r\nFMFR=Before\r\n" + Trace);
    ASSERT_GT(id, 0);
    const int rows = count();

    // The drill step fails after the row is written.
    ASSERT_GE(db::Execute(QStringLiteral("create trigger NoDrills before insert on VCADrillData "
                                         "begin select raise(abort, 'refused'); end")),
              0);
    const QByteArray drilled = "DRILLE=R;CR;5;1;1;;;;0;F;;\r\n";
    // Both the update and the new row fail: Manufacturer stays Before and no row is added, so the
    // frame write is undone too.
    EXPECT_EQ(import("JOB=G1\r\nFMFR=After\r\n" + Trace + drilled), 0);
    EXPECT_EQ(import("JOB=G2\r\n" + Trace + drilled), 0);
    EXPECT_EQ(text(id, "Manufacturer"), "Before");
    EXPECT_EQ(count(), rows);

    // An empty file and one that cannot be read.
    EXPECT_EQ(import(""), 0);
    // readFile is replaced so it returns no bytes, as an unreadable file would.
    context.readFile = [](const QString &) { return QByteArray(); };
    EXPECT_EQ(import("JOB=G3\r\n"), 0);
    EXPECT_EQ(count(), rows);
    // Four skips: the two drill failures, the empty file and the unreadable one.
    EXPECT_EQ(context.TotalSkipped, 4);
    EXPECT_EQ(context.TotalImported, 1);
    EXPECT_EQ(context.NewRowCount, 1);
    // CurrentRecordId still points at the only import that succeeded.
    EXPECT_EQ(app::CurrentRecordId, QString::number(id));
}

} // namespace
