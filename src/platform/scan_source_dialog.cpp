#include "platform/scan_source_dialog.h"

#include "platform/modal.h"
#include "platform/scanner.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform
{

namespace
{

// The devices the search finds, under the busy pointer: it takes seconds.
std::vector<ScanDevice> searchDevices(bool *busy)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    return scanDevices(busy);
}

} // namespace

ScanSourceDialog::ScanSourceDialog(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Select Source"));
    m_list = new QListWidget(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_noneFound = new QLabel(QStringLiteral("No scanner was found. Check that the scanner is connected and "
                                            "switched on, then open this choice again."),
                             this);
    m_noneFound->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_noneFound);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    const QString chosen = chosenScanDevice();
    bool busy = false;
    const std::vector<ScanDevice> devices = searchDevices(&busy);
    if (busy)
        m_noneFound->setText(scanFailureText(ScanBusy));
    m_noneFound->setVisible(devices.empty());
    for (const ScanDevice &d : devices) {
        QString shown = QStringList{d.vendor, d.model}.join(QLatin1Char(' ')).trimmed();
        shown = shown.isEmpty() ? d.name : shown + QStringLiteral(" (") + d.name + QLatin1Char(')');
        auto *item = new QListWidgetItem(shown, m_list);
        item->setData(Qt::UserRole, d.name);
        if (d.name == chosen)
            m_list->setCurrentItem(item);
    }
    if (!m_list->currentItem() && m_list->count() > 0)
        m_list->setCurrentRow(0);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(m_list->currentItem() != nullptr);
    connect(m_list, &QListWidget::currentItemChanged, ok,
            [ok](QListWidgetItem *current) { ok->setEnabled(current != nullptr); });
}

QString ScanSourceDialog::selectedDevice() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void SelectImageSource(QWidget *owner)
{
    ScanSourceDialog dialog(owner);
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    const QString device = dialog.selectedDevice();
    if (!device.isEmpty())
        setChosenScanDevice(device);
}

} // namespace platform
