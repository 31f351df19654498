// Feeds arbitrary bytes to the share import, as an opened file would, against a real
// store in a throw-away home folder. Any crash, hang or sanitizer report is a finding.
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> home;
int importsSinceWipe = 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    home = std::make_unique<QTemporaryDir>();
    qputenv("KORVANE_HOME", home->path().toUtf8());
    // libFuzzer ends with exit(): the application must outlive every static that uses
    // it (queues, the store), so it is deliberately never destroyed.
    new QCoreApplication(*argc, *argv);
    Log::setSink([](const Log::Line&) {}); // the store logs every save; findings speak for themselves
    KVNDataController().defaultUser();
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KVNDataController dataController;
    bool done = false;
    dataController.saveReceivedJsonData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                        [&](KVNUser*) { done = true; });
    // A lost completion shows up as libFuzzer's timeout.
    while (!done)
        DispatchQueue::main().runUntil([&] { return done; }, 1);
    // Imports pile up people and shifts; start again now and then, and write the file
    // through the save chain as the application does.
    if (++importsSinceWipe == 200) {
        importsSinceWipe = 0;
        KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
        KVNCoreDataManager::sharedManager().deleteAllData();
    }
    return 0;
}
