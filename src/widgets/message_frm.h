#pragma once
// The standby window: a one-line progress message with a Cancel button, shown
// without waiting while a long operation runs. The operation polls
// app::StandbyCancelled while it lets events run and stops when it is set.

#include <QWidget>

class QLabel;
class QPushButton;

class MessageFrm : public QWidget
{
    Q_OBJECT
public:
    // The one standby window, loaded on first use (which clears StandbyCancelled).
    static MessageFrm *instance();
    static bool isLoaded();
    // Closes and destroys the window when there is one.
    static void unload();

    // Shows a message in MsgLabel and brings the window to the front.
    void setMessage(const QString &text);
    QString message() const;

    // Cancel: asks the running operation to stop; the window stays.
    void Command1_Click();

    QLabel *MsgLabel = nullptr;
    QPushButton *Command1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit MessageFrm(QWidget *owner);
    void placeMessage();
};
