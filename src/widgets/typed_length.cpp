#include "widgets/typed_length.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace
{
// Takes back an edit that makes the text longer than the limit and than it
// was. The edit is taken back before the box's other slots see it (they were
// connected later), so they read the text as it was.
class TypedLengthLimit : public QObject
{
public:
    TypedLengthLimit(QLineEdit *box, int maxLength) : QObject(box), m_box(box), m_max(maxLength), m_was(box->text())
    {
        connect(box, &QLineEdit::textChanged, this, [this] { m_was = m_box->text(); });
        connect(box, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (text.size() <= m_max || text.size() <= m_was.size())
                return;
            const qsizetype cursor = m_box->cursorPosition() - (text.size() - m_was.size());
            m_box->setText(m_was);
            m_box->setCursorPosition(static_cast<int>(std::max<qsizetype>(0, cursor)));
        });
    }

private:
    QLineEdit *m_box;
    qsizetype m_max;
    QString m_was; // the text before the edit under way
};
} // namespace

void LimitTypedLength(QLineEdit *box, int maxLength)
{
    box->setMaxLength(std::numeric_limits<int>::max());
    if (maxLength > 0)
        new TypedLengthLimit(box, maxLength);
}
