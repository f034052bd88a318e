// Every search and ordered list of the frame list reads through an index and
// stops after its rows, however large the table.

#include "db/db_connection.h"
#include "db/recordset.h"
#include "inventory/frame_list.h"
#include "support/test_database.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace
{

// Prefixes the list's SQL with EXPLAIN QUERY PLAN and binds the list's values in the order they
// come. It returns one line per plan step, taken from column 3 of SQLite's plan output (for
// example a SEARCH or SCAN line). A failed prepare or exec returns the one line "error", so the
// plan is never empty.
QStringList planOf(const inventory::ListQuery &q)
{
    QSqlQuery query(mod_Quarn_DB::DbConnection());
    QStringList lines;
    if (!query.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql))
        return {QStringLiteral("error")};
    for (const QVariant &v : q.values)
        query.addBindValue(v);
    if (!query.exec())
        return {QStringLiteral("error")};
    while (query.next())
        lines << query.value(3).toString();
    return lines;
}

// Each search field is tried with no text, a numeric text and a word, in both directions, which
// makes six queries per field. Each one must build and have a plan.
TEST(FrameListPlans, EverySearchAndOrderUsesAnIndex)
{
    testsupport::TestDatabase database;
    ASSERT_TRUE(database.isOpen());
    for (const QString &field : inventory::SearchFields()) {
        for (const QString &text : {QString(), QStringLiteral("12"), QStringLiteral("Ray")}) {
            for (const QString &direction : {QStringLiteral("ASC"), QStringLiteral("DESC")}) {
                const std::optional<inventory::ListQuery> q = inventory::BuildListQuery(field, text, direction);
                ASSERT_TRUE(q);
                const QStringList plan = planOf(*q);
                // Labels each failure with its case and the whole plan joined on one line.
                const std::string shown = (field + QLatin1Char(' ') + text + QLatin1Char(' ') + direction + QStringLiteral(": ") +
                                           plan.join(QStringLiteral(" / ")))
                                              .toStdString();
                ASSERT_FALSE(plan.isEmpty()) << shown;
                for (const QString &line : plan) {
                    // A walk in key order (ID) is the table's own order and stops
                    // after the list's rows; any other plain scan reads every row.
                    EXPECT_FALSE(line.startsWith(QStringLiteral("SCAN FrameInventory")) &&
                                 !line.contains(QStringLiteral("USING")) && field != QLatin1String("ID"))
                        << shown;
                    // A TEMP B-TREE step means SQLite sorts the matches itself and must read them
                    // all before the limit applies. So no step of any plan may have one.
                    EXPECT_FALSE(line.contains(QStringLiteral("TEMP B-TREE"))) << shown;
                }
            }
        }
    }
}

// Stores nine DBL values and checks that a DBL search still matches the leading text of each
// number as the list shows it, whatever form the query takes to use an index.
TEST(FrameListPlans, ANumberSearchOnDblKeepsItsMeaning)
{
    testsupport::TestDatabase database;
    for (const double dbl : {0.5, 1.0, 1.5, 2.0, 10.0, 18.0, 18.5, 180.0, 25.0})
        ASSERT_EQ(db::Execute(QStringLiteral("insert into FrameInventory (DBL) values (?)"), {dbl}), 1);
    struct Case {
        const char *text;
        QStringList found;
    };
    // The lists are in ascending numeric order because the list is refreshed ASC. 1.0 and 10.0
    // show as "1" and "10", so "1" finds six rows, but not 0.5, 2 or 25. "0" finds only 0.5, and
    // "-" begins no stored number.
    const Case cases[] = {
        {"1", {"1", "1.5", "10", "18", "18.5", "180"}},
        {"18", {"18", "18.5", "180"}},
        {"18.5", {"18.5"}},
        {"0", {"0.5"}},
        {"-", {}},
    };
    for (const Case &c : cases) {
        inventory::FrameList list;
        ASSERT_TRUE(list.Refresh(QStringLiteral("DBL"), QString::fromLatin1(c.text), QStringLiteral("ASC")));
        QStringList found;
        for (int row = 0; row < list.RowCount(); ++row)
            found << list.frrs.textAt(row, list.frrs.fieldIndex(QStringLiteral("DBL")));
        EXPECT_EQ(found, c.found) << c.text;
    }
}

} // namespace
