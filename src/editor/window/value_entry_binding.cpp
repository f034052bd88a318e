/*
 * Watches the editor window's four value boxes through an event filter. When the user focuses a
 * box, it turns yellow and shows its help text. When the user moves away, the help is cleared and
 * a shelf box goes back to white. Leaving a box goes through a FocusGuard whose callback is
 * validate: the new-value box is always let go once its text is normalised, while a shelf box
 * whose text is refused keeps or regains the focus. Keypads open one event-loop turn later, from a
 * shelf box's focus or a left click on the new-value box, and m_keypadOpen stops a second one
 * while one runs. The constructor also wires Re-Center and the context-menu actions to the
 * window's command functions.
 */
#include "editor/window/value_entry_binding.h"

#include "capture/frm_calibrate.h"
#include "editor/window/context_menu_commands.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "widgets/focus_guard.h"
#include "widgets/focus_steps.h"
#include "widgets/typed_decimal_point.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace
{

// Works on a copy of the box's palette. The text is forced to black so it stays readable on both
// the yellow focus colour and the white idle colour.
void setColours(QLineEdit *box, Qt::GlobalColor background)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, Qt::black);
    box->setPalette(palette);
}

// A focus the user gave (tab, click, shortcut, a program's setFocus), not the
// window's own focus coming back from a keypad or a menu.
bool givenByUser(int reason) { return !keyboardAwayReason(static_cast<Qt::FocusReason>(reason)); }

} // namespace

ValueEntryBinding::ValueEntryBinding(frmShapeScannerEditor &window) : w(window)
{
    // Keyed by widget pointer, so eventFilter and validate can find a box's kind from the QObject
    // or QWidget that Qt hands them; ShelfWidthtxt maps to ShelfHeight.
    m_boxes = {{w.NewValuetxt, ValueBox::NewValue},
               {w.ShelfWidthtxt, ValueBox::ShelfHeight},
               {w.ShelfDisttxt[0], ValueBox::ShelfNasalStart},
               {w.ShelfDisttxt[1], ValueBox::ShelfTemporalEnd}};
    w.NewValuetxt->setAlignment(Qt::AlignCenter);
    for (QLineEdit *shelf : {w.ShelfWidthtxt, w.ShelfDisttxt[0], w.ShelfDisttxt[1]})
        shelf->setText(QStringLiteral("0.00"));
    for (const auto &[box, kind] : m_boxes) {
        box->installEventFilter(this);
        TakeTypedDecimalComma(static_cast<QLineEdit *>(box));
    }
    // The guard calls validate with the widget the focus is leaving, and a false return holds the
    // focus there; the destructor deletes it.
    m_guard = new FocusGuard(&w, [this](QWidget *leaving) { return validate(leaving); });

    connect(w.cmdReCenter, &QPushButton::clicked, this, [this] { w.cmdShapeChange_Click(ReCenterButton); });

    // Looks up a context-menu action by its Latin-1 object name in the window's rightClickItems.
    const auto item = [this](const char *name) { return w.rightClickItems.at(QString::fromLatin1(name)); };
    // The menu's state is prepared through mnuRightClick_Click each time, just before the menu is
    // shown.
    connect(w.mnuRightClick, &QMenu::aboutToShow, this, [this] { mnuRightClick_Click(w.state, w); });
    connect(item("mnuAddTracePoints"), &QAction::triggered, this,
            [this] { mnuAddTracePoints_Click(w.state, w, w.handles); });
    connect(item("mnuAddShelfPoints"), &QAction::triggered, this,
            [this] { mnuAddShelfPoints_Click(w.state, w, w.handles); });
    connect(item("mnuRemoveSelectedTracePoints"), &QAction::triggered, this,
            [this] { mnuRemoveSelectedTracePoints_Click(w.state, w); });
    connect(item("mnuRemoveSelectedShelfPoints"), &QAction::triggered, this,
            [this] { mnuRemoveSelectedShelfPoints_Click(w.state, w); });
    connect(item("mnuDeleteSelectedShelfPoints"), &QAction::triggered, this,
            [this] { mnuDeleteSelectedShelfPoints_Click(w.state, w); });
    connect(item("mnuRestoreDeletedShelfPoints"), &QAction::triggered, this,
            [this] { mnuRestoreDeletedShelfPoints_Click(w.state, w); });
    connect(item("mnuDeleteDrillFeature"), &QAction::triggered, this,
            [this] { mnuDeleteDrillFeature_Click(w.state, w); });
    connect(w.mnuScreenCalibration, &QAction::triggered, this, [this] { mnuScreenCalibration_Click(w); });
}

