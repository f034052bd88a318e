/*
 * Drives the screen and printer calibration windows and their helpers, checking the bias factors
 * in the app globals, the stored settings and the drawn pixels. The fixture resets the app
 * defaults before each test. Afterwards it puts the four biases back to 1 and the printer back to
 * portrait, because the windows change these shared globals. extentOf measures drawn shapes by the
 * bounding box of pixels of one exact colour in a widget grab.
 */
#include "base/app_globals.h"
#include "capture/frm_calibrate.h"
#include "capture/frm_calibrate_printer.h"
#include "capture/screen_calibration.h"
#include "platform/modal.h"
#include "platform/settings_store.h"
#include "support/picture_pixels.h"
#include "support/test_support.h"
#include "trace/trace_picture_box.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

struct CalibrationWindows : ::testing::Test {
    testsupport::FreshSettings settings;
    void SetUp() override { app::resetToDefaults(); }
    void TearDown() override
    {
        app::HBias = app::VBias = app::PHBias = app::PVBias = 1;
        app::PrinterPortrait = true;
    }
};

// The inset skips that many pixels at each edge, so a frame drawn in the same colour is left out.
QRect extentOf(QWidget *widget, QColor colour, int inset = 0)
{
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inner = image.rect().adjusted(inset, inset, -inset, -inset);
    QRect box;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST_F(CalibrationWindows, StepsNeverReachZero)
{
    // A step is made only when the result stays above zero: 0.005 - 0.005 = 0 is refused, and the
    // factor is left unchanged whenever false is returned.
    struct Case {
        double factor, delta, after;
        bool stepped;
    } cases[] = {{1, 0.005, 1.005, true},
                 {1, -0.005, 0.995, true},
                 {0.004, -0.005, 0.004, false},
                 {0.005, -0.005, 0.005, false}};
    for (auto c : cases) {
        EXPECT_EQ(capture::StepScreenFactor(c.factor, c.delta), c.stepped);
        EXPECT_DOUBLE_EQ(c.factor, c.after);
    }
    const auto texts = capture::CalibrationLabelTexts(50, 50, 157.08, 50, 0);
    // A zero angle shows no number after "EDA: ".
    EXPECT_EQ(texts[4], QStringLiteral("EDA: ") + QChar(176));
    // The angle 89.6 is rounded to 90, and 0.5 is written ".50" with no leading zero.
    EXPECT_EQ(capture::CalibrationLabelTexts(0.5, 0, 0, 0, 89.6)[4], QStringLiteral("EDA: 90") + QChar(176));
    EXPECT_EQ(capture::CalibrationLabelTexts(0.5, 0, 0, 0, 0)[0], QStringLiteral("A: .50"));
}

TEST_F(CalibrationWindows, ScreenCalibration)
{
    frmCalibrate window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Calibrate Display"));
    EXPECT_EQ(window.FrameAlbl->text(), QStringLiteral("A: 50.00"));
    EXPECT_EQ(window.FrameBlbl->text(), QStringLiteral("B: 50.00"));
    EXPECT_EQ(window.CircumLbl->text(), QStringLiteral("C: 157.08"));
    EXPECT_EQ(window.FrameEDlbl->text(), QStringLiteral("ED: 50.00"));
    EXPECT_EQ(window.FrameEDAlbl->text(), QStringLiteral("EDA: ") + QChar(176));
    EXPECT_TRUE(window.Helplbl->text().isEmpty());

    const QColor green(0, 255, 0);
    const QRect before = extentOf(window.TracePic, green);
    // Each HIcmd click adds 0.005, so ten clicks give 1.05, which widens the green trace by about
    // 5% and leaves its height alone.
    for (int i = 0; i < 10; ++i)
        window.HIcmd->click();
    EXPECT_NEAR(app::HBias, 1.05, 1e-9);
    const QRect after = extentOf(window.TracePic, green);
    EXPECT_NEAR(double(after.width()) / before.width(), 1.05, 0.015);
    EXPECT_NEAR(after.height(), before.height(), 1);
    EXPECT_EQ(window.FrameAlbl->text(), QStringLiteral("A: 50.00")); // measures do not follow the factors

    // Closed with the close box: nothing is stored.
    window.reject();
    EXPECT_FALSE(platform::HasSetting(QStringLiteral("HBias")));
    EXPECT_EQ(window.Helplbl->text(), QStringLiteral("Display Calibration Completed."));
}

TEST_F(CalibrationWindows, OKStoresAFactorOfATenthOrLessAsOne)
{
    frmCalibrate window;
    // 1 - 185 * 0.005 = 0.075, which is at most a tenth. The single HDcmd click gives 0.995.
    for (int i = 0; i < 185; ++i)
        window.VDcmd->click();
    EXPECT_LE(app::VBias, 0.1);
    window.HDcmd->click();
    window.SaveCmd->click();
    EXPECT_EQ(platform::GetSetting(QStringLiteral("VBias"), QString()), QStringLiteral("1"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("HBias"), QString()), QStringLiteral("0.995"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("PHBias"), QString()), QStringLiteral("1"));
    // A factor of a tenth or less is stored as 1 and the global is set back to 1 as well; the
    // untouched PHBias is stored as 1 too.
    EXPECT_EQ(app::VBias, 1);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(CalibrationWindows, PrinterTestTrace)
{
    struct Case {
        double hBias;
        double widthMm, heightMm;
    } cases[] = {{1, 58, 58}, {1.1, 63.8, 58}};
    for (const auto &c : cases) {
        app::HBias = c.hBias;
        app::PrinterPortrait = false;
        frmCalibratePrinter window;
        // Building the window sets the printer back to portrait.
        EXPECT_TRUE(app::PrinterPortrait);
        // With the 58 mm measured diameter, 2900 is the 29 mm radius in hundredths of a
        // millimetre, the same at every point.
        EXPECT_EQ(window.TestTraceRadii[1], 2900);
        EXPECT_EQ(window.TestTraceRadii[400], 2900);
        // Pixels per millimetre come from the picture's horizontal dpi, so the circle's extent
        // converts to millimetres.
        const double pxPerMm = window.Picture->picture().dpiX() / 25.4;
        const QColor ink = window.palette().color(QPalette::ButtonText);
        const QRect circle = extentOf(window.Picture, ink, 6); // inside the frame
        EXPECT_NEAR(circle.width() / pxPerMm, c.widthMm, 0.8) << c.hBias;
        EXPECT_NEAR(circle.height() / pxPerMm, c.heightMm, 0.8);
        // Centred on the blue cross.
        const QRect cross = extentOf(window.Picture, QColor(0, 0, 255));
        EXPECT_NEAR(circle.center().x(), cross.center().x(), 1.5);
        EXPECT_NEAR(circle.center().y(), cross.center().y(), 1.5);
    }
}

TEST_F(CalibrationWindows, EscOrAClickClosesThePrinterTestTrace)
{
    int runs = 0;
    // The runner stands in for the modal run. The first call presses Esc and the second clicks;
    // each time the dialog must already be hidden when the runner returns.
    platform::ScopedDialogRunner runner([&](QDialog &dialog) {
        ++runs;
        dialog.show();
        if (runs == 1)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(&dialog, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    frmCalibratePrinter::ShowCalibratePrinter();
    frmCalibratePrinter::ShowCalibratePrinter();
    EXPECT_EQ(runs, 2);
}
