#pragma once

#include <QList>

class KVNDataController;
class KVNShiftPattern;
class KVNUser;

// The four patterns the calendar benchmarks stamp with: Latin and Japanese names, working
// shifts at different hours and a day off, in the owner's default company.
class BenchPatterns {
public:
    static QList<KVNShiftPattern*> create(KVNDataController& controller, KVNUser* owner);
};
