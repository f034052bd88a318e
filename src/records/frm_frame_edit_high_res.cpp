/*
 * Edits one frame record in a fixed-size window of twin trace previews, measure boxes, job-setting
 * lists and text fields, all placed in twips and mirrored from m_model. Form_Load opens the row
 * and installs an application-wide event filter. eventFilter turns each control's focus, key and
 * popup events into the got-focus, lost-focus, key and list handlers, which update m_model.jobs
 * and redraw through showModel. A FocusGuard calls validateControl before the focus leaves a
 * control, and runSave repeats that check before any save. Timer1 recomputes states every 200 ms;
 * Form_Unload stops it, closes the recordsets and ends the dialog once.
 */
#include "records/frm_frame_edit_high_res.h"

#include "records/job_settings_binder.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/mouse_pointer.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "base/twips.h"
#include "jobs/tool_info.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "db/record_helpers.h"
#include "platform/wait.h"
#include "platform/window_stacking.h"
#include "db/frame_rows.h"
#include "records/frm_choose_side.h"
#include "trace/trace_drawing.h"
#include "trace/trace_picture_box.h"
#include "widgets/center_window.h"
#include "widgets/coloured_list.h"
#include "widgets/disabled_window.h"
#include "widgets/focus_guard.h"
#include "widgets/focus_steps.h"
#include "widgets/key_preview.h"
#include "widgets/typed_length.h"
#include "widgets/print_form.h"
#include "widgets/text_box.h"
#include "widgets/translate_form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using modTranslate::Translate;
using records::TextFields;

namespace
{
// Latin-1 text exactly as written; translation happens separately through Translate or
// TranslateForm.
QString tr8(const char *text) { return QString::fromLatin1(text); }
QString caption(int field) { return tr8(records::FieldCaption(field)); }

// Selects a text box's whole text once the events pending now have been handled,
// while it still has the focus.
void selectAllLater(QWidget *box)
{
    // The timer's context is the box, so destroying the box cancels the call. A box that has lost
    // the focus in the meantime keeps its cursor.
    QTimer::singleShot(0, box, [box] {
        if (!box->hasFocus())
            return;
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->selectAll();
        else if (auto *multi = qobject_cast<QPlainTextEdit *>(box))
            multi->selectAll();
    });
}

// A group's controls close to its frame, so that every list and box of the
// job tab keeps its full height in the tab.
template <class Layout> Layout *compact(Layout *layout)
{
    // Margins of 6 and 2 pixels and 2-pixel spacing, used for every group layout on the job tab.
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    return layout;
}

QLineEdit *lockedBox(QWidget *parent)
{
    // Grey, read-only and outside the focus chain, so no Tab key or click puts a cursor in the ID,
    // measure or code boxes that use it.
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    box->setPalette(palette);
    return box;
}
// A list with its value boxes at fixed places across the row; every child
// takes the row's height.
class ListRow : public QWidget
{
public:
    using QWidget::QWidget;
    // Size the row reports to its grid; listRow sets it to the fixed width and the list's own
    // height.
    QSize hint;
    QSize sizeHint() const override { return hint; }
    QSize minimumSizeHint() const override { return hint; }

protected:
    // Keeps each child's x and width as listRow placed them and stretches only the height, so a
    // taller row does not move the boxes.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        for (QObject *child : children()) {
            if (auto *w = qobject_cast<QWidget *>(child))
                w->setGeometry(w->x(), 0, w->width(), height());
        }
    }
};
} // namespace

// Every control is built before the Binder, because the Binder takes the lists, text fields, tool
// pictures and help box by pointer. The tab order and the preview also need the finished controls.
frmFrameEditHighRes::frmFrameEditHighRes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFrameEditHighRes"));
    // A fixed border, no close, minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(app::twipsSize(15345, 11100));
    Timer1 = new QTimer(this);
    // Once Form_Load starts the timer, Timer1_Timer runs every 200 ms.
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &frmFrameEditHighRes::Timer1_Timer);
    TextBoxFilter = new clsTextBox(this);
    buildControls();
    // txtFields_Validate hands this UPC lookup to ValidateTextField.
    upcExists = [](const QString &upc, QString &table) { return mod_Quarn_DB::UPCExists(upc, table); };
    {
        records::JobSettingsBinder::Widgets w;
        w.lists = ComboFields;
        for (int i = 0; i < records::TextFieldCount; ++i) {
            // Hidden text fields and the ID box are left out of the Binder's widgets.
            if (TextFields()[i].visible && i != records::field::ID)
                w.fields[i] = txtFields[i];
        }
        w.toolPictures = ThisToolImage;
        w.help = Helptxt;
        Binder = new records::JobSettingsBinder(m_model.jobs, w, this);
        // After every list choice made through the Binder, all controls are refilled from the
        // model.
        Binder->afterChoice = [this] { showModel(); };
    }
    buildTabOrder();
    // The preview draws eye 0, the right eye, into TracePic[0] and the left eye into TracePic[1].
    m_preview = std::make_unique<records::RecordPreview>(m_model, TracePic[0]->picture(), TracePic[1]->picture());
    m_model.jobs.DrawShape = [this](int eye) { DrawShape(eye); };
    // A handler that is already set is kept; only an empty one is given frmChooseSide::Open.
    if (!records::OpenEyeChoice)
        records::OpenEyeChoice = &frmChooseSide::Open;
    m_model.redrawBoth = [this] { RefreshBoth(); };
    // Installed before the load installs the window's own filter, which so sees keys first and
    // hands an open list's keys on to its box.
    new AltCommandPreview(this, isAltCommand, [this](int key) { Form_KeyUp(key, Qt::AltModifier); });
}

// The application filter is also removed here, for a window destroyed without Form_Unload. The
// model's callbacks capture this window and are cleared before its members go.
frmFrameEditHighRes::~frmFrameEditHighRes()
{
    qApp->removeEventFilter(this);
    m_model.jobs.DrawShape = nullptr;
    m_model.redrawBoth = nullptr;
}

// ---- Controls ----

