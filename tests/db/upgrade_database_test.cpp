/*
 * Checks UpgradeDatabase, which brings a company database file to the schema of a template file:
 * columns, NOT NULL, indexes, tables, views and foreign keys, plus its log, its backup copy and
 * its prompts. The Upgrade fixture builds both files from SQL scripts in a fresh temporary folder,
 * runs the upgrade and reads the results through rowsOf, which opens its own SQLite connection
 * apart from the application's. A scripted prompt records every message shown instead of showing
 * it. The failure tests inject faults through a file-system layer, a full disk, a held read lock
 * or a child process killed mid-write, then check that the company file is byte for byte as before
 * and that the folder holds nothing new.
 */
#include "base/app_globals.h"
#include "base/regional_settings.h"
#include "db/clean_database.h"
#include "db/db_connection.h"
#include "db/schema_script.h"
#include "db/upgrade_database.h"
#include "platform/prompt.h"
#include "support/fault_injection.h"
#include "support/test_database.h"
#include "support/test_support.h"
#include "trace/value_lists.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <optional>

using namespace mod_Quarn_UpgradeDatabase;

namespace
{

// Rows of a query on a database file, each row's values joined by "|".
QStringList rowsOf(const QString &path, const QString &sql)
{
    QStringList rows;
    const QString name = QStringLiteral("upgrade_test_inspect");
    {
        // Kept in its own block so that d and q are gone before removeDatabase, which wants no
        // live handle on the name; the one fixed name also means calls must not overlap.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.setDatabaseName(path);
        if (d.open()) {
            QSqlQuery q(d);
            // A failed statement yields a single "error: ..." row, and a statement that returns no
            // rows yields an empty list, which the older-file test relies on to tell success.
            if (!q.exec(sql))
                rows.append(QStringLiteral("error: ") + q.lastError().text());
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values.append(q.value(i).toString());
                rows.append(values.join(QLatin1Char('|')));
            }
            q.finish();
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

QStringList columnsOf(const QString &path, const QString &table)
{
    // One row per column as name|type|notnull, for example "E|TEXT|1" for a NOT NULL column.
    return rowsOf(path, QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info('%1')").arg(table));
}

QString sqlOf(const QString &path, const QString &name)
{
    // value(0) gives an empty string when no object has that name.
    return rowsOf(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(name)).value(0);
}

QStringList lines(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list.append(QString::fromLatin1(t));
    return list;
}

class Upgrade : public ::testing::Test
{
protected:
    // The US locale makes the log's time stamp take the M/D/YYYY h:mm:ss AM/PM form that the log
    // test matches.
    void SetUp() override
    {
        mod_Quarn_RegionalSettings::SetUSLocale();
        templatePath = folder.file(QStringLiteral("Master.bdm"));
        companyPath = folder.file(QStringLiteral("Frames.mdb"));
    }
    // Restores the process locale so later tests start with it unchanged.
    void TearDown() override { mod_Quarn_RegionalSettings::resetProcessLocale(); }

    void makeFiles(const char *templateScript, const char *companyScript)
    {
        QString error;
        // A fatal assertion here leaves only this helper, not the calling test, which then runs on
        // with a missing file.
        ASSERT_TRUE(db::CreateDatabaseFromScript(templatePath, QString::fromUtf8(templateScript), &error))
            << error.toStdString();
        ASSERT_TRUE(db::CreateDatabaseFromScript(companyPath, QString::fromUtf8(companyScript), &error))
            << error.toStdString();
    }
    // UpgradeChanged, UpgradeLogLines, UpgradeBackupPath and UpgradeLogPath report on the most
    // recent call.
    bool upgrade() { return UpgradeDatabase(companyPath, templatePath); }
    QStringList company(const QString &sql) const { return rowsOf(companyPath, sql); }
    QStringList folderFiles() const
    {
        // Folders are listed too, so a leftover folder or journal shows up; sorting puts a backup
        // named "Frames-..." before "Frames.mdb", since '-' sorts below '.'.
        QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    testsupport::TempAppFolder folder;
    platform::ScopedScriptedPrompt prompt;
    QString templatePath;
    QString companyPath;
};

// Against CompanyScript this differs on purpose: "Added Col" is missing in the company, "Name" is
// wider (50 against 20), "Long" narrower (40 against 80), "Size" INTEGER rather than DOUBLE,
// Frames_Pair takes two columns, Frames_Case only differs in letter case, and Extra, MSysNew and
// msysQuery are absent there.
const char *const TemplateScript = R"(
CREATE TABLE "Frames" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "Added Col" VARCHAR(30) COLLATE NOCASE,
    "Name" VARCHAR(50) COLLATE NOCASE, "Long" VARCHAR(40) COLLATE NOCASE, "Size" INTEGER);
CREATE INDEX "Frames_Name" ON "Frames" ("Name");
CREATE INDEX "Frames_Pair" ON "Frames" ("Long", "Size");
CREATE INDEX "Frames_Case" ON "Frames" ("Size");
CREATE TABLE "Extra" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "Text" VARCHAR(10));
INSERT INTO "Extra" ("Text") VALUES ('one'), ('two');
CREATE INDEX "Extra_Text" ON "Extra" ("Text");
CREATE TABLE "MSysObjects" ("A" INTEGER, "B" INTEGER);
CREATE TABLE "MSysNew" ("A" INTEGER);
CREATE VIEW "FrameNames" AS SELECT "Name" FROM "Frames";
CREATE VIEW "Sizes" AS SELECT "Size" FROM "Frames" WHERE "Size" > 0;
CREATE VIEW "Same" AS SELECT "ID" FROM "Frames";
CREATE VIEW "msysQuery" AS SELECT 1;
)";

// The table is named FRAMES, so it must match the template's "Frames" without regard to case;
// Gone1 to Gone3 are to be deleted; row 3 is inserted and deleted so that sqlite_sequence stays at
// 3; Own_Long, Mine and MyView exist only here.
const char *const CompanyScript = R"(
CREATE TABLE "FRAMES" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "name" VARCHAR(20) COLLATE NOCASE,
    "Long" VARCHAR(80) COLLATE NOCASE, "Size" DOUBLE, "Gone1" TEXT, "Gone2" TEXT, "Gone3" TEXT);
INSERT INTO "FRAMES" ("name", "Long", "Size", "Gone1") VALUES ('Alpha', 'a long text', 1.5, 'x'),
    ('Beta', NULL, 2, 'y'), ('Gamma', '', 3, 'z');
DELETE FROM "FRAMES" WHERE "ID" = 3;
CREATE INDEX "Frames_Name" ON "FRAMES" ("name");
CREATE INDEX "Frames_Pair" ON "FRAMES" ("Long");
CREATE INDEX "Frames_Case" ON "FRAMES" ("SIZE");
CREATE INDEX "Own_Long" ON "FRAMES" ("Long");
CREATE TABLE "MSysObjects" ("X" TEXT);
CREATE TABLE "Mine" ("A" TEXT);
INSERT INTO "Mine" VALUES ('kept');
CREATE VIEW "MyView" AS SELECT "A" FROM "Mine";
CREATE VIEW "FrameNames" AS SELECT "Name", "Long" FROM "Frames";
CREATE VIEW "Same" AS select "id" from "frames";
)";

} // namespace

