#pragma once
// The "Edge Finish" tab of the shape editor and the colour legend
// EdgeColorFrame: their widgets, kept in step with the panel the edge-finish
// editing fills, and their events sent to that editing.

#include "editor/features/edge_finish_editing.h"

#include <QObject>

#include <array>

class frmShapeScannerEditor;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class EdgeFinishBinding : public QObject
{
public:
    // Fills tab 6 of SSTab1 and the window's EdgeColorFrame; the state timer
    // refreshes the panel with its angle boxes.
    explicit EdgeFinishBinding(frmShapeScannerEditor &window);

    EdgeFinishPanel panel;

    // Fills the panel from the selected segment and shows it.
    void ShowSelectedBevelFeature(bool PreventAngleRefresh);

    QLabel *EdgeFinishCountLabel = nullptr;
    std::array<QRadioButton *, 2> EdgeTypeOption{}; // "Bevel", "Groove" (display only)
    QLineEdit *BevelStartAngletxt = nullptr;
    QLineEdit *BevelEndAngletxt = nullptr;
    QCheckBox *ApplyToBevelStartCheck = nullptr;
    QCheckBox *ApplyToBevelEndCheck = nullptr;
    std::array<QPushButton *, 4> BevelCommand{};     // increase, decrease, select next, delete
    QPushButton *BevelSegmentRotate = nullptr;       // counter-clockwise
    QPushButton *BevelSegmentRotateRotate = nullptr; // clockwise
    QCheckBox *BevelMovementSpeedCheck = nullptr;    // "10x"
    std::array<QLabel *, 5> BevelLabel{};            // the legend's captions

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanel();
    void buildLegend();
    void showPanel();
    void enterAngle(bool start);

    frmShapeScannerEditor &w;
    bool m_entering = false;
};