void frmFrameEditHighRes::buildControls()
{
    // The ID box sits centred above the previews, 6000 twips across.
    txtFields[records::field::ID] = [this] {
        auto *box = lockedBox(this);
        box->setAlignment(Qt::AlignCenter);
        box->setGeometry(app::twipsRect(6000, 60, 2400, 315));
        return box;
    }();

    Frame1 = new QGroupBox(this);
    Frame1->setGeometry(app::twipsRect(120, 420, 12900, 4500));
    for (int eye = 0; eye < 2; ++eye) {
        auto *pic = new TracePictureBox(Frame1);
        pic->setObjectName(eye == 0 ? QStringLiteral("TracePic0") : QStringLiteral("TracePic1"));
        // Each preview is 6270 twips wide. Eye 1 starts 6390 twips to the right of eye 0, at 6510.
        pic->setGeometry(app::twipsRect(120 + eye * 6390, 180, 6270, 4200));
        pic->setFocusPolicy(Qt::ClickFocus);
        pic->picture().setBackColor(Qt::black);
        TracePic[eye] = pic;
        Sidelbl[eye] = new QLabel(eye == 0 ? tr8("R") : tr8("L"), pic);
        // The letter sits 90 twips in on the right eye's picture and 5900 on the left eye's. R
        // starts green and L red; showCurrentEye later turns the current eye green.
        Sidelbl[eye]->setGeometry(app::twipsRect(eye == 0 ? 90 : 5900, 60, 300, 360));
        QFont big = Sidelbl[eye]->font();
        big.setPointSize(16);
        big.setBold(true);
        Sidelbl[eye]->setFont(big);
        Sidelbl[eye]->setStyleSheet(eye == 0 ? tr8("color: rgb(0,255,0)") : tr8("color: rgb(255,0,0)"));
        EdgeTypeLabel[eye] = new QLabel(tr8("Edge Type:"), pic);
        EdgeTypeLabel[eye]->setGeometry(app::twipsRect(eye == 0 ? 450 : 2500, 60, 3300, 300));
        EdgeTypeLabel[eye]->setStyleSheet(tr8("color: white"));
        ThisToolImage[eye] = new QLabel(pic);
        ThisToolImage[eye]->setScaledContents(true);
        // The tool pictures start hidden and are handed to the Binder in the constructor.
        ThisToolImage[eye]->hide();
    }

    const char *measureNames[records::MeasureCount] = {"A", "B", "C", "ED", "EDA"};
    // Pointers to the five member arrays, so that one loop fills FrameAtxt[eye] through
    // FrameEDAtxt[eye] in the order of measureNames.
    std::array<QLineEdit *, 2> *measureBoxes[records::MeasureCount] = {&FrameAtxt, &FrameBtxt, &FrameCtxt,
                                                                       &FrameEDtxt, &FrameEDAtxt};
    for (int eye = 0; eye < 2; ++eye) {
        Frame3[eye] = new QGroupBox(eye == 0 ? tr8("Right") : tr8("Left"), this);
        Frame3[eye]->setGeometry(app::twipsRect(120 + eye * 6450, 4950, 6390, 660));
        auto *row = new QHBoxLayout(Frame3[eye]);
        row->setContentsMargins(6, 2, 6, 2);
        for (int m = 0; m < records::MeasureCount; ++m) {
            row->addWidget(new QLabel(tr8(measureNames[m]), Frame3[eye]));
            QLineEdit *box = lockedBox(Frame3[eye]);
            (*measureBoxes[m])[eye] = box;
            row->addWidget(box);
        }
        // Tall enough for its boxes, under the pictures and above the tabs.
        Frame3[eye]->resize(Frame3[eye]->width(),
                            std::max(Frame3[eye]->height(), Frame3[eye]->minimumSizeHint().height()));
    }

    // Every command button sits in the right column at 13140 twips, 2085 wide and 600 high.
    // Callers give the top, with buttons 660 apart.
    const auto button = [this](const char *caption, double top, const char *tip = nullptr) {
        auto *b = new QPushButton(tr8(caption), this);
        b->setGeometry(app::twipsRect(13140, top, 2085, 600));
        if (tip)
            b->setToolTip(tr8(tip));
        return b;
    };
    Command9 = button("Edit Shape and\nDrill Features", 420, "Edit the shape (Alt/E)");
    Command6 = button("Scan Drawing", 1080, "Scan a drawing (Alt/S)");
    // Scan Drawing shares Import's place and starts hidden; Alt+S still reaches Command6_Click
    // through Form_KeyUp.
    Command6->setVisible(false);
    Command7 = button("Import Image or\n.DXF File", 1080, "Import an image or a drawing (Alt/I)");
    cmdPrint = button("Print", 1740, "Print this screen (Alt/P)");
    Command8 = button("Save New", 2400);
    cmdUpdate = button("Save", 3060, "Save (Alt/V)");
    // Save starts hidden; SetSaveButton(false), called from BeginEdit or AddNewRecord, shows it.
    // Alt+V calls cmdUpdate_Click whether the button shows or not.
    cmdUpdate->setVisible(false);
    Command1 = button("Exit", 3720, "Exit (Alt/X)");
    connect(Command9, &QPushButton::clicked, this, &frmFrameEditHighRes::Command9_Click);
    connect(Command6, &QPushButton::clicked, this, &frmFrameEditHighRes::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &frmFrameEditHighRes::Command7_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmFrameEditHighRes::cmdPrint_Click);
    connect(Command8, &QPushButton::clicked, this, &frmFrameEditHighRes::Command8_Click);
    // A lambda is used because cmdUpdate_Click returns whether the save went through, and clicked
    // has no use for that result.
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(Command1, &QPushButton::clicked, this, &frmFrameEditHighRes::Command1_Click);

    SSTab2 = new QTabWidget(this);
    SSTab2->setGeometry(app::twipsRect(120, 5700, 15105, 4920));
    // The 25 blanks widen the first tab's caption; SetTabCaptions adds the same padding after
    // translating.
    SSTab2->addTab(buildJobTab(), tr8("Frame ID") + QString(25, QLatin1Char(' ')));
    auto *notesTab = new QWidget;
    {
        auto *layout = new QGridLayout(notesTab);
        layout->addWidget(new QLabel(caption(records::field::Notes), notesTab), 0, 0);
        auto *notes = new QPlainTextEdit(notesTab);
        // Notes sits on the second tab, which Form_Load hides.
        txtFields[records::field::Notes] = notes;
        layout->addWidget(notes, 1, 0, 1, 3);
        Command4 = new QPushButton(tr8("Remove All"), notesTab);
        Command5 = new QPushButton(tr8("Remove Right"), notesTab);
        layout->addWidget(Command4, 2, 0);
        layout->addWidget(Command5, 2, 1);
        connect(Command4, &QPushButton::clicked, this, &frmFrameEditHighRes::Command4_Click);
        connect(Command5, &QPushButton::clicked, this, &frmFrameEditHighRes::Command5_Click);
    }
    SSTab2->addTab(notesTab, tr8("Tab 1"));
    SSTab2->addTab(buildDetailTab(), tr8("Detail"));
    auto *toolTab = new QWidget;
    {
        auto *layout = new QVBoxLayout(toolTab);
        layout->addWidget(new QGroupBox(tr8("Cutters"), toolTab));
    }
    SSTab2->addTab(toolTab, tr8(" "));

    // Help box that receives the Binder's help texts; it stays outside the focus chain.
    Helptxt = new QLineEdit(tr8("Help Info"), this);
    Helptxt->setReadOnly(true);
    Helptxt->setFocusPolicy(Qt::NoFocus);
    Helptxt->setGeometry(app::twipsRect(120, 10680, 15105, 315));

    // Each text field takes its spec: read-only when locked, a length limit, and a hook into
    // fieldEdited. Line boxes hook textEdited, which fires only on user edits. Multi-line boxes
    // hook textChanged, which also fires on fills; fieldEdited ignores those while m_showing is
    // set.
    for (int i = 0; i < records::TextFieldCount; ++i) {
        QWidget *w = txtFields[i];
        if (!w || i == records::field::ID)
            continue;
        const records::TextFieldSpec &spec = TextFields()[i];
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            line->setReadOnly(spec.locked);
            LimitTypedLength(line, spec.maxLength);
            connect(line, &QLineEdit::textEdited, this, [this, i] { fieldEdited(i); });
        } else if (auto *multi = qobject_cast<QPlainTextEdit *>(w)) {
            multi->setReadOnly(spec.locked);
            multi->setTabChangesFocus(true);
            connect(multi, &QPlainTextEdit::textChanged, this, [this, i] { fieldEdited(i); });
        }
        // Hidden fields stay built and indexed in txtFields; only their widgets are hidden.
        if (!spec.visible)
            w->setVisible(false);
    }
    for (int i = 0; i < records::CheckFieldCount; ++i) {
        if (QCheckBox *box = Checkfields[i]) {
            // stateChanged also fires when showModel sets a state; the m_showing test keeps that
            // from being stored as a click.
            connect(box, &QCheckBox::stateChanged, this, [this, i](int state) {
                if (m_showing)
                    return;
                m_model.jobs.Checkfields[i] = static_cast<Qt::CheckState>(state);
                Checkfields_Click(i);
            });
        }
    }
}

