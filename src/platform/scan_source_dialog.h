#pragma once
// The scanner source choice: lists the devices and keeps the one chosen as the
// source that scanning opens.

#include <QDialog>

class QListWidget;

namespace platform
{

class ScanSourceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ScanSourceDialog(QWidget *owner = nullptr);
    QListWidget *list() const { return m_list; }
    // The device name of the selected entry; empty when none is selected.
    QString selectedDevice() const;

private:
    QListWidget *m_list = nullptr;
};

// Shows the choice modally; OK stores the selected device as the chosen source.
void SelectImageSource(QWidget *owner);

} // namespace platform
