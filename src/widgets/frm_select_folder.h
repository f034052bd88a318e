#pragma once
// The folder dialog of the settings and the exports, with the box that asks
// for the high-resolution export format. It is left only through OK.

#include <QDialog>

class DriveFolderList;
class QCheckBox;
class QPushButton;

class frmSelectFolder : public QDialog
{
    Q_OBJECT
public:
    // Opens app::SelectedFolderPath (or the nearest folder above it that exists)
    // and clears app::ExportHighResolution and the box.
    explicit frmSelectFolder(QWidget *owner = nullptr);

    // Closing, however it happens, hands back the open folder and the box.
    void done(int result) override;
    void reject() override;

    DriveFolderList *Folders = nullptr;
    QCheckBox *HighResCheck = nullptr;
    QPushButton *Command1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

namespace mod_BrowseForFolder {
// Shows the folder dialog from a start folder and returns the folder chosen.
// The owner and the title are not used: the dialog keeps its own caption.
QString BrowseForFolder(QWidget *owner, const QString &startFolder, const QString &title);
} // namespace mod_BrowseForFolder
