/*
 * Runs the main inventory window: a grid listing frame records from a recordset, filtered by a
 * search field and text and sorted by header clicks, with a preview of the current row's right-eye
 * outline and side-0 drill features. Buttons, Alt shortcuts and menus run edit, add, import,
 * export, delete, print, setup, calibration and user tasks, mostly inside a disabled-window span
 * with an hourglass. m_list and its recordset frrs hold the current row: the grid follows it
 * through syncGridRow, and m_syncingGrid stops the grid's own selection changes from moving it
 * back. Form_Load must run before the window is shown; IsLoading suppresses refreshes and redraws
 * until it finishes, and app::CurrentRecordId carries the record ID to the editor and imports.
 */
#include "inventory/frm_frame_inventory.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/file_helpers.h"
#include "base/illegal_chars.h"
#include "base/mouse_pointer.h"
#include "base/number_text.h"
#include "base/regional_settings.h"
#include "base/translate.h"
#include "base/twips.h"
#include "capture/frm_calibrate.h"
#include "capture/frm_calibrate_printer.h"
#include "db/db_connection.h"
#include "db/frame_rows.h"
#include "drill/drill_drawing.h"
#include "import/edger/frm_import_quarn_trace_data.h"
#include "import/frames/frm_import_vca_points.h"
#include "inventory/frame_export.h"
#include "inventory/command_line_job.h"
#include "inventory/frame_list_model.h"
#include "inventory/frame_list_preview.h"
#include "inventory/frame_preview.h"
#include "inventory/inventory_rules.h"
#include "jobs/tool_info.h"
#include "jobs/tool_setup_dialog.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "platform/wait.h"
#include "platform/window_stacking.h"
#include "records/frm_frame_edit_high_res.h"
#include "trace/packet_writer.h"
#include "trace/trace_picture_box.h"
#include "users/frm_administrator.h"
#include "users/frm_change_password.h"
#include "users/frm_get_password.h"
#include "users/user_session.h"
#include "widgets/bounded_text_delegate.h"
#include "widgets/center_window.h"
#include "widgets/disabled_window.h"
#include "widgets/frm_eyes_splash.h"
#include "widgets/frm_select_folder.h"
#include "widgets/key_preview.h"
#include "widgets/resize_controls.h"
#include "widgets/translate_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTimer>

using modTranslate::Translate;

namespace
{

// Button sizes and the tops of the two button rows are in twips; app::twipsRect converts them to
// pixels.
constexpr double ButtonWidth = 1785;
constexpr double ButtonHeight = 405;
constexpr double FirstRow = 9630;
constexpr double SecondRow = 10110;
// The inside of the window, below its menu bar.
constexpr double InsideWidth = 15210;
constexpr double InsideHeight = 10620;
// The caption line above the grid's columns.
constexpr double GridCaptionHeight = 300;
// The preview's heights in pixels: collapsed, and opened again.
constexpr int PreviewStrip = 20;
// PreviewStrip is both the collapsed height and the gap cmdHideUnhide_Click keeps above the grid's
// bottom edge.
constexpr int PreviewOpen = 302;

QFont italicArial(double pointSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setItalic(true);
    return font;
}

// Every button gets the same twip size and italic font and has auto-default turned off. A tip is
// set only when one is passed; Show All and the three import buttons get none.
QPushButton *button(QWidget *parent, const char *caption, double left, double top, const char *tip = nullptr)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setGeometry(app::twipsRect(left, top, ButtonWidth, ButtonHeight));
    b->setFont(italicArial(9.75));
    b->setAutoDefault(false);
    if (tip)
        b->setToolTip(QString::fromLatin1(tip));
    return b;
}

// The text is plain, so a caption is never read as rich text. Vertical centring is added to
// whatever horizontal alignment is passed in.
QLabel *label(QWidget *parent, const char *caption, const QRect &place, Qt::Alignment alignment)
{
    auto *l = new QLabel(QString::fromLatin1(caption), parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(place);
    l->setAlignment(alignment | Qt::AlignVCenter);
    l->setFont(italicArial(9.75));
    return l;
}

} // namespace

// The model has to exist before buildControls, because the grid takes it as its model. The height
// adds the menu bar's hint to the twip inside height, so the controls keep their twip positions
// below the menu.
frmFrameInventory::frmFrameInventory(QWidget *parent) : QMainWindow(parent)
{
    // A sizable border without a maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Vantrel"));
    setFont(italicArial(8.25));
    m_model = new inventory::FrameListModel(m_list, this);
    buildControls();
    buildMenus();
    resize(app::twipsToPixelsX(InsideWidth),
           app::twipsToPixelsY(InsideHeight) + menuBar()->sizeHint().height());

    // Once a second, Timer1_Timer shows the Edit button only while the list has rows.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmFrameInventory::Timer1_Timer);
    Timer1->start();

    // Every key passes this window before the control that has the focus.
    qApp->installEventFilter(this);
    // Alt+key presses that altShortcut recognises are taken by the preview object and passed to
    // Form_KeyUp, so the shortcuts work whichever control has the focus.
    new AltCommandPreview(this, [](int key) { return altShortcut(key, Qt::AltModifier) != nullptr; },
                          [this](int key) { Form_KeyUp(key, Qt::AltModifier); });
}

frmFrameInventory::~frmFrameInventory()
{
    // The filter sits on the application object, which outlives this window, so it is removed
    // here.
    qApp->removeEventFilter(this);
}

