#include "widgets/typed_length.h"

#include <QLineEdit>
#include <QValidator>

#include <limits>

namespace
{
// Refuses an edit that makes the text longer than the limit and than it was.
class TypedLengthValidator : public QValidator
{
public:
    TypedLengthValidator(QLineEdit *box, int maxLength)
        : QValidator(box), m_max(maxLength), m_last(box->text().size())
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) { m_last = text.size(); });
    }
    State validate(QString &input, int &) const override
    {
        return input.size() <= m_max || input.size() <= m_last ? Acceptable : Invalid;
    }

private:
    qsizetype m_max;
    qsizetype m_last;
};
} // namespace

void LimitTypedLength(QLineEdit *box, int maxLength)
{
    box->setMaxLength(std::numeric_limits<int>::max());
    if (maxLength > 0)
        box->setValidator(new TypedLengthValidator(box, maxLength));
}
