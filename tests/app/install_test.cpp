// The program folder an install lays out: installing the build again replaces
// the program's own files and keeps every file the lab's work wrote there.

#include "base/app_globals.h"
#include "base/file_helpers.h"
#include "base/ini_file.h"
#include "base/translate.h"
#include "db/db_connection.h"
#include "db/recordset.h"
#include "platform/prompt.h"
#include "support/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

const QString BuildDir = QStringLiteral(VANTREL_BUILD_DIR);

// `cmake --install` of this build into `folder`; its output when it failed.
QString install(const QString &folder)
{
    QProcess cmake;
    cmake.start(QStringLiteral(VANTREL_CMAKE_COMMAND),
                {QStringLiteral("--install"), BuildDir, QStringLiteral("--prefix"), folder});
    if (!cmake.waitForFinished(120000) || cmake.exitStatus() != QProcess::NormalExit || cmake.exitCode() != 0)
        return QStringLiteral("install failed: ") + QString::fromLocal8Bit(cmake.readAllStandardOutput()) +
               QString::fromLocal8Bit(cmake.readAllStandardError());
    return {};
}

// Every file below a folder (paths relative to it) with its bytes.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), testsupport::readFile(path));
    }
    return files;
}

// The lab's work in a program folder: the database made from the template
// with a frame in it, the language file with a text appended, the tools, a
// log, a backup, the last exported file and a frame file.
void workIn(const QString &folder)
{
    app::setAppPath(folder);
    ASSERT_TRUE(mod_Quarn_DB::CopyToNewFile(app::TemplateDbPath, app::DatabasePath));
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    db::Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1")));
    rs.addNew();
    rs.setValue(QStringLiteral("UPC"), QStringLiteral("KEEP-ME"));
    ASSERT_TRUE(rs.update());
    rs.close();
    mod_Quarn_DB::CloseDatabase();

    modTranslate::LoadTranslations();
    modTranslate::Translate(QStringLiteral("A text the lab has not translated yet"));
    modTranslate::Unload();
    ASSERT_TRUE(QFileInfo::exists(app::joinPath(folder, QStringLiteral("english.csv"))));

    ASSERT_NE(mod_Quarn_ReadWriteIni::WriteIni(app::ToolsIniPath, QStringLiteral("Installed Tools"),
                                               QStringLiteral("ToolID9"), QStringLiteral("1")),
              0);
    testsupport::writeFile(app::joinPath(folder, QStringLiteral("dbupgrade.log")), "upgraded\r\n");
    testsupport::writeFile(app::joinPath(folder, QStringLiteral("Frames.bak")), "a backup");
    testsupport::writeFile(app::joinPath(folder, QStringLiteral("LastFileToTavix.txt")), "JOB=1\r\n");
    testsupport::writeFile(app::joinPath(folder, QStringLiteral("Frames/123.Frame")), "REQ=FIL\r\n");
}

} // namespace

TEST(ProgramFolder, InstallingAgainReplacesTheProgramAndKeepsTheLabsFiles)
{
    testsupport::FreshSettings settings;
    platform::ScopedScriptedPrompt prompt;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Lab $1 %u")); // characters the desktop entry escapes
    const QString before = app::AppPath;

    ASSERT_EQ(install(folder), QString());
    // Flat: the program, its template and pictures side by side.
    for (const char *name : {"Vantrel", "Master.bdm", "Images/Tools/cutter_20mm.png", "Images/vantrel.svg"})
        EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QLatin1String(name))).isFile()) << name;
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QStringLiteral("Vantrel"))).isExecutable());
    const QString entry = QString::fromUtf8(testsupport::readFile(QDir(folder).filePath(QStringLiteral("vantrel.desktop"))));
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    const QString exec = QStringLiteral("Exec=\"") + absolute + QStringLiteral("/Vantrel\"\n");
    EXPECT_TRUE(entry.contains(QString(exec).replace(QStringLiteral("$"), QStringLiteral("\\\\$"))
                                   .replace(QStringLiteral("%"), QStringLiteral("%%"))))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("Icon=") + absolute + QStringLiteral("/Images/vantrel.svg\n")));

    workIn(folder);
    app::setAppPath(before);
    const QMap<QString, QByteArray> program = filesBelow(folder);
    QMap<QString, QByteArray> lab = program;
    for (const char *own : {"Vantrel", "Master.bdm", "vantrel.desktop"})
        lab.remove(QLatin1String(own));
    for (auto it = lab.begin(); it != lab.end();)
        it = it.key().startsWith(QLatin1String("Images/")) ? lab.erase(it) : std::next(it);
    ASSERT_EQ(lab.size(), 7) << QStringList(lab.keys()).join(QLatin1Char(' ')).toStdString();

    // A stale program and template are replaced; the lab's files stay byte for byte.
    testsupport::writeFile(QDir(folder).filePath(QStringLiteral("Vantrel")), "stale program");
    testsupport::writeFile(QDir(folder).filePath(QStringLiteral("Master.bdm")), "stale template");
    ASSERT_EQ(install(folder), QString());
    const QMap<QString, QByteArray> after = filesBelow(folder);
    for (auto it = lab.constBegin(); it != lab.constEnd(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(after.value(QStringLiteral("Vantrel")), program.value(QStringLiteral("Vantrel")));
    EXPECT_EQ(after.value(QStringLiteral("Master.bdm")), program.value(QStringLiteral("Master.bdm")));
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QStringLiteral("Vantrel"))).isExecutable());
    EXPECT_EQ(after.size(), program.size());

    // The database still holds the frame.
    app::setAppPath(folder);
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    {
        db::Recordset rs;
        ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where [UPC] = ?"), {QStringLiteral("KEEP-ME")}));
        EXPECT_EQ(rs.recordCount(), 1);
    }
    mod_Quarn_DB::CloseDatabase();
    app::setAppPath(before);
}
