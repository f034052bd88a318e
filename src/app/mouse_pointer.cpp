/*
 * Manages the application's override cursor: showHourglass sets the wait cursor, or swaps the top
 * one's shape, and showDefaultPointer pops overrides until none remain.
 */
#include "app/mouse_pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace app {

void showHourglass()
{
    const QCursor *current = QGuiApplication::overrideCursor();
    if (!current)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else if (current->shape() != Qt::WaitCursor)
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
}

void showDefaultPointer()
{
    // restoreOverrideCursor pops one override per call, so this loop clears any set by other code
    // too.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

bool hourglassShown()
{
    const QCursor *current = QGuiApplication::overrideCursor();
    return current && current->shape() == Qt::WaitCursor;
}

} // namespace app
