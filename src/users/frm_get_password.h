#pragma once
// The login dialog: a user name and password checked against Users before the
// main window opens. Three failed attempts or Exit close it with LoggedIn False.

#include <QDialog>

class LockPicture;
class QLabel;
class QLineEdit;
class QPushButton;

class frmGetPassword : public QDialog
{
    Q_OBJECT
public:
    explicit frmGetPassword(QWidget *owner = nullptr);

    // The main window's entry: sets LoggedIn False, runs the dialog modally and
    // returns LoggedIn (true: app::LoggedInUserRs holds the stamped user).
    static bool ShowLogin(QWidget *owner = nullptr);

    // Trims both texts in place and checks them, showing why a login fails;
    // true when accepted (LoggedInUserRs then holds the user).
    bool CheckPassword(QString &userName, QString &password);

    void Command1_Click();
    void Command2_Click();
    int FailedAttempts() const { return m_failedAttempts; }

    LockPicture *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *UserNametxt = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Passwordtxt = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command1 = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void runServicePath();

    qint16 m_failedAttempts = 0;
};
