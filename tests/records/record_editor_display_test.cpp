// What the record editor shows and stores: typed texts kept as typed while
// the export carries them on one line.

#include "records/frm_frame_edit_high_res.h"

#include "record_window_fixture.h"
#include "import/edger/edger_import.h"
#include "support/test_support.h"
#include "trace/packet_writer.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

class RecordDisplayTest : public RecordWindowTest
{
protected:
    // Replaces a box's text as the user does: focus, select all, type.
    void type(int field, const QString &text)
    {
        focus(window->txtFields[field]);
        selectAll(field);
        QTest::keyClicks(window->txtFields[field], text);
    }
    // Pastes into a box, its text replaced.
    void paste(int field, const QString &text)
    {
        focus(window->txtFields[field]);
        selectAll(field);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(window->txtFields[field], Qt::Key_V, Qt::ControlModifier);
    }
    void selectAll(int field)
    {
        if (auto *line = qobject_cast<QLineEdit *>(window->txtFields[field]))
            line->selectAll();
        else
            static_cast<QPlainTextEdit *>(window->txtFields[field])->selectAll();
    }
    platform::ScopedScriptedPrompt prompt;
};

// Line breaks, packet separators and letters Windows-1252 lacks, typed or
// pasted, stay in the record as typed; Job Export carries each text on its
// own line with the one cleaning rule, so no text adds a record.
TEST_F(RecordDisplayTest, TypedTextsAreKeptAndExportedOnTheirOwnLines)
{
    open(QStringLiteral("-1"));
    const QString file = db.file(QStringLiteral("J7.Job"));
    window->ExportFrameData = [&](short, int exportType) {
        mod_Quarn_DB::WriteOMAFile(file, exportType, app::CurrentRecordId);
    };
    type(records::field::Job, QStringLiteral("J7"));
    paste(records::field::UPC, QStringLiteral("123\nDBL=49.5"));
    type(records::field::Manufacturer, QStringLiteral("Acme;Optik"));
    paste(records::field::StyleName, QString::fromUtf8("\u0141\u00f3d\u017a"));
    paste(records::field::Remarks, QStringLiteral("line one\nJOB=999999"));
    focus(window->txtFields[records::field::Manufacturer]);
    QTest::mouseClick(window->JobExportCommand, Qt::LeftButton);
    QApplication::processEvents();

    const qlonglong id = app::CurrentRecordId.toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(stored(id, "UPC").toString(), QStringLiteral("123\nDBL=49.5"));
    EXPECT_EQ(stored(id, "Manufacturer").toString(), QStringLiteral("Acme;Optik"));
    EXPECT_EQ(stored(id, "Style Name").toString(), QString::fromUtf8("\u0141\u00f3d\u017a"));
    EXPECT_EQ(stored(id, "Remarks").toString(), QStringLiteral("line one\nJOB=999999"));
    EXPECT_TRUE(stored(id, "DBL").isNull());

    const QList<QByteArray> lines = testsupport::readFile(file).split('\n');
    const auto records = [&](const QByteArray &label) {
        QList<QByteArray> found;
        for (const QByteArray &line : lines)
            if (line.startsWith(label))
                found << line.trimmed();
        return found;
    };
    EXPECT_EQ(records("FUPC="), QList<QByteArray>{"FUPC=123 DBL-49.5"});
    EXPECT_EQ(records("FMFR="), QList<QByteArray>{"FMFR=Acme-Optik"});
    EXPECT_EQ(records("FRAM="), QList<QByteArray>{"FRAM=-\xf3" "d-"});
    EXPECT_EQ(records("REM="), QList<QByteArray>{"REM=line one JOB-999999"});
    EXPECT_TRUE(records("DBL=").isEmpty());
    EXPECT_TRUE(records("JOB=").isEmpty());

    // The edger import of that packet gives one frame holding the texts as
    // the packet carries them.
    window.reset();
    ASSERT_EQ(db::Execute(QStringLiteral("delete from [FrameInventory]")), 1);
    edgerimport::ImportContext context;
    context.CommandLineJobMode = false;
    ASSERT_EQ(edgerimport::ImportThisQuarnJobFile(file, QString(), context).outcome, importing::Outcome::Added);
    const qlonglong back = app::CurrentRecordId.toLongLong();
    EXPECT_EQ(stored(back, "UPC").toString(), QStringLiteral("123 DBL-49.5"));
    EXPECT_EQ(stored(back, "Manufacturer").toString(), QStringLiteral("Acme-Optik"));
    EXPECT_EQ(stored(back, "Style Name").toString(), QString::fromUtf8("-\u00f3d-"));
    EXPECT_EQ(stored(back, "Remarks").toString(), QStringLiteral("line one JOB-999999"));
    EXPECT_NE(stored(back, "DBL").toDouble(), 49.5);
    EXPECT_NE(stored(back, "JOB").toString(), QStringLiteral("999999"));
}
