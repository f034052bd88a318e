#pragma once
// frmImportQuarnTraceData: the edger import dialog. The user picks a folder,
// ticks packet files (frame, job or VCA files) and imports each into a frame
// row. app::ImportMode decides the caption and the remembered folder.

#include "import/edger/edger_import.h"
#include "import/edger/import_run.h"

#include <QDialog>

#include <array>
#include <functional>

class DriveFolderList;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmImportQuarnTraceData : public QDialog
{
    Q_OBJECT
public:
    // The load: translated captions, column captions, the mode's remembered
    // folder (a folder that cannot be shown leaves the lists on the current
    // folder) and caption.
    explicit frmImportQuarnTraceData(QWidget *owner = nullptr);
    ~frmImportQuarnTraceData() override;

    // Opens the dialog modally for app::ImportMode.
    static void ShowImport(QWidget *owner);

    // Imports one file with the window's check box, status line and counters.
    void ImportThisQuarnJobFile(const QString &FileName, const QString &JobFileName);
    // Imports the checked rows; 1 when all were passed, 0 when aborted.
    int ImportDataNow();
    void ListViewColumnHeaders();

    // The rows as listed, in their shown order.
    QList<edgerimport::ListedFile> listedFiles() const;
    bool running() const { return m_running; }

    // Handlers.
    void Dir1_Change(const QString &path);
    void ListView1_ColumnClick(int column);
    void CmdSelectAll_Click();
    void Command3_Click(); // Unselect All
    void Command4_Click(); // Select Highlighted
    void Command1_Click(); // Start Import
    void Command2_Click(); // Exit

    // Replaces the import of one file (tests); by default the packet import.
    std::function<void(const QString &path, const QString &name)> importer;

    std::array<QLabel *, 2> Label1{};
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    DriveFolderList *Folders = nullptr; // Drive1 and Dir1
    QTreeWidget *ListView1 = nullptr;
    QLineEdit *ImportDirtxt = nullptr;
    QPushButton *CmdSelectAll = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QCheckBox *OverwriteTraceCheck = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

    // Every close but one during a run: stores the folder, ImportMode to 0.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAllChecked(bool checked);
    void Form_Unload();

    bool m_running = false;
    bool m_unloaded = false;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
