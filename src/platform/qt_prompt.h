/*
 * Declares the Prompt whose every method opens a modal Qt dialog over the owner window; installed
 * with setPrompt, it replaces the quiet default.
 */
#pragma once
// The prompt interface on Qt dialogs.

#include "platform/prompt.h"

namespace platform {

class QtPrompt : public Prompt
{
public:
    Answer message(const MessageRequest &request) override;
    QString chooseFile(const FileRequest &request) override;
    QString chooseFolder(const QString &title, const QString &startFolder) override;
    std::optional<long> chooseColor(long initial) override;
    std::optional<QString> inputBox(const InputRequest &request) override;
    std::optional<PrinterChoice> choosePrinter() override;
};

} // namespace platform
