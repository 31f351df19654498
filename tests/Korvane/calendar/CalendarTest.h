#pragma once

#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "tests/Korvane/calendar/GridRecorder.h"
#include "tests/support/KorvaneStoreFixture.h"

#include <QStringList>

#include <memory>
#include <ostream>

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(", ").toStdString() << ']';
}

// The store fixture with the week starting on Sunday and an owner named "Owner"; grids
// report to the recorder.
class CalendarTest : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        settings().setWeekStart(0);
        owner()->setName(QStringLiteral("Owner"));
        controller.save();
    }
    void TearDown() override
    {
        settings().setWeekStart(0);
        KorvaneStoreFixture::TearDown();
    }

    static UserDefaultsRepository& settings() { return UserDefaultsRepository::shared(); }

    // A grid of the window's page size (390 x 620: header band plus 6 rows of 100).
    std::unique_ptr<KVNMonthlyCalendarView> grid(qint64 year, qint64 month, double height = 620)
    {
        auto made = std::make_unique<KVNMonthlyCalendarView>();
        made->setFrame(QRectF(0, 0, 390, height));
        made->setupWithUser(owner(), year, month);
        made->setDelegate(&recorder);
        return made;
    }

    GridRecorder recorder;
};
