/*
 * Checks how the record editor's job-settings lists, value boxes, tool pictures, help line and
 * caption follow a user's picks and focus, and what a save then stores. Each test adds a frame row
 * with addFrame and opens the window on its id, or on "-1" for a new record. It then drives the
 * window through pick and focus and checks the widgets, the binder's listIndexCalls counter and
 * the stored columns. SetUp rewrites the tools ini before any window opens, so the tool lists
 * always offer the same two mounted tools.
 */
#include "records/frm_frame_edit_high_res.h"
#include "records/job_settings_binder.h"

#include "base/app_globals.h"
#include "base/twips.h"
#include "jobs/tool_info.h"
#include "platform/settings_store.h"
#include "platform/wait.h"
#include "record_window_fixture.h"
#include "support/test_support.h"
#include "trace/trace_picture_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>

class JobSettingsWindowTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the ini is written after it and before any test
        // opens a window.
        RecordWindowTest::SetUp();
        // A cutter (14) and the half-inch mill (27) mounted.
        testsupport::writeFile(app::ToolsIniPath, "[Installed Tools]\r\nToolID14=1\r\nToolID27=1\r\n");
    }
    // A user's pick in a list's drop-down.
    void pick(int list, const QString &text)
    {
        QComboBox *box = window->ComboFields[list];
        // findText gives -1 for an entry the list lacks; the failed ASSERT then leaves pick early,
        // and the calling test goes on to its own checks.
        const int position = box->findText(text);
        ASSERT_GE(position, 0) << text.toStdString();
        box->setCurrentIndex(position);
        // setCurrentIndex emits only currentIndexChanged, so activated, which Qt emits only for a
        // user's choice, is sent by hand to make this a real pick.
        emit box->activated(position);
        // Lets the window's reactions to the pick finish before the caller checks the widgets.
        QApplication::processEvents();
    }
    QComboBox *list(int index) const { return window->ComboFields[index]; }
    bool shown(int field) const { return !window->txtFields[field]->isHidden(); }
    // Widths are given in twips and converted here, so the checks hold at any screen resolution.
    static int px(int twips) { return app::twipsToPixelsX(twips); }
};

TEST_F(JobSettingsWindowTest, RimlessToMetalToBaseShowsTheBoxesAndSaves)
{
    // Both eyes load as Rimless (ETYPE 3), and the three value boxes hold values that a later save
    // must keep.
    const qlonglong id = addFrame({{"Manufacturer", "Acme"},
                                   {"R-ETYPE", 3},
                                   {"L-ETYPE", 3},
                                   {"R-BEVM", "1.5"},
                                   {"R-SHLFM", "2.5"},
                                   {"R-EdgeAngle", "7"}});
    open(QString::number(id));
    QComboBox *bevel = list(jobs::RBevelPlacementList);
    EXPECT_EQ(list(jobs::FrameTypeList)->currentText(), "Rimless");
    EXPECT_EQ(bevel->currentText(), "Standard");
    EXPECT_FALSE(bevel->isEnabled());
    EXPECT_FALSE(shown(jobs::field::RBevelModifier));
    EXPECT_FALSE(shown(jobs::field::RBevelCurve));
    EXPECT_EQ(bevel->width(), px(2310));

    // Counts index changes on the bevel list while it is refilled for Metal; a count of zero shows
    // the refill ran with signals blocked.
    QSignalSpy refills(bevel, &QComboBox::currentIndexChanged);
    pick(jobs::FrameTypeList, "Metal");
    EXPECT_EQ(refills.count(), 0); // the refill ran with the signals blocked
    EXPECT_TRUE(bevel->isEnabled());
    EXPECT_EQ(bevel->count(), 6);
    EXPECT_EQ(bevel->currentText(), "Automatic");
    // The list's index must match the index the model chose for it.
    EXPECT_EQ(bevel->currentIndex(), window->model().jobs.ComboFields(jobs::RBevelPlacementList).listIndex);

    pick(jobs::RBevelPlacementList, "Base");
    EXPECT_TRUE(shown(jobs::field::RBevelModifier));
    EXPECT_TRUE(shown(jobs::field::RBevelCurve));
    EXPECT_EQ(bevel->width(), px(990));
    // The list ends left of both boxes.
    EXPECT_LT(bevel->geometry().right(), window->txtFields[jobs::field::RBevelCurve]->geometry().left());
    EXPECT_LT(window->txtFields[jobs::field::RBevelCurve]->geometry().right(),
              window->txtFields[jobs::field::RBevelModifier]->geometry().left());
    // One call for the Metal pick and one for the Base pick.
    EXPECT_EQ(window->Binder->listIndexCalls(), 2);

    ASSERT_TRUE(window->cmdUpdate_Click());
    EXPECT_EQ(stored(id, "R-BEVP").toInt(), 3);
    // Metal stores ETYPE 2 for both eyes, replacing the 3 that was read.
    EXPECT_EQ(stored(id, "R-ETYPE").toInt(), 2);
    EXPECT_EQ(stored(id, "L-ETYPE").toInt(), 2);
    EXPECT_EQ(stored(id, "Type").toString(), "Metal");
    // Value boxes hidden since the row was read keep what they hold.
    EXPECT_EQ(stored(id, "R-SHLFM").toString(), "2.5");
    EXPECT_EQ(stored(id, "R-EdgeAngle").toString(), "7");
    EXPECT_EQ(stored(id, "R-BEVM").toString(), "1.5");
    // A box the user's choice hides is stored empty.
    pick(jobs::RBevelPlacementList, "Automatic");
    ASSERT_FALSE(shown(jobs::field::RBevelModifier));
    ASSERT_TRUE(window->cmdUpdate_Click());
    EXPECT_TRUE(stored(id, "R-BEVM").isNull());
    EXPECT_EQ(stored(id, "R-BEVP").toInt(), 7);
}

