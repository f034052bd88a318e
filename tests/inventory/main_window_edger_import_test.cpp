// Jobs imported by the edger import window over stored frames, as Job Export
// then sends them.

#include "main_window_fixture.h"

#include "import/edger/frm_import_quarn_trace_data.h"
#include "platform/settings_store.h"
#include "support/test_support.h"
#include "widgets/frm_select_folder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace
{

using testsupport::packet;

const QByteArray Trace = packet({"TRCFMT=1;8;E;R;F", "R=2500;2400;2300;2400;2500;2400;2300;2400",
                                 "TRCFMT=1;8;E;L;F", "R=2500;2400;2300;2400;2500;2400;2300;2400"});

// The text of each cell a view draws, by row and column.
class DrawnCells : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
        if (element == CE_ItemViewItem && item)
            texts[{item->index.row(), item->index.column()}] = item->text;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable std::map<std::pair<int, int>, QString> texts;
};

// A cell's text with its line breaks as a view draws them.
QString asDrawn(QString text)
{
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

} // namespace

class EdgerImportWindow : public MainWindow
{
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        platform::SaveSetting(QStringLiteral("LastJobImportDir"), in.path());
        platform::SaveSetting(QStringLiteral("LastJobExportDir"), out.path());
        runner.emplace([this](QDialog &dialog) {
            if (const std::optional<int> result = importAllOrChooseFolder(dialog))
                return *result;
            if (auto *record = qobject_cast<frmFrameEditHighRes *>(&dialog)) {
                if (editor)
                    editor(*record);
                return static_cast<int>(QDialog::Accepted);
            }
            return login(true)(dialog);
        });
        ASSERT_TRUE(w.Form_Load());
    }
    void TearDown() override
    {
        w.Command2_Click();
        MainWindow::TearDown();
    }

    // Imports one job file by "Import Edger Job Data" with the window's defaults.
    void importJob(const QByteArray &bytes)
    {
        QDir(in.path()).removeRecursively();
        QDir().mkpath(in.path());
        testsupport::writeFile(QDir(in.path()).filePath(QStringLiteral("job.vca")), bytes);
        w.mnuImportJobData->trigger();
    }
    // Job Export of the selected row: the file's text.
    QByteArray jobExport()
    {
        QDir(out.path()).removeRecursively();
        QDir().mkpath(out.path());
        w.cmdJobExport->click();
        const QStringList files = QDir(out.path()).entryList(QDir::Files);
        EXPECT_EQ(files.size(), 1);
        return files.isEmpty() ? QByteArray()
                               : testsupport::readFile(QDir(out.path()).filePath(files.first()));
    }
    static QByteArrayList lines(const QByteArray &text) { return text.split('\n'); }
    // Every column of the stored row but its ID, "name=value".
    static QStringList row(qlonglong id)
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id});
        QStringList values;
        for (int i = 1; i < rs.fieldCount(); ++i)
            values << rs.fieldName(i) + QLatin1Char('=') + rs.text(rs.fieldName(i));
        return values;
    }

    QTemporaryDir in, out;
    std::optional<platform::ScopedDialogRunner> runner;
    // What a test does in the record window Edit Frame opens.
    std::function<void(frmFrameEditHighRes &)> editor;
    frmFrameInventory w;
};

