#include "capture/scanner_calibration.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "platform/prompt.h"
#include "platform/scanner.h"
#include "platform/screen_metrics.h"
#include "disc_scanner.h"
#include "session_host.h"
#include "support/picture_pixels.h"
#include "support/window_walk.h"

#include "platform/modal.h"
#include "widgets/message_frm.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTabWidget>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace
{

class ScanWindow : public EditorRun
{
protected:
    void SetUp() override
    {
        EditorRun::SetUp();
        DiscScanner::reset();
        platform::setScanDriverFactory([] { return std::make_unique<DiscScanner>(); });
    }
    void TearDown() override
    {
        platform::setScanDriverFactory(nullptr);
        EditorRun::TearDown();
    }
    // The editor opened for "Scan Drawing", shown, and calibrated from its
    // menu with the prompt's answers.
    std::unique_ptr<frmShapeScannerEditor> calibratedScanEditor(platform::ScriptedPrompt &prompt)
    {
        host.record.editAction = QStringLiteral("SCAN");
        auto editor = std::make_unique<frmShapeScannerEditor>(host.record);
        EXPECT_TRUE(editor->Form_Load());
        editor->show();
        prompt.answers = {platform::Answer::Ok, platform::Answer::Ok};
        editor->Calibratemnu->trigger();
        EXPECT_TRUE(capture::RadiusBiasFileExists());
        return editor;
    }
};

// The window as it is, noting what the edge finders read from the capture panel.
struct ListReadingEditor : frmShapeScannerEditor {
    using frmShapeScannerEditor::frmShapeScannerEditor;
    mutable std::vector<int> matrices;
    mutable QStringList thresholds;
    int MatrixIndex() const override { return matrices.emplace_back(frmShapeScannerEditor::MatrixIndex()); }
    QString ThresholdText() const override { return thresholds.emplace_back(frmShapeScannerEditor::ThresholdText()); }
};

} // namespace

// "Scan Drawing": the panel, a calibration from the menu, then a scan at the
// resolution just chosen; save, discard, close and a second scan wait while
// a capture runs.
TEST_F(ScanWindow, CalibrateThenScanTheDisc)
{
    host.record.editAction = QStringLiteral("SCAN");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    EXPECT_FALSE(editor.Frame2->isHidden());
    EXPECT_FALSE(editor.cmdScanLeftLens->isEnabled());
    EXPECT_TRUE(editor.FaceDownCheck->isHidden());

    platform::ScopedScriptedPrompt prompt;
    prompt->answers = {platform::Answer::Ok, platform::Answer::Ok};
    editor.Calibratemnu->trigger();
    ASSERT_TRUE(capture::RadiusBiasFileExists());
    EXPECT_EQ(DiscScanner::scans, 1);

    editor.ResolutionCombo->setCurrentIndex(editor.ResolutionCombo->findText(QStringLiteral("800")));
    int tries = 0;
    QTimer::singleShot(0, &editor, [&] {
        ++tries;
        EXPECT_TRUE(editor.capture.Running());
        editor.cmdScanRightLens->click();
        editor.Calibratemnu->trigger();
        editor.Command1_Click();
        editor.Command11_Click();
        editor.cmdClose_Click();
    });
    editor.cmdScanRightLens->click();
    EXPECT_EQ(tries, 1);
    EXPECT_FALSE(editor.Unloaded());
    EXPECT_EQ(DiscScanner::scans, 2);
    EXPECT_EQ(DiscScanner::resolutionAtScan, QStringLiteral("800"));
    ASSERT_EQ(editor.state.TraceRadii.size(), 800u);
    for (double r : editor.state.TraceRadii)
        ASSERT_NEAR(r, 29.0, 29.0 / 120);
    EXPECT_TRUE(editor.Frame2->isEnabled());
    EXPECT_EQ(editor.SSTab2->currentIndex(), 0);
    if (const QByteArray shot = qgetenv("VANTREL_SCAN_SHOT"); !shot.isEmpty()) {
        editor.show();
        editor.grab().save(QString::fromLocal8Bit(shot));
    }
    editor.cmdClose_Click();
    EXPECT_TRUE(editor.Unloaded());
}

