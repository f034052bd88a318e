#pragma once
// "Edit Frame": the remarks, UPC, manufacturer, style name and eye size of
// the open record in large type, with the on-screen keyboard started while a
// field has the focus. OK copies the texts into the record editor's fields;
// Cancel copies nothing.

#include "records/record_editor_link.h"
#include "widgets/focus_steps.h"

#include <QDialog>
#include <QStringList>

#include <array>

class QPushButton;

// The program started as the on-screen keyboard; an empty program: none.
struct OnScreenKeyboard {
    QString program = QStringLiteral("onboard");
    QStringList arguments;
};

class frmEditManFrameEye : public QDialog
{
    Q_OBJECT
public:
    using Keyboard = OnScreenKeyboard;

    explicit frmEditManFrameEye(records::RecordEditorLink &record, Keyboard keyboard = {},
                                QWidget *parent = nullptr);
    ~frmEditManFrameEye() override;

    // Shows the dialog modally on the record.
    static void Show(records::RecordEditorLink &record, QWidget *parent = nullptr);

    void Form_Load();
    void ShowOnScreenKeyboard();
    void Command1_Click(); // OK
    void Command2_Click(); // Cancel

    // The keyboard this dialog last started; 0 before the first.
    qint64 KeyboardProcessId = 0;

    // 0 Remarks, 1 UPC (both multi-line), 2 Manufacturer, 3 Name, 4 Eye.
    std::array<QWidget *, 5> txtFields{};
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QString fieldText(int index) const;

public slots:
    void reject() override {} // no cancel key: the two buttons close it

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void txtFields_GotFocus(int Index);
    void txtFields_LostFocus(int Index);
    void setFieldText(int index, const QString &text); // the program's own fill, not typing
    void noteTyped(int index);
    std::array<QString, 5> m_shown; // what each box showed when loaded
    std::array<bool, 5> m_typed{};  // the user changed the box since it was loaded
    bool m_filling = false;
    FocusSteps m_focusSteps; // the boxes' entering and leaving
    void Form_Unload();

    records::RecordEditorLink &m_record;
    Keyboard m_keyboard;
    bool m_unloaded = false;
};
