#pragma once
// A program folder of a bench's own (the target defines VANTREL_TEMPLATE_DB):
// AppPath, Master.bdm and Frames.mdb made from the template, the database open
// while the folder lives.

#include "base/app_globals.h"
#include "db/db_connection.h"

#include <QFile>
#include <QTemporaryDir>

struct BenchProgramFolder {
    QTemporaryDir folder;

    BenchProgramFolder()
    {
        app::setAppPath(folder.path());
        QFile::copy(QStringLiteral(VANTREL_TEMPLATE_DB), app::TemplateDbPath);
        QFile::copy(QStringLiteral(VANTREL_TEMPLATE_DB), app::DatabasePath);
        QFile::setPermissions(app::DatabasePath, QFile::ReadOwner | QFile::WriteOwner);
        mod_Quarn_DB::OpenDatabase();
    }
    ~BenchProgramFolder() { mod_Quarn_DB::CloseDatabase(); }
    BenchProgramFolder(const BenchProgramFolder &) = delete;
    BenchProgramFolder &operator=(const BenchProgramFolder &) = delete;
};
