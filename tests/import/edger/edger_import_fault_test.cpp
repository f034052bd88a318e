// The import of one file under every I/O fault of the database: all of the
// file or none of it, and a failure is never counted as imported.

#include "import/edger/edger_import.h"

#include "db/db_connection.h"
#include "import/stored_frame.h"
#include "support/fault_injection.h"
#include "support/test_database.h"
#include "support/test_support.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Also a packet with an older hole record, whose import stores the print of
// what each eye sent beside the row.
TEST(EdgerImportFaults, AFileIsStoredWholeOrNotAtAll)
{
    testsupport::FreshSettings settings;
    QTemporaryDir packets;
    const QByteArray frame = testsupport::readFile(QStringLiteral(VANTREL_EDGER_PACKETS "/frame.vca"));
    for (const QByteArray &packet : {frame, frame + "DRILL=R;10.00;3.25;1.60;;;.00;F;;\r\n"}) {
        SCOPED_TRACE(packet.contains("DRILL=") ? "an older hole record" : "frame.vca");
        const QString path = testsupport::writeFile(packets.filePath(QStringLiteral("frame.vca")), packet);

        testsupport::FaultVfs vfs;
        std::unique_ptr<testsupport::TestDatabase> database;
        qint64 stored = 0;
        importing::FileResult result;
        // Rebuilds the database for every run, dropping the old one first, so each fault meets one
        // stored frame whose remarks read "stored". CurrentRecordId is set to -1 so that a run
        // that stores nothing leaves it there.
        const auto prepare = [&] {
            database.reset();
            app::resetToDefaults();
            database = std::make_unique<testsupport::TestDatabase>();
            stored = testsupport::storeFrame(QStringLiteral("10442"), QStringLiteral("Acme-Optical"),
                                             QStringLiteral("Nova"), QStringLiteral("52"),
                                             QStringLiteral("stored"));
            app::CurrentRecordId = QStringLiteral("-1");
        };
        // Only Updated counts as success: the packet must replace the stored frame, never add a
        // second row.
        const auto operation = [&] {
            edgerimport::ImportContext context;
            context.OverwriteTraceCheck = true;
            result = edgerimport::ImportThisQuarnJobFile(path, QString(), context);
            return result.outcome == importing::Outcome::Updated;
        };
        // A failed query or an empty result gives "(failed)", so a broken connection fails the
        // checks instead of passing as an empty value.
        const auto scalar = [](const QString &sql) {
            QSqlQuery q(mod_Quarn_DB::DbConnection());
            return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("(failed)");
        };
        // Only the packet with the hole record must leave its print at the start of Data2. For the
        // bare frame, the empty prefix makes that check hold for any value.
        const QString reference = packet.contains("DRILL=") ? QStringLiteral("HOLES=R;") : QString();
        const int runs =
            testsupport::ForEachFault(vfs, prepare, operation, [&](const testsupport::Fault &fault, bool ok) {
                SCOPED_TRACE(fault.describe().toStdString());
                const QString row =
                    QStringLiteral("select [Remarks] || '|' || ifnull([R-BEVP], '') from [FrameInventory] "
                                   "where [ID] = %1")
                        .arg(stored);
                const QString data2 =
                    QStringLiteral("select ifnull([Data2], '') from [FrameInventory] where [ID] = %1")
                        .arg(stored);
                // Both outcomes keep exactly one row, since the import only updates the stored
                // frame.
                EXPECT_EQ(scalar(QStringLiteral("select count(*) from [FrameInventory]")),
                          QStringLiteral("1"));
                if (ok) {
                    EXPECT_EQ(scalar(row), QStringLiteral("Rimless for Mrs. K|2"));
                    EXPECT_EQ(scalar(QStringLiteral("select count(*) from [VCADrillData]")),
                              QStringLiteral("2"));
                    EXPECT_EQ(scalar(data2).left(reference.size()), reference);
                    EXPECT_EQ(app::CurrentRecordId, QString::number(stored));
                    EXPECT_EQ(app::UpdatedCount, 1);
                } else {
                    // On failure the row keeps its old remarks and its null R-BEVP, and no hole
                    // rows or Data2 are written. The whole import was undone, not just part of it.
                    EXPECT_EQ(scalar(row), QStringLiteral("stored|"));
                    EXPECT_EQ(scalar(QStringLiteral("select count(*) from [VCADrillData]")),
                              QStringLiteral("0"));
                    EXPECT_EQ(scalar(data2), QString());
                    EXPECT_EQ(app::CurrentRecordId, QStringLiteral("-1"));
                    // However it ends, the failed file is counted once in total across the two
                    // counters.
                    EXPECT_EQ(app::UpdatedCount + app::SkippedCount, 1);
                    // The disk is named with the database's file.
                    EXPECT_EQ(result.reason,
                              QStringLiteral("The database could not store the file. The disk that holds the "
                                             "database is full or could not be written: ") +
                                  QDir::toNativeSeparators(database->databasePath()));
                }
                // The connection is closed before the file's integrity is checked after each
                // fault.
                mod_Quarn_DB::CloseDatabase();
                EXPECT_EQ(testsupport::IntegrityCheck(database->databasePath()), QStringLiteral("ok"));
            });
        // A sweep that ran no faults would make every check above pass without testing anything.
        EXPECT_GT(runs, 0);
        // Drops the last database and the global state, so the next packet's sweep starts clean.
        database.reset();
        app::resetToDefaults();
    }
}
