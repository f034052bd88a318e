/*
 * Tests the frame editor window itself: its layout and defaults on a new row, keyboard shortcuts
 * and the exit paths, printing, the hidden command-line run, and how its lists are painted across
 * two showings. Each test sets app::CurrentRecordId, builds the window, calls Form_Load and then
 * checks the window, the model and the rows stored. SetUp turns every platform wait into an
 * immediate return so the tests never pause, and TearDown removes that override for the tests that
 * follow.
 */
#include "records/frm_frame_edit_high_res.h"

#include "base/app_globals.h"
#include "base/twips.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "platform/wait.h"
#include "trace/trace_picture_box.h"
#include "records_fixture.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QSet>
#include <QStyleOptionComplex>
#include <QStyleFactory>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class RecordEditorWindowTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        platform::setWaitOverride([](double) {});
    }
    void TearDown() override
    {
        platform::setWaitOverride({});
        RecordsTest::TearDown();
    }
};

TEST_F(RecordEditorWindowTest, ANewRowOpensWithTheNewJobDefaults)
{
    frmFrameEditHighRes window;
    int refreshes = 0;
    window.FindEditIDShowAll = [&] { ++refreshes; };
    ASSERT_TRUE(window.Form_Load());
    // The window's size is set in twips; twipsSize converts 15345 by 11100 twips to pixels.
    EXPECT_EQ(window.size(), app::twipsSize(15345, 11100));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    records::RecordModel &model = window.model();
    EXPECT_TRUE(model.isNewRow());
    EXPECT_TRUE(model.jobs.NewRecordFollowsRight);
    EXPECT_FALSE(model.jobs.LoadingRecord);
    // A new row shows field 9 as "0.0" in both the model and its box.
    EXPECT_EQ(model.FieldText(9), QStringLiteral("0.0"));
    EXPECT_EQ(model.FrameTypeText(), QStringLiteral("Plastic"));
    EXPECT_EQ(model.FieldText(records::field::Job), QString());
    EXPECT_EQ(window.fieldWidgetText(9), QStringLiteral("0.0"));
    EXPECT_FALSE(window.cmdUpdate->isHidden());
    EXPECT_TRUE(window.Command6->isHidden());
    EXPECT_TRUE(window.SSTab2->isTabVisible(0));
    for (int tab : {1, 2, 3})
        EXPECT_FALSE(window.SSTab2->isTabVisible(tab)) << tab;
    EXPECT_TRUE(window.Timer1->isActive());

    // Exit without Job # or UPC closes at once and refreshes nothing for "-1".
    platform::ScopedScriptedPrompt prompt;
    window.Command1_Click();
    EXPECT_TRUE(window.Unloaded());
    EXPECT_EQ(prompt->shown.size(), 0u);
    EXPECT_EQ(refreshes, 1); // asked; the main window ignores a negative ID
    // Unloading also closes the model's primary recordset.
    EXPECT_FALSE(model.adoPrimaryRs.isOpen());
}

TEST_F(RecordEditorWindowTest, KeysShowTheDetailTabsAndRunCommands)
{
    const qlonglong id = addFrame({{"JOB", "J1"}, {"Manufacturer", "Acme"}});
    app::CurrentRecordId = QString::number(id);
    frmFrameEditHighRes window;
    ASSERT_TRUE(window.Form_Load());
    window.show();
    EXPECT_EQ(window.fieldWidgetText(2), QStringLiteral("Acme"));

    // Ctrl+S shows Detail tabs 2 and 3 on a stored row, but tab 1 stays hidden.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window.SSTab2->isTabVisible(1));
    EXPECT_TRUE(window.SSTab2->isTabVisible(2));
    EXPECT_TRUE(window.SSTab2->isTabVisible(3));

    platform::ScopedScriptedPrompt prompt;
    // Alt+N asks nothing on this row.
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(prompt->shown.size(), 0u);

    // Alt+X, Esc and the window manager's close each run Exit (Cancel: stays).
    prompt->answers = {platform::Answer::Cancel, platform::Answer::Cancel, platform::Answer::Cancel};
    QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(&window, Qt::Key_Escape);
    QCloseEvent close;
    QApplication::sendEvent(&window, &close);
    ASSERT_EQ(prompt->shown.size(), 3u);
    // Alt let go before the letter: the letter comes up without Alt.
    prompt->answers = {platform::Answer::Cancel};
    QTest::keyPress(&window, Qt::Key_X, Qt::AltModifier);
    QTest::keyRelease(&window, Qt::Key_Alt, Qt::NoModifier);
    QTest::keyRelease(&window, Qt::Key_X, Qt::NoModifier);
    // All four prompts are the same Save Current Job question, and the window stays loaded and
    // enabled.
    ASSERT_EQ(prompt->shown.size(), 4u);
    for (const platform::MessageRequest &shown : prompt->shown)
        EXPECT_EQ(shown.title, QStringLiteral("Save Current Job"));
    EXPECT_FALSE(window.Unloaded());
    EXPECT_TRUE(window.isEnabled());

    // Alt+V saves the typed text.
    QTest::keyClicks(window.txtFields[2], QStringLiteral("X"));
    // Alt+V saves, so the stored Manufacturer matches the box, which now holds the typed X.
    QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(stored(id, "Manufacturer").toString(), window.fieldWidgetText(2));
    EXPECT_NE(window.fieldWidgetText(2), QStringLiteral("Acme"));

    // The multi-line UPC box reaches the model too.
    auto *upc = qobject_cast<QPlainTextEdit *>(window.txtFields[records::field::UPC]);
    ASSERT_NE(upc, nullptr);
    // Setting the text without focus or keys still reaches the model at once.
    upc->setPlainText(QStringLiteral("A;B"));
    EXPECT_EQ(window.model().FieldText(records::field::UPC), QStringLiteral("A;B"));
}

