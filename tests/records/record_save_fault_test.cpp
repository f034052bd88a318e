// The record editor's save fails at every I/O call in turn: the file stays
// sound and holds the whole save when it reported success, nothing of it when
// it reported failure.

#include "base/app_globals.h"
#include "base/translate.h"
#include "db/db_connection.h"
#include "db/frame_rows.h"
#include "db/recordset.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "record_window_fixture.h"
#include "records/record_model.h"
#include "support/fault_injection.h"
#include "support/test_database.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

namespace
{

class RecordSaveFaults : public ::testing::Test
{
protected:
    void TearDown() override
    {
        modTranslate::Unload();
        app::resetToDefaults();
    }

    // The database file put back to `fixture` and opened, and `frame` opened
    // in a new record model.
    void reopenRecord(std::unique_ptr<records::RecordModel> &model, const QByteArray &fixture, qlonglong frame)
    {
        model.reset();
        mod_Quarn_DB::CloseDatabase();
        testsupport::writeFile(database.databasePath(), fixture);
        ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
        app::CurrentRecordId = QString::number(frame);
        model = std::make_unique<records::RecordModel>();
        model->OpenFrameRecord();
    }

    // Runs `save` on the file as it stands, checks `stored` of its result,
    // then once per I/O call with that call failing: the file stays sound and
    // holds the rows of `table` (and the frames with an ID above `framesAbove`)
    // as after the whole save when it reported success, as before it when not;
    // a refused save (one `save` ran, see saveRan) tells of the disk.
    void expectWholeOrAbsent(const char *table, const std::function<bool()> &save,
                             const std::function<void()> &stored, qlonglong framesAbove = 0)
    {
        const QString path = database.databasePath();
        mod_Quarn_DB::CloseDatabase();
        const QByteArray fixture = testsupport::readFile(path);
        const auto state = [&path, table, framesAbove] {
            return testsupport::DumpRows(
                       path, QStringLiteral("select * from FrameInventory where ID > %1 order by ID").arg(framesAbove)) +
                   testsupport::DumpRows(path, QStringLiteral("select * from %1 order by ID").arg(table));
        };
        const auto prepare = [&] {
            mod_Quarn_DB::CloseDatabase();
            testsupport::writeFile(path, fixture);
            ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
            prompt->shown.clear();
            saveRan = true;
        };
        prepare();
        mod_Quarn_DB::CloseDatabase();
        const QStringList before = state();
        prepare();
        ASSERT_TRUE(save());
        stored();
        mod_Quarn_DB::CloseDatabase();
        const QStringList after = state();
        ASSERT_NE(before, after);

        const int runs = testsupport::ForEachFault(vfs, prepare, save, [&](const testsupport::Fault &fault, bool ok) {
            SCOPED_TRACE(fault.describe().toStdString());
            mod_Quarn_DB::CloseDatabase();
            EXPECT_EQ(testsupport::IntegrityCheck(path), QStringLiteral("ok"));
            EXPECT_EQ(state(), ok ? after : before);
            if (ok) {
                EXPECT_EQ(prompt->shown.size(), 0u);
            } else if (saveRan) {
                EXPECT_TRUE(testsupport::ShowsDiskRefusal(prompt->shown, path));
            }
        });
        EXPECT_GT(runs, 0);
    }

    // A frame that bears a command-line job's mark, kept in `jobRowFixture`
    // with the database closed; its ID.
    qlonglong addJobRow()
    {
        const qlonglong frame =
            testsupport::addFrame({{QStringLiteral("UPC"), QStringLiteral("x")},
                                   {QStringLiteral("Data2"), mod_Quarn_DB::JobRowMark()}});
        mod_Quarn_DB::CloseDatabase();
        jobRowFixture = testsupport::readFile(database.databasePath());
        return frame;
    }

    // False when the road stopped before its save (a read that failed first).
    bool saveRan = true;
    QByteArray jobRowFixture;

