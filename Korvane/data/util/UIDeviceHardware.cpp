/*
 * Names the machine the program runs on, starting from the machine field that uname reports. Two
 * separate tables translate that field: one gives a readable model name, the other a compact
 * device name, and each has its own fallback for a machine it does not list. The family is read
 * from the identifier's prefix without any table. The methods without parameters fetch the field
 * and pass it to a counterpart that takes it as an argument, so the translation also works for an
 * identifier from elsewhere.
 */
#include "Korvane/data/util/UIDeviceHardware.h"

#include <QHash>

#include <cstring>

#include <sys/utsname.h>

namespace {
// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The list is shorter than the one in deviceNames: "iPhone8,1" is absent here, and
// modelNameForModelIdentifier hands it back unchanged.
const QHash<QString, QString>& modelNames()
{
    static const QHash<QString, QString> names{
        {"iPhone1,1", "iPhone 1G"},
        {"iPhone1,2", "iPhone 3G"},
        {"iPhone2,1", "iPhone 3GS"},
        {"iPhone3,1", "iPhone 4 (GSM)"},
        {"iPhone3,2", "iPhone 4 (GSM Rev A)"},
        {"iPhone3,3", "iPhone 4 (CDMA)"},
        {"iPhone4,1", "iPhone 4S"},
        {"iPhone5,1", "iPhone 5 (GSM)"},
        {"iPhone5,2", "iPhone 5 (Global)"},
        {"iPhone5,3", "iPhone 5c (GSM)"},
        {"iPhone5,4", "iPhone 5c (Global)"},
        {"iPhone6,1", "iPhone 5s (GSM)"},
        {"iPhone6,2", "iPhone 5s (Global)"},
        {"iPhone7,1", "iPhone 6 Plus"},
        {"iPhone7,2", "iPhone 6"},
        {"iPad1,1", "iPad 1G"},
        {"iPad2,1", "iPad 2 (Wi-Fi)"},
        {"iPad2,2", "iPad 2 (GSM)"},
        {"iPad2,3", "iPad 2 (CDMA)"},
        {"iPad2,4", "iPad 2 (Rev A)"},
        {"iPad3,1", "iPad 3 (Wi-Fi)"},
        {"iPad3,2", "iPad 3 (GSM)"},
        {"iPad3,3", "iPad 3 (Global)"},
        {"iPad3,4", "iPad 4 (Wi-Fi)"},
        {"iPad3,5", "iPad 4 (GSM)"},
        {"iPad3,6", "iPad 4 (Global)"},
        {"iPad4,1", "iPad Air (Wi-Fi)"},
        {"iPad4,2", "iPad Air (Cellular)"},
        {"iPad5,3", "iPad Air 2 (Wi-Fi)"},
        {"iPad5,4", "iPad Air 2 (Cellular)"},
        {"iPad2,5", "iPad mini 1G (Wi-Fi)"},
        {"iPad2,6", "iPad mini 1G (GSM)"},
        {"iPad2,7", "iPad mini 1G (Global)"},
        {"iPad4,4", "iPad mini 2G (Wi-Fi)"},
        {"iPad4,5", "iPad mini 2G (Cellular)"},
        {"iPad4,7", "iPad mini 3G (Wi-Fi)"},
        {"iPad4,8", "iPad mini 3G (Cellular)"},
        {"iPad4,9", "iPad mini 3G (Cellular)"},
        {"iPod1,1", "iPod touch 1G"},
        {"iPod2,1", "iPod touch 2G"},
        {"iPod3,1", "iPod touch 3G"},
        {"iPod4,1", "iPod touch 4G"},
        {"iPod5,1", "iPod touch 5G"},
    };
    return names;
}

// One row of the table in deviceNames: a name and the machine fields that share it. Both members
// only point at their data, so a row must not outlive the table it was written in.
struct NameAndMachines {
    const char* name;
    std::initializer_list<const char*> machines;
};

// The table is written by name, because several machines can share one, and turned round once into
// a lookup by machine. The row "iPhone5" with "iPhone5,1" and "iPhone5,2" becomes two entries with
// the same value.
const QHash<QString, QString>& deviceNames()
{
    static const QHash<QString, QString> names = [] {
        const NameAndMachines table[] = {
            {"Simulator", {"i386", "x86_64"}},
            {"iPhone", {"iPhone1,1", "iPhone1,2", "iPhone2,1"}},
            {"iPhone4", {"iPhone3,1", "iPhone3,2", "iPhone3,3"}},
            {"iPhone4S", {"iPhone4,1"}},
            {"iPhone5", {"iPhone5,1", "iPhone5,2"}},
            {"iPhone5c", {"iPhone5,3", "iPhone5,4"}},
            {"iPhone5s", {"iPhone6,1", "iPhone6,2"}},
            {"iPhone6Plus", {"iPhone7,1"}},
            {"iPhone6", {"iPhone7,2"}},
            {"iPhone6S", {"iPhone8,1"}},
            {"iPhone6SPlus", {"iPhone8,2"}},
            {"iPhoneSE", {"iPhone8,4"}},
            {"iPhone7", {"iPhone9,1", "iPhone9,3"}},
            {"iPhone7Plus", {"iPhone9,2", "iPhone9,4"}},
            {"iPhone8", {"iPhone10,1", "iPhone10,4"}},
            {"iPhone8Plus", {"iPhone10,2", "iPhone10,5"}},
            {"iPhoneX", {"iPhone10,3", "iPhone10,6"}},
            {"iPhoneXS", {"iPhone11,2"}},
            {"iPhoneXSMax", {"iPhone11,4", "iPhone11,6"}},
            {"iPhoneXR", {"iPhone11,8"}},
            {"iPad1 ", {"iPad1,1"}},
            {"iPad2WiFi", {"iPad2,1", "iPad2,4"}},
            {"iPad2Cell", {"iPad2,2", "iPad2,3"}},
            {"iPadMiniWiFi", {"iPad2,5"}},
            {"iPadMiniCell", {"iPad2,6", "iPad2,7"}},
            {"iPad3WiFi", {"iPad3,1"}},
            {"iPad3Cell", {"iPad3,2", "iPad3,3"}},
            {"iPad4WiFi", {"iPad3,4"}},
            {"iPad4Cell", {"iPad3,5", "iPad3,6"}},
            {"iPadAirWiFi", {"iPad4,1"}},
            {"iPadAirCell", {"iPad4,2"}},
            {"iPadAirChina", {"iPad4,3"}},
            {"iPadMini2WiFi", {"iPad4,4"}},
            {"iPadMini2Cell", {"iPad4,5"}},
            {"iPadMini2China", {"iPad4,6"}},
            {"iPadMini3WiFi", {"iPad4,7"}},
            {"iPadMini3Cell", {"iPad4,8"}},
            {"iPadMini3China", {"iPad4,9"}},
            {"iPadMini4WiFi", {"iPad5,1"}},
            {"iPadMini4Cell", {"iPad5,2"}},
            {"iPadAir2WiFi", {"iPad5,3"}},
            {"iPadAir2Cell", {"iPad5,4"}},
            {"iPadPro9.7inchWiFi", {"iPad6,3"}},
            {"iPadPro9.7inchCell", {"iPad6,4"}},
            {"iPadPro12.9inchWiFi", {"iPad6,7"}},
            {"iPadPro12.9inchCell", {"iPad6,8"}},
            {"iPad5th", {"iPad6,11", "iPad6,12"}},
            {"iPadPro12.9inch2nd", {"iPad7,1", "iPad7,2"}},
            {"iPadPro10.5inch", {"iPad7,3", "iPad7,4"}},
            {"iPad6th", {"iPad7,5", "iPad7,6"}},
            {"iPodTouch1st", {"iPod1,1"}},
            {"iPodTouch2nd", {"iPod2,1"}},
            {"iPodTouch3rd", {"iPod3,1"}},
            {"iPodTouch4th", {"iPod4,1"}},
            {"iPodTouch5th", {"iPod5,1"}},
            {"iPodTouch6th", {"iPod7,1"}},
        };
        QHash<QString, QString> byMachine;
        // The hash owns copies of the texts, so nothing in it refers to the local table after the
        // lambda returns. A machine entered in two rows would keep the name from the later one,
        // since insert replaces the value of an existing key.
        for (const auto& row : table)
            for (const char* machine : row.machines)
                byMachine.insert(QString::fromLatin1(machine), QString::fromLatin1(row.name));
        return byMachine;
    }();
    return names;
}

QString machineField()
{
    utsname identification{};
    // On failure the field is empty text, which the callers carry on with: the model name is then
    // empty, the family Unknown and the device name "Unknown".
    if (uname(&identification) != 0)
        return {};
    return QString::fromUtf8(identification.machine);
}
}