// "Scanner Calibration" from the editor opened to edit a shape, with a scan
// of real size: the "Scanned Image" tab shows meanwhile, the window keeps its
// size and its way out, and the shape being edited is what Save Exit stores.
TEST_F(ScanWindow, CalibrationFromEditKeepsTheShapeAndTheWayOut)
{
    DiscScanner::size = QSize(4200, 3600);
    record(40, false, false);
    host.record.editAction = QStringLiteral("EDIT");
    platform::ScopedScriptedPrompt prompt;
    prompt->answers = {platform::Answer::Ok, platform::Answer::Ok};
    const platform::ScopedDialogRunner modal([](QDialog &d) { return d.exec(); });

    testsupport::WindowWalk walk;
    QSize before;
    QPointer<frmShapeScannerEditor> editor;
    // The scrolled panels' size and where Save Exit and Discard sit on them.
    const auto exitLayout = [](frmShapeScannerEditor *e) {
        const QWidget *body = e->findChild<QScrollArea *>(QStringLiteral("bodyScroll"))->widget();
        return QList<QRect>{body->rect(), QRect(e->Command1->mapTo(body, QPoint()), e->Command1->size()),
                            QRect(e->Command11->mapTo(body, QPoint()), e->Command11->size())};
    };
    QList<QRect> layoutBefore;
    bool scannedTabShown = false;
    walk.then(QStringLiteral("editor shown"), [] { return testsupport::WindowWalk::modal<frmShapeScannerEditor>(); },
              [&] {
                  editor = testsupport::WindowWalk::modal<frmShapeScannerEditor>();
                  before = editor->size();
                  layoutBefore = exitLayout(editor);
                  EXPECT_TRUE(editor->Command1->isVisible());
                  EXPECT_TRUE(editor->Calibratemnu->isVisible());
                  editor->Calibratemnu->trigger();
              });
    walk.then(QStringLiteral("scanned image tab shown"),
              [&] { return editor && editor->SSTab2->isTabVisible(2) && editor->SSTab2->currentIndex() == 2; },
              [&] { scannedTabShown = true; });
    walk.then(QStringLiteral("calibration done"),
              [&] {
                  return editor && DiscScanner::scans == 1 && !editor->capture.Running() &&
                         testsupport::WindowWalk::modal<frmShapeScannerEditor>() == editor;
              },
              [&] {
                  EXPECT_TRUE(capture::RadiusBiasFileExists());
                  EXPECT_EQ(editor->size(), before);
                  EXPECT_FALSE(editor->SSTab2->isTabVisible(2));
                  EXPECT_TRUE(editor->Command1->isVisible());
                  EXPECT_TRUE(editor->Command11->isVisible());
                  EXPECT_EQ(exitLayout(editor), layoutBefore);
                  if (const QByteArray shot = qgetenv("VANTREL_EDIT_CALIBRATION_SHOT"); !shot.isEmpty())
                      editor->grab().save(QString::fromLocal8Bit(shot));
                  editor->Command1->click();
              });
    walk.start();
    frmShapeScannerEditor::ShowEditor(host.record);
    ASSERT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
    EXPECT_TRUE(scannedTabShown);
    const QStringList saved = host.record.fields[records::exchange::RTraceData].split(QLatin1Char(';'));
    ASSERT_GE(saved.size(), 40);
    for (const QString &r : saved)
        ASSERT_NEAR(r.toDouble(), 20.0, 1e-9);
}

namespace
{
// Runs `atEnd` when the calibration's closing message shows, then answers from the script.
struct CalibrationEndPrompt : platform::ScriptedPrompt {
    std::function<void()> atEnd;
    platform::Answer message(const platform::MessageRequest &request) override
    {
        if (atEnd && request.text.startsWith(QLatin1String("Process complete.")))
            atEnd();
        return ScriptedPrompt::message(request);
    }
};
} // namespace

