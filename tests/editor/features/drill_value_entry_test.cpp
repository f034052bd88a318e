/*
 * Tests the panel's value boxes for the selected drill feature, entered through the real keypad
 * with scripted keystrokes. KeypadHost logs the AllowNegative setting of each keypad run and the
 * drill draw and panel calls. The fixture holds a 25 mm circle with one 2 mm hole at (5, 3),
 * selected and derived into all three references. A coordinate click takes an undo point, shows
 * the keypad with the box's text, stores the answer in the chosen reference, re-derives the others
 * and redraws. A change the box check refuses is withdrawn on the undo timer's tick.
 */
#include "editor/features/drill_value_entry.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "editor/features/drill_display.h"
#include "editor/features/drill_references.h"
#include "platform/prompt.h"
#include "drill_test_state.h"
#include "support/editor_state_fixture.h"
#include "support/scripted_keypad.h"
#include "widgets/frm_keypad.h"

#include <gtest/gtest.h>

namespace
{

// The real keypad, answered by a script; the sign permission of each run and
// the drill redraws are logged.
class KeypadHost : public testsupport::RecordingEditorHost
{
public:
    QList<short> signs;
    // The sign permission is logged before the keypad opens, because the keypad is what the
    // ScriptedKeypad answers.
    void ShowKeypad() override
    {
        signs << app::KeypadExchange.AllowNegative;
        frmKeypad::showKeypad(nullptr);
    }
    void DrawDrillFeatures() override { log << QStringLiteral("DrawDrillFeatures"); }
    void ShowSelectedDrillFeature() override { log << QStringLiteral("ShowSelectedDrillFeature"); }
};

// Both ends are equal, so the feature is a round hole rather than a slot.
DrillFeature hole(double x, double y, double width)
{
    DrillFeature f;
    f.StartX = f.EndX = x;
    f.StartY = f.EndY = y;
    f.Diameter = width;
    return f;
}

// A 25 mm circle with one hole of width 2 at (5, 3), selected and derived.
class DrillValueEntry : public EditorStateTest
{
protected:
    void SetUp() override
    {
        EditorStateTest::SetUp();
        app::CurrentRecordId = QStringLiteral("7");
        setCircleOutline(state, 25.0);
        state.CentreDrills = {DrillFeature(), hole(5, 3, 2)};
        state.EdgeDrills = state.BoxDrills = {DrillFeature(), DrillFeature()};
        state.SelectedDrill = 1;
        CenterDrillDataChanged(state, khost, 1, true);
        khost.log.clear();
    }
    // Each text the entry writes into its box is appended to texts.
    SetBoxText recordText()
    {
        return [this](const QString &t) { texts << t; };
    }
    int undoPoints() const { return int(state.UndoStack.size()); }
    const DrillFeature &centre() const { return state.CentreDrills[1]; }

