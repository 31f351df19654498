#pragma once

#include "Korvane/data/model/KVNDataController.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class KVNCompany;
class KVNEvent;
class KVNShiftPattern;
class KVNUser;

// The application's tests start here, on the process's one store (KVNCoreDataManager's):
// wiped, with only the owner in it, saved to the file; no first-run markers; public
// holidays and device-calendar sync off; English in Tokyo. A test that needs other
// surroundings says so (setTimeZone, setLocale, useTemporaryHome, wipeStore).
class KorvaneStoreFixture : public ::testing::Test {
protected:
    // May run again inside a test, to start a row of a table afresh.
    void SetUp() override;
    void TearDown() override;

    // Until TearDown, which puts the host's back.
    void setTimeZone(const QString& identifier);
    void setLocale(const QString& identifier);
    // A fresh $KORVANE_HOME (user defaults, device calendars) until TearDown; the store
    // keeps its file in the process's home. Call it before KorvaneStoreFixture::SetUp,
    // so that the settings SetUp makes are written there.
    void useTemporaryHome();

    // No rows at all, not even the owner (owner() makes a new one).
    void wipeStore();
    // The store's owner, made when there is none.
    KVNUser* owner() { return controller.defaultUser(); }

    struct PatternValues {
        QString name;
        QString start = "8:00";
        int duration = 540;
        int breakTime = 60;
        bool dayOff = false;
        QString colorHex = "FF9500";
    };
    // Last in the company's list (the owner's company unless given), saved.
    KVNShiftPattern* addPattern(const PatternValues& values, KVNCompany* company = nullptr);

    // Entries of a day, the owner's unless a person is given, saved. A shift is stamped as
    // the application stamps one (one a day, mirrored while sync is on); a note is not mirrored.
    struct NoteValues {
        QString text = {};
        QString emoji = {};
        QString color = {};
    };
    KVNEvent* addShift(KVNShiftPattern* pattern, QDate day, KVNUser* person = nullptr);
    KVNEvent* addNote(QDate day, const NoteValues& values, KVNUser* person = nullptr);
    // A public holiday as a downloaded one is stored (always the owner's).
    KVNEvent* addHoliday(QDate day, const QString& name = {});

    // Every row of every entity, one line each, ordered: equal dumps mean equal stores.
    QString storeDump();
    // The store file and its write-ahead log as they are on disk.
    QByteArray storeFileBytes();
    // What another program reads from the store file now: each row of the query's
    // answer as its values joined by spaces (nothing when the query fails).
    static QStringList fileRows(const QString& query);

    KVNDataController controller;

private:
    std::optional<TemporaryHome> home_;
    std::optional<ScopedTimeZone> zone_;
    std::optional<ScopedLocale> locale_;
};