// "Scanner Calibration" inside the editor, in an EDIT run and in a SCAN run
// after a lens scan: while its closing message shows, the editor holds and
// shows the user's outline, shelf, measures and commands, never the
// calibration disc; what it holds afterwards is still the user's shape.
TEST_F(ScanWindow, TheCalibrationScanIsNeverShownAsTheShape)
{
    DiscScanner::size = QSize(320, 300);
    for (const bool scanRun : {false, true}) {
        SCOPED_TRACE(scanRun ? "SCAN run" : "EDIT run");
        DiscScanner::reset();
        QFile::remove(capture::RadiusBiasFile());
        record(40); // radius 20, a shelf
        host.record.editAction = scanRun ? QStringLiteral("SCAN") : QStringLiteral("EDIT");
        auto owned = std::make_unique<CalibrationEndPrompt>();
        CalibrationEndPrompt &prompt = *owned;
        platform::setPrompt(std::move(owned));
        frmShapeScannerEditor editor(host.record);
        ASSERT_TRUE(editor.Form_Load());
        editor.resize(1000, 760);
        editor.show();
        if (scanRun) {
            prompt.answers = {platform::Answer::Ok, platform::Answer::Ok};
            editor.Calibratemnu->trigger();
            editor.cmdScanRightLens->click();
            ASSERT_EQ(DiscScanner::scans, 2);
            editor.ShelfWidthtxt->setText(QStringLiteral("1.5")); // the user's shelf
            editor.Timer1_Timer();
            prompt.answers = {platform::Answer::Yes};
            editor.cmdCreateShelf->click();
            ASSERT_TRUE(prompt.answers.empty());
        } else {
            editor.Timer1_Timer();
        }
        QApplication::processEvents();
        const auto labels = [&] {
            QStringList shown;
            for (const QLabel *label : editor.SaveTraceFrame->findChildren<QLabel *>())
                if (label->isVisible() &&
                    QRegularExpression(QStringLiteral("^(A|B|C|ED|Shelf|Trace)\\b")).match(label->text()).hasMatch())
                    shown << label->text();
            shown.sort();
            return shown;
        };
        const auto commands = [&] {
            return std::array{editor.Command1->isVisible(), editor.Command5->isVisible(),
                              editor.Command11->isVisible()};
        };
        const std::vector<double> outline = editor.state.TraceRadii, shelf = editor.state.ShelfRadii;
        const QStringList figures = labels();
        ASSERT_TRUE(figures.join(QLatin1Char(' ')).contains(QLatin1String("Shelf"))) << figures.join(' ').toStdString();
        ASSERT_EQ(commands(), (std::array{true, true, true}));
        const QImage picture = editor.TracePic->grab().toImage();
        const QImage background = editor.TracePicMagnified->background;

        bool ended = false;
        prompt.atEnd = [&] {
            ended = true;
            EXPECT_EQ(editor.state.TraceRadii, outline);
            EXPECT_EQ(editor.state.ShelfRadii, shelf);
            EXPECT_EQ(labels(), figures);
            EXPECT_EQ(commands(), (std::array{true, true, true}));
            EXPECT_TRUE(editor.TracePic->grab().toImage() == picture) << "the outline picture changed";
            EXPECT_TRUE(editor.TracePicMagnified->background == background) << "the magnified picture changed";
        };
        prompt.answers = {platform::Answer::Ok, platform::Answer::Ok};
        editor.Calibratemnu->trigger();
        prompt.atEnd = nullptr;
        EXPECT_TRUE(ended);
        EXPECT_EQ(DiscScanner::scans, scanRun ? 3 : 1);
        EXPECT_EQ(editor.state.TraceRadii, outline);
        EXPECT_EQ(editor.state.ShelfRadii, shelf);
        editor.state.ShapeUnchanged = true;
        editor.cmdClose_Click();
        platform::setPrompt(nullptr);
    }
}

