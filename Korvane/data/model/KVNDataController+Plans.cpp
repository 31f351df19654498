#include "Korvane/data/model/KVNDataController.h"

#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/sync/KVNCalSyncManager.h"
#include "Korvane/data/util/UIColorUtil.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/system/ScopedBackgroundTask.h"

#include <QDate>
#include <QHash>

#include <memory>

namespace {

const QString kInitialShiftPatternKey = QStringLiteral("KVNInitialShiftPattern");
const QString kDurationRepairKey = QStringLiteral("CorrectShiftPatternDurationDone");
const QString kStartTimeRepairKey = QStringLiteral("CorrectShiftPatternStarDateDone2");

struct InitialPattern {
    const char* nameKey;
    bool dayOff;
    const char* startTime; // none: the creation default
    int duration;
    QColor (*color)();
};

const InitialPattern kInitialPatterns[] = {
    {"DefaultShiftName01", true, nullptr, 0, &UIColorUtil::kvnRed},
    {"DefaultShiftName02", false, "8:00", 540, &UIColorUtil::kvnOrange},
    {"DefaultShiftName03", false, "6:00", 540, &UIColorUtil::kvnYellow},
    {"DefaultShiftName04", false, "13:00", 540, &UIColorUtil::kvnGreen},
    {"DefaultShiftName05", false, "18:00", 360, &UIColorUtil::kvnTealBlue},
    {"DefaultShiftName06", false, "0:00", 600, &UIColorUtil::kvnBlue},
};

qint64 dayKey(int year, int month, int day)
{
    return qint64(year) * 10000 + month * 100 + day;
}

QString storedHex(const QColor& color)
{
    return UIColorUtil::hexString(color).mid(1); // without the "#"
}

QDate calendarDay(const Calendar& calendar, Date moment)
{
    const DateComponents day = calendar.components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day,
                                                   moment);
    return QDate(day.year.value_or(0), day.month.value_or(0), day.day.value_or(0));
}

// A run of days is stamped under the shift-write lock and saved at once: a stamp on the
// main thread waits for one run at most (a few hundred microseconds).
constexpr int kDaysPerSave = 32;

// What a new day of one pattern of the sequence gets.
struct DayStamp {
    KVNShiftPattern* pattern;
    KVNEvent::TimeOfDay start;
    SlotValues values;
};

// What the fill needs to know of its arguments, read on the caller's context so that
// the work on the background context can find the same objects again.
struct PlanRequest {
    QDate firstDay;
    QDate lastDay;
    QStringList patternUUIDs;
    QString userUUID;
};

} // namespace

void KVNDataController::setRepetitionShiftFrom(Date from, Date toDate, const QList<KVNShiftPattern*>& repetitionShift,
                                               KVNUser* user, std::function<void(bool)> block)
{
    if (repetitionShift.isEmpty() || from > toDate || !user) {
        if (block)
            block(false);
        return;
    }
    PlanRequest request;
    const Calendar calendar(TimeZone::system(), Locale::current());
    request.firstDay = calendarDay(calendar, from);
    request.lastDay = calendarDay(calendar, toDate);
    managedObjectContext()->performAndWait([&] {
        for (KVNShiftPattern* pattern : repetitionShift)
            request.patternUUIDs.append(pattern ? pattern->uuid() : QString());
        request.userUUID = user->uuid();
    });

    auto task = std::make_shared<ScopedBackgroundTask>(QStringLiteral("setRepetitionShift"));
    DispatchQueue::global().async([request, task, block = std::move(block)] {
        KVNCoreDataManager& manager = KVNCoreDataManager::sharedManager();
        // The walk stamps in a context of its own above the main context, saving each
        // day into it as the background context would. Its objects (one per day, with
        // every value) then go when the walk ends, instead of staying in the shared
        // background context for good and taking fresh memory on every fill.
        ManagedObjectContext walk(ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                  QStringLiteral("store.context.plan"));
        walk.setParentContext(manager.managedObjectContext());
        KVNDataController controller(&walk);
        controller.stampDays(request.firstDay, request.lastDay, request.patternUUIDs, request.userUUID);
        // Mirror updates the walk queued find their entries through its context: they
        // run before it goes, and what they change goes up with the rest.
        if (controller.mirrorsQueued_) {
            controller.calSyncManager().syncQueue().sync([] {});
            controller.save();
        }
        // The contexts are lock-guarded, so the chain runs here: a busy main thread
        // delays only the completion, not the writing of the file. Everything the walk
        // made is above it by now; the walk's context and its queue's thread go after the
        // completion is on its way.
        const bool written = manager.saveContextToPersistentStore();
        DispatchQueue::main().async([task, block, written] {
            task->end();
            if (block)
                block(written);
        });
    });
}

