#pragma once

#include "platform/foundation/Date.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <mutex>
#include <optional>

// Typed settings persisted in one file under the preferences folder. Every
// instance in the process shares the one in-memory map of its file. A missing
// key reads as 0, false or none. A file that does not parse is logged, moved aside
// ("standard.json.corrupt-<UTC time>", the newest three kept) and read as empty.
// Setters write the file at once, or once at the end of a UserDefaultsWriteBatch.
class UserDefaults {
public:
    static UserDefaults& standardUserDefaults();

    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    std::optional<QString> stringForKey(const QString& key) const;
    std::optional<QStringList> stringArrayForKey(const QString& key) const;
    std::optional<Date> dateForKey(const QString& key) const;
    bool hasKey(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setStringArray(const QString& key, const QStringList& value);
    void setDate(const QString& key, Date value);
    void removeObjectForKey(const QString& key);

    // Why the file could not be written: the system's error number (ENOSPC, EROFS, ...) and
    // its words.
    struct WriteFailure {
        int systemErrno = 0;
        QString message;
    };

    // Writes the map to its file (atomically); false, with why in `failure`, when the file
    // could not be written. The values stay in memory either way, so the next write that
    // works takes them along. Setters already write through; this is for callers that want
    // the result. Under a batch it writes at once, and the batch's end has nothing left to write.
    bool synchronize(WriteFailure* failure = nullptr);
    // Drops the in-memory map and reads the file again (a new process, for tests).
    void reload();

private:
    friend class UserDefaultsWriteBatch;

    UserDefaults();
    // With the lock held: whether the file write of a change waits for a batch to end.
    bool deferWrite();
    void holdWrites();
    void releaseWrites();
    QVariant valueForKey(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    QString path() const;

    mutable std::mutex mutex_;
    mutable std::optional<QVariantMap> values_;
    int heldWrites_ = 0;
    bool writePending_ = false;
    QVariantMap& loaded() const;
};
