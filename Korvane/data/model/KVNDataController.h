#pragma once

#include "Korvane/data/model/KVNEvent.h"
#include "platform/foundation/Date.h"
#include "platform/store/EntityPredicate.h"
#include "platform/store/FetchRequest.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class KVNCalSyncManager;
class KVNCompany;
class KVNShiftPattern;
class KVNUser;
class ManagedObjectContext;
class ShareDocument;

// The data-access object of every screen and service. Not shared: each caller makes
// its own. The context is chosen on every call: the main context on the main thread,
// the one background context elsewhere (a plan fill's controller: the fill's own
// context), where every access runs on that context's queue and is waited for. Saves move changes one level up only;
// the file is written by KVNCoreDataManager::saveContextToPersistentStore.
//
// Lists are empty when a fetch fails (the failure is logged).
class KVNDataController {
public:
    static std::unique_ptr<KVNDataController> dataController();
    KVNDataController();

    KVNCalSyncManager& calSyncManager() const { return *calSyncManager_; }
    ManagedObjectContext* managedObjectContext() const;

    // ---- Saving ------------------------------------------------------------------
    void save();
    void saveAsync();
    // On the main thread: saves the context and writes the store file, for work the user
    // is told is saved. When the file refuses it, the changes stay for the next save, the
    // user is told `notSavedText` (unless empty) and the answer is false.
    bool saveToPersistentStore(const QString& notSavedText);

    // ---- Entries: creating and changing ---------------------------------------------
    KVNEvent* createEvent();
    KVNEvent* createShiftEventWithUser(KVNUser* user, KVNShiftPattern* shiftPattern, int year, int month, int day);
    KVNEvent* createShiftEventWithUser(KVNUser* user, KVNShiftPattern* shiftPattern, int year, int month, int day,
                                       bool sync);
    KVNEvent* createNoteEventWithUser(KVNUser* user, int year, int month, int day, int iconType, const QString& icon,
                                      int iconType2, const QString& icon2, const QString& note, bool sync);
    KVNEvent* createNoteEventWithUser(KVNUser* user, int year, int month, int day, int iconType, const QString& icon,
                                      const QString& note, bool sync);
    void updateEvent(KVNEvent* event);
    void updateShiftEvent(KVNEvent* event, KVNShiftPattern* shiftPattern);
    // Stamping a day: changes the day's shift entry, or creates one.
    void updateOrCreateShiftEventWithUser(KVNUser* user, KVNShiftPattern* shiftPattern, int year, int month, int day);
    void deleteEvent(KVNEvent* event);
    // Erasing a day: deletes the day's shift entry when there is one.
    void deleteShiftEventWithUser(KVNUser* user, int year, int month, int day);
    void deleteShiftEventsWithUser(KVNUser* user, int year, int month);

    // ---- Entries: queries ---------------------------------------------------------
    KVNEvent* shiftEventWithUser(KVNUser* user, int year, int month, int day);
    KVNEvent* noteEventWithUser(KVNUser* user, int year, int month, int day);
    // The entries of one kind (shift or note) of the days fromDay to toDay of one month, in one
    // query, by day: for each day the entry shiftEventWithUser / noteEventWithUser gives.
    QHash<int, KVNEvent*> eventsByDayWithUser(KVNUser* user, int type, int year, int month, int fromDay, int toDay);
    // Shift and note entries (no holidays), by start.
    QList<KVNEvent*> allEventsWithUser(KVNUser* user);
    QList<KVNEvent*> allEventsWithUser(KVNUser* user, Date fromDate);
    QList<KVNEvent*> shiftEventsWithUser(KVNUser* user, int year, int month);
    // from <= start < to
    QList<KVNEvent*> shiftEventsWithUser(KVNUser* user, Date fromDate, Date toDate);
    QList<KVNEvent*> shiftEventsWithUser(KVNUser* user, KVNShiftPattern* shiftPattern, int year, int month);
    QList<KVNEvent*> shiftEventsWithUser(KVNUser* user, KVNShiftPattern* shiftPattern, Date fromDate, Date toDate);
    // from < start <= from + days x 86400 s
    QList<KVNEvent*> shiftEventsWithUser(KVNUser* user, Date fromDate, unsigned days);
    QList<KVNEvent*> noteEventsWithUser(KVNUser* user, Date fromDate, unsigned days);
    // Every entry of the pattern, of every person.
    QList<KVNEvent*> shiftEventsWithShiftPattern(KVNShiftPattern* shiftPattern);
    int shiftEventCountWithUser(KVNUser* user, KVNShiftPattern* shiftPattern, int year, int month);
    int shiftEventCountWithUser(KVNUser* user, KVNShiftPattern* shiftPattern, Date fromDate, Date toDate);
    KVNEvent* fetchEventWithPredicate(const EntityPredicate<KVNEvent>& predicate);
    // By start, ascending.
    QList<KVNEvent*> fetchEventsWithPredicate(const EntityPredicate<KVNEvent>& predicate);
    // 0 when the count fails.
    int countOfEventsWithPredicate(const EntityPredicate<KVNEvent>& predicate);

