#include "editor/window/frm_shape_scanner_editor.h"
#include "session_host.h"

#include "platform/modal.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>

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
    ASSERT_GT(editor.sizeHint().height(), free.height());
    EXPECT_LE(editor.width(), free.width());
    EXPECT_LE(editor.height(), free.height());
    EXPECT_GE(editor.x(), free.x());
    EXPECT_GE(editor.y(), free.y());

    // Contents that grow after the window shows widen it, within the screen.
    editor.resize(400, 300);
    const QSize before = editor.size();
    editor.Command1->setMinimumWidth(editor.Command1->width() + 150);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_GT(editor.width(), before.width());
    EXPECT_LE(editor.width(), free.width());
    editor.state.ShapeUnchanged = true;
}
