// The shape editor window's state timer, its editing command buttons and the
// point-axis lock boxes: widgets and handlers over the editor's logic.

#include "editor/window/frm_shape_scanner_editor.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "editor/core/point_axis_lock.h"
#include "editor/ops/editing_commands.h"
#include "editor/ops/outline_transforms.h"
#include "editor/ops/shelf_creation.h"
#include "editor/ops/shelf_segments.h"
#include "editor/window/edge_finish_binding.h"
#include "editor/view/selection_queries.h"
#include "import/edger/frm_import_shelf.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using modTranslate::Translate;

namespace
{

// Buttons made here never become the window's default for Enter; the tool tip stays empty unless
// one is given.
QPushButton *commandButton(const QString &caption, QWidget *parent, const QString &toolTip = {})
{
    auto *b = new QPushButton(caption, parent);
    b->setToolTip(toolTip);
    b->setAutoDefault(false);
    return b;
}

template <typename W> W *childWithText(QWidget *page, const QString &text)
{
    // Returns the first child of type W whose text matches exactly, or null when none does; showIf
    // accepts a null widget.
    for (W *w : page->findChildren<W *>())
        if (w->text() == text)
            return w;
    return nullptr;
}

// Adds `widget` to a page's vertical layout above its closing stretch.
void addToPage(QWidget *page, QWidget *widget)
{
    // A page without a box layout gets nothing inserted.
    auto *layout = qobject_cast<QBoxLayout *>(page->layout());
    if (!layout)
        return;
    const int last = layout->count() - 1;
    // With three items ending in a stretch, the widget goes in at index 2 so the stretch stays
    // last; otherwise it goes at the end.
    const bool stretch = last >= 0 && layout->itemAt(last)->spacerItem();
    layout->insertWidget(stretch ? last : layout->count(), widget);
}

void showIf(QWidget *w, bool visible)
{
    if (w)
        w->setVisible(visible);
}

} // namespace