TEST_F(JobSettingsWindowTest, NewRecordFollowsTheRightListUntilTheLeftHadTheFocus)
{
    // An id of -1 opens an empty new record.
    open(QStringLiteral("-1"));
    records::JobSettingsBinder *binder = window->Binder;
    EXPECT_EQ(binder->listIndexCalls(), 0); // loading chose through the model only
    window->Timer1_Timer();                 // the state timer's choices are the model's
    window->showModel();
    EXPECT_EQ(binder->listIndexCalls(), 0);

    // On a new record, a pick in the right list is copied to the left list until the left list has
    // had the focus.
    pick(jobs::RBevelPlacementList, "Percent");
    EXPECT_EQ(binder->listIndexCalls(), 1);
    EXPECT_EQ(list(jobs::LBevelPlacementList)->currentText(), "Percent");
    EXPECT_TRUE(shown(jobs::field::LBevelModifier));
    EXPECT_EQ(list(jobs::LBevelPlacementList)->width(), px(1560));

    // Picking the entry already chosen is no change.
    pick(jobs::RBevelPlacementList, "Percent");
    // The second pick of "Percent" leaves the counter at 1.
    EXPECT_EQ(binder->listIndexCalls(), 1);

    // Giving the left list the focus once ends the copying, so the later "Base" pick changes only
    // the right eye.
    focus(list(jobs::LBevelPlacementList));
    focus(list(jobs::RBevelPlacementList));
    pick(jobs::RBevelPlacementList, "Base");
    EXPECT_EQ(list(jobs::LBevelPlacementList)->currentText(), "Percent");
    EXPECT_FALSE(shown(jobs::field::LBevelCurve));
    EXPECT_TRUE(shown(jobs::field::RBevelCurve));
}