void frmFrameInventory::buildControls()
{
    auto *inside = new QWidget(this);
    setCentralWidget(inside);

    Label1[0] = label(inside, "Enter Search Criteria then press <Enter>", app::twipsRect(90, 120, 5655, 240),
                      Qt::AlignRight);
    Searchtxt = new QLineEdit(inside);
    Searchtxt->setGeometry(app::twipsRect(6000, 60, 2715, 360));
    Searchtxt->setToolTip(QStringLiteral("Enter search text (wildcard characters are _ and %)"));
    Label1[1] = label(inside, "Search Field:", app::twipsRect(8820, 120, 2715, 255), Qt::AlignRight);
    Combo1 = new QComboBox(inside);
    Combo1->setGeometry(app::twipsRect(11580, 60, 2745, 360));
    Combo1->setToolTip(QStringLiteral("Field selection for searching & sorting"));

    // The caption label takes the top GridCaptionHeight of the grid's twip rectangle, and the
    // table fills the rest.
    const QRect grid = app::twipsRect(-30, 495, 15225, 8805);
    const int captionHeight = app::twipsToPixelsY(GridCaptionHeight);
    DataGrid1Caption = new QLabel(inside);
    DataGrid1Caption->setTextFormat(Qt::PlainText);
    DataGrid1Caption->setAlignment(Qt::AlignCenter);
    DataGrid1Caption->setFrameShape(QFrame::Panel);
    DataGrid1Caption->setGeometry(grid.x(), grid.y(), grid.width(), captionHeight);
    DataGrid1 = new QTableView(inside);
    DataGrid1->setGeometry(grid.x(), grid.y() + captionHeight, grid.width(), grid.height() - captionHeight);
    DataGrid1->setModel(m_model);
    // Kept packet lines may run to megabytes: a cell lays out only what it can show.
    DataGrid1->setItemDelegate(new BoundedTextDelegate(DataGrid1));
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->horizontalHeader()->setSectionsClickable(true);
    DataGrid1->horizontalHeader()->setHighlightSections(false);
    // Rows are the font's line height plus six pixels.
    DataGrid1->verticalHeader()->setDefaultSectionSize(DataGrid1->fontMetrics().height() + 6);
    connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &frmFrameInventory::DataGrid1_HeadClick);
    connect(DataGrid1, &QTableView::doubleClicked, this, [this] { DataGrid1_DblClick(); });
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // A cleared current index is passed on as row -1, which gridCurrentRowChanged
                // ignores.
                gridCurrentRowChanged(current.isValid() ? current.row() : -1);
            });

    TracePic = new TracePictureBox(inside);
    TracePic->setGeometry(app::twipsRect(8250, 4035, 6735, 4995));
    TracePic->picture().setBackColor(Qt::black);
    TracePic->picture().setForeColor(Qt::white);
    cmdHideUnhide = new QPushButton(QStringLiteral("-"), TracePic);
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(9.75);
    courier.setBold(true);
    cmdHideUnhide->setFont(courier);
    const QSize hideSize = app::twipsSize(240, 255);
    // The toggle sits in the picture's top-right corner. Its text, "-" or "+", is the state that
    // cmdHideUnhide_Click reads.
    cmdHideUnhide->setGeometry(TracePic->width() - hideSize.width(), 0, hideSize.width(), hideSize.height());
    cmdHideUnhide->setAutoDefault(false);

    Label3 =
        label(inside, "Double click an item from the list above to view or edit the details of that item.",
              app::twipsRect(-30, 9285, 15435, 255), Qt::AlignHCenter);
    Label3->setAutoFillBackground(true);
    QPalette blue = Label3->palette();
    blue.setColor(QPalette::Window, Qt::blue);
    blue.setColor(QPalette::WindowText, Qt::white);
    Label3->setPalette(blue);

    Command4 = button(inside, "Refresh", 120, FirstRow, "Refresh the current list (Alt/R)");
    Command1 = button(inside, "Show All", 2010, FirstRow);
    Command9 = button(inside, "VCA Export", 3900, FirstRow, "Export Selected Frame to a VCA formated file");
    cmdQuarnExport =
        button(inside, "Frame Export", 5790, FirstRow, "Export Selected Frame to a Quarn VCA formated file");
    cmdJobExport =
        button(inside, "Job Export", 7650, FirstRow, "Export Selected Frame to a Quarn VCA formated file");
    cmdEdit = button(inside, "Edit Frame ", 11430, FirstRow, "Edit the selected frame (Alt/E)");
    // Edit starts hidden; Timer1_Timer shows it once the list has rows.
    cmdEdit->hide();
    Command3 = button(inside, "Add New", 13320, FirstRow, "Add a new frame (Alt/A)");
    Command5 = button(inside, "Print List", 120, SecondRow, "Print the current list (Alt/P)");
    Command8 = button(inside, "Delete All", 2010, SecondRow,
                      "Remove all items in the current list from the inventory");
    Command7 = button(inside, "VCA Import", 3900, SecondRow);
    Command6 = button(inside, "Frame Import", 5790, SecondRow);
    Command10 = button(inside, "Job Import", 7650, SecondRow);
    Label2 = label(inside, "", app::twipsRect(9510, 10080, 3735, 450), Qt::AlignLeft);
    Command2 = button(inside, "Exit", 13320, SecondRow, "Exit program (Alt/X)");

    // Each button's clicked signal is connected to its handler from this one table.
    const std::pair<QPushButton *, void (frmFrameInventory::*)()> handlers[] = {
        {Command1, &frmFrameInventory::Command1_Click},
        {Command2, &frmFrameInventory::Command2_Click},
        {Command3, &frmFrameInventory::Command3_Click},
        {Command4, &frmFrameInventory::Command4_Click},
        {Command5, &frmFrameInventory::Command5_Click},
        {Command6, &frmFrameInventory::Command6_Click},
        {Command7, &frmFrameInventory::Command7_Click},
        {Command8, &frmFrameInventory::Command8_Click},
        {Command9, &frmFrameInventory::Command9_Click},
        {Command10, &frmFrameInventory::Command10_Click},
        {cmdEdit, &frmFrameInventory::cmdEdit_Click},
        {cmdQuarnExport, &frmFrameInventory::cmdQuarnExport_Click},
        {cmdJobExport, &frmFrameInventory::cmdJobExport_Click},
        {cmdHideUnhide, &frmFrameInventory::cmdHideUnhide_Click},
    };
    for (const auto &[b, handler] : handlers)
        connect(b, &QPushButton::clicked, this, handler);
    // The list's first entry is selected as it is added: the handler runs then too.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &frmFrameInventory::Combo1_Click);
    // The picture overlaps the grid's lower right part, so it is raised above it.
    TracePic->raise();
}

