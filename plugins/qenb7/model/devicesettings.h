#pragma once

// The GAP settings of the QenB7 profile. So far it holds what the pipes of
// the profile depend on: whether the device name has a local pipe (pipe 1).
class DeviceSettings
{
public:
    // Made on first use; the GAP page deletes it.
    static DeviceSettings *instance();

    DeviceSettings() = default;
    DeviceSettings(const DeviceSettings &) = default;
    DeviceSettings &operator=(const DeviceSettings &) = default;
    // Clears the process-wide pointer when this is the instance.
    ~DeviceSettings();

    bool localPipeOnDeviceName() const { return m_localPipeOnDeviceName; }
    void setLocalPipeOnDeviceName(bool on) { m_localPipeOnDeviceName = on; }

private:
    bool m_localPipeOnDeviceName = false;
};