    testsupport::FaultVfs vfs; // before the database, which opens through it
    testsupport::FreshSettings settings;
    testsupport::TestDatabase database;
    platform::ScopedScriptedPrompt prompt;
};

// A new row saved: the frame row goes in and the hole rows its ID left behind go.
bool saveNewRow()
{
    app::CurrentRecordId = QStringLiteral("-1");
    records::RecordModel model;
    model.OpenFrameRecord();
    model.AddNewRecord();
    model.jobs.SetDefaultsForNewJob();
    model.SetFieldText(records::field::Job, QStringLiteral("J1"));
    model.SetFieldText(2, QStringLiteral("Acme"));
    return model.SaveCommand();
}

VCADrillDataRow hole(const char *side, double x)
{
    VCADrillDataRow row;
    row.Side = QString::fromLatin1(side);
    row.Sets[0] = {x, 1.0, x, 1.0};
    row.HoleDiam = 1.2;
    row.AngleMode = QStringLiteral("0");
    return row;
}

// A stored row saved with drill rows the shape editor handed over: the right
// eye's replaced, one added beside the left eye's.
bool saveWithDrillRows(const QString &id)
{
    app::CurrentRecordId = id;
    records::RecordModel model;
    model.OpenFrameRecord();
    model.SetFieldText(2, QStringLiteral("Acme"));
    model.ChangeDrillRows(QStringLiteral("R"), {hole("R", 5)}, false);
    model.ChangeDrillRows(QStringLiteral("L"), {hole("L", -6)}, true);
    return model.SaveCommand();
}

} // namespace

TEST_F(RecordSaveFaults, DrillRowsGoWithTheRowOrNotAtAll)
{
    const qlonglong frame = testsupport::addFrame({{QStringLiteral("UPC"), QStringLiteral("x")}});
    for (const char *side : {"R", "R", "L"})
        ASSERT_EQ(db::Execute(QStringLiteral("insert into [VCADrillData] ([FrameID], [Side], [Hole X]) values (?, ?, 1)"),
                              {frame, QString::fromLatin1(side)}),
                  1);
    const auto rows = [frame](const char *side) {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [VCADrillData] where [FrameID] = ? and [Side] = ?"),
                {frame, QString::fromLatin1(side)});
        return rs.recordCount();
    };
    expectWholeOrAbsent(
        "VCADrillData", [frame] { return saveWithDrillRows(QString::number(frame)); },
        [&] {
            EXPECT_EQ(rows("R"), 1);
            EXPECT_EQ(rows("L"), 2);
        });
}

TEST_F(RecordSaveFaults, EveryFaultLeavesTheSaveWholeOrAbsent)
{
    const qlonglong first = testsupport::addFrame({{QStringLiteral("UPC"), QStringLiteral("x")}});
    ASSERT_EQ(db::Execute(QStringLiteral("insert into [FrameHoleData] ([FrameID]) values (?)"), {first + 1}), 1);
    expectWholeOrAbsent("FrameHoleData", saveNewRow, [] {});
}

