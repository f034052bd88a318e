#include "editor/window/frm_shape_scanner_editor.h"
#include "editor/window/magnified_mouse_binding.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "db/recordset.h"
#include "platform/prompt.h"
#include "drill/drill_row.h"
#include "support/fake_shape_editor.h"
#include "support/picture_pixels.h"
#include "support/scripted_keypad.h"
#include "support/test_database.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

class DrillingWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app::resetToDefaults();
        ASSERT_TRUE(database.isOpen());
        frame = int(testsupport::addFrame({{QStringLiteral("R-A"), 50.0}}));
        app::CurrentRecordId = QString::number(frame);
        app::EyeEditMode = 0;
        record.fields[records::exchange::RTraceData] = QStringList(360, QStringLiteral("25")).join(QLatin1Char(';'));
        record.editAction = QStringLiteral("EDIT");
    }
    void TearDown() override { app::resetToDefaults(); }
    void store(DrillCoordinates centre, double diameter, bool rectangle = false)
    {
        VCADrillDataRow r;
        r.FrameID = frame;
        r.Side = QStringLiteral("R");
        r.NorT = centre.X.value_or(0) >= 0 ? QStringLiteral("N") : QStringLiteral("T");
        r.Sets[ReferenceCenter] = centre;
        r.HoleDiam = diameter;
        r.Rectangle = rectangle;
        r.AngleMode = QStringLiteral("0");
        r.PreferredReferenceMethod = 0;
        db::Recordset rs;
        ASSERT_TRUE(rs.open(QStringLiteral("select * from [VCADrillData] where [ID] = -1")));
        rs.addNew();
        ASSERT_TRUE(mod_ConvertDrillPoints::WriteDrillRow(rs, r));
        ASSERT_TRUE(rs.update());
    }

    // The context menu's "Add New Hole Drill Feature Here" 10 mm right of the centre.
    static void addHoleAt10mm(frmShapeScannerEditor &editor)
    {
        editor.state.RightClickX = int(editor.state.MagnifiedWidth / 2.0 + 10 * editor.state.ViewScale);
        editor.state.RightClickY = int(editor.state.MagnifiedHeight / 2.0);
        editor.rightClickItems[QStringLiteral("mnuAddHoleDrillFeature")]->trigger();
    }
    static QPushButton *button(frmShapeScannerEditor &editor, const QString &caption)
    {
        for (QPushButton *b : editor.findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }

    testsupport::FreshSettings settings;
    testsupport::TestDatabase database;
    testsupport::FakeRecordEditor record;
    int frame = 0;
};

