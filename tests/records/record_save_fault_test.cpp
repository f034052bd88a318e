// The record editor's save fails at every I/O call in turn: the file stays
// sound and holds the whole save when it reported success, nothing of it when
// it reported failure.

#include "base/app_globals.h"
#include "base/translate.h"
#include "db/db_connection.h"
#include "db/recordset.h"
#include "platform/prompt.h"
#include "records/record_model.h"
#include "support/fault_injection.h"
#include "support/test_database.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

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

} // namespace

TEST_F(RecordSaveFaults, EveryFaultLeavesTheSaveWholeOrAbsent)
{
    const qlonglong first = testsupport::addFrame({{QStringLiteral("UPC"), QStringLiteral("x")}});
    ASSERT_EQ(db::Execute(QStringLiteral("insert into [FrameHoleData] ([FrameID]) values (?)"), {first + 1}), 1);
    const QString path = database.databasePath();
    mod_Quarn_DB::CloseDatabase();
    const QByteArray fixture = testsupport::readFile(path);
    const auto state = [&path] {
        return testsupport::DumpRows(path, QStringLiteral("select * from FrameInventory order by ID")) +
               testsupport::DumpRows(path, QStringLiteral("select * from FrameHoleData order by ID"));
    };
    const auto prepare = [&] {
        mod_Quarn_DB::CloseDatabase();
        testsupport::writeFile(path, fixture);
        ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    };
    prepare();
    mod_Quarn_DB::CloseDatabase();
    const QStringList before = state();
    prepare();
    ASSERT_TRUE(saveNewRow());
    mod_Quarn_DB::CloseDatabase();
    const QStringList after = state();
    ASSERT_NE(before, after);

    const int runs = testsupport::ForEachFault(vfs, prepare, [] { return saveNewRow(); },
                                               [&](const testsupport::Fault &fault, bool ok) {
                                                   SCOPED_TRACE(fault.describe().toStdString());
                                                   mod_Quarn_DB::CloseDatabase();
                                                   EXPECT_EQ(testsupport::IntegrityCheck(path), QStringLiteral("ok"));
                                                   EXPECT_EQ(state(), ok ? after : before);
                                               });
    EXPECT_GT(runs, 0);
}
