#pragma once

#include "platform/foundation/Notification.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <mutex>
#include <vector>

// Named broadcasts inside the process. Blocks run synchronously on the posting
// thread, in the order they were added. An observer is a QObject: its blocks are
// removed when it is destroyed, so no block outlives what it captured.
class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // object: only notifications posted with this object (nullptr: any).
    void addObserver(QObject* observer, const QString& name, Block block, const void* object = nullptr);
    void removeObserver(const QObject* observer, const QString& name = {});
    void post(const QString& name, const void* object = nullptr, const QVariantMap& userInfo = {});

private:
    struct Entry {
        QPointer<QObject> observer;
        const QObject* key;
        QString name;
        const void* object;
        std::shared_ptr<Block> block;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
};
