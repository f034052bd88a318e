#include "widgets/disabled_window.h"

DisabledWindow::DisabledWindow(QWidget *window) : m_window(window)
{
    // The window's own focus, kept while another window (a question) has the keyboard.
    m_focus = window->focusWidget();
    window->setEnabled(false);
}

DisabledWindow::~DisabledWindow()
{
    if (!m_window)
        return;
    m_window->setEnabled(true);
    // A control the work hid or disabled is given nothing.
    if (m_focus && m_focus->isVisible() && m_focus->isEnabled())
        m_focus->setFocus(Qt::OtherFocusReason);
}
