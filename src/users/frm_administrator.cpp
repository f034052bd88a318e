/*
 * Lists the authorized users in a read-only, single-row-select grid backed by the UserListRs
 * recordset through a RecordsetModel, and drives searching, header sorting, deletion and the
 * hand-off to the user details window. The search text and the field chosen in Combo1 feed
 * DataRefresh, which runs the query, reloads the model and reapplies the translated, hidden and
 * widened columns. Header clicks sort the recordset in place between layout notifications, while
 * Delete, double-click and Add New go through their guards before calling the showUserDetails
 * callback or users::DeleteUser, after which the list is refreshed. Key presses arrive through the
 * event filter and the Alt shortcut preview, which call the same handlers as the buttons.
 */
#include "users/frm_administrator.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/translate.h"
#include "db/recordset_model.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "users/user_list.h"
#include "widgets/center_window.h"
#include "widgets/key_preview.h"
#include "widgets/translate_form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using modTranslate::Translate;

namespace
{

// The grid's columns in order; "Password" is never shown.
const QStringList &gridColumns()
{
    // Captions are applied by position, so entry i captions column i and this order must follow
    // the recordset's field order.
    static const QStringList names = {
        "ID",           "Employee ID",  "Employee Name", "Login Name",      "Computer Name",
        "Password",     "Security",     "OnLine Now",    "User Expire Days", "Password Expire Days",
        "Notes",        "Start Date",   "Last Password Change Date", "Last Date In", "Last Time In",
        "Last Date Out", "Last Time Out", "Photo",       "Extra Data"};
    return names;
}

// The window's Alt shortcuts: Add New, Refresh, Show All, Exit.
bool isShortcutKey(int key) { return key == Qt::Key_A || key == Qt::Key_R || key == Qt::Key_S || key == Qt::Key_X; }

} // namespace

frmAdministrator::frmAdministrator(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAdministrator"));
    setWindowTitle(QStringLiteral("Authorized Users"));
    // Only a title and a close button are requested, so the window offers no minimize or maximize
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(900, 520);

    auto *search = new QHBoxLayout;
    auto *label1 = new QLabel(QStringLiteral("Enter Search Criteria then press <Enter>"), this);
    Searchtxt = new QLineEdit(this);
    Searchtxt->setToolTip(QStringLiteral("Enter search text (wildcard characters are _ and %)"));
    auto *label4 = new QLabel(QStringLiteral("Look in Field"), this);
    Combo1 = new QComboBox(this);
    Combo1->setToolTip(QStringLiteral("Field selection for searching & sorting"));
    search->addWidget(label1);
    search->addWidget(Searchtxt, 1);
    search->addWidget(label4);
    search->addWidget(Combo1);

    GridCaption = new QLabel(this);
    GridCaption->setAlignment(Qt::AlignCenter);
    GridCaption->setFrameShape(QFrame::Box);
    DataGrid1 = new QTableView(this);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The model reads the member recordset directly, so every query or sort on UserListRs must be
    // followed by Reload or the layout signals before the grid shows it.
    m_model = new db::RecordsetModel(UserListRs, this);
    DataGrid1->setModel(m_model);
    DataGrid1->horizontalHeader()->setSectionsClickable(true);

    auto *label3 = new QLabel(
        QStringLiteral("Double click an item from the list above to view or edit the details of that item."), this);
    label3->setAlignment(Qt::AlignCenter);
    label3->setAutoFillBackground(true);
    label3->setStyleSheet(QStringLiteral("background: blue; color: white; font-style: italic;"));

    Command4 = new QPushButton(QStringLiteral("Refresh"), this);
    Command1 = new QPushButton(QStringLiteral("Show All"), this);
    Command3 = new QPushButton(QStringLiteral("Add New"), this);
    Command2 = new QPushButton(QStringLiteral("Exit"), this);
    Command4->setToolTip(QStringLiteral("Refresh the lists above"));
    Command1->setToolTip(QStringLiteral("Refresh the lists above"));
    Command3->setToolTip(QStringLiteral("Manually add or edit any customer"));
    // With auto-default off, Enter in the search box is not taken by a button; the event filter
    // turns it into a search instead.
    for (QPushButton *button : {Command4, Command1, Command3, Command2})
        button->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command4);
    buttons->addWidget(Command1);
    buttons->addStretch(1);
    buttons->addWidget(Command3);
    buttons->addWidget(Command2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(GridCaption);
    layout->addWidget(DataGrid1, 1);
    layout->addWidget(label3);
    layout->addLayout(buttons);

    connect(Command4, &QPushButton::clicked, this, [this] { DataRefresh(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { close(); });
    connect(DataGrid1, &QTableView::doubleClicked, this, [this] { DataGrid1_DblClick(); });
    connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { DataGrid1_HeadClick(column); });
    // The filter acts on Searchtxt and DataGrid1 only; events for Combo1 and the dialog pass on to
    // QDialog::eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(Searchtxt), static_cast<QWidget *>(DataGrid1),
                       static_cast<QWidget *>(Combo1), static_cast<QWidget *>(this)})
        w->installEventFilter(this);
    // Each Alt key that isShortcutKey accepts reaches Form_KeyUp with the Alt modifier, so its
    // modifier check always passes on this path.
    new AltCommandPreview(this, isShortcutKey, [this](int key) { Form_KeyUp(key, Qt::AltModifier); });

    // The load.
    modTranslate::TranslateForm(this, true);
    // This first reload shows the recordset as it stands; the first query runs when Combo1's index
    // is set below.
    m_model->Reload();
    SetDatagridColumnNames();
    Combo1->addItems(users::UserSearchFields());
    // Connected only after addItems, so filling the combo, which makes index 0 current, runs no
    // query; the change from 0 to 1 on the next line then emits the signal and performs the first
    // DataRefresh.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { DataRefresh(); });
    Combo1->setCurrentIndex(1); // "Employee Name"
    app::centerOnScreen(this);
    Searchtxt->setFocus();
}