TEST_F(Upgrade, IdenticalFilesChangeNothing)
{
    QFile::copy(testsupport::templateDatabasePath(), templatePath);
    QFile::copy(testsupport::templateDatabasePath(), companyPath);
    // QFile::copy carries over the source's permissions, so the company file is made writable:
    // leaving it unchanged must then be the upgrade's own choice.
    QFile::setPermissions(companyPath, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = testsupport::readFile(companyPath);

    EXPECT_TRUE(upgrade());
    EXPECT_FALSE(UpgradeChanged());
    EXPECT_EQ(UpgradeLogLines(), QStringList{QString()});
    EXPECT_EQ(testsupport::readFile(companyPath), before);
    // No log, no backup, no message.
    EXPECT_EQ(folderFiles(), QStringList({QStringLiteral("Frames.mdb"), QStringLiteral("Master.bdm")}));
    EXPECT_TRUE(prompt->shown.empty());
}

TEST_F(Upgrade, AnUpToDateFileIsNeitherCopiedNorWritten)
{
    QFile::copy(testsupport::templateDatabasePath(), templatePath);
    QFile::copy(testsupport::templateDatabasePath(), companyPath);
    QFile::setPermissions(companyPath, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = testsupport::readFile(companyPath);
    // A copy or a journal would be a new file: none may be needed.
    testsupport::NoNewFilesIn full(folder.path());
    EXPECT_TRUE(upgrade());
    EXPECT_EQ(testsupport::readFile(companyPath), before);
    EXPECT_TRUE(prompt->shown.empty());
}

TEST_F(Upgrade, RecordsEachChangeOnceInTheOrderMade)
{
    makeFiles(TemplateScript, CompanyScript);
    ASSERT_TRUE(upgrade());
    EXPECT_TRUE(UpgradeChanged());
    // The second pass finds nothing more to do.
    EXPECT_EQ(UpgradeLogLines(), lines({"", "*Created Field - Added Col", "*Deleted Field - Gone1",
                                        "*Deleted Field - Gone2", "*Deleted Field - Gone3",
                                        "*Added Index - Frames_Name", "*Updated Index - Frames_Pair",
                                        "*Created Table - Extra", "*Added Index - Extra_Text",
                                        "*Updated Query - FrameNames", "*Added Query - Sizes"}));
    EXPECT_TRUE(prompt->shown.empty());
}

TEST_F(Upgrade, ColumnsFollowTheTemplateAndKeepTheirValues)
{
    makeFiles(TemplateScript, CompanyScript);
    ASSERT_TRUE(upgrade());
    // Template order; "name" widened, the longer "Long" and the DOUBLE "Size" as they were.
    EXPECT_EQ(columnsOf(companyPath, QStringLiteral("FRAMES")),
              lines({"ID|INTEGER|0", "Added Col|VARCHAR(30)|0", "name|VARCHAR(50)|0", "Long|VARCHAR(80)|0",
                     "Size|DOUBLE|0"}));
    EXPECT_EQ(company(QStringLiteral("SELECT ID, \"Added Col\" IS NULL, name, Long, Size FROM FRAMES ORDER BY ID")),
              lines({"1|1|Alpha|a long text|1.5", "2|1|Beta||2"}));
    // Beta's NULL in Long stays NULL through the rebuild rather than turning into empty text,
    // which rowsOf alone could not show.
    EXPECT_EQ(company(QStringLiteral("SELECT typeof(Long) FROM FRAMES WHERE ID = 2")), lines({"null"}));
    // The widened column defaults to the empty text; the table keeps its name and collation.
    EXPECT_TRUE(sqlOf(companyPath, QStringLiteral("FRAMES")).contains(QStringLiteral("CREATE TABLE \"FRAMES\"")));
    // COLLATE NOCASE survives, so 'ALPHA' still finds 'Alpha'.
    EXPECT_EQ(company(QStringLiteral("SELECT count(*) FROM FRAMES WHERE name = 'ALPHA'")), lines({"1"}));
    EXPECT_EQ(company(QStringLiteral("SELECT dflt_value FROM pragma_table_info('FRAMES') WHERE name = 'name'")),
              lines({"''"}));
    // The AUTOINCREMENT counter survives the rebuild: the next row is 4, not 3.
    EXPECT_EQ(company(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'FRAMES'")), lines({"3"}));
}

TEST_F(Upgrade, IndexesFollowTheTemplate)
{
    makeFiles(TemplateScript, CompanyScript);
    ASSERT_TRUE(upgrade());
    const QString indexColumns = QStringLiteral("SELECT group_concat(name, ',') FROM pragma_index_info('%1')");
    // Frames_Pair is rebuilt to the template's two columns, where the company had only Long.
    EXPECT_EQ(company(indexColumns.arg(QStringLiteral("Frames_Pair"))), lines({"Long,Size"}));
    EXPECT_EQ(company(indexColumns.arg(QStringLiteral("Frames_Name"))), lines({"name"}));
    // Same fields in other letter case: left as written. The company's own index stays.
    EXPECT_EQ(sqlOf(companyPath, QStringLiteral("Frames_Case")),
              QStringLiteral("CREATE INDEX \"Frames_Case\" ON \"FRAMES\" (\"SIZE\")"));
    EXPECT_EQ(company(indexColumns.arg(QStringLiteral("Own_Long"))), lines({"Long"}));
    EXPECT_EQ(company(indexColumns.arg(QStringLiteral("Extra_Text"))), lines({"Text"}));
}

TEST_F(Upgrade, TablesAndViews)
{
    makeFiles(TemplateScript, CompanyScript);
    ASSERT_TRUE(upgrade());
    // A missing table arrives with its rows; the company's own table and view stay.
    EXPECT_EQ(company(QStringLiteral("SELECT ID, Text FROM Extra ORDER BY ID")), lines({"1|one", "2|two"}));
    EXPECT_EQ(company(QStringLiteral("SELECT * FROM MyView")), lines({"kept"}));
    // MSys tables are left alone and never created; an MSys query is never added.
    EXPECT_EQ(columnsOf(companyPath, QStringLiteral("MSysObjects")), lines({"X|TEXT|0"}));
    // SQLite's LIKE ignores ASCII letter case, so 'msys%' would also find MSysNew and msysQuery if
    // they had been added.
    EXPECT_EQ(company(QStringLiteral("SELECT name FROM sqlite_master WHERE name LIKE 'msys%' ORDER BY name")),
              lines({"MSysObjects"}));
    // Views: the differing one takes the template's text, one that differs
    // only in letter case stays, and both work on the rebuilt table.
    EXPECT_EQ(sqlOf(companyPath, QStringLiteral("FrameNames")),
              QStringLiteral("CREATE VIEW \"FrameNames\" AS SELECT \"Name\" FROM \"Frames\""));
    // "Same" differs from the template only in letter case, so the company's text stays.
    EXPECT_EQ(sqlOf(companyPath, QStringLiteral("Same")),
              QStringLiteral("CREATE VIEW \"Same\" AS select \"id\" from \"frames\""));
    // Rows 1 and 2 remain after row 3 was deleted, so the kept view counts 2 on the rebuilt table.
    EXPECT_EQ(company(QStringLiteral("SELECT count(*) FROM Same")), lines({"2"}));
    // Only sizes above 0 pass the view's filter: 1.5 and 2.
    EXPECT_EQ(company(QStringLiteral("SELECT * FROM Sizes ORDER BY 1")), lines({"1.5", "2"}));
}

TEST_F(Upgrade, LogBlocksAreAppendedNewestLineFirst)
{
    // The template has A, B and C; the company only A, so B and C are created.
    makeFiles(R"(CREATE TABLE "T" ("A" TEXT, "B" TEXT, "C" TEXT);)", R"(CREATE TABLE "T" ("A" TEXT);)");
    ASSERT_TRUE(upgrade());
    const QByteArray first = testsupport::readFile(UpgradeLogPath());
    const QStringList block = QString::fromLatin1(first).split(QStringLiteral("\r\n"));
    // The block reads "stamp\r\nC\r\nB\r\n\r\n\r\n", which splits into six parts: the time stamp,
    // two change lines and three empty strings.
    ASSERT_EQ(block.size(), 6);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d\\d:\\d\\d [AP]M$"))
                    .match(block[0])
                    .hasMatch())
        << block[0].toStdString();
    // C was created after B yet stands first: newest line first.
    EXPECT_EQ(block.mid(1), lines({"*Created Field - C", "*Created Field - B", "", "", ""}));

    // A later run appends its own block after the first.
    rowsOf(companyPath, QStringLiteral("ALTER TABLE T ADD COLUMN \"D\" TEXT"));
    ASSERT_TRUE(upgrade());
    const QByteArray both = testsupport::readFile(UpgradeLogPath());
    ASSERT_TRUE(both.startsWith(first));
    // The second block is appended whole after the first, ending with its one deleted-field line
    // and two blank lines.
    EXPECT_TRUE(both.mid(first.size()).endsWith("\r\n*Deleted Field - D\r\n\r\n\r\n"));
}

TEST_F(Upgrade, KeepsABackupOnlyOfAChangedFile)
{
    // The company has an extra column B that the upgrade removes.
    makeFiles(R"(CREATE TABLE "T" ("A" TEXT);)", R"(CREATE TABLE "T" ("A" TEXT, "B" TEXT);)");
    ASSERT_TRUE(upgrade());
    const QString backup = UpgradeBackupPath();
    ASSERT_FALSE(backup.isEmpty());
    // The backup is named after the company file, with eight digits, a dash and six digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/Frames-\\d{8}-\\d{6}\\.mdb$")).match(backup).hasMatch());
    // The backup still holds B, the state before the run, while the company file has lost it.
    EXPECT_EQ(columnsOf(backup, QStringLiteral("T")), lines({"A|TEXT|0", "B|TEXT|0"}));
    EXPECT_EQ(columnsOf(companyPath, QStringLiteral("T")), lines({"A|TEXT|0"}));
}

TEST_F(Upgrade, RefusedChangesAreLoggedAndTheRestGoesOn)
{
    // Three changes are refused: Indexed is used by the company's index Own, Docs is a virtual
    // fts5 table, and Mine is a table in the company but a view in the template.
    makeFiles(R"(
        CREATE TABLE "T" ("A" TEXT, "New" TEXT);
        CREATE TABLE "Docs" ("Body" TEXT, "Title" TEXT);
        CREATE VIEW "Mine" AS SELECT 1;
    )",
              R"(
        CREATE TABLE "T" ("A" TEXT, "Indexed" TEXT);
        CREATE INDEX "Own" ON "T" ("Indexed");
        CREATE VIRTUAL TABLE "Docs" USING fts5("Body");
        CREATE TABLE "Mine" ("X" TEXT);
    )");
    ASSERT_TRUE(upgrade());
    // A column still in an index cannot go; a virtual table cannot change; a
    // query cannot take a table's name. Each is tried again in the second pass.
    EXPECT_EQ(UpgradeLogLines(),
              lines({"", "*Created Field - New", "*Deleted Field - Indexed", "*Table Not Updatable - Docs",
                     "*Created Field - Title", "*Added Query - Mine", "*Deleted Field - Indexed",
                     "*Table Not Updatable - Docs", "*Created Field - Title", "*Added Query - Mine"}));
    // Indexed is kept behind New because its deletion was refused.
    EXPECT_EQ(columnsOf(companyPath, QStringLiteral("T")), lines({"A|TEXT|0", "New|TEXT|0", "Indexed|TEXT|0"}));
    // The query step shows each refusal and tries twice more, in each pass.
    ASSERT_EQ(prompt->shown.size(), 6u);
    EXPECT_TRUE(prompt->shown[0].text.startsWith(QStringLiteral("Chkqry Error #1 ")));
    // The title is the text after the "Chkqry Error #1 " prefix.
    EXPECT_EQ(prompt->shown[0].title, prompt->shown[0].text.mid(QStringLiteral("Chkqry Error #1 ").size()));
    EXPECT_EQ(prompt->shown[0].icon, platform::Icon::Critical);
}

TEST_F(Upgrade, NotNullFollowsTheTemplateWhereTheRowsAllowIt)
{
    // The template orders A, B, C, D with NOT NULL on all but D; the company has B, A, a NOT NULL
    // D, and one row where B is NULL.
    makeFiles(R"(
        CREATE TABLE "T" ("A" TEXT NOT NULL, "B" TEXT NOT NULL, "C" TEXT NOT NULL, "D" TEXT);
        CREATE TABLE "Empty" ("ID" INTEGER, "E" TEXT NOT NULL);
    )",
              R"(
        CREATE TABLE "T" ("B" TEXT, "A" TEXT, "D" TEXT NOT NULL);
        INSERT INTO "T" VALUES (NULL, 'a', 'd');
        CREATE TABLE "Empty" ("ID" INTEGER);
    )");
    ASSERT_TRUE(upgrade());
    // B holds a NULL and the new C is empty in every row: both stay nullable.
    EXPECT_EQ(columnsOf(companyPath, QStringLiteral("T")),
              lines({"A|TEXT|1", "B|TEXT|0", "C|TEXT|0", "D|TEXT|0"}));
    // A column added in the first pass takes NOT NULL in the second.
    EXPECT_EQ(columnsOf(companyPath, QStringLiteral("Empty")), lines({"ID|INTEGER|0", "E|TEXT|1"}));
}

TEST_F(Upgrade, RelationsAreTheTemplates)
{
    // The template's Child has one named foreign key on two columns with ON DELETE CASCADE; the
    // company's has an unnamed one on PCode only.
    makeFiles(R"(
        CREATE TABLE "Parent" ("ID" INTEGER PRIMARY KEY, "Code" TEXT, "Part" TEXT);
        CREATE TABLE "Child" ("ID" INTEGER PRIMARY KEY, "PCode" TEXT, "PPart" TEXT,
            CONSTRAINT "Pair" FOREIGN KEY ("PCode", "PPart") REFERENCES "Parent" ("Code", "Part") ON DELETE CASCADE);
    )",
              R"(
        CREATE TABLE "Parent" ("ID" INTEGER PRIMARY KEY, "Code" TEXT, "Part" TEXT);
        CREATE TABLE "Child" ("ID" INTEGER PRIMARY KEY, "PCode" TEXT REFERENCES "Parent" ("Code"), "PPart" TEXT);
        INSERT INTO "Parent" VALUES (1, 'c', 'p');
        INSERT INTO "Child" VALUES (7, 'c', 'p');
    )");
    ASSERT_TRUE(upgrade());
    // One foreign key (id 0) with two column pairs, in the template's order and with its cascade.
    EXPECT_EQ(company(QStringLiteral(
                  "SELECT id, seq, \"table\", \"from\", \"to\", on_delete FROM pragma_foreign_key_list('Child')")),
              lines({"0|0|Parent|PCode|Code|CASCADE", "0|1|Parent|PPart|Part|CASCADE"}));
    // Row 7 survives the rebuild because parent row 1 holds the pair ('c', 'p').
    EXPECT_EQ(company(QStringLiteral("SELECT * FROM Child")), lines({"7|c|p"}));
    // No line is recorded for relations.
    EXPECT_EQ(UpgradeLogLines(), QStringList{QString()});
}

