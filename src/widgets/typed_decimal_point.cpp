#include "widgets/typed_decimal_point.h"

#include "base/text_box_rules.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace
{
// Hands the box the key of the decimal point in place of a typed ",".
class TypedDecimalPoint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = textbox::typedDecimalPoint(key->text());
        if (text == key->text())
            return false;
        QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, key->modifiers(), text, key->isAutoRepeat(),
                        static_cast<quint16>(key->count()));
        QCoreApplication::sendEvent(watched, &point);
        return true;
    }
};
} // namespace

void TakeTypedDecimalComma(QLineEdit *box)
{
    box->installEventFilter(new TypedDecimalPoint(box));
    // A paste or a drop puts in text without keys: its commas become points
    // in place, the caret and the selection where they were.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        const QString pointed = textbox::typedDecimalPoint(text);
        if (pointed == text)
            return;
        const int caret = box->cursorPosition();
        const int start = box->selectionStart();
        const int length = static_cast<int>(box->selectedText().size());
        box->setText(pointed);
        if (start >= 0 && length > 0)
            box->setSelection(start, length);
        else
            box->setCursorPosition(caret);
    });
}
