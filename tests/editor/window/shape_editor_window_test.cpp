#include "editor/window/frm_shape_scanner_editor.h"
#include "session_host.h"
#include "support/segment_list.h"

#include "editor/features/drill_references.h"
#include "base/translate.h"
#include "editor/view/trace_measures.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "records/frm_edit_man_frame_eye.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QTabWidget>

#include <map>
#include <optional>
#include <vector>

using ShapeEditorWindow = EditorRun;

TEST_F(ShapeEditorWindow, OpensInNewAndEditAndSavesWithAltS)
{
    for (const QString &mode : {QStringLiteral("NEW"), QStringLiteral("EDIT")}) {
        record(36);
        host.record.editAction = mode;
        app::ShapeEditorResult = 3;
        bool shown = false;
        {
            platform::ScopedDialogRunner runner([&](QDialog &dialog) {
                auto &editor = static_cast<frmShapeScannerEditor &>(dialog);
                shown = true;
                // The load's redraw names the frame and its smallest curves.
                EXPECT_TRUE(editor.windowTitle().startsWith(QStringLiteral("  (20mm/")))
                    << editor.windowTitle().toStdString();
                EXPECT_EQ(editor.SSTab1->count(), 8);
                EXPECT_EQ(editor.SSTab1->tabText(7), QStringLiteral("Overlay"));
                EXPECT_FALSE(editor.SSTab1->isTabVisible(5));
                EXPECT_EQ(editor.Command1->text(), QStringLiteral("Save Exit"));
                editor.cmdSelectArea->click();
                EXPECT_EQ(editor.cmdSelectArea->text(), QStringLiteral("Unselect Area"));
                editor.cmdSelectArea->click();
                // Alt let go before the letter: the letter comes up without Alt.
                QKeyEvent altA(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier);
                QApplication::sendEvent(&editor, &altA);
                QKeyEvent aUp(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
                QApplication::sendEvent(&editor, &aUp);
                EXPECT_EQ(editor.cmdSelectArea->text(), QStringLiteral("Unselect Area"));
                editor.cmdSelectArea->click();
                // Esc does nothing while "Save Job and Exit" is hidden.
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&editor, &esc);
                EXPECT_FALSE(editor.Unloaded());
                QKeyEvent altS(QEvent::KeyPress, Qt::Key_S, Qt::AltModifier);
                QApplication::sendEvent(&editor, &altS);
                QKeyEvent altSUp(QEvent::KeyRelease, Qt::Key_S, Qt::AltModifier);
                QApplication::sendEvent(&editor, &altSUp);
                EXPECT_TRUE(editor.Unloaded());
                return 1;
            });
            frmShapeScannerEditor::ShowEditor(host.record);
        }
        EXPECT_TRUE(shown) << mode.toStdString();
        EXPECT_EQ(app::ShapeEditorResult, 1);
        EXPECT_EQ(host.record.fields[records::exchange::RTraceData].count(QLatin1Char(';')),
                  mode == QLatin1String("NEW") ? 399 : 35);
        // The window's own segment rules ran: a plastic frame starts with a full bevel.
        EXPECT_EQ(host.record.frameTypeIndex, records::FrameTypePlastic);
    }
}

TEST_F(ShapeEditorWindow, EscSavesAsAJobInJobMode)
{
    app::CommandLineJobMode = true;
    host.record.editAction = QStringLiteral("NEW");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    EXPECT_EQ(editor.Command1->text(), QStringLiteral("Save Frame Exit"));
    EXPECT_FALSE(editor.Helpmnu->menuAction()->isVisible());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&editor, &esc);
    EXPECT_TRUE(editor.Unloaded());
    EXPECT_EQ(app::ShapeEditorResult, 0);
}

TEST_F(ShapeEditorWindow, AnUnknownModeNeverShows)
{
    host.record.editAction = QStringLiteral("VIEW");
    bool shown = false;
    platform::ScopedDialogRunner runner([&](QDialog &) {
        shown = true;
        return 0;
    });
    frmShapeScannerEditor::ShowEditor(host.record);
    EXPECT_FALSE(shown);
}

