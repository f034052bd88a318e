// Every import that reads an outside file, fed the same broken files: each is
// refused with its message or stored whole, and nothing stored before changes.

#include "base/app_globals.h"
#include "base/translate.h"
#include "capture/image_import.h"
#include "db/db_connection.h"
#include "import/edger/edger_import.h"
#include "import/edger/shelf_import.h"
#include "import/frames/frames_import.h"
#include "import/stored_frame.h"
#include "inventory/command_line_job.h"
#include "platform/prompt.h"
#include "support/fault_injection.h"
#include "support/test_database.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace
{

// The edger's packet with a shelf block before the traces.
QByteArray basePacket()
{
    QByteArray packet = testsupport::readFile(QStringLiteral(VANTREL_EDGER_PACKETS "/frame.vca"));
    const qsizetype traces = packet.indexOf("TRCFMT=");
    packet.insert(traces,
                  "SHLFFMT=1;12;E;R;F\r\nS=2400;2350;2200;2100;2200;2350;2500;2550;2500;2400;2350;2380\r\n");
    return packet;
}

QByteArray png()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray randomBytes()
{
    QRandomGenerator generator(66);
    QByteArray bytes(4096, Qt::Uninitialized);
    for (char &c : bytes)
        c = static_cast<char>(generator.bounded(256));
    return bytes;
}

// What a packet import makes of a file.
enum class Expect { Refused, Stored };

struct BrokenFile {
    const char *name;
    QByteArray bytes;
    Expect packet;                // edger, FRAMES and job mode
    const char *reason;           // the packet imports' reason when refused
    const char *shelf;            // the shelf import's reason; nullptr when it takes the shelf
    const char *traces = nullptr; // the stored row's right and left traces
};

const char *const Empty = "The file is empty.";
const char *const NoPacket = "The file is not a trace packet.";
const char *const Short = "The trace holds fewer points than it announces.";
const char *const NoShelf = "The file holds no shelf.";

std::vector<BrokenFile> brokenFiles()
{
    const QByteArray packet = basePacket();
    const qsizetype right = packet.indexOf("R=2500;2450;2300");
    const qsizetype left = packet.indexOf("TRCFMT=1;12;E;L;F");
    QByteArray larger = packet, smaller = packet;
    larger.replace(";12;", ";400;");
    smaller.replace(";12;", ";4;");
    return {
        {"empty.vca", QByteArray(), Expect::Refused, Empty, NoShelf},
        {"picture.vca", png(), Expect::Refused, NoPacket, NoShelf},
        {"random.vca", randomBytes(), Expect::Refused, NoPacket, NoShelf},
        // Cut inside the right eye's radius line: no eye is left.
        {"cut_line.vca", packet.left(right + 14), Expect::Refused, Short, nullptr},
        // Cut inside the left eye's block, after its format line: the right eye
        // stays and the left one is its mirror image.
        {"cut_block.vca", packet.left(packet.indexOf("\r\n", left) + 2), Expect::Stored, nullptr, nullptr,
         "25.00;24.50;23.00;22.00;23.00;24.50;26.00;26.50;26.00;25.00;24.50;24.80|"
         "26.00;24.50;23.00;22.00;23.00;24.50;25.00;24.80;24.50;25.00;26.00;26.50"},
        {"count_larger.vca", larger, Expect::Refused, Short,
         "The shelf holds fewer points than it announces."},
        // More values than counted: the counted ones are the trace.
        {"count_smaller.vca", smaller, Expect::Stored, nullptr, nullptr,
         "25.00;24.50;23.00;22.00|24.80;24.50;25.00;26.00"},
        {"one_line.vca", QByteArray(20 * 1024 * 1024, '7'), Expect::Refused, NoPacket,
         "The file is too large for a shelf packet."},
    };
}

class BrokenFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(database.isOpen());
        app::resetToDefaults();
        app::setAppPath(database.folder());
        modTranslate::Unload();
        // A frame none of the files is a copy of.
        stored =
            testsupport::storeFrame(QStringLiteral("999"), QStringLiteral("Other"), QStringLiteral("Frame"),
                                    QStringLiteral("50"), QStringLiteral("stored"));
        before = storedRow();
        files = brokenFiles();
    }
    void TearDown() override { app::resetToDefaults(); }

    QString write(const BrokenFile &file, const QString &suffix = QString())
    {
        return testsupport::writeFile(database.file(QLatin1String(file.name) + suffix), file.bytes);
    }
    QStringList storedRow() const
    {
        return testsupport::DumpRows(
            database.databasePath(),
            QStringLiteral("select * from [FrameInventory] where [ID] = %1").arg(stored));
    }
    int frames() const
    {
        return testsupport::DumpRows(database.databasePath(),
                                     QStringLiteral("select count(*) from [FrameInventory]"))
            .value(0)
            .toInt();
    }
    // The right and left traces of a row, "|"-joined.
    QString traces(qint64 id) const
    {
        return testsupport::DumpRows(
                   database.databasePath(),
                   QStringLiteral("select [R-TraceData], [L-TraceData] from [FrameInventory] where [ID] = %1")
                       .arg(id))
            .value(0);
    }

    testsupport::TestDatabase database;
    platform::ScopedScriptedPrompt prompt;
    qint64 stored = 0;
    QStringList before;
    std::vector<BrokenFile> files;
};

} // namespace