void frmFrameInventory::buildMenus()
{
    const auto item = [this](QMenu *menu, const char *caption, void (frmFrameInventory::*handler)()) {
        QAction *a = menu->addAction(QString::fromLatin1(caption));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    mnuSetup = menuBar()->addMenu(QStringLiteral("Setup"));
    mnuSetupMenu = item(mnuSetup, "Setup Menu", &frmFrameInventory::mnuSetupMenu_Click);
    mnuSetupTools = item(mnuSetup, "Tools", &frmFrameInventory::mnuSetupTools_Click);

    mnuCalibrate = menuBar()->addMenu(QStringLiteral("Calibrate"));
    mnuCalibrateScreen = item(mnuCalibrate, "Screen", &frmFrameInventory::mnuCalibrateScreen_Click);
    mnuCalibratePrinter = item(mnuCalibrate, "Printer", &frmFrameInventory::mnuCalibratePrinter_Click);
    // The printer calibration entry exists but is never shown.
    mnuCalibratePrinter->setVisible(false);

    mnuImport = menuBar()->addMenu(QStringLiteral("Import"));
    mnuImportQuarnData =
        item(mnuImport, "Import Edger Frame Data", &frmFrameInventory::mnuImportQuarnData_Click);
    mnuImport->addSeparator();
    mnuImportJobData = item(mnuImport, "Import Edger Job Data", &frmFrameInventory::mnuImportJobData_Click);
    mnuImport->addSeparator();
    mnuImportVCATraceData =
        item(mnuImport, "Import VCA Trace Data", &frmFrameInventory::mnuImportVCATraceData_Click);
    mnuImport->addSeparator();
    mnuImportDrillingPoints = item(mnuImport, "Import FRAMES VCA Drilling Points",
                                   &frmFrameInventory::mnuImportDrillingPoints_Click);
    mnuImportTracingPoints = item(mnuImport, "Import FRAMES VCA Tracing Points CD",
                                  &frmFrameInventory::mnuImportTracingPoints_Click);

    mnuExport = menuBar()->addMenu(QStringLiteral("Export"));
    mnuQuarnExportSelected =
        item(mnuExport, "Export Selected Frame", &frmFrameInventory::mnuQuarnExportSelected_Click);
    mnuQuarnExportAllFrames =
        item(mnuExport, "Export All Frames", &frmFrameInventory::mnuQuarnExportAllFrames_Click);
    mnuExport->addSeparator();
    mnuJobExportSelected =
        item(mnuExport, "Export Selected Job", &frmFrameInventory::mnuJobExportSelected_Click);
    mnuQuarnExportAllJobs =
        item(mnuExport, "Export All Jobs", &frmFrameInventory::mnuQuarnExportAllJobs_Click);
    mnuExport->addSeparator();
    mnuExportSelectedFrame =
        item(mnuExport, "VCA Export Selected Frame", &frmFrameInventory::mnuExportSelectedFrame_Click);
    mnuExportVCATraceData =
        item(mnuExport, "VCA Export All Frames", &frmFrameInventory::mnuExportVCATraceData_Click);

    mnuSecurity = menuBar()->addMenu(QStringLiteral("Security"));
    mnuChangePassword = item(mnuSecurity, "Change Password", &frmFrameInventory::mnuChangePassword_Click);
    mnuEditUsers = item(mnuSecurity, "Edit Users", &frmFrameInventory::mnuEditUsers_Click);
}

// ---- Life cycle ----

std::optional<int> frmFrameInventory::ShowMainWindow()
{
    // The window deletes itself on close. If the load fails, it is deleted here instead and an
    // exit code is returned: the job result in command-line job mode, otherwise the startup exit
    // code. nullopt means the window is now shown.
    auto *window = new frmFrameInventory;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->Form_Load()) {
        delete window;
        return app::CommandLineJobMode ? app::ShapeEditorResult : mod_Quarn_Config::StartupExitCode;
    }
    app::centerOnScreen(window);
    window->show();
    return std::nullopt;
}

