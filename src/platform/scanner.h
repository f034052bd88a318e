#pragma once
// The scanner, on SANE: the devices to choose from and the chosen source,
// kept in the setting "ScanDevice".

#include <QString>

#include <functional>
#include <vector>

namespace platform
{

struct ScanDevice {
    QString name; // the SANE device name, what "ScanDevice" holds
    QString vendor;
    QString model;
    QString type;
};

// The devices SANE finds; none when SANE cannot start.
std::vector<ScanDevice> scanDevices();

// Replaces the device search (tests); an empty function puts SANE back.
void setScanDeviceSource(std::function<std::vector<ScanDevice>()> source);

// The chosen source: setting "ScanDevice", empty when none was chosen.
QString chosenScanDevice();
void setChosenScanDevice(const QString &name);

} // namespace platform