TEST_F(DrillingWindow, APressOnASlotFillsTheDrillingPage)
{
    store({10.0, 5.0, 0.0, 0.0}, 2.0);            // hole
    store({-15.0, 0.0, -8.0, 0.0}, 2.0);          // slot
    store({2.0, -8.0, 8.0, -12.0}, 0.0, true);    // rectangle
    frmShapeScannerEditor editor(record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    ASSERT_EQ(editor.state.CentreDrills.size(), 4);
    EXPECT_FALSE(editor.state.DrillFeaturesNotLoaded);
    EXPECT_FALSE(editor.SSTab1->isTabVisible(4));

    const ShapeEditorState &s = editor.state;
    const QPointF slotEnd((s.MagnifiedWidth / 2.0 - 8.0 * s.ViewScale) * app::HBias,
                          (s.MagnifiedHeight / 2.0) * app::VBias);
    QMouseEvent press(QEvent::MouseButtonPress, slotEnd, editor.TracePicMagnified->mapToGlobal(slotEnd),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.TracePicMagnified, &press);
    EXPECT_EQ(s.SelectedDrill, 2);
    EXPECT_TRUE(editor.SSTab1->isTabVisible(4));
    EXPECT_EQ(editor.SSTab1->currentIndex(), 4);
    EXPECT_EQ(editor.magnifiedMouse->DrillCountlbl->text(), "Drill feature: 2 of 3");
    EXPECT_EQ(editor.DrillCentreBoxes[0]->text(), "-15");
    EXPECT_EQ(editor.DrillCentreBoxes[2]->text(), "-8");
    EXPECT_EQ(editor.DrillWidth->text(), "2");
    EXPECT_TRUE(editor.NasalCheck[1]->isChecked());
    EXPECT_TRUE(editor.DrillReferenceOption[0]->isChecked());
    EXPECT_FALSE(editor.DrillRectangleCheck->isChecked());

    // A press on nothing hides the page again.
    const QPointF empty(5 * app::HBias, 5 * app::VBias);
    QMouseEvent miss(QEvent::MouseButtonPress, empty, editor.TracePicMagnified->mapToGlobal(empty), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.TracePicMagnified, &miss);
    EXPECT_EQ(s.SelectedDrill, -1);
    EXPECT_FALSE(editor.SSTab1->isTabVisible(4));
    editor.state.ShapeUnchanged = true;
}

TEST_F(DrillingWindow, TheContextMenuAddsAHoleAndTheDrillingPageShowsIt)
{
    frmShapeScannerEditor editor(record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    ASSERT_EQ(editor.state.CentreDrills.size(), 1);
    addHoleAt10mm(editor);
    ASSERT_EQ(editor.state.CentreDrills.size(), 2);
    EXPECT_EQ(editor.state.SelectedDrill, 1);
    EXPECT_TRUE(editor.SSTab1->isTabVisible(4));
    EXPECT_EQ(editor.SSTab1->currentIndex(), 4);
    EXPECT_EQ(editor.DrillWidth->text(), "1.5");
    EXPECT_TRUE(editor.DrillReferenceOption[1]->isChecked());
    EXPECT_EQ(editor.SSTab3->currentIndex(), 1);
    // The hole shows on the magnified view, red while selected.
    const QPoint hole(int(std::lround(editor.state.RightClickX * app::HBias)),
                      int(std::lround(editor.state.RightClickY * app::VBias)));
    EXPECT_EQ(editor.TracePicMagnified->grab(QRect(hole, QSize(1, 1))).toImage().pixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
    QPushButton *right = button(editor, QStringLiteral("Right"));
    ASSERT_NE(right, nullptr);
    editor.DrillMoveSpeedCheck->setChecked(true);
    const double before = editor.state.CentreDrills[1].StartX;
    right->click();
    EXPECT_NEAR(editor.state.CentreDrills[1].StartX, before + 1.0, 1e-9);
    EXPECT_EQ(editor.DrillCentreBoxes[0]->text().toDouble(), editor.state.CentreDrills[1].StartX);
    EXPECT_EQ(editor.DrillRotatelbl->text(), QString::fromUtf8("Rotate 20\u00B0"));
    editor.Timer1_Timer(); // the state timer enables the item for the selected feature
    editor.rightClickItems[QStringLiteral("mnuDeleteDrillFeature")]->trigger();
    EXPECT_EQ(editor.state.CentreDrills.size(), 1);
    EXPECT_FALSE(editor.SSTab1->isTabVisible(4));
    editor.state.ShapeUnchanged = true;
}

// The paint regions a widget receives.
struct PaintWatch : QObject {
    QRegion painted;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// After a scroll or during a drag the holes are repainted where they lie, and
// only there.
TEST_F(DrillingWindow, RefreshingTheDrillFeaturesRepaintsTheHoles)
{
    frmShapeScannerEditor editor(record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    editor.SSTab2->setCurrentIndex(1);
    addHoleAt10mm(editor);
    QApplication::processEvents();
    const QPoint hole(int(std::lround(editor.state.RightClickX * app::HBias)),
                      int(std::lround(editor.state.RightClickY * app::VBias)));
    PaintWatch watch;
    editor.TracePicMagnified->installEventFilter(&watch);
    editor.RefreshDrillFeatures();
    QApplication::processEvents();
    editor.TracePicMagnified->removeEventFilter(&watch);
    EXPECT_TRUE(watch.painted.contains(hole));
    EXPECT_FALSE(watch.painted.contains(QPoint(hole.x() - 200, hole.y())));
    editor.state.ShapeUnchanged = true;
}

TEST_F(DrillingWindow, AClickOnAValueBoxTypesItThroughTheKeypad)
{
    frmShapeScannerEditor editor(record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    addHoleAt10mm(editor);
    ASSERT_EQ(editor.state.SelectedDrill, 1);

    testsupport::ScriptedKeypad keypad({"0.5\n", "3\n"});
    const auto click = [](QLineEdit *box) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), box->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &release);
        QApplication::processEvents();
    };
    click(editor.DrillWidth);
    EXPECT_EQ(editor.DrillWidth->text(), "0.8");
    EXPECT_EQ(editor.state.BoxDrills[1].Diameter, 0.8);

    click(editor.DrillCentreBoxes[1]); // start Y
    EXPECT_EQ(keypad.runs(), 2);
    EXPECT_EQ(editor.state.CentreDrills[1].StartY, 3.0);
    EXPECT_EQ(editor.DrillCentreBoxes[1]->text(), "3");
    EXPECT_EQ(editor.DrillCentreBoxes[3]->text(), "0");

    editor.DrillAngleCombo->activated(1);
    EXPECT_EQ(editor.state.EdgeDrills[1].AngleMode, 1);
    editor.DrillReferenceOption[2]->click();
    EXPECT_EQ(std::pair(editor.state.CentreDrills[1].PreferredReferenceMethod, editor.SSTab3->currentIndex()),
              std::pair(2, 2));
    editor.state.ShapeUnchanged = true;
}

TEST_F(DrillingWindow, TheStateTimerShowsTheControlsTheSelectedFeatureUses)
{
    frmShapeScannerEditor editor(record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    addHoleAt10mm(editor);
    ASSERT_EQ(editor.state.SelectedDrill, 1);
    const auto shown = [&editor] {
        editor.Timer1_Timer();
        return std::array<bool, 4>{editor.DrillRotateLeft->isVisible(), editor.DrillRotatelbl->isVisible(),
                                   editor.DrillWidth->isVisible(), editor.DrillLatAngle->isVisible()};
    };
    EXPECT_EQ(shown(), (std::array<bool, 4>{false, false, true, false})); // a round hole turns about itself

    QPushButton *longer = button(editor, QStringLiteral("Increase length"));
    ASSERT_NE(longer, nullptr);
    longer->click();
    editor.DrillAngleCombo->setCurrentIndex(1);
    editor.DrillAngleCombo->activated(1);
    EXPECT_EQ(shown(), (std::array<bool, 4>{true, true, true, true})); // a slot, "Specify Angle"

    editor.DrillRectangleCheck->click();
    ASSERT_TRUE(editor.state.CentreDrills[1].Rectangle);
    EXPECT_EQ(shown(), (std::array<bool, 4>{false, false, false, true}));
    editor.state.ShapeUnchanged = true;
}

// Commands that show the controls again (area selection, the capture's tab
// change) leave the selected slot's Drilling tab and its "Specify Angle".
TEST_F(DrillingWindow, ShowingTheControlsKeepsTheSelectedFeaturesTabAndAngle)
{
    frmShapeScannerEditor editor(record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    addHoleAt10mm(editor);
    button(editor, QStringLiteral("Increase length"))->click();
    editor.DrillAngleCombo->setCurrentIndex(1);
    editor.DrillAngleCombo->activated(1);
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"Select Area", [&] { editor.cmdSelectArea->click(); }},
        {"Unselect Area", [&] { editor.cmdSelectArea->click(); }},
        {"capture's tab change", [&] { editor.SetMainTab(0); }},
    };
    for (const auto &[name, run] : commands) {
        SCOPED_TRACE(name);
        run();
        editor.Timer1_Timer();
        EXPECT_EQ(editor.DrillAngleCombo->currentIndex(), 1);
        EXPECT_TRUE(editor.DrillLatAngle->isVisible());
        EXPECT_TRUE(editor.SSTab1->isTabVisible(4));
        EXPECT_EQ(editor.SSTab1->currentIndex(), 4);
    }
    editor.state.ShapeUnchanged = true;
}

// The notice about centre-referenced features is on the window from the
// start and blinks red when the outline change re-anchors such a feature.
TEST_F(DrillingWindow, TheCentreReferenceNoticeBlinks)
{
    store({10.0, 5.0, 0.0, 0.0}, 2.0); // referenced to the centre
    frmShapeScannerEditor editor(record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    QLabel *notice = nullptr;
    for (QLabel *label : editor.findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Center reference drill features will automatically reposition ONLY "
                                            "when rotating or recentering."))
            notice = label;
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    editor.AdjustDrillFeaturesToEdge();
    ASSERT_TRUE(editor.BlinkTimer->isActive());
    // It turns red, then black again: waited for by colour, as a loaded
    // machine may run two ticks in one fixed wait.
    const auto colourBecomes = [&](const QColor &c) {
        return QTest::qWaitFor([&] { return notice->palette().color(QPalette::WindowText) == c; }, 5000);
    };
    EXPECT_TRUE(colourBecomes(QColor(Qt::red)));
    EXPECT_TRUE(colourBecomes(QColor(Qt::black)));
    editor.BlinkTimer->stop();
    editor.state.ShapeUnchanged = true;
}

// A round hole is a blue dot of its diameter on the trace picture and on the overview, as a slot is a line.
TEST_F(DrillingWindow, RoundHolesShowOnTheTracePictureAndTheOverview)
{
    store({10.0, 5.0, 0.0, 0.0}, 2.0);
    frmShapeScannerEditor editor(record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    const double mm = editor.tracePicture.transform().m11();
    ASSERT_GT(mm, 0);
    const QColor blue(0, 0, 255);
    for (EditorPicture *picture : {editor.TracePic, editor.TracePicSmall}) {
        const double scale = mm * picture->width() / editor.TracePic->width();
        const QImage image = picture->grab().toImage();
        const QPointF hole(picture->width() / 2.0 + 10 * scale, picture->height() / 2.0 - 5 * scale);
        EXPECT_TRUE(testsupport::near(image, hole.x(), hole.y(), blue)) << picture->width();
        // The dot is as wide as the hole: 2 mm across, nothing blue 2 mm from its centre.
        EXPECT_TRUE(testsupport::near(image, hole.x() + 0.6 * scale, hole.y(), blue));
        EXPECT_FALSE(testsupport::near(image, hole.x() + 2 * scale, hole.y(), blue));
    }
}

// The value boxes take values through the keypad only: typed keys change nothing.
TEST_F(DrillingWindow, DrillValueBoxesTakeNoTyping)
{
    frmShapeScannerEditor editor(record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    addHoleAt10mm(editor);
    std::vector<QLineEdit *> boxes{editor.DrillWidth, editor.DrillDepth, editor.DrillLatAngle, editor.DrillVertAngle};
    for (const auto *page : {&editor.DrillCentreBoxes, &editor.DrillEdgeBoxes, &editor.DrillBoxBoxes})
        boxes.insert(boxes.end(), page->begin(), page->end());
    for (QLineEdit *box : boxes)
        EXPECT_TRUE(box->isReadOnly());
    const QString width = editor.DrillWidth->text();
    QTest::keyClicks(editor.DrillWidth, QStringLiteral("9"));
    EXPECT_EQ(editor.DrillWidth->text(), width);
    EXPECT_EQ(editor.state.CentreDrills[1].Diameter, 1.5);
    editor.state.ShapeUnchanged = true;
}

// Turning the outline with "Drill" ticked carries a rectangular notch round
// with it: its sides stay 1.50 x 1.50 and what the save hands is that size.
TEST_F(DrillingWindow, ANotchTurnedWithTheOutlineKeepsItsSize)
{
    store({20.0, 0.75, 21.5, -0.75}, 0.0, true);
    frmShapeScannerEditor editor(record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    ASSERT_EQ(editor.state.CentreDrills.size(), 2);
    editor.Timer1_Timer();
    ASSERT_TRUE(editor.ApplyChangeCheck[2]->isEnabled() && editor.ApplyChangeCheck[2]->isChecked()); // "Drill"
    for (int click = 0; click < 27; ++click) // one degree a click on 360 points
        editor.ImageLeft->click();
    const DrillFeature &notch = editor.state.CentreDrills[1];
    EXPECT_NEAR(notch.EndX - notch.StartX, 1.5, 1e-9);
    EXPECT_NEAR(notch.StartY - notch.EndY, 1.5, 1e-9);
    EXPECT_EQ(notch.Diameter, 1.5);
    // Its middle turned 27 degrees, up to each click's re-derivation to 2 places.
    const double a = 27 * M_PI / 180;
    EXPECT_NEAR(notch.StartX + 0.75, 20.75 * std::cos(a), 0.05);
    EXPECT_NEAR(notch.StartY - 0.75, 20.75 * std::sin(a), 0.05);

    editor.Command1_Click();
    ASSERT_EQ(record.drillChanges.count(QStringLiteral("R")), 1u);
    const QVector<VCADrillDataRow> &rows = record.drillChanges.at(QStringLiteral("R")).rows;
    ASSERT_EQ(rows.size(), 1);
    const DrillCoordinates &centre = rows[0].Sets[ReferenceCenter];
    EXPECT_NEAR(std::fabs(*centre.EndX - *centre.X), 1.5, 0.005);
    EXPECT_NEAR(std::fabs(*centre.EndY - *centre.Y), 1.5, 0.005);
}

// A rectangle's width field is its height: a corner typed on any reference
// page moves it with the corners in all three records, and the save hands that
// height as the hole's diameter (the eye choice compares it).
TEST_F(DrillingWindow, ACornerTypedIntoARectangleKeepsItsSizeInStep)
{
    store({-0.75, 14.0, 0.75, 12.5}, 1.5, true); // a 1.50 x 1.50 notch under the top
    const struct {
        int reference, corner;
        double by; // added to the box's value
    } cases[] = {{ReferenceCenter, 1, -0.9},   {ReferenceCenter, 3, -1.1}, {ReferenceShapeEdge, 1, 0.6},
                 {ReferenceShapeEdge, 3, 0.4}, {ReferenceBoxEdge, 1, 1.2},  {ReferenceBoxEdge, 3, -0.7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "reference " << c.reference << " corner " << c.corner);
        record.drillChanges.clear();
        frmShapeScannerEditor editor(record);
        ASSERT_TRUE(editor.Form_Load());
        editor.show();
        editor.state.SelectedDrill = 1;
        editor.ShowSelectedDrillFeature();
        QLineEdit *box = std::array{editor.DrillCentreBoxes, editor.DrillEdgeBoxes,
                                    editor.DrillBoxBoxes}[std::size_t(c.reference)][std::size_t(c.corner)];
        const double typed = numtext::roundTo(box->text().toDouble() + c.by, 2);
        testsupport::ScriptedKeypad keypad(
            {QString::number(std::fabs(typed)) + QLatin1String(typed < 0 ? "-\n" : "\n")});
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), box->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &release);
        QApplication::processEvents();
        ASSERT_EQ(keypad.runs(), 1);

        const ShapeEditorState &s = editor.state;
        const double height = std::fabs(s.CentreDrills[1].EndY - s.CentreDrills[1].StartY);
        ASSERT_GT(std::fabs(height - 1.5), 0.3) << "the corner did not move";
        for (const DrillList *list : {&s.CentreDrills, &s.EdgeDrills, &s.BoxDrills})
            EXPECT_NEAR((*list)[1].Diameter, height, 1e-9);
        EXPECT_NEAR(editor.DrillWidth->text().toDouble(), height, 1e-9);

        editor.Command1_Click();
        ASSERT_EQ(record.drillChanges.count(QStringLiteral("R")), 1u);
        const VCADrillDataRow &row = record.drillChanges.at(QStringLiteral("R")).rows.at(0);
        const DrillCoordinates &centre = row.Sets[ReferenceCenter];
        EXPECT_NEAR(row.HoleDiam.value_or(0), std::fabs(*centre.EndY - *centre.Y), 1e-9);
    }
}

// Undo and Redo refill the Drilling page of the feature they bring back, and
// empty and hide it when the feature is gone.
TEST_F(DrillingWindow, UndoAndRedoRefillTheDrillingPage)
{
    frmShapeScannerEditor editor(record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    addHoleAt10mm(editor);
    QPushButton *right = button(editor, QStringLiteral("Right"));
    ASSERT_NE(right, nullptr);
    right->click();
    right->click();
    const ShapeEditorState &s = editor.state;
    // What the page shows, and what the selected feature holds.
    const auto shown = [&] {
        QStringList texts;
        for (const auto *page : {&editor.DrillCentreBoxes, &editor.DrillEdgeBoxes, &editor.DrillBoxBoxes})
            for (const QLineEdit *box : *page)
                texts << box->text();
        return texts << editor.DrillWidth->text();
    };
    const auto held = [&] {
        QStringList texts;
        if (s.SelectedDrill < 1 || s.SelectedDrill >= s.CentreDrills.size())
            return QStringList(13, QString());
        for (const DrillList *list : {&s.CentreDrills, &s.EdgeDrills, &s.BoxDrills}) {
            const DrillFeature &f = (*list)[s.SelectedDrill];
            for (const double v : {f.StartX, f.StartY, f.EndX, f.EndY})
                texts << numtext::shortest(v);
        }
        return texts << numtext::shortest(s.CentreDrills[s.SelectedDrill].Diameter);
    };
    ASSERT_EQ(shown(), held());
    struct Step {
        QPushButton *command;
        bool featureShown;
    };
    for (const Step &step : {Step{editor.Command5, true}, Step{editor.Command12, true}, Step{editor.Command5, true},
                             Step{editor.Command5, true}, Step{editor.Command5, false}}) {
        SCOPED_TRACE(step.command->text().toStdString());
        step.command->click();
        EXPECT_EQ(shown(), held());
        EXPECT_EQ(editor.SSTab1->isTabVisible(4), step.featureShown);
    }
    EXPECT_EQ(s.CentreDrills.size(), 1); // back before the hole
    editor.state.ShapeUnchanged = true;
}

// A drill position the editor refuses ("Invalid Drill Position") is undone
// once the message is confirmed, and is gone: the redo list is what it was
// before, no Redo brings it back, and the save hands none of it.
TEST_F(DrillingWindow, ARefusedDrillPositionIsGoneFromRedo)
{
    store({10.0, 5.0, 0.0, 0.0}, 2.0);
    for (const bool undoneBefore : {false, true}) {
        SCOPED_TRACE(undoneBefore ? "a move undone before" : "no change before");
        record.drillChanges.clear();
        frmShapeScannerEditor editor(record);
        ASSERT_TRUE(editor.Form_Load());
        editor.show();
        const ShapeEditorState &s = editor.state;
        editor.state.SelectedDrill = 1;
        editor.ShowSelectedDrillFeature();
        double redone = 10.0; // the hole's X after a Redo
        if (undoneBefore) {
            QPushButton *right = button(editor, QStringLiteral("Right"));
            ASSERT_NE(right, nullptr);
            right->click();
            redone = s.CentreDrills[1].StartX;
            ASSERT_GT(redone, 10.0);
            editor.Command5->click();
        }
        const UndoList redo = s.RedoStack;
        ASSERT_EQ(editor.Command12->isEnabled(), undoneBefore);

        platform::ScopedScriptedPrompt prompt;
        prompt->answers = {platform::Answer::Ok};
        testsupport::ScriptedKeypad keypad({QStringLiteral("40\n")});
        QLineEdit *box = editor.DrillCentreBoxes[0];
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), box->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &release);
        QApplication::processEvents();
        ASSERT_EQ(keypad.runs(), 1);
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Invalid Drill Position"));
        QTest::qWait(400); // the undo follows 200 ms after the message
        ASSERT_EQ(s.CentreDrills.size(), 2);
        EXPECT_EQ(s.CentreDrills[1].StartX, 10.0);
        EXPECT_TRUE(s.RedoStack == redo);
        EXPECT_EQ(editor.Command12->isEnabled(), undoneBefore);

        editor.Command12->click();
        EXPECT_EQ(s.CentreDrills[1].StartX, redone);
        editor.Command1_Click();
        const auto handed = record.drillChanges.find(QStringLiteral("R"));
        if (handed != record.drillChanges.end()) {
            ASSERT_EQ(handed->second.rows.size(), 1);
            EXPECT_NEAR(handed->second.rows[0].Sets[ReferenceCenter].X.value_or(0), redone, 1e-9);
        } else {
            EXPECT_EQ(redone, 10.0); // the stored hole stays
        }
    }
}

// The state timer shows and hides controls as a hole becomes a slot; every
// button keeps its place meanwhile, so a second click at the same place is the
// same command: "Increase length" twice lengthens the hole twice.
TEST_F(DrillingWindow, TheDrillingButtonsKeepTheirPlacesAsAHoleBecomesASlot)
{
    frmShapeScannerEditor editor(record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    addHoleAt10mm(editor);
    editor.DrillMoveSpeedCheck->click();
    editor.Timer1_Timer();
    QApplication::processEvents();
    QWidget *page = editor.SSTab1->widget(4);
    // Where each button and box lies on the page.
    const auto places = [&] {
        QStringList at;
        for (QWidget *w : page->findChildren<QWidget *>())
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)) {
                const QPoint p = w->mapTo(page, QPoint(0, 0));
                const QString name = qobject_cast<QLineEdit *>(w) ? QString::number(at.size()) : w->property("text").toString();
                at << QStringLiteral("%1 at %2,%3").arg(name).arg(p.x()).arg(p.y());
            }
        return at;
    };
    const auto before = places();
    QPushButton *longer = button(editor, QStringLiteral("Increase length"));
    ASSERT_NE(longer, nullptr);
    const QPoint at = longer->mapTo(page, longer->rect().center());
    // 10 x 0.1 mm: the hole opens to a 1 mm slot, then each end moves out by 1 mm.
    for (const double length : {1.0, 3.0}) {
        SCOPED_TRACE(length);
        auto *target = qobject_cast<QPushButton *>(page->childAt(at));
        ASSERT_NE(target, nullptr);
        target->click();
        editor.Timer1_Timer();
        QApplication::processEvents();
        EXPECT_EQ(places(), before);
        const DrillFeature &d = editor.state.CentreDrills[1];
        EXPECT_NEAR(std::hypot(d.EndX - d.StartX, d.EndY - d.StartY), length, 1e-9);
        EXPECT_EQ(d.Diameter, 1.5);
    }
    EXPECT_TRUE(editor.DrillRotateLeft->isVisible()); // a slot turns
    editor.state.ShapeUnchanged = true;
}

// Choosing a groove segment while the Drilling tab shows brings the "Edge
// Finish" tab, which takes the place of the Drilling tab that gave way; no
// other tab hands its place on so.
TEST_F(DrillingWindow, ChoosingASegmentFromTheDrillingTabShowsEdgeFinish)
{
    store({10.0, 5.0, 0.0, 0.0}, 2.0);
    record.fields[records::exchange::RBevelDetail] = QStringLiteral("3;0;36000");
    frmShapeScannerEditor editor(record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    editor.SSTab2->setCurrentIndex(1);
    const ShapeEditorState &s = editor.state;
    const auto press = [&](double xMm, double yMm) {
        const QPointF at((s.MagnifiedWidth / 2.0 + xMm * s.ViewScale) * app::HBias,
                         (s.MagnifiedHeight / 2.0 - yMm * s.ViewScale) * app::VBias);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, editor.TracePicMagnified->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(editor.TracePicMagnified, &event);
        }
    };
    press(10, 5); // the hole
    ASSERT_EQ(s.SelectedDrill, 1);
    ASSERT_EQ(editor.SSTab1->currentIndex(), 4);
    press(25, 0); // the outline's first point, in the groove
    EXPECT_EQ(s.SelectedDrill, -1);
    ASSERT_EQ(s.SelectedSegment, 1);
    EXPECT_EQ(editor.SSTab1->currentIndex(), 6);

    // The Edge Finish tab that gave way as its segment was let go does not
    // take the page back from the tab shown since when a segment is chosen again.
    press(0, 0);
    ASSERT_LT(s.SelectedSegment, 1);
    // The state timer's tick puts the tab away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.SSTab1->isTabVisible(6); }, 5000));
    const int shown = editor.SSTab1->currentIndex();
    press(25, 0);
    ASSERT_EQ(s.SelectedSegment, 1);
    EXPECT_TRUE(editor.SSTab1->isTabVisible(6));
    EXPECT_EQ(editor.SSTab1->currentIndex(), shown);
    editor.state.ShapeUnchanged = true;
}

} // namespace
