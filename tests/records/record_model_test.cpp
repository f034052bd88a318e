/*
 * Tests RecordModel against the fixture's database. Each test adds rows through the fixture, opens
 * them by id, edits fields by index, and then checks three things: what SaveRecord, SaveCommand,
 * Exit and CommandLineRun return, which prompts were shown, and what the stored columns hold.
 * ScopedScriptedPrompt records every prompt and hands out scripted answers, so dialogs are checked
 * without a user. The local open helper must run before any field is read, because the model takes
 * its id from app::CurrentRecordId when OpenFrameRecord runs. For "-1" it also calls AddNewRecord,
 * so the model holds a new, unsaved row.
 */
#include "records/record_model.h"

#include "base/app_globals.h"
#include "db/recordset.h"
#include "platform/prompt.h"
#include "records_fixture.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

using records::RecordModel;

namespace
{
// Message shown when a save is refused. The refusal test expects the failing field's label after a
// blank line; a refusal with no row shows it bare.
const QString Ok = QStringLiteral("Unable to save! Required data is missing or invalid.");

// Solid RGB32 image; the width is what the scanned-picture threshold cases vary.
QImage picture(int width, int height = 20)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// Encodes the image into memory in the named format, giving the exact bytes a ScannedImage column
// would hold.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The model reads the id from the global, not from a parameter, so the global is set first; "-1"
// additionally needs AddNewRecord after the open.
void open(RecordModel &model, const QString &id)
{
    app::CurrentRecordId = id;
    model.OpenFrameRecord();
    if (id == QLatin1String("-1"))
        model.AddNewRecord();
}
} // namespace

class RecordModelTest : public RecordsTest
{
};

// Opening a stored row fills every mapped field, the measures and the code boxes. Tri-state boxes
// read 0 as unchecked, 1 as checked and NULL as partially checked.
TEST_F(RecordModelTest, AStoredRowShowsEveryMappedColumnAndNullChecksUnknown)
{
    const qlonglong id = addFrame({{"UPC", "U1"},
                                   {"Manufacturer", "Acme"},
                                   {"Style Name", "Round"},
                                   {"EyeSize", "52"},
                                   {"DBL", 18.5},
                                   {"JOB", "J7"},
                                   {"R-TraceData", "25.00;25.00"},
                                   {"Remarks", "r"},
                                   {"R-A", 50.25},
                                   {"L-EDA", 12.5},
                                   {"R-BEVP", 2},
                                   {"R-Polish", 0},
                                   {"L-Polish", 1}});
    RecordModel model;
    open(model, QString::number(id));
    ASSERT_TRUE(model.hasRow());
    // Field index paired with expected text. Index 0 is the row's ID, which the loop compares
    // against the generated id instead of the "" listed. Indexes 33 and 10 had no column set and
    // must read as "".
    const struct {
        int index;
        const char *text;
    } fields[] = {{0, ""}, {1, "U1"}, {2, "Acme"}, {3, "Round"}, {4, "52"}, {28, "18.5"},
                  {26, "J7"}, {32, "25.00;25.00"}, {31, "r"}, {33, ""}, {10, ""}};
    for (const auto &f : fields) {
        if (f.index == 0)
            EXPECT_EQ(model.FieldText(0), QString::number(id));
        else
            EXPECT_EQ(model.FieldText(f.index), QString::fromLatin1(f.text)) << f.index;
    }
    // The second argument picks the eye, 0 for the R- columns and 1 for the L- columns set above.
    // B was never set and reads as a null QString.
    EXPECT_EQ(model.MeasureText(records::Measure::A, 0), QStringLiteral("50.25"));
    EXPECT_EQ(model.MeasureText(records::Measure::EDA, 1), QStringLiteral("12.5"));
    EXPECT_EQ(model.MeasureText(records::Measure::B, 0), QString());
    // The only column holding 2 is R-BEVP, which the first code box shows as text.
    EXPECT_EQ(model.codeBoxes[0][0], QStringLiteral("2"));
    // These two boxes hold the stored 0 and 1. Indexes 1 and 7 had no column set, so their NULL
    // must give the third state rather than unchecked.
    EXPECT_EQ(model.jobs.Checkfields[0], Qt::Unchecked); // 0
    EXPECT_EQ(model.jobs.Checkfields[3], Qt::Checked);   // 1
    EXPECT_EQ(model.jobs.Checkfields[1], Qt::PartiallyChecked); // NULL
    EXPECT_EQ(model.jobs.Checkfields[7], Qt::PartiallyChecked); // NULL
    // The loading flag must be cleared once OpenFrameRecord returns.
    EXPECT_FALSE(model.jobs.LoadingRecord);

    // An ID that matches nothing keeps the design texts and cannot be saved.
    platform::ScopedScriptedPrompt prompt;
    RecordModel none;
    open(none, QStringLiteral("999"));
    EXPECT_FALSE(none.hasRow());
    // "?" is the Job text left in place because no row filled it.
    EXPECT_EQ(none.FieldText(records::field::Job), QStringLiteral("?"));
    // With no row the save is refused, with exactly one prompt carrying the bare message and no
    // field label.
    EXPECT_FALSE(none.SaveRecord());
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].text, Ok);
}

