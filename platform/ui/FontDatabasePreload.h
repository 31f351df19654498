#pragma once

#include "platform/dispatch/StartupWork.h"

#include <future>

// Reading the installed fonts (fontconfig's configuration, its font list and Qt's font
// database built from it) costs a process ~10 ms at its first text measurement. Made first
// thing in `main`, this reads fontconfig's configuration on a thread of its own while the
// application object is built and then, once told the object exists, Qt's font database,
// while the main thread opens the store and builds the first screen: the first measurement
// waits only for what is left. Qt's font database is thread-safe; font engines belong to the
// thread that made them, so none is made here.
class FontDatabasePreload {
public:
    FontDatabasePreload();
    FontDatabasePreload(const FontDatabasePreload&) = delete;
    FontDatabasePreload& operator=(const FontDatabasePreload&) = delete;
    // Waits for the reading.
    ~FontDatabasePreload();

    // The application object exists: Qt's font database can be read.
    void applicationMade();

private:
    void release(bool applicationExists);

    std::promise<bool> application_;
    bool released_ = false;
    StartupWork reading_;
};
