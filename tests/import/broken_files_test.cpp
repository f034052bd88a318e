// Every import that reads an outside file, fed the same broken files: each is
// refused with its message or stored whole (a broken eye replaced by the
// other's mirror image, and said so), and nothing stored before changes.

#include "base/app_globals.h"
#include "base/translate.h"
#include "capture/image_import.h"
#include "db/db_connection.h"
#include "db/recordset.h"
#include "import/edger/edger_import.h"
#include "import/edger/shelf_import.h"
#include "import/frames/frames_import.h"
#include "import/stored_frame.h"
#include "inventory/command_line_job.h"
#include "platform/prompt.h"
#include "records/frm_frame_edit_high_res.h"
#include "records/record_model.h"
#include "support/fault_injection.h"
#include "support/test_database.h"
#include "support/test_support.h"
#include "trace/value_lists.h"
#include "trace/vca_trace.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace
{

// The edger's packet as a job file holds it: both traces, a Z block, and the
// shelves of both eyes, the left one last.
QByteArray basePacket()
{
    return testsupport::readFile(QStringLiteral(VANTREL_EDGER_PACKETS "/frame.vca")) +
           "_SHLFFMT=1;12;E;R;F\r\n_S=2300;2250;2200;2100;2200;2250;2400;2450;2400;2300;2250;2280\r\n"
           "_SHLFFMT=1;12;E;L;F\r\n_S=2280;2250;2300;2400;2450;2400;2250;2200;2100;2200;2250;2300\r\n";
}

// A line of a binary file that starts as a record of the reader would ("A=",
// "r=", ...): what made such files count as packets.
bool holdsRecordLikeLine(const QByteArray &bytes)
{
    for (qsizetype at = 1; at + 2 < bytes.size(); ++at) {
        const char c = bytes[at];
        if ((bytes[at - 1] == '\n' || bytes[at - 1] == '\r') && bytes[at + 1] == '=' &&
            QByteArray("ARSZarsz").contains(c))
            return true;
    }
    return false;
}

// A picture as a camera takes it: light falling across the frame, with
// sensor noise that no encoder compresses away.
QImage noisyPicture(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator generator(seed);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int base = 60 + 120 * x / width + 40 * y / height;
            const auto noisy = [&](int shift) {
                return std::clamp(base + shift + generator.bounded(-40, 41), 0, 255);
            };
            line[x] = qRgb(noisy(20), noisy(0), noisy(-20));
        }
    }
    return image;
}

// The first of a few seeds whose file holds a line that starts as a record.
template <typename Make> QByteArray withRecordLikeLine(Make make)
{
    QByteArray bytes;
    for (quint32 seed = 1; seed <= 20; ++seed) {
        bytes = make(seed);
        if (holdsRecordLikeLine(bytes))
            break;
    }
    EXPECT_TRUE(holdsRecordLikeLine(bytes));
    return bytes;
}

// The bytes `write` writes into a device.
template <typename Write> QByteArray written(Write write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return bytes;
}

// About 2 MB of JPEG, as a phone or a camera writes a photo.
QByteArray cameraPhoto()
{
    return withRecordLikeLine([](quint32 seed) {
        return written([&](QIODevice &device) { noisyPicture(1900, 1425, seed).save(&device, "JPG", 95); });
    });
}

// A PDF of about a megabyte: a page of text and a picture.
QByteArray pdfDocument()
{
    return withRecordLikeLine([](quint32 seed) {
        return written([&](QIODevice &device) {
            QPdfWriter writer(&device);
            writer.setResolution(150);
            QPainter painter(&writer);
            painter.drawText(QPointF(100, 100), QStringLiteral("Frame order A=1 R=2"));
            painter.drawImage(QRectF(100, 200, 1000, 750), noisyPicture(1400, 1050, seed));
        });
    });
}

// A few megabytes of a program: the start of this test's own executable.
QByteArray program()
{
    const QByteArray whole = testsupport::readFile(QCoreApplication::applicationFilePath());
    EXPECT_TRUE(whole.startsWith("\x7f"
                                 "ELF"));
    return whole.left(4 * 1024 * 1024);
}

QByteArray png()
{
    return written([](QIODevice &device) { noisyPicture(64, 48, 1).save(&device, "PNG"); });
}

QByteArray randomBytes()
{
    QRandomGenerator generator(66);
    QByteArray bytes(4096, Qt::Uninitialized);
    for (char &c : bytes)
        c = static_cast<char>(generator.bounded(256));
    return bytes;
}

