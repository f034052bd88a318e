/*
 * Tests the frame list. BuildListQuery turns a field, a search text and a direction into
 * parameterised SQL that stops after 40 rows. Refresh runs that query into the recordset frrs, and
 * RowCount, CurrentId, MoveTo, FindId and SortByColumn all work on that recordset. FrameListModel
 * shows the same recordset, and CheckForDatabaseIssues rewrites the Type and eye-type codes of the
 * listed rows. The InventoryTest fixture adds the frames and reads the stored values back.
 */
#include "inventory/frame_list.h"
#include "inventory/frame_list_model.h"
#include "inventory_fixture.h"

#include "db/db_connection.h"
#include "support/fault_injection.h"
#include "support/test_support.h"

#include <QFile>

using inventory::FrameList;

namespace
{

// The ID column of the held rows, in their current order.
QStringList ids(const FrameList &list)
{
    return InventoryTest::column(list.frrs, QStringLiteral("ID"));
}

} // namespace

// Only known field names and the directions ASC and DESC reach the SQL text. An empty ID search
// lists every ID but 0. A text search binds the text with "%" appended, and an ID search binds the
// text as a whole number.
TEST(FrameListQuery, FieldsAndDirectionComeFromOurListsAndTheTextIsBound)
{
    using inventory::BuildListQuery;
    auto q = BuildListQuery(QStringLiteral("ID"), QString(), QStringLiteral("DESC"));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->sql,
              QStringLiteral("select * from [FrameInventory] where [ID] <> 0 order by [ID] DESC limit 40"));
    EXPECT_TRUE(q->values.isEmpty());

    // The quote and the comment marks travel inside the bound value, so they stay literal text to
    // match.
    q = BuildListQuery(QStringLiteral("Style Name"), QStringLiteral("x' or 1=1 --"), QStringLiteral("ASC"));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->sql, QStringLiteral("select * from [FrameInventory] where [Style Name] like ? "
                                     "order by [Style Name] ASC limit 40"));
    EXPECT_EQ(q->values, QVariantList{QStringLiteral("x' or 1=1 --%")});

    // A direction that is not ASC or DESC becomes ASC instead of reaching the SQL.
    q = BuildListQuery(QStringLiteral("ID"), QStringLiteral("12"), QStringLiteral("desc; drop table x"));
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->sql.endsWith(QStringLiteral("order by [ID] ASC limit 40")));
    EXPECT_EQ(q->values, QVariantList{qlonglong(12)});
    // No whole number: NULL, which equals no ID.
    q = BuildListQuery(QStringLiteral("ID"), QStringLiteral("12x"), QStringLiteral("ASC"));
    ASSERT_TRUE(q);
    ASSERT_EQ(q->values.size(), 1);
    EXPECT_TRUE(q->values[0].isNull());

    // A real column that is not searchable, or a name with a bracket in it, builds no query at
    // all.
    EXPECT_FALSE(BuildListQuery(QStringLiteral("Notes"), QString(), QStringLiteral("ASC")));
    EXPECT_FALSE(BuildListQuery(QStringLiteral("ID] --"), QString(), QStringLiteral("ASC")));
}

