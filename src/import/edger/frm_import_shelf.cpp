/*
 * A modal dialog that picks one file from a folder and imports it as a shelf with
 * shelfimport::ImportThisShelf. On success the shelf's radii and angles go to
 * app::ImportedShelfRadii and app::ImportedShelfAngles, and the dialog is accepted. The
 * constructor clears both, so a cancel or a failed import leaves them empty. The folder is
 * remembered under one settings key and saved on every close.
 */
#include "import/edger/frm_import_shelf.h"

#include "base/app_globals.h"
#include "base/mouse_pointer.h"
#include "base/translate.h"
#include "base/twips.h"
#include "import/edger/shelf_import.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "widgets/center_window.h"
#include "widgets/drive_folder_list.h"
#include "widgets/translate_form.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace {
const QString FolderKey = QStringLiteral("LastShelfImportDir");
const QString DefaultFolder = QStringLiteral("/Tavix/Frames");
} // namespace

frmImportShelf::frmImportShelf(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmImportShelf"));
    setWindowTitle(QStringLiteral("Import Shelf"));
    // Emptied first, so a cancel or failure leaves no shelf from an earlier dialog.
    app::ImportedShelfRadii.clear();
    app::ImportedShelfAngles.clear();

    Folders = new DriveFolderList(this);
    FileList = new QListWidget(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setSelectionMode(QAbstractItemView::SingleSelection);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Command1 = new QPushButton(QStringLiteral("OK"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    Command2 = new QPushButton(QStringLiteral("Cancel"), Frame1);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);

    auto *buttons = new QHBoxLayout(Frame1);
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto *layout = new QGridLayout(this);
    layout->addWidget(Folders, 0, 0);
    layout->addWidget(FileList, 0, 1);
    layout->addWidget(Frame1, 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);

    // The opened path is ignored; fillFileList reads the folder list's current folder.
    connect(Folders, &DriveFolderList::folderOpened, this, [this] { fillFileList(); });
    connect(Command1, &QPushButton::clicked, this, &frmImportShelf::ImportThisShelf);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    modTranslate::TranslateForm(this, true);
    // A folder that cannot be opened leaves the list on its current folder. The file list is then
    // filled for whichever folder is open.
    Folders->openFolder(platform::GetSetting(FolderKey, DefaultFolder), FolderBrowser::Fallback::KeepCurrent);
    fillFileList();
    app::showDefaultPointer();

    // The size is fixed after the layout is built, so the layout fills a set twips area.
    setFixedSize(app::twipsSize(7170, 5835));
    app::centerOnScreen(this);
}

bool frmImportShelf::ImportShelf(QWidget *owner)
{
    frmImportShelf dialog(owner);
    return platform::execDialog(dialog) == QDialog::Accepted;
}

void frmImportShelf::fillFileList()
{
    FileList->clear();
    const QDir folder(Folders->openFolder());
    // Hidden files (a name beginning with ".") are left out.
    FileList->addItems(folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

QString frmImportShelf::selectedFile() const
{
    const QListWidgetItem *item = FileList->currentItem();
    // A current item that was deselected counts as no choice, so OK then does nothing.
    if (!item || !item->isSelected())
        return QString();
    return app::joinPath(Folders->openFolder(), item->text());
}

void frmImportShelf::ImportThisShelf()
{
    const QString file = selectedFile();
    if (file.isEmpty())
        return;
    QString why;
    const std::optional<shelfimport::ImportedShelf> shelf = shelfimport::ImportThisShelf(file, &why);
    if (!shelf) {
        // The dialog stays open after a failure, with the file's name and the import's reason, so
        // another file can be tried.
        platform::messageBox(QFileInfo(file).fileName() + QStringLiteral(": ") + why, platform::Buttons::Ok,
                             modTranslate::Translate(QStringLiteral("Shelf Import")),
                             platform::Icon::Critical);
        return;
    }
    // Stored only on success, before the dialog is accepted.
    app::ImportedShelfRadii = shelf->radii;
    app::ImportedShelfAngles = shelf->angles;
    platform::messageBox(QStringLiteral("Shelf import finished!"), platform::Buttons::Ok,
                         QStringLiteral("Shelf Import"), platform::Icon::None);
    accept();
}

void frmImportShelf::done(int result)
{
    // Saved on OK and on Cancel alike, since both go through done().
    platform::SaveSetting(FolderKey, Folders->openFolder());
    QDialog::done(result);
}

// No key is bound: Esc does not cancel.
void frmImportShelf::keyPressEvent(QKeyEvent *event)
{
    // Accepting Esc here keeps QDialog::keyPressEvent from turning it into reject(); other keys go
    // on as usual.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
