#include "widgets/translate_form.h"

#include "base/translate.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

namespace modTranslate {

namespace {

// The translation of a text, or nothing when there is no text or it stays as it is.
bool translated(const QString &text, QString &out)
{
    if (text.isEmpty())
        return false;
    out = Translate(text);
    return out != text;
}

// The tool tip an action shows when none was set: its text without "&" and "...".
QString derivedToolTip(const QAction *action)
{
    QString s = action->text();
    s.remove(QStringLiteral("..."));
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s.at(i) == QLatin1Char('&'))
            s.remove(i, 1);
    return s.trimmed();
}

// A window of its own inside this one (a dialog it owns) translates itself when it
// loads; a menu is a window too but belongs to this one.
bool isOtherWindow(QObject *o)
{
    if (!o->isWidgetType() || qobject_cast<QMenu *>(o))
        return false;
    return static_cast<QWidget *>(o)->isWindow();
}

class FormTranslator
{
public:
    void object(QObject *o)
    {
        if (!o || done.contains(o))
            return;
        done.insert(o);
        if (auto *a = qobject_cast<QAction *>(o))
            action(a);
        else if (auto *w = qobject_cast<QWidget *>(o))
            widget(w);
        for (QObject *child : o->children())
            if (!isOtherWindow(child))
                object(child);
    }

private:
    void action(QAction *a)
    {
        QString t;
        // Read the tool tip first: one derived from the text follows the text by itself.
        const QString tip = a->toolTip();
        const bool ownTip = !tip.isEmpty() && tip != derivedToolTip(a);
        if (translated(a->text(), t))
            a->setText(t);
        if (ownTip && translated(tip, t))
            a->setToolTip(t);
        object(a->menu());
    }

    void widget(QWidget *w)
    {
        QString t;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (translated(label->text(), t))
                label->setText(t);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // A tool button showing an action takes its texts from the action.
            auto *tool = qobject_cast<QToolButton *>(w);
            if (tool && tool->defaultAction())
                return;
            if (translated(button->text(), t))
                button->setText(t);
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            if (translated(group->title(), t))
                group->setTitle(t);
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (translated(tabs->tabText(i), t))
                    tabs->setTabText(i, t);
                if (translated(tabs->tabToolTip(i), t))
                    tabs->setTabToolTip(i, t);
            }
        }
        // A menu's title is the text of its menu action.
        if (auto *menu = qobject_cast<QMenu *>(w))
            object(menu->menuAction());
        if (translated(w->toolTip(), t))
            w->setToolTip(t);
        for (QAction *a : w->actions())
            object(a);
    }

    QSet<QObject *> done;
};

} // namespace

void TranslateForm(QWidget *window, bool includeCaption)
{
    if (!window)
        return;
    QString t;
    if (includeCaption && !window->windowTitle().isEmpty()) {
        t = Translate(window->windowTitle());
        if (!t.isEmpty())
            window->setWindowTitle(t);
    }
    FormTranslator translator;
    translator.object(window);
}

} // namespace modTranslate