// The line, multi and combo helpers create each control and store it in txtFields or ComboFields
// under the given index. Every other method finds the control through that index.
QWidget *frmFrameEditHighRes::buildJobTab()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    const auto line = [this, page](int index) {
        auto *box = new QLineEdit(page);
        txtFields[index] = box;
        return box;
    };
    const auto multi = [this, page](int index) {
        auto *box = new QPlainTextEdit(page);
        txtFields[index] = box;
        return box;
    };
    const auto combo = [this, page](int index) {
        auto *box = new ColouredList(page);
        box->setObjectName(QStringLiteral("ComboFields%1").arg(index));
        ComboFields[index] = box;
        return box;
    };

    // Job and frame.
    auto *job = new QGroupBox(tr8("Frame Data"), page);
    {
        auto *g = compact(new QGridLayout(job));
        g->addWidget(new QLabel(caption(records::field::Job), job), 0, 0);
        g->addWidget(line(records::field::Job), 0, 1);
        g->addWidget(new QLabel(caption(records::field::UPC), job), 1, 0);
        QPlainTextEdit *upc = multi(records::field::UPC);
        upc->setFixedHeight(app::twipsToPixelsY(600));
        g->addWidget(upc, 1, 1);
        g->addWidget(new QLabel(caption(records::field::Manufacturer), job), 2, 0);
        g->addWidget(line(2), 2, 1);
        g->addWidget(new QLabel(caption(records::field::StyleName), job), 3, 0);
        g->addWidget(line(3), 3, 1);
        g->addWidget(new QLabel(tr8("Frame Type"), job), 4, 0);
        // The frame type list; DisplayEdgeType enables or disables it from the model on every
        // timer tick.
        g->addWidget(combo(jobs::FrameTypeList), 4, 1);
        auto *sizes = new QHBoxLayout;
        sizes->addWidget(new QLabel(caption(records::field::EyeSize), job));
        sizes->addWidget(line(4));
        sizes->addWidget(new QLabel(caption(records::field::DBL), job));
        sizes->addWidget(line(28));
        sizes->addWidget(new QLabel(caption(records::field::RFrameCurve), job));
        sizes->addWidget(line(10));
        g->addLayout(sizes, 5, 0, 1, 2);
    }
    grid->addWidget(job, 0, 0, 2, 1);

    // The job settings of each eye.
    struct EyeBoxes {
        const char *title;
        int bevelList, bevelModifier, bevelCurve, angleList, angle, shelfList, shelfCurve, shelfModifier, rough,
            finish, shelfTool;
    };
    // For each eye, these are indexes into ComboFields (lists and tools) and txtFields (curve,
    // modifier and angle boxes), in EyeBoxes member order. The shelf boxes 5, 6, 7 and 11 are the
    // ones Timer1_Timer enables.
    const EyeBoxes eyes[2] = {{"Right", 2, 8, 15, 4, 9, 9, 5, 6, 3, 11, 12},
                              {"Left", 6, 12, 16, 8, 13, 10, 7, 11, 7, 13, 14}};
    for (int eye = 0; eye < 2; ++eye) {
        const EyeBoxes &e = eyes[eye];
        auto *group = new QGroupBox(tr8(e.title), page);
        auto *g = compact(new QGridLayout(group));
        g->setHorizontalSpacing(6);
        int row = 0;
        // Each call fills one grid row and moves the shared row counter on.
        const auto add = [&](const char *label, QWidget *a, QWidget *b = nullptr, QWidget *c = nullptr) {
            g->addWidget(new QLabel(tr8(label), group), row, 0);
            g->addWidget(a, row, 1);
            if (b)
                g->addWidget(b, row, 2);
            if (c)
                g->addWidget(c, row, 3);
            ++row;
        };
        // A list with its value boxes at fixed places: the list's width (the model's)
        // covers the boxes it hides; the curve box sits in the middle, the modifier
        // or angle box at the right.
        const auto listRow = [&](int list, int middle, int right) {
            // For example, with a curve box the curve spans 1050 to 1500 twips and the value box
            // 1590 to 2310, which is 720 wide. Without a curve box the value spans 1305 to 2310,
            // which is 1005 wide. The list spans the full 2310 and is raised above both.
            auto *rowWidget = new ListRow(group);
            QComboBox *box = combo(list);
            box->setParent(rowWidget);
            const int height = box->sizeHint().height();
            rowWidget->setFixedWidth(app::twipsToPixelsX(2310));
            rowWidget->hint = QSize(app::twipsToPixelsX(2310), height);
            if (middle >= 0) {
                QLineEdit *curve = line(middle);
                curve->setParent(rowWidget);
                curve->setGeometry(app::twipsToPixelsX(1050), 0, app::twipsToPixelsX(450), height);
            }
            QLineEdit *value = line(right);
            value->setParent(rowWidget);
            const int x = middle >= 0 ? 1590 : 1305;
            value->setGeometry(app::twipsToPixelsX(x), 0, app::twipsToPixelsX(2310 - x), height);
            box->setGeometry(0, 0, app::twipsToPixelsX(2310), height);
            box->raise();
            return rowWidget;
        };
        add("Bevel", listRow(e.bevelList, e.bevelCurve, e.bevelModifier));
        add("Edge Angle", listRow(e.angleList, -1, e.angle));
        add("Shelf", listRow(e.shelfList, e.shelfCurve, e.shelfModifier));
        add("Rough Tool", combo(e.rough));
        add("Finish Tool", combo(e.finish));
        add("Shelf Tool", combo(e.shelfTool));
        grid->addWidget(group, 0, 1 + eye);
    }

    // Lens information of each eye.
    for (int eye = 0; eye < 2; ++eye) {
        LensInfoFrame[eye] = new QGroupBox(tr8("Lens Information"), page);
        auto *g = compact(new QGridLayout(LensInfoFrame[eye]));
        g->setHorizontalSpacing(6);
        g->addWidget(new QLabel(tr8("Material"), LensInfoFrame[eye]), 0, 0);
        g->addWidget(combo(eye == 0 ? jobs::RLensMaterialList : jobs::LLensMaterialList), 0, 1, 1, 3);
        // The right eye's Polish, Front and Back take Checkfields 0 to 2; the left eye's take 3 to
        // 5.
        const int first = eye * 3;
        Checkfields[first] = new QCheckBox(tr8("Polish"), LensInfoFrame[eye]);
        g->addWidget(Checkfields[first], 1, 0);
        g->addWidget(new QLabel(tr8("Safety Bevel"), LensInfoFrame[eye]), 1, 1);
        Checkfields[first + 1] = new QCheckBox(tr8("Front"), LensInfoFrame[eye]);
        Checkfields[first + 2] = new QCheckBox(tr8("Back"), LensInfoFrame[eye]);
        g->addWidget(Checkfields[first + 1], 1, 2);
        g->addWidget(Checkfields[first + 2], 1, 3);
        grid->addWidget(LensInfoFrame[eye], 1, 1 + eye);
    }

    // Export, the lens-information switch and remarks.
    auto *bottom = new QHBoxLayout;
    // Index 7 is the export switch; Timer1_Timer reads its model state as includeLensInfo. Index 6
    // is not created here, and the loops over Checkfields skip null entries.
    Checkfields[7] = new QCheckBox(tr8("Include Lens Information in Export --->"), page);
    bottom->addWidget(Checkfields[7]);
    Frame2 = new QGroupBox(tr8("Export"), page);
    {
        auto *h = compact(new QHBoxLayout(Frame2));
        FrameExportCommand = new QPushButton(tr8("Frame Export"), Frame2);
        JobExportCommand = new QPushButton(tr8("Job Export"), Frame2);
        VCAExportCommand = new QPushButton(tr8("VCA Export"), Frame2);
        h->addWidget(FrameExportCommand);
        h->addWidget(JobExportCommand);
        h->addWidget(VCAExportCommand);
        connect(FrameExportCommand, &QPushButton::clicked, this, &frmFrameEditHighRes::FrameExportCommand_Click);
        connect(JobExportCommand, &QPushButton::clicked, this, &frmFrameEditHighRes::JobExportCommand_Click);
        connect(VCAExportCommand, &QPushButton::clicked, this, &frmFrameEditHighRes::VCAExportCommand_Click);
    }
    bottom->addWidget(Frame2);
    auto *remarks = new QHBoxLayout;
    remarks->addWidget(new QLabel(caption(records::field::Remarks), page));
    QPlainTextEdit *remarksBox = multi(records::field::Remarks);
    remarksBox->setFixedHeight(app::twipsToPixelsY(600));
    remarks->addWidget(remarksBox);
    bottom->addLayout(remarks, 1);
    grid->addLayout(bottom, 2, 0, 1, 3);

    // Hidden labels; showScannedPicture fills ScannedPicture.
    ScannedPicture = new QLabel(page);
    ScannedPicture->setVisible(false);
    TempPicture = new QLabel(page);
    TempPicture->setVisible(false);
    return page;
}

// Fields whose spec places them on Tab2 go two pairs to a grid row: field n goes to row n/2, label
// column (n%2)*2, with its box one column to the right. For example, n = 3 lands in row 1, columns
// 2 and 3. The code boxes, one per eye, continue the same count.
QWidget *frmFrameEditHighRes::buildDetailTab()
{
    auto *scroll = new QScrollArea;
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setVerticalSpacing(2);
    int row = 0;
    for (int i = 0; i < records::TextFieldCount; ++i) {
        const records::TextFieldSpec &spec = TextFields()[i];
        if (spec.place != records::Place::Tab2)
            continue;
        auto *box = new QLineEdit(page);
        txtFields[i] = box;
        auto *label = new QLabel(tr8(spec.column), page);
        grid->addWidget(label, row / 2, (row % 2) * 2);
        grid->addWidget(box, row / 2, (row % 2) * 2 + 1);
        // Only the label is hidden here; the spec loop in buildControls hides the box.
        if (!spec.visible)
            label->setVisible(false);
        ++row;
    }
    std::array<QLineEdit *, 2> *codes[records::CodeBoxCount] = {&BEVP, &SHLFP, &LMATTYPE};
    for (int b = 0; b < records::CodeBoxCount; ++b) {
        for (int eye = 0; eye < 2; ++eye) {
            QLineEdit *box = lockedBox(page);
            (*codes[b])[eye] = box;
            grid->addWidget(new QLabel(tr8(records::CodeBoxColumn(static_cast<records::CodeBox>(b), eye)), page),
                            row / 2, (row % 2) * 2);
            grid->addWidget(box, row / 2, (row % 2) * 2 + 1);
            ++row;
        }
    }
    scroll->setWidget(page);
    // The page follows the scroll area's width; rows below its height scroll.
    scroll->setWidgetResizable(true);
    return scroll;
}

// ---- Model and widgets ----

QString frmFrameEditHighRes::fieldWidgetText(int index) const
{
    // An index out of range, a missing box or a box of another type gives an empty string.
    QWidget *w = index >= 0 && index < records::TextFieldCount ? txtFields[index] : nullptr;
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    if (auto *multi = qobject_cast<QPlainTextEdit *>(w))
        return multi->toPlainText();
    return QString();
}

void frmFrameEditHighRes::setFieldWidgetText(int index, const QString &text)
{
    QWidget *w = index >= 0 && index < records::TextFieldCount ? txtFields[index] : nullptr;
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        // setText emits no textEdited, so the model is told directly. A multi-line box reaches
        // fieldEdited through textChanged instead.
        line->setText(text);
        fieldEdited(index);
    } else if (auto *multi = qobject_cast<QPlainTextEdit *>(w)) {
        multi->setPlainText(text);
    }
}

// Copies the box's text into the model and sets typed. Fills made while showModel runs are
// skipped, so only changes from outside it count.
void frmFrameEditHighRes::fieldEdited(int index)
{
    if (m_showing)
        return;
    m_model.jobs.txtFields[index].text = fieldWidgetText(index);
    m_model.jobs.txtFields[index].typed = true;
}

void frmFrameEditHighRes::measuresToWidgets()
{
    std::array<QLineEdit *, 2> *boxes[records::MeasureCount] = {&FrameAtxt, &FrameBtxt, &FrameCtxt, &FrameEDtxt,
                                                                &FrameEDAtxt};
    for (int m = 0; m < records::MeasureCount; ++m) {
        for (int eye = 0; eye < 2; ++eye)
            (*boxes[m])[eye]->setText(m_model.measures[m][eye]);
    }
}

