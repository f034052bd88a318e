/*
 * Checks records::AreEyesTheSame and the frmChooseSide window that asks which eyes the shape
 * editor should work on. The comparison tests start from bothEyesAlike, apply one change per case,
 * and count how often the drill-row loader runs. Cases where a field already differs expect no
 * load, so fields are compared before drill rows are fetched. The window tests replace
 * records::OpenShapeEditor with a hook that records app::EyeEditMode at the moment the editor
 * opens, and they seed the app globals with sentinels so any write by the window shows up.
 */
#include "records/eye_choice.h"
#include "records/frm_choose_side.h"

#include "base/app_globals.h"
#include "records/record_model.h"
#include "support/fake_shape_editor.h"

#include <QPushButton>

#include <gtest/gtest.h>

using records::EyeDrillRows;
using testsupport::FakeRecordEditor;
namespace ex = records::exchange;

namespace
{
// Both eyes of a frame saved as "Edit Both": the left outline, shelf and
// features mirror the right ones.
void bothEyesAlike(FakeRecordEditor &record)
{
    // Both eyes get identical A, B, C and ED, so only EDA and the per-side fields below differ
    // between them.
    for (int eye = 0; eye < 2; ++eye) {
        record.SetMeasureText(records::Measure::A, eye, QStringLiteral("50.00"));
        record.SetMeasureText(records::Measure::B, eye, QStringLiteral("40.00"));
        record.SetMeasureText(records::Measure::C, eye, QStringLiteral("150.00"));
        record.SetMeasureText(records::Measure::ED, eye, QStringLiteral("52.00"));
    }
    record.SetMeasureText(records::Measure::EDA, 0, QStringLiteral("10.0"));
    // The two eyes have EDA 10 and 170; the "only EDA differs" case still expects true, so EDA is
    // not part of the comparison.
    record.SetMeasureText(records::Measure::EDA, 1, QStringLiteral("170.0"));
    record.SetFieldText(ex::RTraceData, QStringLiteral("20;21;22;23"));
    record.SetFieldText(ex::LTraceData, QStringLiteral("22;21;20;23")); // 0 and 180 degrees swap
    record.SetFieldText(ex::RShelfData, QString());
    record.SetFieldText(ex::LShelfData, QString());
    // The bevel details differ in content but both have two ';'-separated pieces; the cases show
    // that only the piece count is compared.
    record.SetFieldText(ex::RBevelDetail, QStringLiteral("a;b"));
    record.SetFieldText(ex::LBevelDetail, QStringLiteral("c;d"));
}

// Builds a drill row with one feature at (X, Y) in its first set, a zero end point and a diameter
// of 1 by default; a left hole that mirrors a right one at x = 10 has x = -10.
VCADrillDataRow hole(const char *side, double x, double y, double diam = 1.0)
{
    VCADrillDataRow row;
    row.Side = QString::fromLatin1(side);
    row.Sets[0].X = x;
    row.Sets[0].Y = y;
    row.Sets[0].EndX = 0;
    row.Sets[0].EndY = 0;
    row.HoleDiam = diam;
    return row;
}
} // namespace

TEST(AreEyesTheSame, ComparesFieldsThenDrillRows)
{
    const VCADrillDataRow right = hole("R", 10, 5);
    const VCADrillDataRow mirrored = hole("L", -10, 5);
    VCADrillDataRow noDiam = mirrored;
    // HoleDiam is optional; resetting it models a NULL column.
    noDiam.HoleDiam.reset();
    // In each case, change edits the default record and rows is what the loader hands back for the
    // right and left eyes. For example, "B differs" sets B on eye 1 to 40.01 against 40.00, so the
    // result is false and loaderCalled is false.
    const struct {
        const char *name;
        std::function<void(FakeRecordEditor &)> change;
        EyeDrillRows rows;
        bool same;
        bool loaderCalled;
    } cases[] = {
        {"saved as Edit Both", {}, {{{right}, {mirrored}}}, true, true},
        {"only EDA differs", [](auto &r) { r.SetMeasureText(records::Measure::EDA, 1, "1"); }, {}, true, true},
        {"right has its own angles, left none",
         [](auto &r) { r.SetFieldText(ex::RTraceAngles, "0;90;180;270"); }, {}, false, false},
        {"bevel pieces alike in number", [](auto &r) { r.SetFieldText(ex::LBevelDetail, "x;yyyy"); }, {}, true,
         true},
        {"bevel pieces differ in number", [](auto &r) { r.SetFieldText(ex::LBevelDetail, "x"); }, {}, false, false},
        {"one drill row against none", {}, {{{right}, {}}}, false, true},
        {"features in another ID order", {}, {{{right, hole("R", 3, 3)}, {hole("L", -3, 3), mirrored}}}, false,
         true},
        {"? against 0 in A",
         [](auto &r) {
             // "?" against "0" is expected to compare as equal.
             r.SetMeasureText(records::Measure::A, 0, "?");
             r.SetMeasureText(records::Measure::A, 1, "0");
         },
         {}, true, true},
        {"a NULL column is no difference", {}, {{{right}, {noDiam}}}, true, true},
        {"X not negated", {}, {{{right}, {hole("L", 10, 5)}}}, false, true},
        {"another diameter", {}, {{{right}, {hole("L", -10, 5, 2)}}}, false, true},
        {"B differs", [](auto &r) { r.SetMeasureText(records::Measure::B, 1, "40.01"); }, {}, false, false},
        {"shelf differs", [](auto &r) { r.SetFieldText(ex::RShelfData, "1;1;1;1"); }, {}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRecordEditor record;
        bothEyesAlike(record);
        if (c.change)
            c.change(record);
        int loads = 0;
        // The loader is a callback, so the test can count its calls.
        const bool same = records::AreEyesTheSame(record, [&] {
            ++loads;
            return c.rows;
        });
        EXPECT_EQ(same, c.same);
        EXPECT_EQ(loads, c.loaderCalled ? 1 : 0);
    }
}

class EyeChoiceWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These are sentinels: a changed 5 or 7 proves that the window wrote the global.
        app::EyeEditMode = 5;
        app::ShapeEditorResult = 7;
        // Captures EyeEditMode as it was when the editor was asked to open, which is after the
        // window set it.
        records::OpenShapeEditor = [this](records::RecordEditorLink &) {
            ++opened;
            modeWhenOpened = app::EyeEditMode;
        };
    }
    void TearDown() override
    {
        // The hook captures this, so it must be cleared before the fixture is destroyed, and the
        // sentinels must not leak into other tests.
        records::OpenShapeEditor = nullptr;
        app::resetToDefaults();
    }
    int opened = 0;
    int modeWhenOpened = -1;
    FakeRecordEditor record;
};