    // ---- Shift patterns --------------------------------------------------------------
    KVNShiftPattern* createShiftPattern();
    FetchRequest fetchRequestForShiftPatternsWithCompany(KVNCompany* company) const;
    // By position.
    QList<KVNShiftPattern*> shiftPatternsWithCompany(KVNCompany* company);
    QList<KVNShiftPattern*> allShiftPatterns();
    KVNShiftPattern* shiftPatternWithUUID(const QString& uuid);
    bool isShiftPatternUsed(KVNShiftPattern* shiftPattern);
    void moveShirtPatternFromIndex(unsigned fromIndex, unsigned toIndex, KVNCompany* company);
    void resetShiftPatternPositionWithShiftPatterns(const QList<KVNShiftPattern*>& shiftPatterns);
    // Deletes the pattern's entries (of every person) first, then the pattern, and
    // renumbers the company's remaining patterns.
    void deleteShiftPattern(KVNShiftPattern* shiftPattern);
    // Re-applies an edited pattern to all its entries.
    void updateShiftPattern(KVNShiftPattern* shiftPattern);

    // ---- Persons and companies -------------------------------------------------------
    KVNCompany* createCompany();
    KVNCompany* createCompanyWithUser(KVNUser* user);
    KVNCompany* companyWithUUID(const QString& uuid);
    KVNUser* createUser();
    // The owner; made (with a company) on an empty store, left unsaved until the next save.
    KVNUser* defaultUser();
    KVNUser* userWithUUID(const QString& uuid);
    // By position; the owner alone when the fetch fails.
    QList<KVNUser*> allUsers();
    unsigned userCount();
    // A new person last in the list, sharing the owner's company.
    KVNUser* addUserWithName(const QString& name);
    void updateUserOrder(const QList<KVNUser*>& users);
    // Deletes the person and, with it, the person's entries.
    void deleteUser(KVNUser* user);

    // ==== Repeating plans, first-run patterns, one-time corrections (KVNDataController+Plans.cpp),
    // ==== share file (+Share.cpp) and public holidays (+Holidays.cpp)

    // Stamps every calendar day from the start's day to the end's day with the sequence,
    // repeated, on a background queue; then writes the store file and calls the block on
    // the main queue with whether the file holds the plan (when it refused it, the days
    // stay stamped for the next save). An empty sequence or an end before the start: the
    // block gets NO at once, on the calling thread, and nothing is touched.
    void setRepetitionShiftFrom(Date from, Date toDate, const QList<KVNShiftPattern*>& repetitionShift, KVNUser* user,
                                std::function<void(bool)> block);
    // The six patterns a new installation starts with, once ("KVNInitialShiftPattern").
    void createInitialShiftPatterns();
    // Repairs of pattern data of older versions, once each.
    void correctShiftPatternDuration();
    void correctShiftPatternStartDate();