QString UIDeviceHardware::getSysInfoByName(const char* name)
{
    // The null test has to come first, as strcmp may not be given a null pointer.
    if (name && std::strcmp(name, "hw.machine") == 0)
        return machineField();
    return {};
}

QString UIDeviceHardware::modelIdentifier()
{
    return getSysInfoByName("hw.machine");
}

QString UIDeviceHardware::modelName()
{
    return modelNameForModelIdentifier(modelIdentifier());
}

// The table is asked first, so the simulator rule and the unchanged identifier apply only to
// machines it does not list.
QString UIDeviceHardware::modelNameForModelIdentifier(const QString& identifier, double mainScreenWidth)
{
    const auto known = modelNames().find(identifier);
    // Both calls of modelNames return the same hash, which is what makes comparing the two
    // iterators valid.
    if (known != modelNames().end())
        return *known;
    // "i386" meets the first test; "x86_64" ends in "64" and needs the second. With the default
    // width of 390 the answer is "iPhone Simulator", and from 768 upwards it is "iPad Simulator".
    if (identifier.endsWith(QLatin1String("86")) || identifier == QLatin1String("x86_64"))
        return mainScreenWidth < 768 ? QStringLiteral("iPhone Simulator") : QStringLiteral("iPad Simulator");
    return identifier;
}

