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

void TakeTypedDecimalComma(QLineEdit *box) { box->installEventFilter(new TypedDecimalPoint(box)); }
