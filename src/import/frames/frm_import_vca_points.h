#pragma once
// The two FRAMES CD import windows: find the CD's index, list its
// manufacturers with their number of styles, and import the ticked ones.

#include "import/frames/frames_cd.h"
#include "widgets/disabled_window.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// One design for both CDs; the variant decides texts and where style files lie.
class FramesCdImportWindow : public QDialog
{
    Q_OBJECT
public:
    ~FramesCdImportWindow() override;

    // The opening as the menu item runs it: the question, the search or the
    // browse, the list load, then the window modally. Returns when it closed.
    void Open();

    // Searches the volumes for the index folder; "" when none.
    QString FindCD();
    // Fills the list from the index in CdDataPath. False when the index is
    // missing (the message is shown; the window is to close).
    bool LoadManufactuersTPlist();
    // "Start Import": the run over the ticked rows; 1 when it completed.
    int ImportTCDataNow();
    // Imports one style file through the FRAMES packet import.
    void SaveThisFrameTP(const QString &path, const QString &rowText);
    // The rows of the list with their ticks.
    QList<framescd::CdRow> rows() const;
    framescd::Variant variant() const { return m_run.variant; }
    bool running() const { return m_running; }

    QLineEdit *StatusTxt = nullptr;
    QLabel *Label3 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QCheckBox *ImportNoMeasurementsCheck = nullptr;
    QCheckBox *ImportNoTraceCheck = nullptr;
    QCheckBox *OverwriteTraceCheck = nullptr;
    QPushButton *Command4 = nullptr; // "Select Highlighted"
    QPushButton *Command5 = nullptr; // "Unselect Highlighted"
    QPushButton *Command1 = nullptr; // "Start Import"
    QPushButton *Command2 = nullptr; // "Exit"

protected:
    FramesCdImportWindow(framescd::Variant variant, QWidget *owner);
    // Sets the three column titles in the current language.
    virtual void setColumnTitles() = 0;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void Command1_Click();
    void tickHighlighted(bool ticked);
    void setWindowEnabled(bool enabled) { ::setWindowEnabled(m_disabled, this, enabled); }

    framescd::ImportRun m_run;
    bool m_running = false;
    std::optional<DisabledWindow> m_disabled;

public:
    // The window's members, as the run keeps them.
    QString &CdDataPath = m_run.CdDataPath;
    bool &AbortRequested = m_run.AbortRequested;
    qint32 &TotalImported = m_run.context.TotalImported;
    qint32 &TotalUpdated = m_run.context.TotalUpdated;
    qint32 &TotalSkipped = m_run.context.TotalSkipped;
    qint32 &NewRowCount = m_run.context.NewRowCount;
    // The import of one style file: SaveThisFrameTP unless replaced.
    std::function<void(const QString &path, const QString &rowText)> &importFile = m_run.importFile;
};

class frmImportVCATracingPoints : public FramesCdImportWindow
{
    Q_OBJECT
public:
    explicit frmImportVCATracingPoints(QWidget *owner = nullptr);
    // The menu item's entry: opens the window and returns when it closed.
    static void ShowImport(QWidget *owner);
    void ListViewColumnNames();

protected:
    void setColumnTitles() override { ListViewColumnNames(); }
};

class frmImportVCADrillingPoints : public FramesCdImportWindow
{
    Q_OBJECT
public:
    explicit frmImportVCADrillingPoints(QWidget *owner = nullptr);
    static void ShowImport(QWidget *owner);
    void ListViewColumnHeaders();

protected:
    void setColumnTitles() override { ListViewColumnHeaders(); }
};
