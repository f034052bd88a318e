#pragma once
// Message boxes and the file, folder and colour dialogs behind one interface.
// The program installs the Qt implementation; tests install a scripted one.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest {
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QString details;                     // a long text shown only on request
    std::optional<Answer> defaultButton; // none: the first button
};

struct FileRequest {
    QString title;
    QString folder;      // start folder
    QString fileName;    // proposed name
    QString filter;      // Qt filter text, "Images (*.bmp *.jpg)"; several joined by ";;"
    int filterIndex = 0; // which of the filters is selected when the dialog opens
    bool save = false;
};

struct InputRequest {
    QString title;
    QString prompt;
    QString defaultText;
    std::optional<QPoint> position; // the box's top-left corner on the screen
};

// The print dialog's choice: a printer, or a PDF file when the dialog printed to a file.
struct PrinterChoice {
    QString name;
    QString outputFile; // empty: print to the printer `name` (empty: the default printer)
    PrinterChoice(QString printer = QString(), QString file = QString())
        : name(std::move(printer)), outputFile(std::move(file))
    {
    }
};

// The filters of a FileRequest, one per entry.
QStringList fileFilters(const FileRequest &request);

class Prompt
{
public:
    virtual ~Prompt() = default;
    virtual Answer message(const MessageRequest &request) = 0;
    // Empty result: cancelled.
    virtual QString chooseFile(const FileRequest &request) = 0;
    virtual QString chooseFolder(const QString &title, const QString &startFolder) = 0;
    // Colour number red + 256 green + 65536 blue; nullopt when cancelled.
    virtual std::optional<long> chooseColor(long initial) = 0;
    // The typed text; nullopt when cancelled.
    virtual std::optional<QString> inputBox(const InputRequest &request) = 0;
    // The system's print dialog: the chosen printer or output file; nullopt when cancelled.
    virtual std::optional<PrinterChoice> choosePrinter() = 0;
};

// The installed prompt; a quiet default (first button, nothing chosen) until
// the program or a test installs another.
Prompt &prompt();
void setPrompt(std::unique_ptr<Prompt> prompt);

// Shorthand for a message box.
Answer messageBox(const QString &text, Buttons buttons = Buttons::Ok, const QString &title = QString(),
                  Icon icon = Icon::None);

// The answer a box gives when it is closed without a choice.
Answer defaultAnswer(Buttons buttons);

// Answers from a script, records everything shown. Runs out: default answers.
class ScriptedPrompt : public Prompt
{
public:
    Answer message(const MessageRequest &request) override;
    QString chooseFile(const FileRequest &request) override;
    QString chooseFolder(const QString &title, const QString &startFolder) override;
    std::optional<long> chooseColor(long initial) override;
    std::optional<QString> inputBox(const InputRequest &request) override;
    std::optional<PrinterChoice> choosePrinter() override;

    std::deque<Answer> answers;
    std::deque<QString> files;
    std::deque<QString> folders;
    std::deque<std::optional<long>> colors;
    std::deque<std::optional<QString>> inputs;   // nullopt: Cancel
    std::deque<std::optional<PrinterChoice>> printers; // nullopt: Cancel

    std::vector<MessageRequest> shown;
    std::vector<FileRequest> fileRequests;
    std::vector<InputRequest> inputRequests;
    int printerRequests = 0;
};

// Installs a ScriptedPrompt for the lifetime of the object and gives access to it.
class ScopedScriptedPrompt
{
public:
    ScopedScriptedPrompt();
    ~ScopedScriptedPrompt();
    ScriptedPrompt &operator*() { return *m_prompt; }
    ScriptedPrompt *operator->() { return m_prompt; }

private:
    ScriptedPrompt *m_prompt;
};

} // namespace platform
