/*
 * Builds shift patterns through the fixture's controller and turns lists of patterns or events
 * into plain strings and numbers, so a test can compare a whole result, order included, in one
 * expectation.
 */
#pragma once

#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

// Every test starts on an empty shared store, in a fixed zone and language.
class CalendarStoreTest : public ::testing::Test {
protected:
    void SetUp() override { KVNCoreDataManager::sharedManager().deleteAllData(); }

    KVNShiftPattern* pattern(const QString& name, const QString& start = QStringLiteral("8:00"), int duration = 540,
                             KVNCompany* company = nullptr)
    {
        KVNShiftPattern* made = controller.createShiftPattern();
        made->setName(name);
        made->setStartTimeString(start);
        made->setDuration(duration);
        made->setCompany(company ? company : controller.defaultUser()->defaultCompany());
        // The company is set first so that the count can take in the new pattern: the third one of
        // a company gets 3 - 1 = 2.
        made->setPosition(static_cast<int>(controller.shiftPatternsWithCompany(made->company()).size()) - 1);
        return made;
    }

    // A pattern named Early at position 0 reads "Early@0".
    static QStringList names(const QList<KVNShiftPattern*>& patterns)
    {
        QStringList result;
        for (auto* p : patterns)
            result << QStringLiteral("%1@%2").arg(p->name()).arg(p->position());
        return result;
    }

    static QList<int> days(const QList<KVNEvent*>& events)
    {
        QList<int> result;
        for (auto* e : events)
            result << e->day();
        return result;
    }

    // Members are built in this order and destroyed in reverse, so zone and locale are in force
    // for the controller's whole life.
    ScopedTimeZone zone{QStringLiteral("Asia/Tokyo")};
    ScopedLocale locale{QStringLiteral("en_US")};
    KVNDataController controller;
};
