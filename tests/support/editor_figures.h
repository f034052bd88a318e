#pragma once
// The measures a shape editor window shows: its labels "A: ", "B: ", "C: "
// and "ED: " with their figures, sorted.

#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

namespace testsupport
{

inline QStringList figuresShown(const QWidget &editor)
{
    static const QRegularExpression measure(QStringLiteral("^(A|B|C|ED): "));
    QStringList figures;
    for (const QLabel *label : editor.findChildren<QLabel *>())
        if (measure.match(label->text()).hasMatch())
            figures << label->text();
    figures.sort();
    return figures;
}

} // namespace testsupport
