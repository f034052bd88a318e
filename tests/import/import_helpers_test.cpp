/*
 * Tests for the import helpers: the tables that turn a packet number into bevel and shelf
 * placements, the key forms tried for a field, the frame look-up built from those keys, and the
 * text listing skipped files. The look-up tests store frames in a fresh test database and read
 * back matching IDs in order.
 */
#include "import/import_helpers.h"

#include "import/stored_frame.h"
#include "support/test_database.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace importing;

namespace
{

// Opens the look-up for the keys and collects each row's ID, walking from moveFirst until moveNext
// returns false; a failed open reports the recordset's last error.
QList<qint64> matchIds(const QList<KeyMatch> &keys)
{
    db::Recordset rs;
    EXPECT_TRUE(openFrameMatches(rs, keys)) << rs.lastError().toStdString();
    QList<qint64> ids;
    for (bool on = rs.moveFirst(); on; on = rs.moveNext())
        ids << rs.value(QStringLiteral("ID")).toLongLong();
    return ids;
}

} // namespace

TEST(ImportPlacement, BevelAndShelfTables)
{
    // Whole numbers 1 to 5 keep their own code in both tables; 0 and 7 give Automatic bevel, 6
    // gives Bevel shelf only, and anything else, fractions included, falls back to Fixed.
    struct Case {
        double number;
        int bevel;
        const char *bevelName;
        int shelf;
        const char *shelfName;
    } cases[] = {
        {0, 7, "Automatic", 1, "Fixed"},  {1, 1, "Fixed", 1, "Fixed"},     {2, 2, "Percent", 2, "Percent"},
        {3, 3, "Base", 3, "Base"},        {4, 4, "Center", 4, "Center"},   {5, 5, "Back", 5, "Back"},
        {6, 1, "Fixed", 6, "Bevel"},      {7, 7, "Automatic", 1, "Fixed"}, {8, 1, "Fixed", 1, "Fixed"},
        {-1, 1, "Fixed", 1, "Fixed"},     {2.5, 1, "Fixed", 1, "Fixed"},   {5.0000001, 1, "Fixed", 1, "Fixed"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(bevelPlacement(c.number).code, c.bevel) << c.number;
        EXPECT_EQ(bevelPlacement(c.number).name, QLatin1String(c.bevelName)) << c.number;
        EXPECT_EQ(shelfPlacement(c.number).code, c.shelf) << c.number;
        EXPECT_EQ(shelfPlacement(c.number).name, QLatin1String(c.shelfName)) << c.number;
    }
}

TEST(ImportKeys, StoredFormOnlyWhenUncut)
{
    // A text key field eight characters wide; its width decides whether the cleaned form is
    // offered.
    db::FieldInfo sized{QStringLiteral("JOB"), db::FieldKind::Text, 8, true, false};
    // With cleaning allowed, " 12/3" gives the raw value first, then the cleaned "12-3"; a value
    // that cleans to itself gives one form.
    EXPECT_EQ(keyForms(sized, QStringLiteral(" 12/3"), true), (QStringList{" 12/3", "12-3"}));
    EXPECT_EQ(keyForms(sized, QStringLiteral("12/3"), false), QStringList{"12/3"});
    EXPECT_EQ(keyForms(sized, QStringLiteral("123"), true), QStringList{"123"});
    // Cut to 8 characters it could match another job.
    EXPECT_EQ(keyForms(sized, QStringLiteral("123456789"), true), QStringList{"123456789"});
    // Nothing left after cleaning.
    EXPECT_EQ(keyForms(sized, QStringLiteral("  "), true), QStringList{"  "});
}

TEST(ImportKeys, LookupBindsValuesIgnoresCaseAndOrdersById)
{
    testsupport::TestDatabase database;
    ASSERT_TRUE(database.isOpen());
    const qint64 first = testsupport::storeFrame(QStringLiteral("O'Neil"), QStringLiteral("Acme"), QStringLiteral("Nova"),
                                  QStringLiteral("52"));
    const qint64 second = testsupport::storeFrame(QStringLiteral("o'neil"), QStringLiteral("ACME"), QStringLiteral("nova"),
                                   QStringLiteral("52"));
    testsupport::storeFrame(QStringLiteral("x"), QStringLiteral("Acme"), QStringLiteral("Nova"), QStringLiteral("54"));
    const qint64 cleanedJob = testsupport::storeFrame(QStringLiteral("12-3"));

    // Both spellings of the job match one upper-case key, so the match ignores case and lists rows
    // by ascending ID.
    EXPECT_EQ(matchIds({{FrameKey::Job, QStringLiteral("O'NEIL")}}), (QList<qint64>{first, second}));
    EXPECT_EQ(matchIds({{FrameKey::Manufacturer, QStringLiteral("acme")},
                        {FrameKey::StyleName, QStringLiteral("NOVA")},
                        {FrameKey::EyeSize, QStringLiteral("52")}}),
              (QList<qint64>{first, second}));
    // The key "12/3" finds the row stored as "12-3" through its cleaned form.
    EXPECT_EQ(matchIds({{FrameKey::Job, QStringLiteral("12/3")}}), QList<qint64>{cleanedJob});
    // The third field turns cleaning off, so only "12/3" itself is sought and nothing matches.
    EXPECT_TRUE(matchIds({{FrameKey::Upc, QStringLiteral("12/3"), false}}).isEmpty());
    // The quote-laden text is bound as a value, not spliced into the SQL, so it matches no row.
    EXPECT_TRUE(matchIds({{FrameKey::Job, QStringLiteral("' or 1=1 --")}}).isEmpty());
    EXPECT_TRUE(matchIds({}).isEmpty());
}

TEST(SkippedFiles, TheListStopsAfterTwentyNamesAndCountsTheRest)
{
    QStringList lines;
    for (int i = 1; i <= 23; ++i)
        lines << importing::skippedLine(QStringLiteral("/in/f%1.vca").arg(i), QStringLiteral("why"));
    // 23 lines give 20 base names plus one line counting the other 3, so 21 lines in all.
    const QStringList shown = importing::skippedFilesText(lines).split(QLatin1Char('\n'));
    ASSERT_EQ(shown.size(), 21);
    EXPECT_EQ(shown.first(), QStringLiteral("f1.vca: why"));
    EXPECT_EQ(shown[19], QStringLiteral("f20.vca: why"));
    EXPECT_EQ(shown.last(), QStringLiteral("... and 3 more"));
    EXPECT_EQ(importing::skippedFilesText({}), QString());
}