TEST_F(ShapeEditorWindow, OpensInsideTheScreenWithItsPanelsScrolling)
{
    record(36);
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    // The panels ask for more than the test screen holds.
    const QRect free = editor.screen()->availableGeometry();
    ASSERT_TRUE(editor.sizeHint().width() > free.width() || editor.sizeHint().height() > free.height());
    EXPECT_LE(editor.width(), free.width());
    EXPECT_LE(editor.height(), free.height());
    EXPECT_GE(editor.x(), free.x());
    EXPECT_GE(editor.y(), free.y());

    editor.state.ShapeUnchanged = true;
}

// The editor's texts go into the language file once: opening it again adds
// nothing, and no caption the file cannot hold (the arrows) is written as "?".
TEST_F(ShapeEditorWindow, OpeningTheEditorAgainLeavesTheLanguageFileAsItWas)
{
    record(36);
    host.record.editAction = QStringLiteral("EDIT");
    const QString file = QDir(folder.path()).filePath(QStringLiteral("english.csv"));
    testsupport::writeFile(file, "Cancel,Cancel\r\n");
    QByteArray afterFirst;
    for (int run = 0; run < 2; ++run) {
        modTranslate::LoadTranslations();
        frmShapeScannerEditor editor(host.record);
        ASSERT_TRUE(editor.Form_Load());
        editor.show();
        editor.Command11_Click();
        if (run == 0)
            afterFirst = testsupport::readFile(file);
    }
    modTranslate::Unload();
    EXPECT_EQ(testsupport::readFile(file), afterFirst);
    EXPECT_FALSE(afterFirst.contains("\"?\""));
}

namespace
{

// Every push button shown in the window and where it stands on it.
std::map<QPushButton *, QRect> shownButtons(QWidget &window)
{
    std::map<QPushButton *, QRect> shown;
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->isVisible())
            shown[b] = QRect(b->mapTo(&window, QPoint(0, 0)), b->size());
    return shown;
}

// The bands of consecutive rows of `image` that hold a pixel other than its
// top-left one: one band per line of text that stands apart from the next.
std::vector<std::pair<int, int>> inkBands(const QImage &image)
{
    std::vector<std::pair<int, int>> bands;
    const QRgb paper = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = image.pixel(x, y) != paper;
        if (!ink)
            continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    return bands;
}

} // namespace

// At 1366 x 768 every command shows whole on every tab without scrolling (only
// the pictures scroll), and captions, readouts and the user's remarks that
// change after the window opened move no panel.
TEST_F(ShapeEditorWindow, EveryCommandShowsWholeAt1366x768AndNothingMovesWhenLabelsChange)
{
    record(400);
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    editor.resize(1366, 768);
    editor.show();
    QApplication::processEvents();
    ASSERT_EQ(editor.size(), QSize(1366, 768));
    for (int main : {0, 1}) {
        for (int tool = 0; tool < editor.SSTab1->count(); ++tool) {
            editor.SSTab2->setCurrentIndex(main);
            if (!editor.SSTab1->isTabVisible(tool))
                continue;
            editor.SSTab1->setCurrentIndex(tool);
            QApplication::processEvents();
            for (const auto &[b, at] : shownButtons(editor)) {
                SCOPED_TRACE(b->text().toStdString() + " on tabs " + std::to_string(main) + "/" +
                             std::to_string(tool));
                EXPECT_TRUE(editor.rect().contains(at));
                EXPECT_EQ(b->visibleRegion(), QRegion(b->rect())); // not cut by a scroll area
            }
        }
    }

    editor.SSTab2->setCurrentIndex(0);
    editor.SSTab1->setCurrentIndex(0);
    QApplication::processEvents();
    const auto before = shownButtons(editor);
    editor.SetLabelCaption(EyeLabel, QStringLiteral("Right Eye"));
    editor.SetLabelVisible(BoxSizeLabel, true);
    editor.SetLabelCaption(BoxSizeLabel, QStringLiteral("Box Size:  1.00"));
    editor.SetLabelCaption(DrillNoticeBlink::NoticeLabel,
                           QStringLiteral("Center reference drill features will automatically reposition ONLY when "
                                          "rotating or recentering."));
    editor.SetLabelCaption(MeasureALabel + 2, QStringLiteral("C: 1234.56 and then some more text"));
    editor.ShowPointReadout(QStringLiteral("(Change:-0.5; SH:5) and a long tail of text to widen it"),
                            QStringLiteral("(-0.5)"), 10, 10);
    editor.SetShapeChangeCaption(4, QStringLiteral("Shape A: 1234.56"));
    editor.RemarksLabel->setText(QString(300, QLatin1Char('R')));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(editor.size(), QSize(1366, 768));
    EXPECT_EQ(shownButtons(editor), before);
    EXPECT_FALSE(editor.RemarksLabel->toolTip().isEmpty()); // cut short on the window, whole in its tooltip
    editor.state.ShapeUnchanged = true;
}