// Returns false, after Form_Unload, when a command-line job was handled or no user logged in. On
// true the caller shows the window.
bool frmFrameInventory::Form_Load()
{
    modTranslate::LoadTranslations();
    app::CommandLineJobFile = app::CommandLine;
    app::showHourglass();
    // IsLoading stops Combo1_Click from refreshing or saving with notice, and stops
    // DataGrid1_RowColChange from redrawing while the form fills.
    IsLoading = true;
    app::InstalledEdgerSoftware = DetectEdgerSoftware();
    mod_Quarn_Config::InitLensMaterials();
    mod_Quarn_ToolInfo::LoadToolTable();
    app::TracePointCount = 2400;
    inventory::ReadFolderSettings();
    // Adding the first item and selecting index 0 fire Combo1_Click. Under IsLoading it saves the
    // choice untold and skips the refresh.
    Combo1->addItems(inventory::SearchFields());
    Combo1->setCurrentIndex(0);
    // The window's own texts are translated before the list fills it: the
    // count caption and the preview show data, which never reach the
    // language file.
    modTranslate::TranslateForm(this, true);
    // The first listing is in descending order; each header click flips it.
    app::ListSortOrder = QStringLiteral("DESC");
    DataRefresh();
    setWindowTitle(app::AppCaption);

    // A command-line job is edited without a login and without the window ever being shown;
    // IsLoading is cleared before the unload.
    if (EditCommandLineJob()) {
        IsLoading = false;
        hide();
        app::showDefaultPointer();
        Form_Unload();
        return false;
    }

    CheckForDatabaseIssues();
    // The start's wait for another workstation's lock ends before the login.
    mod_Quarn_DB::EndStartLockWait();
    frmEyesSplash::showSplash();
    // The splash stays up for the wait before the login dialog opens.
    mod_Quarn_Config::Wait(3);
    frmEyesSplash::unloadSplash();

    app::LoggedIn = false;
    frmGetPassword::ShowLogin();
    app::showHourglass();
    platform::processEvents();
    // Without a successful login the window unloads and the start returns the startup exit code.
    if (!app::LoggedIn) {
        Form_Unload();
        return false;
    }
    app::showDefaultPointer();
    IsLoading = false;
    // The VCA commands are shown or hidden only after login, from the current setting.
    ApplyVCAVisibility();
    return true;
}

void frmFrameInventory::Form_Activate()
{
    if (frmEyesSplash::isLoaded())
        frmEyesSplash::unloadSplash();
    // Its own windows stay above it: an activation that arrives late, with a
    // window of its own already open, would otherwise cover that window.
    platform::bringToFront(this);
}

void frmFrameInventory::Form_Resize()
{
    mod_Quarn_Resize::ResizeFormControls(this);
}

void frmFrameInventory::Form_Unload(const QDateTime &now)
{
    // Runs once: both closeEvent and the failure paths of Form_Load reach this point.
    if (m_unloaded)
        return;
    m_unloaded = true;
    Timer1->stop();
    // The list is closed first, so the model reload leaves the grid showing the closed list.
    m_list.Close();
    m_model->Reload();
    // Stamps the log-out only while a user is logged in.
    mod_Security::LogOutLoggedInUser(now);
    mod_Quarn_RegionalSettings::RestoreLocale();
    app::showDefaultPointer();
    // A job ends the running event loop with its result. Before the loop
    // runs, the start returns the result itself: an exit then would end
    // nothing and only make every later modal run of the process return at once.
    if (app::CommandLineJobMode && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(app::ShapeEditorResult);
}

bool frmFrameInventory::event(QEvent *event)
{
    // Every activation runs Form_Activate before the base class handles the event.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QMainWindow::event(event);
}

void frmFrameInventory::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void frmFrameInventory::resizeEvent(QResizeEvent *event)
{
    // The base class runs first, so the new size is in place before the controls are resized to
    // it.
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

bool frmFrameInventory::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == DataGrid1 && key->key() == Qt::Key_Delete) {
            DataGrid1_KeyDown(key->key(), key->modifiers());
            return true;
        }
    }
    if (watched == Searchtxt && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return or Enter in the search box becomes key code 13 for Searchtxt_KeyPress and is
        // consumed, so the line edit does not handle it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Searchtxt_KeyPress(13);
            return true;
        }
    } else if ((watched == Searchtxt || watched == Combo1) && (type == QEvent::FocusIn || type == QEvent::FocusOut) &&
               m_focusSteps.run(watched, event)) {
        if (watched == Searchtxt && type == QEvent::FocusIn)
            Searchtxt_GotFocus();
        else if (watched == Combo1 && type == QEvent::FocusOut)
            Combo1_LostFocus();
    }
    return QMainWindow::eventFilter(watched, event);
}

frmFrameInventory::Handler frmFrameInventory::altShortcut(int keyCode, Qt::KeyboardModifiers shift)
{
    // Alt alone, or Alt with the keypad flag, qualifies. Alt+Shift or Ctrl+Alt gets no handler.
    if ((shift & ~Qt::KeypadModifier) != Qt::AltModifier)
        return nullptr;
    // Alt+A adds, E edits, P prints, R refreshes, S shows all and X exits.
    static const std::pair<int, Handler> shortcuts[] = {
        {Qt::Key_A, &frmFrameInventory::Command3_Click}, {Qt::Key_E, &frmFrameInventory::cmdEdit_Click},
        {Qt::Key_P, &frmFrameInventory::Command5_Click}, {Qt::Key_R, &frmFrameInventory::Command4_Click},
        {Qt::Key_S, &frmFrameInventory::Command1_Click}, {Qt::Key_X, &frmFrameInventory::Command2_Click},
    };
    for (const auto &[key, handler] : shortcuts)
        if (key == keyCode)
            return handler;
    return nullptr;
}

void frmFrameInventory::Form_KeyUp(int keyCode, Qt::KeyboardModifiers shift)
{
    if (const Handler handler = altShortcut(keyCode, shift))
        (this->*handler)();
}

void frmFrameInventory::Timer1_Timer()
{
    // The timer is stopped during the check and then started again, so the next tick is a full
    // second later.
    Timer1->stop();
    cmdEdit->setVisible(m_list.RowCount() > 0);
    Timer1->start();
}

int frmFrameInventory::DetectEdgerSoftware()
{
    return inventory::DetectEdgerSoftware(inventory::ProgramDriveRoot());
}

void frmFrameInventory::ApplyVCAVisibility()
{
    // The Import and Export menus are always visible; only the three VCA entries and the VCA
    // Import and VCA Export buttons follow the setting.
    for (QMenu *menu : {mnuImport, mnuExport})
        menu->menuAction()->setVisible(true);
    const bool hidden = inventory::VCACommandsHidden();
    for (QAction *a : {mnuImportVCATraceData, mnuExportVCATraceData, mnuExportSelectedFrame})
        a->setVisible(!hidden);
    for (QPushButton *b : {Command7, Command9})
        b->setVisible(!hidden);
}