UIDeviceHardware::DeviceFamily UIDeviceHardware::deviceFamily()
{
    return deviceFamilyForModelIdentifier(modelIdentifier());
}

// Goes by the start of the text alone, so a model newer than both tables still gets its family:
// "iPhone12,1" gives iPhone. The match is case-sensitive, and "x86_64" or "aarch64" gives Unknown.
UIDeviceHardware::DeviceFamily UIDeviceHardware::deviceFamilyForModelIdentifier(const QString& identifier)
{
    if (identifier.startsWith(QLatin1String("iPhone")))
        return iPhone;
    if (identifier.startsWith(QLatin1String("iPod")))
        return iPod;
    if (identifier.startsWith(QLatin1String("iPad")))
        return iPad;
    return Unknown;
}

QString UIDeviceHardware::getDeviceName()
{
    return deviceNameForMachine(machineField());
}

// An exact match in the table wins; otherwise the product word found anywhere in the text gives a
// general name. "iPhone10,3" becomes "iPhoneX", "iPhone12,1" becomes "iPhone" and "aarch64"
// becomes "Unknown".
QString UIDeviceHardware::deviceNameForMachine(const QString& machine)
{
    const auto known = deviceNames().find(machine);
    if (known != deviceNames().end())
        return *known;
    if (machine.contains(QLatin1String("iPod")))
        return QStringLiteral("iPodTouch");
    if (machine.contains(QLatin1String("iPad")))
        return QStringLiteral("iPad");
    if (machine.contains(QLatin1String("iPhone")))
        return QStringLiteral("iPhone");
    return QStringLiteral("Unknown");
}