// The packet with a note that makes it one byte longer than a packet may be.
QByteArray overlong(const QByteArray &packet)
{
    const QByteArray note = "REM=";
    return packet + note +
           QByteArray(importing::MaxPacketFileBytes + 1 - packet.size() - note.size() - 2, 'n') + "\r\n";
}

QByteArray replaced(QByteArray packet, const char *from, const char *to)
{
    EXPECT_TRUE(packet.contains(from)) << from;
    return packet.replace(from, to);
}

struct BrokenFile {
    const char *name;
    QByteArray bytes;
    // The packet imports (edger, FRAMES, job mode): the reason they refuse
    // the file, or nullptr when they store it.
    const char *refusal;
    // The shelf import: the reason it refuses the file, or nullptr when it
    // takes the right shelf of `shelfPoints` points.
    const char *shelf;
    int shelfPoints = 12;
    // A stored file: the notes on what replaces its broken blocks, and the
    // right and left traces and shelves stored, in millimetres, "|"-joined.
    QStringList notes = {};
    const char *traces = nullptr;
    const char *shelves = nullptr;
};

const char *const Empty = "The file is empty.";
const char *const NoPacket = "The file is not a trace packet.";
const char *const CutTrace = "The trace is cut short.";
const char *const NoShelf = "The file holds no shelf.";
const char *const TooLarge = "The file is too large for a shelf packet.";
// A file of one byte more than a packet may hold.
const char *const TooLargePacket =
    "The file is too large for a trace packet: 2,097,153 bytes (a packet holds at most 2,097,152 bytes).";
const char *const Traces = "25.00;24.50;23.00;22.00;23.00;24.50;26.00;26.50;26.00;25.00;24.50;24.80|"
                           "24.80;24.50;25.00;26.00;26.50;26.00;24.50;23.00;22.00;23.00;24.50;25.00";
const char *const Shelves = "23.00;22.50;22.00;21.00;22.00;22.50;24.00;24.50;24.00;23.00;22.50;22.80|"
                            "22.80;22.50;23.00;24.00;24.50;24.00;22.50;22.00;21.00;22.00;22.50;23.00";
// The left shelf as the right one's mirror image.
const char *const MirroredShelves = "23.00;22.50;22.00;21.00;22.00;22.50;24.00;24.50;24.00;23.00;22.50;22.80|"
                                    "24.00;22.50;22.00;21.00;22.00;22.50;23.00;22.80;22.50;23.00;24.00;24.50";

