/*
 * Shows one Users row for viewing or editing in a fixed-size dialog, with a users::UserDetail
 * (m_detail) as the model behind every box. The constructor builds one widget per users::box
 * index, lays them out and chains the tab order. It then opens app::CurrentRecordId and copies the
 * model into the widgets through showValues. Each keystroke flows into m_detail. When focus leaves
 * a box, a FocusGuard calls validateControl, where leaveBox trims and checks the value and
 * showValues writes the model's normalised text back. cmdUpdate_Click pushes the editable texts
 * once more and saves; the photo buttons go through setPhoto.
 */
#include "users/frm_user_details.h"

#include "base/app_globals.h"
#include "base/file_helpers.h"
#include "base/translate.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "widgets/center_window.h"
#include "widgets/focus_guard.h"
#include "widgets/translate_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using modTranslate::Translate;
namespace box = users::box;

namespace
{

// True for the six boxes the user may type into. Every other box is made read-only and greyed, and
// validateControl and cmdUpdate_Click copy only these six back into the model.
bool isEditable(int index)
{
    return index == box::EmployeeId || index == box::EmployeeName || index == box::LoginName ||
           index == box::Password || index == box::UserExpireDays || index == box::PasswordExpireDays;
}

// Paints the box's text background in the window colour, so a read-only box looks unavailable
// while still showing its text.
void greyOut(QWidget *box)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    box->setPalette(palette);
}

} // namespace