// The window on a 400-point outline, resized to each screen size in turn.
class ShapeEditorAtScreenSizes : public EditorRun
{
protected:
    template <class Check> void atEachScreenSize(Check check)
    {
        record(400);
        host.record.editAction = QStringLiteral("EDIT");
        frmShapeScannerEditor editor(host.record);
        ASSERT_TRUE(editor.Form_Load());
        editor.show();
        for (const QSize size : {QSize(1366, 768), QSize(1600, 1200)}) {
            SCOPED_TRACE(size.width());
            editor.resize(size);
            QApplication::processEvents();
            ASSERT_EQ(editor.size(), size);
            check(editor);
        }
        editor.state.ShapeUnchanged = true;
    }
};

// With every tool tab shown: each tab stands whole in its strip (no scroll
// arrows to reach one), the colour legend keeps its place from tab to tab, and
// switching the main tab moves nothing on the tool page.
TEST_F(ShapeEditorAtScreenSizes, ToolTabsShowWholeAndPanelsKeepTheirPlaces)
{
    atEachScreenSize([](frmShapeScannerEditor &editor) {
        // Drilling, Edge Finish and Overlay too: the Drilling tab shown as for a chosen
        // feature, a segment selected and a lens photo, which the state timer and
        // the main tab's redraw keep (tabs merely made visible, they hide again).
        editor.state.EdgeFinishSegments = testsupport::MakeSegments({{QStringLiteral("1"), 10, 50}});
        editor.state.SelectedSegment = 1;
        editor.state.OriginalLensPhoto = QImage(400, 300, QImage::Format_ARGB32);
        editor.state.OriginalLensPhoto.fill(Qt::white);
        editor.RefreshShape();
        editor.Timer1_Timer();
        editor.setOptionTabVisible(4, true);
        const auto mainTab = [&](int main) {
            editor.SSTab2->setCurrentIndex(main);
            QApplication::processEvents();
        };
        mainTab(0);
        for (int tab : {4, 6, 7})
            ASSERT_TRUE(editor.SSTab1->isTabVisible(tab)) << tab;
        QTabBar *strip = editor.SSTab1->tabBar();
        std::optional<QPoint> legend;
        for (int tool = 0; tool < editor.SSTab1->count(); ++tool) {
            if (!editor.SSTab1->isTabVisible(tool))
                continue;
            SCOPED_TRACE(editor.SSTab1->tabText(tool).toStdString());
            editor.SSTab1->setCurrentIndex(tool);
            QApplication::processEvents();
            EXPECT_LE(strip->mapTo(editor.SSTab1, strip->tabRect(tool).bottomRight()).x(), editor.SSTab1->width());
            for (const QWidget *arrow : strip->findChildren<QToolButton *>())
                EXPECT_FALSE(arrow->isVisible());
            const QPoint at = editor.EdgeColorFrame->mapTo(&editor, QPoint(0, 0));
            EXPECT_EQ(at, legend.value_or(at));
            legend = at;
            std::map<QPushButton *, QRect> onMain[2];
            for (int main : {1, 0}) {
                mainTab(main);
                ASSERT_EQ(editor.SSTab1->currentIndex(), tool) << main;
                onMain[main] = shownButtons(*editor.SSTab1->currentWidget());
            }
            EXPECT_EQ(onMain[0], onMain[1]);
        }
    });
}

