#pragma once
// Drill rows stored and read back in tests.

#include "db/recordset.h"
#include "drill/drill_row.h"

#include <QList>

#include <gtest/gtest.h>

// Stores a row; returns its ID.
inline int addDrillRow(const VCADrillDataRow &row)
{
    db::Recordset rs;
    rs.open(QStringLiteral("select * from [VCADrillData] where [ID] = -1"));
    rs.addNew();
    mod_ConvertDrillPoints::WriteDrillRow(rs, row);
    EXPECT_TRUE(rs.update());
    return rs.value(QStringLiteral("ID")).toInt();
}

// The rows of a frame in storage order.
inline QList<VCADrillDataRow> drillRowsOf(int frameId)
{
    QList<VCADrillDataRow> rows;
    db::Recordset rs;
    rs.open(QStringLiteral("select * from [VCADrillData] where [FrameID] = ? order by [ID]"), {frameId});
    for (; !rs.eof(); rs.moveNext())
        rows.append(mod_ConvertDrillPoints::ReadDrillRow(rs));
    return rows;
}