TEST_F(InventoryTest, TheListHoldsAtMostFortyRowsAndNeverIdZeroUnlessAskedFor)
{
    // With 45 numbered frames, DESC lists 45 down to 6, which is exactly 40 rows. The first row
    // becomes the current one.
    addNumberedFrames(45);
    ASSERT_GE(db::Execute(QStringLiteral("insert into [FrameInventory] ([ID], [UPC]) values (0, 'zero')")),
              0);

    FrameList list;
    ASSERT_TRUE(list.Refresh(QStringLiteral("ID"), QString(), QStringLiteral("DESC")));
    EXPECT_EQ(list.RowCount(), 40);
    EXPECT_EQ(ids(list).first(), QStringLiteral("45"));
    EXPECT_EQ(ids(list).last(), QStringLiteral("6"));
    EXPECT_EQ(list.CurrentId(), QStringLiteral("45"));
    EXPECT_EQ(list.CountCaption(), QStringLiteral("40 Items Listed"));

    ASSERT_TRUE(list.Refresh(QStringLiteral("ID"), QString(), QStringLiteral("ASC")));
    EXPECT_EQ(ids(list).first(), QStringLiteral("1"));

    // Asking for ID 0 by number lists it, even though the empty ID search leaves it out. A UPC
    // prefix search does not leave it out either.
    ASSERT_TRUE(list.Refresh(QStringLiteral("ID"), QStringLiteral("0"), QStringLiteral("ASC")));
    EXPECT_EQ(ids(list), QStringList{QStringLiteral("0")});
    ASSERT_TRUE(list.Refresh(QStringLiteral("UPC"), QStringLiteral("ze"), QStringLiteral("ASC")));
    EXPECT_EQ(ids(list), QStringList{QStringLiteral("0")});
}

TEST_F(InventoryTest, SearchesMatchPrefixesWildcardsAndWholeIds)
{
    // The seven named frames take IDs 1 to 7. Their DBL values let a number search pick out two of
    // them.
    const struct {
        const char *manufacturer;
        double dbl;
    } frames[] = {{"Abc", 18}, {"ABX", 20},    {"abz", 16}, {"xab", 18},
                  {"Axc", 19}, {"O'Neil", 17}, {"a%b", 21}};
    for (const auto &f : frames)
        addFrame({{QStringLiteral("Manufacturer"), QString::fromLatin1(f.manufacturer)},
                  {QStringLiteral("DBL"), f.dbl}});
    addNumberedFrames(10); // IDs 8 to 17

    const struct {
        const char *field;
        const char *text;
        QStringList manufacturers; // in ascending order of the field
    } cases[] = {
        {"Manufacturer", "ab", {"Abc", "ABX", "abz"}},
        {"Manufacturer", "  ab  ", {"Abc", "ABX", "abz"}},
        {"Manufacturer", "a_c", {"Abc", "Axc"}},
        {"Manufacturer", "%b", {"a%b", "Abc", "ABX", "abz", "xab"}},
        {"Manufacturer", "o'n", {"O'Neil"}},
        {"Manufacturer", "x' or '1'='1", {}},
        {"DBL", "18", {"Abc", "xab"}},
    };
    FrameList list;
    for (const auto &c : cases) {
        ASSERT_TRUE(
            list.Refresh(QString::fromLatin1(c.field), QString::fromLatin1(c.text), QStringLiteral("ASC")))
            << c.text;
        QStringList found = column(list.frrs, QStringLiteral("Manufacturer"));
        // Other fields list the rows in that field's order, and rows with equal values (both DBL
        // 18) may come in either order. So the names are sorted before they are compared.
        if (QLatin1String(c.field) != QLatin1String("Manufacturer"))
            found.sort(Qt::CaseInsensitive);
        EXPECT_EQ(found, c.manufacturers) << c.text;
    }

    ASSERT_TRUE(list.Refresh(QStringLiteral("ID"), QStringLiteral("12"), QStringLiteral("DESC")));
    EXPECT_EQ(ids(list), QStringList{QStringLiteral("12")});
    // "12x", "1.5" and "1e1" are not whole numbers, so they bind as NULL and find nothing, even
    // though ID 10 exists. No row has ID 99.
    for (const char *noId : {"12x", "1.5", "1e1", "99"}) {
        ASSERT_TRUE(list.Refresh(QStringLiteral("ID"), QString::fromLatin1(noId), QStringLiteral("DESC")))
            << noId;
        EXPECT_EQ(list.RowCount(), 0) << noId;
        EXPECT_EQ(list.CountCaption(), QStringLiteral("0 Items Listed"));
    }

    // A field that is not ours lists nothing.
    EXPECT_FALSE(list.Refresh(QStringLiteral("Notes"), QString(), QStringLiteral("ASC")));
    // A failed Refresh leaves no rows held.
    EXPECT_EQ(list.RowCount(), 0);
}