// ---- The list ----

void frmFrameInventory::DataRefresh()
{
    app::showHourglass();
    platform::processEvents();
    // Lists rows whose chosen field matches the trimmed search text, in the current sort order.
    // The count caption is updated only when this returns true.
    const bool listed = m_list.Refresh(Combo1->currentText(), mod_Quarn_DB::TrimBlanks(Searchtxt->text()),
                                       app::ListSortOrder);
    // ReselectId, set by FindEditIDShowAll, moves the recordset to that ID once, after the
    // refresh, and is then cleared.
    if (!ReselectId.isEmpty()) {
        m_list.FindId(ReselectId);
        ReselectId.clear();
    }
    // The model is reloaded with captions from the fields; SetDatagridColumnNames then replaces
    // them with translated names.
    showRows(true);
    DrawTracePreview(0, TracePic);
    app::showDefaultPointer();
    platform::processEvents();
    SetDatagridColumnNames();
    if (listed)
        DataGrid1Caption->setText(m_list.CountCaption());
}

void frmFrameInventory::RefreshList()
{
    DataRefresh();
}

void frmFrameInventory::showRows(bool captionsFromFields)
{
    // m_syncingGrid keeps the model reload and the row selection from calling
    // gridCurrentRowChanged, which would move the recordset.
    m_syncingGrid = true;
    if (captionsFromFields) {
        m_model->Reload();
    } else {
        // Keep the captions: only the rows changed.
        QStringList captions;
        // The current captions are saved before the reload and put back afterwards, so translated
        // names survive a re-sort.
        for (int i = 0; i < m_model->columnCount(); ++i)
            captions << m_model->headerData(i, Qt::Horizontal).toString();
        m_model->Reload();
        for (int i = 0; i < captions.size(); ++i)
            m_model->SetColumnCaption(i, captions.at(i));
    }
    syncGridRow();
    m_syncingGrid = false;
}

void frmFrameInventory::syncGridRow()
{
    // The flag's earlier value is restored rather than cleared, so a call from inside showRows
    // leaves showRows' guard in place.
    const bool syncing = m_syncingGrid;
    m_syncingGrid = true;
    // The grid's current row follows the recordset's position; at eof the selection and current
    // index are cleared.
    const int row = m_list.frrs.eof() ? -1 : m_list.frrs.position();
    if (row >= 0) {
        DataGrid1->setCurrentIndex(m_model->index(row, 0));
    } else {
        DataGrid1->selectionModel()->clearSelection();
        DataGrid1->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    }
    m_syncingGrid = syncing;
}

void frmFrameInventory::gridCurrentRowChanged(int row)
{
    // Changes the code makes itself, and cleared selections, are ignored. A user's row change
    // moves the recordset and redraws the preview.
    if (m_syncingGrid || row < 0)
        return;
    m_list.MoveTo(row);
    DataGrid1_RowColChange();
}

QString frmFrameInventory::listCaption() const
{
    return DataGrid1Caption->text();
}

void frmFrameInventory::SetDatagridColumnNames()
{
    const QStringList &names = inventory::ColumnCaptionNames();
    // Caption i of the model gets the translation of name i, in list order.
    for (int i = 0; i < names.size(); ++i)
        m_model->SetColumnCaption(i, Translate(names.at(i)));
}

void frmFrameInventory::CheckForDatabaseIssues()
{
    // The list is refreshed after the check unless it reports that there are no rows.
    if (inventory::CheckForDatabaseIssues(m_list.frrs) != inventory::TypeCheck::NoRows)
        DataRefresh();
}

void frmFrameInventory::FindEditID()
{
    // Nothing is done when the ID's leading number is below zero.
    if (numtext::leadingNumber(app::CurrentRecordId) < 0)
        return;
    // The ID field is searched for this ID in ascending order. The header click on column 0 then
    // flips the order and sorts again before the record is found and shown, with its captions
    // kept.
    app::ListSortOrder = QStringLiteral("ASC");
    Searchtxt->setText(app::CurrentRecordId);
    Combo1->setCurrentIndex(Combo1->findText(QStringLiteral("ID")));
    DataRefresh();
    DataGrid1_HeadClick(0);
    m_list.FindId(app::CurrentRecordId);
    showRows(false);
}

void frmFrameInventory::FindEditIDShowAll()
{
    if (numtext::leadingNumber(app::CurrentRecordId) < 0)
        return;
    // The search text and field stay as they are; the refresh reselects this ID through
    // ReselectId.
    ReselectId = app::CurrentRecordId;
    DataRefresh();
}

void frmFrameInventory::Combo1_Click()
{
    // The load's own choice of the first field is no change of the user's: a
    // write of it not made goes untold.
    if (IsLoading)
        platform::SaveSettingUntold(QStringLiteral("LastSearchField"), Combo1->currentText());
    else
        platform::SaveSetting(QStringLiteral("LastSearchField"), Combo1->currentText());
    // A change of search field refreshes the list only when there is search text and the form is
    // not loading.
    if (!Searchtxt->text().isEmpty() && !IsLoading)
        DataRefresh();
}

void frmFrameInventory::Combo1_LostFocus()
{
    // Stored again: a write of the choice not made was told when it was chosen.
    platform::SaveSettingUntold(QStringLiteral("LastSearchField"), Combo1->currentText());
}

void frmFrameInventory::Searchtxt_GotFocus()
{
    // After the click that gave the focus has placed the caret.
    QTimer::singleShot(0, Searchtxt, &QLineEdit::selectAll);
}