// The backup copy cannot be written (no new file, or a disk that fills while
// it is written): no run starts without it, nothing is left in the folder,
// and the failure is told once.
TEST_F(Upgrade, AFailedStepOfItsOwnLeavesTheFileAsItWas)
{
    // A negative diskRoom selects NoNewFilesIn; otherwise DiskFullIn allows that many bytes of
    // room in the folder.
    const struct {
        const char *name;
        qint64 diskRoom; // room left on the disk, -1: no new file at all
    } cases[] = {{"no new file", -1}, {"a full disk", 0}, {"a disk that fills", 1000000}};
    makeFiles(TemplateScript, CompanyScript);
    // Larger than the engine's page cache: the copy is written, with its
    // journal, while it is made.
    ASSERT_EQ(testsupport::DumpRows(companyPath, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                                                "FROM n WHERE i < 3000) INSERT INTO \"Mine\" "
                                                                "SELECT printf('%.1000c', 'x') FROM n")),
              QStringList());
    const QByteArray before = testsupport::readFile(companyPath);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the single-prompt check counts that case alone.
        prompt->shown.clear();
        {
            // At most one fault guard is set up, and both optionals end at the closing brace,
            // before the file checks.
            std::optional<testsupport::NoNewFilesIn> noNewFile;
            std::optional<testsupport::DiskFullIn> full;
            if (c.diskRoom < 0)
                noNewFile.emplace(folder.path());
            else
                full.emplace(folder.path(), c.diskRoom);
            EXPECT_FALSE(upgrade());
        }
        // After each failure the company file is byte for byte as before and no backup, journal or
        // log is left.
        EXPECT_EQ(testsupport::readFile(companyPath), before);
        EXPECT_EQ(folderFiles(), lines({"Frames.mdb", "Master.bdm"}));
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_TRUE(prompt->shown[0].text.startsWith(QStringLiteral("UpgradeDatabase error #")))
            << prompt->shown[0].text.toStdString();
        EXPECT_EQ(prompt->shown[0].icon, platform::Icon::Critical);
    }
}

