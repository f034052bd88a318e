/*
 * Shows a FolderBrowser as a drive combo box above a folder tree and turns the user's choices into
 * browser calls. Every change goes to the browser first, then showBrowser rebuilds both widgets
 * from it with their signals blocked, so only user actions emit signals. openFolder and
 * chooseDrive compare the open folder before and after, so folderOpened is emitted only when it
 * really changed.
 */
#include "widgets/drive_folder_list.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Each tree item carries its folder path here; OpenRole is true only on the item whose path equals
// the browser's open folder.
constexpr int PathRole = Qt::UserRole;
constexpr int OpenRole = Qt::UserRole + 1; // the open folder

// For root "/media/usb" with volume name "USB" the caption is "/media/usb [USB]"; a volume with no
// name shows the bare root.
QString driveCaption(const QString &root)
{
    const QString name = QStorageInfo(root).name();
    return name.isEmpty() ? root : root + QStringLiteral(" [") + name + QLatin1Char(']');
}
} // namespace

DriveFolderList::DriveFolderList(QWidget *parent, FolderBrowser browser)
    : QWidget(parent), m_browser(std::move(browser))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    // Combo indexes follow the order of the browser's drives, since chooseDrive hands the index to
    // setDrive and showBrowser selects by driveIndex.
    for (const QString &root : m_browser.drives())
        Drive1->addItem(driveCaption(root), root);
    Dir1 = new QTreeWidget(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setHeaderHidden(true);
    // The user cannot fold or unfold items: showBrowser fixes the nesting and expands every item.
    Dir1->setRootIsDecorated(false);
    Dir1->setItemsExpandable(false);
    Dir1->setUniformRowHeights(true);
    layout->addWidget(Drive1);
    layout->addWidget(Dir1, 1);

    // Only the user's choices reach the browser; showing it emits nothing.
    connect(Drive1, &QComboBox::activated, this, &DriveFolderList::chooseDrive);
    connect(Dir1, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { activateFolder(item->data(0, PathRole).toString()); });
    // Fires on user moves only, because showBrowser blocks the tree's signals while it clears,
    // rebuilds and sets the current item.
    connect(Dir1, &QTreeWidget::currentItemChanged, this,
            [this] { emit folderHighlighted(highlightedFolder()); });
    Dir1->installEventFilter(this);
    showBrowser();
}

QString DriveFolderList::highlightedFolder() const
{
    const QTreeWidgetItem *item = Dir1->currentItem();
    return item ? item->data(0, PathRole).toString() : QString();
}

bool DriveFolderList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Dir1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QTreeWidgetItem *item = Dir1->currentItem();
        // The item of the open folder itself falls through, so its Enter reaches the dialog as
        // usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && item && !item->data(0, OpenRole).toBool()) {
            activateFolder(item->data(0, PathRole).toString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool DriveFolderList::openFolder(const QString &path, FolderBrowser::Fallback fallback)
{
    const QString before = m_browser.openFolder();
    // The result is the browser's, and it is returned even when the open folder did not change.
    const bool opened = m_browser.openFolder(path, fallback);
    showBrowser();
    if (m_browser.openFolder() != before)
        emit folderOpened(m_browser.openFolder());
    return opened;
}

void DriveFolderList::chooseDrive(int index)
{
    const QString before = m_browser.openFolder();
    m_browser.setDrive(index);
    showBrowser();
    if (m_browser.openFolder() != before)
        emit folderOpened(m_browser.openFolder());
}

void DriveFolderList::activateFolder(const QString &path)
{
    openFolder(path, FolderBrowser::Fallback::KeepCurrent);
}

void DriveFolderList::showBrowser()
{
    {
        const QSignalBlocker block(Drive1);
        Drive1->setCurrentIndex(m_browser.driveIndex());
    }
    const QSignalBlocker block(Dir1);
    Dir1->clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem *parent = nullptr;
    QTreeWidgetItem *current = nullptr;
    for (const FolderEntry &entry : m_browser.entries()) {
        // Each entry nests under the last open entry seen before it, and the last open entry
        // becomes current: entries "/" (open), "home" (open), "a", "b" give "/" at the top, "home"
        // under it, "a" and "b" under "home", with "home" current.
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Dir1);
        item->setText(0, entry.name);
        item->setIcon(0, entry.open ? openIcon : closedIcon);
        item->setData(0, PathRole, entry.path);
        item->setData(0, OpenRole, entry.path == m_browser.openFolder());
        if (entry.open) {
            parent = item;
            current = item;
        }
    }
    Dir1->expandAll();
    if (current)
        Dir1->setCurrentItem(current);
}
