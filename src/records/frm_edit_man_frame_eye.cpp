/*
 * Shows a fixed-size dialog of five large-type boxes that mirror record-editor fields through
 * Mirrors, and on OK writes back only the boxes the user changed. Form_Load fills the boxes and
 * notes what each one shows. setFieldText raises m_filling, so noteTyped does not count the
 * program's own fills as typing. Command1_Click then checks m_typed and m_shown before it calls
 * SetFieldText. An event filter on each box sends focus changes through m_focusSteps to the
 * handlers that paint, select and start or close the keyboard, and turns Enter and the arrows into
 * focus moves.
 */
#include "records/frm_edit_man_frame_eye.h"

#include "base/mouse_pointer.h"
#include "base/twips.h"
#include "db/record_helpers.h"
#include "platform/modal.h"
#include "platform/owned_process.h"
#include "platform/wait.h"
#include "widgets/translate_form.h"
#include "widgets/typed_length.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{
// Title under which the keyboard process is started; ShowOnScreenKeyboard closes a leftover window
// of this title before starting a new one.
const QString KeyboardTitle = QStringLiteral("On-Screen Keyboard");
// The record editor field each dialog field mirrors.
constexpr const auto &Mirrors = records::exchange::FrameTexts;

// Yellow background for the box with the focus and white otherwise; the text stays black in both
// cases.
void paint(QWidget *w, bool focused)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, focused ? QColor(255, 255, 0) : QColor(Qt::white));
    p.setColor(QPalette::Text, Qt::black);
    w->setPalette(p);
}
} // namespace