// The first save inserts the row, takes the next ID and removes FrameHoleData rows already filed
// under that ID. A second save only updates and leaves hole rows alone.
TEST_F(RecordModelTest, FirstSaveInsertsAndDeletesHoleRowsOfTheNewIdOnce)
{
    RecordModel model;
    open(model, QStringLiteral("-1"));
    model.jobs.SetDefaultsForNewJob();
    model.SetFieldText(records::field::Job, QStringLiteral("J1"));
    model.SetFieldText(2, QStringLiteral("Acme"));

    // The ID the insert will take already has hole rows (left by a deleted frame).
    const qlonglong next = addFrame({{"UPC", "x"}}) + 1;
    ASSERT_EQ(db::Execute(QStringLiteral("insert into [FrameHoleData] ([FrameID]) values (?), (?)"), {next, next}), 2);

    // A successful insert publishes the new ID both in the global and in field 0.
    ASSERT_TRUE(model.SaveCommand());
    EXPECT_EQ(app::CurrentRecordId, QString::number(next));
    EXPECT_EQ(model.FieldText(0), QString::number(next));
    EXPECT_EQ(count(QStringLiteral("select * from [FrameHoleData] where [FrameID] = ?"), {next}), 0);
    EXPECT_EQ(stored(next, "JOB").toString(), QStringLiteral("J1"));
    // SetDefaultsForNewJob gave numeric columns such as these a 0, while columns never touched
    // stay NULL.
    EXPECT_EQ(stored(next, "R-EdgeAngle").toDouble(), 0.0);
    EXPECT_EQ(stored(next, "R-Polish").toInt(), 0);
    EXPECT_FALSE(stored(next, "Notes").isValid()); // untouched: NULL
    EXPECT_FALSE(model.isNewRow());

    // A hole row added after the insert must survive the next save, which shows the deletion
    // happens on the insert only.
    ASSERT_EQ(db::Execute(QStringLiteral("insert into [FrameHoleData] ([FrameID]) values (?)"), {next}), 1);
    model.SetFieldText(2, QStringLiteral("Other"));
    ASSERT_TRUE(model.SaveCommand());
    // The fixture's row plus the saved one; the update inserted no copy.
    EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 2);
    EXPECT_EQ(stored(next, "Manufacturer").toString(), QStringLiteral("Other"));
    EXPECT_EQ(count(QStringLiteral("select * from [FrameHoleData] where [FrameID] = ?"), {next}), 1);
}