// A frame another workstation deleted while it was open, stored as a new
// frame: the row, the copies of its drill rows and the handed rows go in
// together or not at all.
TEST_F(RecordSaveFaults, ARowStoredAgainUnderANewIdIsWholeOrAbsent)
{
    const qlonglong frame = testsupport::addFrame({{QStringLiteral("UPC"), QStringLiteral("x")}});
    for (const char *side : {"R", "L"})
        ASSERT_EQ(db::Execute(QStringLiteral("insert into [VCADrillData] ([FrameID], [Side], [Hole X]) values (?, ?, 1)"),
                              {frame, QString::fromLatin1(side)}),
                  1);
    const QString path = database.databasePath();
    const auto save = [&] {
        app::CurrentRecordId = QString::number(frame);
        records::RecordModel model;
        model.OpenFrameRecord();
        model.SetFieldText(2, QStringLiteral("Acme"));
        model.ChangeDrillRows(QStringLiteral("R"), {hole("R", 5)}, false);
        // The other workstation, on a connection of its own.
        testsupport::DumpRows(path, QStringLiteral("delete from FrameInventory where ID = %1").arg(frame));
        saveRan = model.StoredRowGone();
        return saveRan && model.SaveAsNewRow();
    };
    expectWholeOrAbsent(
        "VCADrillData", save,
        [&] {
            db::Recordset rows;
            rows.open(QStringLiteral("select [Side], [Hole X] from [VCADrillData] where [FrameID] = ? order by [Side]"),
                      {app::CurrentRecordId.toLongLong()});
            ASSERT_EQ(rows.recordCount(), 2);
            EXPECT_EQ(rows.text(QStringLiteral("Side")), QStringLiteral("L"));
            rows.moveNext();
            EXPECT_EQ(rows.text(QStringLiteral("Hole X")), QStringLiteral("5"));
        },
        frame);
}

// A disk that refuses the save (full, an I/O error at any call) is named with
// the database's file; the edit stays for the next try.
TEST_F(RecordSaveFaults, ADiskThatRefusesTheSaveIsNamedAndTheEditStays)
{
    const qlonglong frame = testsupport::addFrame({{QStringLiteral("UPC"), QStringLiteral("x")}});
    const QString path = database.databasePath();
    mod_Quarn_DB::CloseDatabase();
    const QByteArray fixture = testsupport::readFile(path);
    std::unique_ptr<records::RecordModel> model;
    int refused = 0;
    const int runs = testsupport::ForEachFault(
        vfs,
        [&] {
            ASSERT_NO_FATAL_FAILURE(reopenRecord(model, fixture, frame));
            model->SetFieldText(2, QStringLiteral("Acme"));
            prompt->shown.clear();
        },
        [&] { return model->SaveCommand(); },
        [&](const testsupport::Fault &fault, bool ok) {
            if (ok)
                return; // the engine got over it
            SCOPED_TRACE(fault.describe().toStdString());
            ++refused;
            ASSERT_EQ(prompt->shown.size(), 1u);
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Disk Error"));
            EXPECT_TRUE(prompt->shown[0].text.contains(QDir::toNativeSeparators(path)))
                << prompt->shown[0].text.toStdString();
            EXPECT_EQ(model->LastSaveFailure(), records::RecordModel::SaveFailure::Disk);
            EXPECT_EQ(model->FieldText(2), QStringLiteral("Acme"));
        });
    EXPECT_GT(runs, 0);
    EXPECT_GT(refused, 0);
    model.reset();
}

// A save whose journal cannot be created (no inode or quota left, a
// read-only mount or folder) is a refusal of the disk, named with the
// database's file like the others; the edit stays for the next try.
TEST_F(RecordSaveFaults, ASaveWhoseJournalCannotBeCreatedNamesTheDisk)
{
    const qlonglong frame = testsupport::addFrame({{QStringLiteral("UPC"), QStringLiteral("x")}});
    const QString path = database.databasePath();
    mod_Quarn_DB::CloseDatabase();
    const QByteArray fixture = testsupport::readFile(path);
    std::unique_ptr<records::RecordModel> model;
    for (const int error : {ENOSPC, EDQUOT, EROFS, EACCES}) {
        SCOPED_TRACE(std::strerror(error));
        ASSERT_NO_FATAL_FAILURE(reopenRecord(model, fixture, frame));
        model->SetFieldText(2, QStringLiteral("Acme"));
        prompt->shown.clear();
        {
            const testsupport::NoNewFilesIn refusing(database.folder(), error);
            EXPECT_FALSE(model->SaveCommand());
        }
        EXPECT_TRUE(testsupport::ShowsDiskRefusal(prompt->shown, path));
        EXPECT_EQ(model->FieldText(2), QStringLiteral("Acme"));
        EXPECT_EQ(testsupport::DumpRows(path, QStringLiteral("select count(*) from FrameInventory where "
                                                             "Manufacturer = 'Acme'")),
                  QStringList{QStringLiteral("0")});
    }
    model.reset();
}