// A run killed while the engine writes the backup copy leaves the copy and
// its journal; the next run removes both and goes on.
TEST_F(Upgrade, ACopyKilledWhileWrittenGoesAtTheNextRun)
{
    makeFiles(TemplateScript, CompanyScript);
    const QByteArray before = testsupport::readFile(companyPath);
    // Each child run is killed at its 1st, 2nd or 5th write through the fault layer.
    for (const int write : {1, 2, 5}) {
        SCOPED_TRACE(write);
        const int status = testsupport::RunInChild([&] {
            testsupport::FaultVfs vfs;
            vfs.arm({testsupport::FaultCall::Write, write, testsupport::KillProcess});
            upgrade();
        });
        // 137 is 128 + 9: the child ended by SIGKILL rather than by returning.
        ASSERT_EQ(status, 137);
        EXPECT_EQ(testsupport::readFile(companyPath), before);
    }
    QStringList left = folderFiles();
    // At least one killed copy has left its journal, named with ".pending-journal".
    EXPECT_FALSE(left.filter(QStringLiteral(".pending-journal")).isEmpty()) << left.join(QLatin1Char(' ')).toStdString();

    ASSERT_TRUE(upgrade());
    left = folderFiles();
    // Only the backup, the two databases and the log remain; the "-N" suffix allows a second
    // backup made within the same second.
    ASSERT_EQ(left.size(), 4) << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Frames-\\d{8}-\\d{6}(-\\d+)?\\.mdb$")).match(left[0]).hasMatch())
        << left[0].toStdString();
    EXPECT_EQ(left.mid(1), lines({"Frames.mdb", "Master.bdm", "dbupgrade.log"}));
    EXPECT_TRUE(prompt->shown.empty());
}

