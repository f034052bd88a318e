#include "editor/window/frm_shape_scanner_editor.h"
#include "session_host.h"

#include "editor/features/drill_references.h"
#include "editor/view/trace_measures.h"
#include "platform/modal.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>

#include <map>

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
                QKeyEvent altS(QEvent::KeyRelease, Qt::Key_S, Qt::AltModifier);
                QApplication::sendEvent(&editor, &altS);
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

// The right-hand panel's tooltips, and the context menu keeps "Blend (Smooth x 10)" once the magnified tab shows.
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
    editor.SSTab2->setCurrentIndex(1);
    editor.Timer1_Timer();
    EXPECT_EQ(editor.rightClickItems[QStringLiteral("mnuBlend")]->text(), QStringLiteral("Blend (Smooth x 10)"));
    EXPECT_EQ(editor.rightClickItems[QStringLiteral("mnuSmooth")]->text(), QStringLiteral("Smooth"));
    EXPECT_EQ(editor.CmdBlend->text(), QStringLiteral("Blend (Sx10)"));
}