TEST_F(InventoryTest, HeaderSortsOrderTheHeldRowsAndRefuseLongTextsAndPictures)
{
    addFrame({{QStringLiteral("Manufacturer"), QStringLiteral("beta")}, {QStringLiteral("DBL"), 9}});
    addFrame({{QStringLiteral("Manufacturer"), QStringLiteral("Alpha")}, {QStringLiteral("DBL"), 10}});
    addFrame({{QStringLiteral("DBL"), 100}});
    addFrame({{QStringLiteral("Manufacturer"), QStringLiteral("Gamma")}});

    FrameList list;
    ASSERT_TRUE(list.Refresh(QStringLiteral("ID"), QString(), QStringLiteral("DESC")));
    // Emptying the table after the refresh shows that the sorts reorder the rows already held
    // rather than running a new query.
    ASSERT_TRUE(db::Execute(QStringLiteral("delete from [FrameInventory]")) >= 0); // no new query runs
    const int manufacturer = list.frrs.fieldIndex(QStringLiteral("Manufacturer"));
    const int dbl = list.frrs.fieldIndex(QStringLiteral("DBL"));

    // Sorting moves the current row back to the first row, whatever row was current.
    list.MoveTo(2);
    ASSERT_TRUE(list.SortByColumn(manufacturer, QStringLiteral("ASC")));
    // Ascending order puts NULL first and ignores case, giving "Alpha", "beta", "Gamma". DBL sorts
    // by number, so 9, 10, 100 rather than text order.
    EXPECT_EQ(column(list.frrs, QStringLiteral("Manufacturer")),
              (QStringList{"", "Alpha", "beta", "Gamma"})); // NULL first
    EXPECT_EQ(list.frrs.position(), 0);
    ASSERT_TRUE(list.SortByColumn(manufacturer, QStringLiteral("DESC")));
    EXPECT_EQ(column(list.frrs, QStringLiteral("Manufacturer")), (QStringList{"Gamma", "beta", "Alpha", ""}));
    ASSERT_TRUE(list.SortByColumn(dbl, QStringLiteral("ASC")));
    EXPECT_EQ(column(list.frrs, QStringLiteral("DBL")), (QStringList{"", "9", "10", "100"}));

    // Long-text and picture columns cannot be sorted. SortByColumn returns false for them and
    // keeps the previous order.
    for (const char *field : {"Notes", "R-TraceData", "ScannedImage"}) {
        EXPECT_FALSE(
            list.SortByColumn(list.frrs.fieldIndex(QString::fromLatin1(field)), QStringLiteral("ASC")))
            << field;
        EXPECT_EQ(column(list.frrs, QStringLiteral("DBL")), (QStringList{"", "9", "10", "100"}));
    }
}

TEST_F(InventoryTest, FindIdSearchesFromTheCurrentRowAndLeavesNoRowWhenAbsent)
{
    addNumberedFrames(5);
    FrameList list;
    ASSERT_TRUE(list.Refresh(QStringLiteral("ID"), QString(), QStringLiteral("DESC")));
    // FindId searches forward from the current row. In DESC order (5 to 1), after finding 3, the
    // row for 4 lies behind it. So the search runs off the end, leaves the recordset at eof and
    // leaves no current ID.
    EXPECT_TRUE(list.FindId(QStringLiteral("3")));
    EXPECT_EQ(list.CurrentId(), QStringLiteral("3"));
    EXPECT_FALSE(list.FindId(QStringLiteral("4"))); // behind the current row
    EXPECT_TRUE(list.frrs.eof());
    EXPECT_EQ(list.CurrentId(), QString());
    list.MoveTo(0);
    // Searching again from the first row, an ID that is not in the list, a non-number and an empty
    // text are all not found.
    for (const char *absent : {"9", "x", ""})
        EXPECT_FALSE(list.FindId(QString::fromLatin1(absent))) << absent;
}