void frmFrameEditHighRes::showModel()
{
    // The outer value is restored, so a nested call does not clear m_showing before the outer call
    // has finished.
    const bool was = m_showing;
    m_showing = true;
    const jobs::JobSettings &jobs = m_model.jobs;
    for (int i = 0; i < records::TextFieldCount; ++i) {
        QWidget *w = txtFields[i];
        if (!w)
            continue;
        const QString &text = jobs.txtFields[i].text;
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            // Text is set only when it differs, so a box already showing the model's text keeps
            // its cursor and selection.
            if (line->text() != text)
                line->setText(text);
        } else if (auto *multi = qobject_cast<QPlainTextEdit *>(w)) {
            if (multi->toPlainText() != text)
                multi->setPlainText(text);
        }
    }
    measuresToWidgets();
    std::array<QLineEdit *, 2> *codes[records::CodeBoxCount] = {&BEVP, &SHLFP, &LMATTYPE};
    for (int b = 0; b < records::CodeBoxCount; ++b) {
        for (int eye = 0; eye < 2; ++eye)
            (*codes[b])[eye]->setText(m_model.CodeBoxText(static_cast<records::CodeBox>(b), eye));
    }
    for (int i = 0; i < records::CheckFieldCount; ++i) {
        if (!Checkfields[i])
            continue;
        // A stored NULL shows the third state until the user ticks or clears the box.
        Checkfields[i]->setCheckState(jobs.Checkfields[i]);
        Checkfields[i]->setTristate(jobs.Checkfields[i] == Qt::PartiallyChecked);
    }
    Binder->show();
    // A null caption leaves the title as it stands; an empty but non-null caption clears it.
    if (!jobs.Caption.isNull())
        setWindowTitle(jobs.Caption);
    showScannedPicture();
    m_showing = was;
}

void frmFrameEditHighRes::showScannedPicture()
{
    const QImage picture = m_model.ScannedPicture();
    ScannedPicture->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    // Without a picture the label shrinks to 7 by 7 pixels.
    ScannedPicture->resize(picture.isNull() ? QSize(7, 7) : picture.size());
}

// ---- Load, open, unload ----

void frmFrameEditHighRes::SetTabCaptions()
{
    // Only tabs 0 and 2 are captioned again after translation.
    SSTab2->setTabText(0, Translate(tr8("Frame ID")) + QString(25, QLatin1Char(' ')));
    SSTab2->setTabText(2, Translate(tr8("Detail")));
}

// Returns true once the window is open for editing. Returns false when the window has already
// unloaded itself, either on a row deleted elsewhere or after a command-line run.
bool frmFrameEditHighRes::Form_Load()
{
    // 1. To the front, translated.
    raise();
    modTranslate::TranslateForm(this, true);
    SetTabCaptions();
    app::centerOnScreen(this);
    // From here until Form_Unload, every event in the application passes through eventFilter.
    qApp->installEventFilter(this);
    // Created on the first load only; Command4 and Command5 are exempted from it.
    if (!m_guard) {
        m_guard = new FocusGuard(this, [this](QWidget *leaving) { return validateControl(leaving); });
        m_guard->exempt(Command4);
        m_guard->exempt(Command5);
    }
    // 2, 3. A fresh row; the three other tabs hidden.
    m_model.adoPrimaryRs.close();
    // Only the first tab shows. Ctrl+S in Form_KeyPress shows tabs 2 and 3; tab 1 stays hidden.
    SSTab2->setTabVisible(1, false);
    SSTab2->setTabVisible(2, false);
    SSTab2->setTabVisible(3, false);
    // 4.
    m_model.jobs.LoadingRecord = true;
    m_model.jobs.NewRecordFollowsRight = false;
    // Eye 0 is the right eye, as the R label and TracePic[0] show.
    m_model.CurrentEye = 0;
    // 5, 6. Tools, the window's filter with its colours.
    mod_Quarn_ToolInfo::LoadToolTable();
    TextBoxFilter->pAllowColorChange(true);
    TextBoxFilter->pBackColor_GotFocus(0xFFFF);
    TextBoxFilter->pForeColor_GotFocus(0);
    TextBoxFilter->pBackColor_Normal(0xFFFFFF);
    TextBoxFilter->pForeColor_Normal(0);
    m_model.jobs.setTextBoxFilter(TextBoxFilter);
    // 8. Both previews on the millimetre scale.
    for (TracePictureBox *pic : TracePic) {
        pic->setEnabled(true);
        pic->picture().setPixelSize(pic->size());
        mod_Quarn_NewOMAcode::SetMillimetreScale(pic->picture());
    }
    // 9, 10.
    OpenFrameRecord();
    if (app::CurrentRecordId != QLatin1String("-1") && !app::CommandLineJobMode && m_model.adoPrimaryRs.isOpen() &&
        m_model.adoPrimaryRs.isEmpty()) {
        // A row of a list read before another workstation deleted it.
        platform::messageBox(Translate(tr8("This frame is no longer in the database: it was deleted at another "
                                           "workstation.")) +
                                 tr8("\n\n") + Translate(tr8("The list of frames is read again.")),
                             platform::Buttons::Ok, Translate(tr8("Frame Deleted")), platform::Icon::Exclamation);
        Form_Unload();
        return false;
    }
    // An id of "-1" adds a new row with the new-job defaults; any other id edits the stored row.
    if (app::CurrentRecordId != QLatin1String("-1")) {
        BeginEdit();
        RefreshBoth();
        m_model.jobs.NewRecordFollowsRight = false;
    } else {
        AddNewRecord();
        m_model.jobs.NewRecordFollowsRight = true;
        m_model.jobs.SetDefaultsForNewJob();
        RefreshBoth();
    }
    // 11.
    SetExportButtons();
    UnselectComboBoxText();
    m_model.jobs.HideToolImages();
    app::showDefaultPointer();
    m_loaded = true;
    // 12.
    if (app::CommandLineJobMode) {
        Timer1->stop();
        hide();
        platform::processEvents();
        m_commandLineSaved = m_model.CommandLineRun();
        showModel();
        Form_Unload();
        return false;
    }
    m_model.jobs.UpdateCaption();
    showModel();
    if (m_model.isNewRow())
        m_model.KeepNewRowChoicesAsShown();
    // A stored row with a UPC opens on Manufacturer, any other on Job #.
    const bool storedWithUpc = app::CurrentRecordId != QLatin1String("-1") &&
                               !m_model.FieldText(records::field::UPC).isEmpty();
    txtFields[storedWithUpc ? records::field::Manufacturer : records::field::Job]->setFocus();
    // The timer starts only on the interactive path.
    Timer1->start();
    setEnabled(true);
    return true;
}

void frmFrameEditHighRes::OpenFrameRecord()
{
    // The timer is stopped around the open and started again after showModel.
    Timer1->stop();
    m_model.OpenFrameRecord();
    showModel();
    Timer1->start();
}

void frmFrameEditHighRes::AddNewRecord()
{
    m_model.AddNewRecord();
    showModel();
    SetSaveButton(false);
}

// BeginEdit only shows the Save button.
void frmFrameEditHighRes::BeginEdit() { SetSaveButton(false); }

// The argument means hide: false shows Save and true hides it.
void frmFrameEditHighRes::SetSaveButton(bool hide) { cmdUpdate->setVisible(!hide); }

void frmFrameEditHighRes::Form_Unload()
{
    // Runs its body once, whether it is reached from Exit, a failed load or the command-line run.
    if (m_unloaded)
        return;
    m_unloaded = true;
    Timer1->stop();
    m_model.jobs.LoadingRecord = true;
    m_model.jobs.HideToolImages();
    Binder->showToolPictures();
    m_model.adoPrimaryRs.close();
    m_model.HoleRs.close();
    // The filter goes with the record, so no further events reach the control handlers.
    qApp->removeEventFilter(this);
    if (FindEditIDShowAll)
        FindEditIDShowAll();
    // The result is Accepted on every path, including a failed load.
    QDialog::done(QDialog::Accepted);
}

// Escape and any other reject go through Exit, with its question and save.
void frmFrameEditHighRes::reject() { Command1_Click(); }

void frmFrameEditHighRes::closeEvent(QCloseEvent *event)
{
    // The close itself is refused; Command1_Click decides, and unloads through Form_Unload when it
    // does.
    event->ignore();
    if (!m_unloaded)
        Command1_Click();
}

// ---- Keys ----