// Lists read their codes on open and write them back unchanged unless the user picks an entry.
// Picking a frame type writes its translated text to Type and code 2 to both edge types.
TEST_F(RecordModelTest, ListsWriteTheirCodesAndTypeAsShown)
{
    // The translation file must exist before LoadTranslations reads it; it maps Metal to Metallo
    // for the Type column.
    testsupport::writeFile(db.file(QStringLiteral("english.csv")), "Metal,Metallo\r\n");
    modTranslate::LoadTranslations();
    const qlonglong id = addFrame({{"UPC", "U"}, {"JOB", "J"}, {"R-EType", "9"}, {"L-EType", "9"},
                                   {"R-RoughToolID", 77}, {"R-LMatType", 4}, {"L-LMatType", 5}});
    RecordModel model;
    open(model, QString::number(id));
    // Codes no entry carries choose none, a tool that is not mounted is named
    // by its number, and the lists keep their columns.
    for (int list : {jobs::FrameTypeList, jobs::RLensMaterialList})
        EXPECT_EQ(model.jobs.ComboFields(list).listIndex, -1) << list;
    // A tool id with no list entry is still shown, named by its number.
    EXPECT_EQ(model.jobs.ComboFields(jobs::RRoughToolList).text(), QStringLiteral("Tool 77 (not mounted)"));
    // Saving with the lists untouched writes each stored code back as read.
    ASSERT_TRUE(model.SaveRecord());
    EXPECT_EQ(stored(id, "R-EType").toString(), QStringLiteral("9"));
    EXPECT_EQ(stored(id, "L-EType").toString(), QStringLiteral("9"));
    EXPECT_EQ(stored(id, "R-RoughToolID").toInt(), 77);
    EXPECT_EQ(stored(id, "R-LMatType").toInt(), 4);

    // Choosing a frame type resets both edge types; the left lens material then stores the code of
    // entry 2, as reported by chosenCode.
    model.SetFrameTypeIndex(1); // Metal
    model.jobs.SetListIndex(jobs::LLensMaterialList, 2);
    ASSERT_TRUE(model.SaveRecord());
    EXPECT_EQ(stored(id, "Type").toString(), QStringLiteral("Metallo"));
    EXPECT_EQ(stored(id, "R-EType").toString(), QStringLiteral("2"));
    EXPECT_EQ(stored(id, "L-EType").toString(), QStringLiteral("2"));
    EXPECT_EQ(stored(id, "L-LMatType").toInt(), *model.jobs.ComboFields(jobs::LLensMaterialList).chosenCode());
    // A list the user left as it was read keeps its column, NULL included.
    EXPECT_TRUE(stored(id, "R-BEVP").isNull());
}

// A frame or edge type no list entry names stays stored until another entry is chosen.
TEST_F(RecordModelTest, AnUnlistedTypeStaysUntilTheUserChooses)
{
    // Values no list names are kept through an unrelated save and replaced only when the user
    // picks an entry.
    const qlonglong id = addFrame({{"UPC", "U"}, {"JOB", "J"}, {"Type", "Unknown"}, {"R-ETYPE", "?"},
                                   {"L-ETYPE", "?"}, {"R-BEVP", 99}, {"R-RoughToolID", 4242}});
    RecordModel model;
    open(model, QString::number(id));
    // An unlisted stored type shows as empty text.
    EXPECT_EQ(model.FrameTypeText(), QString()); // shown as unknown
    // An unrelated edit makes the save rewrite the row, which must not overwrite the unlisted
    // values.
    model.SetFieldText(2, QStringLiteral("changed"));
    ASSERT_TRUE(model.SaveRecord());
    const struct {
        const char *column, *text;
    } kept[] = {{"Type", "Unknown"}, {"R-ETYPE", "?"}, {"L-ETYPE", "?"}, {"R-BEVP", "99"}, {"R-RoughToolID", "4242"}};
    for (const auto &k : kept)
        EXPECT_EQ(stored(id, k.column).toString(), QLatin1String(k.text)) << k.column;
    // Only an explicit choice replaces them; no translations are loaded in this test and Type
    // receives "Metal".
    model.SetFrameTypeIndex(1); // Metal
    ASSERT_TRUE(model.SaveRecord());
    EXPECT_EQ(stored(id, "Type").toString(), QStringLiteral("Metal"));
    EXPECT_EQ(stored(id, "R-ETYPE").toString(), QStringLiteral("2"));
    EXPECT_EQ(stored(id, "L-ETYPE").toString(), QStringLiteral("2"));
}