std::vector<BrokenFile> brokenFiles()
{
    const QByteArray packet = basePacket();
    const qsizetype right = packet.indexOf("R=2500;2450;2300");
    const qsizetype left = packet.indexOf("TRCFMT=1;12;E;L;F");
    const qsizetype leftShelf = packet.indexOf("_S=2280");
    ([&] { ASSERT_TRUE(packet.endsWith(";2250;2300\r\n")); })();
    const QByteArray photo = cameraPhoto(), pdf = pdfDocument(), executable = program();
    ([&] {
        ASSERT_GT(photo.size(), 1800000);
        ASSERT_GT(pdf.size(), 800000);
        ASSERT_GT(executable.size(), 3000000);
    })();
    const QString cutLeftShelf =
        QStringLiteral("The left eye's shelf is cut short: the mirror image of the right "
                       "eye's takes its place.");
    return {
        {"empty.vca", QByteArray(), Empty, NoShelf},
        {"picture.vca", png(), NoPacket, NoShelf},
        {"random.vca", randomBytes(), NoPacket, NoShelf},
        // Files of other kinds that sit in the same folders, at their real sizes.
        {"photo.jpg", photo, NoPacket, TooLarge},
        {"order.pdf", pdf, NoPacket, TooLarge},
        {"program", executable, NoPacket, TooLarge},
        {"one_line.vca", QByteArray(20 * 1024 * 1024, '7'), NoPacket, TooLarge},
        // Just over the largest packet: a video's start, and a packet with a
        // note that makes it longer than any packet.
        {"video.mp4", QByteArray(importing::MaxPacketFileBytes + 1, '\0'), NoPacket, TooLarge},
        {"long_note.vca", overlong(packet), TooLargePacket, TooLarge},
        // Text files with one line that starts with a label the reader knows.
        {"tracer.ini", "[Tracer]\r\nR=5\r\nPort=1\r\n", NoPacket, NoShelf},
        {"start.sh", "#!/bin/sh\nA=1\nexec edger \"$A\"\n", NoPacket, NoShelf},
        {"letter.txt", "Dear Sir,\r\n\r\nREM=Please call the lab.\r\n\r\nRegards\r\n", NoPacket, NoShelf},
        // Cut inside the right eye's radius line: no eye is left.
        {"cut_line.vca", packet.left(right + 14), CutTrace, NoShelf},
        // Cut inside the left eye's block, after its format line: the right eye
        // stays and the left one is its mirror image.
        {"cut_block.vca",
         packet.left(packet.indexOf("\r\n", left) + 2),
         nullptr,
         NoShelf,
         12,
         {QStringLiteral(
             "The left eye's trace is cut short: the mirror image of the right eye's takes its place.")},
         "25.00;24.50;23.00;22.00;23.00;24.50;26.00;26.50;26.00;25.00;24.50;24.80|"
         "26.00;24.50;23.00;22.00;23.00;24.50;25.00;24.80;24.50;25.00;26.00;26.50",
         "|"},
        // Cut inside the last value ("2300" left as "230"): the left shelf.
        {"cut_last_value.vca",
         packet.chopped(3),
         nullptr,
         nullptr,
         12,
         {cutLeftShelf},
         Traces,
         MirroredShelves},
        // The left shelf cut after a line: fewer values than its count.
        {"cut_shelf.vca",
         packet.left(leftShelf) + "_S=2280;2250;2300;2400;2450\r\n",
         nullptr,
         nullptr,
         12,
         {cutLeftShelf},
         Traces,
         MirroredShelves},
        // The only Z block counts more values than it holds.
        {"cut_z.vca", replaced(packet, "ZFMT=1;12;", "ZFMT=1;24;"), "The Z data are cut short.", nullptr},
        {"count_larger.vca", replaced(packet, ";12;", ";400;"), CutTrace, "The shelf is cut short."},
        {"count_zero.vca", replaced(packet, ";12;", ";0;"), "The trace announces no points.",
         "The shelf announces no points."},
        {"count_negative.vca", replaced(packet, ";12;", ";-5;"), "The trace announces no points.",
         "The shelf announces no points."},
        // More values than counted: the counted ones are read (a shelf of
        // 4 points is too short for the shape editor).
        {"count_smaller.vca",
         replaced(packet, ";12;", ";4;"),
         nullptr,
         "The shelf has only 4 points: the shape editor takes a shelf of 5 points or more.",
         4,
         {},
         "25.00;24.50;23.00;22.00|24.80;24.50;25.00;26.00",
         "23.00;22.50;22.00;21.00|22.80;22.50;23.00;24.00"},
        // The whole packet, without a line break after its last value.
        {"no_last_break.vca",
         packet.chopped(2),
         nullptr,
         nullptr,
         12,
         {cutLeftShelf},
         Traces,
         MirroredShelves},
        {"whole.vca", packet, nullptr, nullptr, 12, {}, Traces, Shelves},
    };
}

class BrokenFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { files = new std::vector<BrokenFile>(brokenFiles()); }
    static void TearDownTestSuite()
    {
        delete files;
        files = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(database.isOpen());
        app::resetToDefaults();
        app::setAppPath(database.folder());
        modTranslate::Unload();
        // A frame none of the files is a copy of.
        otherId = testsupport::storeFrame(QStringLiteral("999"), QStringLiteral("Other"), QStringLiteral("Frame"),
                                QStringLiteral("50"), QStringLiteral("stored"));
        db::Recordset drill;
        drill.open(QStringLiteral("select * from [VCADrillData] where 0 = 1"));
        drill.addNew();
        drill.setValue(QStringLiteral("FrameID"), otherId);
        drill.setValue(QStringLiteral("Side"), QStringLiteral("R"));
        drill.setValue(QStringLiteral("Hole X"), 10.5);
        drill.setValue(QStringLiteral("Hole Y"), 3.25);
        ASSERT_TRUE(drill.update()) << drill.lastError().toStdString();
    }
    void TearDown() override { app::resetToDefaults(); }

    QString write(const BrokenFile &file, const QString &suffix = QString())
    {
        return testsupport::writeFile(database.file(QLatin1String(file.name) + suffix), file.bytes);
    }
    QStringList dump(const QString &sql) const { return testsupport::DumpRows(database.databasePath(), sql); }
    QStringList allRows() const
    {
        return dump(QStringLiteral("select * from [FrameInventory] order by [ID]"));
    }
    // Every row of every table but the id counters, as "table|frame|values",
    // the frame being the one the row belongs to (none: empty).
    QStringList wholeDatabase()
    {
        if (tableQueries.isEmpty()) {
            const QStringList tables = dump(QStringLiteral(
                "select name from sqlite_master where type = 'table' and name <> 'sqlite_sequence' order by name"));
            for (const QString &table : tables) {
                const bool byFrame = dump(QStringLiteral("select count(*) from pragma_table_info('%1') "
                                                         "where name = 'FrameID'")
                                              .arg(table))
                                         .value(0) == QLatin1String("1");
                const QString frame = table == QLatin1String("FrameInventory") ? QStringLiteral("[ID]")
                                      : byFrame                              ? QStringLiteral("[FrameID]")
                                                                             : QStringLiteral("''");
                tableQueries << QStringLiteral("select '%1', %2, * from [%1] order by rowid").arg(table, frame);
            }
        }
        QStringList rows;
        for (const QString &query : tableQueries)
            rows << dump(query);
        return rows;
    }
    // The rows of every other frame, and those of no frame.
    static QStringList without(QStringList rows, qint64 frame)
    {
        rows.removeIf([&](const QString &row) { return row.section(QLatin1Char('|'), 1, 1) == QString::number(frame); });
        return rows;
    }
    QString column(qint64 id, const char *first, const char *second) const
    {
        return dump(QStringLiteral("select [%1], [%2] from [FrameInventory] where [ID] = %3")
                        .arg(QLatin1String(first), QLatin1String(second))
                        .arg(id))
            .value(0);
    }
    // A stored file's row holds what the table says.
    void expectStored(const BrokenFile &file, qint64 id) const
    {
        EXPECT_EQ(column(id, "R-TraceData", "L-TraceData"), QLatin1String(file.traces));
        if (file.shelves) {
            EXPECT_EQ(column(id, "R-ShelfData", "L-ShelfData"), QLatin1String(file.shelves));
        }
    }

    testsupport::TestDatabase database;
    platform::ScopedScriptedPrompt prompt;
    qint64 otherId = 0;
    QStringList tableQueries; // wholeDatabase's, one per table
    static inline std::vector<BrokenFile> *files = nullptr;
};

QStringList named(const BrokenFile &file, const QStringList &notes)
{
    QStringList out;
    for (const QString &note : notes)
        out << QLatin1String(file.name) + QStringLiteral(": ") + note;
    return out;
}

} // namespace

// The imports of whole files store each one as a frame (the first) or over it.
TEST_F(BrokenFiles, EdgerImport)
{
    for (const BrokenFile &file : *files) {
        SCOPED_TRACE(file.name);
        const QStringList before = wholeDatabase();
        edgerimport::SkippedFiles.clear();
        edgerimport::NotedFiles.clear();
        edgerimport::ImportContext context;
        context.CommandLineJobMode = false;
        const importing::FileResult result =
            edgerimport::ImportThisQuarnJobFile(write(file), QString(), context);
        if (file.refusal) {
            EXPECT_EQ(result.outcome, importing::Outcome::Refused);
            EXPECT_EQ(result.reason, QLatin1String(file.refusal));
            EXPECT_EQ(edgerimport::SkippedFiles, named(file, {QLatin1String(file.refusal)}));
            EXPECT_EQ(wholeDatabase(), before);
        } else {
            ASSERT_TRUE(result.outcome == importing::Outcome::Added ||
                        result.outcome == importing::Outcome::Updated)
                << result.reason.toStdString();
            EXPECT_EQ(result.notes, file.notes);
            EXPECT_EQ(edgerimport::NotedFiles, named(file, file.notes));
            EXPECT_EQ(allRows().size(), 2);
            EXPECT_EQ(without(wholeDatabase(), result.id), without(before, result.id));
            expectStored(file, result.id);
        }
    }
}