// The listing is closed together with the window.
frmAdministrator::~frmAdministrator() { UserListRs.close(); }

void frmAdministrator::ShowAdministrator(QWidget *parent)
{
    // The window lives on the stack, so it and its recordset exist only for the length of the
    // modal run.
    frmAdministrator window(parent);
    platform::execDialog(window);
}

void frmAdministrator::SetDatagridColumnNames()
{
    const QStringList &names = gridColumns();
    for (int i = 0; i < names.size(); ++i)
        m_model->SetColumnCaption(i, Translate(names.at(i)));
    // Passwords are hashes and never shown.
    for (const QString &hidden : {QStringLiteral("Password"), QStringLiteral("Last Password")}) {
        // Fields are found by name rather than position; a name that the recordset lacks gives a
        // negative index and is skipped.
        const int column = UserListRs.fieldIndex(hidden);
        if (column >= 0)
            DataGrid1->setColumnHidden(column, true);
    }
    // Every caption shows whole: a column is at least as wide as its caption.
    QHeaderView *header = DataGrid1->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        // Columns are only ever widened, never narrowed, and hidden columns are left alone.
        const int fits = header->sectionSizeHint(i);
        if (!header->isSectionHidden(i) && header->sectionSize(i) < fits)
            header->resizeSection(i, fits);
    }
}

void frmAdministrator::DataRefresh()
{
    // Combo1's text names the field and the search text is the criteria; Show All clears the text
    // before calling this.
    users::ListUsers(UserListRs, Combo1->currentText(), Searchtxt->text());
    m_model->Reload(); // captions back to the field names: the translated ones again
    SetDatagridColumnNames();
    // A refused query shows no rows and keeps the previous count.
    if (UserListRs.isOpen())
        GridCaption->setText(users::ItemsListedCaption(UserListRs.recordCount()));
}

void frmAdministrator::Searchtxt_Enter()
{
    // The trimmed text is written back into the box, so "  smith " becomes "smith", and text made
    // only of blanks counts as empty.
    Searchtxt->setText(Searchtxt->text().trimmed());
    if (!Searchtxt->text().isEmpty()) {
        DataRefresh();
        return;
    }
    platform::messageBox(Translate(QStringLiteral("The search criteria must contain at least 1 character!")),
                         platform::Buttons::Ok, Translate(QStringLiteral("Insufficient Search Data")),
                         platform::Icon::Critical);
}