    // The owner's shifts of one month as a share document; none when there are none.
    std::optional<QByteArray> getJsonDataAtMonth(int month, int atYear);
    // Imports a received month (one import at a time) and writes the store file; the
    // block gets the imported person on the main queue once the file holds it, or
    // nullptr after the failure was shown (a month the file refused stays for the next save).
    void saveReceivedJsonData(const QByteArray& data, std::function<void(KVNUser*)> block = {});

    // Holidays are shown and none lies 60 days or more ahead.
    bool shouldUpdateHolidays();
    // Removes every holiday entry, then downloads those of the chosen region.
    void updateHolidays();
    // Deletes every holiday entry from the current context, unsaved.
    void deleteAllHolidayEvents();
    // A holiday entry of the owner for one item of the service's answer; nullptr when the
    // item names no real day.
    KVNEvent* createHolidayEventWithJsonDictionary(const QJsonObject& item);
    KVNEvent* holidayEventAtYear(int year, int month, int day);
    bool isHolidayAtYear(int year, int month, int day);
    // The days from fromDay to toDay of one month that are holidays, in one query.
    QSet<int> holidayDaysAtYear(int year, int month, int fromDay, int toDay);
    // By start, from the date on.
    QList<KVNEvent*> holidayEventsFromDay(Date date);
    QList<KVNEvent*> allHolidayEvents();

private:
    // A controller that works on the given context on every thread (a plan fill's own).
    explicit KVNDataController(ManagedObjectContext* context);
    void stampDays(QDate firstDay, QDate lastDay, const QStringList& patternUUIDs, const QString& userUUID);
    // False when the document's person is the owner; the document was checked whole before.
    bool importShareDocument(const ShareDocument& document);
    // ==== end of plans, share file and holidays

private:
    // Held from finding a day's shift entry until its change is saved one level up, by
    // every controller on every thread: a day is then never stamped twice (once in the
    // main context, once in the background one that cannot see the other's unsaved
    // entry), nor is a fill's update lost on an entry erased meanwhile.
    static std::recursive_mutex& shiftWriteMutex();
    // Shift entries made or deleted under that lock since the start; read and changed
    // under it only. A fill that read the range's entries knows them still valid while
    // this has not moved but for its own writes.
    static quint64& shiftWriteCount();
    // Runs the work on the context's queue and waits for it (inline on the main thread).
    template <class Work>
    auto onContext(Work&& work) -> decltype(work());
    KVNEvent* fetchSingleEvent(const EntityPredicate<KVNEvent>& predicate);
    // A list in start order, or as its index reads it where the caller needs no order: a
    // sort that no index of the predicate gives costs SQLite a temporary tree, or tempts it
    // to the start index, which reads every entry of the person.
    enum class Order { ByStart, AsRead };
    QList<KVNEvent*> fetchEvents(const EntityPredicate<KVNEvent>& predicate, Order order);
    // The values of a shift entry of the pattern (none: no pattern) beyond its day.
    static SlotValues shiftValues(const KVNShiftPattern* shiftPattern, int duration);
    // Files a new entry of a person's day with the values of its kind and its start at that
    // time of day, on the current context (the caller is on its queue); no object is made
    // for it and nothing is saved. Its primary key.
    qint64 insertDayEvent(int type, KVNUser* user, int year, int month, int day, KVNEvent::TimeOfDay start,
                          SlotValues values);
    // A new entry of a person's day as insertDayEvent files it, mirrored when asked and
    // sync is on, saved one level up.
    KVNEvent* createDayEvent(int type, KVNUser* user, int year, int month, int day, bool sync,
                             KVNEvent::TimeOfDay start, const SlotValues& values);
    void saveContext();
    // Numbers the objects' positions 0, 1, 2, ... in the list's order and saves.
    template <class Positioned>
    void savePositionsInListOrder(const QList<Positioned*>& objects);

    KVNCalSyncManager* calSyncManager_;
    ManagedObjectContext* context_ = nullptr; // none: chosen by thread
    // Mirror updates were queued that find their entries through this controller's
    // context later, on the sync queue.
    bool mirrorsQueued_ = false;
};
