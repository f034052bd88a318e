#pragma once
// The window shown while the schema upgrade runs: two lines of text and no
// controls. The user cannot close it; start-up unloads it after the upgrade.

#include <QWidget>

class QLabel;

class frmUpgradeDatabase : public QWidget
{
    Q_OBJECT
public:
    // Loads and shows the window without waiting (texts translated, hourglass
    // pointer, painted at once), or returns the one already shown.
    static frmUpgradeDatabase *showUpgradeWindow();
    static bool isLoaded();
    static void unloadUpgradeWindow();

    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmUpgradeDatabase();

    bool m_unloading = false;
};