TEST_F(BrokenFiles, FramesImport)
{
    for (const BrokenFile &file : *files) {
        SCOPED_TRACE(file.name);
        const QStringList before = wholeDatabase();
        framesimport::FramesImportContext context;
        framesimport::SaveThisFrameTP(write(file), QString(), framesimport::Variant::Tracing, context);
        if (file.refusal) {
            EXPECT_EQ(context.TotalSkipped, 1);
            EXPECT_EQ(context.SkippedFiles, named(file, {QLatin1String(file.refusal)}));
            EXPECT_EQ(wholeDatabase(), before);
        } else {
            EXPECT_EQ(context.TotalImported, 1);
            EXPECT_EQ(context.NotedFiles, named(file, file.notes));
            EXPECT_EQ(allRows().size(), 2);
            const qint64 id = app::CurrentRecordId.toLongLong();
            EXPECT_EQ(without(wholeDatabase(), id), without(before, id));
            expectStored(file, id);
        }
    }
}

// A file far larger than a packet, such as a video, is refused from its start
// and its size: neither import reads it whole.
TEST_F(BrokenFiles, ALargeFileIsRefusedBeforeItIsRead)
{
    const qint64 size = qint64(1) << 30;
    const auto sparse = [&](const char *name, const QByteArray &start) {
        const QString path = database.file(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(start) == start.size() &&
                    file.resize(size));
        return path;
    };
    const struct {
        QString path;
        QString refusal;
    } cases[] = {
        {sparse("video.mp4", QByteArray("\0\0\0\030ftypmp42", 12)), QLatin1String(NoPacket)},
        // A packet's first lines, then nothing written.
        {sparse("capture.vca", basePacket() + "REM=" + QByteArray(5000, 'n') + "\r\n"),
         QStringLiteral(
             "The file is too large for a trace packet: 1,073,741,824 bytes (a packet holds at most "
             "2,097,152 bytes).")},
    };
    const QStringList before = wholeDatabase();
    QStringList read;
    const auto reader = [&read](const QString &path) {
        read << path;
        return QByteArray();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        edgerimport::ImportContext context;
        context.CommandLineJobMode = false;
        context.readFile = reader;
        const importing::FileResult result = edgerimport::ImportThisQuarnJobFile(c.path, QString(), context);
        EXPECT_EQ(result.outcome, importing::Outcome::Refused);
        EXPECT_EQ(result.reason, c.refusal);

        framesimport::FramesImportContext frames;
        frames.readFile = reader;
        framesimport::SaveThisFrameTP(c.path, QString(), framesimport::Variant::Tracing, frames);
        EXPECT_EQ(frames.SkippedFiles,
                  QStringList{QFileInfo(c.path).fileName() + QStringLiteral(": ") + c.refusal});
    }
    EXPECT_EQ(read, QStringList());
    EXPECT_EQ(wholeDatabase(), before);
}

