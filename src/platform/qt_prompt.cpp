/*
 * Implements each prompt as a modal Qt dialog parented to ownerWindow(). It translates requests
 * into dialog settings and results back: a pressed standard button becomes an Answer, and an
 * invalid colour or a rejected dialog becomes nullopt. A print-to-PDF choice becomes an output
 * file. A message box also shows the arrow pointer while an override cursor is active, then puts
 * that cursor back.
 */
#include "platform/qt_prompt.h"

#include "platform/color_number.h"
#include "platform/window_stacking.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace platform {

Answer QtPrompt::message(const MessageRequest &request)
{
    QMessageBox box(ownerWindow());
    box.setText(request.text);
    box.setWindowTitle(request.title);
    switch (request.icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    // Pairs each shown button with its Answer in display order; the first entry is the fallback
    // default button.
    struct B {
        QMessageBox::StandardButton button;
        Answer answer;
    };
    std::vector<B> buttons;
    switch (request.buttons) {
    case Buttons::Ok:
        buttons = {{QMessageBox::Ok, Answer::Ok}};
        break;
    case Buttons::OkCancel:
        buttons = {{QMessageBox::Ok, Answer::Ok}, {QMessageBox::Cancel, Answer::Cancel}};
        break;
    case Buttons::AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, Answer::Abort},
                   {QMessageBox::Retry, Answer::Retry},
                   {QMessageBox::Ignore, Answer::Ignore}};
        break;
    case Buttons::YesNoCancel:
        buttons = {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}, {QMessageBox::Cancel, Answer::Cancel}};
        break;
    case Buttons::YesNo:
        buttons = {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
        break;
    case Buttons::RetryCancel:
        buttons = {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}};
        break;
    }
    QMessageBox::StandardButtons all;
    for (const B &b : buttons)
        all |= b.button;
    box.setStandardButtons(all);
    // The first button is the default unless defaultButton names one in the set. YesNo with No
    // makes No the default; Cancel asked for YesNo matches nothing, so Yes stays.
    box.setDefaultButton(buttons.front().button);
    for (const B &b : buttons)
        if (request.defaultButton == b.answer)
            box.setDefaultButton(b.button);
    if (!request.details.isEmpty())
        box.setDetailedText(request.details);
    // A message box shows the arrow even while the program shows the hourglass.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    // Pushes the arrow only over an existing override, so restoring pops just that one and leaves
    // the program's cursor in place.
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = box.exec();
    if (busy)
        QGuiApplication::restoreOverrideCursor();
    // exec returns the pressed standard button; any other result counts as the box closed without
    // a choice.
    for (const B &b : buttons)
        if (result == b.button)
            return b.answer;
    return defaultAnswer(request.buttons);
}

QString QtPrompt::chooseFile(const FileRequest &request)
{
    QString start = request.folder;
    // Folder "/docs" and name "a.txt" give "/docs/a.txt"; with no folder, the name alone.
    if (!request.fileName.isEmpty())
        start = start.isEmpty() ? request.fileName : start + QLatin1Char('/') + request.fileName;
    const QStringList filters = fileFilters(request);
    // An index outside the split filters preselects nothing, e.g. index 2 with two filters.
    QString selected = request.filterIndex >= 0 && request.filterIndex < filters.size()
                           ? filters.at(request.filterIndex)
                           : QString();
    if (request.save)
        return QFileDialog::getSaveFileName(ownerWindow(), request.title, start, request.filter, &selected);
    return QFileDialog::getOpenFileName(ownerWindow(), request.title, start, request.filter, &selected);
}

QString QtPrompt::chooseFolder(const QString &title, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(ownerWindow(), title, startFolder);
}

std::optional<long> QtPrompt::chooseColor(long initial)
{
    // The dialog returns an invalid colour when cancelled.
    QColor c = QColorDialog::getColor(platform::colorFromNumber(initial), ownerWindow());
    if (!c.isValid())
        return std::nullopt;
    return platform::colorNumber(c);
}

std::optional<QString> QtPrompt::inputBox(const InputRequest &request)
{
    QInputDialog box(ownerWindow());
    box.setWindowTitle(request.title);
    box.setLabelText(request.prompt);
    box.setTextValue(request.defaultText);
    // Without a position, the dialog keeps its own placement.
    if (request.position)
        box.move(*request.position);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

std::optional<PrinterChoice> QtPrompt::choosePrinter()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, ownerWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Printing to a file leaves the printer name empty and returns the PDF path; otherwise it
    // returns the chosen printer's name.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return PrinterChoice(QString(), printer.outputFileName());
    return PrinterChoice(printer.printerName());
}

} // namespace platform
