#include "base/run_folder.h"

#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// A process id that no process has any more.
qint64 endedProcess()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    EXPECT_TRUE(p.waitForStarted());
    const qint64 pid = p.processId();
    EXPECT_TRUE(p.waitForFinished());
    return pid;
}

// A lock as a run of `app` with process `pid` on this machine leaves it.
QByteArray lockOf(qint64 pid, const QString &app)
{
    return QByteArray::number(pid) + '\n' + app.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

} // namespace

// Only run folders whose lock names an ended run of the program go; a live
// run's folder, folders without a lock and other names stay.
TEST(RunFolder, StaleRunFoldersOfThisProgramAreRemovedAtTheNextStart)
{
    // The live run below must read as this program's process.
    const QString oldName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());

    QTemporaryDir temp;
    const QString dead = temp.filePath(QStringLiteral("Vantrel-a1B2c3"));
    testsupport::writeFile(dead + QStringLiteral("/scan.tmp"), QByteArray(2048, 'x'));
    testsupport::writeFile(dead + QStringLiteral("/run.lock"), lockOf(endedProcess(), QCoreApplication::applicationName()));
    const QStringList kept = {QStringLiteral("Vantrel-nolock"), QStringLiteral("Other-a1B2c3"),
                              QStringLiteral("Vantrel-toolongname")};
    for (const QString &name : kept)
        testsupport::writeFile(temp.filePath(name + QStringLiteral("/scan.tmp")), "keep");
    testsupport::writeFile(temp.filePath(QStringLiteral("Other-a1B2c3/run.lock")),
                           lockOf(endedProcess(), QCoreApplication::applicationName()));
    {
        const app::RunFolder live(temp.path());
        ASSERT_TRUE(live.isValid());
        EXPECT_TRUE(QFileInfo(live.path()).fileName().startsWith(QLatin1String("Vantrel-")));
        testsupport::writeFile(live.path() + QStringLiteral("/scan.tmp"), "now");

        EXPECT_EQ(app::removeStaleRunFolders(temp.path()), 1);
        EXPECT_FALSE(QFileInfo::exists(dead));
        for (const QString &name : kept)
            EXPECT_TRUE(QFileInfo::exists(temp.filePath(name + QStringLiteral("/scan.tmp")))) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(live.path() + QStringLiteral("/scan.tmp")));
        EXPECT_EQ(app::removeStaleRunFolders(temp.path()), 0);
    }
    // A run that ends removes its own folder.
    EXPECT_EQ(QDir(temp.path()).entryList({QStringLiteral("Vantrel-*")}, QDir::Dirs).size(), 2);
    QCoreApplication::setApplicationName(oldName);
}
