#pragma once
// The keys pressed in a control, as it gets them.

#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QWidget>

namespace testsupport
{

class KeysSeen : public QObject
{
public:
    explicit KeysSeen(QWidget *control) { control->installEventFilter(this); }
    QList<int> keys;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent *>(event)->key();
        return false;
    }
};

} // namespace testsupport
