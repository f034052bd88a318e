/*
 * Holds one process-wide dialog runner that execDialog() calls in place of QDialog::exec()
 * whenever it is non-empty; scoped runners nest, each putting back the one it replaced.
 */
#include "platform/modal.h"

#include <QDialog>

namespace platform {

namespace {
DialogRunner &runnerFn()
{
    static DialogRunner fn;
    return fn;
}
} // namespace

int execDialog(QDialog &dialog)
{
    if (runnerFn())
        return runnerFn()(dialog);
    return dialog.exec();
}

void setDialogRunner(DialogRunner runner) { runnerFn() = std::move(runner); }

ScopedDialogRunner::ScopedDialogRunner(DialogRunner runner) : m_previous(runnerFn())
{
    runnerFn() = std::move(runner);
}

ScopedDialogRunner::~ScopedDialogRunner() { runnerFn() = std::move(m_previous); }

} // namespace platform
