#pragma once
// The record editor: one FrameInventory row with both eyes' previews, the
// frame and job fields, the commands and the hidden detail tabs. The window
// owns the widgets; the row, the fields and the rules live in RecordModel.

#include "records/record_model.h"
#include "records/field_input.h"
#include "records/record_preview.h"
#include "widgets/disabled_window.h"

#include <memory>

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QTabWidget;
class QTimer;
class FocusGuard;
class TracePictureBox;
class clsTextBox;
namespace records {
class JobSettingsBinder;
}

class frmFrameEditHighRes : public QDialog
{
    Q_OBJECT
public:
    explicit frmFrameEditHighRes(QWidget *parent = nullptr);
    ~frmFrameEditHighRes() override;

    records::RecordModel &model() { return m_model; }

    // What the main window does for the editor (unset: nothing).
    std::function<void()> FindEditIDShowAll;
    std::function<void()> FindEditID;
    std::function<void(short singleRow, int exportType)> ExportFrameData;
    // Prepares the printer chosen for Print (tests print to a file).
    std::function<void(QPrinter &)> preparePrinter;

    // The load in its order. False when the window unloaded itself during it
    // (the command-line run).
    bool Form_Load();
    // The command-line run kept whether it stored the row.
    bool CommandLineSaved() const { return m_commandLineSaved; }
    // The command-line run ended because the user declined to create a shape.
    bool CommandLineDeclined() const { return m_model.ShapeDeclined; }
    // The command-line run saved without success and stored nothing.
    bool CommandLineSaveFailed() const { return m_model.JobSaveFailed; }
    // A save of the command-line run found the row changed at another workstation.
    bool CommandLineRowChangedElsewhere() const { return m_model.RowChangedElsewhere; }
    bool Unloaded() const { return m_unloaded; }

    void OpenFrameRecord();
    void SetTabCaptions();
    void AddNewRecord();
    void BeginEdit();
    void SetSaveButton(bool hide);
    // Copies the model into the widgets.
    void showModel();

    // The previews.
    records::RecordPreview &preview() { return *m_preview; }
    void RefreshBoth();
    void DrawShape(int eye);
    void RefreshGrid();
    void Create50mmCircle();
    void DisplayEdgeType();
    void TracePic_MouseDown(int Index);
    void TracePic_GotFocus(int Index);
    void TracePic_MouseMove(int Index, Qt::MouseButtons buttons);
    // The export, Save New and Save buttons.
    void SetExportButtons();
    void UnselectComboBoxText();

    // Commands. Each does nothing while another command of the window runs.
    bool cmdUpdate_Click(); // Save; true when the row was stored
    void Command1_Click();  // Exit
    void cmdPrint_Click();
    void Command9_Click();  // Edit Shape and Drill Features
    void Command6_Click();  // Scan Drawing
    void Command7_Click();  // Import Image or .DXF File
    void Command8_Click();  // Save New
    void Command4_Click();  // Remove All
    void Command5_Click();  // Remove Right
    void FrameExportCommand_Click();
    void JobExportCommand_Click();
    void VCAExportCommand_Click();
    void Timer1_Timer();

    // Field input. Each returns true when the event is consumed.
    void txtFields_GotFocus(int Index);
    void txtFields_LostFocus(int Index);
    bool txtFields_KeyDown(int Index, int key);
    bool txtFields_Validate(int Index); // false: refused, the focus stays
    void ComboFields_GotFocus(int Index);
    void ComboFields_LostFocus(int Index);
    bool ComboFields_KeyDown(int Index, int key);
    void ComboFields_KeyUp(int Index);
    void ComboFields_Validate(int Index);
    void Checkfields_Click(int Index);
    void Checkfields_GotFocus(int Index);
    void Checkfields_LostFocus(int Index);
    bool Checkfields_KeyDown(int Index, int key);
    void Checkfields_Validate(int Index);
    // Looks a UPC up for the validation (tests replace it).
    records::UpcLookup upcExists;
    // The data-entry controls in tab order, positions 0 to 38.
    QList<QWidget *> tabOrder() const { return m_tabOrder; }
    FocusGuard *focusGuard() const { return m_guard; }

    // Key handling as the window sees keys before its controls: Ctrl+S on the
    // way to the control; Alt commands (true when one ran).
    void Form_KeyPress(int key, Qt::KeyboardModifiers shift);
    static bool isAltCommand(int key);
    bool Form_KeyUp(int key, Qt::KeyboardModifiers shift);

