/*
 * Builds the folder dialog and maps its outcome onto the shared globals app::SelectedFolderPath
 * and app::ExportHighResolution. The constructor opens the folder the path global names and clears
 * the export flag. Opening a folder in the list writes the path global at once, and done() writes
 * both globals on OK. BrowseForFolder wraps the dialog: it seeds the path global from the start
 * folder and puts that folder back on any outcome but OK, so the caller gets either the confirmed
 * choice or an empty string.
 */
#include "widgets/frm_select_folder.h"

#include "base/app_globals.h"
#include "base/translate.h"
#include "platform/modal.h"
#include "widgets/center_window.h"
#include "widgets/drive_folder_list.h"
#include "widgets/translate_form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmSelectFolder::frmSelectFolder(QWidget *owner, const QString &title)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Select Folder"));
    auto *layout = new QVBoxLayout(this);
    // The fixed-size constraint makes the layout size the dialog from its fixed-size list and
    // label, so the adjustSize call at the end gives the final window size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Folders = new DriveFolderList(this);
    Folders->setFixedSize(360, 320);
    FolderCaption = new QLabel(this);
    FolderCaption->setObjectName(QStringLiteral("FolderCaption"));
    FolderCaption->setWordWrap(true);
    FolderCaption->setFixedWidth(360);
    HighResCheck = new QCheckBox(
        QStringLiteral("Export using high resolution format 5 (Warning: This is a non-standard format)"), this);
    HighResCheck->setObjectName(QStringLiteral("HighResCheck"));
    auto *buttons = new QDialogButtonBox(this);
    Command1 = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->setCenterButtons(true);
    layout->addWidget(Folders);
    layout->addWidget(FolderCaption);
    layout->addWidget(HighResCheck);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Opening a folder by double-click or Enter updates the global right away, before OK;
    // BrowseForFolder restores the start folder if the dialog is then cancelled.
    connect(Folders, &DriveFolderList::folderOpened, this, [this](const QString &path) {
        app::SelectedFolderPath = path;
        showChosenFolder();
    });
    connect(Folders, &DriveFolderList::folderHighlighted, this, &frmSelectFolder::showChosenFolder);

    // Translation runs first; a non-empty caller title then replaces whatever title it produced.
    modTranslate::TranslateForm(this, true);
    // The caller's title comes translated.
    if (!title.isEmpty())
        setWindowTitle(title);
    // Cleared at each opening, so a dialog left by Cancel reports the standard format.
    app::ExportHighResolution = false;
    HighResCheck->setChecked(false);
    // A start folder that no longer exists opens its nearest existing parent instead.
    Folders->openFolder(app::SelectedFolderPath, FolderBrowser::Fallback::NearestExistingParent);
    showChosenFolder();

    adjustSize();
    app::centerOnScreen(this);
}

void frmSelectFolder::done(int result)
{
    // OK, Cancel, Esc and the close box all end here; only the accepted result copies the open
    // folder and the box's state.
    if (result == QDialog::Accepted) {
        app::SelectedFolderPath = Folders->openFolder();
        app::ExportHighResolution = HighResCheck->isChecked();
    }
    QDialog::done(result);
}

void frmSelectFolder::showChosenFolder()
{
    // OK takes the open folder, never the one merely highlighted.
    const QString open = Folders->openFolder();
    QString text = modTranslate::Translate(QStringLiteral("OK uses the open folder:")) + QLatin1Char(' ') +
                   QDir::toNativeSeparators(open);
    const QString highlighted = Folders->highlightedFolder();
    // A second line is added only when the highlight differs from the open folder, for example a
    // subfolder highlighted under the open one.
    if (!highlighted.isEmpty() && highlighted != open)
        text += QLatin1Char('\n') + modTranslate::Translate(QStringLiteral(
                                        "Double-click or press Enter to open the highlighted folder."));
    FolderCaption->setText(text);
}

namespace mod_BrowseForFolder {

QString BrowseForFolder(QWidget *owner, const QString &startFolder, const QString &title)
{
    app::SelectedFolderPath = startFolder;
    frmSelectFolder dialog(owner, title);
    if (platform::execDialog(dialog) != QDialog::Accepted) {
        // The list may already have written the global while the user browsed, so the start folder
        // is put back.
        app::SelectedFolderPath = startFolder;
        return QString();
    }
    return app::SelectedFolderPath;
}

} // namespace mod_BrowseForFolder