// Job mode with the record editor that saves the job as it came: a packet
// that makes no row is deleted, a file refused as no packet kept byte for
// byte, and a stored one written back whole, with any broken eye replaced by
// the other's mirror image and said so before the editor opens.
TEST_F(BrokenFiles, JobMode)
{
    records::OpenEyeChoice = [](records::RecordEditorLink &) { app::ShapeEditorResult = 0; };
    inventory::CommandLineJobServices services = inventory::DefaultJobServices();
    int edits = 0;
    services.findEditId = [] {};
    services.editRecord = [&] {
        ++edits;
        frmFrameEditHighRes editor;
        editor.Form_Load();
        return editor.CommandLineSaved() ? inventory::JobEdit::Stored : inventory::JobEdit::NotStored;
    };
    const auto lists = [](const clsVCATrace &p, QString (clsVCATrace::*list)(int) const) {
        QStringList out;
        for (int side : {0, 1})
            out << mod_Quarn_NewOMAcode::ConvertValueList((p.*list)(side), 1,
                                                          mod_Quarn_NewOMAcode::ListForward);
        return out.join(QLatin1Char('|'));
    };
    for (const BrokenFile &file : *files) {
        SCOPED_TRACE(file.name);
        const QStringList before = wholeDatabase();
        const QString lastCopy = database.file(QStringLiteral("LastFileFromTavix.txt"));
        const QByteArray copiedBefore = testsupport::readFile(lastCopy);
        prompt->shown.clear();
        edits = 0;
        const QString path = write(file);
        app::CommandLineJobFile = path;
        ASSERT_TRUE(inventory::EditCommandLineJob(services));
        EXPECT_EQ(wholeDatabase(), before); // no temporary row is left
        // A file larger than a packet is refused before it is read or copied.
        const bool tooLarge = file.bytes.size() > importing::MaxPacketFileBytes;
        EXPECT_EQ(testsupport::readFile(lastCopy), tooLarge ? copiedBefore : file.bytes);
        if (file.refusal) {
            EXPECT_EQ(app::ShapeEditorResult, 3);
            EXPECT_EQ(edits, 0);
            QString said = QStringLiteral("Unable to edit this job!\n\n") +
                           (tooLarge ? importing::packetSizeRefusal(file.bytes.size()) : QLatin1String(file.refusal));
            // A packet that makes no row goes; a file that is none was never a job.
            const bool kept =
                file.refusal == Empty || file.refusal == NoPacket || file.refusal == TooLargePacket;
            EXPECT_EQ(QFile::exists(path), kept);
            if (kept) {
                EXPECT_EQ(testsupport::readFile(path), file.bytes);
            }
            said += (kept ? QStringLiteral("\n\nThe job file was kept as it was: ")
                          : QStringLiteral("\n\nThe job file was deleted: ")) +
                    QDir::toNativeSeparators(path);
            ASSERT_EQ(prompt->shown.size(), 1u);
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Import Failed"));
            EXPECT_EQ(prompt->shown[0].text, said);
            EXPECT_EQ(testsupport::IntegrityCheck(database.databasePath()), QStringLiteral("ok"));
            continue;
        }
        EXPECT_EQ(app::ShapeEditorResult, 0);
        EXPECT_EQ(edits, 1);
        if (file.notes.isEmpty()) {
            EXPECT_TRUE(prompt->shown.empty());
        } else {
            ASSERT_EQ(prompt->shown.size(), 1u);
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Incomplete Job"));
            EXPECT_EQ(prompt->shown[0].text, QLatin1String(file.name) + QStringLiteral(":\n\n") +
                                                 file.notes.join(QLatin1Char('\n')));
        }
        // What the edger gets back: every eye whole, each block counting the
        // values it holds.
        clsVCATrace back;
        back.ProcessTrace(testsupport::readFile(path));
        EXPECT_EQ(lists(back, &clsVCATrace::Rx_RadianString), QLatin1String(file.traces));
        if (file.shelves) {
            EXPECT_EQ(lists(back, &clsVCATrace::Rx_ShelfDataString), QLatin1String(file.shelves));
        }
        for (const clsVCATrace::Block block :
             {clsVCATrace::Block::Trace, clsVCATrace::Block::Shelf, clsVCATrace::Block::Z})
            for (int side : {0, 1})
                EXPECT_EQ(back.Fault(block, side), clsVCATrace::BlockFault::None);
    }
    records::OpenEyeChoice = nullptr;
}

TEST_F(BrokenFiles, ShelfImport)
{
    const QStringList before = wholeDatabase();
    for (const BrokenFile &file : *files) {
        SCOPED_TRACE(file.name);
        QString why;
        const std::optional<shelfimport::ImportedShelf> shelf =
            shelfimport::ImportThisShelf(write(file), &why);
        if (file.shelf) {
            EXPECT_FALSE(shelf.has_value());
            EXPECT_EQ(why, QLatin1String(file.shelf));
        } else {
            ASSERT_TRUE(shelf.has_value()) << why.toStdString();
            EXPECT_EQ(shelf->radii.size(), file.shelfPoints);
            EXPECT_EQ(shelf->radii.first(), 23.0); // the right eye's own
        }
    }
    EXPECT_EQ(wholeDatabase(), before);
}

// The drawing import takes none of them and names the file it refuses.
TEST_F(BrokenFiles, DrawingImport)
{
    const QStringList before = wholeDatabase();
    const QString run = database.file(QStringLiteral("run"));
    for (const BrokenFile &file : *files) {
        SCOPED_TRACE(file.name);
        prompt->shown.clear();
        prompt->files = {write(file, QStringLiteral(".dxf"))};
        capture::LensImageImporter importer;
        std::vector<double> outline{1, 2, 3}, shelf;
        EXPECT_EQ(importer.ImportImage(outline, 400, shelf, 400, 0, QString(), run), 0);
        EXPECT_EQ(outline, (std::vector<double>{1, 2, 3}));
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_TRUE(prompt->shown[0].text.contains(QLatin1String(file.name) + QStringLiteral(".dxf")))
            << prompt->shown[0].text.toStdString();
        EXPECT_FALSE(QFile::exists(QDir(run).filePath(ImagePacketFileName)));
    }
    EXPECT_EQ(wholeDatabase(), before);
}
