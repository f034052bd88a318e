#pragma once
// The password change dialog: the logged-in user's current password (step 1),
// then the new password twice (step 2), stored at once.

#include <QDialog>

#include <array>

class LockPicture;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmChangePassword : public QDialog
{
    Q_OBJECT
public:
    explicit frmChangePassword(QWidget *owner = nullptr);

    // The main window's menu entry: runs the dialog modally.
    static void ShowChangePassword(QWidget *owner = nullptr);

    void OKCommand_Click();
    void Command2_Click();

    LockPicture *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *OldPasswordtxt = nullptr;
    // Hidden in step 1, shown in step 2.
    QFrame *NewPasswordFrame = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    std::array<QLineEdit *, 2> NewPasswordtxt{};
    QPushButton *OKCommand = nullptr;
    QPushButton *Command2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearNewPasswords();
};
