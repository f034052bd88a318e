#include "editor/ops/resize.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "session_host.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using OutlineCommandsWindow = EditorRun;

// An edited record with a box-size adjustment: the window applies it at load,
// its move, rotate, size and shelf buttons change the outline, and the save
// takes the adjustment out of the job's field.
TEST_F(OutlineCommandsWindow, ButtonsMoveTurnResizeAndBuildAShelf)
{
    record(36, false, false);
    host.record.fields[14] = QStringLiteral("1.50");
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    ShapeEditorState &s = editor.state;
    EXPECT_NEAR(s.ShapeA, 41.5, 1e-9);
    const double r = 20 * 41.5 / 40;

    editor.RightCmd->click();
    EXPECT_NEAR(s.TraceRadii[0], r + 0.1, 1e-9);
    EXPECT_NEAR(s.TraceRadii[18], r - 0.1, 1e-9);
    editor.ImageLeft->click(); // one place: 10 degrees
    EXPECT_NEAR(s.TraceRadii[19], r - 0.1, 1e-9);

    editor.NewValuetxt->setText(QStringLiteral("50"));
    editor.cmdShapeChange[SizeA]->click();
    EXPECT_NEAR(s.ShapeA, 50, 1e-6);
    EXPECT_TRUE(editor.NewValuetxt->text().isEmpty());

    {
        platform::ScopedScriptedPrompt prompt;
        prompt->answers = {platform::Answer::Yes};
        editor.ShelfWidthtxt->setText(QStringLiteral("2"));
        editor.Timer1_Timer(); // a height enables "Create New Shelf"
        editor.SSTab1->setCurrentIndex(2);
        editor.cmdCreateShelf->click();
        ASSERT_EQ(prompt->shown.size(), 1u);
    }
    EXPECT_EQ(s.ShelfRadii.size(), 36u);
    EXPECT_EQ(editor.SSTab1->currentIndex(), 0);

    editor.Command1_Click();
    EXPECT_EQ(host.record.fields[14], QStringLiteral("0.00"));
}

// Removing the shelf (a height of 0 and Yes) on the magnified tab leaves no
// shelf and hides the first shelf handle and its line.
TEST_F(OutlineCommandsWindow, RemovingTheShelfHidesItsFirstHandle)
{
    record(36);
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    showMagnified(editor);
    ShapeEditorState &s = editor.state;
    ASSERT_EQ(s.ShelfRadii.size(), 30u);
    ASSERT_TRUE(editor.handles.sPointshape.at(0).Visible);
    ASSERT_TRUE(editor.handles.SLine.at(0).Visible);

    platform::ScopedScriptedPrompt prompt;
    prompt->answers = {platform::Answer::Yes};
    editor.ShelfWidthtxt->setText(QStringLiteral("0"));
    editor.cmdCreateShelf_Click();
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(s.ShelfRadii, std::vector<double>{0.0});
    EXPECT_FALSE(editor.handles.sPointshape.at(0).Visible);
    EXPECT_FALSE(editor.handles.SLine.at(0).Visible);
    editor.Command11_Click();
}
