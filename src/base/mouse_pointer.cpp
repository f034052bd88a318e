/*
 * Controls the wait cursor. BusyPointer guards count their nesting in busyDepth, so only the
 * outermost guard pushes and pops the override cursor, and only when a QGuiApplication runs.
 * showHourglass keeps at most one override of its own, and showDefaultPointer pops them all. A
 * guard's destructor checks that an override is still there before it restores one.
 */
#include "base/mouse_pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace app {

namespace {
int busyDepth = 0;
bool guiRunning() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }
} // namespace

BusyPointer::BusyPointer()
{
    if (busyDepth++ == 0 && guiRunning())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    // The check on overrideCursor lets a guard end safely after showDefaultPointer has already
    // removed its cursor.
    if (--busyDepth == 0 && guiRunning() && QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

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
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

bool hourglassShown()
{
    const QCursor *current = QGuiApplication::overrideCursor();
    return current && current->shape() == Qt::WaitCursor;
}

} // namespace app