frmUserDetails::frmUserDetails(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserDetails"));
    setWindowTitle(QStringLiteral("User Detail"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    // Notes gets a multi-line box, read-only and about four lines tall, with no textEdited hook;
    // every other index gets a line edit wired to the model.
    for (int i = 0; i < box::Count; ++i) {
        if (i == box::Notes) {
            auto *notes = new QPlainTextEdit(this);
            notes->setReadOnly(true);
            notes->setTabChangesFocus(true);
            notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 4 + 10);
            txtFields[i] = notes;
            continue;
        }
        auto *line = new QLineEdit(this);
        const int index = i;
        // Each user edit goes straight into m_detail, so the model holds the typed text before
        // focus leaves; index is captured by value so each lambda keeps its own box.
        connect(line, &QLineEdit::textEdited, this, [this, index](const QString &text) {
            m_detail.setBoxText(index, text);
        });
        if (!isEditable(i)) {
            line->setReadOnly(true);
            greyOut(line);
        }
        txtFields[i] = line;
    }
    // The cast holds because only box::Notes is a QPlainTextEdit.
    auto *password = static_cast<QLineEdit *>(txtFields[box::Password]);
    password->setEchoMode(QLineEdit::Password);
    password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // The computer name box is disabled as well as read-only; the Security box is hidden but still
    // takes part in boxText and setBoxText.
    txtFields[box::ComputerName]->setEnabled(false);
    txtFields[box::Security]->hide();
    Check1 = new QCheckBox(QStringLiteral("Currently OnLine?"), this);
    Check1->setEnabled(false);

    auto *fields = new QGridLayout;
    // Column 0 uses grid columns 0 and 1 and column 1 uses 2 and 3; an empty label leaves the
    // label cell free, as it does for the check box.
    const auto addRow = [&](int column, int row, const QString &label, QWidget *control) {
        if (!label.isEmpty())
            fields->addWidget(new QLabel(label, this), row, column * 2, Qt::AlignRight | Qt::AlignTop);
        fields->addWidget(control, row, column * 2 + 1);
    };
    const std::array<std::pair<int, const char *>, 7> left = {{{box::EmployeeId, "Employee ID:"},
                                                               {box::EmployeeName, "Employee Name:"},
                                                               {box::LoginName, "Login Name:"},
                                                               {box::Password, "Password:"},
                                                               {box::UserExpireDays, "User Expire Days:"},
                                                               {box::PasswordExpireDays, "Password Expire Days:"},
                                                               {box::ComputerName, "User's Computer Name"}}};
    // The seven left pairs take rows 0 to 6, so the online check box lands on row 7 and the notes
    // on row 8.
    int row = 0;
    for (const auto &[index, label] : left)
        addRow(0, row++, QString::fromLatin1(label), txtFields[index]);
    addRow(0, row++, QString(), Check1);
    addRow(0, row++, QStringLiteral("Notes:"), txtFields[box::Notes]);
    const std::array<std::pair<int, const char *>, 6> right = {
        {{box::StartDate, "Start Date:"},
         {box::LastDateIn, "Last Date In:"},
         {box::LastTimeIn, "Last Time In:"},
         {box::LastDateOut, "Last Date Out:"},
         {box::LastTimeOut, "Last Time Out:"},
         {box::LastPasswordChangeDate, "Last Password Change Date:"}}};
    // The right column restarts at row 0 so the two columns sit side by side.
    row = 0;
    for (const auto &[index, label] : right)
        addRow(1, row++, QString::fromLatin1(label), txtFields[index]);

    auto *photoLabel = new QLabel(QStringLiteral("Photo"), this);
    Image1 = new QLabel(this);
    Image1->setFixedSize(160, 180);
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    Command1 = new QPushButton(QStringLiteral("Add"), this);
    Command2 = new QPushButton(QStringLiteral("Remove"), this);
    auto *photoButtons = new QHBoxLayout;
    photoButtons->addWidget(Command1);
    photoButtons->addWidget(Command2);
    auto *photo = new QVBoxLayout;
    photo->addWidget(photoLabel);
    photo->addWidget(Image1);
    photo->addLayout(photoButtons);
    photo->addStretch(1);

    cmdAdd = new QPushButton(QStringLiteral("Add"), this);
    cmdEdit = new QPushButton(QStringLiteral("Edit"), this);
    cmdRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdUpdate = new QPushButton(QStringLiteral("Update"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    for (QPushButton *button : {cmdAdd, cmdEdit, cmdRefresh, cmdClose, cmdUpdate, cmdCancel})
        bar->addWidget(button);

    auto *body = new QHBoxLayout;
    body->addLayout(fields, 1);
    body->addLayout(photo);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(txtFields[box::Security]);
    layout->addLayout(bar);
    // SetFixedSize makes the dialog take its layout's size hint and stops the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The tab order runs through the editable boxes, the notes and the right-hand dates, then the
    // buttons; the disabled computer name and the hidden Security box are left out.
    const std::array<int, 13> order = {box::EmployeeId, box::EmployeeName, box::LoginName,   box::Password,
                                       box::UserExpireDays, box::PasswordExpireDays, box::Notes, box::StartDate,
                                       box::LastDateIn,  box::LastTimeIn,    box::LastDateOut,  box::LastTimeOut,
                                       box::LastPasswordChangeDate};
    QList<QWidget *> chain;
    for (int index : order)
        chain << txtFields[index];
    chain << cmdAdd << cmdEdit << cmdRefresh << cmdClose << cmdUpdate << cmdCancel << Command1 << Command2;
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    // Each control in the chain reports to this dialog's eventFilter, so Enter is caught before a
    // box or button sees it; autoDefault off keeps a focused button from turning into the default
    // button.
    for (QWidget *control : chain) {
        control->installEventFilter(this);
        if (auto *button = qobject_cast<QPushButton *>(control))
            button->setAutoDefault(false);
    }

    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Close and Cancel both reject the dialog without saving.
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    // The load.
    modTranslate::TranslateForm(this, true);
    // open resets the model and reads the row for any id other than -1; if the read fails,
    // m_detail stays empty and the boxes are blank.
    m_detail.open(app::CurrentRecordId);
    showValues();
    // A new user has no stored row, so the photo is only loaded for an existing one.
    if (!m_detail.isNew())
        RefreshImage();
    // false shows only Update and Cancel, so the window always opens ready for editing.
    SetButtons(false);
    // validateControl is the guard's check for the widget losing focus; Cancel and Close are
    // exempted from it.
    m_guard = new FocusGuard(this, [this](QWidget *leaving) { return validateControl(leaving); });
    m_guard->exempt(cmdCancel);
    m_guard->exempt(cmdClose);
    adjustSize(); // the fixed size, before centring
    app::centerOnScreen(this);
    txtFields[box::EmployeeId]->setFocus();
}

void frmUserDetails::ShowUserDetails(QWidget *parent)
{
    // The dialog lives on the stack for the modal run and is destroyed when the call returns; its
    // result is not passed on.
    frmUserDetails window(parent);
    platform::execDialog(window);
}

QString frmUserDetails::boxText(int index) const
{
    // Only the notes slot holds a QPlainTextEdit; every other slot is a QLineEdit, which the
    // static_cast relies on.
    if (auto *notes = qobject_cast<QPlainTextEdit *>(txtFields[index]))
        return notes->toPlainText();
    return static_cast<QLineEdit *>(txtFields[index])->text();
}

void frmUserDetails::setBoxText(int index, const QString &text)
{
    // Text is set only when it differs, so the cursor stays put. setText does not emit textEdited,
    // so writing here never feeds back into m_detail.
    if (auto *notes = qobject_cast<QPlainTextEdit *>(txtFields[index])) {
        if (notes->toPlainText() != text)
            notes->setPlainText(text);
        return;
    }
    auto *line = static_cast<QLineEdit *>(txtFields[index]);
    if (line->text() != text)
        line->setText(text);
}

void frmUserDetails::showValues()
{
    // Every box, including the read-only ones, is refreshed from the model, so what leaveBox did
    // (trimmed text, whole days, formatted dates) becomes visible.
    for (int i = 0; i < box::Count; ++i)
        setBoxText(i, m_detail.boxText(i));
    Check1->setChecked(m_detail.value(QStringLiteral("OnLine Now")).toBool());
}

void frmUserDetails::SetButtons(bool browsing)
{
    for (QPushButton *button : {cmdAdd, cmdEdit, cmdRefresh, cmdClose})
        button->setVisible(browsing);
    cmdUpdate->setVisible(!browsing);
    cmdCancel->setVisible(!browsing);
}

// Fills the hidden Security box with the full privilege text; save also sets Security in the
// model.
void frmUserDetails::RefreshUserSecurity() { setBoxText(box::Security, users::AllPrivileges()); }

void frmUserDetails::RefreshImage()
{
    // Ten bytes or fewer count as no photo. The empty QPixmap then clears the label, as it does
    // for data Qt cannot decode.
    const QByteArray bytes = m_detail.photo();
    QPixmap picture;
    if (bytes.size() > 10)
        picture.loadFromData(bytes);
    Image1->setPixmap(picture);
}

bool frmUserDetails::validateControl(QWidget *leaving)
{
    // Only the boxes in txtFields are checked; focus leaving a button or any other widget passes.
    const auto found = std::find(txtFields.begin(), txtFields.end(), leaving);
    if (found == txtFields.end())
        return true;
    const int index = static_cast<int>(found - txtFields.begin());
    // The box is copied into the model again in case its text changed without a textEdited signal;
    // leaveBox then trims, normalises and checks it.
    if (isEditable(index) && boxText(index) != m_detail.boxText(index))
        m_detail.setBoxText(index, boxText(index));
    const users::FieldCheck check = m_detail.leaveBox(index);
    // showValues runs before any message, so a trimmed or normalised value is on screen even when
    // the check fails.
    showValues();
    if (check == users::FieldCheck::Empty) {
        platform::messageBox(Translate(QStringLiteral("This field can not be left empty!")), platform::Buttons::Ok,
                             Translate(QStringLiteral("Empty field")));
        // false reports the failure to the caller, either the focus guard or the Enter handler in
        // eventFilter.
        return false;
    }
    if (check == users::FieldCheck::ShortPassword) {
        platform::messageBox(Translate(QStringLiteral("The password must be at least 4 characters long!")),
                             platform::Buttons::Ok, Translate(QStringLiteral("Invalid Password")));
        return false;
    }
    return true;
}

void frmUserDetails::cmdUpdate_Click()
{
    // Pushes every editable box into the model before saving, so the saved values match the screen
    // even for a box whose leave check has not run.
    for (int i = 0; i < box::Count; ++i) {
        if (isEditable(i) && boxText(i) != m_detail.boxText(i))
            m_detail.setBoxText(i, boxText(i));
    }
    RefreshUserSecurity();
    QString error;
    // Saved closes the dialog as accepted. NoPassword means a new user has no password, or a
    // password has fewer than four characters; it refocuses the password box. Failed shows the
    // hashing or database error and keeps the window open.
    switch (m_detail.save(&error)) {
    case users::UserDetail::SaveResult::Saved:
        done(QDialog::Accepted);
        return;
    case users::UserDetail::SaveResult::NoPassword:
        platform::messageBox(Translate(QStringLiteral("The password must be at least 4 characters long!")),
                             platform::Buttons::Ok, Translate(QStringLiteral("Invalid Password")));
        txtFields[box::Password]->setFocus();
        return;
    case users::UserDetail::SaveResult::Failed:
        platform::messageBox(error, platform::Buttons::Ok);
        return;
    }
}

void frmUserDetails::cmdCancel_Click() { done(QDialog::Rejected); }

void frmUserDetails::Command1_Click()
{
    platform::FileRequest request;
    request.filter = QStringLiteral("Gif Files (*.gif);;Jpg Files (*.jpg);;Bmp Files (*.bmp)");
    request.filterIndex = 1;
    const QString path = platform::prompt().chooseFile(request);
    // An empty path means no file was chosen.
    if (!path.isEmpty())
        AddImage(path);
}

void frmUserDetails::AddImage(const QString &path)
{
    QByteArray bytes;
    QString error;
    // If the file cannot be read, the photo is left unchanged.
    if (!mod_Quarn_DB::ReadFileBytes(path, bytes, &error)) {
        platform::messageBox(error, platform::Buttons::Ok);
        return;
    }
    // setPhoto always updates the model and fails only when the immediate write for the logged-in
    // user fails. The picture is refreshed before any message, so the new photo shows even then.
    const bool stored = m_detail.setPhoto(bytes, &error);
    RefreshImage();
    if (!stored)
        platform::messageBox(error, platform::Buttons::Ok);
}

void frmUserDetails::Command2_Click()
{
    QString error;
    // An empty array stores a null photo, and RefreshImage then shows an empty picture.
    const bool stored = m_detail.setPhoto({}, &error);
    RefreshImage();
    if (!stored)
        platform::messageBox(error, platform::Buttons::Ok);
}

bool frmUserDetails::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves on as Tab does; it never presses a button.
    if (event->type() == QEvent::KeyPress) {
        // On any chained control, Enter moves focus forward only when the focused box passes its
        // check, and the key is always consumed.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_guard->validateFocused())
                focusNextPrevChild(true);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmUserDetails::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the window.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event without passing it on stops QDialog's own Esc handling, which would
        // reject the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