TEST_F(Upgrade, TheLogTellsOnlyOfCommittedRuns)
{
    makeFiles(TemplateScript, CompanyScript);
    const QByteArray before = testsupport::readFile(companyPath);
    {
        // Another workstation reads for longer than the busy timeout: the
        // commit is refused and the whole run rolled back.
        const int timeout = mod_Quarn_DB::BusyTimeout();
        // 30 ms is far shorter than the reader holds its lock, so the commit is refused.
        mod_Quarn_DB::SetBusyTimeout(30);
        // The read lock lasts until the end of this block.
        testsupport::LockHolder reader(companyPath, testsupport::LockKind::Read);
        ASSERT_TRUE(reader.isHeld());
        EXPECT_FALSE(upgrade());
        mod_Quarn_DB::SetBusyTimeout(timeout);
    }
    EXPECT_EQ(testsupport::readFile(companyPath), before);
    // A rolled-back run leaves neither backup nor log.
    EXPECT_EQ(folderFiles(), lines({"Frames.mdb", "Master.bdm"}));

    // A log that cannot be written after the commit is reported; the stored
    // changes stay.
    prompt->shown.clear();
    // A folder named like the log file stops the log being written.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("dbupgrade.log")));
    EXPECT_TRUE(upgrade());
    EXPECT_NE(testsupport::readFile(companyPath), before);
    // The failed log write is told once, while the run still reports success.
    EXPECT_EQ(prompt->shown.size(), 1u);
}