ValueEntryBinding::~ValueEntryBinding() { delete m_guard; }

bool ValueEntryBinding::eventFilter(QObject *watched, QEvent *event)
{
    // Only the four registered boxes are handled; any other watched object is passed straight on.
    const auto it = m_boxes.find(watched);
    if (it == m_boxes.end())
        return QObject::eventFilter(watched, event);
    auto *box = static_cast<QLineEdit *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        gotFocus(box, it->second, static_cast<QFocusEvent *>(event)->reason());
        break;
    case QEvent::FocusOut:
        // A focus that leaves toward a keypad or menu is not a real leave, so the box keeps its
        // colour and help text.
        if (givenByUser(static_cast<QFocusEvent *>(event)->reason()))
            lostFocus(box, it->second);
        break;
    case QEvent::MouseButtonRelease:
        if (it->second == ValueBox::NewValue && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            QTimer::singleShot(0, this, [this] { newValueClicked(); });
        break;
    default:
        break;
    }
    // Events are never consumed, so each box still gets every event the filter sees.
    return QObject::eventFilter(watched, event);
}

void ValueEntryBinding::gotFocus(QLineEdit *box, ValueBox kind, int reason)
{
    // While the focus is on its way back to a shelf box, no box runs its entry steps.
    if (m_returningTo) {
        // Only the awaited box clears the flag; focus landing on any other box in the meantime is
        // ignored as well.
        if (m_returningTo == box)
            m_returningTo = nullptr;
        return;
    }
    // Focus coming back from a keypad or menu, or arriving while a keypad is open, would otherwise
    // re-run the entry steps and reopen the keypad.
    if (!givenByUser(reason) || m_keypadOpen)
        return;
    setColours(box, Qt::yellow);
    w.ShowStatusHelp(ValueBoxHelp(kind));
    // After the focus change has finished: the whole text selected, and a shelf box's keypad.
    QTimer::singleShot(0, this, [this, box, kind] {
        box->selectAll();
        // The new-value box only gets the selection here; its keypad opens on a left click
        // instead.
        if (kind != ValueBox::NewValue)
            runShelfKeypad(box, kind);
    });
}

bool ValueEntryBinding::validate(QWidget *leaving)
{
    const auto it = m_boxes.find(leaving);
    // Widgets other than the four boxes are always allowed to lose the focus.
    if (it == m_boxes.end())
        return true;
    auto *box = static_cast<QLineEdit *>(leaving);
    if (it->second == ValueBox::NewValue) {
        box->setText(NewValueOnLeaving(box->text()));
        return true;
    }
    // ShelfBoxOnLeaving gives both the text to show and whether the value is refused; the text is
    // written back in either case.
    const ShelfBoxLeaving leavingBox = ShelfBoxOnLeaving(w.state, it->second, box->text());
    box->setText(leavingBox.Text);
    if (!leavingBox.KeepFocus)
        return true;
    // Refused: the focus stays, or is already on its way and comes back.
    if (QApplication::focusWidget() != box) {
        m_returningTo = box;
        // Cleared after the guard's own return of the focus, should that not arrive.
        QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { m_returningTo = nullptr; }); });
    }
    // False tells the guard to hold or return the focus to this box.
    return false;
}

void ValueEntryBinding::lostFocus(QLineEdit *box, ValueBox kind)
{
    w.ShowStatusHelp(QString());
    // Only shelf boxes are reset to white; the new-value box is left in its current colours.
    if (kind != ValueBox::NewValue)
        setColours(box, Qt::white);
}

void ValueEntryBinding::runShelfKeypad(QLineEdit *box, ValueBox kind)
{
    // The flag is set around the call, so any focus or click events that arrive while
    // ShelfBoxKeypad runs are ignored by gotFocus and newValueClicked.
    if (m_keypadOpen)
        return;
    m_keypadOpen = true;
    box->setText(ShelfBoxKeypad(w.state, w, kind, box->text()));
    m_keypadOpen = false;
}

void ValueEntryBinding::newValueClicked()
{
    if (m_keypadOpen)
        return;
    m_keypadOpen = true;
    // Same guard as for the shelf keypad; the keypad's result replaces the box's text.
    w.NewValuetxt->setText(NewValueClicked(w, w.NewValuetxt->text()));
    m_keypadOpen = false;
}
