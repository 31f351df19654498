#pragma once

class UserDefaults;

// While a batch lives, the settings' setters change the values at once and leave the file
// alone; when the last batch ends the file is written once, if anything changed. For a run
// of settings made together (a start settles several first-run values and markers), which
// would otherwise write and sync the file for each. Batches nest.
class UserDefaultsWriteBatch {
public:
    explicit UserDefaultsWriteBatch(UserDefaults& defaults);
    ~UserDefaultsWriteBatch();
    UserDefaultsWriteBatch(const UserDefaultsWriteBatch&) = delete;
    UserDefaultsWriteBatch& operator=(const UserDefaultsWriteBatch&) = delete;

private:
    UserDefaults& defaults_;
};
