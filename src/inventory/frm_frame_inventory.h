#pragma once
// The main window: the searchable frame list, its menus and buttons. Its load
// finishes the program's start (translations, edger software, tables, the
// first list, splash and login); closing it stamps the log-out and ends the
// program.

#include "inventory/command_line_job.h"
#include "inventory/frame_list.h"
#include "widgets/disabled_window.h"
#include "widgets/focus_steps.h"

#include <QDateTime>
#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>

class QAction;
class frmFrameEditHighRes;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
class TracePictureBox;

namespace inventory
{
class FrameListModel;
}

class frmFrameInventory : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmFrameInventory(QWidget *parent = nullptr);
    ~frmFrameInventory() override;

    // Creates the main window and runs its load; shows it when it stays
    // loaded. nullopt then, else the code the process ends with: the
    // shape-editor result after a command-line job, 3 after a refused login.
    static std::optional<int> ShowMainWindow();

    // The setup dialog belongs to the shell, which installs how it is run
    // (modal, over `parent`) before the window loads; unset, the menu item
    // does nothing but re-apply the settings.
    static inline std::function<void(QWidget *parent)> runSetupDialog;

    // The load in its order; false when the window unloaded itself during it
    // (command-line job done, or login refused).
    bool Form_Load();
    void Form_Activate();
    void Form_Resize();
    // Closes the list, stamps the logged-in user's log-out, restores the
    // regional values; in command-line job mode ends the event loop with the
    // shape-editor result. Runs once.
    void Form_Unload(const QDateTime &now = QDateTime::currentDateTime());
    // Alt with A, E, P, R, S or X (no other modifier) runs its command.
    void Form_KeyUp(int keyCode, Qt::KeyboardModifiers shift);
    bool Unloaded() const { return m_unloaded; }

    // 0 none, 1 only the Quarn edger program, 2 Tavix (a Tavix window open).
    int DetectEdgerSoftware();
    // Shows the VCA commands, then hides them again while "DisableVCA" is 1.
    void ApplyVCAVisibility();

    // The list.
    void DataRefresh();
    void RefreshList();
    void FindEditID();
    void FindEditIDShowAll();
    void SetDatagridColumnNames();
    void CheckForDatabaseIssues();
    db::Recordset &frrs() { return m_list.frrs; }
    inventory::FrameListModel *listModel() const { return m_model; }
    QString listCaption() const;

    // Windows and work of other parts of the program, reached by their names.
    // The command-line job: false while the program is to start normally.
    bool EditCommandLineJob();
    // Tests replace services of the command-line job (the real ones are set first).
    static inline std::function<void(inventory::CommandLineJobServices &)> adjustJobServices;
    void ExportFrameData(short MyOption, int ExportType);

    // The preview: the current row's outline, shelf and box of an eye (0
    // right, 1 left) and its right eye's drill features; sets CurrentRecordId
    // to the row shown (unchanged when no row is current).
    void DrawTracePreview(short eye, TracePictureBox *picture);
    // The current row's drill features of a side (0 right, else left).
    void DrawDrillHoles(short side, TracePictureBox *picture);
    void DrawRectangle(TracePictureBox *picture, double X1, double Y1, double X2, double Y2);

    // Deletes the frame row `TempID` with its drill rows, all or nothing; its
    // hole rows stay. False when no frame row was deleted (an ID without a
    // row still loses its drill rows).
    bool DeleteThisRecord(const QString &TempID);

    // Event handlers (tests call them directly).
    void Timer1_Timer();
    void Combo1_Click();
    void Combo1_LostFocus();
    void Searchtxt_GotFocus();
    void Searchtxt_KeyPress(int keyAscii);
    void DataGrid1_DblClick();
    void DataGrid1_HeadClick(int colIndex);
    void DataGrid1_RowColChange();
    // The Delete key asks and deletes the current frame; other keys do nothing.
    void DataGrid1_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void Command1_Click();  // Show All
    void Command2_Click();  // Exit
    void Command3_Click();  // Add New
    void Command4_Click();  // Refresh
    void Command5_Click();  // Print List
    void Command6_Click();  // Frame Import
    void Command7_Click();  // VCA Import
    void Command8_Click();  // Delete All
    void Command9_Click();  // VCA Export
    void Command10_Click(); // Job Import
    void cmdEdit_Click();
    void cmdQuarnExport_Click();
    void cmdJobExport_Click();
    void cmdHideUnhide_Click();
    void mnuSetupMenu_Click();
    void mnuSetupTools_Click();
    void mnuCalibrateScreen_Click();
    void mnuCalibratePrinter_Click();
    void mnuImportQuarnData_Click();
    void mnuImportJobData_Click();
    void mnuImportVCATraceData_Click();
    void mnuImportDrillingPoints_Click();
    void mnuImportTracingPoints_Click();
    void mnuQuarnExportSelected_Click();
    void mnuQuarnExportAllFrames_Click();
    void mnuJobExportSelected_Click();
    void mnuQuarnExportAllJobs_Click();
    void mnuExportSelectedFrame_Click();
    void mnuExportVCATraceData_Click();
    void mnuChangePassword_Click();
    void mnuEditUsers_Click();

    // True from the first step of the load until the login succeeded.
    bool IsLoading = false;
    // The row to select after the next refresh; "" for none.
    QString ReselectId;

    std::array<QLabel *, 2> Label1{};
    QLineEdit *Searchtxt = nullptr;
    QComboBox *Combo1 = nullptr;
    QLabel *DataGrid1Caption = nullptr;
    QTableView *DataGrid1 = nullptr;
    TracePictureBox *TracePic = nullptr;
    QPushButton *cmdHideUnhide = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *Command8 = nullptr;
    QPushButton *Command9 = nullptr;
    QPushButton *Command10 = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdQuarnExport = nullptr;
    QPushButton *cmdJobExport = nullptr;
    QTimer *Timer1 = nullptr;

    QMenu *mnuSetup = nullptr;
    QAction *mnuSetupMenu = nullptr;
    QAction *mnuSetupTools = nullptr;
    QMenu *mnuCalibrate = nullptr;
    QAction *mnuCalibrateScreen = nullptr;
    QAction *mnuCalibratePrinter = nullptr;
    QMenu *mnuImport = nullptr;
    QAction *mnuImportQuarnData = nullptr;
    QAction *mnuImportJobData = nullptr;
    QAction *mnuImportVCATraceData = nullptr;
    QAction *mnuImportDrillingPoints = nullptr;
    QAction *mnuImportTracingPoints = nullptr;
    QMenu *mnuExport = nullptr;
    QAction *mnuQuarnExportSelected = nullptr;
    QAction *mnuQuarnExportAllFrames = nullptr;
    QAction *mnuJobExportSelected = nullptr;
    QAction *mnuQuarnExportAllJobs = nullptr;
    QAction *mnuExportSelectedFrame = nullptr;
    QAction *mnuExportVCATraceData = nullptr;
    QMenu *mnuSecurity = nullptr;
    QAction *mnuChangePassword = nullptr;
    QAction *mnuEditUsers = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    using Handler = void (frmFrameInventory::*)();
    // The command of an Alt shortcut (Alt alone with A, E, P, R, S or X); nullptr otherwise.
    static Handler altShortcut(int keyCode, Qt::KeyboardModifiers shift);

    void buildControls();
    void buildMenus();
    // Shows the list's rows and selects its current row in the grid.
    void showRows(bool captionsFromFields);
    // Selects the list's current row in the grid (none when it has none).
    void syncGridRow();
    void gridCurrentRowChanged(int row);
    // An import window, then the list again with the row the import left in
    // CurrentRecordId. The edger import (mode 0 to 2) starts on no record.
    void runImport(void (frmFrameInventory::*openWindow)(), int edgerMode = -1);
    void exportFrames(short option, int exportType);
    // The FRAMES CD import windows.
    void showDrillingPointsImport();
    void showTracingPointsImport();
    // The edger import dialog for app::ImportMode.
    void showEdgerImport();

    // The record editor on app::CurrentRecordId, modally; an empty ID opens nothing.
    void showRecordEditor();
    void connectRecordEditor(frmFrameEditHighRes &editor);
    // Windows that this build does not have yet: each opens nothing.
    void showScreenCalibration();
    void showPrinterCalibration();
    void showUserList();

    inventory::FrameList m_list;
    inventory::FrameListModel *m_model = nullptr;
    bool m_unloaded = false;
    bool m_syncingGrid = false;
    // The window disabled by an export's busy step.
    std::optional<DisabledWindow> m_busy;
    // The search box's entering and the search field list's leaving.
    FocusSteps m_focusSteps;
};