TEST_F(RecordEditorWindowTest, PrintShowsThePreviewsOnWhiteAndPutsTheirColourBack)
{
    platform::SaveSetting(QStringLiteral("TraceBackColor"), QStringLiteral("255")); // red
    // The right eye has an outline, the left none.
    const qlonglong id = addFrame({{"JOB", "J1"}, {"R-TraceData", "20;20;20;20"}});
    app::CurrentRecordId = QString::number(id);
    frmFrameEditHighRes window;
    ASSERT_TRUE(window.Form_Load());
    window.show();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("editor.pdf"));
    std::vector<QColor> backsWhilePrinting;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Whether the edge-type caption of each preview shows dark pixels, as the page needs.
    const auto darkCaptions = [&window] {
        std::vector<bool> dark;
        for (int eye = 0; eye < 2; ++eye) {
            const QImage area =
                window.TracePic[eye]->grab(window.EdgeTypeLabel[eye]->geometry()).toImage().convertToFormat(
                    QImage::Format_RGB32);
            bool found = false;
            for (int y = 0; y < area.height() && !found; ++y)
                for (int x = 0; x < area.width() && !found; ++x) {
                    const QColor c = area.pixelColor(x, y);
                    found = c.red() < 100 && c.green() < 100 && c.blue() < 100;
                }
            dark.push_back(found);
        }
        return dark;
    };
    std::vector<bool> captionsWhilePrinting;
    // Runs during printing, so what it records is the previews' state while the page is drawn.
    window.preparePrinter = [&](QPrinter &printer) {
        orientation = printer.pageLayout().orientation();
        for (TracePictureBox *pic : window.TracePic)
            backsWhilePrinting.push_back(pic->picture().backColor());
        captionsWhilePrinting = darkCaptions();
    };

    platform::ScopedScriptedPrompt prompt;
    // Cancel, then "Print to File (PDF)" in the dialog.
    prompt->printers = {std::nullopt, platform::PrinterChoice(QString(), pdf)};
    const QColor before = window.TracePic[0]->picture().backColor();
    window.cmdPrint_Click(); // Cancel
    EXPECT_TRUE(backsWhilePrinting.empty());
    EXPECT_EQ(window.TracePic[0]->picture().backColor(), before);
    EXPECT_FALSE(QFileInfo::exists(pdf));

    window.cmdPrint_Click(); // OK
    // The page is printed in landscape.
    EXPECT_EQ(orientation, QPageLayout::Landscape);
    ASSERT_EQ(backsWhilePrinting.size(), 2u);
    for (const QColor &c : backsWhilePrinting)
        EXPECT_EQ(c, QColor(Qt::white));
    EXPECT_EQ(captionsWhilePrinting, (std::vector<bool>{true, true}));
    // On screen the captions are light again on the red previews.
    EXPECT_EQ(darkCaptions(), (std::vector<bool>{false, false}));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // These checks run only when pdfinfo starts and exits with 0; otherwise they are skipped.
    if (info.waitForFinished() && info.exitCode() == 0) {
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"))));
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(text);
        // Width above height confirms the landscape page.
        EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()); // landscape
    }
    EXPECT_EQ(window.TracePic[0]->picture().backColor(), QColor(255, 0, 0));
    // After printing, the right preview's red background is restored, while the left preview,
    // which has no outline, is white.
    EXPECT_EQ(window.TracePic[1]->picture().backColor(), QColor(Qt::white));
    EXPECT_TRUE(prompt->shown.empty());

    // A file that cannot be written: the failure is told, the colours still come back.
    prompt->printers = {platform::PrinterChoice(QString(), dir.filePath(QStringLiteral("no/such/folder/x.pdf")))};
    window.cmdPrint_Click();
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Print"));
    EXPECT_EQ(window.TracePic[0]->picture().backColor(), QColor(255, 0, 0));
}

