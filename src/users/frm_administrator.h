#pragma once
// The user list window "Authorized Users": search, list, header sort,
// deletion with its guard, and the hand-off to the user details window.

#include "db/recordset.h"
#include "widgets/focus_steps.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace db
{
class RecordsetModel;
}

class frmAdministrator : public QDialog
{
    Q_OBJECT
public:
    explicit frmAdministrator(QWidget *parent = nullptr);
    ~frmAdministrator() override;

    // Opens the window modally.
    static void ShowAdministrator(QWidget *parent = nullptr);
    // Shows the user details window for app::CurrentRecordId ("-1": a new user), modally.
    static inline std::function<void(QWidget *parent)> showUserDetails;

    void DataRefresh();
    void SetDatagridColumnNames();
    void Searchtxt_Enter();
    void DataGrid1_HeadClick(int column);
    // The deletion of the current row: the guard, the question, the deletion.
    void DataGrid1_Delete();
    void DataGrid1_DblClick();
    void Command1_Click(); // "Show All"
    void Command3_Click(); // "Add New"
    void Form_KeyUp(int key, Qt::KeyboardModifiers modifiers);

    QLineEdit *Searchtxt = nullptr;
    QComboBox *Combo1 = nullptr;
    QTableView *DataGrid1 = nullptr;
    QLabel *GridCaption = nullptr;
    QPushButton *Command4 = nullptr; // "Refresh"
    QPushButton *Command1 = nullptr; // "Show All"
    QPushButton *Command3 = nullptr; // "Add New"
    QPushButton *Command2 = nullptr; // "Exit"
    db::Recordset UserListRs;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showDetails();
    db::RecordsetModel *m_model = nullptr;
    FocusSteps m_focusSteps; // the search box's entering
};