    // Controls.
    std::array<QWidget *, records::TextFieldCount> txtFields{}; // QLineEdit or QPlainTextEdit
    std::array<QLineEdit *, 2> FrameAtxt{}, FrameBtxt{}, FrameCtxt{}, FrameEDtxt{}, FrameEDAtxt{};
    std::array<QLineEdit *, 2> BEVP{}, SHLFP{}, LMATTYPE{};
    std::array<QComboBox *, jobs::ComboCount> ComboFields{};
    std::array<QCheckBox *, records::CheckFieldCount> Checkfields{}; // no 6
    std::array<TracePictureBox *, 2> TracePic{};
    std::array<QLabel *, 2> Sidelbl{};
    std::array<QLabel *, 2> EdgeTypeLabel{};
    std::array<QLabel *, 2> ThisToolImage{};
    std::array<QGroupBox *, 2> Frame3{};
    std::array<QGroupBox *, 2> LensInfoFrame{};
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QTabWidget *SSTab2 = nullptr;
    QLineEdit *Helptxt = nullptr;
    // Shows the job settings on the lists, value boxes, tool pictures and help line.
    records::JobSettingsBinder *Binder = nullptr;
    QLabel *ScannedPicture = nullptr;
    QLabel *TempPicture = nullptr;
    QPushButton *Command9 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *Command8 = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *FrameExportCommand = nullptr;
    QPushButton *JobExportCommand = nullptr;
    QPushButton *VCAExportCommand = nullptr;
    QTimer *Timer1 = nullptr;
    clsTextBox *TextBoxFilter = nullptr;

    // The text a box shows.
    QString fieldWidgetText(int index) const;
    void setFieldWidgetText(int index, const QString &text);

public slots:
    void reject() override; // Esc runs Exit

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The drill rows of the current eye as the window shows them, saved or not.
    qsizetype currentEyeHoleCount();
    void buildControls();
    QWidget *buildJobTab();
    QWidget *buildDetailTab();
    void fieldEdited(int index);
    // Unloads the window: nothing unsaved is written.
    void Form_Unload();
    void measuresToWidgets();
    void buildTabOrder();
    // Moves the focus to the next (or previous) control after validating.
    void moveFocus(bool next);
    // Enter and Down move on, Up back; true when the key was one of them.
    bool moveKey(int key);
    bool validateControl(QWidget *leaving);
    int textIndex(QObject *widget) const;
    int comboIndex(QObject *widget) const;
    int checkIndex(QObject *widget) const;
    bool autoDropDown() const;
    // The setting asks for it and the list can show.
    bool dropsDown(int Index) const;
    // The list whose popup (open or closed) holds `watched`, or -1.
    int listOfPopup(QObject *watched) const;
    // A key in a list's popup goes to the list's box, the list closed first when the key leaves it.
    bool listKey(int Index, QKeyEvent *event);
    void paintControl(QWidget *control, bool focused);
    void showCurrentEye();
    // Runs the eye choice or the shape editor with the timer stopped.
    void runShapeWork(const std::function<void()> &work, bool hideMeanwhile);
    void exportRow(int exportType, bool idFromBox);
    // One command of the window at a time (runs() is false while another
    // runs). While it runs the window takes no key and no click: what the
    // user gives it meanwhile is dropped whole, never its typed keys taken
    // and its command keys refused.
    class RunningCommand
    {
    public:
        explicit RunningCommand(frmFrameEditHighRes &window) : m_command(window.m_model), m_atWork(&window) {}
        bool runs() const { return m_command.runs(); }

    private:
        records::RecordModel::Command m_command;
        WindowAtWork m_atWork;
    };
    // The Save command's save, inside a running command.
    bool save();
    // A save with the window disabled, after the check of the control being
    // edited; true when the row was stored. The keyboard goes to the field the
    // row refused, else back to the control being edited as it was.
    bool runSave(const std::function<bool()> &save);
    // The field the last save refused, its tab shown; nullptr when none.
    QWidget *refusedField();
    // Scan Drawing and Import: the shape editor on both eyes, after the
    // question about a shape the record has.
    void openShapeEditor(const QString &action, const char *secondSentence, bool hideMeanwhile);
    void showScannedPicture();

    records::RecordModel m_model;
    std::unique_ptr<records::RecordPreview> m_preview;
    bool m_unloaded = false;
    bool m_loaded = false;
    bool m_showing = false; // widgets are being filled from the model
    bool m_commandLineSaved = false;
    FocusGuard *m_guard = nullptr;
    QList<QWidget *> m_tabOrder;
    QPointer<QWidget> m_selectAfterRelease; // a text box the mouse press gave the focus
    QPointer<QWidget> m_painted;            // the text box shown in the focus colour
};