    KeypadHost khost;
    QStringList texts; // what the entry wrote into its box
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(DrillValueEntry, CoordinateEntryStoresInItsReferenceAndRederives)
{
    // The script answers three keypad runs, in order.
    testsupport::ScriptedKeypad keypad({"8\n", "19\n", "19\n"});
    const int before = undoPoints();
    // Typing 8 into the centre end X turns the hole into a slot from 5 to 8. The keypad opens with
    // "+5.00" and the box then shows 8. The box edge becomes 25 - 5 = 20 and 25 - 8 = 17.
    DrillCoordinate_Click(state, khost, {ReferenceCenter, 2}, QStringLiteral("5"), recordText());
    EXPECT_EQ(std::pair(centre().StartX, centre().EndX), std::pair(5.0, 8.0));
    EXPECT_EQ(undoPoints(), before + 1);
    EXPECT_EQ(keypad.shown.value(0), QStringLiteral("+5.00"));
    EXPECT_EQ(numtext::leadingNumber(texts.value(0)), 8.0);
    // The other references follow the centre: the box edge is A / 2 - |X| from the box side.
    EXPECT_EQ(std::pair(state.BoxDrills[1].StartX, state.BoxDrills[1].EndX), std::pair(20.0, 17.0));
    EXPECT_TRUE(khost.log.join(',').endsWith(QStringLiteral("DrawDrillFeatures,ShowSelectedDrillFeature")));

    // Box-edge coordinates move the centre record.
    DrillCoordinate_Click(state, khost, {ReferenceBoxEdge, 0}, QStringLiteral("20"), recordText());
    DrillCoordinate_Click(state, khost, {ReferenceBoxEdge, 2}, QStringLiteral("17"), recordText());
    EXPECT_EQ(std::tuple(centre().StartX, centre().EndX, centre().StartY), std::tuple(6.0, 6.0, 3.0));
    EXPECT_EQ(khost.signs, (QList<short>{-1, -1, -1}));
    EXPECT_TRUE(prompt->shown.empty());
}

TEST_F(DrillValueEntry, CoordinateOutsideTheBoxIsRefusedAndUndone)
{
    // X 40 is past the 29 mm limit, so the change is refused and the selection cleared.
    // WithdrawRefusedChange restores X 5 and selection 1.
    testsupport::ScriptedKeypad keypad({"40\n"});
    DrillCoordinate_Click(state, khost, {ReferenceCenter, 0}, QStringLiteral("5"), recordText());
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Invalid Drill Position"));
    EXPECT_EQ(state.SelectedDrill, -1);
    state.WithdrawRefusedChange(khost); // the undo timer's tick
    EXPECT_EQ(std::pair(centre().StartX, state.SelectedDrill), std::pair(5.0, 1));
}

TEST_F(DrillValueEntry, KeypadClosedWithoutEnterStillTakesTheUndoPoint)
{
    // Without Enter, the box keeps "abc", yet the undo point was already taken before the keypad
    // opened.
    testsupport::ScriptedKeypad keypad({"9"}); // typed, then closed without Enter
    const int before = undoPoints();
    DrillCoordinate_Click(state, khost, {ReferenceShapeEdge, 1}, QStringLiteral("abc"), recordText());
    EXPECT_EQ(texts, QStringList{QStringLiteral("abc")});
    EXPECT_EQ(undoPoints(), before + 1);
    // "abc" reads 0: one end of the hole, now a slot, lies at Y 0 and the other stays at 3.
    EXPECT_EQ(std::minmax(centre().StartY, centre().EndY), std::minmax(0.0, 3.0));
    EXPECT_TRUE(khost.log.contains(QStringLiteral("ShowSelectedDrillFeature")));
}

TEST_F(DrillValueEntry, WidthHasALeastValueNoSignAndOneUndoPoint)
{
    // The width allows no sign. A typed .5 is raised to 0.8, the least value, and stored in all
    // three lists.
    testsupport::ScriptedKeypad keypad({".5\n"});
    const int before = undoPoints();
    DrillValue_Click(state, khost, DrillValueBox::Width, QStringLiteral("2"), recordText());
    EXPECT_EQ(khost.signs, QList<short>{0});
    EXPECT_EQ(texts.value(1), QStringLiteral("0.8"));
    for (const DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
        EXPECT_EQ((*list)[1].Diameter, 0.8);
    EXPECT_EQ(undoPoints(), before + 1); // the point taken before the keypad changed nothing
    EXPECT_TRUE(khost.log.contains(QStringLiteral("DrawDrillFeatures")));

    // The first RestoreRadius brings back width 2.0, and a second call leaves it there.
    state.RestoreRadius(khost);
    EXPECT_EQ(centre().Diameter, 2.0);
    state.RestoreRadius(khost);
    EXPECT_EQ(centre().Diameter, 2.0);
}

TEST_F(DrillValueEntry, DepthAndAnglesChangeOnlyTheRecords)
{
    struct Case {
        DrillValueBox box;
        double DrillFeature::*field;
    };
    // Depth and both angles accept -2.5. Only that field changes in every list, the position and
    // width stay, and no draw or panel call is logged.
    const Case cases[] = {{DrillValueBox::Depth, &DrillFeature::Depth},
                          {DrillValueBox::LatAngle, &DrillFeature::LatAngle},
                          {DrillValueBox::VertAngle, &DrillFeature::VertAngle}};
    for (const Case &c : cases) {
        testsupport::ScriptedKeypad keypad({"-2.5\n"});
        const int before = undoPoints();
        const DrillFeature was = centre();
        khost.log.clear();
        DrillValue_Click(state, khost, c.box, QStringLiteral("0"), recordText());
        for (const DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
            EXPECT_EQ((*list)[1].*c.field, -2.5);
        EXPECT_EQ(undoPoints(), before + 1);
        EXPECT_EQ(std::tuple(centre().StartX, centre().StartY, centre().Diameter),
                  std::tuple(was.StartX, was.StartY, was.Diameter));
        EXPECT_TRUE(khost.log.filter(QStringLiteral("Drill")).isEmpty()) << khost.log.join(',').toStdString();
    }
    EXPECT_EQ(khost.signs, (QList<short>{-1, -1, -1}));
}

TEST_F(DrillValueEntry, WithoutASelectionOnlyTheBoxChanges)
{
    // With no selection, each box still gets its text (three writes) but no record changes, the
    // angle combo included.
    state.SelectedDrill = -1;
    const DrillFeature before = centre();
    testsupport::ScriptedKeypad keypad({"3\n", "3\n", "3\n"});
    DrillValue_Click(state, khost, DrillValueBox::Depth, QStringLiteral("0"), recordText());
    DrillCoordinate_Click(state, khost, {ReferenceCenter, 1}, QStringLiteral("0"), recordText());
    DrillValue_Click(state, khost, DrillValueBox::Width, QStringLiteral("2"), recordText());
    DrillAngleCombo_Click(state, 1);
    EXPECT_EQ(texts.size(), 3);
    EXPECT_EQ(std::tuple(centre().StartY, centre().Depth, centre().Diameter, centre().AngleMode),
              std::tuple(before.StartY, before.Depth, before.Diameter, before.AngleMode));
    EXPECT_EQ(undoPoints(), 2); // the width box's first undo point comes before the keypad
}

TEST_F(DrillValueEntry, AngleListStoresTheUsersChoiceOnly)
{
    // Showing the panel with angle mode 2 gives combo index -1 without rewriting the stored mode.
    // Choosing item 1 then writes 1 to all three lists without an undo point.
    for (DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
        (*list)[1].AngleMode = 2;
    const DrillPanel panel = ShowSelectedDrillFeature(state);
    EXPECT_EQ(panel.AngleComboIndex, -1);
    EXPECT_EQ(state.BoxDrills[1].AngleMode, 2);

    const int before = undoPoints();
    DrillAngleCombo_Click(state, 1);
    for (const DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
        EXPECT_EQ((*list)[1].AngleMode, 1);
    EXPECT_EQ(undoPoints(), before);
}

} // namespace