void frmShapeScannerEditor::buildEditingButtons()
{
    // Size steps beside the measures of the "Trace Data" tab.
    QWidget *tracePage = SSTab2->widget(0);
    auto *steps = new QWidget(tracePage);
    auto *stepLayout = new QGridLayout(steps);
    stepLayout->setContentsMargins(0, 0, 0, 0);
    stepLayout->setHorizontalSpacing(2);
    // Each measure has a label spanning two columns with its "+" and "-" below, in slots m*2 and
    // m*2+1: "B" (m 4) fills slots 8 and 9.
    const char *beside[] = {"C", "A", "1/2 A (right)", "1/2 A (left)", "B", "1/2 B (upper)", "1/2 B (lower)"};
    for (int m = 0; m < 7; ++m) {
        stepLayout->addWidget(new QLabel(QString::fromLatin1(beside[m]), steps), 0, m * 2, 1, 2, Qt::AlignCenter);
        for (int k = 0; k < 2; ++k) {
            QPushButton *&b = ChangeSizeCommand[std::size_t(m * 2 + k)];
            b = commandButton(k == 0 ? QStringLiteral("+") : QStringLiteral("-"), steps);
            b->setFixedWidth(28);
            stepLayout->addWidget(b, 1, m * 2 + k);
        }
    }
    addToPage(tracePage, steps);

    // Circumference and overlay steps on the "Overlay" tab: "-" then "+".
    QWidget *overlayPage = SSTab1->widget(7);
    const char *overlayCaptions[] = {"Increase or Decrease Lens Circumference by .10mm",
                                     "Increase or Decrease Lens Image Overlay Size"};
    for (int row = 0; row < 2; ++row) {
        auto *line = new QWidget(overlayPage);
        auto *lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        for (int k = 0; k < 2; ++k) {
            // Slots 14 to 17 continue the array with "-" first: circumference in 14 and 15,
            // overlay in 16 and 17. connectEditingControls connects every slot of the array, so
            // each one must be filled here.
            QPushButton *&b = ChangeSizeCommand[std::size_t(14 + row * 2 + k)];
            b = commandButton(k == 0 ? QStringLiteral("-") : QStringLiteral("+"), line);
            b->setFixedWidth(28);
            lineLayout->addWidget(b);
        }
        auto *label = new QLabel(QString::fromLatin1(overlayCaptions[row]), line);
        label->setWordWrap(true);
        lineLayout->addWidget(label, 1);
        addToPage(overlayPage, line);
    }

    // Resolution and the hidden mirror on "Other".
    QWidget *otherPage = SSTab1->widget(3);
    const char *resolution[] = {"Increase Trace Resolution by 100%", "Decrease Trace Resolution by 50%",
                                "Increase Shelf Resolution by 100%", "Decrease Shelf Resolution by 50%"};
    for (int i = 0; i < 4; ++i) {
        // Indices 0 and 1 go to the trace buttons and 2 and 3 to the shelf ones, each pair being
        // increase then decrease. The index within the pair is what ChangeResolution receives.
        QPushButton *&b = i < 2 ? CmdChangeTraceResolution[std::size_t(i)] : CmdChangeShelfResolution[std::size_t(i - 2)];
        b = commandButton(QString::fromLatin1(resolution[i]), otherPage);
        addToPage(otherPage, b);
    }
    Command3 = commandButton(QStringLiteral("Mirror"), otherPage);
    addToPage(otherPage, Command3);
    // The mirror button is built and connected but starts hidden.
    Command3->hide();

    // Shelf import and removal on "Shelf".
    QWidget *shelfPage = SSTab1->widget(2);
    CmdImportShelf = commandButton(QStringLiteral("Use Shelf From a Different Frame"), shelfPage);
    cmdRemoveShelf = commandButton(QStringLiteral("Remove Shelf"), shelfPage);
    addToPage(shelfPage, CmdImportShelf);
    addToPage(shelfPage, cmdRemoveShelf);

    // The tool tabs' toggle in the magnified view's corner.
    if (auto *grid = qobject_cast<QGridLayout *>(SSTab2->widget(1)->layout())) {
        Command9 = commandButton(QStringLiteral("x"), SSTab2->widget(1), QStringLiteral("Click to hiide Overview Window"));
        Command9->setFixedSize(18, 18);
        grid->addWidget(Command9, 1, 1);
    }

    // Controls the state timer reaches that the panels built without a name.
    Picture3 = cmdSelectArea->parentWidget();
    // What the state timer shows and hides beside the pictures keeps its place meanwhile.
    for (QWidget *w : std::initializer_list<QWidget *>{Picture3, ImageLeft, ImageRight, cmdSelectArea, cmdSmooth, CmdBlend,
                                                       CmdSmartSmooth, Slider1, ApplyChangeCheck[0], ApplyChangeCheck[1],
                                                       ApplyChangeCheck[2], EditPositionlbl[0], EditPositionlbl[1]})
        keepPlaceWhenHidden(w);
    // The group is found by its title; if two groups match, the last one is kept.
    for (auto *group : SaveTraceFrame->findChildren<QGroupBox *>())
        if (group->title() == QLatin1String("Move Lens/Shelf")) {
            EditShelfFrame = group;
            keepPlaceWhenHidden(group);
        }
    QWidget *drillPage = SSTab1->widget(4);
    // Found by their captions on the Drilling page; a missing one is null, and showIf skips it.
    LateralLabel = childWithText<QLabel>(drillPage, QStringLiteral("Lateral Angle"));
    VerticalLabel = childWithText<QLabel>(drillPage, QStringLiteral("Vertical Angle"));
    DrillWidthLabel = childWithText<QLabel>(drillPage, QStringLiteral("Width"));
    DrillRotateLeft = childWithText<QPushButton>(drillPage, QStringLiteral("Rotate Axis Counterclockwise"));
    DrillRotateRight = childWithText<QPushButton>(drillPage, QStringLiteral("Rotate Axis Clockwise"));
    // Likewise on the Drilling page, where the timer follows the selected feature.
    for (QWidget *w : std::initializer_list<QWidget *>{LateralLabel, DrillLatAngle, VerticalLabel, DrillVertAngle,
                                                       DrillWidthLabel, DrillWidth, DrillRotateLeft, DrillRotateRight,
                                                       DrillRotatelbl})
        keepPlaceWhenHidden(w);
    // The menu is kept in the menu bar with its entry hidden; applyControlStates shows the entry
    // while RightClickMenuVisible is set.
    menuBarWidget->addMenu(mnuRightClick);
    mnuRightClick->menuAction()->setVisible(false);
    // Connected last, once every button above exists.
    connectEditingControls();
}

