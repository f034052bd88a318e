/*
 * Builds the Calibrate Display dialog and keeps its 50 mm circle in step with the screen factors.
 * Each of the four step buttons moves app::HBias or app::VBias up or down by
 * capture::ScreenFactorStep and redraws. The drawing and the five measurement texts both come from
 * capture::DrawCalibrationCircle, which the constructor also calls once so the circle first shows
 * at the factors in force. The buttons change the global factors at once; only OK stores them,
 * through mod_Quarn_DB::SaveCalibration, before closing.
 */
#include "capture/frm_calibrate.h"

#include "base/app_globals.h"
#include "base/translate.h"
#include "base/twips.h"
#include "capture/screen_calibration.h"
#include "db/record_helpers.h"
#include "platform/modal.h"
#include "trace/trace_picture_box.h"
#include "widgets/center_window.h"
#include "widgets/translate_form.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace
{

// One measurement row inside the picture, with rows 285 twips apart starting at 4335. Row 2 starts
// at 4335 + 570 = 4905, and row 4, the last used, ends at 5760, within the picture's 5895 twips.
QLabel *measureLabel(QWidget *parent, const QString &caption, int row)
{
    auto *label = new QLabel(caption, parent);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setGeometry(app::twipsRect(120, 4335 + row * 285, 2400, 285));
    return label;
}

// A small cross-hair ruler mark for the middle of the button cross.
QPixmap crossMark(int size)
{
    // A transparent square with a circle inset 3 pixels and two 2-pixel lines through its middle.
    // The cross's centre slot is 375 twips square, so size is that width in pixels.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::darkBlue, 2));
    p.drawEllipse(QRectF(3, 3, size - 6, size - 6));
    p.drawLine(size / 2, 0, size / 2, size);
    p.drawLine(0, size / 2, size, size / 2);
    return pixmap;
}

} // namespace

frmCalibrate::frmCalibrate(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Calibrate Display"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(app::twipsSize(8235, 8280));

    Label1 = new QLabel(
        QStringLiteral(
            "Click the appropriate buttons below until the circle below measures exactly 50 millimeters "
            "in diameter."),
        this);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(app::twipsRect(120, 60, 7995, 540));

    TracePic = new TracePictureBox(this);
    TracePic->setGeometry(app::twipsRect(120, 660, 7995, 5895)); // about 141 x 104 mm
    TracePic->picture().setBackColor(Qt::black);

    Helplbl = new QLabel(TracePic);
    Helplbl->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    Helplbl->setAlignment(Qt::AlignCenter);
    Helplbl->setWordWrap(true);
    Helplbl->setGeometry(app::twipsRect(1500, 120, 4995, 600));

    FrameAlbl = measureLabel(TracePic, QStringLiteral("A"), 0);
    FrameBlbl = measureLabel(TracePic, QStringLiteral("B"), 1);
    CircumLbl = measureLabel(TracePic, QStringLiteral("Cir:"), 2);
    FrameEDlbl = measureLabel(TracePic, QStringLiteral("ED"), 3);
    FrameEDAlbl = measureLabel(TracePic, QStringLiteral("EDA"), 4);

    VIcmd = new QPushButton(QStringLiteral("Increase Vertical"), this);
    VIcmd->setGeometry(app::twipsRect(3218, 6675, 1800, 375));
    HDcmd = new QPushButton(QStringLiteral("Decrease Horizontal"), this);
    HDcmd->setGeometry(app::twipsRect(1815, 7155, 2040, 375));
    Image1 = new QLabel(this);
    Image1->setPixmap(crossMark(app::twipsToPixelsX(375)));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setToolTip(QStringLiteral("Calibrate Your Display"));
    Image1->setGeometry(app::twipsRect(3930, 7155, 375, 375));
    HIcmd = new QPushButton(QStringLiteral("Increase Horizontal"), this);
    HIcmd->setGeometry(app::twipsRect(4380, 7155, 2040, 375));
    VDcmd = new QPushButton(QStringLiteral("Decrease Vertical"), this);
    VDcmd->setGeometry(app::twipsRect(3218, 7635, 1800, 375));
    SaveCmd = new QPushButton(QStringLiteral("OK"), this);
    SaveCmd->setGeometry(app::twipsRect(6900, 7785, 1215, 375));

    // Without auto-default, a focused button does not become the default, so Enter does not press
    // whichever step button has the focus.
    for (QPushButton *b : {VIcmd, HDcmd, HIcmd, VDcmd, SaveCmd})
        b->setAutoDefault(false);
    connect(HDcmd, &QPushButton::clicked, this, [this] { HDcmd_Click(); });
    connect(HIcmd, &QPushButton::clicked, this, [this] { HIcmd_Click(); });
    connect(VDcmd, &QPushButton::clicked, this, [this] { VDcmd_Click(); });
    connect(VIcmd, &QPushButton::clicked, this, [this] { VIcmd_Click(); });
    connect(SaveCmd, &QPushButton::clicked, this, [this] { SaveCmd_Click(); });

    // The captions A, B, Cir:, ED and EDA set above are only placeholders; DrawCalibrationCircle
    // replaces them with the measurements.
    modTranslate::TranslateForm(this, true);
    DrawCalibrationCircle();
}

void frmCalibrate::ShowCalibrate(QWidget *owner)
{
    frmCalibrate dialog(owner);
    app::centerOnScreen(&dialog);
    platform::execDialog(dialog);
}

void frmCalibrate::DrawCalibrationCircle()
{
    // The five texts come in the order of the labels below: A, B, circumference, ED, EDA. A change
    // of order in either array must be matched in the other.
    const std::array<QString, 5> texts = capture::DrawCalibrationCircle(TracePic->picture());
    const std::array<QLabel *, 5> labels{FrameAlbl, FrameBlbl, CircumLbl, FrameEDlbl, FrameEDAlbl};
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->setText(texts[i]);
}

// Steps one screen factor in place and redraws at once, so the circle and its figures always show
// the factor just set.
void frmCalibrate::step(double &factor, double delta)
{
    capture::StepScreenFactor(factor, delta);
    DrawCalibrationCircle();
}

void frmCalibrate::HDcmd_Click()
{
    step(app::HBias, -capture::ScreenFactorStep);
}
void frmCalibrate::HIcmd_Click()
{
    step(app::HBias, capture::ScreenFactorStep);
}
void frmCalibrate::VDcmd_Click()
{
    step(app::VBias, -capture::ScreenFactorStep);
}
void frmCalibrate::VIcmd_Click()
{
    step(app::VBias, capture::ScreenFactorStep);
}

void frmCalibrate::SaveCmd_Click()
{
    // Stores the factors the step buttons have already changed, then closes with Accepted.
    mod_Quarn_DB::SaveCalibration();
    accept();
}

void frmCalibrate::done(int result)
{
    // Runs for OK and also for Escape or the close button, which reach done through reject. The
    // factors stay as stepped either way; only OK stores them.
    Helplbl->setText(modTranslate::Translate(QStringLiteral("Display Calibration Completed.")));
    QDialog::done(result);
}