namespace
{
// A scanner that never finishes until it is cancelled.
struct StuckScanner : platform::ScanDriver {
    static inline std::atomic<bool> cancelled = false;
    bool open(const QString &) override { return true; }
    int acquire(const platform::ScanSettings &, const QString &) override
    {
        for (int i = 0; i < 1500 && !cancelled; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return platform::ScanStatusBase + 2; // what SANE gives for a cancelled scan
    }
    void cancel() override { cancelled = true; }
    void close() override {}
};
} // namespace

// The standby window's Cancel, clicked by the user over the editor's modal
// run, ends a scan that would not return; so does the time limit, with a
// message. Either way the editor takes commands again.
TEST_F(ScanWindow, CancelOrTheTimeLimitEndsAScanThatDoesNotReturn)
{
    platform::setScanDriverFactory([] { return std::make_unique<StuckScanner>(); });
    const platform::ScopedDialogRunner modal([](QDialog &d) { return d.exec(); });
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        StuckScanner::cancelled = false;
        platform::ScopedScriptedPrompt prompt;
        prompt->answers = {platform::Answer::Ok, platform::Answer::Ok};
        host.record.editAction = QStringLiteral("SCAN");
        testsupport::WindowWalk walk(10000);
        frmShapeScannerEditor *shapeEditor = nullptr;
        walk.then(QStringLiteral("editor shown"), [] { return testsupport::WindowWalk::modal<frmShapeScannerEditor>(); },
                  [&] {
                      auto *editor = testsupport::WindowWalk::modal<frmShapeScannerEditor>();
                      shapeEditor = editor;
                      if (!cancel)
                          editor->capture.setScanTimeLimit(std::chrono::milliseconds(300));
                      editor->Calibratemnu->trigger();
                  });
        if (cancel)
            walk.then(QStringLiteral("standby shown"),
                      [] {
                          return MessageFrm::isLoaded() && MessageFrm::instance()->isVisible() &&
                                 MessageFrm::instance()->message().startsWith(QLatin1String("Scanning Image"));
                      },
                      [&] {
                          MessageFrm *standby = MessageFrm::instance();
                          EXPECT_EQ(standby->parentWidget(), shapeEditor); // stands above the editor
                          // Through the window system, as a user's click: a blocked window drops it.
                          QTest::mouseClick(standby->windowHandle(), Qt::LeftButton, {},
                                            standby->Command1->geometry().center());
                      });
        walk.then(QStringLiteral("scan ended"),
                  [] {
                      auto *editor = testsupport::WindowWalk::modal<frmShapeScannerEditor>();
                      return editor && !editor->capture.Running();
                  },
                  [&] {
                      // The driver's cancel runs in a thread of its own, so it may come just after.
                      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                      while (!StuckScanner::cancelled && std::chrono::steady_clock::now() < until)
                          std::this_thread::sleep_for(std::chrono::milliseconds(5));
                      EXPECT_TRUE(StuckScanner::cancelled);
                      EXPECT_FALSE(MessageFrm::isLoaded());
                      const bool told = std::any_of(prompt->shown.begin(), prompt->shown.end(), [](const auto &m) {
                          return m.text.contains(QLatin1String("did not finish the scan in time"));
                      });
                      EXPECT_EQ(told, !cancel);
                      testsupport::WindowWalk::modal<frmShapeScannerEditor>()->cmdClose->click();
                  });
        walk.start();
        frmShapeScannerEditor::ShowEditor(host.record);
        EXPECT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
    }
}

