/*
 * Routes clicks on the Drilling page's value boxes to keypad entry. The constructor maps each box
 * to a handler, which passes the box's text and a setter for its new text. eventFilter catches
 * left-button releases on mapped boxes and defers them, and run calls the handler only while no
 * keypad is open. The drill-angle list's user choices go straight to DrillAngleCombo_Click.
 */
#include "editor/window/drill_entry_binding.h"

#include "editor/features/drill_value_entry.h"
#include "editor/window/frm_shape_scanner_editor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

DrillEntryBinding::DrillEntryBinding(frmShapeScannerEditor &window) : w(window)
{
    // Rows are the three references in the order centre, edge, box; the corner index 0 to 3 picks
    // a box within a row, giving 12 entries.
    const std::array<std::array<QLineEdit *, 4> *, 3> pages{&w.DrillCentreBoxes, &w.DrillEdgeBoxes,
                                                            &w.DrillBoxBoxes};
    for (int reference = 0; reference < 3; ++reference)
        for (int corner = 0; corner < 4; ++corner)
            m_boxes[(*pages[std::size_t(reference)])[std::size_t(corner)]] = [this, reference, corner](QLineEdit *box) {
                DrillCoordinate_Click(w.state, w, {reference, corner}, box->text(),
                                      [box](const QString &text) { box->setText(text); });
            };
    const std::pair<QLineEdit *, DrillValueBox> values[] = {{w.DrillWidth, DrillValueBox::Width},
                                                            {w.DrillDepth, DrillValueBox::Depth},
                                                            {w.DrillLatAngle, DrillValueBox::LatAngle},
                                                            {w.DrillVertAngle, DrillValueBox::VertAngle}};
    for (const auto &[widget, kind] : values)
        m_boxes[widget] = [this, kind = kind](QLineEdit *box) {
            DrillValue_Click(w.state, w, kind, box->text(), [box](const QString &text) { box->setText(text); });
        };
    // Values come in through the keypad's checks only: the boxes take no typing.
    for (const auto &[box, entry] : m_boxes) {
        static_cast<QLineEdit *>(box)->setReadOnly(true);
        box->installEventFilter(this);
    }
    // The user's choice only: showing a feature sets the list without storing it.
    connect(w.DrillAngleCombo, &QComboBox::activated, this, [this](int index) { DrillAngleCombo_Click(w.state, index); });
}

bool DrillEntryBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
        m_boxes.count(watched)) {
        // After the click has finished: the keypad is modal.
        QPointer<QLineEdit> box = static_cast<QLineEdit *>(watched);
        QTimer::singleShot(0, this, [this, box] {
            if (box)
                run(box);
        });
    }
    // The release still reaches the box; the filter only watches.
    return QObject::eventFilter(watched, event);
}

void DrillEntryBinding::run(QLineEdit *box)
{
    // A second click, queued while the modal keypad runs its own event loop, is dropped here
    // instead of opening another keypad.
    if (m_keypadOpen)
        return;
    m_keypadOpen = true;
    m_boxes.at(box)(box);
    m_keypadOpen = false;
}