void frmFrameInventory::Searchtxt_KeyPress(int keyAscii)
{
    // Only key code 13 acts. The trimmed text is written back, so the box shows exactly what is
    // searched.
    if (keyAscii != 13)
        return;
    Searchtxt->setText(mod_Quarn_DB::TrimBlanks(Searchtxt->text()));
    if (Searchtxt->text().isEmpty()) {
        platform::messageBox(
            Translate(QStringLiteral("The search criteria must contain at least 1 character!")),
            platform::Buttons::Ok, Translate(QStringLiteral("Insufficient Search Data")),
            platform::Icon::Critical);
        return;
    }
    DataRefresh();
}

void frmFrameInventory::Command1_Click()
{
    app::showHourglass();
    platform::processEvents();
    // Clearing the text lists every row in the chosen field's search.
    Searchtxt->clear();
    DataRefresh();
    app::showDefaultPointer();
}

void frmFrameInventory::Command4_Click()
{
    DataRefresh();
}

void frmFrameInventory::DataGrid1_DblClick()
{
    cmdEdit_Click();
}

void frmFrameInventory::DataGrid1_HeadClick(int colIndex)
{
    app::showHourglass();
    platform::processEvents();
    // Each header click flips the order, so clicking the same column twice sorts it one way and
    // then the other. A column that cannot be sorted still leaves the order flipped.
    app::flipListSortOrder();
    if (m_list.SortByColumn(colIndex, app::ListSortOrder)) {
        // Sorting changes only the row order, so the captions are kept.
        showRows(false);
    } else {
        platform::messageBox(
            Translate(QStringLiteral("That field cannot be used for sorting. Please try another.")),
            platform::Buttons::Ok, Translate(QStringLiteral("Sort Error")));
    }
    app::showDefaultPointer();
}

void frmFrameInventory::DataGrid1_RowColChange()
{
    if (!IsLoading)
        DrawTracePreview(0, TracePic);
}

// ---- Commands ----

void frmFrameInventory::Command2_Click()
{
    close();
}

void frmFrameInventory::cmdEdit_Click()
{
    if (m_list.RowCount() == 0)
        return;
    // The window stays disabled and the timer stopped while the editor runs; reset re-enables the
    // window after the timer restarts.
    std::optional<DisabledWindow> disabled(std::in_place, this);
    Timer1->stop();
    app::showHourglass();
    platform::processEvents();
    // The editor finds its record through app::CurrentRecordId.
    app::CurrentRecordId = m_list.CurrentId();
    showRecordEditor();
    app::showDefaultPointer();
    platform::processEvents();
    Timer1->start();
    disabled.reset();
}

void frmFrameInventory::connectRecordEditor(frmFrameEditHighRes &editor)
{
    // The editor calls back into this window to relist, re-find the record or export.
    editor.FindEditIDShowAll = [this] { FindEditIDShowAll(); };
    editor.FindEditID = [this] { FindEditID(); };
    editor.ExportFrameData = [this](short singleRow, int exportType) { ExportFrameData(singleRow, exportType); };
}

void frmFrameInventory::showRecordEditor()
{
    // With no current ID, no editor opens.
    if (app::CurrentRecordId.isEmpty())
        return;
    frmFrameEditHighRes editor(this);
    connectRecordEditor(editor);
    // The dialog runs only when the editor's load succeeds.
    if (editor.Form_Load())
        platform::execDialog(editor);
}

void frmFrameInventory::Command3_Click()
{
    app::showHourglass();
    std::optional<DisabledWindow> disabled(std::in_place, this);
    Timer1->stop();
    // The ID "-1" is what the editor receives for Add New, in place of a listed ID.
    app::CurrentRecordId = QStringLiteral("-1");
    showRecordEditor();
    Timer1->start();
    disabled.reset();
    app::showDefaultPointer();
}

void frmFrameInventory::runImport(void (frmFrameInventory::*openWindow)(), int edgerMode)
{
    std::optional<DisabledWindow> disabled(std::in_place, this);
    app::showHourglass();
    platform::processEvents();
    // A negative edgerMode leaves CurrentRecordId and ImportMode as they are. The menu handlers
    // pass 0 for frame data, 1 for VCA trace data and 2 for job data.
    if (edgerMode >= 0) {
        app::CurrentRecordId = QStringLiteral("-1");
        app::ImportMode = edgerMode;
    }
    (this->*openWindow)();
    // After the import window closes, the list is refreshed and the record in CurrentRecordId is
    // reselected.
    FindEditIDShowAll();
    app::showDefaultPointer();
    disabled.reset();
}

void frmFrameInventory::Command6_Click()
{
    mnuImportQuarnData_Click();
}

void frmFrameInventory::Command10_Click()
{
    mnuImportJobData_Click();
}

void frmFrameInventory::Command7_Click()
{
    mnuImportVCATraceData_Click();
}

void frmFrameInventory::mnuImportQuarnData_Click()
{
    runImport(&frmFrameInventory::showEdgerImport, 0);
}

void frmFrameInventory::mnuImportJobData_Click()
{
    runImport(&frmFrameInventory::showEdgerImport, 2);
}

void frmFrameInventory::mnuImportVCATraceData_Click()
{
    runImport(&frmFrameInventory::showEdgerImport, 1);
}

void frmFrameInventory::mnuImportDrillingPoints_Click()
{
    runImport(&frmFrameInventory::showDrillingPointsImport);
}

void frmFrameInventory::mnuImportTracingPoints_Click()
{
    runImport(&frmFrameInventory::showTracingPointsImport);
}

void frmFrameInventory::showDrillingPointsImport() { frmImportVCADrillingPoints::ShowImport(this); }

void frmFrameInventory::showTracingPointsImport() { frmImportVCATracingPoints::ShowImport(this); }