// Another job of the same frame (manufacturer, style and eye size) that gives
// only a trace takes none of the stored job's settings: Job Export sends what
// it sends for the same packet imported as a new row.
TEST_F(EdgerImportWindow, AnotherJobOfTheSameFrameTakesNoneOfTheStoredJobsSettings)
{
    const QByteArray j700 =
        packet({"REQ=FIL", "JOB=J700", "FMFR=Acme", "FRAM=Nova", "EYESIZ=52", "REM=Rush for Mrs. K",
                "BSIZ=1.00", "FTYP=1", "ETYP=1", "BEVP=3;4", "FCRV=5.25", "LMATTYPE=2", "POLISH=1",
                "_QVX_BEVA=F;12", "_QVX_ROUGH_TOOL=9;14", "_QVX_FINISH_TOOL=14;14"}) +
        Trace;
    const QByteArray j800 = packet({"REQ=FIL", "JOB=J800", "FMFR=Acme", "FRAM=Nova", "EYESIZ=52"}) + Trace;
    importJob(j700);
    ASSERT_EQ(w.frrs().text(QStringLiteral("JOB")), QStringLiteral("J700"));
    const qlonglong id = w.frrs().value(QStringLiteral("ID")).toLongLong();
    const QByteArray sent700 = jobExport();
    const char *const settings[] = {
        "REM=Rush for Mrs. K\r",   "BSIZ=1.00\r",           "BEVP=3;4\r",
        "FCRV=5.25;5.25\r",        "_QVX_BEVA=F;12;F;12\r", "_QVX_ROUGH_TOOL=9;14\r",
        "_QVX_FINISH_TOOL=14;14\r"};
    for (const char *line : settings)
        ASSERT_TRUE(lines(sent700).contains(line)) << line << "\n" << sent700.toStdString();

    importJob(j800);
    ASSERT_EQ(w.frrs().value(QStringLiteral("ID")).toLongLong(), id) << "the stored frame is updated";
    ASSERT_EQ(w.frrs().text(QStringLiteral("JOB")), QStringLiteral("J800"));
    const QByteArray sent800 = jobExport();
    for (const char *line : settings)
        EXPECT_FALSE(lines(sent800).contains(line)) << line;
    const QStringList updated = row(id);

    // The same packet as a new row.
    db::Execute(QStringLiteral("delete from [FrameInventory]"));
    importJob(j800);
    const qlonglong added = w.frrs().value(QStringLiteral("ID")).toLongLong();
    ASSERT_NE(added, id);
    EXPECT_EQ(row(added), updated);
    EXPECT_EQ(jobExport(), sent800);
}

