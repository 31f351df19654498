#pragma once

#include <QString>

// What the device is. The model identifier is the machine field of the system
// identification ("iPhone7,1" on a phone; on this desktop stand-in "x86_64" or "aarch64",
// which the tables treat as a simulator or an unknown machine).
class UIDeviceHardware {
public:
    enum DeviceFamily { iPhone = 0, iPod = 1, iPad = 2, Unknown = 4 };

    // The phone window's width in points (the main screen of this stand-in).
    static constexpr double kMainScreenWidth = 390;

    // A system information value by name ("hw.machine"); the empty text for a name this
    // system does not answer.
    static QString getSysInfoByName(const char* name);
    static QString modelIdentifier();
    static QString modelName();
    // The model name of a known identifier; a simulator ("x86_64" or "...86") by the main
    // screen's width; otherwise the identifier itself.
    static QString modelNameForModelIdentifier(const QString& identifier, double mainScreenWidth = kMainScreenWidth);
    static DeviceFamily deviceFamily();
    static DeviceFamily deviceFamilyForModelIdentifier(const QString& identifier);
    // The marketing name sent with support requests.
    static QString getDeviceName();
    static QString deviceNameForMachine(const QString& machine);
};
