#pragma once

#include "Korvane/data/statistics/ShiftSummary.h"
#include "platform/foundation/Date.h"

#include <QList>

#include <memory>

class KVNDataController;
class KVNEvent;
class KVNUser;

// The owner's worked patterns of one period, for the dashboard. Only working
// patterns of the owner's company that were worked at least once are listed, in
// the company's order; minutes use each pattern's current length and break.
class DashBoardRepository {
public:
    DashBoardRepository();
    virtual ~DashBoardRepository();

    KVNDataController& dataController() const { return *dataController_; }
    void setDataController(std::unique_ptr<KVNDataController> dataController);
    KVNUser* defaultUser() const { return defaultUser_; }
    void setDefaultUser(KVNUser* defaultUser) { defaultUser_ = defaultUser; }

    virtual QList<ShiftSummary> shiftSummaries(int year, int month);
    // Entries whose start lies in from <= start < to.
    virtual QList<ShiftSummary> shiftSummaries(Date from, Date to);

private:
    template <class Count, class Entries>
    QList<ShiftSummary> summaries(Count count, Entries entries);

    std::unique_ptr<KVNDataController> dataController_;
    KVNUser* defaultUser_ = nullptr;
};

// Over a list of entries: the entries of working patterns (not days off), and their
// working minutes (length minus break of the pattern as it is now). Entries without
// a pattern count as neither.
int countWorkDays(const QList<KVNEvent*>& events);
long long sumWorkingMinutes(const QList<KVNEvent*>& events);
