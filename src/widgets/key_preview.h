#pragma once
// A window that sees keys before its controls: an Alt command runs whatever
// control has the focus (an open list's popup counts as its window's), once
// per press as its key comes up, and its letter reaches no control. While the
// window cannot take keys it runs nothing, and a command pending when the
// window lost the keyboard no longer runs.

#include "base/alt_shortcut.h"

#include <QObject>

#include <functional>

class QWidget;

// The window a control's keys and clicks belong to: an open list's popup
// belongs to the window of its list.
const QWidget *inputWindow(const QWidget *control);

class AltCommandPreview : public QObject
{
public:
    // `isCommand` tells whether Alt with a key is one of the window's
    // commands; `run` runs it.
    AltCommandPreview(QWidget *window, std::function<bool(int key)> isCommand, std::function<void(int key)> run);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<bool(int)> m_isCommand;
    std::function<void(int)> m_run;
    keys::AltShortcutKeys m_keys;
};
