#include "widgets/bounded_text_delegate.h"

#include <QLocale>

#include <gtest/gtest.h>

// A cell shows its text whole up to the limit, else the limit's beginning and
// "…"; a character outside the BMP at the cut is left out whole, and values
// that are no text show as the plain delegate shows them.
TEST(BoundedTextDelegate, ShowsTheBeginningOfALongText)
{
    constexpr qsizetype Limit = BoundedTextDelegate::Limit;
    const QString ellipsis(QChar(0x2026));
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // two UTF-16 units
    const QString a(Limit - 1, QLatin1Char('a'));
    const struct {
        const char *name;
        QVariant value;
        QString shown;
    } cases[] = {
        {"at the limit", a + QLatin1Char('b'), a + QLatin1Char('b')},
        {"one over", a + QStringLiteral("bc"), a + QLatin1Char('b') + ellipsis},
        {"a pair across the cut", a + clef + QLatin1Char('c'), a + ellipsis},
        {"a pair before the cut", a.chopped(1) + clef + QLatin1Char('c'), a.chopped(1) + clef + ellipsis},
        {"line breaks as a view draws them", QStringLiteral("L1\nL2"),
         QStringLiteral("L1") + QChar::LineSeparator + QStringLiteral("L2")},
        {"a number", 2.5, QStyledItemDelegate().displayText(2.5, QLocale::c())},
    };
    const BoundedTextDelegate delegate;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = delegate.displayText(c.value, QLocale::c());
        EXPECT_EQ(shown.size(), c.shown.size());
        EXPECT_TRUE(shown == c.shown);
    }
}
