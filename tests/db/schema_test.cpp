#include "db/db_connection.h"
#include "support/test_database.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace
{

QStringList columnsOf(const QString &table)
{
    QStringList names;
    QSqlQuery q(mod_Quarn_DB::DbConnection());
    q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (q.next())
        names.append(q.value(1).toString());
    return names;
}

// Bars separate the names because several contain spaces or hyphens ("Style Name", "N or T");
// adjacent literals join, so "Style " followed by "Name" gives one entry.
QStringList split(const char *names)
{
    return QString::fromLatin1(names).split(QLatin1Char('|'));
}

} // namespace

TEST(Schema, TablesHoldTheirColumnsInOrder)
{
    testsupport::TestDatabase db;
    ASSERT_TRUE(db.isOpen());
    // The frame list captions the first 91 columns by position.
    const QStringList frameColumns = split(
        "ID|UPC|Manufacturer|Style "
        "Name|EyeSize|Bridge|Type|DBL|R-A|R-B|R-ED|R-EDA|R-Circum|L-A|L-B|L-ED|L-EDA|"
        "L-Circum|Notes|R-TraceData|R-ZData|L-TraceData|L-ZData|Data1|Data2|R-ShelfData|L-ShelfData|"
        "R-TraceUnevenAngles|L-TraceUnevenAngles|R-ShelfUnevenAngles|L-ShelfUnevenAngles|R-ZUnevenAngles|"
        "L-ZUnevenAngles|R-BEVC|L-BEVC|R-BEVM|L-BEVM|R-BEVP|L-BEVP|R-ETYPE|L-ETYPE|R-FCRV|L-FCRV|R-GDEPTH|"
        "L-GDEPTH|R-GWIDTH|L-GWIDTH|JOB|R-POLISH|L-POLISH|R-SHLFC|L-SHLFC|R-SHLFM|L-SHLFM|R-SHLFP|L-SHLFP|"
        "R-LensMaterial|L-LensMaterial|R-Bevel|L-Bevel|R-Cutter|L-Cutter|R-EdgeAngleMethod|L-EdgeAngleMethod|"
        "R-EdgeAngle|L-EdgeAngle|R-ShelfEdge|L-ShelfEdge|R-SafetyBevelFront|L-SafetyBevelFront|"
        "R-SafetyBevelBack|L-SafetyBevelBack|MakeDrillSame|ScannedImage|ScannedShapeCenterX|"
        "ScannedShapeCenterY|R-RoughTool|R-RoughToolID|L-RoughTool|L-RoughToolID|R-FinishTool|R-FinishToolID|"
        "L-FinishTool|L-FinishToolID|R-ShelfTool|R-ShelfToolID|L-ShelfTool|L-ShelfToolID|IncludeLensInfo|"
        "R-LMatType|L-LMatType|"
        "R-TRCFMT|L-TRCFMT|R-SHLFFMT|L-SHLFFMT|R-BevelDetail|L-BevelDetail|R-BSIZ|L-BSIZ|Remarks|"
        "OverlaySizeAdjustment|OverlayAdjustX|OverlayAdjustY|R-EANG|L-EANG");
    // Guards the literal itself: with ID at index 0, L-LMatType must be entry 91, so an edit that
    // shifts the captioned positions fails here before the schema is compared.
    ASSERT_EQ(frameColumns.indexOf(QStringLiteral("L-LMatType")), 90);
    // List equality checks order as well as membership, so a reordered column fails even when none
    // is missing.
    EXPECT_EQ(columnsOf(QStringLiteral("FrameInventory")), frameColumns);

    EXPECT_EQ(
        columnsOf(QStringLiteral("VCADrillData")),
        split("ID|FrameID|Side|N or T|Notes|Hole X|Hole Y|Hole End X|Hole End Y|Edge X|Edge Y|Edge End X|"
              "Edge End Y|Box Edge X|Box Edge Y|Box End X|Box End Y|Hole Diam|Hole Depth|Rectangle|"
              "Hole Lat Angle|Hole Vert Angle|AngleMode|PreferredReferenceMethod|Extra Hole Data"));
    // The user list captions the first 19 by position.
    EXPECT_EQ(columnsOf(QStringLiteral("Users")),
              split("ID|Employee ID|Employee Name|Login Name|Computer Name|Password|Security|OnLine Now|"
                    "User Expire Days|Password Expire Days|Notes|Start Date|Last Password Change Date|"
                    "Last Date In|Last Time In|Last Date Out|Last Time Out|Photo|Extra Data|Last Password"));
    // CompanyInfo must hold exactly these two columns, while for FrameHoleData only the presence
    // of FrameID is checked.
    EXPECT_EQ(columnsOf(QStringLiteral("CompanyInfo")), split("ThisAppVersion|UpgradeFlag"));
    EXPECT_TRUE(columnsOf(QStringLiteral("FrameHoleData")).contains(QStringLiteral("FrameID")));
}