// Style Name was NULL and only emptied, so it stays NULL. Remarks is text and becomes "". Field
// 10, R-FCRV, is a number and becomes NULL. Manufacturer was stored as "" and stays "", not NULL.
// Untouched Notes and DBL keep their values.
TEST_F(RecordModelTest, UntouchedNullAndEmptyStayApartAndEmptiedBoxesFollowTheColumn)
{
    const qlonglong id = addFrame({{"UPC", "U"}, {"JOB", "J"}, {"Manufacturer", ""}, {"R-FCRV", 4.5},
                                   {"Remarks", "old"}, {"DBL", 18}});
    RecordModel model;
    open(model, QString::number(id));
    // Style Name (NULL) was visited: shown "" and left "".
    model.SetFieldText(3, QString());
    model.SetFieldText(records::field::Remarks, QString()); // text: ""
    model.SetFieldText(10, QString());                        // number: NULL
    ASSERT_TRUE(model.SaveRecord());
    EXPECT_FALSE(stored(id, "Style Name").isValid());
    EXPECT_FALSE(stored(id, "Notes").isValid());
    const QVariant manufacturer = stored(id, "Manufacturer");
    EXPECT_TRUE(manufacturer.isValid());
    EXPECT_EQ(manufacturer.toString(), QString());
    const QVariant remarks = stored(id, "Remarks");
    EXPECT_TRUE(remarks.isValid());
    EXPECT_EQ(remarks.toString(), QString());
    EXPECT_FALSE(stored(id, "R-FCRV").isValid());
    EXPECT_EQ(stored(id, "DBL").toDouble(), 18.0);
}

// In each case the save is refused with one critical "Missing Data" prompt naming the field's
// label. FailedField reports the index, the row keeps "A", and the edits stay in the model.
// Clearing the bad field lets the same model save.
TEST_F(RecordModelTest, ARefusedValueOrAConflictFailsTheWholeSaveAndLosesNothing)
{
    const qlonglong id = addFrame({{"UPC", "U"}, {"JOB", "J"}, {"Manufacturer", "A"}});
    const struct {
        const char *name;
        int field;
        QString value;
        const char *label;
    } refusals[] = {
        {"non-number in a number column", 28, QStringLiteral("wide"), "DBL"},
        {"text longer than its column", 3, QString(256, QLatin1Char('x')), "Name"},
        {"another number column", 10, QStringLiteral("steep"), "Frame Curve"},
    };
    // Each case opens a fresh model on the same row, so the loop restores the row at the end.
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.name);
        platform::ScopedScriptedPrompt prompt;
        RecordModel model;
        open(model, QString::number(id));
        model.SetFieldText(2, QStringLiteral("B"));
        model.SetFieldText(c.field, c.value);
        EXPECT_FALSE(model.SaveRecord());
        ASSERT_EQ(prompt->shown.size(), 1u);
        // The message names the field by its label.
        EXPECT_EQ(prompt->shown[0].text, Ok + QStringLiteral("\n\n") + QString::fromLatin1(c.label));
        EXPECT_EQ(model.LastSaveFailure(), RecordModel::SaveFailure::Field);
        EXPECT_EQ(model.FailedField(), c.field);
        EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Missing Data"));
        EXPECT_EQ(prompt->shown[0].icon, platform::Icon::Critical);
        EXPECT_EQ(stored(id, "Manufacturer").toString(), QStringLiteral("A"));
        // The controls keep the edits; once corrected the save goes through.
        EXPECT_EQ(model.FieldText(2), QStringLiteral("B"));
        model.SetFieldText(c.field, QString());
        EXPECT_TRUE(model.SaveRecord());
        EXPECT_EQ(stored(id, "Manufacturer").toString(), QStringLiteral("B"));
        ASSERT_TRUE(addFrame({}) > 0);
        // Puts the stored Manufacturer back to "A", so the next case starts from the same row.
        db::Execute(QStringLiteral("update [FrameInventory] set [Manufacturer] = 'A' where [ID] = ?"), {id});
    }

    // Another workstation changed the row after it was read.
    platform::ScopedScriptedPrompt prompt;
    RecordModel model;
    open(model, QString::number(id));
    // The row changes behind the opened model; SaveCommand must fail with one prompt and leave the
    // other writer's value.
    db::Execute(QStringLiteral("update [FrameInventory] set [Manufacturer] = 'Theirs' where [ID] = ?"), {id});
    model.SetFieldText(2, QStringLiteral("Mine"));
    EXPECT_FALSE(model.SaveCommand());
    EXPECT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(stored(id, "Manufacturer").toString(), QStringLiteral("Theirs"));

    // A deleted row is no success either.
    db::Execute(QStringLiteral("delete from [FrameInventory] where [ID] = ?"), {id});
    // After the row is deleted, the save still returns false.
    EXPECT_FALSE(model.SaveCommand());
}

