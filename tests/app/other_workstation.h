#pragma once
// What another workstation stores on the same database file, through a
// connection of its own.

#include "db/db_connection.h"
#include "support/fault_injection.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <future>

namespace testsupport
{

// Another workstation's hole on the right eye of frame `id`, at (-12, 4).
inline void theyAddAHole(const QString &database, const QString &id)
{
    EXPECT_EQ(
        DumpRows(database, QStringLiteral("insert into VCADrillData (FrameID, Side, [Hole X], [Hole Y], "
                                          "[Hole Diam], [N or T], AngleMode) values "
                                          "(%1, 'R', -12, 4, 1.6, 'T', '0')")
                               .arg(id)),
        QStringList());
}

// Another workstation's save begun now (`sql` on a connection of its own,
// which waits for the database's lock as long as the program does): once it
// is done, nothing, or "error: ..." when it was refused.
inline std::future<QStringList> theySaveMeanwhile(const QString &database, const QString &sql)
{
    return std::async(std::launch::async, [database, sql, wait = mod_Quarn_DB::BusyTimeout()] {
        return DumpRows(database, sql, wait);
    });
}

} // namespace testsupport
