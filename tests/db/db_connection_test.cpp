/*
 * Tests OpenDatabase and its error reporting, using a scripted prompt that records each message
 * instead of showing it. A normal open succeeds silently, and an open while already open closes
 * the database and opens it again. A missing, non-database, locked or unnamed file must fail with
 * exactly one message titled "System Error: " and leave neither the connection nor the CompanyInfo
 * recordset open. The last test checks how ShowSystemError formats its message and that the
 * reported engine version is at least 2.8.
 */
#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "db/db_connection.h"
#include "platform/prompt.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace mod_Quarn_DB;

namespace
{

// Matches only the title prefix, so the tests do not depend on the number that follows it.
bool isSystemError(const platform::MessageRequest &m)
{
    return m.title.startsWith(QStringLiteral("System Error: "));
}

} // namespace

TEST(DbConnection, OpensAndReopensWithoutAMessage)
{
    testsupport::TestDatabase db(false);
    platform::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(OpenDatabase());
    EXPECT_TRUE(CompanyInfoRs().isOpen());
    EXPECT_EQ(CompanyInfoRs().recordCount(), 1);
    ASSERT_TRUE(OpenDatabase()); // while open: closed and opened again
    EXPECT_TRUE(DbConnection().isOpen());
    // Writing through the reopened CompanyInfo recordset shows it is usable, not merely open.
    EXPECT_TRUE(CompanyInfoRs().setValue(QStringLiteral("ThisAppVersion"), QStringLiteral("1.08")));
    EXPECT_TRUE(CompanyInfoRs().update());
    EXPECT_TRUE(prompt->shown.empty());
}

TEST(DbConnection, AFileThatCannotBeOpenedFailsWithOneSystemError)
{
    // Three ways to fail: no file at all, a file whose bytes are not an SQLite database, and a
    // valid copy of the template held under an exclusive lock.
    const struct {
        const char *what;
        QByteArray content; // null: no file
        bool lock;
    } cases[] = {
        {"missing", QByteArray(), false},
        {"not a database", QByteArray("Standard Jet DB\0\0 this is no SQLite file at all, just text.", 60),
         false},
        {"locked", QByteArray("template"), true},
    };
    for (const auto &c : cases) {
        testsupport::TestDatabase db(false);
        // The file is removed first, so each case builds exactly the file it describes.
        QFile::remove(db.databasePath());
        if (c.lock)
            QFile::copy(testsupport::templateDatabasePath(), db.databasePath());
        else if (!c.content.isNull())
            testsupport::writeFile(db.databasePath(), c.content);

        // Another connection holds the file for writing.
        const QString other = QStringLiteral("other_workstation");
        {
            // A second, separately named connection. Only in the locked case does it open and
            // begin an exclusive transaction, which keeps the program's connection from reading
            // the file.
            QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
            locker.setDatabaseName(db.databasePath());
            if (c.lock) {
                ASSERT_TRUE(locker.open());
                QSqlQuery q(locker);
                ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            }
            const int oldTimeout = BusyTimeout();
            // A 50 ms busy timeout makes the locked case fail quickly, and the previous value is
            // restored afterwards.
            SetBusyTimeout(50);
            platform::ScopedScriptedPrompt prompt;
            EXPECT_FALSE(OpenDatabase()) << c.what;
            SetBusyTimeout(oldTimeout);
            ASSERT_EQ(prompt->shown.size(), 1u) << c.what;
            EXPECT_TRUE(isSystemError(prompt->shown[0])) << c.what;
            EXPECT_FALSE(prompt->shown[0].text.isEmpty()) << c.what;
            EXPECT_FALSE(DbConnection().isOpen()) << c.what;
            EXPECT_FALSE(CompanyInfoRs().isOpen()) << c.what;
            // A failed open must neither create a missing file nor rewrite a foreign one. The
            // locked file's bytes are not compared.
            if (c.content.isNull()) {
                EXPECT_FALSE(QFileInfo::exists(db.databasePath())) << c.what;
            } else if (!c.lock) {
                EXPECT_EQ(testsupport::readFile(db.databasePath()), c.content) << c.what;
            }
            // The QSqlDatabase object goes out of scope before removeDatabase, so the named
            // connection is no longer in use when it is removed.
            locker.close();
        }
        QSqlDatabase::removeDatabase(other);
    }
}

// With the path cleared, the open fails with one system error. The working folder's listing,
// hidden and system entries included, must not change, which shows that no file was created there.
TEST(DbConnection, AnUnnamedFileFailsAndCreatesNothing)
{
    testsupport::TestDatabase db(false);
    app::DatabasePath.clear();
    const QStringList before = QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    platform::ScopedScriptedPrompt prompt;
    EXPECT_FALSE(OpenDatabase());
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_TRUE(isSystemError(prompt->shown[0]));
    EXPECT_FALSE(DbConnection().isOpen());
    EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
}

// OpenDatabase runs after the table was emptied and must add a row whose ThisAppVersion is NULL. A
// separate recordset confirms the row is in the file, not only in the cached recordset.
TEST(DbConnection, AnEmptyCompanyInfoGainsItsRow)
{
    testsupport::TestDatabase db;
    ASSERT_EQ(db::Execute(QStringLiteral("DELETE FROM CompanyInfo")), 1);
    ASSERT_TRUE(OpenDatabase());
    ASSERT_EQ(CompanyInfoRs().recordCount(), 1);
    EXPECT_TRUE(CompanyInfoRs().isNull(QStringLiteral("ThisAppVersion")));
    db::Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from CompanyInfo")));
    EXPECT_EQ(rs.recordCount(), 1);
}

TEST(DbConnection, ShowSystemErrorAndEngineVersion)
{
    platform::ScopedScriptedPrompt prompt;
    mod_Quarn_Config::ShowSystemError(0, QStringLiteral("nothing"));
    EXPECT_TRUE(prompt->shown.empty());
    // Code 0 shows nothing. Any other code appears after the title prefix exactly as passed, with
    // the text unchanged and only an OK button.
    mod_Quarn_Config::ShowSystemError(-2147467259, QStringLiteral("Unspecified error"));
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("System Error: -2147467259"));
    EXPECT_EQ(prompt->shown[0].text, QStringLiteral("Unspecified error"));
    EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::Ok);

    // Start-up requires at least 2.8: the driver is there.
    EXPECT_GE(numtext::leadingNumber(mod_Quarn_UpgradeDatabase::GetADOVersion()), 2.8);
}
