#pragma once

#include "tests/support/TestEnvironment.h"

#include <QtGlobal>

class PersistentStoreCoordinator;

// While it lives, the file of the process's one store (KVNCoreDataManager's) refuses what
// a save would write, as a full disk or a read-only file does: Full lets the file grow by
// no page beyond the ones it has (a save that fits in them still succeeds), ReadOnly takes
// no write at all. The file is left as it was; the refusal is lifted when it goes, or
// earlier by lift(). What the refused saves log meanwhile is captured, not printed.
class RefusingStore {
public:
    enum class Refusal { Full, ReadOnly };

    explicit RefusingStore(Refusal refusal);
    ~RefusingStore();
    RefusingStore(const RefusingStore&) = delete;
    RefusingStore& operator=(const RefusingStore&) = delete;

    void lift();
    const LogCapture& log() const { return log_; }

private:
    LogCapture log_;
    PersistentStoreCoordinator& coordinator_;
    bool lifted_ = false;
};
