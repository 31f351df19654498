#pragma once

#include <QString>

#include <functional>

class UserDefaults;

// The settings screens' way of writing what the user changed to the settings file.
class SettingsFile {
public:
    // Makes the changes to the standard user defaults, then writes the file once: true when
    // it holds them. When the file refuses, the user is told why in the window, once per
    // reason until a write goes through again; the values stay in effect and go to the file
    // with the next write that works. Main thread only.
    static bool save(const std::function<void(UserDefaults&)>& changes);
    // Tells the user that a file of their settings refused what they chose, as save does:
    // once per reason until a write goes through again. Main thread only.
    static void tellRefused(int systemErrno, const QString& message);
};
