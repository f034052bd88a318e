// Two processes write to one database file at once: under the default busy
// timeout no write is refused, and every write reported stored is there.

#include "base/app_globals.h"
#include "db/db_connection.h"
#include "db/recordset.h"
#include "support/fault_injection.h"
#include "support/test_database.h"

#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

namespace
{

TEST(TwoWorkstations, WritesAtOnceWaitForEachOtherAndAllAreStored)
{
    testsupport::TestDatabase database;
    // The seed gives frame 1 with a value in its R-A column to duplicate, drill rows for sides R
    // and L to copy, and users 1 and 2, whose ids the workers take as their second argument.
    ASSERT_EQ(db::Execute(QStringLiteral("insert into FrameInventory (UPC, [R-A]) values ('source', 51.5)")), 1);
    for (const char *side : {"R", "L"})
        ASSERT_EQ(db::Execute(QStringLiteral("insert into VCADrillData (FrameID, Side, [Hole Diam]) values (1, ?, 2)"),
                              {QLatin1String(side)}),
                  1);
    for (int user = 1; user <= 2; ++user)
        ASSERT_EQ(db::Execute(QStringLiteral("insert into Users (ID, [Login Name]) values (?, ?)"),
                              {user, QStringLiteral("user%1").arg(user)}),
                  1);
    // Closed so that only the two worker processes hold connections to the file while they write.
    mod_Quarn_DB::CloseDatabase();

    QProcess workers[2];
    for (int i = 0; i < 2; ++i)
        workers[i].start(QStringLiteral(VANTREL_TWO_WORKSTATIONS_WORKER),
                         {database.folder(), QString::number(i + 1), QStringLiteral("2500")});
    QStringList lines;
    for (QProcess &worker : workers) {
        ASSERT_TRUE(worker.waitForFinished(60000));
        EXPECT_EQ(worker.exitCode(), 0) << worker.readAllStandardError().toStdString();
        // Output of both workers goes into one list; the order between workers does not matter to
        // the checks below.
        lines += QString::fromLocal8Bit(worker.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A set, so a copy id reported twice counts once.
    QSet<int> copies;
    int stamps = 0;
    for (const QString &line : lines) {
        // Any "fail" line means a write was refused or went wrong, which the default busy timeout
        // must prevent.
        EXPECT_FALSE(line.startsWith(QStringLiteral("fail"))) << line.toStdString();
        if (line.startsWith(QStringLiteral("dup ")))
            copies.insert(line.mid(4).toInt());
        else if (line == QLatin1String("stamp"))
            ++stamps;
    }
    EXPECT_GT(copies.size(), 4);
    EXPECT_GT(stamps, 4);
    const QString path = database.databasePath();
    EXPECT_EQ(testsupport::IntegrityCheck(path), QStringLiteral("ok"));
    // Every copy reported is stored with both drill rows; nothing else is.
    EXPECT_EQ(testsupport::DumpRows(path, QStringLiteral("select count(*) from FrameInventory")),
              QStringList{QString::number(copies.size() + 1)});
    for (const int copy : copies)
        EXPECT_EQ(testsupport::DumpRows(path,
                                        QStringLiteral("select Side from VCADrillData where FrameID = %1 order by Side")
                                            .arg(copy)),
                  (QStringList{QStringLiteral("L"), QStringLiteral("R")}))
            << copy;
    // Drill rows are replaced, never added, so each frame keeps exactly two: 10 copies give 2 * 11
    // = 22.
    EXPECT_EQ(testsupport::DumpRows(path, QStringLiteral("select count(*) from VCADrillData")),
              QStringList{QString::number(2 * (copies.size() + 1))});
    // Each worker stamps a login in its round 0, so both users have a date in.
    EXPECT_EQ(testsupport::DumpRows(path, QStringLiteral("select count(*) from Users where [Last Date In] is not null")),
              QStringList{QStringLiteral("2")});
}

} // namespace
