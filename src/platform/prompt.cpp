/*
 * Routes every dialog through one installed Prompt, kept in a function-local static that starts as
 * a quiet implementation giving default answers and choosing nothing. messageBox fills in a title
 * and passes a MessageRequest to that prompt. ScriptedPrompt serves queued answers front first and
 * records requests; ScopedScriptedPrompt installs one for its lifetime.
 */
#include "platform/prompt.h"

#include <QCoreApplication>

namespace platform {

namespace {

// Never shows anything: a message gets the answer for closing the box, and every choice is empty
// or nullopt, which callers read as cancelled.
class QuietPrompt : public Prompt
{
public:
    Answer message(const MessageRequest &request) override { return defaultAnswer(request.buttons); }
    QString chooseFile(const FileRequest &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    std::optional<long> chooseColor(long) override { return std::nullopt; }
    std::optional<QString> inputBox(const InputRequest &) override { return std::nullopt; }
    std::optional<PrinterChoice> choosePrinter() override { return std::nullopt; }
};

// Takes the front entry; an empty queue and a queued nullopt both give nullopt.
template <typename T> std::optional<T> next(std::deque<std::optional<T>> &queue)
{
    std::optional<T> v;
    if (!queue.empty()) {
        v.swap(queue.front());
        queue.pop_front();
    }
    return v;
}

std::unique_ptr<Prompt> &current()
{
    static std::unique_ptr<Prompt> p = std::make_unique<QuietPrompt>();
    return p;
}

} // namespace

Prompt &prompt() { return *current(); }

void setPrompt(std::unique_ptr<Prompt> prompt)
{
    // A null prompt installs a new quiet one, so prompt() never dereferences null.
    current() = prompt ? std::move(prompt) : std::make_unique<QuietPrompt>();
}

Answer defaultAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
        return Answer::Cancel;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    case Buttons::YesNo:
        return Answer::No;
    }
    // Reached only for a value outside the listed enumerators.
    return Answer::Cancel;
}

Answer messageBox(const QString &text, Buttons buttons, const QString &title, Icon icon)
{
    QString shownTitle = title;
    // An empty title becomes the application name, or a fixed name when that is empty too.
    if (shownTitle.isEmpty())
        shownTitle = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Vantrel")
                                                                   : QCoreApplication::applicationName();
    return prompt().message(MessageRequest{text, shownTitle, buttons, icon, {}, {}});
}

Answer ScriptedPrompt::message(const MessageRequest &request)
{
    // Recorded before answering, so shown keeps growing after the answers run out.
    shown.push_back(request);
    if (answers.empty())
        return defaultAnswer(request.buttons);
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

QString ScriptedPrompt::chooseFile(const FileRequest &request)
{
    fileRequests.push_back(request);
    if (files.empty())
        return {};
    QString f = files.front();
    files.pop_front();
    return f;
}

// Unlike the other choices, this records nothing.
QString ScriptedPrompt::chooseFolder(const QString &, const QString &)
{
    if (folders.empty())
        return {};
    QString f = folders.front();
    folders.pop_front();
    return f;
}

std::optional<long> ScriptedPrompt::chooseColor(long) { return next(colors); }

std::optional<QString> ScriptedPrompt::inputBox(const InputRequest &request)
{
    inputRequests.push_back(request);
    return next(inputs);
}

std::optional<PrinterChoice> ScriptedPrompt::choosePrinter()
{
    ++printerRequests;
    return next(printers);
}

QStringList fileFilters(const FileRequest &request)
{
    // "A (*.a);;B (*.b);;" gives two entries; an empty filter gives an empty list.
    return request.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
}

ScopedScriptedPrompt::ScopedScriptedPrompt()
{
    auto p = std::make_unique<ScriptedPrompt>();
    // Taken before the move; it stays valid only while this prompt is the installed one.
    m_prompt = p.get();
    setPrompt(std::move(p));
}

// Puts the quiet default back, not whatever prompt was installed before.
ScopedScriptedPrompt::~ScopedScriptedPrompt() { setPrompt(nullptr); }

} // namespace platform
