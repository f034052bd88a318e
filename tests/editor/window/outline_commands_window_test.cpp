#include "editor/ops/resize.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "session_host.h"

#include <QCheckBox>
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

// With the other edger software the save scales the outline and the shelf
// back as the load scaled them, whatever "Shape" and "Shelf" say by then, and
// the job keeps its adjustment: the edger applies it once.
TEST_F(OutlineCommandsWindow, SavingTakesTheAdjustmentOffOutlineAndShelfWhateverTheBoxes)
{
    app::InstalledEdgerSoftware = 2;
    record(36, false, false);
    host.record.fields[records::exchange::RShelfData] = QStringList(36, QStringLiteral("18.5")).join(QLatin1Char(';'));
    host.record.fields[14] = QStringLiteral("1.50");
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    ASSERT_NEAR(editor.state.ShapeA, 41.5, 1e-9);
    editor.ApplyChangeCheck[0]->click(); // "Shape" off
    ASSERT_TRUE(editor.state.ApplyChangeCheck[0] == 0 && editor.state.ApplyChangeCheck[1] == 1);
    editor.RightCmd->click(); // the shelf alone 0.1 mm right

    editor.Command1_Click();
    EXPECT_EQ(host.record.fields[14], QStringLiteral("1.50")); // kept as typed
    const QStringList trace = host.record.fields[records::exchange::RTraceData].split(QLatin1Char(';'));
    const QStringList shelf = host.record.fields[records::exchange::RShelfData].split(QLatin1Char(';'));
    ASSERT_EQ(trace.size(), 36);
    ASSERT_EQ(shelf.size(), 36);
    for (const QString &r : trace)
        EXPECT_NEAR(r.toDouble(), 20, 0.005);
    EXPECT_NEAR(shelf[0].toDouble(), 18.6, 0.005);
    EXPECT_NEAR(shelf[18].toDouble(), 18.4, 0.005);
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
