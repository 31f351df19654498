#pragma once

class KVNShiftPattern;

// How often one pattern was worked in a period, and the working minutes that makes.
class ShiftSummary {
public:
    ShiftSummary(KVNShiftPattern* shiftPattern, int count, long long totalMinute)
        : shiftPattern_(shiftPattern), count_(count), totalMinute_(totalMinute)
    {
    }

    KVNShiftPattern* shiftPattern() const { return shiftPattern_; }
    void setShiftPattern(KVNShiftPattern* shiftPattern) { shiftPattern_ = shiftPattern; }
    int count() const { return count_; }
    void setCount(int count) { count_ = count; }
    long long totalMinute() const { return totalMinute_; }
    void setTotalMinute(long long totalMinute) { totalMinute_ = totalMinute; }

private:
    KVNShiftPattern* shiftPattern_;
    int count_;
    long long totalMinute_;
};
