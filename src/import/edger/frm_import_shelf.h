#pragma once
// frmImportShelf: the shape editor's dialog that takes the right eye's shelf of
// another packet file into app::ImportedShelfRadii and app::ImportedShelfAngles.

#include <QDialog>

class DriveFolderList;
class QFrame;
class QListWidget;
class QPushButton;

class frmImportShelf : public QDialog
{
    Q_OBJECT
public:
    // Empties both shelf arrays and opens the remembered folder
    // ("LastShelfImportDir"); a folder that cannot be shown leaves the lists on
    // the current directory.
    explicit frmImportShelf(QWidget *owner = nullptr);

    // Opens the dialog modally. True when it imported a shelf; otherwise both
    // arrays are empty.
    static bool ImportShelf(QWidget *owner = nullptr);

    // The file chosen in the file list, with its folder; "" when none.
    QString selectedFile() const;
    // Runs the import of the selected file ("OK"); a refused file leaves the
    // dialog open without a message.
    void ImportThisShelf();

    // Every close stores the shown folder.
    void done(int result) override;

    DriveFolderList *Folders = nullptr; // Drive1 and Dir1
    QListWidget *FileList = nullptr;
    QFrame *Frame1 = nullptr;
    QPushButton *Command1 = nullptr; // "OK"
    QPushButton *Command2 = nullptr; // "Cancel"

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillFileList();
};