// A scan of real size shown on "Scanned Image" is scaled into its tab: the
// panels keep their size through a calibration and a scan, and the window
// keeps its size during the capture.
TEST_F(ScanWindow, AScanOfRealSizeDoesNotWidenTheWindow)
{
    DiscScanner::size = QSize(4200, 3600);
    host.record.editAction = QStringLiteral("SCAN");
    platform::ScopedScriptedPrompt prompt;
    prompt->answers = {platform::Answer::Ok, platform::Answer::Ok};
    const platform::ScopedDialogRunner modal([](QDialog &d) { return d.exec(); });
    QPointer<frmShapeScannerEditor> editor;
    QSize window, panels;
    const auto body = [&] { return editor->findChild<QScrollArea *>(QStringLiteral("bodyScroll"))->widget(); };
    testsupport::WindowWalk walk(120000);
    walk.then(QStringLiteral("editor shown"), [] { return testsupport::WindowWalk::modal<frmShapeScannerEditor>(); },
              [&] {
                  editor = testsupport::WindowWalk::modal<frmShapeScannerEditor>();
                  window = editor->size();
                  panels = body()->sizeHint();
                  editor->Calibratemnu->trigger();
              });
    walk.then(QStringLiteral("calibrated"),
              [&] { return DiscScanner::scans == 1 && !editor->capture.Running(); },
              [&] {
                  EXPECT_EQ(editor->size(), window);
                  EXPECT_EQ(body()->sizeHint(), panels);
                  editor->cmdScanRightLens->click();
              });
    walk.then(QStringLiteral("scanned"), [&] { return DiscScanner::scans == 2 && !editor->capture.Running(); },
              [&] {
                  // The editing panel has come; nothing is as wide as the scan.
                  const QSize screen = editor->screen()->availableGeometry().size();
                  EXPECT_LT(body()->sizeHint().width(), DiscScanner::size.width() / 2);
                  EXPECT_LE(editor->width(), screen.width());
                  prompt->answers = {platform::Answer::Yes}; // discard
                  editor->Command11->click();
              });
    walk.start();
    frmShapeScannerEditor::ShowEditor(host.record);
    EXPECT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
}

// A lens scan reads the Matrix and Threshold the user picked, although the
// scan changes tabs before it reads them, and the outline it draws shows on
// the overview too.
TEST_F(ScanWindow, TheLensScanReadsTheUsersListsAndFillsTheOverview)
{
    host.record.editAction = QStringLiteral("SCAN");
    ListReadingEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    platform::ScopedScriptedPrompt prompt;
    prompt->answers = {platform::Answer::Ok, platform::Answer::Ok};
    editor.Calibratemnu->trigger();
    ASSERT_TRUE(capture::RadiusBiasFileExists());

    editor.MatrixCombo->setCurrentIndex(1);
    editor.ThresholdCombo->setCurrentIndex(editor.ThresholdCombo->findText(QStringLiteral("100")));
    editor.matrices.clear();
    editor.thresholds.clear();
    editor.cmdScanRightLens->click();
    ASSERT_FALSE(editor.thresholds.isEmpty());
    EXPECT_EQ(editor.thresholds, QStringList(editor.thresholds.size(), QStringLiteral("100")));
    EXPECT_EQ(editor.matrices, std::vector<int>(editor.matrices.size(), 1));
    EXPECT_EQ(editor.MatrixCombo->currentText(), QStringLiteral("2x2"));
    ASSERT_GT(editor.state.TraceRadii.size(), 100u);

    const QImage overview = editor.TracePicSmall->grab().toImage();
    EXPECT_GT(testsupport::countNotOf(overview, overview.pixelColor(0, 0)), 1000);
    editor.cmdClose_Click();
}