frmEditManFrameEye::frmEditManFrameEye(records::RecordEditorLink &record, Keyboard keyboard, QWidget *parent)
    : QDialog(parent), m_record(record), m_keyboard(std::move(keyboard))
{
    setObjectName(QStringLiteral("frmEditManFrameEye"));
    setWindowTitle(QStringLiteral("Edit Frame"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(app::twipsSize(8595, 4845));
    auto *grid = new QGridLayout(this);
    const char *labels[5] = {"Remarks", "Frame UPC/Reference Code(s)", "Manufacturer", "Name", "Eye"};
    QFont large(QStringLiteral("Arial"), 12, QFont::Bold);
    QFont normal(QStringLiteral("Arial"));
    normal.setPointSizeF(11.25);
    normal.setBold(true);
    for (int i = 0; i < 5; ++i) {
        QWidget *box = nullptr;
        if (i < 2) {
            auto *multi = new QPlainTextEdit(this);
            multi->setTabChangesFocus(true);
            multi->setFont(large);
            connect(multi, &QPlainTextEdit::textChanged, this, [this, i] { noteTyped(i); });
            box = multi;
        } else {
            auto *line = new QLineEdit(this);
            line->setFont(normal);
            if (i == 4)
                line->setAlignment(Qt::AlignCenter);
            // The Eye box (index 4) is centred and given a length of 2; the Manufacturer and Name
            // boxes are given 0.
            LimitTypedLength(line, i == 4 ? 2 : 0);
            connect(line, &QLineEdit::textChanged, this, [this, i] { noteTyped(i); });
            box = line;
        }
        txtFields[i] = box;
        box->installEventFilter(this);
        grid->addWidget(new QLabel(QString::fromLatin1(labels[i]), this), i, 0);
        grid->addWidget(box, i, 1, 1, 2);
    }
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    // With auto-default off, Enter on a focused button does not click it, and no button becomes
    // the dialog's default.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    grid->addWidget(Command1, 5, 1);
    grid->addWidget(Command2, 5, 2);
    connect(Command1, &QPushButton::clicked, this, &frmEditManFrameEye::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmEditManFrameEye::Command2_Click);
    // UPC first.
    QWidget::setTabOrder(txtFields[1], txtFields[0]);
    QWidget::setTabOrder(txtFields[0], txtFields[2]);
    QWidget::setTabOrder(txtFields[2], txtFields[3]);
    QWidget::setTabOrder(txtFields[3], txtFields[4]);
    QWidget::setTabOrder(txtFields[4], Command1);
    QWidget::setTabOrder(Command1, Command2);
    // The UPC box takes the first focus, which matches the tab order above.
    txtFields[1]->setFocus();
}

// Form_Unload runs its work once, so this call does nothing after a button has already unloaded
// the dialog.
frmEditManFrameEye::~frmEditManFrameEye() { Form_Unload(); }

void frmEditManFrameEye::Show(records::RecordEditorLink &record, QWidget *parent)
{
    // Keyboard{} starts the "onboard" program from OnScreenKeyboard. Form_Load has to run before
    // the modal loop so that the boxes hold the record's texts.
    frmEditManFrameEye dialog(record, Keyboard{}, parent);
    dialog.Form_Load();
    platform::execDialog(dialog);
}

QString frmEditManFrameEye::fieldText(int index) const
{
    // Indexes 0 and 1 are QPlainTextEdit and the rest are QLineEdit; the static_cast depends on
    // that split.
    if (auto *line = qobject_cast<QLineEdit *>(txtFields[index]))
        return line->text();
    return static_cast<QPlainTextEdit *>(txtFields[index])->toPlainText();
}

void frmEditManFrameEye::setFieldText(int index, const QString &text)
{
    // textChanged is emitted during the set, so noteTyped sees m_filling as true and leaves
    // m_typed untouched.
    m_filling = true;
    if (auto *line = qobject_cast<QLineEdit *>(txtFields[index]))
        line->setText(text);
    else
        static_cast<QPlainTextEdit *>(txtFields[index])->setPlainText(text);
    m_filling = false;
}

void frmEditManFrameEye::noteTyped(int index)
{
    if (!m_filling)
        m_typed[index] = true;
}

void frmEditManFrameEye::Form_Load()
{
    modTranslate::TranslateForm(this, true);
    for (int i = 0; i < 5; ++i) {
        setFieldText(i, m_record.FieldText(Mirrors[i]));
        // As the box shows it: a multi-line box turns CR LF into LF and a no-break space into a blank.
        m_shown[i] = fieldText(i);
        // Cleared after the fill, so every box starts as untouched even when Form_Load runs a
        // second time.
        m_typed[i] = false;
    }
    // Places the dialog one twip in from the top-left corner.
    move(app::twipsToPixelsX(1), app::twipsToPixelsY(1));
}

void frmEditManFrameEye::ShowOnScreenKeyboard()
{
    mod_Quarn_DB::CloseWindow(0, KeyboardTitle); // a keyboard of ours still open
    platform::processEvents();
    // An empty program starts nothing, but the close above has already run.
    if (m_keyboard.program.isEmpty())
        return;
    // A zero id from startOwnedProcess leaves KeyboardProcessId holding the previous keyboard's
    // id.
    if (const qint64 id = platform::startOwnedProcess(KeyboardTitle, m_keyboard.program, m_keyboard.arguments))
        KeyboardProcessId = id;
}

void frmEditManFrameEye::txtFields_GotFocus(int Index)
{
    // For example, "  12 " becomes "12" and a blank box becomes "?". setFieldText marks neither as
    // typed, so OK writes them back only if the user then types.
    QString text = fieldText(Index).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("?");
    setFieldText(Index, text.trimmed());
    // Pending events are handled before the whole text is selected.
    platform::processEvents();
    if (auto *line = qobject_cast<QLineEdit *>(txtFields[Index]))
        line->selectAll();
    else
        static_cast<QPlainTextEdit *>(txtFields[Index])->selectAll();
    // The keyboard is started after the selection, then the box is painted as focused.
    ShowOnScreenKeyboard();
    paint(txtFields[Index], true);
    app::showDefaultPointer();
}

void frmEditManFrameEye::txtFields_LostFocus(int Index)
{
    // Only the keyboard this dialog started is closed.
    if (KeyboardProcessId != 0)
        mod_Quarn_DB::CloseWindow(KeyboardProcessId, QString());
    paint(txtFields[Index], false);
}

void frmEditManFrameEye::Command1_Click()
{
    // Only what was typed: a text passed through, trimmed or given "?" on the
    // way, stays as the record holds it.
    for (int i = 0; i < 5; ++i) {
        // A box the user typed in and then returned to its loaded text is not written back.
        if (m_typed[i] && fieldText(i) != m_shown[i])
            m_record.SetFieldText(Mirrors[i], fieldText(i));
    }
    // The keyboard is closed before done() ends the modal run.
    Form_Unload();
    QDialog::done(QDialog::Accepted);
}

void frmEditManFrameEye::Command2_Click()
{
    Form_Unload();
    QDialog::done(QDialog::Rejected);
}

void frmEditManFrameEye::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    for (QWidget *box : txtFields)
        box->removeEventFilter(this);
    if (KeyboardProcessId != 0)
        mod_Quarn_DB::CloseWindow(KeyboardProcessId, QString());
}

// Only the five boxes are handled; the loop finds the index of the watched box. Focus events reach
// the handlers only when m_focusSteps.run returns true.
bool frmEditManFrameEye::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 5; ++i) {
        if (watched != txtFields[i])
            continue;
        switch (event->type()) {
        case QEvent::FocusIn:
            // Got-focus trims the box, selects its text, starts the keyboard and paints the box;
            // lost-focus closes the keyboard this dialog started.
            if (m_focusSteps.run(watched, event))
                txtFields_GotFocus(i);
            break;
        case QEvent::FocusOut:
            if (m_focusSteps.run(watched, event))
                txtFields_LostFocus(i);
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Enter, Return and Down move the focus forward and Up moves it back. The key is
            // consumed, so the box never receives it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up) {
                focusNextPrevChild(key != Qt::Key_Up);
                return true;
            }
            // Right and Left reach a multi-line field as Down and Up.
            if ((key == Qt::Key_Right || key == Qt::Key_Left) && i < 2) {
                // sendEvent passes the new event through this same filter, where the Down/Up
                // branch above takes it.
                QKeyEvent line(QEvent::KeyPress, key == Qt::Key_Right ? Qt::Key_Down : Qt::Key_Up,
                               Qt::NoModifier);
                QApplication::sendEvent(watched, &line);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    // Every other event goes on to the base class unchanged.
    return QDialog::eventFilter(watched, event);
}
