#pragma once
// Runs dialogs modally. Tests replace the run, so no test waits on a dialog.

#include <functional>

class QDialog;

namespace platform {

// Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
int execDialog(QDialog &dialog);

// Replaces the modal run: the function gets the dialog, built but not shown,
// and returns the result. An empty function puts the real run back.
using DialogRunner = std::function<int(QDialog &)>;
void setDialogRunner(DialogRunner runner);

// Installs a runner for the lifetime of the object, then puts the previous one back.
class ScopedDialogRunner
{
public:
    explicit ScopedDialogRunner(DialogRunner runner);
    ~ScopedDialogRunner();
    ScopedDialogRunner(const ScopedDialogRunner &) = delete;
    ScopedDialogRunner &operator=(const ScopedDialogRunner &) = delete;

private:
    DialogRunner m_previous;
};

} // namespace platform
