/*
 * Stores one FrameInventory row with the given job number and optional frame fields, then returns
 * the row's ID.
 */
#pragma once
// A FrameInventory row stored for an import to find.

#include "db/recordset.h"

#include <gtest/gtest.h>

namespace testsupport
{

inline qint64 storeFrame(const QString &job, const QString &manufacturer = {}, const QString &style = {},
                         const QString &eyeSize = {}, const QString &remarks = {})
{
    db::Recordset rs;
    // The condition matches no row, so the recordset opens empty but with the table's columns,
    // ready for addNew.
    rs.open(QStringLiteral("select * from [FrameInventory] where 0 = 1"));
    rs.addNew();
    rs.setValue(QStringLiteral("JOB"), job);
    rs.setValue(QStringLiteral("Manufacturer"), manufacturer);
    rs.setValue(QStringLiteral("Style Name"), style);
    rs.setValue(QStringLiteral("EyeSize"), eyeSize);
    rs.setValue(QStringLiteral("Remarks"), remarks);
    // A failed update is only reported, not fatal: the caller still gets whatever ID the recordset
    // then holds.
    EXPECT_TRUE(rs.update()) << rs.lastError().toStdString();
    return rs.value(QStringLiteral("ID")).toLongLong();
}

} // namespace testsupport
