// Random outlines of a stored job, with holes, a notch and a box-size
// adjustment, through random runs of the editor's commands in the real
// window, then "Save Frame and Exit", the record's save and a reload: no
// radius becomes 0 or NaN, no command but the resolution and shelf commands
// changes a list's point count or turns a shelf point into a gap (or back),
// holes and notches keep their size, and what reloads (outline, shelf,
// features, edge-finish segments) is what the editor held at save.

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "db/db_connection.h"
#include "drill/drill_store.h"
#include "editor/ops/editing_commands.h"
#include "editor/ops/resize.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "editor/window/zoom_overlay_binding.h"
#include "platform/prompt.h"
#include "records/record_model.h"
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
            const bool remove = pick(0, 2) == 0;
            const double height = remove ? 0 : numtext::roundTo(uniform(1, 2.5), 2);
            what << "shelf of height " << height;
            editor.ShelfWidthtxt->setText(QString::number(height));
            editor.cmdCreateShelf_Click();
            return Changes::Shelf;
        }
        case 7: {
            const bool shelf = pick(0, 1) == 1;
            const int index = (shelf ? s.ShelfRadii.size() : s.TraceRadii.size()) > 600 ? 1 : pick(0, 1);
            what << (shelf ? "shelf" : "trace") << " resolution " << (index == 0 ? "+" : "-");
            if (shelf)
                editor.CmdChangeShelfResolution_Click(index);
            else
                editor.CmdChangeTraceResolution_Click(index);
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

    // A refused drill position is taken back now, as the window's timer would.
    static void settleRefusal(frmShapeScannerEditor &editor)
    {
        if (!editor.UndoTimer->isActive())
            return;
        editor.UndoTimer->stop();
        UndoTimerTick(editor);
    }

    testsupport::FreshSettings settings;
    testsupport::TestDatabase database;
};

void expectSameList(const std::vector<double> &reloaded, const std::vector<double> &saved, const char *what)
{
    ASSERT_EQ(reloaded.size(), saved.size()) << what;
    for (std::size_t i = 0; i < saved.size(); ++i)
        ASSERT_NEAR(reloaded[i], saved[i], 1e-9) << what << " " << i;
}

TEST_F(EditorCommandsProperty, EveryCommandKeepsWhatTheUserMadeThroughSaveAndReload)
{
    platform::ScopedScriptedPrompt prompt; // every question takes its default answer
    for (int job = 0; job < 14; ++job) {
        std::ostringstream history;
        history << "job " << job << ": ";
        app::CurrentRecordId = storeJob(job, history);
        app::EyeEditMode = std::array{0, 1, 3}[std::size_t(pick(0, 2))];
        app::InstalledEdgerSoftware = pick(0, 2);
        history << ", eyes " << app::EyeEditMode << ", edger software " << app::InstalledEdgerSoftware;

        ShapeEditorState saved;
        {
            records::RecordModel record;
            record.OpenFrameRecord();
            record.SetEditAction(QStringLiteral("EDIT"));
            frmShapeScannerEditor editor(record);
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
                history << "\n  " << what.str();
                SCOPED_TRACE(history.str());
                ASSERT_GE(s.TraceRadii.size(), std::size_t(app::MinTracePoints));
                ASSERT_EQ(positive(s.TraceRadii), s.TraceRadii.size()) << "a trace radius became 0";
                ASSERT_TRUE(finite(s.TraceRadii) && finite(s.TraceAngles) && finite(s.ShelfRadii) &&
                            finite(s.ShelfAngles));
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
            editor.Command1_Click();
            ASSERT_TRUE(editor.Unloaded());
            saved = s;
            ASSERT_TRUE(record.SaveCommand()) << history.str();
        }
        SCOPED_TRACE(history.str());

        // Opened again: what the editor held at save, as it read it before any adjustment.
        records::RecordModel record;
        record.OpenFrameRecord();
        record.SetEditAction(QStringLiteral("EDIT"));
        frmShapeScannerEditor editor(record);
        ASSERT_TRUE(editor.Form_Load());
        const ShapeEditorState &s = editor.state;
        ASSERT_EQ(positive(s.TraceRadii), s.TraceRadii.size());
        ASSERT_TRUE(finite(s.TraceRadii) && finite(s.ShelfRadii));
        const bool adjusted = s.SizeAdjustmentApplied;
        const UndoSnapshot reloaded = adjusted ? s.BeforeSizeAdjustment : s.TakeSnapshot();
        expectSameList(reloaded.TraceRadii, saved.TraceRadii, "trace radii");
        expectSameList(reloaded.TraceAngles, saved.TraceAngles, "trace angles");
        if (positive(saved.ShelfRadii) > 0) {
            expectSameList(reloaded.ShelfRadii, saved.ShelfRadii, "shelf radii");
            expectSameList(reloaded.ShelfAngles, saved.ShelfAngles, "shelf angles");
        }
        const std::vector<FeatureSize> before = sizesOf(saved);
        ASSERT_EQ(reloaded.CentreDrills.size(), saved.CentreDrills.size());
        for (qsizetype k = 1; k < saved.CentreDrills.size(); ++k) {
            const FeatureSize now = sizeOf(reloaded.CentreDrills[k]);
            ASSERT_EQ(now.rectangle, before[std::size_t(k - 1)].rectangle) << k;
            EXPECT_NEAR(now.a, before[std::size_t(k - 1)].a, 0.011) << "feature " << k;
            EXPECT_NEAR(now.b, before[std::size_t(k - 1)].b, 0.011) << "feature " << k;
            EXPECT_NEAR(reloaded.CentreDrills[k].StartX, saved.CentreDrills[k].StartX, 0.02)
                << "feature " << k;
            EXPECT_NEAR(reloaded.CentreDrills[k].StartY, saved.CentreDrills[k].StartY, 0.02)
                << "feature " << k;
        }
        // The live edge-finish segments as the editor held them, to the hundredth
        // of a degree they are stored in.
        const auto live = [](const SegmentList &segments) {
            std::vector<EdgeFinishSegment> out;
            for (qsizetype k = 1; k < segments.size(); ++k)
                if (segments[k].Status != QLatin1String("D"))
                    out.push_back(segments[k]);
            return out;
        };
        const std::vector<EdgeFinishSegment> savedSegments = live(saved.EdgeFinishSegments);
        const std::vector<EdgeFinishSegment> reloadedSegments = live(s.EdgeFinishSegments);
        ASSERT_EQ(reloadedSegments.size(), savedSegments.size());
        for (std::size_t k = 0; k < savedSegments.size(); ++k) {
            EXPECT_EQ(reloadedSegments[k].Status, savedSegments[k].Status) << "segment " << k;
            EXPECT_EQ(reloadedSegments[k].EdgeType, savedSegments[k].EdgeType) << "segment " << k;
            EXPECT_NEAR(reloadedSegments[k].StartAngle, savedSegments[k].StartAngle, 0.0051)
                << "segment " << k;
            EXPECT_NEAR(reloadedSegments[k].EndAngle, savedSegments[k].EndAngle, 0.0051) << "segment " << k;
        }
        editor.state.ShapeUnchanged = true;
        editor.Command11_Click();
    }
}

} // namespace