bool frmFrameEditHighRes::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Keys sent to an open list's popup are handed to listKey, which passes them on to that list's
    // box.
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
        // An open list holds the keyboard; a key let go after its press closed the list comes there too.
        if (const int i = listOfPopup(watched); i >= 0)
            return listKey(i, static_cast<QKeyEvent *>(event));
    }
    // A list's popup, a message box or another window takes the focus for a while: the control
    // has not been left. An opening list hands the focus to its popup without saying so.
    const bool passingFocus =
        (type == QEvent::FocusIn || type == QEvent::FocusOut) &&
        (keyboardAwayReason(static_cast<QFocusEvent *>(event)->reason()) ||
         (type == QEvent::FocusOut && QApplication::focusWidget() &&
          QApplication::focusWidget()->window() == QApplication::activePopupWidget()));
    // Focus changes that only pass to a popup or another window reach no handler, so the control
    // keeps its painted state and is not validated.
    if (!passingFocus && (type == QEvent::FocusIn || type == QEvent::FocusOut || type == QEvent::KeyPress ||
                          type == QEvent::KeyRelease)) {
        const bool in = type == QEvent::FocusIn;
        const int key = (type == QEvent::KeyPress || type == QEvent::KeyRelease)
                            ? static_cast<QKeyEvent *>(event)->key()
                            : 0;
        // Keys with Alt or Control reach no control's key handler, so the Alt commands and Ctrl+S
        // pass on.
        const bool plainKey = key && !(static_cast<QKeyEvent *>(event)->modifiers() &
                                       (Qt::AltModifier | Qt::ControlModifier));
        // The locked ID box has no handlers.
        if (const int i = textIndex(watched); i >= 0 && i != records::field::ID) {
            if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
                in ? txtFields_GotFocus(i) : txtFields_LostFocus(i);
                // The click that brought the focus places the cursor after the selection was
                // made, and its release drops the selection when the press was on the selected
                // text: select again once the press, and then the release, have been handled.
                if (in && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) {
                    selectAllLater(txtFields[i]);
                    m_selectAfterRelease = txtFields[i];
                }
            } else if (type == QEvent::KeyPress && plainKey && txtFields_KeyDown(i, key))
                return true;
        } else if (const int i = comboIndex(watched); i >= 0) {
            if (type == QEvent::FocusIn || type == QEvent::FocusOut)
                in ? ComboFields_GotFocus(i) : ComboFields_LostFocus(i);
            else if (type == QEvent::KeyPress && plainKey && ComboFields_KeyDown(i, key))
                return true;
            else if (type == QEvent::KeyRelease && plainKey)
                ComboFields_KeyUp(i);
        } else if (const int i = checkIndex(watched); i >= 0) {
            if (type == QEvent::FocusIn || type == QEvent::FocusOut)
                in ? Checkfields_GotFocus(i) : Checkfields_LostFocus(i);
            else if (type == QEvent::KeyPress && plainKey && Checkfields_KeyDown(i, key))
                return true;
        }
    }
    // The release after a focusing click may land on a child of the box; it queues one more
    // select-all and clears the mark.
    if (type == QEvent::MouseButtonRelease && m_selectAfterRelease && watched->isWidgetType() &&
        (watched == m_selectAfterRelease || m_selectAfterRelease->isAncestorOf(static_cast<QWidget *>(watched)))) {
        selectAllLater(m_selectAfterRelease);
        m_selectAfterRelease = nullptr;
    }
    for (int i = 0; i < 2; ++i) {
        if (watched != TracePic[i])
            continue;
        // A press on a preview makes its eye current and recolours the side letters; a move with
        // the left button changes the eye without recolouring.
        if (type == QEvent::MouseButtonPress)
            TracePic_MouseDown(i);
        else if (type == QEvent::FocusIn && !passingFocus)
            TracePic_GotFocus(i);
        else if (type == QEvent::MouseMove)
            TracePic_MouseMove(i, static_cast<QMouseEvent *>(event)->buttons());
    }
    // An unaccepted key press travels on to each parent, and this filter sees it there too.
    // Comparing with first runs Form_KeyPress once per key.
    if (type == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this) {
        // Once per key: at the control that has the focus (an open list's box for its popup), or the window.
        QWidget *first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        if (const int i = listOfPopup(first); i >= 0)
            first = ComboFields[i];
        if (watched == first)
            Form_KeyPress(static_cast<QKeyEvent *>(event)->key(), static_cast<QKeyEvent *>(event)->modifiers());
    }
    return QDialog::eventFilter(watched, event);
}

namespace
{
// Keypad is ignored, and any other modifier alongside Alt fails; for example, Alt+Shift+X returns
// false.
bool onlyAlt(Qt::KeyboardModifiers shift) { return (shift & ~Qt::KeypadModifier) == Qt::AltModifier; }
} // namespace