TEST_F(EyeChoiceWindow, EditColoursTheButtonsByTheComparison)
{
    const QColor green(0, 255, 0), yellow(255, 255, 0), red(255, 0, 0);
    // Alike eyes give Command1 green and both Command2 buttons yellow, a difference swaps green
    // and yellow, and Command3 is red either way.
    for (const bool same : {true, false}) {
        bothEyesAlike(record);
        if (!same)
            record.SetFieldText(ex::LTraceData, QStringLiteral("20;21;22;23;24"));
        record.SetEditAction(QStringLiteral("EDIT"));
        frmChooseSide choice(record, [] { return EyeDrillRows{}; });
        ASSERT_TRUE(choice.Form_Load());
        EXPECT_EQ(choice.Command1->palette().color(QPalette::Button), same ? green : yellow);
        EXPECT_EQ(choice.Command2[0]->palette().color(QPalette::Button), same ? yellow : green);
        EXPECT_EQ(choice.Command2[1]->palette().color(QPalette::Button), same ? yellow : green);
        EXPECT_EQ(choice.Command3->palette().color(QPalette::Button), red);
        EXPECT_EQ(choice.windowTitle(), QStringLiteral("Select Shape Editing Choice"));
    }
    EXPECT_EQ(opened, 0);
}

TEST_F(EyeChoiceWindow, OtherActionsOpenTheShapeEditorOrCloseAtOnce)
{
    // For these actions there is nothing to choose: Form_Load returns false, the editor opens with
    // mode 3, and the window unloads without being shown.
    for (const char *action : {"NEW", "SCAN", "IMPORT"}) {
        SCOPED_TRACE(action);
        app::EyeEditMode = 5;
        record.SetEditAction(QString::fromLatin1(action));
        frmChooseSide choice(record, [] { return EyeDrillRows{}; });
        EXPECT_FALSE(choice.Form_Load());
        EXPECT_EQ(modeWhenOpened, 3);
        EXPECT_FALSE(choice.isVisible());
        EXPECT_TRUE(choice.Unloaded());
    }
    EXPECT_EQ(opened, 3);
    // The action match is case-sensitive: "edit" and "" unload the window without opening the
    // editor or writing either global.
    for (const char *action : {"edit", ""}) {
        app::EyeEditMode = 5;
        record.SetEditAction(QString::fromLatin1(action));
        frmChooseSide choice(record, [] { return EyeDrillRows{}; });
        EXPECT_FALSE(choice.Form_Load());
        EXPECT_TRUE(choice.Unloaded());
    }
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(app::EyeEditMode, 5);
    EXPECT_EQ(app::ShapeEditorResult, 7);
}

TEST_F(EyeChoiceWindow, ButtonsSetTheEyesOrCancel)
{
    record.SetEditAction(QStringLiteral("EDIT"));
    // Command1 opens the editor with mode 3, Command2[0] with 0 and Command2[1] with 1, and each
    // press unloads the window.
    const struct {
        std::function<void(frmChooseSide &)> press;
        int mode;
    } buttons[] = {{[](auto &c) { c.Command1->click(); }, 3},
                   {[](auto &c) { c.Command2[0]->click(); }, 0},
                   {[](auto &c) { c.Command2[1]->click(); }, 1}};
    for (const auto &b : buttons) {
        frmChooseSide choice(record, [] { return EyeDrillRows{}; });
        ASSERT_TRUE(choice.Form_Load());
        b.press(choice);
        EXPECT_EQ(modeWhenOpened, b.mode);
        EXPECT_TRUE(choice.Unloaded());
    }
    EXPECT_EQ(opened, 3);

    // Command3 cancels: ShapeEditorResult becomes 3, EyeEditMode keeps its sentinel and the editor
    // stays closed.
    app::EyeEditMode = 5;
    frmChooseSide choice(record, [] { return EyeDrillRows{}; });
    ASSERT_TRUE(choice.Form_Load());
    choice.Command3->click();
    EXPECT_EQ(app::ShapeEditorResult, 3);
    EXPECT_EQ(app::EyeEditMode, 5);
    EXPECT_EQ(opened, 3);
}
