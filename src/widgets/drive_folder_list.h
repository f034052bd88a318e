#pragma once
// A drive list above a folder list, over a FolderBrowser. Choosing a drive opens
// its current folder; activating a folder (double click, Enter) opens it.

#include "base/folder_browser.h"

#include <QWidget>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

class DriveFolderList : public QWidget
{
    Q_OBJECT
public:
    explicit DriveFolderList(QWidget *parent = nullptr, FolderBrowser browser = FolderBrowser());

    // Opens a folder; the fallback decides when it cannot be shown.
    bool openFolder(const QString &path, FolderBrowser::Fallback fallback);
    QString openFolder() const { return m_browser.openFolder(); }
    const FolderBrowser &browser() const { return m_browser; }

    // The folder the list highlights; the open folder or one of those listed.
    QString highlightedFolder() const;

    // What the user does: choose a drive by its index, open a listed folder.
    void chooseDrive(int index);
    void activateFolder(const QString &path);

    QComboBox *Drive1 = nullptr;
    QTreeWidget *Dir1 = nullptr;

signals:
    // The folder list opened another folder.
    void folderOpened(const QString &path);
    // The folder list highlights another folder.
    void folderHighlighted(const QString &path);

protected:
    // Enter on a highlighted folder other than the open one opens it and goes
    // no further (the dialog's default button is not pressed).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showBrowser();

    FolderBrowser m_browser;
};
