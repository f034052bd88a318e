#include "widgets/frm_select_folder.h"

#include "base/app_globals.h"
#include "platform/modal.h"
#include "widgets/center_window.h"
#include "widgets/drive_folder_list.h"
#include "widgets/translate_form.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

frmSelectFolder::frmSelectFolder(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Select Folder"));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Folders = new DriveFolderList(this);
    Folders->setFixedSize(360, 320);
    HighResCheck = new QCheckBox(
        QStringLiteral("Export using high resolution format 5 (Warning: This is a non-standard format)"), this);
    HighResCheck->setObjectName(QStringLiteral("HighResCheck"));
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    layout->addWidget(Folders);
    layout->addWidget(HighResCheck);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Folders, &DriveFolderList::folderOpened, this,
            [](const QString &path) { app::SelectedFolderPath = path; });

    modTranslate::TranslateForm(this, true);
    app::ExportHighResolution = false;
    HighResCheck->setChecked(false);
    Folders->openFolder(app::SelectedFolderPath, FolderBrowser::Fallback::NearestExistingParent);

    adjustSize();
    app::centerOnScreen(this);
}

void frmSelectFolder::done(int)
{
    app::SelectedFolderPath = Folders->openFolder();
    app::ExportHighResolution = HighResCheck->isChecked();
    QDialog::done(QDialog::Accepted);
}

// There is no cancel: closing the window acts as OK.
void frmSelectFolder::reject() { done(QDialog::Accepted); }

void frmSelectFolder::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace mod_BrowseForFolder {

QString BrowseForFolder(QWidget *owner, const QString &startFolder, const QString &title)
{
    Q_UNUSED(title);
    app::SelectedFolderPath = startFolder;
    frmSelectFolder dialog(owner);
    platform::execDialog(dialog);
    return app::SelectedFolderPath;
}

} // namespace mod_BrowseForFolder