void frmFrameEditHighRes::Form_KeyPress(int key, Qt::KeyboardModifiers shift)
{
    // Ctrl alone with S shows the Detail tab and the tool tab.
    if (key == Qt::Key_S && (shift & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        SSTab2->setTabVisible(2, true);
        SSTab2->setTabVisible(3, true);
    }
}

// Keys AltCommandPreview treats as commands; Form_KeyUp runs them.
bool frmFrameEditHighRes::isAltCommand(int key)
{
    switch (key) {
    case Qt::Key_E:
    case Qt::Key_I:
    case Qt::Key_P:
    case Qt::Key_S:
    case Qt::Key_V:
    case Qt::Key_X:
        return true;
    default:
        return false;
    }
}

bool frmFrameEditHighRes::Form_KeyUp(int key, Qt::KeyboardModifiers shift)
{
    // Returns true when the key ran a command.
    if (!onlyAlt(shift))
        return false;
    switch (key) {
    case Qt::Key_E:
        Command9_Click();
        return true;
    case Qt::Key_I:
        Command7_Click();
        return true;
    case Qt::Key_P:
        cmdPrint_Click();
        return true;
    case Qt::Key_S:
        Command6_Click();
        return true;
    case Qt::Key_V:
        cmdUpdate_Click();
        return true;
    case Qt::Key_X:
        Command1_Click();
        return true;
    default:
        return false;
    }
}

// ---- Saving and exit ----

bool frmFrameEditHighRes::cmdUpdate_Click()
{
    // Nothing is saved unless RunningCommand's runs() is true.
    const RunningCommand command(*this);
    return command.runs() && save();
}

bool frmFrameEditHighRes::save()
{
    return runSave([this] { return m_model.SaveCommand(); });
}

// Validates the control being edited, runs the given save with the window disabled, refills the
// controls and hands the focus to a refused field.
bool frmFrameEditHighRes::runSave(const std::function<bool()> &save)
{
    // Every way to save checks the control being edited first, as a click on Save does;
    // a refusal keeps the focus in it.
    if (m_guard && !m_guard->validateFocused())
        return false;
    bool stored = false;
    {
        // After showModel, moveFocusTo gets the refused field, or null when nothing was refused.
        DisabledWindow working(this);
        stored = save();
        showModel();
        working.moveFocusTo(refusedField());
    }
    // Events are processed once the window is enabled again.
    platform::processEvents();
    return stored;
}

QWidget *frmFrameEditHighRes::refusedField()
{
    // Only a refusal on a field names a box; any other failure gives -1 and no focus move.
    const int refused = m_model.LastSaveFailure() == records::RecordModel::SaveFailure::Field
                            ? m_model.FailedField()
                            : -1;
    QWidget *field = refused >= 0 ? txtFields[refused] : nullptr;
    if (!field)
        return nullptr;
    // The tab holding the box is selected only if it is visible; a field on a hidden tab leaves
    // the current tab as it is.
    for (int tab = 0; tab < SSTab2->count(); ++tab) {
        if (SSTab2->isTabVisible(tab) && SSTab2->widget(tab)->isAncestorOf(field))
            SSTab2->setCurrentIndex(tab);
    }
    return field;
}

void frmFrameEditHighRes::Command1_Click()
{
    const RunningCommand command(*this);
    // Does nothing once the window has unloaded, so a late click or close cannot run Exit twice.
    if (m_unloaded || !command.runs())
        return;
    // The save after the question checks the control being edited, though the
    // window system may not have given the keyboard back yet.
    const records::RecordModel::ExitChoice choice = m_model.Exit();
    showModel();
    // Stay keeps the window open, Save saves first, and any other choice unloads without saving.
    if (choice == records::RecordModel::ExitChoice::Stay)
        return;
    // A save refused or failed keeps the window open on what the user typed.
    if (choice == records::RecordModel::ExitChoice::Save && !save())
        return;
    platform::processEvents();
    Form_Unload();
}

// ---- Print ----

void frmFrameEditHighRes::cmdPrint_Click()
{
    const RunningCommand command(*this);
    if (!command.runs())
        return;
    // Cancelling the printer choice prints nothing and changes nothing.
    const std::optional<platform::PrinterChoice> choice = platform::prompt().choosePrinter();
    if (!choice)
        return;
    // For the page the previews turn white and the edge captions black; all of it is set back
    // after printing, whether or not it printed.
    for (TracePictureBox *pic : TracePic) {
        pic->picture().setBackColor(Qt::white);
        pic->picture().clear();
        pic->picture().refresh();
    }
    m_preview->PrintOnWhite = true;
    // The edge-type captions stand on the previews: dark on the white page.
    for (QLabel *label : EdgeTypeLabel)
        label->setStyleSheet(tr8("color: black"));
    RefreshBoth();
    mod_Quarn_Config::Wait(2);
    bool printed = false;
    {
        QPrinter printer(QPrinter::HighResolution);
        mod_Quarn_PrintForm::ApplyPrinterChoice(printer, *choice);
        // printed stays false if landscape cannot be set, the printer is not valid or the form
        // image fails. preparePrinter, when set, can adjust the printer first.
        const bool landscape = printer.setPageOrientation(QPageLayout::Landscape);
        if (preparePrinter)
            preparePrinter(printer);
        printed = landscape && printer.isValid() && mod_Quarn_PrintForm::PrintFormImage(this, printer, 0, 0, 0, 0);
        platform::processEvents();
    }
    m_preview->PrintOnWhite = false;
    for (QLabel *label : EdgeTypeLabel)
        label->setStyleSheet(tr8("color: white"));
    // The previews go back to the configured trace colour, not to the black set in buildControls.
    const QColor back = mod_Quarn_Config::colorFromNumber(mod_Quarn_Config::GetTraceBackColor());
    for (TracePictureBox *pic : TracePic) {
        pic->picture().setBackColor(back);
        pic->picture().clear();
        pic->picture().refresh();
    }
    RefreshBoth();
    if (!printed)
        platform::messageBox(Translate(QStringLiteral("The page could not be printed.")), platform::Buttons::Ok,
                             Translate(QStringLiteral("Print")), platform::Icon::Critical);
}

// ---- Previews ----

void frmFrameEditHighRes::RefreshBoth()
{
    // The measure boxes are refilled after each preview drawing.
    m_preview->RefreshBoth();
    measuresToWidgets();
}

void frmFrameEditHighRes::DrawShape(int eye)
{
    m_preview->DrawShape(eye);
    measuresToWidgets();
}

void frmFrameEditHighRes::RefreshGrid()
{
    m_preview->RefreshGrid();
    measuresToWidgets();
}

void frmFrameEditHighRes::Create50mmCircle()
{
    // Every control is refilled, not only the measures.
    m_preview->Create50mmCircle();
    showModel();
}

void frmFrameEditHighRes::DisplayEdgeType()
{
    const std::array<QString, 2> captions = m_preview->DisplayEdgeType();
    for (int eye = 0; eye < 2; ++eye)
        EdgeTypeLabel[eye]->setText(captions[eye]);
    // The frame type list follows the model's enabled flag; Timer1_Timer calls this on every tick.
    ComboFields[jobs::FrameTypeList]->setEnabled(m_model.jobs.ComboFields(jobs::FrameTypeList).enabled);
}

void frmFrameEditHighRes::showCurrentEye()
{
    // Any CurrentEye other than 1 counts as the right eye.
    const int current = m_model.CurrentEye == 1 ? 1 : 0;
    for (int eye = 0; eye < 2; ++eye)
        Sidelbl[eye]->setStyleSheet(eye == current ? tr8("color: rgb(0,255,0)") : tr8("color: rgb(255,0,0)"));
}

void frmFrameEditHighRes::TracePic_MouseDown(int Index)
{
    m_model.CurrentEye = Index == 1 ? 1 : 0;
    showCurrentEye();
}

void frmFrameEditHighRes::TracePic_GotFocus(int Index)
{
    // Focus on a preview makes its eye current and also redraws both previews.
    TracePic_MouseDown(Index);
    RefreshBoth();
}

void frmFrameEditHighRes::TracePic_MouseMove(int Index, Qt::MouseButtons buttons)
{
    // Dragging with the left button changes the current eye without recolouring the side letters.
    if (buttons & Qt::LeftButton)
        m_model.CurrentEye = Index == 1 ? 1 : 0;
}

// ---- Commands ----

void frmFrameEditHighRes::SetExportButtons()
{
    // Enables the export, Save New and Save buttons. The VCA button is hidden instead when the
    // configuration hides VCA commands.
    FrameExportCommand->setEnabled(true);
    JobExportCommand->setEnabled(true);
    if (mod_Quarn_Config::VCACommandsHidden())
        VCAExportCommand->setVisible(false);
    else
        VCAExportCommand->setEnabled(true);
    Command8->setEnabled(true);
    cmdUpdate->setEnabled(true);
}

void frmFrameEditHighRes::exportRow(int exportType, bool idFromBox)
{
    const RunningCommand command(*this);
    if (!command.runs() || !save())
        return; // the edits would not reach the file
    // Frame and job exports take the ID box's text as the current id; VCA keeps CurrentRecordId as
    // it is.
    if (idFromBox)
        app::CurrentRecordId = m_model.FieldText(records::field::ID);
    if (FindEditID)
        FindEditID();
    // The hooks run only when set. The export is called with 1 and the type: 0 for frame, 2 for
    // job and 1 for VCA.
    if (ExportFrameData)
        ExportFrameData(1, exportType);
    SetExportButtons();
}

void frmFrameEditHighRes::FrameExportCommand_Click() { exportRow(0, true); }
void frmFrameEditHighRes::JobExportCommand_Click() { exportRow(2, true); }
void frmFrameEditHighRes::VCAExportCommand_Click() { exportRow(1, false); }

// Runs a shape window's work with the timer stopped and the hourglass shown, then refills the
// caption and controls and brings this window back to the front.
void frmFrameEditHighRes::runShapeWork(const std::function<void()> &work, bool hideMeanwhile)
{
    // The control being edited keeps the focus, as after any window of its own.
    const QPointer<QWidget> focused = focusWidget();
    Timer1->stop();
    app::showHourglass();
    // QDialog::hide() would end the window's modal run and with it the
    // record; only the widget hides, the run goes on.
    if (hideMeanwhile)
        QWidget::setVisible(false);
    work();
    // If the work unloaded the window, it stays hidden.
    if (hideMeanwhile && !m_unloaded)
        show();
    m_model.jobs.UpdateCaption();
    showModel();
    Timer1->start();
    app::showDefaultPointer();
    platform::bringToFront(this);
    // The old focus returns only if that widget still exists, shows and is enabled.
    if (!m_unloaded && focused && focused->isVisible() && focused->isEnabled()) {
        activateWindow();
        // A platform that kept this window as its focus window while it was
        // hidden sends no activation again: the widgets learn it here.
        if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this)
            QApplication::setActiveWindow(this);
        focused->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void frmFrameEditHighRes::Command9_Click()
{
    const RunningCommand command(*this);
    if (!command.runs())
        return;
    Timer1->stop();
    // Trace data shorter than 8 characters counts as no shape, and the user is asked to start one;
    // only Yes goes on.
    if (m_model.FieldText(records::field::RTraceData).size() < 8) {
        const platform::Answer answer = platform::messageBox(
            Translate(tr8("There is currently no shape information associated with this frame,")) +
                Translate(tr8("do you want to created your own shape?")),
            platform::Buttons::YesNoCancel, Translate(tr8("Edit Shape")), platform::Icon::Question);
        if (answer != platform::Answer::Yes) {
            Timer1->start();
            return;
        }
        // The 50 mm circle is drawn and saved before the eye choice opens.
        Create50mmCircle();
        // The editor opens on the stored circle: a save declined, busy or
        // refused opens nothing.
        if (!save()) {
            Timer1->start();
            return;
        }
    }
    m_model.SetEditAction(tr8("EDIT"));
    // The window stays visible while the eye choice runs.
    runShapeWork(
        [this] {
            if (records::OpenEyeChoice)
                records::OpenEyeChoice(m_model);
        },
        false);
}

namespace
{
// Asks before a shape that the record has is replaced; true to go on.
bool replaceShape(const QString &traceData, const char *secondSentence)
{
    // Trace data of 10 characters or fewer is replaced without a question.
    if (traceData.size() <= 10)
        return true;
    return platform::messageBox(Translate(tr8("The current shape will be replaced.")) + tr8("\n\n") +
                                    Translate(tr8(secondSentence)),
                                platform::Buttons::YesNo, Translate(tr8("Replace Current Shape")),
                                platform::Icon::Question) == platform::Answer::Yes;
}
} // namespace

void frmFrameEditHighRes::openShapeEditor(const QString &action, const char *secondSentence, bool hideMeanwhile)
{
    const RunningCommand command(*this);
    if (!command.runs() || !replaceShape(m_model.FieldText(records::field::RTraceData), secondSentence))
        return;
    m_model.SetEditAction(action);
    runShapeWork(
        [this] {
            // EyeEditMode is set to 3 before the editor opens.
            app::EyeEditMode = 3;
            if (records::OpenShapeEditor)
                records::OpenShapeEditor(m_model);
        },
        hideMeanwhile);
}

void frmFrameEditHighRes::Command6_Click()
{
    // Scan keeps the window visible; Import (Command7_Click) hides it while the editor runs.
    openShapeEditor(tr8("SCAN"), "Are you sure this what you want to do?", false);
}

void frmFrameEditHighRes::Command7_Click()
{
    openShapeEditor(tr8("IMPORT"), "Are you sure this is what you want to do?", true);
}

void frmFrameEditHighRes::Command8_Click()
{
    const RunningCommand command(*this);
    // A new record ("-1") has nothing to duplicate.
    if (!command.runs() || app::CurrentRecordId == QLatin1String("-1"))
        return;
    // If the stored row has gone, the user may store what is shown as a new row through
    // SaveAsNewRow; otherwise the row is saved and then copied.
    if (m_model.StoredRowGone()) {
        // Nothing left to copy: what the window shows becomes a new frame.
        if (platform::messageBox(
                records::RecordModel::OtherWorkstationText(true) + tr8("\n\n") +
                    Translate(tr8("Do you want to store what you see as a new frame?")),
                platform::Buttons::YesNo, Translate(tr8("Frame Deleted")),
                platform::Icon::Question) != platform::Answer::Yes)
            return;
        if (!runSave([this] { return m_model.SaveAsNewRow(); }))
            return;
        BeginEdit();
        platform::messageBox(Translate(tr8("The frame has been stored as a new frame record with the ID")) +
                                 tr8(": ") + app::CurrentRecordId,
                             platform::Buttons::Ok, Translate(tr8("Frame Stored")));
        return;
    }
    if (platform::messageBox(
            Translate(tr8("This function will create a duplicate record of the current frame for editing.")) +
                tr8("\n\n") + Translate(tr8("Are you sure this is what you want to do?")),
            platform::Buttons::YesNoCancel, Translate(tr8("Create Duplicate Frame")),
            platform::Icon::Question) != platform::Answer::Yes)
        return;
    if (!save())
        return; // a copy of the stored row would drop the edits
    // The leading number of the id is passed; for example, "123" gives 123. A negative result
    // means the copy failed and the open row stays.
    const int newId = mod_Quarn_DB::DuplicateFrame(static_cast<int>(numtext::leadingNumber(app::CurrentRecordId)));
    if (newId < 0) {
        platform::messageBox(Translate(tr8("Save New function failed!")), platform::Buttons::Ok, app::AppCaption);
        return;
    }
    app::CurrentRecordId = QString::number(newId);
    OpenFrameRecord();
    BeginEdit();
    platform::messageBox(Translate(tr8("A duplicate frame record has been created and assigned a new ID")) +
                             tr8(": ") + QString::number(newId) + tr8("\n\n") +
                             Translate(tr8("The new duplicate frame record is now open and ready for editing.")),
                         platform::Buttons::Ok, Translate(tr8("Duplicate Frame Created")));
}

// The side is R for eye 0 and L otherwise.
qsizetype frmFrameEditHighRes::currentEyeHoleCount()
{
    // The holes the window shows: the stored ones as the next save leaves them.
    const QString side = m_model.CurrentEye != 0 ? tr8("L") : tr8("R");
    return records::RowCountAfterSave(m_model.HoleRs.recordCount(), m_model.PendingDrillRows(side));
}

void frmFrameEditHighRes::Command4_Click()
{
    const RunningCommand command(*this);
    // Nothing happens when the current eye has no holes after pending changes. After a Yes, both
    // sides' stored drill data are deleted and every pending drill change is dropped, which the
    // empty side passed to DropDrillChanges requests.
    if (!command.runs() || currentEyeHoleCount() == 0)
        return;
    if (platform::messageBox(Translate(tr8("Are you sure you want to deleted all the drill feature data for this frame?")),
                             platform::Buttons::YesNoCancel, Translate(tr8("Remove All Drill Data")),
                             platform::Icon::Question) != platform::Answer::Yes)
        return;
    mod_Quarn_DB::DeleteDrillData(tr8("R"));
    mod_Quarn_DB::DeleteDrillData(tr8("L"));
    m_model.DropDrillChanges(QString());
    RefreshBoth();
}

void frmFrameEditHighRes::Command5_Click()
{
    const RunningCommand command(*this);
    // The side is taken before the question, so it is the eye that was current at the click.
    const QString side = m_model.CurrentEye != 0 ? tr8("L") : tr8("R");
    if (!command.runs() || currentEyeHoleCount() == 0)
        return;
    if (platform::messageBox(Translate(tr8("Are you sure you want to deleted all drill feature data on this side?")),
                             platform::Buttons::YesNoCancel, QString(), platform::Icon::Question) !=
        platform::Answer::Yes)
        return;
    mod_Quarn_DB::DeleteDrillData(side);
    m_model.DropDrillChanges(side);
    // After the left eye is cleared the right eye becomes current, and the labels follow.
    if (m_model.CurrentEye != 0) {
        m_model.CurrentEye = 0;
        showCurrentEye();
    }
    RefreshBoth();
}

void frmFrameEditHighRes::UnselectComboBoxText()
{
    // The lists take no typing: nothing of their text is ever selected.
    m_model.jobs.ResetComboHighlights(-1);
}

// Every 200 ms: refreshes the edge captions, computes enabled and visible states from the shelf
// data, export switch, lens frames and record id, and applies them before refilling the controls.
void frmFrameEditHighRes::Timer1_Timer()
{
    DisplayEdgeType();
    records::TimerInputs in;
    in.rightShelfData = m_model.FieldText(records::exchange::RShelfData);
    in.leftShelfData = m_model.FieldText(records::exchange::LShelfData);
    // Unknown (NULL) exports no lens information, as unticked does.
    in.includeLensInfo = m_model.jobs.Checkfields[7] == Qt::Checked;
    in.lensFramesBothEnabled = LensInfoFrame[0]->isEnabled() && LensInfoFrame[1]->isEnabled();
    in.lensFrameAnyEnabled = LensInfoFrame[0]->isEnabled() || LensInfoFrame[1]->isEnabled();
    in.vcaHidden = mod_Quarn_Config::VCACommandsHidden();
    in.currentRecordId = app::CurrentRecordId;
    const records::TimerState state = records::ComputeTimerState(in);
    if (state.selectFirstTab)
        SSTab2->setCurrentIndex(0);
    // Each tick sets every check box back to the window's palette.
    for (QCheckBox *box : Checkfields) {
        if (box)
            box->setPalette(palette());
    }
    // lensInfoEnabled may hold no value; then the frames keep their state.
    if (state.lensInfoEnabled) {
        // The frames hold the material lists, labels and check boxes of each eye.
        LensInfoFrame[0]->setEnabled(*state.lensInfoEnabled);
        LensInfoFrame[1]->setEnabled(*state.lensInfoEnabled);
    }
    if (state.hideVcaExport)
        VCAExportCommand->setVisible(false);
    records::ApplyShelfState(m_model.jobs, state);
    // Text boxes 5 and 6 are the right shelf curve and modifier and 7 and 11 the left ones, as in
    // the eyes table of buildJobTab.
    for (const int field : {5, 6})
        txtFields[field]->setEnabled(state.rightShelfEnabled);
    for (const int field : {7, 11})
        txtFields[field]->setEnabled(state.leftShelfEnabled);
    showModel();
}

// ---- Field input ----

void frmFrameEditHighRes::buildTabOrder()
{
    // Each entry is set to StrongFocus so Tab and clicks reach it, then the entries are chained
    // pairwise in table order, starting at text field 26.
    const struct {
        char kind; // t text field, c list, k check box
        int index;
    } order[] = {{'t', 26}, {'t', 1},  {'t', 2},  {'t', 3},  {'c', 0},  {'t', 4},  {'t', 28}, {'t', 10},
                 {'k', 7},  {'c', 2},  {'t', 15}, {'t', 8},  {'c', 4},  {'t', 9},  {'c', 9},  {'t', 5},
                 {'t', 6},  {'c', 3},  {'c', 11}, {'c', 12}, {'c', 1},  {'k', 0},  {'k', 1},  {'k', 2},
                 {'c', 6},  {'t', 16}, {'t', 12}, {'c', 8},  {'t', 13}, {'c', 10}, {'t', 7},  {'t', 11},
                 {'c', 7},  {'c', 13}, {'c', 14}, {'c', 5},  {'k', 3},  {'k', 4},  {'k', 5}};
    m_tabOrder.clear();
    for (const auto &o : order) {
        QWidget *w = o.kind == 't' ? txtFields[o.index]
                     : o.kind == 'c' ? static_cast<QWidget *>(ComboFields[o.index])
                                     : static_cast<QWidget *>(Checkfields[o.index]);
        w->setFocusPolicy(Qt::StrongFocus);
        m_tabOrder << w;
    }
    for (qsizetype i = 1; i < m_tabOrder.size(); ++i)
        QWidget::setTabOrder(m_tabOrder[i - 1], m_tabOrder[i]);
}

// Linear search that returns -1 for a widget not in the array.
int frmFrameEditHighRes::textIndex(QObject *widget) const
{
    for (int i = 0; i < records::TextFieldCount; ++i)
        if (txtFields[i] == widget)
            return i;
    return -1;
}

int frmFrameEditHighRes::comboIndex(QObject *widget) const
{
    for (int i = 0; i < jobs::ComboCount; ++i)
        if (ComboFields[i] == widget)
            return i;
    return -1;
}

int frmFrameEditHighRes::checkIndex(QObject *widget) const
{
    // Null entries are skipped.
    for (int i = 0; i < records::CheckFieldCount; ++i)
        if (Checkfields[i] && Checkfields[i] == widget)
            return i;
    return -1;
}

bool frmFrameEditHighRes::autoDropDown() const
{
    // Reads the setting AutoDropDown, with "1" as the default. A value whose leading number is not
    // 1, such as "0", turns automatic drop-down off.
    return numtext::leadingNumber(platform::GetSetting(tr8("AutoDropDown"), tr8("1"))) == 1.0;
}

bool frmFrameEditHighRes::dropsDown(int Index) const
{
    const QComboBox *box = ComboFields[Index];
    return autoDropDown() && isEnabled() && box->isEnabled() && box->isVisible();
}

void frmFrameEditHighRes::paintControl(QWidget *control, bool focused)
{
    // One box at a time shows the focus colour, whatever way the focus left
    // the one before.
    if (focused && m_painted && m_painted != control)
        paintControl(m_painted, false);
    if (focused)
        m_painted = control;
    else if (m_painted == control)
        m_painted = nullptr;
    // Base and Button both change, so line boxes, text edits and lists all show the colour.
    QPalette p = control->palette();
    const QColor back = focused ? QColor(255, 255, 0) : QColor(Qt::white);
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Button, back);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    control->setPalette(p);
}

bool frmFrameEditHighRes::moveKey(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up) {
        moveFocus(key != Qt::Key_Up);
        return true;
    }
    return false;
}

