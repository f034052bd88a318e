/*
 * Builds the scanner choice window, whose ScanDeviceSearch member starts or joins the background
 * device search on construction. A 20 ms timer polls the search until it ends or the wait taken at
 * construction passes, then fills the list and sets the notice. SelectImageSource runs the window
 * modally and stores the accepted device as the chosen one.
 */
#include "platform/scan_source_dialog.h"

#include "platform/modal.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace platform
{

namespace
{

std::chrono::milliseconds &searchWait()
{
    static std::chrono::milliseconds wait = ScanSearchWait;
    return wait;
}

} // namespace

void setScanSearchWait(std::chrono::milliseconds wait)
{
    // Zero or negative puts back ScanSearchWait.
    searchWait() = wait.count() > 0 ? wait : ScanSearchWait;
}

// The wait is copied here, so changing it later leaves open windows alone.
ScanSourceDialog::ScanSourceDialog(QWidget *owner) : QDialog(owner), m_wait(searchWait())
{
    setWindowTitle(QStringLiteral("Select Source"));
    m_list = new QListWidget(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_notice = new QLabel(searchingText(), this);
    m_notice->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_notice);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // OK stays disabled until the list has a current item.
    m_ok->setEnabled(false);
    connect(m_list, &QListWidget::currentItemChanged, m_ok,
            [this](QListWidgetItem *current) { m_ok->setEnabled(current != nullptr); });

    // The window stays free while the search runs; Cancel leaves it running.
    setCursor(Qt::BusyCursor);
    m_since.start();
    m_poll = new QTimer(this);
    m_poll->setInterval(20);
    connect(m_poll, &QTimer::timeout, this, &ScanSourceDialog::poll);
    m_poll->start();
}

bool ScanSourceDialog::searching() const
{
    return m_poll->isActive();
}

void ScanSourceDialog::poll()
{
    const bool ended = m_search.ended();
    // While the search still runs within the wait, try again at the next tick.
    if (!ended && m_since.elapsed() < m_wait.count())
        return;
    m_poll->stop();
    unsetCursor();
    // Past the wait, the list stays empty and polling has stopped, so a result arriving later is
    // not shown.
    if (!ended) {
        m_notice->setText(searchNotEndedText());
        return;
    }
    int busy = 0;
    const std::vector<ScanDevice> devices = m_search.devices(&busy);
    // A nonzero busy value picks its failure text; the notice shows only when no device was found.
    m_notice->setText(busy ? scanFailureText(busy) : noneFoundText());
    m_notice->setVisible(devices.empty());
    fill(devices);
}

void ScanSourceDialog::fill(const std::vector<ScanDevice> &devices)
{
    const QString chosen = chosenScanDevice();
    for (const ScanDevice &d : devices) {
        // Vendor "V", model "M" and name "n" show as "V M (n)"; with vendor and model empty, only
        // the name shows. The item data keeps the bare name.
        QString shown = QStringList{d.vendor, d.model}.join(QLatin1Char(' ')).trimmed();
        shown = shown.isEmpty() ? d.name : shown + QStringLiteral(" (") + d.name + QLatin1Char(')');
        auto *item = new QListWidgetItem(shown, m_list);
        item->setData(Qt::UserRole, d.name);
        if (d.name == chosen)
            m_list->setCurrentItem(item);
    }
    // When the stored device is not in the list, the first entry is selected.
    if (!m_list->currentItem() && m_list->count() > 0)
        m_list->setCurrentRow(0);
}

QString ScanSourceDialog::selectedDevice() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QString ScanSourceDialog::searchingText()
{
    return QStringLiteral("Searching for scanners...");
}

QString ScanSourceDialog::noneFoundText()
{
    return QStringLiteral("No scanner was found. Check that the scanner is connected and switched on, then open "
                          "this choice again.");
}

QString ScanSourceDialog::searchNotEndedText()
{
    return QStringLiteral("The search for scanners has not ended: a scanner may not be answering (one on the "
                          "network, or one still starting). Check the scanners, then open this choice again.");
}

void SelectImageSource(QWidget *owner)
{
    ScanSourceDialog dialog(owner);
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    const QString device = dialog.selectedDevice();
    // An accepted window with nothing selected leaves the stored choice unchanged.
    if (!device.isEmpty())
        setChosenScanDevice(device);
}

} // namespace platform