// The pointer readout on the magnified view shows its two lines apart and
// reads on a dark picture and on a light photo alike, and each point readout
// box shows all three lines of a dragged point's readout, none cut short.
TEST_F(ShapeEditorAtScreenSizes, ReadoutLinesStandApartAndWhole)
{
    atEachScreenSize([](frmShapeScannerEditor &editor) {
        editor.SSTab2->setCurrentIndex(1);
        const ShapeEditorState &s = editor.state;
        editor.ShowCursorPosition(s.MagnifiedWidth / 2.0 + 12.345 * s.ViewScale, s.MagnifiedHeight / 2.0);
        QApplication::processEvents();
        EXPECT_EQ(inkBands(editor.Positionlbl->grab().toImage()).size(), 2u)
            << editor.Positionlbl->text().toStdString();
        // It reads on the dark picture and on a light lens photo under it.
        for (const QColor under : {QColor(Qt::black), QColor(Qt::white)}) {
            QImage photo(editor.TracePicMagnified->size(), QImage::Format_RGB32);
            photo.fill(under);
            editor.TracePicMagnified->background = photo;
            const QImage seen = editor.TracePicMagnified->grab(editor.Positionlbl->geometry()).toImage();
            int far = 0; // grey text pixels far from the ground (the outline's colours do not count)
            for (int y = 0; y < seen.height(); ++y)
                for (int x = 0; x < seen.width(); ++x) {
                    const QColor c = seen.pixelColor(x, y);
                    far += c.saturation() < 60 && std::abs(qGray(c.rgb()) - qGray(under.rgb())) > 128;
                }
            EXPECT_GT(far, 20) << under.name().toStdString();
        }
        editor.TracePicMagnified->background = QImage();

        editor.ShowPointReadout(QStringLiteral("New/Previous/Original: 26.12/25/24.9\nChange New/Previous: 1.12/1.22\n"
                                               "Axis (123): 147.25"),
                                QStringLiteral("(Change:1.12)"), s.MagnifiedWidth / 2.0, s.MagnifiedHeight / 2.0);
        QApplication::processEvents();
        for (QLabel *box : editor.EditPositionlbl) {
            const QImage shown = box->grab().toImage().copy(box->contentsRect());
            EXPECT_EQ(inkBands(shown).size(), 3u);
            EXPECT_TRUE(box->toolTip().isEmpty()) << box->toolTip().toStdString(); // nothing cut short
        }
    });
}

// The right-hand panel's tooltips, and the context menu's "Blend (Smooth x 10)" takes the button's caption
// once the magnified tab has shown.
TEST_F(ShapeEditorWindow, CommandButtonsCarryTheirTooltips)
{
    record(36);
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    const std::pair<QPushButton *, const char *> tips[] = {
        {editor.cmdSelectArea, "Select or Unselect an area (Alt/S)"},
        {editor.cmdSmooth, "Smooth (Alt/M)"},
        {editor.CmdBlend, "Blend (Alt/B)"},
        {editor.CmdSmartSmooth, "Smooth without corner rounding"},
        {editor.Command5, "Undo last change (Alt/U)"},
        {editor.Command12, "Redo last undo operation (Alt/R)"},
    };
    for (const auto &[button, tip] : tips)
        EXPECT_EQ(button->toolTip(), QLatin1String(tip)) << button->text().toStdString();
    editor.show();
    editor.Timer1_Timer();
    EXPECT_EQ(editor.rightClickItems[QStringLiteral("mnuBlend")]->text(), QStringLiteral("Blend (Smooth x 10)"));
    editor.SSTab2->setCurrentIndex(1);
    editor.Timer1_Timer();
    EXPECT_EQ(editor.rightClickItems[QStringLiteral("mnuBlend")]->text(), QStringLiteral("Blend (Sx10)"));
    EXPECT_EQ(editor.rightClickItems[QStringLiteral("mnuSmooth")]->text(), QStringLiteral("Smooth"));
    editor.SSTab2->setCurrentIndex(0);
    editor.Timer1_Timer();
    EXPECT_EQ(editor.rightClickItems[QStringLiteral("mnuBlend")]->text(), QStringLiteral("Blend (Sx10)"));
}


// "x" in the magnified view's corner hides the tool tabs: the point readout
// and the colour legend under them keep their size and place, and "+" brings
// the tabs back over them.
TEST_F(ShapeEditorWindow, HidingTheToolTabsLeavesTheLegendAsItWas)
{
    record(36);
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    editor.resize(1366, 740);
    editor.show();
    editor.SSTab2->setCurrentIndex(1);
    const auto underTheTabs = [&] {
        QApplication::processEvents();
        return std::pair(editor.EdgeColorFrame->geometry(), editor.EditPositionlbl[0]->geometry());
    };
    const auto [legend, readout] = underTheTabs();
    editor.Command9->click();
    ASSERT_EQ(editor.Command9->text(), QStringLiteral("+"));
    ASSERT_TRUE(editor.SSTab1->isHidden());
    const auto [legendAlone, readoutAlone] = underTheTabs();
    EXPECT_EQ(legendAlone.height(), legend.height());
    EXPECT_EQ(legendAlone.bottom(), legend.bottom());
    EXPECT_EQ(readoutAlone.height(), readout.height());
    EXPECT_EQ(readoutAlone.bottom(), readout.bottom());
    editor.Command9->click();
    EXPECT_FALSE(editor.SSTab1->isHidden());
    EXPECT_EQ(underTheTabs(), std::pair(legend, readout));
    editor.state.ShapeUnchanged = true;
}

