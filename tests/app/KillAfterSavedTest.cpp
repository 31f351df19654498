// What the application says is saved survives the process being killed right after: the
// built `korvane`, started offscreen with a received share file, is killed 10 ms after it
// told the user the month was saved, and the store file is read by another process.

#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNUser.h"
#include "platform/store/ManagedObjectContext.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QByteArray shareFixture()
{
    QFile file(QStringLiteral(KORVANE_FIXTURES_DIR "/share-may-2024-three-patterns.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shift entries of the person in the store of the home, read by a store stack of this process.
int storedShifts(const QString& home, const QString& personUUID)
{
    const QByteArray previous = qgetenv("KORVANE_HOME");
    qputenv("KORVANE_HOME", home.toUtf8());
    int shifts = -1;
    {
        KVNCoreDataManager reader;
        ManagedObjectContext* context = reader.managedObjectContextForPersistentStore();
        FetchRequest people(KVNUser::entityName());
        people.predicate = KVNUser::Key::uuid == personUUID;
        const auto found = context->executeFetchRequest(people);
        if (found && found->size() == 1) {
            FetchRequest entries(KVNEvent::entityName());
            entries.predicate = KVNEvent::Key::user == static_cast<KVNUser*>(found->front());
            shifts = int(context->countForFetchRequest(entries));
        } else {
            shifts = 0;
        }
    }
    qputenv("KORVANE_HOME", previous);
    return shifts;
}

TEST(KillAfterSavedTest, AReceivedMonthSaidSavedIsInTheFileWhenTheProcessIsKilled10msLater)
{
    const QByteArray share = shareFixture();
    ASSERT_FALSE(share.isEmpty());
    const QJsonArray document = QJsonDocument::fromJson(share).array();
    const QString personUUID = document.at(2).toObject().value("uuid").toString();
    const int entries = int(document.at(5).toArray().size());
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("Shifts-Aiko-2024-5.json"));
        QFile shared(file);
        ASSERT_TRUE(shared.open(QIODevice::WriteOnly));
        shared.write(share);
        shared.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVANE_HOME"), home.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The start says what it saved in a debug line of its own module.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("korvane.app.debug=true"));
        QProcess korvane;
        korvane.setProcessEnvironment(environment);
        korvane.setStandardOutputFile(QProcess::nullDevice());
        korvane.start(QStringLiteral(KORVANE_EXECUTABLE), {file});
        ASSERT_TRUE(korvane.waitForStarted(10000));
        const QByteArray told = "received shifts saved: " + personUUID.toUtf8();
        QByteArray log;
        QElapsedTimer waited;
        waited.start();
        while (!log.contains(told) && waited.elapsed() < 60000 && korvane.state() == QProcess::Running) {
            korvane.waitForReadyRead(100);
            log += korvane.readAllStandardError();
        }
        ASSERT_TRUE(log.contains(told)) << log.toStdString();
        QThread::msleep(10);
        korvane.kill();
        korvane.waitForFinished(10000);
        EXPECT_EQ(storedShifts(home.path(), personUUID), entries) << "every entry said saved is in the file";
    }
}

} // namespace
