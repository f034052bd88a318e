#include "platform/scanner.h"

#include "platform/settings_store.h"

#include <sane/sane.h>

namespace platform
{

namespace
{

std::function<std::vector<ScanDevice>()> &sourceFn()
{
    static std::function<std::vector<ScanDevice>()> fn;
    return fn;
}

QString text(SANE_String_Const s)
{
    return s ? QString::fromUtf8(s) : QString();
}

std::vector<ScanDevice> saneDevices()
{
    std::vector<ScanDevice> devices;
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
        return devices;
    const SANE_Device **list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) == SANE_STATUS_GOOD && list) {
        for (const SANE_Device **d = list; *d; ++d)
            devices.push_back({text((*d)->name), text((*d)->vendor), text((*d)->model), text((*d)->type)});
    }
    sane_exit();
    return devices;
}

} // namespace

std::vector<ScanDevice> scanDevices()
{
    return sourceFn() ? sourceFn()() : saneDevices();
}

void setScanDeviceSource(std::function<std::vector<ScanDevice>()> source)
{
    sourceFn() = std::move(source);
}

QString chosenScanDevice()
{
    return GetSetting(QStringLiteral("ScanDevice"), QString());
}

void setChosenScanDevice(const QString &name)
{
    SaveSetting(QStringLiteral("ScanDevice"), name);
}

} // namespace platform