TEST_F(InventoryTest, TheModelShowsTheRowsWithSettableCaptions)
{
    addFrame({{QStringLiteral("UPC"), QStringLiteral("U1")},
              {QStringLiteral("DBL"), 18.5},
              {QStringLiteral("MakeDrillSame"), true},
              {QStringLiteral("ScannedImage"), QByteArray("\x89PNG", 4)}});
    FrameList list;
    inventory::FrameListModel model(list);
    model.Reload();
    // Before any Refresh the model has no columns.
    EXPECT_EQ(model.columnCount(), 0);
    ASSERT_TRUE(list.Refresh(QStringLiteral("ID"), QString(), QStringLiteral("DESC")));
    model.Reload();
    ASSERT_EQ(model.rowCount(), 1);
    const int columns = model.columnCount();
    // The table has more columns than the 91 caption names. Column 91, the first past them, still
    // gets a header.
    ASSERT_GT(columns, 91);
    const auto cell = [&](const char *field) {
        return model.index(0, list.frrs.fieldIndex(QString::fromLatin1(field))).data().toString();
    };
    EXPECT_EQ(cell("UPC"), QStringLiteral("U1"));
    EXPECT_EQ(cell("DBL"), QStringLiteral("18.5"));
    // Booleans show as "True", and the picture column shows no text.
    EXPECT_EQ(cell("MakeDrillSame"), QStringLiteral("True"));
    EXPECT_EQ(cell("ScannedImage"), QString());
    EXPECT_EQ(model.headerData(91, Qt::Horizontal).toString(), QStringLiteral("R-TRCFMT"));

    model.SetColumnCaption(1, QStringLiteral("Code"));
    // A caption for a column past the last one is ignored without failing.
    model.SetColumnCaption(columns, QStringLiteral("none"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Code"));
    // The model's cells are read-only.
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
}

TEST_F(InventoryTest, TheCaptionListNamesTheTablesFirstColumnsInOrder)
{
    db::Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory]")));
    const QStringList &names = inventory::ColumnCaptionNames();
    // The caption names must be the table's first 91 field names, in order, ignoring case.
    ASSERT_EQ(names.size(), 91);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(rs.fieldName(i).toUpper(), names[i].toUpper()) << i;
}

TEST_F(InventoryTest, CheckForDatabaseIssuesAlignsTypesAndCodes)
{
    // The translations map Metal to Metall and Custom to Eigene.
    testsupport::writeFile(database.file(QStringLiteral("english.csv")), "Metal,Metall\r\nCustom,Eigene\r\n");
    modTranslate::LoadTranslations();
    const struct {
        QVariant type, right, left;
        QString wantType, wantRight, wantLeft;
    } cases[] = {
        {QStringLiteral("metall"), 1, 1, "metall", "2", "2"},
        {QStringLiteral("Metal"), 1, 1, "Metal", "1", "1"}, // not the translated name
        {QStringLiteral("PLASTIC"), 3, 5, "PLASTIC", "1", "1"},
        {QStringLiteral("groove"), QVariant(), 0, "groove", "4", "4"},
        {QStringLiteral("?"), 2, 3, "?", "0", "0"},
        {QStringLiteral("0"), 2, 3, "0", "0", "0"},
        {QStringLiteral(""), 3, 1, "Rimless", "3", "1"},
        {QVariant(), 5, 5, "Eigene", "5", "5"},
        {QStringLiteral(""), QStringLiteral("2.0"), QVariant(), "Metall", "2.0", ""},
        {QStringLiteral(""), 7, 7, "?", "7", "7"},
        {QStringLiteral(""), QStringLiteral("-"), 2, "?", "-", "2"},
        {QVariant(), QVariant(), QVariant(), "?", "", ""},
        {QStringLiteral("Eigene"), 5, 5, "Eigene", "5", "5"},
        {QStringLiteral("Custom"), 5, 5, "Custom", "5", "5"},
        {QStringLiteral(" metall"), 1, 1, " metall", "1", "1"},
    };
    QList<qlonglong> rowIds;
    for (const auto &c : cases)
        rowIds << addFrame({{QStringLiteral("Type"), c.type},
                            {QStringLiteral("R-EType"), c.right},
                            {QStringLiteral("L-EType"), c.left}});

    FrameList list;
    // A recordset that was never opened reports NoRows and writes nothing.
    EXPECT_EQ(inventory::CheckForDatabaseIssues(list.frrs), inventory::TypeCheck::NoRows); // not open
    ASSERT_TRUE(list.Refresh(QStringLiteral("ID"), QString(), QStringLiteral("DESC")));
    EXPECT_EQ(inventory::CheckForDatabaseIssues(list.frrs), inventory::TypeCheck::Stored);
    // After the check, the cursor is back on the first row.
    EXPECT_EQ(list.frrs.position(), 0);
    for (int i = 0; i < rowIds.size(); ++i) {
        const auto &c = cases[i];
        EXPECT_EQ(stored(rowIds[i], QStringLiteral("Type")), c.wantType) << i;
        EXPECT_EQ(stored(rowIds[i], QStringLiteral("R-EType")), c.wantRight) << i;
        EXPECT_EQ(stored(rowIds[i], QStringLiteral("L-EType")), c.wantLeft) << i;
    }

    ASSERT_TRUE(list.Refresh(QStringLiteral("ID"), QStringLiteral("999"), QStringLiteral("DESC")));
    // A search that lists no rows also reports NoRows.
    EXPECT_EQ(inventory::CheckForDatabaseIssues(list.frrs), inventory::TypeCheck::NoRows);
}

// Another workstation changes listed rows after the list was read: the check
// writes no row whose Type or codes no longer hold what the list read (the
// other workstation's values stay, also where it changed only a column the
// check reads), nor one deleted since, and writes the others.
TEST_F(InventoryTest, CheckForDatabaseIssuesWritesOnlyRowsStillAsRead)
{
    // Each theirs text is the set clause of an update that runs after the list was read. An empty
    // Type is named from its right code, so changing only that code also counts as a change to the
    // row.
    const struct {
        const char *name;
        QVariant type, right, left;
        const char *theirs; // their change of the row, "" none
        QString wantType, wantRight, wantLeft;
    } cases[] = {
        {"their type", "", 1, 1, "set Type = 'Metal', [R-EType] = 2, [L-EType] = 2", "Metal", "2", "2"},
        {"their right code, read for the type", "", 1, 1, "set [R-EType] = 3", "", "3", "1"},
        {"their left code", "Metal", 1, 1, "set [L-EType] = 4", "Metal", "1", "4"},
        {"their type of a row typed '?'", "?", 2, 3, "set Type = 'Rimless'", "Rimless", "2", "3"},
        {"untouched", "", 2, 2, "", "Metal", "2", "2"},
        {"untouched, typed", "groove", 1, 1, "", "groove", "4", "4"},
    };
    QList<qlonglong> rowIds;
    for (const auto &c : cases)
        rowIds << addFrame({{QStringLiteral("Type"), c.type},
                            {QStringLiteral("R-EType"), c.right},
                            {QStringLiteral("L-EType"), c.left}});
    // This row needs a write, but it is deleted after the read, so the check must not write it
    // back.
    const qlonglong deleted = addFrame({{QStringLiteral("Type"), QString()}, {QStringLiteral("R-EType"), 1}});

    FrameList list;
    ASSERT_TRUE(list.Refresh(QStringLiteral("ID"), QString(), QStringLiteral("DESC")));
    const QString path = database.databasePath();
    for (int i = 0; i < rowIds.size(); ++i) {
        if (*cases[i].theirs) {
            // DumpRows opens the database file by its path, apart from the list's connection. An
            // empty result means the statement ran and returned no rows.
            ASSERT_EQ(testsupport::DumpRows(path, QStringLiteral("update FrameInventory %1 where ID = %2")
                                                      .arg(QLatin1String(cases[i].theirs))
                                                      .arg(rowIds[i])),
                      QStringList());
        }
    }
    ASSERT_EQ(testsupport::DumpRows(path, QStringLiteral("delete from FrameInventory where ID = %1").arg(deleted)),
              QStringList());

    EXPECT_EQ(inventory::CheckForDatabaseIssues(list.frrs), inventory::TypeCheck::Stored);
    for (int i = 0; i < rowIds.size(); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stored(rowIds[i], QStringLiteral("Type")), c.wantType);
        EXPECT_EQ(stored(rowIds[i], QStringLiteral("R-EType")), c.wantRight);
        EXPECT_EQ(stored(rowIds[i], QStringLiteral("L-EType")), c.wantLeft);
    }
    // The deleted row is still gone, so the check did not insert it again.
    EXPECT_EQ(testsupport::DumpRows(path, QStringLiteral("select count(*) from FrameInventory where ID = %1")
                                              .arg(deleted)),
              QStringList{QStringLiteral("0")});
}