TEST_F(Upgrade, AKilledRunLeavesNoCopyAndNoLogBehind)
{
    makeFiles(TemplateScript, CompanyScript);
    // Count the syncs of a whole run on a copy, then kill a run at its last
    // one: the commit.
    const QString spare = folder.file(QStringLiteral("spare.mdb"));
    ASSERT_TRUE(QFile::copy(companyPath, spare));
    int syncs = 0;
    {
        testsupport::FaultVfs vfs;
        vfs.count(testsupport::FaultCall::Sync);
        ASSERT_TRUE(upgrade());
        vfs.disarm();
        // The number of syncs in the counting run; the last of them is the commit.
        syncs = vfs.calls();
        ASSERT_GT(syncs, 0);
        QDir dir(folder.path());
        // Backup and log of the counting run go, and the original returns, so the killed runs
        // start from the same state.
        for (const QString &name : dir.entryList({QStringLiteral("Frames-*"), QStringLiteral("dbupgrade.log")}))
            ASSERT_TRUE(dir.remove(name));
        ASSERT_TRUE(QFile::remove(companyPath));
        ASSERT_TRUE(QFile::rename(spare, companyPath));
    }
    const QByteArray before = testsupport::readFile(companyPath);
    // Killed twice, so a second kill after the first must leave nothing behind either.
    for (int run = 0; run < 2; ++run) {
        const int status = testsupport::RunInChild([&] {
            testsupport::FaultVfs vfs;
            vfs.arm({testsupport::FaultCall::Sync, syncs, testsupport::KillProcess});
            upgrade();
        });
        ASSERT_EQ(status, 137);
    }
    // A run killed at its commit leaves the file intact and unchanged.
    ASSERT_EQ(testsupport::IntegrityCheck(companyPath), QStringLiteral("ok"));
    EXPECT_EQ(testsupport::readFile(companyPath), before);
    EXPECT_FALSE(QFile::exists(UpgradeLogPath()));

    ASSERT_TRUE(upgrade());
    QStringList names = folderFiles();
    ASSERT_EQ(names.size(), 4) << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Frames-\\d{8}-\\d{6}(-\\d+)?\\.mdb$")).match(names[0]).hasMatch())
        << names[0].toStdString();
    EXPECT_EQ(names.mid(1), lines({"Frames.mdb", "Master.bdm", "dbupgrade.log"}));
    // "Added Col" appears once: the killed runs wrote no log lines.
    EXPECT_EQ(testsupport::readFile(UpgradeLogPath()).count("*Created Field - Added Col"), 1);
}

