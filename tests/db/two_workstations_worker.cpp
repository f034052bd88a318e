// One workstation of the two-process test: for the given seconds it
// duplicates frame 1 (with its drill rows), stamps logins and log-outs of its
// user and replaces the drill rows of its last copy, printing each result:
// "dup <id>", "stamp", "drill <id>" or "fail <what>: <why>".

#include "base/app_globals.h"
#include "db/db_connection.h"
#include "db/frame_rows.h"
#include "users/user_session.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 4)
        return 2;
    app::setAppPath(QString::fromLocal8Bit(argv[1]));
    const int userId = QString::fromLatin1(argv[2]).toInt();
    const int milliseconds = QString::fromLatin1(argv[3]).toInt();
    if (!mod_Quarn_DB::OpenDatabase())
        return 3;
    app::LoggedInUser user;
    user.ID = userId;
    const QString computer = QStringLiteral("WS%1").arg(userId);
    QElapsedTimer clock;
    clock.start();
    int lastCopy = -1;
    // Logins and log-outs take turns by round, so each worker stamps a login first
    // whatever ids the other leaves it.
    for (int round = 0; clock.elapsed() < milliseconds; ++round) {
        const int copy = mod_Quarn_DB::DuplicateFrame(1);
        if (copy > 0) {
            std::printf("dup %d\n", copy);
            lastCopy = copy;
        } else {
            std::printf("fail dup: %d\n", copy);
        }
        QString error;
        const bool stamped = (round % 2 == 0) ? mod_Security::StampLogin(user, computer, QDateTime::currentDateTime(),
                                                                         &error)
                                             : mod_Security::StampLogout(user, QDateTime::currentDateTime(), &error);
        if (stamped)
            std::printf("stamp\n");
        else
            std::printf("fail stamp: %s\n", qPrintable(error));
        if (lastCopy > 0) {
            if (mod_Quarn_DB::CopyDrillData(1, lastCopy))
                std::printf("drill %d\n", lastCopy);
            else
                std::printf("fail drill %d\n", lastCopy);
        }
        std::fflush(stdout);
    }
    mod_Quarn_DB::CloseDatabase();
    return 0;
}
