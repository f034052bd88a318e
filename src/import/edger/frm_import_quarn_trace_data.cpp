/*
 * Builds the edger import dialog with twips geometry: a folder list on the left feeds a checkable
 * file list sorted by date. Start Import passes the listed rows to edgerimport::StartImport, which
 * calls back ImportDataNow. That runs edgerimport::ImportDataNow with the `importer` callback for
 * each file. During a run m_running is set, the window is disabled and an application-wide event
 * filter turns Esc into app::ImportAbortRequested. Closing and done() are refused until the run
 * ends. Form_Unload then saves the folder for app::ImportMode and resets the mode, at most once.
 */
#include "import/edger/frm_import_quarn_trace_data.h"

#include "base/app_globals.h"
#include "base/mouse_pointer.h"
#include "base/translate.h"
#include "base/twips.h"
#include "platform/modal.h"
#include "platform/settings_store.h"
#include "platform/wait.h"
#include "widgets/center_window.h"
#include "widgets/disabled_window.h"
#include "widgets/drive_folder_list.h"
#include "widgets/translate_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace
{

enum Column { NameColumn = 0, SizeColumn = 1, DateColumn = 2 };

// Every label font is Arial; 8.25 pt unless a size is given.
QFont arial(bool bold, bool italic, double size = 8.25)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

template <class W>
W *place(W *widget, const char *name, double left, double top, double width, double height)
{
    // The object name lets TranslateForm and tests find the widget; the rectangle is given in
    // twips and converted to pixels.
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(app::twipsRect(left, top, width, height));
    return widget;
}

} // namespace

frmImportQuarnTraceData::frmImportQuarnTraceData(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmImportQuarnTraceData"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    setFixedSize(app::twipsSize(9510, 6510));

    Label1[0] = place(new QLabel(QStringLiteral("Step 1: Select the directory on the left that contains the files "
                                                "you want to import."),
                                 this),
                      "Label1_0", 210, 30, 6585, 210);
    Label1[1] = place(new QLabel(QStringLiteral("Step 2: Place a check mark next to each file you want to import, "
                                                "then left click Start Import."),
                                 this),
                      "Label1_1", 210, 240, 7425, 210);
    // adjustSize after the bold font resizes each step label to its text rather than the placed
    // width.
    for (QLabel *label : Label1) {
        label->setFont(arial(true, false));
        label->adjustSize();
    }
    Label3 = place(new QLabel(this), "Label3", 3360, 510, 5985, 465);
    Label3->setFont(arial(false, true, 9.75));
    Label3->setWordWrap(true);

    Folders = place(new DriveFolderList(this), "Folders", 0, 570, 3075, 4590);
    ListView1 = place(new QTreeWidget(this), "ListView1", 3060, 1020, 6465, 4155);
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(3);
    // Extended selection lets several rows be highlighted for Select Highlighted.
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Size"),
                                QStringLiteral("Date (yyyy/mm/dd)")});
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSortIndicatorShown(true);
    ListView1->header()->setStretchLastSection(false);
    const std::array<double, 3> widths{3440, 1050, 1890};
    for (int column = 0; column < 3; ++column)
        ListView1->setColumnWidth(column, app::twipsToPixelsX(widths[static_cast<std::size_t>(column)]));
    ListView1->headerItem()->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            &frmImportQuarnTraceData::ListView1_ColumnClick);

    Label2 = place(new QLabel(QStringLiteral("Location Selected:"), this), "Label2", -60, 5190, 1455, 255);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setFont(arial(false, true));
    ImportDirtxt = place(new QLineEdit(this), "ImportDirtxt", 1410, 5130, 8115, 315);
    ImportDirtxt->setReadOnly(true);
    // Shows the open folder only; the folder list is the one way to change it.
    ImportDirtxt->setEnabled(false);
    CmdSelectAll = place(new QPushButton(QStringLiteral("Select All"), this), "CmdSelectAll", 120, 5520, 1545, 435);
    Command3 = place(new QPushButton(QStringLiteral("Unselect All"), this), "Command3", 120, 6000, 1545, 435);
    Command4 = place(new QPushButton(QStringLiteral("Select Highlighted"), this), "Command4", 1800, 5670, 1635, 615);
    OverwriteTraceCheck =
        place(new QCheckBox(QStringLiteral("Overwrite existing data"), this), "OverwriteTraceCheck", 3600, 5610, 2265, 705);
    OverwriteTraceCheck->setChecked(true);
    Command1 = place(new QPushButton(QStringLiteral("Start Import"), this), "Command1", 6450, 5760, 1395, 555);
    Command2 = place(new QPushButton(QStringLiteral("Exit"), this), "Command2", 8010, 5760, 1395, 555);
    // No button becomes the default when it has focus, so Enter does not press the focused button.
    for (QPushButton *button : {CmdSelectAll, Command3, Command4, Command1, Command2})
        button->setAutoDefault(false);

    connect(CmdSelectAll, &QPushButton::clicked, this, &frmImportQuarnTraceData::CmdSelectAll_Click);
    connect(Command3, &QPushButton::clicked, this, &frmImportQuarnTraceData::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmImportQuarnTraceData::Command4_Click);
    connect(Command1, &QPushButton::clicked, this, &frmImportQuarnTraceData::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmImportQuarnTraceData::Command2_Click);
    connect(Folders, &DriveFolderList::folderOpened, this, &frmImportQuarnTraceData::Dir1_Change);

    // The default per-file import. ImportDataNow copies `importer` at the start of each run, so a
    // replacement set after construction is used.
    importer = [this](const QString &path, const QString &name) { ImportThisQuarnJobFile(path, name); };

    // The load.
    modTranslate::TranslateForm(this, true);
    ListViewColumnHeaders();
    // An empty key means no remembered folder and no caption for this mode; the folder list stays
    // where it opened.
    const QString key = edgerimport::ImportFolderKey(app::ImportMode);
    if (!key.isEmpty()) {
        Folders->openFolder(platform::GetSetting(key, app::SaveFolder), FolderBrowser::Fallback::KeepCurrent);
        setWindowTitle(modTranslate::Translate(edgerimport::ImportCaption(app::ImportMode)));
    }
    // Fills the list for whichever folder is now open, whether or not the remembered one could be
    // opened.
    Dir1_Change(Folders->openFolder());
    app::centerOnScreen(this);
    app::showDefaultPointer();
}