TEST_F(Upgrade, ATemplateThatIsNoDatabaseChangesNothing)
{
    makeFiles(TemplateScript, CompanyScript);
    const QByteArray before = testsupport::readFile(companyPath);
    // 4096 bytes of 'x' form no SQLite header.
    testsupport::writeFile(templatePath, QByteArray(4096, 'x'));

    EXPECT_FALSE(upgrade());
    EXPECT_EQ(testsupport::readFile(companyPath), before);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_TRUE(prompt->shown[0].text.startsWith(QStringLiteral("UpgradeDatabase error #26 ")))
        << prompt->shown[0].text.toStdString();
    EXPECT_EQ(folderFiles(), lines({"Frames.mdb", "Master.bdm"}));
}

TEST_F(Upgrade, MissingFilesAreNamedAndNothingIsOpened)
{
    struct Case {
        const char *company;
        const char *templ;
        const char *message; // "" for none; <c> company path, <t> template path
    };
    const Case cases[] = {
        {"", "Master.bdm", ""},
        {"Frames.mdb", "", ""},
        {"Frames.mdb", "Missing.bdm", "The Master database file <t> does not exist."},
        {"Missing.mdb", "Missing.bdm", "The Master database file <t> does not exist."},
        {"Missing.mdb", "Master.bdm", "The Company database file <c> does not exist."},
    };
    makeFiles(TemplateScript, CompanyScript);
    for (const Case &c : cases) {
        prompt->shown.clear();
        // An empty entry passes an empty path.
        const QString companyFile = *c.company ? folder.file(QString::fromLatin1(c.company)) : QString();
        const QString templateFile = *c.templ ? folder.file(QString::fromLatin1(c.templ)) : QString();
        EXPECT_FALSE(UpgradeDatabase(companyFile, templateFile)) << c.company << " " << c.templ;
        // An empty path on either side is refused without a message.
        if (!*c.message) {
            EXPECT_TRUE(prompt->shown.empty());
            continue;
        }
        ASSERT_EQ(prompt->shown.size(), 1u);
        QString message = QString::fromLatin1(c.message);
        message.replace(QStringLiteral("<c>"), companyFile).replace(QStringLiteral("<t>"), templateFile);
        // When both files are missing, the template is named, so it is checked first.
        EXPECT_EQ(prompt->shown[0].text, message);
        EXPECT_EQ(prompt->shown[0].icon, platform::Icon::Exclamation);
    }
    EXPECT_FALSE(QFile::exists(UpgradeLogPath()));
}

TEST(UpgradeHelpers, DatabaseFileExistsIgnoresQuotes)
{
    testsupport::TempAppFolder folder;
    const QString path = testsupport::writeFile(folder.file(QStringLiteral("a.mdb")), "x");
    EXPECT_TRUE(DatabaseFileExists(path));
    // Double quotes around the path are ignored.
    EXPECT_TRUE(DatabaseFileExists(QLatin1Char('"') + path + QLatin1Char('"')));
    EXPECT_FALSE(DatabaseFileExists(folder.file(QStringLiteral("b.mdb"))));
    // A folder, or an empty path, does not count as a database file.
    EXPECT_FALSE(DatabaseFileExists(folder.path()));
    EXPECT_FALSE(DatabaseFileExists(QString()));
}

