#pragma once
// The user details window "User Detail": one user's boxes with their checks
// on leaving, the photo, and Update or Cancel.

#include "users/user_detail.h"

#include <QDialog>

#include <array>

class FocusGuard;
class QCheckBox;
class QLabel;
class QPushButton;

class frmUserDetails : public QDialog
{
    Q_OBJECT
public:
    // Shows the row of app::CurrentRecordId ("-1": a new user).
    explicit frmUserDetails(QWidget *parent = nullptr);

    // Opens the window modally.
    static void ShowUserDetails(QWidget *parent = nullptr);

    // true: "Add", "Edit", "Refresh", "Close"; false: "Update", "Cancel".
    void SetButtons(bool browsing);
    void RefreshUserSecurity();
    void RefreshImage();
    void AddImage(const QString &path);
    void cmdUpdate_Click();
    void cmdCancel_Click();
    void Command1_Click(); // "Add" under the photo
    void Command2_Click(); // "Remove"

    // The text shown in box `index` (see users::box).
    QString boxText(int index) const;
    const users::UserDetail &detail() const { return m_detail; }

    // QLineEdit, or QPlainTextEdit for the notes.
    std::array<QWidget *, users::box::Count> txtFields{};
    QCheckBox *Check1 = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool validateControl(QWidget *leaving);
    void showValues();
    void setBoxText(int index, const QString &text);

    users::UserDetail m_detail;
    FocusGuard *m_guard = nullptr;
};