// "Discard Changes and Exit" takes back what the "Edit Frame" dialog wrote
// into the record while the editor was open, after its question; a dialog
// left without a change asks nothing.
TEST_F(ShapeEditorWindow, DiscardGivesTheRecordTextsBackAsTheyWereOpened)
{
    const std::array<QString, 5> opened = {QStringLiteral("left lens only"), QStringLiteral("123"),
                                           QStringLiteral("Acme"), QStringLiteral("Nova"), QStringLiteral("52")};
    const struct {
        int box; // of the dialog, -1: none typed in
        const char *typed;
    } cases[] = {{0, "both lenses"}, {2, "Other"}, {3, "Nova II"}, {4, "54"}, {-1, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        record(36);
        host.record.editAction = QStringLiteral("EDIT");
        for (std::size_t i = 0; i < opened.size(); ++i)
            host.record.fields[std::size_t(records::exchange::FrameTexts[i])] = opened[i];
        frmShapeScannerEditor editor(host.record);
        ASSERT_TRUE(editor.Form_Load());
        {
            platform::ScopedDialogRunner runner([&](QDialog &dialog) {
                auto &edit = dynamic_cast<frmEditManFrameEye &>(dialog);
                if (c.box >= 0) {
                    if (auto *line = qobject_cast<QLineEdit *>(edit.txtFields[std::size_t(c.box)]))
                        line->setText(QString::fromLatin1(c.typed));
                    else
                        static_cast<QPlainTextEdit *>(edit.txtFields[std::size_t(c.box)])
                            ->setPlainText(QString::fromLatin1(c.typed));
                }
                edit.Command1->click();
                return int(QDialog::Accepted);
            });
            editor.cmdEditManFrameEye->click();
        }
        const int field = c.box >= 0 ? records::exchange::FrameTexts[std::size_t(c.box)] : -1;
        if (c.box >= 0) {
            ASSERT_EQ(host.record.FieldText(field), QString::fromLatin1(c.typed));
        }
        platform::ScopedScriptedPrompt prompt;
        prompt->answers = {platform::Answer::No, platform::Answer::Yes};
        editor.Command11->click();
        if (c.box >= 0) {
            ASSERT_EQ(prompt->shown.size(), 1u);
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Discard All Changes?"));
            EXPECT_FALSE(editor.Unloaded()); // No: the editing goes on, the text as typed
            EXPECT_EQ(host.record.FieldText(field), QString::fromLatin1(c.typed));
            editor.Command11->click();
        }
        EXPECT_EQ(prompt->shown.size(), c.box >= 0 ? 2u : 0u);
        EXPECT_TRUE(editor.Unloaded());
        EXPECT_EQ(app::ShapeEditorResult, 3);
        for (std::size_t i = 0; i < opened.size(); ++i)
            EXPECT_EQ(host.record.fields[std::size_t(records::exchange::FrameTexts[i])], opened[i]);
    }
}

// The eye label names what the run edits, both eyes included.
TEST_F(ShapeEditorWindow, TheEyeLabelNamesTheEyesTheRunEdits)
{
    const struct {
        int mode;
        const char *caption;
    } cases[] = {{3, "Both Eyes"}, {0, "Right Eye"}, {1, "Left Eye"}, {3, "Both Eyes"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        app::EyeEditMode = c.mode;
        record(36);
        host.record.fields[records::exchange::LTraceData] = host.record.fields[records::exchange::RTraceData];
        host.record.editAction = QStringLiteral("EDIT");
        frmShapeScannerEditor editor(host.record);
        ASSERT_TRUE(editor.Form_Load());
        editor.show();
        QStringList shown;
        for (const QLabel *label : editor.findChildren<QLabel *>())
            if (label->text().endsWith(QStringLiteral(" Eye")) || label->text().endsWith(QStringLiteral(" Eyes")))
                shown << label->text() + QLatin1String(label->isVisible() ? "" : " (hidden)");
        EXPECT_EQ(shown, QStringList{QString::fromLatin1(c.caption)});
    }
}