// Alt+S and Alt+J wait while a capture runs, as their buttons do: the record
// keeps its outline and the window stays; once the scan is in, Alt+J saves it.
TEST_F(ScanWindow, SaveShortcutsWaitForTheCapture)
{
    const QString before = QStringList(40, QStringLiteral("20")).join(QLatin1Char(';'));
    host.record.fields[records::exchange::RTraceData] = before;
    host.record.editAction = QStringLiteral("SCAN");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    platform::ScopedScriptedPrompt prompt;
    prompt->answers = {platform::Answer::Ok, platform::Answer::Ok};
    editor.Calibratemnu->trigger();
    ASSERT_TRUE(capture::RadiusBiasFileExists());

    app::ShapeEditorResult = 3;
    bool ran = false;
    QTimer::singleShot(0, &editor, [&] {
        ran = editor.capture.Running();
        QTest::keyClick(&editor, Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(&editor, Qt::Key_J, Qt::AltModifier);
    });
    editor.cmdScanRightLens->click();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(editor.Unloaded());
    EXPECT_EQ(app::ShapeEditorResult, 3);
    EXPECT_EQ(host.record.fields[records::exchange::RTraceData], before);

    QTest::keyClick(&editor, Qt::Key_J, Qt::AltModifier);
    EXPECT_TRUE(editor.Unloaded());
    EXPECT_EQ(app::ShapeEditorResult, 0);
    EXPECT_EQ(host.record.fields[records::exchange::RTraceData].count(QLatin1Char(';')) + 1,
              int(editor.state.TraceRadii.size()));
}

namespace
{

// Each push button shown on `panel` with its place on the screen, and whether
// a scroll area or the window cuts it.
struct ShownButton {
    QString caption;
    QRect onScreen;
    bool whole;
};
std::vector<ShownButton> shownButtons(QWidget *panel)
{
    std::vector<ShownButton> shown;
    for (QPushButton *b : panel->findChildren<QPushButton *>())
        if (b->isVisible())
            shown.push_back({b->text(), QRect(b->mapToGlobal(QPoint(0, 0)), b->size()),
                             b->visibleRegion() == QRegion(b->rect())});
    return shown;
}

platform::ScreenMetrics screenOf(QSize size)
{
    platform::ScreenMetrics screen;
    screen.screenSize = size;
    screen.workArea = QRect(QPoint(0, 0), size - QSize(0, 30)); // less a panel
    return screen;
}

} // namespace

// A lens scan in a SCAN run shows the editing panel at the size the editor has
// when it edits a shape, fitting the screen: every command whole on the screen
// without scrolling, and the capture panel whole beside it or given way.
TEST_F(ScanWindow, AfterTheLensScanTheEditorFitsTheScreenWhole)
{
    for (const QSize size : {QSize(1366, 768), QSize(1600, 1200)}) {
        SCOPED_TRACE(size.width());
        DiscScanner::reset();
        QFile::remove(capture::RadiusBiasFile());
        const platform::ScopedScreenMetrics screen(screenOf(size));
        const QRect free = platform::screenMetrics().workArea;
        platform::ScopedScriptedPrompt prompt;
        const auto window = calibratedScanEditor(*prompt);
        frmShapeScannerEditor &editor = *window;
        editor.cmdScanRightLens->click();
        QApplication::processEvents();
        ASSERT_EQ(DiscScanner::scans, 2);
        ASSERT_TRUE(editor.SaveTraceFrame->isVisible());
        EXPECT_TRUE(free.contains(editor.frameGeometry())) << editor.frameGeometry().width();
        std::vector<ShownButton> buttons = shownButtons(editor.SaveTraceFrame);
        for (const char *caption : {"Save Exit", "Discard Changes and Exit", "Undo"})
            EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(),
                                    [&](const ShownButton &b) { return b.caption == QLatin1String(caption); }))
                << caption;
        if (editor.Frame2->isVisible()) {
            const std::vector<ShownButton> capture = shownButtons(editor.Frame2);
            buttons.insert(buttons.end(), capture.begin(), capture.end());
        }
        for (const ShownButton &b : buttons) {
            SCOPED_TRACE(b.caption.toStdString());
            EXPECT_TRUE(free.contains(b.onScreen));
            EXPECT_TRUE(b.whole);
        }
        editor.state.ShapeUnchanged = true;
        editor.cmdClose_Click();
    }
}

