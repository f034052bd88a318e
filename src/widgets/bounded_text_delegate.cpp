/*
 * Shortens string cells over Limit characters to their start plus "…"; every other value goes to
 * the base delegate unchanged.
 */
#include "widgets/bounded_text_delegate.h"

QString BoundedTextDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.typeId() != QMetaType::QString)
        return QStyledItemDelegate::displayText(value, locale);
    const QString text = value.toString();
    if (text.size() <= Limit)
        return QStyledItemDelegate::displayText(text, locale);
    // A character outside the BMP is not split.
    const qsizetype cut = text.at(Limit - 1).isHighSurrogate() ? Limit - 1 : Limit;
    // With Limit 1000 and a high surrogate at index 999, 999 characters are kept.
    return QStyledItemDelegate::displayText(text.left(cut) + QChar(0x2026), locale);
}
