/*
 * Builds the Edge Finish tab and the colour legend and keeps them in step with an EdgeFinishPanel.
 * The edge-finish functions read and write the panel, and showPanel copies it onto the widgets
 * after each command, each Timer1 tick and each angle entry. Edits in the widgets go back into the
 * panel through their signals. Moving the focus into an angle box opens the keypad through the
 * matching GotFocus function, deferred and guarded by m_entering so that the focus coming back
 * doesn't open it again. A click on a legend caption passes its index to BevelLabel_Click.
 */
#include "editor/window/edge_finish_binding.h"

#include "base/config_helpers.h"
#include "editor/features/edge_finish_segments.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "widgets/focus_steps.h"
#include "widgets/typed_decimal_point.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

QPushButton *commandButton(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    // With autoDefault off, the button never becomes the default button that an Enter press
    // triggers.
    b->setAutoDefault(false);
    return b;
}

void showText(QLineEdit *box, const QString &text)
{
    // Only a differing text is set, so the timer's refresh leaves alone the cursor and edit
    // history of a box the user is working in.
    if (box->text() != text)
        box->setText(text);
}

} // namespace

EdgeFinishBinding::EdgeFinishBinding(frmShapeScannerEditor &window) : QObject(&window), w(window)
{
    buildPanel();
    buildLegend();
    // Every Timer1 tick refills the panel from the selected segment, with the angle refresh held
    // back, and shows it.
    QObject::connect(w.Timer1, &QTimer::timeout, this, [this] { ShowSelectedBevelFeature(true); });
}

void EdgeFinishBinding::buildPanel()
{
    QWidget *page = w.SSTab1->widget(frmShapeScannerEditor::EdgeFinishTab);
    // Without the tab page nothing is built; the widget pointers stay null and showPanel returns
    // at once.
    if (!page)
        return;
    auto *layout = new QVBoxLayout(page);
    EdgeFinishCountLabel = new QLabel(page);
    layout->addWidget(EdgeFinishCountLabel);

    auto *types = new QHBoxLayout;
    EdgeTypeOption[0] = new QRadioButton(QStringLiteral("Bevel"), page);
    EdgeTypeOption[1] = new QRadioButton(QStringLiteral("Groove"), page);
    // The options only show the segment's type; showPanel checks one of them.
    for (QRadioButton *option : EdgeTypeOption) {
        option->setEnabled(false);
        types->addWidget(option);
    }
    types->addStretch();
    layout->addLayout(types);

    auto *angles = new QGridLayout;
    // The boxes start from the panel's texts; later text comes only through showPanel.
    BevelStartAngletxt = new QLineEdit(panel.BevelStartAngletxt, page);
    BevelEndAngletxt = new QLineEdit(panel.BevelEndAngletxt, page);
    angles->addWidget(new QLabel(QStringLiteral("Start Angle"), page), 0, 0);
    angles->addWidget(new QLabel(QStringLiteral("End Angle"), page), 0, 1);
    angles->addWidget(BevelStartAngletxt, 1, 0);
    angles->addWidget(BevelEndAngletxt, 1, 1);
    layout->addLayout(angles);
    for (QLineEdit *box : {BevelStartAngletxt, BevelEndAngletxt}) {
        box->installEventFilter(this);
        // Both boxes are filtered so that a FocusIn can open the keypad.
        TakeTypedDecimalComma(box);
    }
    // The box's text: a pasted comma has become the point by now.
    QObject::connect(BevelStartAngletxt, &QLineEdit::textEdited, this,
                     [this] { panel.BevelStartAngletxt = BevelStartAngletxt->text(); });
    QObject::connect(BevelEndAngletxt, &QLineEdit::textEdited, this,
                     [this] { panel.BevelEndAngletxt = BevelEndAngletxt->text(); });

    auto *ends = new QHBoxLayout;
    ApplyToBevelStartCheck = new QCheckBox(QStringLiteral("Apply to Start"), page);
    ApplyToBevelEndCheck = new QCheckBox(QStringLiteral("Apply to End"), page);
    ApplyToBevelStartCheck->setChecked(panel.ApplyToBevelStartCheck);
    ApplyToBevelEndCheck->setChecked(panel.ApplyToBevelEndCheck);
    ends->addWidget(ApplyToBevelStartCheck);
    ends->addWidget(ApplyToBevelEndCheck);
    layout->addLayout(ends);
    QObject::connect(ApplyToBevelStartCheck, &QCheckBox::toggled, this,
                     [this](bool on) { panel.ApplyToBevelStartCheck = on; });
    QObject::connect(ApplyToBevelEndCheck, &QCheckBox::toggled, this,
                     [this](bool on) { panel.ApplyToBevelEndCheck = on; });

    auto *commands = new QGridLayout;
    const char *captions[] = {"Increase Length", "Decrease Length", "Select Next", "Delete"};
    for (int i = 0; i < 4; ++i) {
        QPushButton *&b = BevelCommand[std::size_t(i)];
        b = commandButton(QString::fromLatin1(captions[i]), page);
        // Two rows of two: i / 2 is the row and i % 2 the column, so "Select Next" (2) sits at row
        // 1, column 0. The same i is the index BevelCommand_Click receives.
        commands->addWidget(b, i / 2, i % 2);
        QObject::connect(b, &QPushButton::clicked, this, [this, i] {
            BevelCommand_Click(w.state, w, panel, i);
            // The command has changed the panel; this puts the change on screen.
            showPanel();
        });
    }
    layout->addLayout(commands);

    auto *turn = new QHBoxLayout;
    BevelSegmentRotate = commandButton(QString(QChar(0x21BA)), page); // anticlockwise arrow
    BevelSegmentRotate->setToolTip(QStringLiteral("Rotate Axis Counterclockwise"));
    BevelSegmentRotateRotate = commandButton(QString(QChar(0x21BB)), page);
    BevelSegmentRotateRotate->setToolTip(QStringLiteral("Rotate Axis Clockwise"));
    BevelMovementSpeedCheck = new QCheckBox(QStringLiteral("10x"), page);
    turn->addWidget(BevelSegmentRotate);
    turn->addWidget(BevelSegmentRotateRotate);
    turn->addWidget(BevelMovementSpeedCheck);
    turn->addStretch();
    layout->addLayout(turn);
    layout->addStretch();
    QObject::connect(BevelMovementSpeedCheck, &QCheckBox::toggled, this,
                     [this](bool on) { panel.BevelMovementSpeedCheck = on; });
    QObject::connect(BevelSegmentRotate, &QPushButton::clicked, this, [this] {
        BevelSegmentRotate_Click(w.state, w, panel);
        showPanel();
    });
    QObject::connect(BevelSegmentRotateRotate, &QPushButton::clicked, this, [this] {
        BevelSegmentRotateRotate_Click(w.state, w, panel);
        showPanel();
    });
}

