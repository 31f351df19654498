#pragma once

#include <QString>

// The store file of the benchmark's home filled with whole years of entries for five
// people (a shift and a note a day each, a holiday every few days), from 2015 on, so
// that a benchmark can show whether its cost grows with what the file already holds.
//
// The years are written with a store stack of their own while the shared stack's file
// is closed, then the shared stack opens the file again: the new entries are in the
// file only, as after a launch, and primary keys go on from the largest in the file.
class StoredYears {
public:
    static constexpr int firstYear = 2015;
    static constexpr int people = 5;

    // Brings the file up to `years` whole years (it never shrinks).
    static void ensure(int years);
    static int count();
    // Copies the store file (WAL, same schema and indexes) to `path`, replacing it, for
    // the plain-SQLite twin of a benchmark.
    static void copyStoreTo(const QString& path);
};