// A job's save of its row while another workstation has changed a column the
// job did not edit: the save merges, and the row counts as changed
// elsewhere (so the job's end keeps it) under a fault at any read or lock,
// the read back after the commit included; what the job recorded before the
// commit says so too.
TEST_F(RecordSaveFaults, AJobsSaveOverAnotherChangeCountsItUnderEveryReadFault)
{
    const qlonglong frame = addJobRow();
    const QString path = database.databasePath();
    std::unique_ptr<records::RecordModel> model;
    std::vector<bool> recorded;
    mod_Quarn_DB::BeforeJobRowCommit = [&](qint32, bool changedElsewhere) {
        recorded.push_back(changedElsewhere);
        return platform::SettingsSave::Saved;
    };
    app::CommandLineJobMode = true;
    int stored = 0;
    const int runs = testsupport::ForEachFault(
        vfs,
        [&] {
            ASSERT_NO_FATAL_FAILURE(reopenRecord(model, jobRowFixture, frame));
            EXPECT_EQ(
                testsupport::DumpRows(path, QStringLiteral("update FrameInventory set Notes = 'theirs'")),
                QStringList());
            model->SetFieldText(2, QStringLiteral("Acme"));
            recorded.clear();
            prompt->shown.clear();
        },
        [&] { return model->SaveCommand(); },
        [&](const testsupport::Fault &fault, bool ok) {
            SCOPED_TRACE(fault.describe().toStdString());
            if (!ok)
                return;
            ++stored;
            EXPECT_TRUE(model->RowChangedElsewhere);
            EXPECT_EQ(recorded, std::vector<bool>{true});
        });
    mod_Quarn_DB::BeforeJobRowCommit = nullptr;
    EXPECT_GT(runs, 0);
    EXPECT_GT(stored, 0);
    model.reset();
}

// A save the disk refused at any I/O call, then saved again without a fault:
// the retry stores the whole edit (the fields and the handed drill rows), and
// every save that said stored holds it.
TEST_F(RecordSaveFaults, EveryRefusedSaveIsStoredWhenSavedAgain)
{
    const qlonglong frame = testsupport::addFrame({{QStringLiteral("UPC"), QStringLiteral("x")},
                                                   {QStringLiteral("Manufacturer"), QStringLiteral("Old")}});
    ASSERT_EQ(db::Execute(QStringLiteral(
                              "insert into [VCADrillData] ([FrameID], [Side], [Hole X]) values (?, 'R', 1)"),
                          {frame}),
              1);
    const QString path = database.databasePath();
    mod_Quarn_DB::CloseDatabase();
    const QByteArray fixture = testsupport::readFile(path);
    const QStringList edited{QStringLiteral("Acme|Round|5.0")};
    const auto stored = [&] {
        return testsupport::DumpRows(
            path, QStringLiteral("select f.Manufacturer, f.[Style Name], d.[Hole X] from "
                                 "FrameInventory f join VCADrillData d on d.FrameID = f.ID "
                                 "and d.Side = 'R'"));
    };
    std::unique_ptr<records::RecordModel> model;
    int refused = 0;
    const int runs = testsupport::ForEachFault(
        vfs,
        [&] {
            ASSERT_NO_FATAL_FAILURE(reopenRecord(model, fixture, frame));
            model->SetFieldText(2, QStringLiteral("Acme"));
            model->SetFieldText(3, QStringLiteral("Round"));
            model->ChangeDrillRows(QStringLiteral("R"), {hole("R", 5)}, false);
            prompt->shown.clear();
        },
        [&] { return model->SaveCommand(); },
        [&](const testsupport::Fault &fault, bool ok) {
            SCOPED_TRACE(fault.describe().toStdString());
            if (ok) {
                EXPECT_EQ(stored(), edited);
                return;
            }
            ++refused;
            EXPECT_TRUE(testsupport::ShowsDiskRefusal(prompt->shown, path));
            EXPECT_EQ(model->FailedField(), -1);
            prompt->shown.clear();
            EXPECT_EQ(stored(), QStringList{QStringLiteral("Old|NULL|1.0")});
            EXPECT_TRUE(model->SaveCommand());
            EXPECT_EQ(stored(), edited);
            EXPECT_EQ(model->FieldText(2), QStringLiteral("Acme"));
        });
    EXPECT_GT(refused, 0);
    std::cout << "[ figures  ] " << runs << " faulted saves, " << refused << " refused and saved again\n";
    model.reset();
}

