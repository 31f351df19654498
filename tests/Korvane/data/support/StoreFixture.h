#pragma once

#include "Korvane/data/model/KVNDataController.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <memory>

class KVNCompany;
class KVNShiftPattern;
class KVNUser;

// An empty store (the process's one store, wiped), no first-run markers, holidays off,
// in Tokyo unless a test says otherwise.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    struct PatternValues {
        QString name;
        QString start = "8:00";
        int duration = 540;
        int breakTime = 60;
        bool dayOff = false;
        QString colorHex = "FF9500";
    };
    KVNShiftPattern* addPattern(const PatternValues& values, KVNCompany* company = nullptr);
    KVNUser* owner() { return data.defaultUser(); }

    // Every row of every entity, one line each, ordered: equal dumps mean equal stores.
    QString storeDump();
    // The store file and its write-ahead log as they are on disk.
    QByteArray storeFileBytes();

    KVNDataController data;
    std::unique_ptr<ScopedTimeZone> zone;
};