void frmFrameInventory::mnuSetupMenu_Click()
{
    // The setup dialog runs only when the hook is set. The VCA visibility and the preview are
    // applied again in either case.
    if (runSetupDialog)
        runSetupDialog(this);
    ApplyVCAVisibility();
    DrawTracePreview(0, TracePic);
}

void frmFrameInventory::mnuSetupTools_Click()
{
    frmToolSetup dialog(this);
    platform::execDialog(dialog);
}

void frmFrameInventory::mnuCalibrateScreen_Click()
{
    showScreenCalibration();
}

void frmFrameInventory::mnuCalibratePrinter_Click()
{
    showPrinterCalibration();
}

void frmFrameInventory::showScreenCalibration() { frmCalibrate::ShowCalibrate(this); }

void frmFrameInventory::showPrinterCalibration() { frmCalibratePrinter::ShowCalibratePrinter(this); }

void frmFrameInventory::mnuChangePassword_Click()
{
    frmChangePassword::ShowChangePassword(this);
}

void frmFrameInventory::mnuEditUsers_Click()
{
    showUserList();
}

void frmFrameInventory::showUserList() { frmAdministrator::ShowAdministrator(this); }

// ---- Exports, preview, deletion and printing ----

void frmFrameInventory::exportFrames(short option, int exportType)
{
    // An empty list exports nothing. The option is 1 for the selected row and 0 for every row; the
    // type is 0 for frame, 1 for VCA and 2 for job, as the menu handlers pass them.
    if (m_list.RowCount() == 0)
        return;
    ExportFrameData(option, exportType);
}

void frmFrameInventory::cmdQuarnExport_Click()
{
    mnuQuarnExportSelected_Click();
}

void frmFrameInventory::cmdJobExport_Click()
{
    mnuJobExportSelected_Click();
}

void frmFrameInventory::Command9_Click()
{
    mnuExportSelectedFrame_Click();
}

void frmFrameInventory::mnuQuarnExportSelected_Click()
{
    exportFrames(1, 0);
}

void frmFrameInventory::mnuQuarnExportAllFrames_Click()
{
    exportFrames(0, 0);
}

void frmFrameInventory::mnuJobExportSelected_Click()
{
    exportFrames(1, 2);
}

void frmFrameInventory::mnuQuarnExportAllJobs_Click()
{
    exportFrames(0, 2);
}

void frmFrameInventory::mnuExportSelectedFrame_Click()
{
    exportFrames(1, 1);
}

void frmFrameInventory::mnuExportVCATraceData_Click()
{
    exportFrames(0, 1);
}

bool frmFrameInventory::EditCommandLineJob()
{
    app::CommandLineJobFile = app::CommandLine;
    inventory::CommandLineJobServices services = inventory::DefaultJobServices();
    // Locating and editing the job's record go through this window's own finder and editor.
    services.findEditId = [this] { FindEditID(); };
    services.editRecord = [this] {
        frmFrameEditHighRes editor(this);
        connectRecordEditor(editor);
        // The list is never shown in job mode: its refresh at the editor's
        // close would only wait for a busy database.
        editor.FindEditIDShowAll = nullptr;
        editor.Form_Load();
        return inventory::JobEditOf(editor);
    };
    // The optional hook can change the services before the job runs.
    if (adjustJobServices)
        adjustJobServices(services);
    // A true result makes Form_Load unload the window without a login.
    return inventory::EditCommandLineJob(services);
}

void frmFrameInventory::ExportFrameData(short MyOption, int ExportType)
{
    inventory::ExportServices services = inventory::DefaultExportServices();
    services.chooseFolder = [this](const QString &start, const QString &title) {
        return mod_BrowseForFolder::BrowseForFolder(this, start, title);
    };
    services.setBusy = [this](bool busy) {
        if (busy)
            app::showHourglass();
        else
            app::showDefaultPointer();
        // While busy, m_busy holds this window disabled; it is enabled again when busy ends.
        setWindowEnabled(m_busy, this, !busy);
    };
    services.processEvents = [] { platform::processEvents(); };
    // The current position is saved first, so it can be restored after an all-rows export.
    const int current = m_list.frrs.eof() ? -1 : m_list.frrs.position();
    inventory::ExportFrameData(m_list.frrs, MyOption, ExportType, services);
    // An export of every row leaves the list after its last row: the row the
    // grid highlights becomes current again.
    if (current >= 0 && m_list.frrs.eof())
        m_list.MoveTo(current);
    // The grid selection is brought back in line with the recordset, whichever row it ended on.
    syncGridRow();
}

void frmFrameInventory::showEdgerImport()
{
    frmImportQuarnTraceData::ShowImport(this);
}

// ---- Preview ----

void frmFrameInventory::DrawTracePreview(short eye, TracePictureBox *picture)
{
    if (!picture)
        return;
    // The outline always comes from the current row's recordset columns. The drill features of
    // side 0 are then drawn over it on the same cleared picture.
    inventory::DrawPreviewOutline(picture->picture(), inventory::ReadPreviewLists(m_list.frrs, eye));
    DrawDrillHoles(0, picture);
}

void frmFrameInventory::DrawDrillHoles(short side, TracePictureBox *picture)
{
    const QString id = m_list.CurrentId();
    if (!picture || id.isEmpty()) // no current row: nothing to name
        return;
    // Every preview draw with a current row also sets the global record ID to that row.
    app::CurrentRecordId = id;
    const std::optional<qint32> frameId = mod_ConvertDrillPoints::FrameIdOf(id);
    // An ID that gives no frame number, or gives -1, draws no features.
    if (!frameId || *frameId == -1)
        return;
    inventory::DrawPreviewFeatures(picture->picture(), inventory::ReadPreviewFeatures(*frameId, side));
}