// A job's save (of its row, or of the row stored anew after another
// workstation deleted it) whose commit the job cannot record (its settings
// file cannot be written): the commit is not made, one "Disk Error" names the
// settings file, the database and the record stay as they were with the edit
// on screen, and the save once the job can record it stores the edit.
TEST_F(RecordSaveFaults, AJobsSaveThatCannotBeRecordedIsNotMade)
{
    const qlonglong frame = addJobRow();
    const QString path = database.databasePath();
    std::unique_ptr<records::RecordModel> model;
    bool recordable = false;
    int asked = 0;
    mod_Quarn_DB::BeforeJobRowCommit = [&](qint32, bool) {
        ++asked;
        return recordable ? platform::SettingsSave::Saved : platform::SettingsSave::Refused;
    };
    app::CommandLineJobMode = true;
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted elsewhere" : "alone");
        ASSERT_NO_FATAL_FAILURE(reopenRecord(model, jobRowFixture, frame));
        if (deleted) {
            EXPECT_EQ(testsupport::DumpRows(path, QStringLiteral("delete from FrameInventory")),
                      QStringList());
        }
        const QStringList before =
            testsupport::DumpRows(path, QStringLiteral("select * from FrameInventory"));
        model->SetFieldText(2, QStringLiteral("Acme"));
        prompt->shown.clear();
        recordable = false;
        asked = 0;
        EXPECT_FALSE(model->SaveCommand());
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(testsupport::ShowsDiskRefusal(prompt->shown, platform::SettingsFile()));
        EXPECT_EQ(testsupport::DumpRows(path, QStringLiteral("select * from FrameInventory")), before);
        EXPECT_EQ(app::CurrentRecordId, QString::number(frame));
        EXPECT_EQ(model->FieldText(2), QStringLiteral("Acme"));

        recordable = true;
        prompt->shown.clear();
        EXPECT_TRUE(model->SaveCommand());
        EXPECT_TRUE(prompt->shown.empty());
        EXPECT_EQ(
            testsupport::DumpRows(path, QStringLiteral("select count(*) from FrameInventory where "
                                                       "Manufacturer = 'Acme' and Data2 like '%JOBROW=%'")),
            QStringList{QStringLiteral("1")});
    }
    mod_Quarn_DB::BeforeJobRowCommit = nullptr;
    model.reset();
}