void KVNDataController::stampDays(QDate firstDay, QDate lastDay, const QStringList& patternUUIDs,
                                  const QString& userUUID)
{
    // The whole walk runs on the background context's queue: each stamp's accesses
    // then run inline instead of waiting for the queue once per access.
    managedObjectContext()->performAndWait([&] {
        KVNUser* user = userWithUUID(userUUID);
        if (!user)
            return;
        // What a day of each pattern gets is read once: the walk's view of a pattern does
        // not change while it runs.
        QList<DayStamp> sequence;
        for (const QString& uuid : patternUUIDs) {
            KVNShiftPattern* pattern = uuid.isEmpty() ? nullptr : shiftPatternWithUUID(uuid); // deleted meanwhile: none
            sequence.append({pattern, KVNEvent::startTimeOf(KVNEvent::EventTypeShift, pattern),
                             shiftValues(pattern, pattern ? pattern->duration() : 0)});
        }

        // The range's entries are read with one query instead of one per day. The list
        // holds while no shift entry is made or deleted but by this walk; once one is (a
        // stamp or an erase on the main thread, another fill), each remaining day is found
        // again alone. The walk holds the shift-write lock over a run of days until the
        // run is saved one level up, so such an edit falls between two runs and is seen:
        // a day is never doubled, nor an update lost on an entry erased meanwhile.
        QHash<qint64, KVNEvent*> existing;
        quint64 seenWrites = 0;
        {
            using Key = KVNEvent::Key;
            const std::lock_guard lock(shiftWriteMutex());
            for (KVNEvent* event : fetchEvents(Key::user == user && Key::type == int(KVNEvent::EventTypeShift)
                                                   && Key::year >= firstDay.year() && Key::year <= lastDay.year(),
                                               Order::AsRead))
                existing.insert(dayKey(event->year(), event->month(), event->day()), event);
            seenWrites = shiftWriteCount();
        }
        bool listHolds = true;

        // Stamps one day; whether it made a new entry.
        const auto stampDay = [&](QDate day, const DayStamp& stamp, bool mirrored) {
            int year = 0, month = 0, dayOfMonth = 0;
            day.getDate(&year, &month, &dayOfMonth);
            KVNEvent* event = listHolds ? existing.value(dayKey(year, month, dayOfMonth))
                                        : shiftEventWithUser(user, year, month, dayOfMonth);
            if (event) {
                updateShiftEvent(event, stamp.pattern);
                return false;
            }
            const qint64 created = insertDayEvent(KVNEvent::EventTypeShift, user, year, month, dayOfMonth, stamp.start,
                                                  stamp.values);
            if (mirrored)
                calSyncManager_->createCalEventWithKVNEvent(
                    static_cast<KVNEvent*>(managedObjectContext()->existingObject(KVNEvent::entityName(), created)));
            return true;
        };

        qsizetype k = 0;
        for (QDate day = firstDay; day <= lastDay;) {
            const std::lock_guard lock(shiftWriteMutex());
            listHolds = listHolds && seenWrites == shiftWriteCount();
            const bool mirrored = calSyncManager_->shouldSync();
            // A new day's mirror writes the calendar file: with mirrors, a run is one day.
            const int runLength = mirrored ? 1 : kDaysPerSave;
            bool made = false;
            for (int n = 0; n < runLength && day <= lastDay; ++n, day = day.addDays(1)) {
                made = stampDay(day, sequence[k], mirrored) || made;
                k = (k + 1) % sequence.size();
            }
            save();
            if (made)
                ++shiftWriteCount();
            seenWrites = shiftWriteCount(); // this walk's own entries: on days it has left behind
        }
    });
}

void KVNDataController::createInitialShiftPatterns()
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(kInitialShiftPatternKey))
        return;
    managedObjectContext()->performAndWait([this] {
        KVNCompany* company = defaultUser()->defaultCompany();
        int position = 0;
        for (const InitialPattern& row : kInitialPatterns) {
            KVNShiftPattern* pattern = createShiftPattern();
            pattern->setCompany(company);
            pattern->setName(Bundle::mainBundle().localizedString(QString::fromLatin1(row.nameKey)));
            pattern->setIsHoliday(row.dayOff);
            pattern->setFontColorHex(storedHex(row.color()));
            if (row.startTime) {
                pattern->setStartTimeString(QString::fromLatin1(row.startTime));
                pattern->setDuration(row.duration);
                pattern->setBreakTime(60);
            }
            pattern->setPosition(position++);
        }
    });
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    defaults.setBool(kInitialShiftPatternKey, true);
}

void KVNDataController::correctShiftPatternDuration()
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(kDurationRepairKey))
        return;
    managedObjectContext()->performAndWait([this] {
        for (KVNShiftPattern* pattern : shiftPatternsWithCompany(defaultUser()->defaultCompany())) {
            if (pattern->duration() < 0)
                pattern->setDuration(pattern->duration() + 1440);
        }
    });
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    defaults.setBool(kDurationRepairKey, true);
}

void KVNDataController::correctShiftPatternStartDate()
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(kStartTimeRepairKey))
        return;
    DateFormatter formatter(QStringLiteral("H:mm"));
    formatter.setTimeZone(TimeZone::system());
    formatter.setLocale(Locale::current());
    managedObjectContext()->performAndWait([&] {
        for (KVNShiftPattern* pattern : allShiftPatterns()) {
            if (pattern->startTimeString().size() <= 5)
                continue;
            Log::debug(QStringLiteral("startTimeString before:%1").arg(pattern->startTimeString()));
            // A text the formatter cannot read is left as it is: there is no start to move to.
            if (const std::optional<Date> start = formatter.dateFromString(pattern->startTimeString()))
                pattern->setStartDate(*start);
            Log::debug(QStringLiteral("startTimeString after :%1").arg(pattern->startTimeString()));
        }
    });
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    defaults.setBool(kStartTimeRepairKey, true);
}