// A refused first save keeps the id at "-1" and inserts nothing. Correcting the DBL field, index
// 28, then inserts exactly one row holding the earlier Job edit.
TEST_F(RecordModelTest, AFailedFirstSaveKeepsTheNewRowForTheNext)
{
    platform::ScopedScriptedPrompt prompt;
    RecordModel model;
    open(model, QStringLiteral("-1"));
    model.SetFieldText(records::field::Job, QStringLiteral("J"));
    model.SetFieldText(28, QStringLiteral("x"));
    EXPECT_FALSE(model.SaveCommand());
    EXPECT_EQ(app::CurrentRecordId, QStringLiteral("-1"));
    EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 0);
    model.SetFieldText(28, QStringLiteral("17"));
    ASSERT_TRUE(model.SaveCommand());
    EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 1);
    EXPECT_EQ(stored(app::CurrentRecordId.toLongLong(), "JOB").toString(), QStringLiteral("J"));
}

// Exit first copies the UPC into an empty Job field and then asks. Yes maps to Save, No to Close
// and Cancel to Stay, and the question itself writes nothing.
TEST_F(RecordModelTest, ExitAsksWhetherToSave)
{
    using Choice = RecordModel::ExitChoice;
    const struct {
        const char *name;
        const char *job;
        const char *upc;
        std::optional<platform::Answer> answer; // none: no question
        Choice choice;
    } cases[] = {
        {"both emptied: nothing names the job, yet the stored texts would be lost", "", "",
         platform::Answer::No, Choice::Close},
        {"UPC fills Job #, No", "", "U9", platform::Answer::No, Choice::Close},
        {"Cancel", "J2", "U", platform::Answer::Cancel, Choice::Stay},
        {"Yes", "J3", "U", platform::Answer::Yes, Choice::Save},
        {"UPC fills Job #, Yes", "", "U4", platform::Answer::Yes, Choice::Save},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own row, so no case sees another's edits.
        const qlonglong id = addFrame({{"JOB", "old"}, {"UPC", "old"}});
        platform::ScopedScriptedPrompt prompt;
        // Only cases with an answer script one; each of these cases expects the question.
        if (c.answer)
            prompt->answers = {*c.answer};
        RecordModel model;
        open(model, QString::number(id));
        model.SetFieldText(records::field::Job, QString::fromLatin1(c.job));
        model.SetFieldText(records::field::UPC, QString::fromLatin1(c.upc));
        EXPECT_EQ(model.Exit(), c.choice);
        ASSERT_EQ(prompt->shown.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(prompt->shown[0].text, QStringLiteral("Do you want to save changes?"));
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Save Current Job"));
            EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::YesNoCancel);
        }
        // Expected text is the Job typed in when non-empty, otherwise the UPC that Exit copied.
        EXPECT_EQ(model.FieldText(records::field::Job),
                  QString::fromLatin1(*c.job ? c.job : c.upc)); // the UPC was copied before the question
        EXPECT_EQ(stored(id, "JOB").toString(), QStringLiteral("old")); // the question saves nothing
    }
}