void frmFrameEditHighRes::moveFocus(bool next)
{
    // A refusal keeps the focus where it is; moveKey still reports the key as consumed.
    if (m_guard && !m_guard->validateFocused())
        return;
    focusNextPrevChild(next);
}

void frmFrameEditHighRes::txtFields_GotFocus(int Index)
{
    if (m_model.jobs.LoadingRecord)
        return;
    // The box's text goes into the model before the model's got-focus step, which can change it;
    // showModel then shows the result.
    m_model.jobs.txtFields[Index].text = fieldWidgetText(Index);
    records::TextField_GotFocus(m_model.jobs, Index);
    showModel();
    if (auto *line = qobject_cast<QLineEdit *>(txtFields[Index]))
        line->selectAll();
    else if (auto *multi = qobject_cast<QPlainTextEdit *>(txtFields[Index]))
        multi->selectAll();
    paintControl(txtFields[Index], true);
    app::showDefaultPointer();
}

void frmFrameEditHighRes::txtFields_LostFocus(int Index)
{
    m_model.jobs.txtFields[Index].text = fieldWidgetText(Index);
    records::TextField_LostFocus(m_model.jobs, Index);
    showModel();
    paintControl(txtFields[Index], false);
}

bool frmFrameEditHighRes::txtFields_KeyDown(int Index, int key)
{
    if (moveKey(key))
        return true;
    // Right and Left reach a multi-line field as Down and Up.
    if ((key == Qt::Key_Right || key == Qt::Key_Left) && qobject_cast<QPlainTextEdit *>(txtFields[Index])) {
        // sendEvent passes through the application filter, where moveKey takes the resulting Down
        // or Up.
        QKeyEvent line(QEvent::KeyPress, key == Qt::Key_Right ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(txtFields[Index], &line);
        return true;
    }
    return false;
}

bool frmFrameEditHighRes::txtFields_Validate(int Index)
{
    // New records ("-1") are checked as new and upcExists looks up the UPC. A refusal shows the
    // model's message and returns false, so the guard keeps the focus in the box.
    const records::TextValidation v = records::ValidateTextField(
        m_model.jobs, Index, fieldWidgetText(Index), app::CurrentRecordId == QLatin1String("-1"), upcExists);
    showModel();
    if (v.refused) {
        platform::messageBox(v.message, platform::Buttons::Ok, app::AppCaption);
        return false;
    }
    return true;
}

void frmFrameEditHighRes::ComboFields_GotFocus(int Index)
{
    m_model.jobs.ComboFields_GotFocus(Index);
    showModel();
    // The list opens on focus only if auto drop-down is on and the window and list are enabled and
    // visible; pending events are handled first.
    if (dropsDown(Index)) {
        platform::processEvents();
        ComboFields[Index]->showPopup();
    }
    app::showDefaultPointer();
}

void frmFrameEditHighRes::ComboFields_LostFocus(int Index)
{
    m_model.jobs.ComboFields_LostFocus();
    if (autoDropDown())
        ComboFields[Index]->hidePopup();
    showModel();
}

bool frmFrameEditHighRes::ComboFields_KeyDown(int Index, int key)
{
    QComboBox *box = ComboFields[Index];
    if (moveKey(key))
        return true;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Left: {
        // Right and Left step the choice through the Binder, for example from 2 to 3. At either
        // end nothing changes, but the key is still consumed.
        const int step = key == Qt::Key_Right ? 1 : -1;
        const int position = box->currentIndex() + step;
        if (position >= 0 && position < box->count())
            Binder->choose(Index, position);
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return false;
    default:
        // Tab, Backtab and Escape reach the list; every other key stops here.
        return true; // no typing into a list
    }
}

void frmFrameEditHighRes::ComboFields_KeyUp(int Index)
{
    // Not after a key that moved on: its release may reach the box it left.
    if (dropsDown(Index) && focusWidget() == ComboFields[Index])
        ComboFields[Index]->showPopup();
    m_model.jobs.ShowToolImage(Index);
    showModel();
}

int frmFrameEditHighRes::listOfPopup(QObject *watched) const
{
    if (!watched->isWidgetType())
        return -1;
    // A popup window whose parent is one of the lists, and which is that list's view window, maps
    // to the list's index.
    QWidget *popup = static_cast<QWidget *>(watched)->window();
    if (popup->windowType() != Qt::Popup || !popup->parentWidget())
        return -1;
    const int i = comboIndex(popup->parentWidget());
    return i >= 0 && ComboFields[i]->view()->window() == popup ? i : -1;
}

bool frmFrameEditHighRes::listKey(int Index, QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers shift = event->modifiers() & ~Qt::KeypadModifier;
    // Escape, F4 and Alt+Up/Down close the list, as the list itself does.
    if (key == Qt::Key_Escape || key == Qt::Key_F4 ||
        (shift == Qt::AltModifier && (key == Qt::Key_Up || key == Qt::Key_Down)))
        return false;
    // Every other key reaches the list's box as it would with the list closed: the
    // shortcut check before it too, where the list itself would take Enter as a choice.
    QComboBox *box = ComboFields[Index];
    // Enter, Up, Down, Tab, Backtab and any Alt or Control key other than a modifier pressed alone
    // close the open list before the box gets the key.
    const bool leaves = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down ||
                        key == Qt::Key_Up || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
                        ((shift & (Qt::AltModifier | Qt::ControlModifier)) && key != Qt::Key_Alt &&
                         key != Qt::Key_Control && key != Qt::Key_Shift);
    if (event->type() == QEvent::KeyPress && leaves && box->view()->isVisible()) {
        box->hidePopup();
        // The keyboard is the box's again at once, whenever the platform hands it back.
        if (QApplication::focusWidget() != box)
            box->setFocus(Qt::PopupFocusReason);
    }
    // A copy is sent so the box handles the key as its own, and its accepted state is copied back.
    // An open list then marks the box's current entry.
    QKeyEvent copy(event->type(), key, event->modifiers(), event->text(), event->isAutoRepeat(), event->count());
    copy.setAccepted(event->isAccepted());
    QApplication::sendEvent(box, &copy);
    event->setAccepted(copy.isAccepted());
    // The open list marks the entry the arrows chose.
    if (box->view()->isVisible() && box->currentIndex() >= 0)
        box->view()->setCurrentIndex(box->model()->index(box->currentIndex(), box->modelColumn()));
    return true;
}

void frmFrameEditHighRes::ComboFields_Validate(int Index)
{
    int choose = -1;
    // CheckComboChoice, given "?", may name an index to choose; -1 leaves the choice as it is.
    records::CheckComboChoice(m_model.jobs.ComboFields(Index), tr8("?"), &choose);
    if (choose >= 0)
        m_model.jobs.SetListIndex(Index, choose);
    m_model.jobs.Helptxt.clear();
    m_model.jobs.ResetComboHighlights(-1);
    showModel();
}

void frmFrameEditHighRes::Checkfields_Click(int Index)
{
    records::Checkfields_Click(m_model.jobs, Index);
    showModel();
}

void frmFrameEditHighRes::Checkfields_GotFocus(int Index)
{
    m_model.jobs.Checkfields_GotFocus(Index);
    showModel();
    // Yellow window background; Timer1_Timer and Checkfields_Validate set the palette back.
    QPalette p = Checkfields[Index]->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 0));
    Checkfields[Index]->setAutoFillBackground(true);
    Checkfields[Index]->setPalette(p);
    app::showDefaultPointer();
}