void EdgeFinishBinding::buildLegend()
{
    QWidget *frame = w.EdgeColorFrame;
    if (!frame)
        return;
    auto *legend = new QGridLayout(frame);
    legend->setContentsMargins(4, 4, 4, 4);
    // The order sets the index BevelLabel_Click receives, and applyControlStates bolds the first
    // three entries, "Bevel", "Rimless" and "Groove".
    const std::pair<const char *, long> entries[] = {{"Bevel", BevelColour},
                                                     {"Rimless", RimlessColour},
                                                     {"Groove", GrooveColour},
                                                     {"Grooved Bevel", GroovedBevelColour},
                                                     {"Shelf", mod_Quarn_Config::GetShelfColor()}};
    for (int i = 0; i < 5; ++i) {
        const auto &[caption, colour] = entries[i];
        auto *swatch = new QLabel(frame);
        swatch->setFixedSize(24, 14);
        swatch->setStyleSheet(
            QStringLiteral("background-color: %1").arg(mod_Quarn_Config::colorFromNumber(colour).name()));
        QLabel *&label = BevelLabel[std::size_t(i)];
        label = new QLabel(QString::fromLatin1(caption), frame);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        // Three entries a row: the legend stays low under the tool tabs.
        legend->addWidget(swatch, i / 3, 2 * (i % 3));
        // The swatch goes in the even column and the caption in the odd one: entry 4 ("Shelf")
        // lands in row 1, columns 2 and 3.
        legend->addWidget(label, i / 3, 2 * (i % 3) + 1);
    }
    // Only the caption columns take spare width.
    for (int column : {1, 3, 5})
        legend->setColumnStretch(column, 1);
}

void EdgeFinishBinding::ShowSelectedBevelFeature(bool PreventAngleRefresh)
{
    // The redraw and the drag that call this repaint the handles themselves.
    ::ShowSelectedBevelFeature(w.state, panel, w.magnifiedLayers.Segment, PreventAngleRefresh);
    showPanel();
}

void EdgeFinishBinding::showPanel()
{
    // The tab was never built, so there is nothing to show.
    if (!EdgeFinishCountLabel)
        return;
    w.setOptionTabVisible(frmShapeScannerEditor::EdgeFinishTab, panel.TabVisible);
    EdgeFinishCountLabel->setText(panel.EdgeFinishCountLabel);
    // Any other value leaves the options checked as they were.
    if (panel.EdgeTypeOption == 0 || panel.EdgeTypeOption == 1)
        EdgeTypeOption[std::size_t(panel.EdgeTypeOption)]->setChecked(true);
    showText(BevelStartAngletxt, panel.BevelStartAngletxt);
    showText(BevelEndAngletxt, panel.BevelEndAngletxt);
}

void EdgeFinishBinding::enterAngle(bool start)
{
    // Set while the keypad runs, so FocusIn events raised meanwhile, and a deferred entry queued
    // earlier, are ignored.
    m_entering = true;
    (start ? BevelStartAngletxt_GotFocus : BevelEndAngletxt_GotFocus)(w.state, w, panel);
    m_entering = false;
    showPanel();
}

bool EdgeFinishBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == BevelStartAngletxt || watched == BevelEndAngletxt)) {
        // The keypad opens when the user moves into the box, not when the
        // focus comes back to it as the keypad (or another window) closes.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Deferred to the next event-loop turn so the focus change finishes before the modal
        // keypad opens; reasons that keyboardAwayReason accepts open nothing.
        if (!m_entering && !keyboardAwayReason(reason)) {
            const bool start = watched == BevelStartAngletxt;
            QTimer::singleShot(0, this, [this, start] {
                // Checked again, because an entry may have started between the FocusIn and this
                // call.
                if (!m_entering)
                    enterAngle(start);
            });
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < int(BevelLabel.size()); ++i)
            if (watched == BevelLabel[std::size_t(i)]) {
                // The trace handle centres are taken fresh for each click.
                BevelLabel_Click(w.state, w, i, w.traceHandleCentres());
                showPanel();
                break;
            }
    }
    // The event goes on to its widget in every case.
    return QObject::eventFilter(watched, event);
}
