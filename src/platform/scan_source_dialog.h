#pragma once
// The scanner source choice: lists the devices (searched under the busy
// pointer; the dialog says when there are none, or when the last scan's
// device still holds the scanner) and keeps the one chosen as the source that
// scanning opens.

#include <QDialog>

class QLabel;
class QListWidget;

namespace platform
{

class ScanSourceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ScanSourceDialog(QWidget *owner = nullptr);
    QListWidget *list() const { return m_list; }
    // The notice shown when the search found no device: none there, or the scanner busy.
    QLabel *noneFound() const { return m_noneFound; }
    // The device name of the selected entry; empty when none is selected.
    QString selectedDevice() const;

private:
    QListWidget *m_list = nullptr;
    QLabel *m_noneFound = nullptr;
};

// Shows the choice modally; OK stores the selected device as the chosen source.
void SelectImageSource(QWidget *owner);

} // namespace platform
