// Build step: turns the schema script into the template database.
//   vantrel_make_template <schema.sql> <Master.bdm>

#include "db/schema_script.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

// Command-line build step: reads the schema script named by the first argument as UTF-8 and has
// db::CreateDatabaseFromScript build the database file named by the second. Exit code 2 means a
// wrong argument count and 1 an unreadable script or a failed build, each reported on stderr.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: vantrel_make_template <schema.sql> <output>\n");
        return 2;
    }
    QFile script(args[1]);
    if (!script.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    QString error;
    if (!db::CreateDatabaseFromScript(args[2], QString::fromUtf8(script.readAll()), &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[2]), qPrintable(error));
        return 1;
    }
    return 0;
}
