#pragma once
// What another workstation stores on the same database file, through a
// connection of its own.

#include "support/fault_injection.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

} // namespace testsupport
