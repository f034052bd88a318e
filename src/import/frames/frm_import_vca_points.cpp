/*
 * A modal window that finds a FRAMES CD folder, lists the manufacturers in its index with their
 * style-file counts, and imports the ticked ones. Open drives the sequence: the opening question,
 * then either the volume search (FindCD) or a file chooser, then LoadManufactuersTPlist to fill
 * ListView1, and finally the modal loop. Start Import gathers the rows with rows() and hands m_run
 * to framescd::StartImport. The callbacks set on m_run route progress, event pumping, per-file
 * import, enabling and scrolling back into this window. An application-wide event filter turns Esc
 * into AbortRequested, and m_running blocks closing during a run. The two subclasses only fix the
 * variant and the object name.
 */
#include "import/frames/frm_import_vca_points.h"

#include "base/file_helpers.h"
#include "base/mouse_pointer.h"
#include "base/translate.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/wait.h"
#include "widgets/center_window.h"
#include "widgets/translate_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The index's first field is kept on column 0 under this role, because rows() needs it and column
// 2's text is not it for the tracing CD.
constexpr int FirstFieldRole = Qt::UserRole;
using modTranslate::Translate;
} // namespace

FramesCdImportWindow::FramesCdImportWindow(framescd::Variant variant, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    m_run.variant = variant;
    const framescd::WindowTexts &texts = framescd::texts(variant);
    setWindowTitle(texts.caption);
    setWindowModality(Qt::ApplicationModal);

    StatusTxt = new QLineEdit(QStringLiteral("Do NOT remove CD while loading or importing data!!!"), this);
    StatusTxt->setObjectName(QStringLiteral("StatusTxt"));
    StatusTxt->setReadOnly(true);
    StatusTxt->setFrame(false);
    StatusTxt->setAlignment(Qt::AlignCenter);
    StatusTxt->setFocusPolicy(Qt::NoFocus);
    QFont italic = StatusTxt->font();
    italic.setItalic(true);
    StatusTxt->setFont(italic);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setColumnCount(3);
    // English titles at first; Open translates the form and then calls setColumnTitles.
    ListView1->setHeaderLabels({QStringLiteral("Manufacturer"), texts.column2Title, QStringLiteral("# Styles")});
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    ListView1->setColumnWidth(0, 220);
    ListView1->setColumnWidth(2, 80);

    ImportNoMeasurementsCheck = new QCheckBox(QStringLiteral("Import frames that contain no measurement data"), this);
    ImportNoMeasurementsCheck->setObjectName(QStringLiteral("ImportNoMeasurementsCheck"));
    ImportNoTraceCheck = new QCheckBox(QStringLiteral("Import frames that contain no Trace data"), this);
    ImportNoTraceCheck->setObjectName(QStringLiteral("ImportNoTraceCheck"));
    OverwriteTraceCheck = new QCheckBox(QStringLiteral("Overwrite existing trace data"), this);
    OverwriteTraceCheck->setObjectName(QStringLiteral("OverwriteTraceCheck"));
    // Checked, matching the context's default. It is copied into the context again each time a run
    // starts.
    OverwriteTraceCheck->setChecked(true);

    Command4 = new QPushButton(QStringLiteral("Select Highlighted"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command5 = new QPushButton(texts.command5Caption, this);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command1 = new QPushButton(QStringLiteral("Start Import"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Exit"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // With auto-default off, Enter in this dialog does not press any of the buttons.
    for (QPushButton *button : {Command4, Command5, Command1, Command2})
        button->setAutoDefault(false);

    auto *checks = new QVBoxLayout;
    checks->addWidget(ImportNoMeasurementsCheck);
    checks->addWidget(ImportNoTraceCheck);
    checks->addWidget(OverwriteTraceCheck);
    auto *selection = new QVBoxLayout;
    selection->addWidget(Command4);
    selection->addWidget(Command5);
    auto *run = new QHBoxLayout;
    run->addWidget(Command1);
    run->addWidget(Command2);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(checks);
    bottom->addStretch(1);
    bottom->addLayout(selection);
    bottom->addStretch(1);
    bottom->addLayout(run);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StatusTxt);
    layout->addWidget(Label3);
    layout->addWidget(ListView1, 1);
    layout->addLayout(bottom);

    connect(Command4, &QPushButton::clicked, this, [this] { tickHighlighted(true); });
    connect(Command5, &QPushButton::clicked, this, [this] { tickHighlighted(false); });
    connect(Command1, &QPushButton::clicked, this, &FramesCdImportWindow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    // Progress goes to Label3. The import reaches each file through the member SaveThisFrameTP,
    // which adds the variant and the shared context.
    m_run.context.progress = [this](const QString &line) { Label3->setText(line); };
    m_run.context.pumpEvents = [] { platform::processEvents(); };
    m_run.pumpInput = [] { platform::processInputEvents(); };
    m_run.importFile = [this](const QString &path, const QString &rowText) { SaveThisFrameTP(path, rowText); };
    // A run disables the window by calling this with false, which also sets m_running; closeEvent
    // and reject then do nothing until it is re-enabled.
    m_run.setEnabled = [this](bool enabled) {
        m_running = !enabled;
        setWindowEnabled(enabled);
    };
    m_run.scrollTo = [this](int row) {
        if (QTreeWidgetItem *item = ListView1->topLevelItem(row))
            ListView1->scrollToItem(item);
    };

    // Esc reaches the flag also while the window is disabled for a run.
    qApp->installEventFilter(this);
    // Fixed start size, then the window is centred; the application-wide filter is removed again
    // in the destructor.
    resize(760, 520);
    app::centerOnScreen(this);
}

FramesCdImportWindow::~FramesCdImportWindow() { qApp->removeEventFilter(this); }

// Cancel returns without showing the window. Yes shows it and searches the volumes. No asks for a
// file and uses that file's folder; choosing something that is not a file leaves the path empty,
// which leads to the not-found message.
void FramesCdImportWindow::Open()
{
    setWindowEnabled(false);
    modTranslate::TranslateForm(this, true);
    setColumnTitles();

    const platform::Answer answer =
        platform::messageBox(framescd::openingQuestion(variant()), platform::Buttons::YesNoCancel,
                             framescd::questionTitle(variant()), platform::Icon::None);
    if (answer == platform::Answer::Cancel)
        return;
    if (answer == platform::Answer::Yes) {
        show();
        app::showHourglass();
        platform::processEvents();
        setWindowEnabled(true);
        CdDataPath = FindCD();
    } else {
        platform::FileRequest request;
        request.title = framescd::browseTitle(variant());
        const QString chosen = platform::prompt().chooseFile(request);
        if (chosen.isEmpty())
            return;
        const QFileInfo file(chosen);
        CdDataPath = file.isFile() ? file.absolutePath() : QString();
    }
    app::showDefaultPointer();
    platform::processEvents();

    if (CdDataPath.isEmpty()) {
        platform::messageBox(framescd::cdNotFoundText(variant()), platform::Buttons::Ok, Translate(QStringLiteral("CD not Found")));
        hide();
        return;
    }
    // A chosen folder comes back without a trailing slash, e.g. "/media/cd" becomes "/media/cd/",
    // while a root found by FindCD already ends in "/". Later path joins depend on the slash.
    if (!CdDataPath.endsWith(QLatin1Char('/')))
        CdDataPath += QLatin1Char('/');
    setWindowTitle(Translate(framescd::texts(variant()).foundCaption));
    show();
    // A missing index hides the window before the modal loop is entered.
    if (!LoadManufactuersTPlist()) {
        hide();
        return;
    }
    app::showDefaultPointer();
    setWindowEnabled(true);
    // Blocks until Exit (done) or reject ends the dialog.
    platform::execDialog(*this);
}

QString FramesCdImportWindow::FindCD()
{
    // Each folder looked in is shown as the window caption while the search runs.
    return framescd::FindCD(variant(), [this](const QString &caption) { setWindowTitle(caption); });
}

bool FramesCdImportWindow::LoadManufactuersTPlist()
{
    setWindowEnabled(false);
    app::showHourglass();
    platform::processEvents();
    ListView1->clear();

    // The index file name is found without regard to case. An unlistable folder is treated the
    // same as a folder without an index.
    const auto listing = framescd::volumeAccess().list(CdDataPath);
    const QString indexName = listing ? framescd::indexFileIn(*listing) : QString();
    if (indexName.isEmpty()) {
        app::showDefaultPointer();
        platform::messageBox(framescd::missingIndexText(variant()), platform::Buttons::Ok,
                             framescd::missingIndexTitle(variant()), platform::Icon::Critical);
        return false;
    }

    // Index rows keep their order and duplicates, so each entry gets one list row even when an
    // entry repeats.
    const QList<framescd::FramesCdIndexEntry> entries =
        framescd::FramesCdIndex(mod_Quarn_DB::ReadFileBytes(CdDataPath + indexName));
    framescd::StyleFiles styles(variant(), CdDataPath);
    int total = 0;
    for (const framescd::FramesCdIndexEntry &entry : entries) {
        platform::processEvents();
        auto *item = new QTreeWidgetItem(ListView1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setText(0, entry.manufacturer);
        item->setText(1, framescd::column2(variant(), CdDataPath, entry.firstField));
        item->setData(0, FirstFieldRole, entry.firstField);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        ListView1->scrollToItem(item);
        int count = 0;
        // styles.of is evaluated once per entry, in the loop's initializer. The loop only advances
        // the count so the caption can show it growing. Example: three files give captions with
        // counts 1, 2 and 3, and "3" in column 3.
        for (qsizetype i = 0, n = styles.of(entry.firstField).size(); i < n; ++i) {
            ++count;
            ++total;
            setWindowTitle(framescd::progressText(variant(), entry.manufacturer, count));
            platform::processEvents();
        }
        item->setText(2, QString::number(count));
    }

    // The totals line takes the number of list rows and the total number of files across all rows.
    Label3->setText(framescd::totalsLine(variant(), ListView1->topLevelItemCount(), total));
    setWindowTitle(Translate(framescd::texts(variant()).finalCaption));
    setWindowEnabled(true);
    app::showDefaultPointer();
    platform::processEvents();
    platform::messageBox(framescd::manufacturerListText(variant()), platform::Buttons::Ok,
                         Translate(QStringLiteral("Manufacturer List")), platform::Icon::Information);
    return true;
}

// One CdRow for each list row, in list order; ticked is read from column 0's check state.
QList<framescd::CdRow> FramesCdImportWindow::rows() const
{
    QList<framescd::CdRow> out;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ListView1->topLevelItem(i);
        out.append({item->text(0), item->text(1), item->data(0, FirstFieldRole).toString(),
                    item->checkState(0) == Qt::Checked});
    }
    return out;
}

int FramesCdImportWindow::ImportTCDataNow()
{
    // The checkbox state is copied into the context before every run, because the import reads it
    // for each file.
    m_run.context.OverwriteTraceCheck = OverwriteTraceCheck->isChecked();
    return framescd::ImportTCDataNow(m_run, rows());
}

void FramesCdImportWindow::SaveThisFrameTP(const QString &path, const QString &rowText)
{
    framesimport::SaveThisFrameTP(path, rowText, variant(), m_run.context);
}

void FramesCdImportWindow::Command1_Click()
{
    m_run.context.OverwriteTraceCheck = OverwriteTraceCheck->isChecked();
    framescd::StartImport(m_run, rows());
}

// Only highlighted rows change; rows that are not selected keep their tick. Focus then returns to
// the list.
void FramesCdImportWindow::tickHighlighted(bool ticked)
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (item->isSelected())
            item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }
    ListView1->setFocus();
}

bool FramesCdImportWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Esc in any widget whose top window is this dialog sets the flag and is consumed. QDialog
    // therefore never sees this Esc, so it does not close the window.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this) {
            AbortRequested = true;
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The title bar's close acts as Exit, and is ignored during a run.
void FramesCdImportWindow::closeEvent(QCloseEvent *event)
{
    // During a run the close request is refused; otherwise it closes as the base dialog does.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FramesCdImportWindow::reject()
{
    // Reject is ignored while a run is in progress, and otherwise ends the dialog as usual.
    if (!m_running)
        QDialog::reject();
}

frmImportVCATracingPoints::frmImportVCATracingPoints(QWidget *owner)
    : FramesCdImportWindow(framescd::Variant::Tracing, owner)
{
    setObjectName(QStringLiteral("frmImportVCATracingPoints"));
}

void frmImportVCATracingPoints::ShowImport(QWidget *owner)
{
    // The window lives on the stack for the whole Open call, which holds the modal loop, so it is
    // destroyed once the dialog has ended.
    frmImportVCATracingPoints window(owner);
    window.Open();
}

// Replaces the column headers with the variant's titles.
void frmImportVCATracingPoints::ListViewColumnNames() { ListView1->setHeaderLabels(framescd::columnTitles(variant())); }

frmImportVCADrillingPoints::frmImportVCADrillingPoints(QWidget *owner)
    : FramesCdImportWindow(framescd::Variant::Drilling, owner)
{
    setObjectName(QStringLiteral("frmImportVCADrillingPoints"));
}

void frmImportVCADrillingPoints::ShowImport(QWidget *owner)
{
    // As for tracing: Open runs the whole dialog before the stack window goes.
    frmImportVCADrillingPoints window(owner);
    window.Open();
}

void frmImportVCADrillingPoints::ListViewColumnHeaders()
{
    ListView1->setHeaderLabels(framescd::columnTitles(variant()));
}
