#pragma once
// frmCalibrate "Calibrate Display": a 50 mm circle on the screen's millimetre
// scale and four buttons that step the screen factors HBias and VBias until
// the circle measures 50 mm with a ruler; OK stores them.

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class TracePictureBox;

class frmCalibrate : public QDialog
{
    Q_OBJECT
public:
    explicit frmCalibrate(QWidget *owner = nullptr);

    // Runs the window modally.
    static void ShowCalibrate(QWidget *owner = nullptr);

    void DrawCalibrationCircle();
    void HDcmd_Click();
    void HIcmd_Click();
    void VDcmd_Click();
    void VIcmd_Click();
    void SaveCmd_Click();

    QLabel *Label1 = nullptr;
    TracePictureBox *TracePic = nullptr;
    QLabel *Helplbl = nullptr;
    QLabel *FrameAlbl = nullptr;
    QLabel *FrameBlbl = nullptr;
    QLabel *CircumLbl = nullptr;
    QLabel *FrameEDlbl = nullptr;
    QLabel *FrameEDAlbl = nullptr;
    QPushButton *VIcmd = nullptr;
    QPushButton *HDcmd = nullptr;
    QPushButton *HIcmd = nullptr;
    QPushButton *VDcmd = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *SaveCmd = nullptr;

protected:
    void done(int result) override;

private:
    void step(double &factor, double delta);
};