TEST_F(RecordEditorWindowTest, TheCommandLineRunStaysHiddenAndUnloads)
{
    const qlonglong id = addFrame({{"JOB", "J1"}, {"R-TraceData", "1234567890"}});
    app::CurrentRecordId = QString::number(id);
    app::CommandLineJobMode = true;
    // Set so that the run proceeds as if the shape editor had returned 1.
    app::ShapeEditorResult = 1;
    bool shownDuringChoice = true;
    frmFrameEditHighRes window;
    records::OpenEyeChoice = [&](records::RecordEditorLink &record) {
        shownDuringChoice = window.isVisible();
        record.SetFieldText(2, QStringLiteral("from the shape editor"));
    };
    int refreshes = 0;
    window.FindEditIDShowAll = [&] { ++refreshes; };
    // In command-line mode Form_Load returns false. The window never shows, the field set by the
    // eye choice is saved, and the window unloads.
    EXPECT_FALSE(window.Form_Load());
    EXPECT_FALSE(shownDuringChoice);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.Unloaded());
    EXPECT_TRUE(window.CommandLineSaved());
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(stored(id, "Manufacturer").toString(), QStringLiteral("from the shape editor"));
}

namespace
{
// Notes the palette each list is drawn with (the style keys its kept pictures
// of a list by it) and any list drawn in colours other than its own.
class ListPaletteStyle : public QProxyStyle
{
public:
    // Wraps a fresh instance of the application's current style, so lists are drawn as they would
    // be without the proxy.
    ListPaletteStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        if (control == CC_ComboBox && widget) {
            // The cache key identifies the palette, so the set holds each distinct palette used to
            // draw a list.
            drawn.insert(option->palette.cacheKey());
            // A list drawn with a palette other than its widget's is logged by object name.
            if (option->palette != widget->palette())
                wrongColours << widget->objectName();
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    // Mutable because drawComplexControl is const.
    mutable QSet<qint64> drawn;
    mutable QStringList wrongColours;
};
} // namespace

TEST_F(RecordEditorWindowTest, AnotherShowingDrawsItsListsFromThePicturesTheFirstLeft)
{
    const qlonglong id = addFrame({{"JOB", "J1"}, {"UPC", "4711"}, {"Manufacturer", "Acme"}});
    ListPaletteStyle style;
    QSet<qint64> drawn[2];
    for (QSet<qint64> &showing : drawn) {
        app::CurrentRecordId = QString::number(id);
        frmFrameEditHighRes window;
        ASSERT_TRUE(window.Form_Load());
        // Stopped so the timer cannot redraw between the grabs being counted.
        window.Timer1->stop();
        for (QComboBox *list : window.findChildren<QComboBox *>())
            list->setStyle(&style);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Cleared after the window becomes active, so only palettes used from here on are counted.
        style.drawn.clear();
        window.grab();
        // A focused list takes the focus colours and is coloured again at each redraw.
        window.ComboFields[jobs::FrameTypeList]->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        window.showModel();
        window.grab();
        showing = style.drawn;
    }
    // The first showing draws at least two palettes, the normal one and the focus colours.
    EXPECT_GE(drawn[0].size(), 2);
    // Every palette the second showing draws was already drawn by the first.
    EXPECT_TRUE(drawn[0].contains(drawn[1])) << drawn[1].size() << " palettes drawn, "
                                             << (drawn[1] - drawn[0]).size() << " new";
    EXPECT_TRUE(style.wrongColours.isEmpty()) << style.wrongColours.join(QLatin1Char(' ')).toStdString();
}
