/*
 * Gives month-grid tests a known starting state and the means to look at the result. SetUp empties
 * the store, fetches the owner from it and saves, so the entry helpers and grid() can rely on the
 * owner being there. Grids report taps and selections to the recorder as text lines, and
 * countPixels judges rendered images. The settings are one shared object that outlives a test,
 * which is why the week start is put back at the end.
 */
#pragma once

#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

// Records what a grid reports, one line per report: "day y-m-d" or "double y-m-d".
class GridRecorder : public KVNCalendarViewDelegate {
public:
    void daySelected(KVNMonthlyCalendarView&, qint64 year, qint64 month, qint64 day) override
    {
        reports << QStringLiteral("day %1-%2-%3").arg(year).arg(month).arg(day);
    }
    void doubleTappedAtYear(qint64 year, qint64 month, qint64 day) override
    {
        reports << QStringLiteral("double %1-%2-%3").arg(year).arg(month).arg(day);
    }
    // Grows in call order and is not cleared between steps, so a test that checks one step alone
    // clears it first.
    QStringList reports;
};

inline int countPixels(const QImage& image, const QRectF& area, const std::function<bool(const QColor&)>& matches)
{
    int count = 0;
    // Widened to whole pixels and then clipped to the image: an area from x 10.2 to 12.5 covers
    // columns 10 to 12. An area outside the image gives an empty box, and the count stays 0.
    const QRect box = area.toAlignedRect().intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (matches(image.pixelColor(x, y)))
                ++count;
        }
    }
    return count;
}

// Clearly coloured: neither grey nor dark.
inline bool isColoured(const QColor& color)
{
    return color.hsvSaturationF() > 0.4 && color.valueF() > 0.3;
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(", ").toStdString() << ']';
}

// An empty store, English in Tokyo, the week starting on Sunday, and the owner.
class CalendarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is emptied before the owner is fetched; the other way round, the pointer would
        // refer to a deleted object.
        KVNCoreDataManager::sharedManager().deleteAllData();
        settings().setWeekStart(0);
        owner = controller.defaultUser();
        owner->setName(QStringLiteral("Owner"));
        controller.save();
    }
    void TearDown() override { settings().setWeekStart(0); }

    static UserDefaultsRepository& settings() { return UserDefaultsRepository::shared(); }

    // A grid of the window's page size (390 x 620: header band plus 6 rows of 100).
    std::unique_ptr<KVNMonthlyCalendarView> grid(qint64 year, qint64 month, double height = 620)
    {
        auto made = std::make_unique<KVNMonthlyCalendarView>();
        made->setFrame(QRectF(0, 0, 390, height));
        made->setupWithUser(owner, year, month);
        // Set after the setup, so the recorder hears only what happens from here on.
        made->setDelegate(&recorder);
        return made;
    }

    // Unlike note() and holiday(), this does not save; that is left to the caller.
    KVNShiftPattern* pattern(const QString& name, const QString& fontHex)
    {
        KVNShiftPattern* made = controller.createShiftPattern();
        made->setName(name);
        made->setFontColorHex(fontHex);
        made->setCompany(owner->defaultCompany());
        return made;
    }

    KVNEvent* note(int year, int month, int day, const QString& color, const QString& text, const QString& emoji = {})
    {
        KVNEvent* made = controller.createNoteEventWithUser(owner, year, month, day, 0, emoji, text, false);
        made->setColor(color);
        // Saved after the colour is set, so that the colour is part of what is stored.
        controller.save();
        return made;
    }

    void holiday(int year, int month, int day)
    {
        KVNEvent* made = controller.createEvent();
        made->setType(KVNEvent::EventTypeHoliday);
        made->setIsHoliday(true);
        made->setUser(owner);
        made->setYear(year);
        made->setMonth(month);
        made->setDay(day);
        controller.save();
    }

    // Declared before the controller, so zone and locale are in force while it is built and until
    // it is destroyed.
    ScopedTimeZone zone{QStringLiteral("Asia/Tokyo")};
    ScopedLocale locale{QStringLiteral("en_US")};
    KVNDataController controller;
    KVNUser* owner = nullptr;
    GridRecorder recorder;
};