// A job's save whose record found a lock another process held for a moment
// is made again once it is let go, the transaction given up meanwhile (of
// its row, and of the row stored anew after another workstation deleted it):
// under a fault at any I/O call of either try the database holds the whole
// edit, once, when the save said stored, nothing of it when not, and a save
// again stores it.
TEST_F(RecordSaveFaults, AJobsSaveMadeAgainAfterAMomentaryHoldIsWholeOrAbsent)
{
    const qlonglong frame = addJobRow();
    const QString path = database.databasePath();
    std::unique_ptr<records::RecordModel> model;
    int asked = 0, awaited = 0;
    bool waitedInTransaction = false;
    // Held at each save's first record, recorded at its next.
    mod_Quarn_DB::BeforeJobRowCommit = [&](qint32, bool) {
        return ++asked == 1 ? platform::SettingsSave::Held : platform::SettingsSave::Saved;
    };
    mod_Quarn_DB::AwaitJobRowRecord = [&](std::chrono::steady_clock::time_point) {
        ++awaited;
        waitedInTransaction = waitedInTransaction || db::InTransaction(mod_Quarn_DB::DbConnection());
        return mod_Quarn_DB::JobRowRecord();
    };
    app::CommandLineJobMode = true;
    const auto edited = [&] {
        return testsupport::DumpRows(path, QStringLiteral("select count(*) from FrameInventory where "
                                                          "Manufacturer = 'Acme' and Data2 like '%JOBROW=%'"));
    };
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted elsewhere" : "alone");
        int stored = 0;
        const int runs = testsupport::ForEachFault(
            vfs,
            [&] {
                ASSERT_NO_FATAL_FAILURE(reopenRecord(model, jobRowFixture, frame));
                if (deleted) {
                    EXPECT_EQ(testsupport::DumpRows(path, QStringLiteral("delete from FrameInventory")),
                              QStringList());
                }
                model->SetFieldText(2, QStringLiteral("Acme"));
                asked = awaited = 0;
                prompt->shown.clear();
            },
            [&] { return model->SaveCommand(); },
            [&](const testsupport::Fault &fault, bool ok) {
                SCOPED_TRACE(fault.describe().toStdString());
                EXPECT_EQ(testsupport::IntegrityCheck(path), QStringLiteral("ok"));
                EXPECT_EQ(testsupport::DumpRows(path, QStringLiteral("select count(*) from FrameInventory")),
                          QStringList{deleted && !ok ? QStringLiteral("0") : QStringLiteral("1")});
                if (ok) {
                    ++stored;
                    EXPECT_EQ(asked, 2);
                    EXPECT_EQ(awaited, 1);
                    EXPECT_TRUE(prompt->shown.empty());
                    EXPECT_EQ(edited(), QStringList{QStringLiteral("1")});
                    return;
                }
                EXPECT_TRUE(testsupport::ShowsDiskRefusal(prompt->shown, path));
                EXPECT_EQ(edited(), QStringList{QStringLiteral("0")});
                EXPECT_EQ(model->FieldText(2), QStringLiteral("Acme"));
                asked = 0;
                prompt->shown.clear();
                EXPECT_TRUE(model->SaveCommand());
                EXPECT_EQ(edited(), QStringList{QStringLiteral("1")});
            });
        EXPECT_GT(runs, 0);
        EXPECT_GT(stored, 0);
    }
    EXPECT_FALSE(waitedInTransaction);
    mod_Quarn_DB::BeforeJobRowCommit = nullptr;
    mod_Quarn_DB::AwaitJobRowRecord = nullptr;
    model.reset();
}