TEST_F(BrokenFiles, EdgerImport)
{
    for (const BrokenFile &file : files) {
        SCOPED_TRACE(file.name);
        const int rows = frames();
        edgerimport::SkippedFiles.clear();
        edgerimport::ImportContext context;
        context.CommandLineJobMode = false;
        const importing::FileResult result =
            edgerimport::ImportThisQuarnJobFile(write(file), QString(), context);
        EXPECT_EQ(storedRow(), before);
        if (file.packet == Expect::Refused) {
            EXPECT_EQ(result.outcome, importing::Outcome::Refused);
            EXPECT_EQ(result.reason, QLatin1String(file.reason));
            EXPECT_EQ(edgerimport::SkippedFiles, QStringList{QLatin1String(file.name) + QStringLiteral(": ") +
                                                             QLatin1String(file.reason)});
            EXPECT_EQ(frames(), rows);
        } else {
            // The second stored file is a copy of the first and updates its row.
            ASSERT_TRUE(result.outcome == importing::Outcome::Added ||
                        result.outcome == importing::Outcome::Updated);
            EXPECT_LE(frames(), rows + 1);
            EXPECT_EQ(traces(result.id), QString::fromLatin1(file.traces));
        }
    }
}

TEST_F(BrokenFiles, FramesImport)
{
    for (const BrokenFile &file : files) {
        SCOPED_TRACE(file.name);
        const int rows = frames();
        framesimport::FramesImportContext context;
        framesimport::SaveThisFrameTP(write(file), QString(), framesimport::Variant::Tracing, context);
        EXPECT_EQ(storedRow(), before);
        if (file.packet == Expect::Refused) {
            EXPECT_EQ(context.TotalSkipped, 1);
            EXPECT_EQ(context.SkippedFiles, QStringList{QLatin1String(file.name) + QStringLiteral(": ") +
                                                        QLatin1String(file.reason)});
            EXPECT_EQ(frames(), rows);
        } else {
            EXPECT_EQ(context.TotalImported, 1);
            EXPECT_LE(frames(), rows + 1);
            EXPECT_EQ(traces(app::CurrentRecordId.toLongLong()), QString::fromLatin1(file.traces));
        }
    }
}

TEST_F(BrokenFiles, JobMode)
{
    inventory::CommandLineJobServices services = inventory::DefaultJobServices();
    int edits = 0;
    services.findEditId = [] {};
    services.editRecord = [&] {
        ++edits;
        return inventory::JobEdit::Declined;
    };
    for (const BrokenFile &file : files) {
        SCOPED_TRACE(file.name);
        const int rows = frames();
        prompt->shown.clear();
        edits = 0;
        const QString path = write(file);
        app::CommandLineJobFile = path;
        ASSERT_TRUE(inventory::EditCommandLineJob(services));
        EXPECT_EQ(app::ShapeEditorResult, 3);
        EXPECT_EQ(storedRow(), before);
        EXPECT_EQ(frames(), rows); // no temporary row is left
        EXPECT_EQ(testsupport::readFile(database.file(QStringLiteral("LastFileFromTavix.txt"))), file.bytes);
        if (file.packet == Expect::Refused) {
            EXPECT_FALSE(QFile::exists(path)); // the file makes no row
            EXPECT_EQ(edits, 0);
            ASSERT_EQ(prompt->shown.size(), 1u);
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Import Failed"));
            EXPECT_EQ(prompt->shown[0].text,
                      QStringLiteral("Unable to edit this job!\n\n") + QLatin1String(file.reason));
        } else {
            EXPECT_EQ(edits, 1);
            EXPECT_EQ(testsupport::readFile(path), file.bytes);
            EXPECT_TRUE(prompt->shown.empty());
        }
    }
}

TEST_F(BrokenFiles, ShelfImport)
{
    for (const BrokenFile &file : files) {
        SCOPED_TRACE(file.name);
        QString why;
        const std::optional<shelfimport::ImportedShelf> shelf =
            shelfimport::ImportThisShelf(write(file), &why);
        if (file.shelf) {
            EXPECT_FALSE(shelf.has_value());
            EXPECT_EQ(why, QLatin1String(file.shelf));
        } else {
            ASSERT_TRUE(shelf.has_value());
            EXPECT_EQ(shelf->radii.size(),
                      file.packet == Expect::Stored && QByteArray(file.name).contains("smaller") ? 4 : 12);
        }
    }
    EXPECT_EQ(storedRow(), before);
}

TEST_F(BrokenFiles, DrawingImport)
{
    const QString run = database.file(QStringLiteral("run"));
    for (const BrokenFile &file : files) {
        SCOPED_TRACE(file.name);
        prompt->shown.clear();
        prompt->files = {write(file, QStringLiteral(".dxf"))};
        capture::LensImageImporter importer;
        std::vector<double> outline{1, 2, 3}, shelf;
        EXPECT_EQ(importer.ImportImage(outline, 400, shelf, 400, 0, QString(), run), 0);
        EXPECT_EQ(outline, (std::vector<double>{1, 2, 3}));
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_FALSE(prompt->shown[0].text.isEmpty());
        EXPECT_FALSE(QFile::exists(QDir(run).filePath(ImagePacketFileName)));
    }
    EXPECT_EQ(storedRow(), before);
}
