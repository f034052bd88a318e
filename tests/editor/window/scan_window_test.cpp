#include "capture/scanner_calibration.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "platform/prompt.h"
#include "platform/scanner.h"
#include "session_host.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace
{

// A scanner writing a white disc of radius 120 on black; `during` runs on
// the window's side while it scans.
struct DiscScanner : platform::ScanDriver {
    static inline int scans = 0;
    static inline QString resolutionAtScan;
    bool open(const QString &) override { return true; }
    int acquire(const platform::ScanSettings &, const QString &file) override
    {
        ++scans;
        resolutionAtScan = platform::GetSetting(QStringLiteral("TraceResolution"), QString());
        QImage image(320, 300, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(160, 150), 120, 120);
        p.end();
        return platform::writeBlackAndWhiteBmp(image.convertToFormat(QImage::Format_Mono), file) ? 0 : 99;
    }
    void close() override {}
};

class ScanWindow : public EditorRun
{
protected:
    void SetUp() override
    {
        EditorRun::SetUp();
        DiscScanner::scans = 0;
        platform::setScanDriverFactory([] { return std::make_unique<DiscScanner>(); });
    }
    void TearDown() override
    {
        platform::setScanDriverFactory(nullptr);
        EditorRun::TearDown();
    }
};

} // namespace

// "Scan Drawing": the panel, a calibration from the menu, then a scan at the
// resolution just chosen; save, discard, close and a second scan wait while
// a capture runs.
TEST_F(ScanWindow, CalibrateThenScanTheDisc)
{
    host.record.editAction = QStringLiteral("SCAN");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    EXPECT_FALSE(editor.Frame2->isHidden());
    EXPECT_FALSE(editor.cmdScanLeftLens->isEnabled());
    EXPECT_TRUE(editor.FaceDownCheck->isHidden());

    platform::ScopedScriptedPrompt prompt;
    prompt->answers = {platform::Answer::Ok, platform::Answer::Ok};
    editor.Calibratemnu->trigger();
    ASSERT_TRUE(capture::RadiusBiasFileExists());
    EXPECT_EQ(DiscScanner::scans, 1);

    editor.ResolutionCombo->setCurrentIndex(editor.ResolutionCombo->findText(QStringLiteral("800")));
    int tries = 0;
    QTimer::singleShot(0, &editor, [&] {
        ++tries;
        EXPECT_TRUE(editor.capture.Running());
        editor.cmdScanRightLens->click();
        editor.Calibratemnu->trigger();
        editor.Command1_Click();
        editor.Command11_Click();
        editor.cmdClose_Click();
    });
    editor.cmdScanRightLens->click();
    EXPECT_EQ(tries, 1);
    EXPECT_FALSE(editor.Unloaded());
    EXPECT_EQ(DiscScanner::scans, 2);
    EXPECT_EQ(DiscScanner::resolutionAtScan, QStringLiteral("800"));
    ASSERT_EQ(editor.state.TraceRadii.size(), 800u);
    for (double r : editor.state.TraceRadii)
        ASSERT_NEAR(r, 29.0, 29.0 / 120);
    EXPECT_TRUE(editor.Frame2->isEnabled());
    EXPECT_EQ(editor.SSTab2->currentIndex(), 0);
    if (const QByteArray shot = qgetenv("VANTREL_SCAN_SHOT"); !shot.isEmpty()) {
        editor.show();
        editor.grab().save(QString::fromLocal8Bit(shot));
    }
    editor.cmdClose_Click();
    EXPECT_TRUE(editor.Unloaded());
}