// A job's save whose commit the settings file could not record says why,
// once: another program held the settings, their disk refused them, or the
// file is read-only; that nothing was saved, and once that the changes are
// still on screen.
TEST_F(RecordSaveFaults, AJobsSaveNotRecordedNamesItsCauseOnce)
{
    const qlonglong frame = addJobRow();
    const testsupport::FreshSettings settings;
    ASSERT_TRUE(platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QString()));
    std::unique_ptr<records::RecordModel> model;
    mod_Quarn_DB::BeforeJobRowCommit = [&](qint32, bool) {
        return platform::SaveSettingsUntold({{QStringLiteral("UnfinishedJobRows"), QStringLiteral("recorded")}});
    };
    app::CommandLineJobMode = true;
    struct Case {
        const char *name;
        platform::SettingsSave cause;
        const char *title;
        const char *words; // the cause as the box says it
    };
    const Case cases[] = {
        {"held by another program", platform::SettingsSave::Held, "Settings Busy", "another program"},
        {"refused by the disk", platform::SettingsSave::Refused, "Disk Error", "Make room"},
        {"a read-only file", platform::SettingsSave::ReadOnlyFile, "Settings Not Saved", "is read-only"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(reopenRecord(model, jobRowFixture, frame));
        model->SetFieldText(2, QStringLiteral("Acme"));
        std::optional<testsupport::SettingsNotWritable> notWritable;
        QFile file(platform::SettingsFile());
        const QFileDevice::Permissions permissions = file.permissions();
        if (c.cause == platform::SettingsSave::ReadOnlyFile) {
            ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        } else {
            notWritable.emplace(c.cause);
            ASSERT_TRUE(notWritable->isInForce());
        }
        prompt->shown.clear();
        EXPECT_FALSE(model->SaveCommand());
        file.setPermissions(permissions);
        ASSERT_EQ(prompt->shown.size(), 1u);
        const QString text = prompt->shown[0].text;
        EXPECT_EQ(prompt->shown[0].title, QLatin1String(c.title));
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(platform::SettingsFile())));
        for (const Case &other : cases)
            EXPECT_EQ(text.contains(QLatin1String(other.words)), &other == &c) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Nothing was saved")));
        EXPECT_EQ(text.count(QStringLiteral("still")), 1) << text.toStdString();
        EXPECT_EQ(model->FieldText(2), QStringLiteral("Acme"));
    }
    mod_Quarn_DB::BeforeJobRowCommit = nullptr;
    model.reset();
}

// The record window's Save of a stored frame with a hole the shape editor
// handed over, refused at any I/O call: the one message names the disk and
// the database file, the window stays as it was with the hole still handed,
// and the next Save stores the hole.
class RecordWindowFaults : public RecordWindowTest
{
protected:
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(RecordWindowFaults, ARefusedSaveOfHandedHolesNamesTheDiskAndKeepsThem)
{
    const qlonglong frame = addFrame({{QStringLiteral("JOB"), QStringLiteral("J1")}});
    ASSERT_EQ(db::Execute(QStringLiteral(
                              "insert into [VCADrillData] ([FrameID], [Side], [Hole X]) values (?, 'R', 1)"),
                          {frame}),
              1);
    const QString path = db.databasePath();
    mod_Quarn_DB::CloseDatabase();
    const QByteArray fixture = testsupport::readFile(path);
    testsupport::FaultVfs vfs;
    const auto holes = [&] {
        return testsupport::DumpRows(path,
                                     QStringLiteral("select [Hole X] from [VCADrillData] order by [ID]"));
    };
    int refused = 0;
    const int runs = testsupport::ForEachFault(
        vfs,
        [&] {
            window.reset();
            mod_Quarn_DB::CloseDatabase();
            testsupport::writeFile(path, fixture);
            ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
            ASSERT_NO_FATAL_FAILURE(open(QString::number(frame)));
            window->model().ChangeDrillRows(QStringLiteral("R"), {hole("R", 5)}, false);
            prompt->shown.clear();
        },
        [&] { return window->cmdUpdate_Click(); },
        [&](const testsupport::Fault &fault, bool ok) {
            SCOPED_TRACE(fault.describe().toStdString());
            if (ok) {
                EXPECT_EQ(holes(), QStringList{QStringLiteral("5.0")});
                return;
            }
            ++refused;
            EXPECT_TRUE(testsupport::ShowsDiskRefusal(prompt->shown, path));
            EXPECT_TRUE(window->isEnabled());
            EXPECT_FALSE(window->Unloaded());
            EXPECT_TRUE(window->model().PendingDrillRows(QStringLiteral("R")));
            EXPECT_EQ(holes(), QStringList{QStringLiteral("1.0")});
            EXPECT_TRUE(window->cmdUpdate_Click());
            EXPECT_EQ(holes(), QStringList{QStringLiteral("5.0")});
        });
    EXPECT_GT(refused, 0);
    std::cout << "[ figures  ] " << runs << " faulted saves, " << refused << " refused\n";
    window.reset();
}