void frmShapeScannerEditor::connectEditingControls()
{
    for (int i = 0; i < int(ChangeSizeCommand.size()); ++i)
        connect(ChangeSizeCommand[std::size_t(i)], &QPushButton::clicked, this, [this, i] { ChangeSizeCommand_Click(i); });
    for (int i = 0; i < 2; ++i) {
        connect(CmdChangeTraceResolution[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { CmdChangeTraceResolution_Click(i); });
        connect(CmdChangeShelfResolution[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { CmdChangeShelfResolution_Click(i); });
        // clicked comes only from the user, so setting the box from code, as showLockBoxes and
        // LockAxisCheck_Click do, doesn't call the handler.
        connect(LockAxisCheck[std::size_t(i)], &QCheckBox::clicked, this, [this, i] { LockAxisCheck_Click(i); });
    }
    for (int i = 0; i < 3; ++i)
        connect(ApplyChangeCheck[std::size_t(i)], &QCheckBox::toggled, this, [this, i] {
            // When applyControlStates unchecks a box, the change reaches ApplyChangeCheck_Click
            // here unless a sync or the form's loading is under way; toggled fires only on a real
            // change.
            if (!m_syncing && !state.FormLoading)
                ApplyChangeCheck_Click(i);
        });
    connect(CmdImportShelf, &QPushButton::clicked, this, &frmShapeScannerEditor::CmdImportShelf_Click);
    connect(cmdRemoveShelf, &QPushButton::clicked, this, &frmShapeScannerEditor::cmdRemoveShelf_Click);
    connect(Command3, &QPushButton::clicked, this, &frmShapeScannerEditor::Command3_Click);
    if (Command9)
        connect(Command9, &QPushButton::clicked, this, &frmShapeScannerEditor::Command9_Click);
}

// Gathers the widget values that deriveControlStates needs beside the editor state, without
// changing anything.
ControlInputs frmShapeScannerEditor::controlInputs() const
{
    ControlInputs in;
    in.SSTab2 = SSTab2->currentIndex();
    in.SSTab3 = SSTab3->currentIndex();
    in.SelectShapeVisible = state.SelectShape.Visible;
    // Each measure box contributes only its leading number.
    in.ShelfWidth = numtext::leadingNumber(ShelfWidthtxt->text());
    in.NasalDistance = numtext::leadingNumber(ShelfDisttxt[0]->text());
    in.TemporalDistance = numtext::leadingNumber(ShelfDisttxt[1]->text());
    in.DrillAngleIndex = DrillAngleCombo->currentIndex();
    // The last checked reference option wins; with none checked, the field keeps its ControlInputs
    // default.
    for (int i = 0; i < 3; ++i)
        if (DrillReferenceOption[std::size_t(i)]->isChecked())
            in.CheckedReferenceOption = i;
    in.DrillRectangleChecked = DrillRectangleCheck->isChecked();
    in.LensPhotoWidth = state.OriginalLensPhoto.width();
    in.PointsInRange = ArePointsInRange(state);
    in.ShelfPointsInRange = AreShelfPointsInRange(state);
    in.CurrentRecordId = app::CurrentRecordId;
    return in;
}

void frmShapeScannerEditor::Timer1_Timer()
{
    // Each tick derives every control state from the editor state and the current widget values,
    // then applies them all.
    applyControlStates(deriveControlStates(state, controlInputs()));
}

void frmShapeScannerEditor::applyControlStates(const ControlStates &c)
{
    // The Drilling tab is only ever hidden here, never shown; tab 5 is hidden and disabled on
    // every tick.
    if (c.HideDrillingTab)
        setOptionTabVisible(4, false);
    setOptionTabVisible(5, false);
    SSTab1->setTabEnabled(5, false);
    setOptionTabVisible(7, c.OverlayTabVisible);
    // The edge-finish panel follows the same tick through its own binding.
    for (std::size_t i = 0; i < 3; ++i) {
        // A box that is about to be disabled is unchecked first.
        if (!c.ApplyChangeEnabled[i])
            ApplyChangeCheck[i]->setChecked(false); // raises its click
        ApplyChangeCheck[i]->setEnabled(c.ApplyChangeEnabled[i]);
    }
    rightClickItems[QStringLiteral("mnuDeleteDrillFeature")]->setEnabled(c.DeleteDrillEnabled);
    // An unset optional state leaves its widgets as they are; a set one decides their visibility.
    if (c.DrillAnglesVisible)
        for (QWidget *w : {static_cast<QWidget *>(LateralLabel), static_cast<QWidget *>(DrillLatAngle),
                           static_cast<QWidget *>(VerticalLabel), static_cast<QWidget *>(DrillVertAngle)})
            showIf(w, *c.DrillAnglesVisible);
    if (c.SSTab3ForeColour)
        for (int i = 0; i < SSTab3->count(); ++i)
            SSTab3->tabBar()->setTabTextColor(i, mod_Quarn_Config::colorFromNumber(*c.SSTab3ForeColour));
    if (c.DrillWidthVisible) {
        showIf(DrillWidth, *c.DrillWidthVisible);
        showIf(DrillWidthLabel, *c.DrillWidthVisible);
    }
    for (QWidget *w : {static_cast<QWidget *>(DrillRotateLeft), static_cast<QWidget *>(DrillRotateRight),
                       static_cast<QWidget *>(DrillRotatelbl)})
        showIf(w, c.DrillRotateVisible);
    CmdModifyShelf->setEnabled(c.ModifyShelfEnabled);
    rightClickItems[QStringLiteral("mnuJoinShelfSegments")]->setEnabled(c.JoinShelfSegmentsEnabled);
    cmdRemoveShelf->setEnabled(c.RemoveShelfEnabled);
    ShelfDisttxt[0]->setEnabled(c.NasalDistanceEnabled);
    ShelfDisttxt[1]->setEnabled(c.TemporalDistanceEnabled);
    cmdCreateShelf->setEnabled(c.CreateShelfEnabled);
    for (std::size_t i = 0; i < 2; ++i) {
        CmdChangeTraceResolution[i]->setEnabled(c.TraceResolutionEnabled[i]);
        CmdChangeShelfResolution[i]->setEnabled(c.ShelfResolutionEnabled[i]);
    }
    mnuRightClick->menuAction()->setVisible(c.RightClickMenuVisible);
    cmdSelectArea->setVisible(c.SelectAreaVisible);
    cmdSmooth->setVisible(c.SmoothVisible);
    CmdBlend->setVisible(c.SmoothVisible);
    if (c.EdgeTypeItemsEnabled)
        for (const char *item : {"mnuBevelSelectedArea", "mnuGrooveSelectedArea", "mnuRimlessSelectedArea"})
            rightClickItems[QString::fromLatin1(item)]->setEnabled(*c.EdgeTypeItemsEnabled);
    // Applies only when the legend exists, and only its first three captions follow
    // BevelLabelsBold.
    if (c.BevelLabelsBold && edgeFinish)
        for (std::size_t i = 0; i < 3; ++i) // "Bevel", "Rimless", "Groove"
            if (QLabel *label = edgeFinish->BevelLabel[i]) {
                QFont font = label->font();
                font.setBold(*c.BevelLabelsBold);
                label->setFont(font);
            }
    CmdSmartSmooth->setVisible(c.SmartSmoothVisible);
    Slider1->setVisible(c.SmartSmoothVisible);
    if (c.CopySmoothToMenu) // caption and visibility of the buttons: "Blend (Smooth x 10)" reads "Blend (Sx10)"
        for (const auto &[item, button] : {std::pair{"mnuSmooth", cmdSmooth}, std::pair{"mnuBlend", CmdBlend}}) {
            // The menu items take the buttons' captions and follow the SmoothVisible state.
            QAction *action = rightClickItems[QString::fromLatin1(item)];
            action->setText(button->text());
            action->setVisible(c.SmoothVisible);
        }
    for (std::size_t i = 0; i < 2; ++i)
        LockAxisCheck[i]->setVisible(c.LockAxisVisible[i]);
    ImageLeft->setVisible(c.RotateVisible);
    ImageRight->setVisible(c.RotateVisible);
    showIf(EditShelfFrame, c.EditShelfFrameVisible);
    if (c.ApplyShapeShelfVisible) {
        ApplyChangeCheck[0]->setVisible(*c.ApplyShapeShelfVisible);
        ApplyChangeCheck[1]->setVisible(*c.ApplyShapeShelfVisible);
    }
    Picture3->setVisible(c.Picture3Visible);
    // Tabs 0 and 2 of SSTab3 are shown and enabled on every tick.
    for (int tab : {0, 2}) {
        SSTab3->setTabVisible(tab, true);
        SSTab3->setTabEnabled(tab, true);
    }
    // The rotation value and the undo buttons are refreshed at the end of each tick.
    ShowRotationValue(state, *this);
    showUndoButtons();
}

void frmShapeScannerEditor::showUndoButtons()
{
    // A command's change ends the redo list once it shows; until then the
    // buttons show the lists as they were.
    state.SettleUndoPoint(false);
    // The two buttons follow the flags that SettleUndoPoint leaves in the state.
    Command5->setEnabled(state.Command5Enabled);
    Command12->setEnabled(state.Command12Enabled);
}

void frmShapeScannerEditor::showLockBoxes()
{
    for (std::size_t i = 0; i < 2; ++i) {
        // Blocks the box's signals while the stored lock value is written back.
        const QSignalBlocker block(LockAxisCheck[i]);
        LockAxisCheck[i]->setChecked(controls.LockAxisCheck[i] != 0);
    }
}

void frmShapeScannerEditor::SSTab2_Click()
{
    // The window is disabled during the redraw; if the timer is active, its handler then runs at
    // once so the controls fit the new tab without waiting for the next tick.
    SetWindowEnabled(false);
    ShowDefaultPointer();
    RefreshShape();
    SetWindowEnabled(true);
    if (Timer1->isActive())
        Timer1_Timer();
}

void frmShapeScannerEditor::ApplyChangeCheck_Click(int /*index*/)
{
    // Only the first SSTab2 tab redraws for this check; the index is not used.
    if (SSTab2->currentIndex() == 0)
        RefreshShape();
}

void frmShapeScannerEditor::EnableRightClickMenuItems()
{
    // The item states come from the number of trace points in range, whether shelf points are in
    // range, and whether the shelf has gaps; the add-shelf item also gets its caption from them.
    const RightClickMenuStates m =
        deriveRightClickMenuItems(state, CountTracePointsInRange(state), AreShelfPointsInRange(state), HasShelfGaps(state));
    rightClickItems[QStringLiteral("mnuAddShelfPoints")]->setText(m.AddShelfPointsCaption);
    rightClickItems[QStringLiteral("mnuAddTracePoints")]->setEnabled(m.AddTracePoints);
    rightClickItems[QStringLiteral("mnuRemoveSelectedTracePoints")]->setEnabled(m.RemoveSelectedTracePoints);
    rightClickItems[QStringLiteral("mnuRemoveSelectedShelfPoints")]->setEnabled(m.RemoveSelectedShelfPoints);
    rightClickItems[QStringLiteral("mnuDeleteSelectedShelfPoints")]->setEnabled(m.DeleteSelectedShelfPoints);
    rightClickItems[QStringLiteral("mnuAddShelfPoints")]->setEnabled(m.AddShelfPoints);
}

void frmShapeScannerEditor::ShowNasalLabelForSide()
{
    // The eye being edited decides which of the two nasal labels shows.
    const std::array<bool, 2> shown = NasalLabelVisibility(app::EyeEditMode);
    NasalLabel[0]->setVisible(shown[0]);
    NasalLabel[1]->setVisible(shown[1]);
}

void frmShapeScannerEditor::ChangeSizeCommand_Click(int index) { ::ChangeSizeCommand(state, *this, index); }

// false selects the trace and true the shelf; the index picks increase or decrease.
void frmShapeScannerEditor::CmdChangeTraceResolution_Click(int index) { ChangeResolution(state, *this, false, index); }

void frmShapeScannerEditor::CmdChangeShelfResolution_Click(int index) { ChangeResolution(state, *this, true, index); }

void frmShapeScannerEditor::CmdImportShelf_Click() { ImportShelfCommand(state, *this); }

void frmShapeScannerEditor::ShowImportShelf() { frmImportShelf::ImportShelf(this); }

void frmShapeScannerEditor::cmdRemoveShelf_Click()
{
    // RemoveShelf fills the texts that the three shelf boxes show afterwards.
    ShelfControls shelf;
    RemoveShelf(state, *this, shelf);
    ShelfWidthtxt->setText(shelf.ShelfWidthtxt);
    ShelfDisttxt[0]->setText(shelf.ShelfDisttxt[0]);
    ShelfDisttxt[1]->setText(shelf.ShelfDisttxt[1]);
}

void frmShapeScannerEditor::Command3_Click() { MirrorCommand(state, *this); }

void frmShapeScannerEditor::Command9_Click()
{
    // The caption is the only record of this state: "x" hides the tool tabs and turns into "+",
    // and "+" shows them and turns back into "x".
    const bool hide = Command9->text() == QLatin1String("x");
    Command9->setText(hide ? QStringLiteral("+") : QStringLiteral("x"));
    SSTab1->setVisible(!hide);
}

void frmShapeScannerEditor::LockAxisCheck_Click(int index)
{
    QCheckBox *box = LockAxisCheck[std::size_t(index)];
    // The editor logic returns the lock it actually set, which may differ from what the click
    // asked for.
    const bool set = ::LockAxisCheck_Click(state, *this, index, box->isChecked());
    controls.LockAxisCheck[std::size_t(index)] = set ? 1 : 0;
    const QSignalBlocker block(box);
    // The result is written back with signals blocked, so the box shows it without raising its
    // signals.
    box->setChecked(set);
}

void frmShapeScannerEditor::SetNewValueText(const QString &text) { NewValuetxt->setText(text); }