TEST(Schema, ColumnKindsTakeTheValuesTheProgramWrites)
{
    testsupport::TestDatabase db;
    db::Recordset rs;
    // No row has ID -1, so the recordset opens on the table's columns with zero records and addNew
    // starts a blank row.
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1")));
    EXPECT_EQ(rs.recordCount(), 0);
    rs.addNew();

    // "1234.56;" is 8 characters, so 2400 copies are 19200, and chopped(1) drops the last
    // separator to leave 19199 characters holding 2400 values.
    const QString longList = QStringLiteral("1234.56;").repeated(2400).chopped(1); // 2400 points
    const QString longText = QString(QLatin1Char('x')).repeated(20000);
    // Names starting with R or L get the number list and the rest get the 20000-character text, so
    // only Data1, Notes and Remarks take longText; streaming the name tells which column failed.
    for (const char *column : {"R-TraceData", "L-ShelfUnevenAngles", "Data1", "Notes", "Remarks",
                               "R-BevelDetail", "L-TRCFMT", "R-SHLFFMT"})
        EXPECT_TRUE(
            rs.setValue(QLatin1String(column), column[0] == 'R' || column[0] == 'L' ? longList : longText))
            << column;
    EXPECT_TRUE(rs.setValue(QStringLiteral("R-EdgeAngleMethod"), 1));
    // Written as R-EType and L-EType but read back as R-ETYPE and L-ETYPE, so the same column
    // takes both a dash and a number, the number returning as "3".
    EXPECT_TRUE(rs.setValue(QStringLiteral("R-EType"), QStringLiteral("-")));
    EXPECT_TRUE(rs.setValue(QStringLiteral("L-EType"), 3));
    EXPECT_TRUE(rs.setValue(QStringLiteral("MakeDrillSame"), true));
    // The explicit length keeps the embedded zero byte and 0xff, so the blob round trip covers
    // bytes a C string would cut.
    EXPECT_TRUE(rs.setValue(QStringLiteral("ScannedImage"), QByteArray("BM\x00\xff", 4)));
    ASSERT_TRUE(rs.update()) << rs.lastError().toStdString();

    // The ID is assigned on insert and readable from the same recordset after update, so the row
    // can be fetched again by key.
    const qlonglong id = rs.value(QStringLiteral("ID")).toLongLong();
    EXPECT_GT(id, 0);
    db::Recordset back;
    ASSERT_TRUE(back.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id}));
    ASSERT_EQ(back.recordCount(), 1);
    EXPECT_EQ(back.text(QStringLiteral("R-TraceData")), longList);
    EXPECT_EQ(back.text(QStringLiteral("Notes")), longText);
    EXPECT_EQ(back.value(QStringLiteral("R-EdgeAngleMethod")), QVariant(QStringLiteral("1")));
    EXPECT_EQ(back.text(QStringLiteral("R-ETYPE")), QStringLiteral("-"));
    EXPECT_EQ(back.text(QStringLiteral("L-ETYPE")), QStringLiteral("3"));
    EXPECT_EQ(back.value(QStringLiteral("MakeDrillSame")), QVariant(true));
    EXPECT_EQ(back.value(QStringLiteral("ScannedImage")).toByteArray(), QByteArray("BM\x00\xff", 4));
    // No column defaults to "": what was never written is NULL.
    for (const char *column : {"UPC", "JOB", "Type", "DBL", "R-BEVP", "Data2", "IncludeLensInfo"})
        EXPECT_FALSE(back.value(QLatin1String(column)).isValid()) << column;
}

// Each case writes through one spelling and reads through another that differs only in letter
// case, so column lookup must ignore case in both directions.
TEST(Schema, EverySpellingReachesItsColumn)
{
    testsupport::TestDatabase db;
    const struct {
        const char *table;
        const char *written;
        const char *read;
        QVariant value;
    } cases[] = {
        {"FrameInventory", "R-EType", "R-ETYPE", QStringLiteral("2")},
        {"FrameInventory", "R-Etype", "r-etype", QStringLiteral("4")},
        {"FrameInventory", "Eyesize", "EyeSize", QStringLiteral("52")},
        {"FrameInventory", "R-Polish", "R-POLISH", 1},
        {"FrameInventory", "R-Lensmaterial", "R-LensMaterial", QStringLiteral("Poly")},
        {"Users", "Online Now", "OnLine Now", true},
    };
    for (const auto &c : cases) {
        db::Recordset rs;
        ASSERT_TRUE(
            rs.open(QStringLiteral("select * from [%1] where [ID] = -1").arg(QLatin1String(c.table))));
        rs.addNew();
        EXPECT_TRUE(rs.setValue(QLatin1String(c.written), c.value)) << c.written;
        ASSERT_TRUE(rs.update());
        // Compared as strings, so the int 1 must read back as "1" and true as "true", read from
        // the same recordset right after update.
        EXPECT_EQ(rs.value(QLatin1String(c.read)).toString(), c.value.toString()) << c.read;
    }
}