void frmAdministrator::DataGrid1_HeadClick(int column)
{
    // The sort reorders rows inside the recordset, so the view is told before and after, on
    // success or failure alike, to remap its rows; the column is the header's section index.
    m_model->layoutAboutToBeChanged();
    const bool sorted = users::SortUsersByColumn(UserListRs, column);
    m_model->layoutChanged();
    if (!sorted)
        platform::messageBox(Translate(QStringLiteral("Sorting cannot be done using that field. Please try another.")),
                             platform::Buttons::Ok, Translate(QStringLiteral("Sort Error")));
}

void frmAdministrator::DataGrid1_Delete()
{
    // The row is -1 when nothing is selected, which the range check rejects.
    const int row = DataGrid1->currentIndex().row();
    if (!UserListRs.isOpen() || row < 0 || row >= UserListRs.recordCount())
        return;
    const int idField = UserListRs.fieldIndex(QStringLiteral("ID"));
    const int loginField = UserListRs.fieldIndex(QStringLiteral("Login Name"));
    const qint64 id = UserListRs.valueAt(row, idField).toLongLong();
    // The row's ID and login name are compared with the session's user, and a match stops the
    // deletion before any question is asked.
    if (users::IsLoggedInUser(id, UserListRs.textAt(row, loginField))) {
        platform::messageBox(Translate(QStringLiteral("Deletion of the current user is NOT permitted!")),
                             platform::Buttons::Ok, Translate(QStringLiteral("Unable to Delete")),
                             platform::Icon::Critical);
        return;
    }
    // Only Yes goes on; No and Cancel both leave the record in place.
    if (platform::messageBox(Translate(QStringLiteral("Are you sure you want to delete the current record?")),
                             platform::Buttons::YesNoCancel) != platform::Answer::Yes)
        return;
    QString error;
    if (!users::DeleteUser(id, &error)) {
        mod_Quarn_Config::ShowSystemError(-1, error);
        return;
    }
    // The row leaves the grid; the caption keeps the last listing's count.
    const QString caption = GridCaption->text();
    DataRefresh();
    GridCaption->setText(caption);
}

void frmAdministrator::showDetails()
{
    // With no callback set the list is still refreshed.
    if (showUserDetails)
        showUserDetails(this);
    DataRefresh();
}

void frmAdministrator::DataGrid1_DblClick()
{
    const int row = DataGrid1->currentIndex().row();
    if (!UserListRs.isOpen() || UserListRs.isEmpty() || row < 0 || row >= UserListRs.recordCount())
        return;
    // The ID goes into a global that the details window reads; "-1" is kept for a new user.
    app::CurrentRecordId =
        UserListRs.textAt(row, UserListRs.fieldIndex(QStringLiteral("ID")));
    showDetails();
}

void frmAdministrator::Command1_Click()
{
    Searchtxt->clear();
    DataRefresh();
}

void frmAdministrator::Command3_Click()
{
    app::CurrentRecordId = QStringLiteral("-1");
    showDetails();
}

void frmAdministrator::Form_KeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    // The modifiers must equal Alt exactly, so Alt+Shift+A does nothing.
    if (modifiers != Qt::AltModifier)
        return;
    switch (key) {
    case Qt::Key_A:
        Command3_Click();
        break;
    case Qt::Key_R:
        DataRefresh();
        break;
    case Qt::Key_S:
        Command1_Click();
        break;
    case Qt::Key_X:
        close();
        break;
    default:
        break;
    }
}

bool frmAdministrator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return and Enter are consumed here, so neither reaches the dialog's own default-button
        // handling.
        if (watched == Searchtxt && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            Searchtxt_Enter();
            return true;
        }
        if (watched == DataGrid1 && key->key() == Qt::Key_Delete) {
            DataGrid1_Delete();
            return true;
        }
    }
    // run sees every event of the search box, since it is called before the type test; the text is
    // selected only on a focus-in that run accepts, so typing then replaces the old criteria.
    if (watched == Searchtxt && m_focusSteps.run(Searchtxt, event) && event->type() == QEvent::FocusIn)
        Searchtxt->selectAll();
    return QDialog::eventFilter(watched, event);
}