TEST(UpgradeHelpers, SavedRelationFieldsComeBackAsTheirRelations)
{
    // pair is named Pair, from a and b to x and y in P, with a cascade; single is unnamed, from c,
    // with no target columns.
    db::ForeignKey pair{QStringLiteral("Pair"), {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("P"),
                        {QStringLiteral("x"), QStringLiteral("y")}, QStringLiteral("ON DELETE CASCADE")};
    db::ForeignKey single{QString(), {QStringLiteral("c")}, QStringLiteral("P"), {}, QString()};
    QVector<SavedRelationField> saved;
    // One entry per local field: 2 for pair plus 1 for each single call gives 4.
    SaveRelationFields(pair, QStringLiteral("C"), saved);
    SaveRelationFields(single, QStringLiteral("C"), saved);
    SaveRelationFields(single, QStringLiteral("C"), saved);
    ASSERT_EQ(saved.size(), 4);
    EXPECT_EQ(saved[1].fieldName, QStringLiteral("y"));
    // In saved[1], fieldName holds pair's second target column y, foreignFieldName its local field
    // b, and foreignTable the table passed in, C.
    EXPECT_EQ(saved[1].foreignFieldName, QStringLiteral("b"));
    EXPECT_EQ(saved[1].foreignTable, QStringLiteral("C"));

    const QVector<db::ForeignKey> back = RelationsFromSaved(saved);
    // Pair's two entries join into one relation while the unnamed ones are not merged: 3 in all.
    ASSERT_EQ(back.size(), 3); // two unnamed relations stay apart
    EXPECT_EQ(back[0].sql(), pair.sql());
    EXPECT_EQ(back[1].sql(), single.sql());
    EXPECT_EQ(back[2].sql(), single.sql());
}

TEST_F(Upgrade, AnOlderFrameFileComesUpToDateAndIsCleaned)
{
    testsupport::TestDatabase database(false);
    // Makes the file older: one frame U1 is inserted, Remarks, R-EANG and UpgradeFlag are dropped,
    // Obsolete is added and the version is set to '0.9'.
    const QString older = QStringLiteral(R"(
        INSERT INTO "FrameInventory" ("UPC", "R-A", "R-TraceData", "L-TraceData", "ScannedImage", "R-EANG")
            VALUES ('U1', 50.5, '20;21;22;23', '9', x'424D00FF', 3);
        ALTER TABLE "FrameInventory" DROP COLUMN "Remarks";
        ALTER TABLE "FrameInventory" DROP COLUMN "R-EANG";
        ALTER TABLE "FrameInventory" ADD COLUMN "Obsolete" TEXT;
        ALTER TABLE "CompanyInfo" DROP COLUMN "UpgradeFlag";
        UPDATE "CompanyInfo" SET "ThisAppVersion" = '0.9';
    )");
    for (const QString &statement : db::SplitSqlScript(older))
        ASSERT_TRUE(rowsOf(app::DatabasePath, statement).isEmpty()) << statement.toStdString();

    ASSERT_TRUE(UpgradeDatabase(app::DatabasePath, app::TemplateDbPath));
    // FrameInventory's field changes come before the CompanyInfo one.
    EXPECT_EQ(UpgradeLogLines(), lines({"", "*Created Field - Remarks", "*Created Field - R-EANG",
                                        "*Deleted Field - Obsolete", "*Created Field - UpgradeFlag"}));
    EXPECT_EQ(columnsOf(app::DatabasePath, QStringLiteral("FrameInventory")),
              columnsOf(app::TemplateDbPath, QStringLiteral("FrameInventory")));
    // The frame's values survive, while the recreated R-EANG is NULL: the 3 stored before the drop
    // is gone.
    EXPECT_EQ(rowsOf(app::DatabasePath, QStringLiteral("SELECT UPC, \"R-A\", hex(ScannedImage), \"R-EANG\" IS NULL "
                                                       "FROM FrameInventory")),
              lines({"U1|50.5|424D00FF|1"}));

    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    // Cleaning turns R-A 50.5 into L-A 50.5, and R-TraceData "20;21;22;23" into L-TraceData
    // "22;21;20;23", replacing the old '9'.
    EXPECT_TRUE(mod_Quarn_DB::CleanDatabase(mod_Quarn_NewOMAcode::MirrorTraceText));
    EXPECT_EQ(rowsOf(app::DatabasePath, QStringLiteral("SELECT \"L-A\", \"L-TraceData\" FROM FrameInventory")),
              lines({"50.5|22;21;20;23"}));
    // After cleaning, the recreated UpgradeFlag holds 1.
    EXPECT_EQ(rowsOf(app::DatabasePath, QStringLiteral("SELECT UpgradeFlag FROM CompanyInfo")), lines({"1"}));
}
