#include "support/test_database.h"

#include "base/app_globals.h"
#include "db/db_connection.h"

#include <QFile>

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

} // namespace testsupport