TEST_F(JobSettingsWindowTest, ToolPictureBesideTheShape)
{
    const QString path = app::joinPath(app::AppPath, QStringLiteral("Images/Tools/mill_half_4fl.png"));
    QDir().mkpath(app::joinPath(app::AppPath, QStringLiteral("Images/Tools")));
    // A 40 by 200 picture for the half-inch mill (tool 27) that both eyes use.
    ASSERT_TRUE(QImage(40, 200, QImage::Format_RGB32).save(path));
    const qlonglong id = addFrame({{"R-ETYPE", 1}, {"L-ETYPE", 1}, {"R-RoughToolID", 27}, {"L-RoughToolID", 27}});
    open(QString::number(id));
    QLabel *right = window->ThisToolImage[0];
    QLabel *left = window->ThisToolImage[1];
    QWidget *shape = window->TracePic[0];
    EXPECT_TRUE(right->isHidden());
    ASSERT_EQ(list(jobs::RRoughToolList)->currentData().toInt(), 27);

    focus(list(jobs::RRoughToolList));
    ASSERT_FALSE(right->isHidden());
    EXPECT_TRUE(left->isHidden());
    // The picture is scaled to the shape's height and keeps its aspect; a shape 300 high gives
    // lround(40 * 300 / 200) = 60.
    const int width = static_cast<int>(std::lround(40.0 * shape->height() / 200));
    EXPECT_EQ(right->geometry(), QRect(shape->width() - width, 0, width, shape->height()));
    EXPECT_FALSE(right->pixmap().isNull());

    // Moving the focus off the tool list hides its picture.
    focus(window->txtFields[jobs::field::Job]);
    EXPECT_TRUE(right->isHidden());

    // The left box sits at the left edge of the left shape.
    focus(list(jobs::LRoughToolList));
    ASSERT_FALSE(left->isHidden());
    EXPECT_EQ(left->geometry().topLeft(), QPoint(0, 0));

    // A file that is no picture: the box stays, empty, as wide as it was.
    testsupport::writeFile(path, "not a picture");
    // The focus leaves and returns so that the picture is read again from the changed file.
    focus(window->txtFields[jobs::field::Job]);
    focus(list(jobs::LRoughToolList));
    EXPECT_FALSE(left->isHidden());
    EXPECT_TRUE(left->pixmap().isNull());
    EXPECT_EQ(left->width(), width);

    // A missing file hides both.
    QFile::remove(path);
    focus(window->txtFields[jobs::field::Job]);
    focus(list(jobs::RRoughToolList));
    EXPECT_TRUE(right->isHidden());
    EXPECT_TRUE(left->isHidden());
}

TEST_F(JobSettingsWindowTest, HighlightsHelpLineAndCaption)
{
    // 36 radii of 25 mm with one dent of 21.1125 mm: a 12.5 mm tool fits.
    QStringList dent;
    // Radius 9 is the single dent among the 36 equal radii.
    for (int i = 0; i < 36; ++i)
        dent << (i == 9 ? QStringLiteral("21.1125") : QStringLiteral("25"));
    const qlonglong id = addFrame({{"Manufacturer", "Acme"},
                                   {"Style Name", "Nova"},
                                   {"EyeSize", "52"},
                                   {"R-ETYPE", 1},
                                   {"L-ETYPE", 1},
                                   {"R-TraceData", dent.join(QLatin1Char(';'))}});
    open(QString::number(id));
    // The caption is built from manufacturer, style name and eye size, followed by the tool sizes
    // in brackets.
    EXPECT_EQ(window->windowTitle(), "Acme Nova 52 eye (12.5/0)");

    QComboBox *frameType = list(jobs::FrameTypeList);
    focus(frameType);
    // The focused list is highlighted yellow, and its help comes from the model.
    EXPECT_EQ(frameType->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(window->Helptxt->text(), window->model().jobs.Helptxt);
    EXPECT_FALSE(window->Helptxt->text().isEmpty());
    focus(window->txtFields[jobs::field::Manufacturer]);
    EXPECT_EQ(window->Helptxt->text(), "Enter frame manufacturer.");
    // After the focus moves to a text box, every list is back to white.
    for (QComboBox *box : window->ComboFields)
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white)) << box->objectName().toStdString();
    focus(window->txtFields[jobs::field::DBL]);
    // The DBL box has no help text.
    EXPECT_EQ(window->Helptxt->text(), QString());
    focus(window->txtFields[jobs::field::UPC]);
    EXPECT_TRUE(window->Helptxt->text().endsWith(" (;).")) << window->Helptxt->text().toStdString();
    // The box is checked before it gets the focus, so the help shown is the model's help for its
    // checked state.
    window->Checkfields[7]->setChecked(true);
    focus(window->Checkfields[7]);
    EXPECT_EQ(window->Helptxt->text(), window->model().jobs.Helptxt);
    EXPECT_FALSE(window->Helptxt->text().isEmpty());
}