void frmFrameInventory::DrawRectangle(TracePictureBox *picture, double X1, double Y1, double X2, double Y2)
{
    if (picture)
        mod_ConvertDrillPoints::DrawDrillBox(picture->picture(), X1, Y1, X2, Y2);
}

void frmFrameInventory::cmdHideUnhide_Click()
{
    // The picture's bottom stays PreviewStrip pixels above the grid's bottom and its top moves.
    // For example, with the grid bottom at 600, collapsing puts the top at 560 (600-20-20) and
    // opening puts it at 278 (600-302-20).
    const int gridBottom = DataGrid1->y() + DataGrid1->height();
    // The button text is the state: "-" while open, so a click collapses.
    const bool collapse = cmdHideUnhide->text() == QLatin1String("-");
    const int height = collapse ? PreviewStrip : PreviewOpen;
    cmdHideUnhide->setText(QLatin1String(collapse ? "+" : "-"));
    TracePic->setGeometry(TracePic->x(), gridBottom - height - PreviewStrip, TracePic->width(), height);
    DrawTracePreview(0, TracePic);
    // Focus returns to the grid, so the keys go on working on the list.
    DataGrid1->setFocus();
}

// ---- Deleting and printing ----

void frmFrameInventory::DataGrid1_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    // Nothing is current on an empty list: nothing to ask about.
    if (keyCode != Qt::Key_Delete || m_list.CurrentId().isEmpty())
        return;
    const QString question =
        Translate(QStringLiteral("WARNING: If you delete this frame, it can not be recovered.")) +
        QStringLiteral("\n\n") + Translate(QStringLiteral("Are you sure you want to completely remove this frame?"));
    // The window is disabled only after a Yes; any other answer deletes nothing and skips the
    // refresh.
    std::optional<DisabledWindow> disabled;
    if (platform::messageBox(question, platform::Buttons::YesNoCancel, Translate(QStringLiteral("Delete Frame"))) ==
        platform::Answer::Yes) {
        disabled.emplace(this);
        app::showHourglass();
        platform::processEvents();
        app::CurrentRecordId = m_list.CurrentId();
        // An ID with no frame number deletes nothing, but the list is still refreshed. The frame
        // goes with its hole data rows; a failure shows its error number and text.
        if (const std::optional<qint32> id = mod_ConvertDrillPoints::FrameIdOf(app::CurrentRecordId)) {
            const mod_Quarn_DB::FrameDeletion result =
                mod_Quarn_DB::DeleteFrame(*id, mod_Quarn_DB::FrameRowsWith::HoleData);
            if (result.failed())
                mod_Quarn_Config::ShowSystemError(result.errorNumber, result.errorText);
        }
        DataRefresh();
    }
    // After the refresh, the new current row's ID becomes CurrentRecordId; on an empty list the
    // earlier value stays.
    const QString current = m_list.CurrentId();
    if (!current.isEmpty())
        app::CurrentRecordId = current;
    app::showDefaultPointer();
}

void frmFrameInventory::Command8_Click()
{
    const int count = m_list.RowCount();
    if (count < 1)
        return;
    const QString title = Translate(QStringLiteral("Delete All"));
    const QString question = Translate(QStringLiteral("Are you sure you want to delete all")) + QLatin1Char(' ') +
                             QString::number(count) + QLatin1Char(' ') +
                             Translate(QStringLiteral("frames shown in the current list?"));
    if (platform::messageBox(question, platform::Buttons::YesNoCancel, title) != platform::Answer::Yes)
        return;
    app::showHourglass();
    std::optional<DisabledWindow> disabled(std::in_place, this);
    platform::processEvents();
    int failures = 0;
    // Each ID without a frame number, or whose deletion fails, counts as one failure, and the loop
    // goes on with the rest. Events are processed after every row so the window keeps repainting.
    for (const QString &id : m_list.Ids()) {
        app::CurrentRecordId = id;
        const std::optional<qint32> frameId = mod_ConvertDrillPoints::FrameIdOf(id);
        if (!frameId || mod_Quarn_DB::DeleteFrame(*frameId, mod_Quarn_DB::FrameRowsWith::HoleData).failed())
            ++failures;
        platform::processEvents();
    }
    // Set to "-1" afterwards, so no deleted record stays current.
    app::CurrentRecordId = QStringLiteral("-1");
    DataRefresh();
    // With any failures, the count of failures is reported instead of the success message.
    if (failures == 0)
        platform::messageBox(Translate(QStringLiteral("All items requested items have been deleted.")),
                             platform::Buttons::Ok, title);
    else
        platform::messageBox(QString::number(failures) + QLatin1Char(' ') +
                                 Translate(QStringLiteral("frames could not be deleted.")),
                             platform::Buttons::Ok, title, platform::Icon::Critical);
    app::showDefaultPointer();
    disabled.reset();
    platform::processEvents();
}

bool frmFrameInventory::DeleteThisRecord(const QString &TempID)
{
    const std::optional<qint32> id = mod_ConvertDrillPoints::FrameIdOf(TempID);
    // True only when at least one row was deleted. This uses DrillData rows, not the HoleData rows
    // that the grid's deletions use.
    return id && mod_Quarn_DB::DeleteFrame(*id, mod_Quarn_DB::FrameRowsWith::DrillData).deleted > 0;
}

void frmFrameInventory::Command5_Click()
{
    if (m_list.RowCount() == 0)
        return;
    // The report gets every row of the list. The list then returns to its first row, the grid
    // follows and the preview is redrawn for that row.
    FrameListPreview::ShowReport(ReportRows(m_list.frrs), this);
    m_list.MoveTo(0);
    syncGridRow();
    DataGrid1_RowColChange();
}
