#pragma once

#include "platform/store/StoreOpenError.h"

#include <QString>

class KVNCoreDataManager;
class ViewController;

// Tells the user at start that the calendar file could not be opened: where it is, why,
// and that nothing entered will be saved. The store runs on with an empty calendar and
// leaves the file as it is, so without this the user would go on entering shifts that
// are lost.
class KVNStoreOpenAlert {
public:
    // Presents the alert over the screen when the manager's store did not open; returns
    // whether it did.
    static bool presentIfStoreFailed(ViewController& screen, KVNCoreDataManager& manager);
    // The alert's text in the user's language.
    static QString message(const StoreOpenError& error);
};
