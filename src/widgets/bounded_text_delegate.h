#pragma once
// The item delegate of lists whose cells may hold very long text (kept packet
// lines, outlines): a cell shows the beginning of its text, at most Limit
// characters and "…" after them, so a view lays out no more than a cell can
// show. The model's value stays whole for every other reader (copying,
// keyboard search).

#include <QStyledItemDelegate>

class BoundedTextDelegate : public QStyledItemDelegate
{
public:
    // More than a row of the widest cell on any screen shows.
    static constexpr qsizetype Limit = 1000;

    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
