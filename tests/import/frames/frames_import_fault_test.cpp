// A style file imported over a stored frame with "Overwrite existing trace
// data" cleared, under every I/O fault of the database: the frame takes the
// file whole (its right holes replaced, its left holes and remarks kept) or
// stays as it was.

#include "import/frames/frames_import.h"

#include "base/app_globals.h"
#include "db/db_connection.h"
#include "support/fault_injection.h"
#include "support/test_database.h"
#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Stores a first frame in prepare, then re-imports it with the box cleared under each injected
// fault. The database must then match either the before dump or the after dump, and must pass an
// integrity check.
TEST(FramesImportFaults, AKeepingReImportIsStoredWholeOrNotAtAll)
{
    testsupport::FreshSettings settings;
    QTemporaryDir packets;
    const QByteArray trace = "TRCFMT=1;8;E;R;F\r\nR=2500;2400;2300;2400;2500;2400;2300;2400\r\n";
    // First file: a remark, shelf placement 3, one right hole at 5 and one left hole at -6.
    const QString first = testsupport::writeFile(
        packets.filePath(QStringLiteral("first.txt")),
        "JOB=F1\r\nREM=Gold hinge\r\n_SHLFP=3\r\n" + trace +
            "DRILLE=R;CR;5;1;1;;;;0;F;;\r\nDRILLE=L;CR;-6;2;1;;;;0;F;;\r\n");
    // Second file: a new manufacturer and two right holes, 7 and -7, with no remark, shelf setting
    // or left hole.
    const QString again = testsupport::writeFile(
        packets.filePath(QStringLiteral("again.txt")),
        "JOB=F1\r\nFMFR=Again\r\n" + trace + "DRILLE=R;CR;7;1;1;;;;0;F;;\r\nDRILLE=R;CR;-7;1;1;;;;0;F;;\r\n");

    testsupport::FaultVfs vfs;
    std::unique_ptr<testsupport::TestDatabase> database;
    QStringList before;
    QStringList skipped;
    // One line per drill row joined to its frame, so the frame columns repeat on each line;
    // ordered by drill ID.
    const auto dump = [&] {
        return testsupport::DumpRows(database->databasePath(),
                                     QStringLiteral("select f.[Manufacturer], f.[Remarks], f.[R-SHLFP], d.[Side], "
                                                    "d.[Hole X] from [FrameInventory] f left join [VCADrillData] d "
                                                    "on d.[FrameID] = f.[ID] order by d.[ID]"));
    };
    // Rebuilds the database from scratch with the first file stored, closes it so dump reads the
    // file on disk, then reopens it for the operation.
    const auto prepare = [&] {
        database.reset();
        app::resetToDefaults();
        database = std::make_unique<testsupport::TestDatabase>();
        framesimport::FramesImportContext context;
        framesimport::SaveThisFrameTP(first, QString(), framesimport::Variant::Drilling, context);
        ASSERT_EQ(context.TotalImported, 1);
        mod_Quarn_DB::CloseDatabase();
        before = dump();
        ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    };
    const auto operation = [&] {
        framesimport::FramesImportContext context;
        context.OverwriteTraceCheck = false;
        framesimport::SaveThisFrameTP(again, QString(), framesimport::Variant::Drilling, context);
        skipped = context.SkippedFiles;
        // Success means the existing frame was updated rather than a new row added.
        return context.TotalUpdated == 1;
    };
    // The left hole, the remark and the shelf placement are kept, and the right holes are
    // replaced; Hole X dumps with one decimal.
    const QStringList after{"Again|Gold hinge|3|L|-6.0", "Again|Gold hinge|3|R|7.0", "Again|Gold hinge|3|R|-7.0"};
    // A run with no fault comes first, to prove the after state is reachable.
    prepare();
    ASSERT_TRUE(operation());
    mod_Quarn_DB::CloseDatabase();
    ASSERT_EQ(dump(), after);

    // Each fault's outcome must be all or nothing. When the operation fails, the dump equals
    // before and the file is listed as skipped, naming the database path.
    const int runs = testsupport::ForEachFault(vfs, prepare, operation, [&](const testsupport::Fault &fault, bool ok) {
        SCOPED_TRACE(fault.describe().toStdString());
        mod_Quarn_DB::CloseDatabase();
        if (ok) {
            EXPECT_EQ(dump(), after);
        } else {
            EXPECT_EQ(dump(), before);
            // The disk is named with the database's file.
            EXPECT_EQ(skipped,
                      QStringList{QStringLiteral("again.txt: The database could not store the file. The "
                                                 "disk that holds the database is full or could not be "
                                                 "written: ") +
                                  QDir::toNativeSeparators(database->databasePath())});
        }
        EXPECT_EQ(testsupport::IntegrityCheck(database->databasePath()), QStringLiteral("ok"));
    });
    // At least one fault must have been tried.
    EXPECT_GT(runs, 0);
    // Drops the database before resetting globals, in the same order prepare uses.
    database.reset();
    app::resetToDefaults();
}
