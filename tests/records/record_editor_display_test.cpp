// What the record editor shows: the focus colour on the box being edited
// only, the Detail tab's codes, numbers in one form, every list and box at its
// full height, the measures in sight on every tab, a title for a new record,
// and typed texts kept as typed while the export carries them on one line.

#include "records/frm_frame_edit_high_res.h"

#include "drill/drill_records.h"
#include "import/edger/edger_import.h"
#include "record_window_fixture.h"
#include "support/test_support.h"
#include "trace/packet_writer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace
{
const QColor FocusColour(255, 255, 0);
} // namespace

class RecordDisplayTest : public RecordWindowTest
{
protected:
    // The text boxes in the focus colour, "*" marking the one that has the focus.
    QString painted() const
    {
        QStringList boxes;
        for (int i = 0; i < records::TextFieldCount; ++i) {
            QWidget *box = window->txtFields[i];
            if (box && box->palette().color(QPalette::Base) == FocusColour)
                boxes << QString::number(i) + (QApplication::focusWidget() == box ? "*" : "");
        }
        return boxes.join(QLatin1Char(' '));
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(keyboard(), static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }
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
    void save()
    {
        QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
        QApplication::processEvents();
    }
    platform::ScopedScriptedPrompt prompt;
};

// Import Image -> Discard hands the keyboard back to the box being edited; the
// focus colour then moves with the focus and no other box keeps it.
TEST_F(RecordDisplayTest, AfterADiscardedImportOnlyTheFocusedBoxShowsTheFocusColour)
{
    int imports = 0;
    records::OpenShapeEditor = [&](records::RecordEditorLink &) { ++imports; }; // discarded
    open(QStringLiteral("-1"));
    QTest::keyClicks(window->txtFields[records::field::Job], QStringLiteral("J1"));
    QStringList seen{painted()};
    key(Qt::Key_I, Qt::AltModifier);
    ASSERT_EQ(imports, 1);
    seen << painted();
    key(Qt::Key_Tab);
    seen << painted();
    key(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Acme"));
    key(Qt::Key_V, Qt::AltModifier);
    seen << painted();
    EXPECT_EQ(seen, (QStringList{"26*", "26*", "1*", "2*"}));
    EXPECT_EQ(stored(app::CurrentRecordId.toLongLong(), "Manufacturer").toString(), QStringLiteral("Acme"));
}

// A code box on the Detail tab shows the code the save stores: the list's
// choice as soon as it is made.
TEST_F(RecordDisplayTest, TheDetailTabsCodeBoxesFollowTheListChoice)
{
    const qlonglong id = addFrame({{"JOB", "J1"}, {"R-BEVP", 1}, {"L-BEVP", 1}, {"R-LMatType", 2}});
    open(QString::number(id));
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(window->SSTab2->isTabVisible(2));
    EXPECT_EQ(window->BEVP[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(window->LMATTYPE[0]->text(), QStringLiteral("2"));
    focus(window->ComboFields[jobs::RBevelPlacementList]);
    ASSERT_TRUE(window->ComboFields[jobs::RBevelPlacementList]->view()->isVisible()); // opened by the focus
    key(Qt::Key_Right); // Fixed -> Percent
    EXPECT_EQ(window->BEVP[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(window->BEVP[1]->text(), QStringLiteral("1")); // a stored row's left eye follows no choice
    save();
    EXPECT_EQ(stored(id, "R-BEVP").toInt(), 2);
    EXPECT_EQ(window->BEVP[0]->text(), QStringLiteral("2"));
    window.reset();
    open(QString::number(id));
    EXPECT_EQ(window->BEVP[0]->text(), QStringLiteral("2"));
}

// A number shows in one form whether typed, saved or reopened: the box's
// trailing zeros are added to a stored value too, and no decimal is dropped.
TEST_F(RecordDisplayTest, ABevelModifierShowsOneFormTypedSavedAndReopened)
{
    constexpr int RBevM = 8;
    const qlonglong id = addFrame({{"JOB", "J1"}, {"R-BEVP", 1}});
    open(QString::number(id));
    type(RBevM, QStringLiteral("0.5"));
    focus(window->txtFields[records::field::Manufacturer]);
    EXPECT_EQ(window->fieldWidgetText(RBevM), QStringLiteral("0.50"));
    save();
    EXPECT_EQ(stored(id, "R-BEVM").toDouble(), 0.5);
    EXPECT_EQ(window->fieldWidgetText(RBevM), QStringLiteral("0.50"));
    window.reset();

    const struct {
        int placement;
        QVariant stored;
        const char *shown;
    } cases[] = {{1, 0.5, "0.50"}, {1, 12, "12"}, {1, 1.255, "1.255"}, {2, 0.5, "0.5"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        const qlonglong row = addFrame({{"JOB", "J2"}, {"R-BEVP", c.placement}, {"R-BEVM", c.stored}});
        open(QString::number(row));
        EXPECT_EQ(window->fieldWidgetText(RBevM), QLatin1String(c.shown));
        save(); // unchanged: nothing written
        EXPECT_EQ(stored(row, "R-BEVM"), c.stored);
        window.reset();
    }
}

// Every list and box of the job tab, and each measure box, is as tall as its
// text needs ("Dynamic" keeps its descender); the measures stay in sight under
// the pictures whichever tab is chosen; a new record has a title.
TEST_F(RecordDisplayTest, ListsBoxesAndMeasuresShowWhole)
{
    open(QStringLiteral("-1"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("New Frame"));
    QWidget *jobTab = window->SSTab2->widget(0);
    QList<QWidget *> controls;
    for (QComboBox *list : jobTab->findChildren<QComboBox *>())
        controls << list;
    for (QLineEdit *box : jobTab->findChildren<QLineEdit *>())
        controls << box;
    for (QGroupBox *frame : window->Frame3) {
        for (QLineEdit *box : frame->findChildren<QLineEdit *>())
            controls << box;
    }
    ASSERT_GT(controls.size(), 30);
    for (QWidget *control : controls) {
        if (control->isVisible()) {
            EXPECT_GE(control->height(), control->minimumSizeHint().height()) << control->objectName().toStdString();
        }
    }
    EXPECT_EQ(window->ComboFields[jobs::REdgeAngleMethodList]->currentText(), QStringLiteral("Dynamic"));
    window.reset();

    open(QString::number(addFrame({{"JOB", "J1"}})));
    key(Qt::Key_S, Qt::ControlModifier);
    for (int tab : {0, 2, 3}) {
        SCOPED_TRACE(tab);
        window->SSTab2->setCurrentIndex(tab);
        window->Timer1_Timer();
        for (QGroupBox *frame : window->Frame3) {
            EXPECT_TRUE(frame->isVisible());
            EXPECT_FALSE(frame->geometry().intersects(window->SSTab2->geometry()));
        }
    }
}

// Line breaks, packet separators and letters Windows-1252 lacks, typed or
// pasted, stay in the record as typed; Job Export carries each text on its
// own line with the one cleaning rule, so no text adds a record.
TEST_F(RecordDisplayTest, TypedTextsAreKeptAndExportedOnTheirOwnLines)
{
    open(QStringLiteral("-1"));
    const QString file = db.file(QStringLiteral("J7.Job"));
    window->ExportFrameData = [&](short, int exportType) {
        mod_Quarn_DB::WriteOMAFile(file, exportType, app::CurrentRecordId,
                                   mod_Quarn_NewOMAcode::BuildDrillRecords);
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

// A box size typed on the Detail tab (Ctrl+S) is the one Job Export sends:
// in the edger's kept BSIZ= line of an imported job, or as a record of its
// own for a record that has none.
TEST_F(RecordDisplayTest, ATypedBoxSizeIsTheOneTheExportSends)
{
    using namespace records::exchange;
    const QString job = db.file(QStringLiteral("B1.vca"));
    testsupport::writeFile(job, "JOB=B1\r\nFMFR=Public\r\nFRAM=Box\r\nEYESIZ=52\r\nBSIZ=1.00;1.00\r\nXSTATION=7\r\n"
                                "TRCFMT=1;4;E;R;F\r\nR=2500;2000;2500;2000\r\nTRCFMT=1;4;E;L;F\r\n"
                                "R=2500;2000;2500;2000\r\n");
    edgerimport::ImportContext context;
    context.CommandLineJobMode = false;
    ASSERT_EQ(edgerimport::ImportThisQuarnJobFile(job, QString(), context).outcome, importing::Outcome::Added);
    const QString imported = app::CurrentRecordId;
    const struct {
        QString id; // "-1": a new record
        const char *right, *left;
        QByteArrayList sent;
    } cases[] = {
        {imported, "2.5", "0.75", {"BSIZ=2.50;0.75"}},
        {QStringLiteral("-1"), "1.25", "0", {"BSIZ=1.25;0.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        open(c.id);
        const QString file = db.file(QStringLiteral("export.vca"));
        window->ExportFrameData = [&](short, int exportType) {
            mod_Quarn_DB::WriteOMAFile(file, exportType, app::CurrentRecordId,
                                       mod_Quarn_NewOMAcode::BuildDrillRecords);
        };
        if (c.id == QLatin1String("-1"))
            type(records::field::Job, QStringLiteral("B2"));
        key(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(window->SSTab2->isTabVisible(2));
        window->SSTab2->setCurrentIndex(2);
        type(RBoxSize, QString::fromLatin1(c.right));
        type(LBoxSize, QString::fromLatin1(c.left));
        save();
        const qlonglong id = app::CurrentRecordId.toLongLong();
        EXPECT_EQ(stored(id, "R-BSIZ").toDouble(), QByteArray(c.right).toDouble());
        EXPECT_EQ(stored(id, "L-BSIZ").toDouble(), QByteArray(c.left).toDouble());
        QTest::mouseClick(window->JobExportCommand, Qt::LeftButton);
        QApplication::processEvents();
        QByteArrayList bsiz;
        for (const QByteArray &line : testsupport::readFile(file).split('\n'))
            if (line.startsWith("BSIZ="))
                bsiz << line.trimmed();
        EXPECT_EQ(bsiz, c.sent);
        window.reset();
    }
}