frmImportQuarnTraceData::~frmImportQuarnTraceData()
{
    // Removes the filter in case the dialog ends while it is installed; Qt ignores the call when
    // no filter is in place.
    qApp->removeEventFilter(this);
}

void frmImportQuarnTraceData::ShowImport(QWidget *owner)
{
    // The dialog lives on the stack for the modal run and is destroyed when execDialog returns.
    frmImportQuarnTraceData dialog(owner);
    platform::execDialog(dialog);
}

void frmImportQuarnTraceData::ListViewColumnHeaders()
{
    QTreeWidgetItem *header = ListView1->headerItem();
    const char *captions[] = {"File Name", "Size", "Date (yyyy/mm/dd)"};
    // The column guard avoids writing captions past the header's columns.
    for (int column = 0; column < 3 && column < ListView1->columnCount(); ++column)
        header->setText(column, modTranslate::Translate(QLatin1String(captions[column])));
}

void frmImportQuarnTraceData::Dir1_Change(const QString &path)
{
    ImportDirtxt->setText(path);
    ListView1->clear();
    // Every row starts unchecked; only the name column carries the check box.
    for (const edgerimport::FileRow &file : edgerimport::ListFolderFiles(path)) {
        auto *item = new QTreeWidgetItem(QStringList{file.name, file.size, file.date});
        item->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(NameColumn, Qt::Unchecked);
        ListView1->addTopLevelItem(item);
    }
    // The new list is sorted by date in the current shared order. The header's sort indicator is
    // not moved here.
    ListView1->sortItems(DateColumn, m_sortOrder);
}

void frmImportQuarnTraceData::ListView1_ColumnClick(int column)
{
    // One order is shared by all columns, so a click flips it even on a new column. Clicking Size
    // after an ascending Name sort gives descending Size.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    ListView1->sortItems(column, m_sortOrder);
    ListView1->header()->setSortIndicator(column, m_sortOrder);
}

void frmImportQuarnTraceData::setAllChecked(bool checked)
{
    // An empty list shows no hourglass.
    if (ListView1->topLevelItemCount() == 0)
        return;
    app::showHourglass();
    // Lets the hourglass appear before the loop, which does not yield.
    platform::processEvents();
    ListView1->setEnabled(false);
    for (int row = 0; row < ListView1->topLevelItemCount(); ++row)
        ListView1->topLevelItem(row)->setCheckState(NameColumn, checked ? Qt::Checked : Qt::Unchecked);
    ListView1->setEnabled(true);
    // Repaints so the new check marks show at once.
    ListView1->viewport()->update();
    app::showDefaultPointer();
}

void frmImportQuarnTraceData::CmdSelectAll_Click() { setAllChecked(true); }

void frmImportQuarnTraceData::Command3_Click() { setAllChecked(false); }

