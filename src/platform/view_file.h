#pragma once
// Opening a file for the user to view or edit in another program.

#include <QString>
#include <QUrl>

#include <functional>

namespace platform
{

// Opens a file in the desktop's viewer for its kind; failing that, in the
// text editor that $VISUAL, then $EDITOR, names: a program and its own
// arguments, split at blanks with double quotes grouping (QProcess's rule),
// started without a shell. False when none of them could be started.
bool viewFile(const QString &path);

// Replaces the desktop's viewer (tests, where no desktop runs); an empty
// function puts the desktop's back.
void setDesktopViewerOverride(std::function<bool(const QUrl &)> viewer);

} // namespace platform