// An eye an import leaves without edge-finish segments is no longer Custom:
// it takes the type the packet gives, else the frame type's code (Custom,
// the type of segments, is none), and the record window names what Job
// Export sends.
TEST_F(EdgerImportWindow, AnEyeLeftWithoutSegmentsIsNoLongerCustom)
{
    const QByteArray both = packet({"_BEVEL=R;1;0;9000", "_BEVEL=L;1;0;9000"});
    const struct {
        QByteArray segments; // the stored job's
        const char *etyp;    // the new trace's ETYP= record, none for nullptr
        const char *type, *caption, *sentEtyp, *sentFtyp;
    } cases[] = {
        {both, nullptr, "Unknown", "Edge Type: Unknown", "ETYP=0", "FTYP=0"},
        {both, "ETYP=?", "Unknown", "Edge Type: Unknown", "ETYP=0", "FTYP=0"},
        {both, "ETYP=3", "Groove", "Edge Type: Groove", "ETYP=3", "FTYP=3"},
        // The right eye kept its plastic bevel: the frame type the window shows.
        {packet({"_BEVEL=L;1;0;9000"}), nullptr, "Plastic", "Edge Type: Bevel", "ETYP=1", "FTYP=1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.segments.toStdString() + (c.etyp ? c.etyp : "no ETYP"));
        db::Execute(QStringLiteral("delete from [FrameInventory]"));
        importJob(packet({"REQ=FIL", "JOB=J5", "FMFR=Acme", "FRAM=Nova", "EYESIZ=52", "FTYP=1", "ETYP=1"}) +
                  c.segments + Trace);
        ASSERT_EQ(w.frrs().text(QStringLiteral("Type")), QStringLiteral("Custom"));
        const qlonglong id = w.frrs().value(QStringLiteral("ID")).toLongLong();
        importJob(packet({"REQ=FIL", "JOB=J5", "FMFR=Acme", "FRAM=Nova", "EYESIZ=52"}) +
                  (c.etyp ? packet({c.etyp}) : QByteArray()) + Trace);
        ASSERT_EQ(w.frrs().value(QStringLiteral("ID")).toLongLong(), id);
        EXPECT_EQ(w.frrs().text(QStringLiteral("Type")), QLatin1String(c.type));

        QStringList captions;
        editor = [&](frmFrameEditHighRes &record) {
            record.Timer1_Timer();
            captions = {record.EdgeTypeLabel[0]->text(), record.EdgeTypeLabel[1]->text()};
        };
        w.cmdEdit_Click();
        editor = nullptr;
        EXPECT_EQ(captions, (QStringList{c.caption, c.caption}));
        const QByteArrayList sent = lines(jobExport());
        EXPECT_TRUE(sent.contains(QByteArray(c.sentEtyp) + '\r'));
        EXPECT_TRUE(sent.contains(QByteArray(c.sentFtyp) + '\r'));
        EXPECT_FALSE(std::any_of(sent.begin(), sent.end(),
                                 [](const QByteArray &l) { return l.startsWith("_BEVEL="); }));
    }
}

// What the program does not read travels whole, however long: a job whose
// lab records and thickness blocks hold 5,921 characters keeps them, and
// Job Export sends them in place and in order.
TEST_F(EdgerImportWindow, ALongUnreadTextIsKeptAndSentWhole)
{
    const QByteArray job =
        testsupport::readFile(QStringLiteral(VANTREL_EDGER_PACKETS "/thickness_blocks.vca"));
    const qsizetype from = job.indexOf("LAB="), to = job.indexOf("TRCFMT=1;100;E;L;F");
    ASSERT_TRUE(from > 0 && to > from);
    const QByteArray unread = job.mid(from, to - from);
    ASSERT_GT(unread.size(), 5900);
    importJob(job);
    ASSERT_EQ(w.frrs().text(QStringLiteral("JOB")), QStringLiteral("T5900"));
    const qlonglong id = w.frrs().value(QStringLiteral("ID")).toLongLong();
    EXPECT_EQ(stored(id, QStringLiteral("Data1")).toLatin1() + "\r\n", unread);
    EXPECT_TRUE(jobExport().contains(unread));
}

// A kept text far longer than a cell shows: the list draws its beginning (the
// whole text took the list half a minute), while the row, a copy of the cell
// and Job Export keep it whole. Every other cell is drawn as it stands.
TEST_F(EdgerImportWindow, TheListDrawsTheBeginningOfALongUnreadText)
{
    QByteArray unread;
    for (int i = 0; unread.size() < 200000; ++i)
        unread += "LAB=" + QByteArray::number(i) + ";THKP;1.85;2.10;2.45;3.05;3.60;4.15\r\n";
    importJob(packet({"REQ=FIL", "JOB=J77", "FMFR=Acme", "FRAM=Nova", "EYESIZ=52"}) + unread + Trace);
    ASSERT_EQ(w.frrs().text(QStringLiteral("JOB")), QStringLiteral("J77"));
    const qlonglong id = w.frrs().value(QStringLiteral("ID")).toLongLong();
    const QString kept = QString::fromLatin1(unread.chopped(2));
    ASSERT_EQ(stored(id, QStringLiteral("Data1")), kept);

    QTableView &grid = *w.DataGrid1;
    const QModelIndex cell =
        w.listModel()->index(w.frrs().position(), w.frrs().fieldIndex(QStringLiteral("Data1")));
    DrawnCells drawn;
    grid.setStyle(&drawn);
    const auto restore = qScopeGuard([&grid] { grid.setStyle(nullptr); });
    w.show();
    grid.scrollTo(cell);
    grid.viewport()->grab();

    ASSERT_TRUE(drawn.texts.count({cell.row(), cell.column()}));
    const QString shown = drawn.texts.at({cell.row(), cell.column()});
    EXPECT_GE(shown.size(), 400) << "as much as the widest cell shows";
    EXPECT_LE(shown.size(), 1001);
    EXPECT_TRUE(shown == asDrawn(kept.left(shown.size() - 1)) + QChar(0x2026));
    for (const auto &[at, text] : drawn.texts) {
        if (at != std::pair(cell.row(), cell.column())) {
            EXPECT_EQ(text, asDrawn(w.listModel()->index(at.first, at.second).data().toString()))
                << at.first << ", " << at.second;
        }
    }
    EXPECT_TRUE(cell.data().toString() == kept);

    grid.setCurrentIndex(cell);
    QTest::keySequence(&grid, QKeySequence::Copy);
    EXPECT_TRUE(QApplication::clipboard()->text() == kept);
    EXPECT_EQ(w.frrs().value(QStringLiteral("ID")).toLongLong(), id);
    EXPECT_TRUE(jobExport().contains(unread));
}
