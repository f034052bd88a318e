#pragma once
// The folder dialog of the settings and the exports, with the box that asks
// for the high-resolution export format. OK hands back the open folder, which
// the caption under the list names; Cancel, Esc and the close box give up and
// hand back nothing.

#include <QDialog>

class DriveFolderList;
class QCheckBox;
class QLabel;
class QPushButton;

class frmSelectFolder : public QDialog
{
    Q_OBJECT
public:
    // Opens app::SelectedFolderPath (or the nearest folder above it that exists)
    // and clears app::ExportHighResolution and the box. The caption is `title`,
    // "Select Folder" (translated) when it is empty.
    explicit frmSelectFolder(QWidget *owner = nullptr, const QString &title = QString());

    // OK: app::SelectedFolderPath takes the open folder and
    // app::ExportHighResolution the box's state. Otherwise both stay as the
    // dialog opened them.
    void done(int result) override;

    DriveFolderList *Folders = nullptr;
    // Under the list: the folder OK takes, and how to open a highlighted one.
    QLabel *FolderCaption = nullptr;
    QCheckBox *HighResCheck = nullptr;
    QPushButton *Command1 = nullptr; // OK
    QPushButton *Command2 = nullptr; // Cancel

private:
    void showChosenFolder();
};

namespace mod_BrowseForFolder {
// Shows the folder dialog from a start folder under the caption `title` and
// returns the folder chosen; "" when the user cancelled. The owner is not used.
QString BrowseForFolder(QWidget *owner, const QString &startFolder, const QString &title);
} // namespace mod_BrowseForFolder