// The check under a fault at every I/O call: the database stays whole and
// holds every row's write when the check says stored, none otherwise.
TEST_F(InventoryTest, CheckForDatabaseIssuesUnderEveryFaultWritesAllOrNothing)
{
    // All three rows need a write: an empty Type, a "?" Type, and a known name whose code differs.
    addFrame({{QStringLiteral("Type"), QString()}, {QStringLiteral("R-EType"), 2}});
    addFrame({{QStringLiteral("Type"), QStringLiteral("?")}, {QStringLiteral("R-EType"), 2}});
    addFrame({{QStringLiteral("Type"), QStringLiteral("Groove")}, {QStringLiteral("R-EType"), 1}});
    const QString path = database.databasePath();
    // Closing first leaves the file whole on disk before its bytes are kept as the pristine copy.
    mod_Quarn_DB::CloseDatabase();
    const QByteArray pristine = testsupport::readFile(path);
    const QString dump = QStringLiteral("select ID, Type, [R-EType], [L-EType] from FrameInventory order by ID");
    const QStringList before = testsupport::DumpRows(path, dump);

    testsupport::FaultVfs vfs;
    FrameList list;
    // Restores the pristine bytes before each run. It removes any rollback journal a faulted run
    // left behind, because SQLite would otherwise roll that journal into the restored file when it
    // opens. Then it reopens the database and lists the rows again.
    const auto prepare = [&] {
        list.Close();
        mod_Quarn_DB::CloseDatabase();
        QFile::remove(path + QStringLiteral("-journal"));
        testsupport::writeFile(path, pristine);
        ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
        ASSERT_TRUE(list.Refresh(QStringLiteral("ID"), QString(), QStringLiteral("DESC")));
    };
    const auto operation = [&] { return inventory::CheckForDatabaseIssues(list.frrs) == inventory::TypeCheck::Stored; };
    prepare();
    // A run with no fault must change the rows, or the all-or-nothing check below would prove
    // nothing.
    ASSERT_TRUE(operation());
    mod_Quarn_DB::CloseDatabase();
    const QStringList after = testsupport::DumpRows(path, dump);
    ASSERT_NE(after, before);

    // For each fault, the database is closed, and the file must pass SQLite's integrity check. It
    // must then hold the faultless result if the check reported stored, and the original rows if
    // it did not.
    const int runs = testsupport::ForEachFault(vfs, prepare, operation, [&](const testsupport::Fault &fault, bool ok) {
        SCOPED_TRACE(fault.describe().toStdString());
        list.Close();
        mod_Quarn_DB::CloseDatabase();
        EXPECT_EQ(testsupport::IntegrityCheck(path), QStringLiteral("ok"));
        EXPECT_EQ(testsupport::DumpRows(path, dump), ok ? after : before) << (ok ? "said stored" : "said not");
    });
    // At least one fault point was run.
    EXPECT_GT(runs, 0);
    list.Close();
    mod_Quarn_DB::CloseDatabase();
}
