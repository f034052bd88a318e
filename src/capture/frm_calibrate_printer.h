#pragma once
// frmCalibratePrinter: the printer test trace, a circle of 58 mm on the
// window's millimetre scale corrected by HBias and VBias, inside a frame
// along the window's edges with blue centre lines. A borderless window; Esc
// or a click closes it.

#include <QDialog>

#include <array>

class TracePictureBox;

class frmCalibratePrinter : public QDialog
{
    Q_OBJECT
public:
    explicit frmCalibratePrinter(QWidget *owner = nullptr);

    // Runs the window modally.
    static void ShowCalibratePrinter(QWidget *owner = nullptr);

    void DrawTrace();

    std::array<short, 401> TestTraceRadii{};
    TracePictureBox *Picture = nullptr;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
