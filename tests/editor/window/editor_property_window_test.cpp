// Random outlines of a stored job, with holes, a notch and a box-size
// adjustment, through random runs of the editor's commands in the real
// window (the questions they ask answered so that they run), then "Save
// Frame and Exit", the record's save and a reload: no radius becomes 0 or
// NaN, no command but the resolution and shelf commands changes a list's
// point count or turns a shelf point into a gap (or back), holes and notches
// keep their size, and the window opened again shows what it showed before
// Save Exit (outline, shelf, measures, features, edge finish), up to the
// hundredths lists and angles are stored in.

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "db/db_connection.h"
#include "drill/drill_store.h"
#include "editor/core/outline_handoff.h"
#include "editor/features/drill_display.h"
#include "editor/features/edge_finish_segments.h"
#include "editor/ops/editing_commands.h"
#include "editor/ops/resize.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "editor/window/zoom_overlay_binding.h"
#include "platform/prompt.h"
#include "records/record_model.h"
#include "trace/value_lists.h"
#include "support/editor_figures.h"
#include "support/test_database.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>

namespace
{

namespace ex = records::exchange;

// What a feature's size is: a hole's or slot's diameter, a rectangle's sides.
struct FeatureSize {
    bool rectangle = false;
    double a = 0, b = 0;
};

FeatureSize sizeOf(const DrillFeature &f)
{
    if (f.Rectangle)
        return {true, std::fabs(f.EndX - f.StartX), std::fabs(f.EndY - f.StartY)};
    return {false, f.Diameter, 0};
}

std::vector<FeatureSize> sizesOf(const ShapeEditorState &s)
{
    std::vector<FeatureSize> out;
    for (qsizetype k = 1; k < s.CentreDrills.size(); ++k)
        out.push_back(sizeOf(s.CentreDrills[k]));
    return out;
}

std::size_t positive(const std::vector<double> &radii)
{
    return std::size_t(std::count_if(radii.begin(), radii.end(), [](double r) { return r > 0; }));
}

bool finite(const std::vector<double> &values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

QString listText(const std::vector<double> &values)
{
    QStringList items;
    for (double v : values)
        items << QString::number(v, 'f', 4);
    return items.join(QLatin1Char(';'));
}

// Which counts a command may change.
enum class Changes { Nothing, Trace, Shelf, Features, Anything };

class EditorCommandsProperty : public ::testing::Test
{
protected:
    void SetUp() override { app::resetToDefaults(); }
    void TearDown() override { app::resetToDefaults(); }

    std::mt19937 random{20270117};
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

    // A lens-like radius at `angle` degrees: a few harmonics about 19 to 27 mm.
    std::vector<double> lens(const std::vector<double> &angles, std::size_t n, double inset, int places)
    {
        const double base = uniform(20, 25), a2 = uniform(0, 3), p2 = uniform(0, 6.3), a3 = uniform(0, 1),
                     p3 = uniform(0, 6.3);
        std::vector<double> radii(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = (angles.size() == n ? angles[i] : double(i) * 360 / double(n)) * M_PI / 180;
            radii[i] = numtext::roundTo(base + a2 * std::cos(2 * t + p2) + a3 * std::cos(3 * t + p3) - inset,
                                        places);
        }
        return radii;
    }
    std::vector<double> anglesFor(std::size_t n, bool own)
    {
        if (!own)
            return {};
        std::vector<double> angles(n);
        for (std::size_t i = 0; i < n; ++i)
            angles[i] =
                numtext::roundTo(std::max(0.0, (double(i) + uniform(-0.3, 0.3)) * 360 / double(n)), 4);
        return angles;
    }

    // A stored job: an outline on both eyes; a shelf with gaps, a box-size
    // adjustment and grooves now and then; a hole taken from the shape edge
    // and a rectangular notch on each eye.
    // Each of the point counts comes once, in the order of `job`; then mostly the common ones.
    QString storeJob(int job, std::ostringstream &what)
    {
        static const std::size_t sizes[] = {36, 100, 200, 400, 512, 800, 1200, 2400};
        const std::size_t n =
            job < 8 ? sizes[job] : sizes[std::size_t(pick(0, 9) == 0 ? pick(5, 7) : pick(0, 4))];
        const bool own = pick(0, 1) == 1;
        const int places = pick(0, 1) ? 2 : 4;
        const std::vector<double> angles = anglesFor(n, own);
        const std::vector<double> trace = lens(angles, n, 0, places);
        QVariantMap row{{QStringLiteral("UPC"), QStringLiteral("4711")}};
        static const char *const adjustments[] = {"0.00", "0.00", "1.50", "-0.75", "150.00"};
        const QString adjustment = QString::fromLatin1(adjustments[pick(0, 4)]);
        what << n << (own ? " own" : " even") << " points, " << places << " places, BSIZ "
             << adjustment.toStdString();
        for (const char *eye : {"R-", "L-"}) {
            const QString e = QString::fromLatin1(eye);
            row[e + QStringLiteral("TraceData")] = listText(trace);
            row[e + QStringLiteral("TraceUnevenAngles")] = own ? listText(angles) : QString();
            row[e + QStringLiteral("BSIZ")] = adjustment;
        }
        // Mostly a groove over the bevel, on each eye its own.
        if (pick(0, 3) > 0) {
            for (const char *eye : {"R-", "L-"}) {
                const int start = pick(0, 35999), span = pick(500, 9000);
                row[QString::fromLatin1(eye) + QStringLiteral("BevelDetail")] =
                    QStringLiteral("1;0;36000\n3;%1;%2").arg(start).arg((start + span) % 36000);
            }
            what << ", grooves";
        }
        if (pick(0, 3) > 0) {
            const std::size_t m = pick(0, 1) ? n : sizes[std::size_t(pick(0, 4))];
            const bool ownShelf = pick(0, 1) == 1;
            const std::vector<double> shelfAngles = anglesFor(m, ownShelf);
            std::vector<double> shelf = lens(shelfAngles, m, 1.5, places);
            for (int gap = pick(0, 2); gap > 0; --gap) {
                const std::size_t start = std::size_t(pick(0, int(m) - 1));
                for (std::size_t k = 0, length = std::size_t(pick(1, int(m) / 8 + 1)); k < length; ++k)
                    shelf[(start + k) % m] = 0;
            }
            what << ", shelf of " << m << (ownShelf ? " own" : " even");
            for (const char *eye : {"R-", "L-"}) {
                row[QString::fromLatin1(eye) + QStringLiteral("ShelfData")] = listText(shelf);
                row[QString::fromLatin1(eye) + QStringLiteral("ShelfUnevenAngles")] =
                    ownShelf ? listText(shelfAngles) : QString();
            }
        }
        const qlonglong frame = testsupport::addFrame(row);
        for (const char *side : {"R", "L"}) {
            const double sign = side[0] == 'R' ? 1 : -1;
            // A hole 2 mm inside the edge at 0 degrees, and a 1.50 x 1.50 notch at 90 degrees.
            EXPECT_EQ(db::Execute(
                          QStringLiteral("insert into [VCADrillData] ([FrameID], [Side], [Hole X], [Hole Y], "
                                         "[Hole End X], [Hole End Y], [Hole Diam], [N or T], [AngleMode], "
                                         "[PreferredReferenceMethod]) values (?, ?, ?, 0, ?, 0, 1.2, 'N', "
                                         "'0', 1)"),
                          {frame, QString::fromLatin1(side), sign * (trace[0] - 2), sign * (trace[0] - 2)}),
                      1);
            EXPECT_EQ(db::Execute(
                          QStringLiteral("insert into [VCADrillData] ([FrameID], [Side], [Hole X], [Hole Y], "
                                         "[Hole End X], [Hole End Y], [Hole Diam], [Rectangle], [N or T], "
                                         "[AngleMode], [PreferredReferenceMethod]) values (?, ?, -0.75, 14, "
                                         "0.75, 12.5, 1.5, 1, 'N', '0', 0)"),
                          {frame, QString::fromLatin1(side)}),
                      1);
        }
        EXPECT_TRUE(mod_ConvertDrillPoints::CompleteDrillData(qint32(frame))); // as an import stores them
        return QString::number(frame);
    }

    static QPushButton *buttonOn(QWidget *page, const char *caption)
    {
        for (QPushButton *b : page->findChildren<QPushButton *>())
            if (b->text() == QLatin1String(caption))
                return b;
        return nullptr;
    }

    // Press, one move and release of the left button on the magnified view,
    // at picture units.
    static void drag(frmShapeScannerEditor &editor, double fromX, double fromY, double toX, double toY)
    {
        const auto pixels = [](double x, double y) {
            return QPoint(int(std::lround(x * app::HBias)), int(std::lround(y * app::VBias)));
        };
        const QPoint from = pixels(fromX, fromY), to = pixels(toX, toY);
        QWidget *pic = editor.TracePicMagnified;
        QTest::mousePress(pic, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, pic->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(pic, &move);
        QTest::mouseRelease(pic, Qt::LeftButton, {}, to);
    }

    // A drag of a trace or shelf handle on the magnified view, a few pixels outward.
    void dragHandle(frmShapeScannerEditor &editor, bool shelf, std::ostringstream &what)
    {
        editor.SSTab2->setCurrentIndex(1);
        if (editor.state.ViewScale < 2 * editor.state.LifeSizeScale) // handles show from above life size
            editor.zoomOverlay->ZoomButton[0]->click();
        editor.RefreshShape();
        const std::vector<HandleShape> &handles =
            shelf ? editor.handles.sPointshape : editor.handles.Pointshape;
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < handles.size(); ++i)
            if (handles[i].Visible)
                shown.push_back(i);
        if (shown.empty())
            return;
        const HandleShape &h = handles[shown[std::size_t(pick(0, int(shown.size()) - 1))]];
        const double x = h.Left + h.Width / 2, y = h.Top + h.Height / 2;
        what << (shelf ? "shelf" : "trace") << " handle drag";
        const int dx = pick(-6, 6), dy = pick(-6, 6); // pixels
        drag(editor, x, y, x + dx / app::HBias, y + dy / app::VBias);
        editor.SSTab2->setCurrentIndex(0);
    }

    // A drag of an edge-finish segment's start or end grip to another
    // direction from the centre.
    void dragSegmentGrip(frmShapeScannerEditor &editor, std::ostringstream &what)
    {
        ShapeEditorState &s = editor.state;
        std::vector<int> live;
        for (int k = 1; k < int(s.EdgeFinishSegments.size()); ++k)
            if (s.EdgeFinishSegments[k].Status != QLatin1String("D"))
                live.push_back(k);
        if (live.empty())
            return;
        s.SelectedSegment = live[std::size_t(pick(0, int(live.size()) - 1))];
        editor.SSTab2->setCurrentIndex(1);
        editor.ShowSelectedBevelFeature(false);
        editor.RefreshShape();
        const bool end = pick(0, 1) == 1;
        const LayoutLine &axis = editor.magnifiedLayers.Segment.BevelAxisLine[end ? 1 : 0];
        if (!axis.Visible)
            return;
        // The grip stands at the axis line's outer end.
        const double cx = s.MagnifiedWidth / 2.0, cy = s.MagnifiedHeight / 2.0;
        const double gx = axis.X2, gy = axis.Y2;
        const double turn = uniform(-20, 20) * mod_Quarn_Config::RadiansPerDegree();
        what << "segment " << s.SelectedSegment << (end ? " end" : " start") << " grip drag";
        drag(editor, gx, gy, cx + (gx - cx) * std::cos(turn) + (gy - cy) * std::sin(turn),
             cy - (gx - cx) * std::sin(turn) + (gy - cy) * std::cos(turn));
        editor.SSTab2->setCurrentIndex(0);
    }

    // Selects a feature as a click on it does.
    bool selectFeature(frmShapeScannerEditor &editor)
    {
        const int n = int(editor.state.CentreDrills.size()) - 1;
        if (n < 1)
            return false;
        editor.state.SelectedDrill = pick(1, n);
        editor.ShowSelectedDrillFeature();
        return true;
    }

    // One command, chosen at random, described in `what`; which counts it may change.
    Changes runCommand(frmShapeScannerEditor &editor, std::ostringstream &what)
    {
        ShapeEditorState &s = editor.state;
        editor.Timer1_Timer(); // what the state timer enables
        switch (pick(0, 18)) {
        case 0:
        case 1: {
            const int mode = pick(SizeUpperHalfB, SizeC);
            const double measures[] = {s.ShapeHalfB[0], s.ShapeB, s.ShapeHalfB[1], s.ShapeHalfA[0], s.ShapeA,
                                       s.ShapeHalfA[1], 0};
            const double value = numtext::roundTo(measures[mode] + uniform(-2, 2), 2);
            what << "size " << mode << " to " << value;
            editor.NewValuetxt->setText(QString::number(value));
            editor.cmdShapeChange[std::size_t(mode)]->click();
            return Changes::Nothing;
        }
        case 2: {
            QPushButton *moves[] = {editor.UpCmd, editor.DnCmd, editor.LeftCmd, editor.RightCmd};
            const int which = pick(0, 3), clicks = pick(1, 5);
            what << "move " << which << " x" << clicks;
            for (int c = 0; c < clicks; ++c)
                moves[which]->click();
            return Changes::Nothing;
        }
        case 3: {
            QPushButton *turn = pick(0, 1) ? editor.ImageLeft : editor.ImageRight;
            const int clicks = pick(1, 4);
            what << (turn == editor.ImageLeft ? "rotate left x" : "rotate right x") << clicks;
            for (int c = 0; c < clicks; ++c)
                turn->click();
            return Changes::Nothing;
        }
        case 4: {
            QPushButton *smooth[] = {editor.cmdSmooth, editor.CmdBlend, editor.CmdSmartSmooth};
            const int which = pick(0, 2);
            what << "smooth " << which;
            smooth[which]->click();
            return Changes::Nothing;
        }
        case 5:
            what << "re-center";
            editor.cmdReCenter->click();
            return Changes::Nothing;
        case 6: {
            if (pick(0, 2) == 0) {
                if (!editor.cmdRemoveShelf->isEnabled())
                    return Changes::Nothing;
                what << "remove shelf";
                editor.cmdRemoveShelf->click();
                return Changes::Shelf;
            }
            const double height = numtext::roundTo(uniform(1, 2.5), 2);
            editor.ShelfWidthtxt->setText(QString::number(height));
            editor.Timer1_Timer();
            if (!editor.cmdCreateShelf->isEnabled())
                return Changes::Nothing;
            what << "shelf of height " << height;
            answered(platform::Answer::Yes, "WARNING: If you continue, all shelf data will be replaced.",
                     editor.cmdCreateShelf);
            return Changes::Shelf;
        }
        case 7: {
            const bool shelf = pick(0, 1) == 1;
            const std::array<QPushButton *, 2> &buttons =
                shelf ? editor.CmdChangeShelfResolution : editor.CmdChangeTraceResolution;
            int index = (shelf ? s.ShelfRadii.size() : s.TraceRadii.size()) > 600 ? 1 : pick(0, 1);
            if (!buttons[std::size_t(index)]->isEnabled())
                index = 1 - index;
            if (!buttons[std::size_t(index)]->isEnabled())
                return Changes::Nothing;
            what << (shelf ? "shelf" : "trace") << " resolution " << (index == 0 ? "+" : "-");
            answered(platform::Answer::Ok,
                     index == 0 ? (shelf ? "Click OK to increase the shelf resolution"
                                         : "Click OK to increase the trace resolution")
                                : (shelf ? "Click OK to decrease the shelf resolution"
                                         : "Click OK to decrease the trace resolution"),
                     buttons[std::size_t(index)]);
            return shelf ? Changes::Shelf : Changes::Trace;
        }
        case 8: {
            const bool rectangle = pick(0, 1) == 1;
            const double x = uniform(-15, 15), y = uniform(-10, 10);
            what << "add " << (rectangle ? "rectangle" : "hole") << " at " << x << ", " << y;
            s.RightClickX = int(s.MagnifiedWidth / 2.0 + x * s.ViewScale);
            s.RightClickY = int(s.MagnifiedHeight / 2.0 - y * s.ViewScale);
            editor.rightClickItems
                .at(rectangle ? QStringLiteral("mnuAddRectangleDrillFeature")
                              : QStringLiteral("mnuAddHoleDrillFeature"))
                ->trigger();
            return Changes::Features;
        }
        case 9: {
            if (!selectFeature(editor))
                return Changes::Nothing;
            static const char *const captions[] = {"Up", "Down", "Left", "Right"};
            const char *caption = captions[pick(0, 3)];
            what << "move feature " << s.SelectedDrill << " " << caption;
            buttonOn(editor.SSTab1->widget(4), caption)->click();
            return Changes::Nothing;
        }
        case 10:
            if (!selectFeature(editor))
                return Changes::Nothing;
            what << "delete feature " << s.SelectedDrill;
            editor.rightClickItems.at(QStringLiteral("mnuDeleteDrillFeature"))->trigger();
            return Changes::Features;
        case 11:
            if (!selectFeature(editor))
                return Changes::Nothing;
            what << "rectangle box of feature " << s.SelectedDrill;
            editor.DrillRectangleCheck->click();
            return Changes::Features;
        case 12: {
            // An area from the centre up to the right, then an edge finish over it.
            static const char *const items[] = {"mnuBevelSelectedArea", "mnuGrooveSelectedArea",
                                                "mnuRimlessSelectedArea"};
            const char *item = items[pick(0, 2)];
            what << item;
            editor.cmdSelectArea->click();
            s.SelectShape = SelectionBox{0, double(s.MagnifiedWidth) / 2, double(s.MagnifiedWidth) / 2,
                                         double(s.MagnifiedHeight) / 2, true};
            editor.SetRadiusPointsInRange();
            editor.SetSRadiusPointsInRange();
            editor.rightClickItems.at(QString::fromLatin1(item))->trigger();
            if (s.SelectShape.Visible)
                editor.cmdSelectArea->click();
            return Changes::Nothing;
        }
        case 13:
        case 14:
            dragHandle(editor, pick(0, 1) == 1, what);
            return Changes::Nothing;
        case 17:
            dragSegmentGrip(editor, what);
            return Changes::Nothing;
        case 15:
            what << "undo";
            editor.Command5->click();
            return Changes::Anything;
        case 16:
            what << "redo";
            editor.Command12->click();
            return Changes::Anything;
        default: {
            QCheckBox *box = editor.ApplyChangeCheck[std::size_t(pick(0, 2))];
            what << "box " << box->text().toStdString() << (box->isChecked() ? " off" : " on");
            box->click();
            return Changes::Nothing;
        }
        }
    }

    // Clicks `command` with `answer` to its question, which it must ask first.
    void answered(platform::Answer answer, const char *question, QPushButton *command)
    {
        const std::size_t before = prompt->shown.size();
        prompt->answers = {answer};
        command->click();
        if (!prompt->answers.empty() || prompt->shown.size() == before ||
            !prompt->shown[before].text.startsWith(QLatin1String(question)))
            unasked = question;
        prompt->answers.clear();
    }
    QString unasked; // the question a command should have asked and did not

    // A refused drill position is taken back now, as the window's timer would.
    static void settleRefusal(frmShapeScannerEditor &editor)
    {
        if (!editor.UndoTimer->isActive())
            return;
        editor.UndoTimer->stop();
        UndoTimerTick(editor);
    }

    // The current record opened for editing, and the shape editor on it (not yet loaded).
    struct EditRun {
        records::RecordModel record;
        std::unique_ptr<frmShapeScannerEditor> editor;
    };
    static std::unique_ptr<EditRun> openForEditing()
    {
        auto run = std::make_unique<EditRun>();
        run->record.OpenFrameRecord();
        run->record.SetEditAction(QStringLiteral("EDIT"));
        run->editor = std::make_unique<frmShapeScannerEditor>(run->record);
        return run;
    }

    testsupport::FreshSettings settings;
    testsupport::TestDatabase database;
    platform::ScopedScriptedPrompt prompt; // answers only the questions a command is given answers for
};

// A list as the window shows it: (radius, angle) pairs in angle order; an
// evenly spaced list in its own order, without angles.
struct ShownList {
    std::vector<double> radii, angles;
};

ShownList inAngleOrder(std::vector<double> radii, std::vector<double> angles)
{
    if (angles.size() == radii.size())
        mod_Quarn_NewOMAcode::SortTracePoints(radii, angles);
    else
        angles.clear();
    return {std::move(radii), std::move(angles)};
}

// A list the run changed is stored in hundredths: the reload is within their
// rounding of what was shown, taken at `scale`.
void expectSameList(const ShownList &reloaded, const ShownList &shown, double scale, const char *what)
{
    ASSERT_EQ(reloaded.radii.size(), shown.radii.size()) << what;
    ASSERT_EQ(reloaded.angles.size(), shown.angles.size()) << what << " angles";
    for (std::size_t i = 0; i < shown.radii.size(); ++i)
        ASSERT_NEAR(reloaded.radii[i], shown.radii[i] * scale, 0.005 * scale + (scale == 1 ? 1e-9 : 0.0025))
            << what << " " << i;
    for (std::size_t i = 0; i < shown.angles.size(); ++i)
        ASSERT_NEAR(reloaded.angles[i], shown.angles[i], 0.01 + 1e-9) << what << " angle " << i;
}

// The edge finish the outline shows at each direction: bevel, groove, both or neither.
std::vector<int> finishAround(const ShapeEditorState &s)
{
    std::vector<int> finish;
    for (int k = 0; k < 3600; ++k) {
        int index = 0;
        const double angle = k / 10.0 + 0.05;
        finish.push_back((IsBevel(s, angle, index) ? 1 : 0) + (IsGroove(s, angle, index) ? 2 : 0));
    }
    return finish;
}

// The live segments' ends: directions where the shown finish may change within the stored rounding.
bool nearAnEnd(const SegmentList &segments, double angle)
{
    for (qsizetype k = 1; k < segments.size(); ++k)
        if (segments[k].Status != QLatin1String("D"))
            for (const double end : {segments[k].StartAngle, segments[k].EndAngle})
                if (std::fabs(std::remainder(angle - end, 360.0)) < 0.011)
                    return true;
    return false;
}

// The Drilling page: its coordinate boxes and width when it shows, else nothing.
QStringList drillPage(const frmShapeScannerEditor &editor)
{
    QStringList texts;
    if (!editor.SSTab1->isTabVisible(4))
        return texts;
    for (const auto *page : {&editor.DrillCentreBoxes, &editor.DrillEdgeBoxes, &editor.DrillBoxBoxes})
        for (const QLineEdit *box : *page)
            texts << box->text();
    return texts << editor.DrillWidth->text();
}

// The same of the selected feature as the editor holds it.
QStringList heldDrill(const ShapeEditorState &s)
{
    QStringList texts;
    if (!HasSelectedDrill(s))
        return texts;
    for (const DrillList *list : {&s.CentreDrills, &s.EdgeDrills, &s.BoxDrills}) {
        const DrillFeature &f = (*list)[s.SelectedDrill];
        for (const double v : {f.StartX, f.StartY, f.EndX, f.EndY})
            texts << numtext::shortest(v);
    }
    return texts << numtext::shortest(s.CentreDrills[s.SelectedDrill].Diameter);
}

TEST_F(EditorCommandsProperty, EveryCommandKeepsWhatTheUserMadeThroughSaveAndReload)
{
    int commandRuns = 0;
    for (int job = 0; job < 14; ++job) {
        std::ostringstream history;
        history << "job " << job << ": ";
        app::CurrentRecordId = storeJob(job, history);
        app::EyeEditMode = std::array{0, 1, 3}[std::size_t(pick(0, 2))];
        app::InstalledEdgerSoftware = pick(0, 2);
        history << ", eyes " << app::EyeEditMode << ", edger software " << app::InstalledEdgerSoftware;

        ShapeEditorState shown; // what the window showed before Save Exit
        QStringList shownFigures;
        {
            const auto run = openForEditing();
            frmShapeScannerEditor &editor = *run->editor;
            ASSERT_TRUE(editor.Form_Load());
            editor.resize(1000, 760);
            editor.show();
            ShapeEditorState &s = editor.state;
            for (int step = 0, steps = pick(4, 10); step < steps; ++step) {
                const std::size_t traceCount = s.TraceRadii.size(), shelfCount = s.ShelfRadii.size();
                const std::size_t shelfPoints = positive(s.ShelfRadii);
                const std::vector<FeatureSize> features = sizesOf(s);
                std::ostringstream what;
                const Changes changes = runCommand(editor, what);
                settleRefusal(editor);
                if (what.str().empty())
                    continue; // nothing to run it on
                ++commandRuns;
                history << "\n  " << what.str();
                SCOPED_TRACE(history.str());
                ASSERT_TRUE(unasked.isEmpty()) << "not asked: " << unasked.toStdString();
                ASSERT_GE(s.TraceRadii.size(), std::size_t(app::MinTracePoints));
                ASSERT_EQ(positive(s.TraceRadii), s.TraceRadii.size()) << "a trace radius became 0";
                ASSERT_TRUE(finite(s.TraceRadii) && finite(s.TraceAngles) && finite(s.ShelfRadii) &&
                            finite(s.ShelfAngles));
                ASSERT_EQ(drillPage(editor), heldDrill(s)) << "the Drilling page shows another feature";
                if (changes == Changes::Nothing || changes == Changes::Features) {
                    ASSERT_EQ(s.TraceRadii.size(), traceCount);
                    ASSERT_EQ(s.ShelfRadii.size(), shelfCount);
                    ASSERT_EQ(positive(s.ShelfRadii), shelfPoints) << "a shelf point became a gap or back";
                }
                if (changes != Changes::Features && changes != Changes::Anything) {
                    const std::vector<FeatureSize> now = sizesOf(s);
                    ASSERT_EQ(now.size(), features.size());
                    for (std::size_t k = 0; k < now.size(); ++k) {
                        ASSERT_EQ(now[k].rectangle, features[k].rectangle) << k;
                        ASSERT_NEAR(now[k].a, features[k].a, 1e-9)
                            << "feature " << k + 1 << " changed its size";
                        ASSERT_NEAR(now[k].b, features[k].b, 1e-9)
                            << "feature " << k + 1 << " changed its size";
                    }
                }
            }
            shown = s;
            shownFigures = testsupport::figuresShown(editor);
            editor.Command1_Click();
            ASSERT_TRUE(editor.Unloaded());
            ASSERT_TRUE(run->record.SaveCommand()) << history.str();
        }
        SCOPED_TRACE(history.str());

        // Opened again, the window shows what it showed before Save Exit.
        const auto run = openForEditing();
        frmShapeScannerEditor &editor = *run->editor;
        ASSERT_TRUE(editor.Form_Load());
        const ShapeEditorState &s = editor.state;
        ASSERT_EQ(positive(s.TraceRadii), s.TraceRadii.size());
        ASSERT_TRUE(finite(s.TraceRadii) && finite(s.ShelfRadii));
        // For edger software 2 the record keeps the outline without the job's box-size
        // adjustment, and the adjustment apart: opened again, an edited outline comes back
        // scaled to the adjustment's size, its shape as shown.
        // An adjustment undone in the run stays in the job's field, and the next
        // opening applies it again.
        double scale = 1;
        if (s.SizeAdjustmentApplied && ((app::InstalledEdgerSoftware == 2 && !shown.ShapeUnchanged) ||
                                        !shown.SizeAdjustmentApplied)) {
            const auto sum = [](const std::vector<double> &v) { return std::accumulate(v.begin(), v.end(), 0.0); };
            scale = sum(s.TraceRadii) / sum(shown.TraceRadii);
        } else {
            EXPECT_EQ(testsupport::figuresShown(editor), shownFigures);
        }
        expectSameList(inAngleOrder(s.TraceRadii, s.TraceAngles), inAngleOrder(shown.TraceRadii, shown.TraceAngles),
                       scale, "trace");
        ASSERT_EQ(holdsShelf(s.ShelfRadii), holdsShelf(shown.ShelfRadii));
        if (holdsShelf(shown.ShelfRadii))
            expectSameList(inAngleOrder(s.ShelfRadii, s.ShelfAngles),
                           inAngleOrder(shown.ShelfRadii, shown.ShelfAngles), scale, "shelf");
        ASSERT_EQ(s.CentreDrills.size(), shown.CentreDrills.size());
        for (qsizetype k = 1; k < shown.CentreDrills.size(); ++k) {
            const DrillFeature &now = s.CentreDrills[k], &before = shown.CentreDrills[k];
            ASSERT_EQ(now.Rectangle, before.Rectangle) << "feature " << k;
            EXPECT_NEAR(now.Diameter, before.Diameter, 0.011) << "feature " << k;
            const FeatureSize size = sizeOf(now), sizeBefore = sizeOf(before);
            EXPECT_NEAR(size.a, sizeBefore.a, 0.011) << "feature " << k;
            EXPECT_NEAR(size.b, sizeBefore.b, 0.011) << "feature " << k;
            // Re-anchored on the outline as it comes back, scaled or not.
            const double place = scale == 1 ? 0.02 : 0.035 + 30 * std::fabs(scale - 1);
            EXPECT_NEAR(now.StartX, before.StartX, place) << "feature " << k;
            EXPECT_NEAR(now.StartY, before.StartY, place) << "feature " << k;
        }
        // The finish around the outline, away from the ends the save rounds to hundredths of a degree.
        const std::vector<int> finish = finishAround(s), finishBefore = finishAround(shown);
        for (std::size_t k = 0; k < finish.size(); ++k) {
            const double angle = double(k) / 10.0 + 0.05;
            if (!nearAnEnd(shown.EdgeFinishSegments, angle)) {
                ASSERT_EQ(finish[k], finishBefore[k]) << "edge finish at " << angle << " degrees";
            }
        }
        editor.state.ShapeUnchanged = true;
        editor.Command11_Click();
    }
    RecordProperty("commandRuns", commandRuns);
}

// Edger software 2 keeps a job's box-size adjustment apart from the outline:
// the save takes it off and the next load applies it again, the holes
// following the outline both ways. A hole and a notch added over the centre
// line, measured from the temporal edge, come back where they were shown,
// though taking the adjustment off moves their start past the centre line.
TEST_F(EditorCommandsProperty, FeaturesOverTheCentreLineComeBackWhereTheyWereShown)
{
    app::InstalledEdgerSoftware = 2;
    app::EyeEditMode = 0;
    const QString circle = QStringList(400, QStringLiteral("22.00")).join(QLatin1Char(';'));
    QVariantMap row{{QStringLiteral("UPC"), QStringLiteral("4712")}};
    for (const char *eye : {"R-", "L-"}) {
        row[QString::fromLatin1(eye) + QStringLiteral("TraceData")] = circle;
        row[QString::fromLatin1(eye) + QStringLiteral("BSIZ")] = QStringLiteral("150.00"); // C 150 for 138.2
    }
    app::CurrentRecordId = QString::number(testsupport::addFrame(row));
    DrillList shown;
    {
        const auto run = openForEditing();
        frmShapeScannerEditor &editor = *run->editor;
        ASSERT_TRUE(editor.Form_Load());
        editor.show();
        ShapeEditorState &s = editor.state;
        ASSERT_TRUE(s.SizeAdjustmentApplied);
        for (const auto &[item, y] : {std::pair{"mnuAddHoleDrillFeature", 6.0},
                                      std::pair{"mnuAddRectangleDrillFeature", -6.6}}) {
            s.RightClickX = int(std::lround(s.MagnifiedWidth / 2.0 - 0.3 * s.ViewScale));
            s.RightClickY = int(std::lround(s.MagnifiedHeight / 2.0 - y * s.ViewScale));
            editor.rightClickItems.at(QString::fromLatin1(item))->trigger();
        }
        ASSERT_EQ(s.CentreDrills.size(), 3);
        shown = s.CentreDrills;
        for (qsizetype k = 1; k < 3; ++k) {
            ASSERT_LT(shown[k].StartX, 0);
            ASSERT_EQ(shown[k].NorT, QStringLiteral("T"));
        }
        ASSERT_GT(shown[2].EndX, 0);
        editor.Command1_Click();
        ASSERT_TRUE(run->record.SaveCommand());
    }
    const auto run = openForEditing();
    frmShapeScannerEditor &editor = *run->editor;
    ASSERT_TRUE(editor.Form_Load());
    const DrillList &reloaded = editor.state.CentreDrills;
    ASSERT_EQ(reloaded.size(), 3);
    for (qsizetype k = 1; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(reloaded[k].NorT, shown[k].NorT);
        for (const auto field : {&DrillFeature::StartX, &DrillFeature::StartY, &DrillFeature::EndX, &DrillFeature::EndY})
            EXPECT_NEAR(reloaded[k].*field, shown[k].*field, 0.02);
    }
    editor.state.ShapeUnchanged = true;
    editor.Command11_Click();
}

} // namespace