// A picture under 100 pixels wide is not stored. On open, columns under 1000 bytes or undecodable
// bytes give no picture, yet every column is written back as read until the picture is changed.
TEST_F(RecordModelTest, TheStoredPictureKeepsItsBytesAndObeysTheThresholds)
{
    // Width: 100 pixels are stored, 99 are not.
    for (const int width : {100, 99}) {
        RecordModel model;
        open(model, QStringLiteral("-1"));
        model.SetFieldText(records::field::Job, QStringLiteral("J"));
        // Saving converts the picture; at width 99 the column is saved empty instead.
        model.SetScannedPicture(picture(width));
        ASSERT_TRUE(model.SaveCommand());
        const QByteArray bytes = stored(app::CurrentRecordId.toLongLong(), "ScannedImage").toByteArray();
        if (width == 100) {
            // The "BM" signature shows the picture is stored as BMP.
            EXPECT_TRUE(bytes.startsWith("BM"));
            EXPECT_EQ(QImage::fromData(bytes).width(), 100);
        } else {
            EXPECT_TRUE(bytes.isEmpty());
        }
    }

    // At opening: fewer than 1000 bytes are no picture; what is stored stays until the picture changes.
    const QByteArray jpeg = encoded(picture(400, 300), "JPG");
    // The JPEG must reach the 1000-byte threshold, so that its case tests decoding rather than
    // size.
    ASSERT_GE(jpeg.size(), 1000);
    // A BMP cut to 999 bytes, one byte below the threshold, so it must not load.
    QByteArray short999 = encoded(picture(120), "BMP");
    short999.resize(999);
    // A small BMP padded with zeros to exactly 1000 bytes; it still decodes and sits on the
    // threshold, so it loads.
    QByteArray exactly1000 = encoded(picture(120, 2), "BMP");
    exactly1000.append(QByteArray(1000 - exactly1000.size(), '\0'));
    ASSERT_EQ(exactly1000.size(), 1000);
    // Long enough, but no format decodes it, so no picture is loaded.
    const QByteArray undecodable(2000, 'x');
    // kept is true in every case: an unrelated save writes back the column as read, whether or not
    // a picture was loaded.
    const struct {
        const char *name;
        QVariant column;
        bool loaded;
        bool kept;
    } cases[] = {
        {"NULL", QVariant(), false, true},
        {"999 bytes", short999, false, true},
        {"1000 bytes", exactly1000, true, true},
        {"a JPEG", jpeg, true, true},
        {"bytes no decoder reads", undecodable, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qlonglong id = addFrame({{"JOB", "J"}, {"ScannedImage", c.column}});
        RecordModel model;
        open(model, QString::number(id));
        EXPECT_EQ(!model.ScannedPicture().isNull(), c.loaded);
        model.SetFieldText(2, QStringLiteral("changed"));
        ASSERT_TRUE(model.SaveRecord());
        const QVariant after = stored(id, "ScannedImage");
        // Validity must match, so that a NULL column is not turned into an empty one.
        EXPECT_EQ(after.isValid(), c.column.isValid());
        EXPECT_EQ(after.toByteArray(), c.kept ? c.column.toByteArray() : QByteArray());
    }
    // No scratch file in the program folder.
    EXPECT_EQ(QDir(db.folder()).entryList({QStringLiteral("*.bmp")}, QDir::Files).size(), 0);

    // The shape editor replaces or clears the picture: stored as BMP, or "".
    const qlonglong id = addFrame({{"JOB", "J"}, {"ScannedImage", jpeg}});
    RecordModel model;
    open(model, QString::number(id));
    // Before any change, the length reports the stored JPEG's byte count.
    EXPECT_EQ(model.ScannedImageLength(), jpeg.size());
    model.SetScannedPicture(picture(150));
    ASSERT_TRUE(model.SaveRecord());
    EXPECT_TRUE(stored(id, "ScannedImage").toByteArray().startsWith("BM"));
    // Clearing drops the picture, so the next save stores an empty column.
    model.ClearScannedImage();
    EXPECT_EQ(model.ScannedImageLength(), 0);
    ASSERT_TRUE(model.SaveRecord());
    EXPECT_TRUE(stored(id, "ScannedImage").toByteArray().isEmpty());
}

// A 10-character trace goes straight to the eye choice with action "EDIT"; 9 characters asks
// first. Yes gives "NEW". No or Cancel sets ShapeDeclined and a ShapeEditorResult of 3, skips the
// choice and saves nothing. A result of 3 left by the editor also ends the run unsaved.
TEST_F(RecordModelTest, CommandLineRunAsksOnlyWithoutAShape)
{
    const struct {
        const char *name;
        int traceLength;
        std::optional<platform::Answer> answer; // none: no question
        int resultAfterChoice;                   // what the shape editor left; -1: no eye choice
        const char *editAction;
        bool saved;
    } cases[] = {
        {"10 characters edit at once", 10, std::nullopt, 1, "EDIT", true},
        {"9 characters ask, Yes", 9, platform::Answer::Yes, 0, "NEW", true},
        // Declined: nothing was edited, so nothing is saved and the run ends as discarded.
        {"No declines", 9, platform::Answer::No, -1, "", false},
        {"Cancel declines", 9, platform::Answer::Cancel, -1, "", false},
        {"discarded shape", 10, std::nullopt, 3, "EDIT", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the edit action left by the previous case through a throwaway model, before the
        // model under test is built.
        RecordModel().SetEditAction(QString());
        app::ShapeEditorResult = 0;
        const qlonglong id = addFrame({{"JOB", "J"}, {"R-TraceData", QString(c.traceLength, QLatin1Char('1'))}});
        platform::ScopedScriptedPrompt prompt;
        if (c.answer)
            prompt->answers = {*c.answer};
        int choices = 0;
        // CommandLineRun calls this hook for the eye choice. It counts calls, checks the action
        // set before it and edits field 2 through the link. It also sets the result that decides
        // whether the run saves.
        records::OpenEyeChoice = [&](records::RecordEditorLink &record) {
            ++choices;
            EXPECT_EQ(record.EditAction(), QString::fromLatin1(c.editAction));
            record.SetFieldText(2, QStringLiteral("edited"));
            app::ShapeEditorResult = c.resultAfterChoice;
        };
        RecordModel model;
        open(model, QString::number(id));
        EXPECT_EQ(model.CommandLineRun(), c.saved);
        const bool declined = c.answer && *c.answer != platform::Answer::Yes;
        EXPECT_EQ(model.ShapeDeclined, declined);
        if (declined) {
            EXPECT_EQ(app::ShapeEditorResult, 3);
        }
        EXPECT_EQ(prompt->shown.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(prompt->shown[0].text, QStringLiteral("There is currently no shape information associated "
                                                             "with this frame,do you want to created your own shape?"));
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Edit Shape"));
        }
        // resultAfterChoice is -1 only in the declined cases, where the hook must never be called.
        EXPECT_EQ(choices, c.resultAfterChoice < 0 ? 0 : 1);
        EXPECT_EQ(model.EditAction(), QString::fromLatin1(c.editAction));
        // The hook's edit reaches the row only when the run saved; otherwise Manufacturer stays
        // empty.
        EXPECT_EQ(stored(id, "Manufacturer").toString(),
                  c.saved && choices ? QStringLiteral("edited") : QString());
    }

    // A save that fails is reported to the caller.
    app::ShapeEditorResult = 0;
    platform::ScopedScriptedPrompt prompt;
    prompt->answers = {platform::Answer::No};
    RecordModel model;
    // No row has this id; with the question answered No, the run must report failure.
    open(model, QStringLiteral("12345"));
    EXPECT_FALSE(model.CommandLineRun());
}