// A scan the scanner could not make is told in words, also in a SCAN run,
// where the "Scanned Image" tab is out of sight; the shape stays.
TEST_F(ScanWindow, AScannerFailureIsToldInWords)
{
    platform::ScopedScriptedPrompt prompt;
    const auto window = calibratedScanEditor(*prompt);
    frmShapeScannerEditor &editor = *window;
    editor.cmdScanRightLens->click();
    const std::vector<double> scanned = editor.state.TraceRadii;
    ASSERT_GT(scanned.size(), 100u);

    DiscScanner::failure = platform::ScanStatusBase + 6; // SANE_STATUS_JAMMED
    prompt->shown.clear();
    editor.cmdScanRightLens->click();
    EXPECT_EQ(DiscScanner::scans, 3);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_TRUE(prompt->shown.front().text.contains(QLatin1String("The document feeder is jammed.")))
        << prompt->shown.front().text.toStdString();
    EXPECT_EQ(editor.state.TraceRadii, scanned);
    EXPECT_TRUE(editor.controls.EditingPanelVisible);
    editor.state.ShapeUnchanged = true;
    editor.cmdClose_Click();
}

// A scan that finds no lens says so and keeps the shape the run had: none
// before the first scan (Save Exit and Alt+S then leave the record alone),
// the earlier scan's after it.
TEST_F(ScanWindow, AScanWithoutALensKeepsTheShape)
{
    const QString stored = QStringList(40, QStringLiteral("20")).join(QLatin1Char(';'));
    host.record.fields[records::exchange::RTraceData] = stored;
    platform::ScopedScriptedPrompt prompt;
    const auto window = calibratedScanEditor(*prompt);
    frmShapeScannerEditor &editor = *window;
    const auto noLensTold = [&] {
        return std::any_of(prompt->shown.begin(), prompt->shown.end(),
                           [](const auto &m) { return m.text.contains(QLatin1String("No lens was found")); });
    };

    DiscScanner::blank = true;
    prompt->answers = {platform::Answer::Yes}; // go on past the missing points
    editor.cmdScanRightLens->click();
    EXPECT_TRUE(noLensTold());
    EXPECT_FALSE(editor.SaveTraceFrame->isVisible());
    QTest::keyClick(&editor, Qt::Key_S, Qt::AltModifier);
    EXPECT_FALSE(editor.Unloaded());
    EXPECT_EQ(host.record.fields[records::exchange::RTraceData], stored);

    DiscScanner::blank = false;
    editor.cmdScanRightLens->click();
    const std::vector<double> disc = editor.state.TraceRadii;
    ASSERT_GT(disc.size(), 100u);
    const QImage discScan = editor.MagnifiedBackground();

    for (const platform::Answer answer : {platform::Answer::Yes, platform::Answer::No}) {
        SCOPED_TRACE(int(answer));
        DiscScanner::blank = true;
        prompt->shown.clear();
        prompt->answers = {answer};
        editor.cmdScanRightLens->click();
        EXPECT_EQ(noLensTold(), answer == platform::Answer::Yes);
        EXPECT_EQ(editor.state.TraceRadii, disc);
        EXPECT_TRUE(editor.SaveTraceFrame->isVisible());
        EXPECT_EQ(editor.MagnifiedBackground(), discScan);
    }
    editor.Command1->click();
    ASSERT_TRUE(editor.Unloaded());
    EXPECT_EQ(host.record.fields[records::exchange::RTraceData].count(QLatin1Char(';')) + 1, int(disc.size()));
}

// After a calibration and a lens scan in a SCAN run, the "Scanned Image" tab
// shows the last scan.
TEST_F(ScanWindow, TheScannedImageTabShowsTheLastScan)
{
    platform::ScopedScriptedPrompt prompt;
    const auto window = calibratedScanEditor(*prompt);
    frmShapeScannerEditor &editor = *window;
    editor.cmdScanRightLens->click();
    ASSERT_TRUE(editor.SaveTraceFrame->isVisible());
    editor.SSTab2->setCurrentIndex(2);
    QApplication::processEvents();
    const QImage shown = editor.SSTab2->currentWidget()->grab().toImage();
    // The disc, white on black, scaled into the tab.
    EXPECT_GT(testsupport::countOf(shown, Qt::black), shown.width());
    EXPECT_GT(testsupport::countOf(shown, Qt::white), shown.width());
    editor.state.ShapeUnchanged = true;
    editor.cmdClose_Click();
}
