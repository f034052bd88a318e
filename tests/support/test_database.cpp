/*
 * Puts copies of the template database at the program's template and database paths, makes the
 * latter writable and opens the shared connection unless asked not to; the destructor closes it.
 * addFrame saves one FrameInventory row through a Recordset, checking each value and the save with
 * the test's expectations.
 */
#include "support/test_database.h"

#include "base/app_globals.h"
#include "db/db_connection.h"
#include "db/recordset.h"

#include <QFile>

#include <gtest/gtest.h>

namespace testsupport
{

QString templateDatabasePath()
{
    return QStringLiteral(VANTREL_TEMPLATE_DB);
}

TestDatabase::TestDatabase(bool open)
{
    QFile::copy(templateDatabasePath(), app::TemplateDbPath);
    QFile::copy(templateDatabasePath(), app::DatabasePath);
    // A copy keeps the template's permissions, which need not allow writing.
    QFile::setPermissions(app::DatabasePath, QFile::ReadOwner | QFile::WriteOwner);
    if (open)
        mod_Quarn_DB::OpenDatabase();
}

TestDatabase::~TestDatabase()
{
    mod_Quarn_DB::CloseDatabase();
}

bool TestDatabase::isOpen() const
{
    return mod_Quarn_DB::DbConnection().isOpen();
}

QString TestDatabase::databasePath() const
{
    return app::DatabasePath;
}

qlonglong addFrame(const QVariantMap &values)
{
    db::Recordset rs;
    rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1"));
    rs.addNew();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        EXPECT_TRUE(rs.setValue(it.key(), it.value())) << it.key().toStdString();
    EXPECT_TRUE(rs.update()) << rs.lastError().toStdString();
    return rs.value(QStringLiteral("ID")).toLongLong();
}

} // namespace testsupport