void frmImportQuarnTraceData::Command4_Click()
{
    // Only adds checks; rows already checked but not highlighted stay checked.
    for (QTreeWidgetItem *item : ListView1->selectedItems())
        item->setCheckState(NameColumn, Qt::Checked);
    ListView1->setFocus();
}

QList<edgerimport::ListedFile> frmImportQuarnTraceData::listedFiles() const
{
    QList<edgerimport::ListedFile> rows;
    for (int row = 0; row < ListView1->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = ListView1->topLevelItem(row);
        // Only the name and check state go to the import, in the sorted order shown.
        rows.append({item->text(NameColumn), item->checkState(NameColumn) == Qt::Checked});
    }
    return rows;
}

void frmImportQuarnTraceData::ImportThisQuarnJobFile(const QString &FileName, const QString &JobFileName)
{
    edgerimport::ImportContext context;
    // Each file builds a fresh context from the check box. Copying the import's final choice back
    // to the box carries any change to later files of the run.
    context.OverwriteTraceCheck = OverwriteTraceCheck->isChecked();
    context.CommandLineJobMode = app::CommandLineJobMode;
    context.setStatus = [this](const QString &text) { Label3->setText(text); };
    context.processEvents = [] { platform::processEvents(); };
    edgerimport::ImportThisQuarnJobFile(FileName, JobFileName, context);
    OverwriteTraceCheck->setChecked(context.OverwriteTraceCheck);
}

int frmImportQuarnTraceData::ImportDataNow()
{
    edgerimport::ImportLoop loop;
    loop.folder = Folders->openFolder();
    loop.importFile = importer;
    loop.processEvents = [] { platform::processInputEvents(); };
    loop.setStatus = [this](const QString &text) { Label3->setText(text); };

    // While the window is disabled, Esc reaches it through the application.
    m_running = true;
    qApp->installEventFilter(this);
    // The optional lets the window be re-enabled at a chosen point, after the filter is removed,
    // rather than at scope exit.
    std::optional<DisabledWindow> disabled(std::in_place, this);
    app::showHourglass();
    platform::processEvents();
    const int result = edgerimport::ImportDataNow(listedFiles(), loop);
    qApp->removeEventFilter(this);
    disabled.reset();
    app::showDefaultPointer();
    // Cleared last, so done() from Command1_Click works only after the window is enabled again.
    m_running = false;
    return result;
}

void frmImportQuarnTraceData::Command1_Click()
{
    // StartImport runs ImportDataNow synchronously through the callback, so m_running is already
    // false when done() is reached.
    if (edgerimport::StartImport(listedFiles(), [this] { return ImportDataNow(); },
                                 OverwriteTraceCheck->isChecked()))
        done(QDialog::Accepted);
}

// Ignored during a run, as done() returns early then.
void frmImportQuarnTraceData::Command2_Click() { done(QDialog::Rejected); }

void frmImportQuarnTraceData::keyPressEvent(QKeyEvent *event)
{
    // Esc asks for an abort; it never closes the window.
    if (event->key() == Qt::Key_Escape) {
        // Sets the abort flag even when no run is going; the event is not passed on, so QDialog
        // never turns Esc into reject().
        app::ImportAbortRequested = true;
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmImportQuarnTraceData::eventFilter(QObject *watched, QEvent *event)
{
    // A box shown meanwhile (the abort question) takes its own Esc.
    const QWidget *modal = QApplication::activeModalWidget();
    // Esc is taken only during a run and while no other modal box is active. Returning true stops
    // it reaching any widget.
    if (m_running && (!modal || modal == this) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        app::ImportAbortRequested = true;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmImportQuarnTraceData::closeEvent(QCloseEvent *event)
{
    // Closing in the middle of a file would lose it: wait for the run.
    if (m_running) {
        // Refuses the title-bar close until m_running is cleared.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmImportQuarnTraceData::done(int result)
{
    // Any accept or reject during a run is dropped, not queued.
    if (m_running)
        return;
    // Runs before QDialog::done, so the folder is saved while the folder list still exists.
    Form_Unload();
    QDialog::done(result);
}

void frmImportQuarnTraceData::Form_Unload()
{
    // The guard keeps a second done() from saving or resetting again.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // A command-line job leaves app::ImportMode and the stored folder untouched; m_unloaded is
    // still set.
    if (app::CommandLineJobMode)
        return;
    const QString key = edgerimport::ImportFolderKey(app::ImportMode);
    if (!key.isEmpty())
        platform::SaveSetting(key, Folders->openFolder());
    // Resets the mode only after its key was used to save the folder.
    app::ImportMode = 0;
    app::showDefaultPointer();
    platform::processEvents();
}
