#pragma once
// Connects the Drilling page's value boxes (the twelve coordinate boxes,
// width, depth and the two angles) to the keypad entry of the selected drill
// feature, and the drill-angle list's user choice to its store.

#include <QObject>

#include <functional>
#include <map>

class frmShapeScannerEditor;
class QLineEdit;

class DrillEntryBinding : public QObject
{
public:
    explicit DrillEntryBinding(frmShapeScannerEditor &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run(QLineEdit *box);

    frmShapeScannerEditor &w;
    std::map<QObject *, std::function<void(QLineEdit *)>> m_boxes;
    bool m_keypadOpen = false;
};