void frmFrameEditHighRes::Checkfields_LostFocus(int Index)
{
    // Right "Back" always hands on to the left bevel placement, left "Back" to Job #.
    QWidget *hop = Index == 2 ? static_cast<QWidget *>(ComboFields[jobs::LBevelPlacementList])
                   : Index == 5 ? txtFields[records::field::Job]
                                : nullptr;
    // A hop to a control that is hidden (another tab shows) or disabled fails: the focus stays.
    if (hop)
        QTimer::singleShot(0, hop, [hop] {
            // Runs from the event loop once the current focus change has finished.
            if (hop->isVisible() && hop->isEnabled())
                hop->setFocus(Qt::OtherFocusReason);
        });
}

bool frmFrameEditHighRes::Checkfields_KeyDown(int Index, int key)
{
    Q_UNUSED(Index);
    return moveKey(key);
}

void frmFrameEditHighRes::Checkfields_Validate(int Index)
{
    records::Checkfields_Validate(m_model.jobs, Index);
    Checkfields[Index]->setPalette(palette());
    showModel();
}

bool frmFrameEditHighRes::validateControl(QWidget *leaving)
{
    // Only a text field can refuse; a list or check box is validated and then lets the focus go.
    if (const int i = textIndex(leaving); i >= 0)
        return txtFields_Validate(i);
    if (const int i = comboIndex(leaving); i >= 0)
        ComboFields_Validate(i);
    else if (const int i = checkIndex(leaving); i >= 0)
        Checkfields_Validate(i);
    return true;
}
