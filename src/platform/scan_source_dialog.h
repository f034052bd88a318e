#pragma once
// The scanner source choice: shows at once and searches for the devices in
// the background (the busy pointer over the window while it searches), then
// lists them, or says that there are none, that the last scan's device still
// holds the scanner, or that the search has not ended within its wait; keeps
// the one chosen as the source that scanning opens.

#include "platform/scanner.h"

#include <QDialog>
#include <QElapsedTimer>

#include <chrono>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace platform
{

// How long the choice waits for the device search before it says that the
// search has not ended.
constexpr std::chrono::milliseconds ScanSearchWait = std::chrono::seconds(20);
// Replaces that wait (tests); zero puts it back.
void setScanSearchWait(std::chrono::milliseconds wait);

class ScanSourceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ScanSourceDialog(QWidget *owner = nullptr);
    QListWidget *list() const { return m_list; }
    // The notice above the list: searching, none found, the scanner busy, or
    // the search not ended; hidden once devices are listed.
    QLabel *notice() const { return m_notice; }
    // True until the search has ended or its wait has passed.
    bool searching() const;
    // The device name of the selected entry; empty when none is selected.
    QString selectedDevice() const;

    static QString searchingText();
    static QString noneFoundText();
    static QString searchNotEndedText();

private:
    void poll();
    void fill(const std::vector<ScanDevice> &devices);

    QListWidget *m_list = nullptr;
    QLabel *m_notice = nullptr;
    QPushButton *m_ok = nullptr;
    QTimer *m_poll = nullptr;
    QElapsedTimer m_since;
    std::chrono::milliseconds m_wait;
    ScanDeviceSearch m_search; // started with the window
};

// Shows the choice modally; OK stores the selected device as the chosen source.
void SelectImageSource(QWidget *owner);

} // namespace platform
