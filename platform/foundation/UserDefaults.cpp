/*
 * Holds settings in a map that is read from a JSON file on first access and written back as a
 * whole. The typed getters go through valueForKey() and convert what they find; the typed setters
 * go through setValue(), which changes the map and then writes it or leaves that to a running
 * batch. One mutex guards the map and the batch counters. It is not recursive, so code that calls
 * synchronize() must have released it first.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// File form: one JSON object. Booleans, numbers, texts and text lists are stored as
// JSON values; a date as {"date": seconds since the reference date}, so that it
// reads back as a date and not as a number.
namespace {
// Shared by toJson() and fromJson(). With another tag, dates already in the file would no longer
// read back as dates.
const QString kDateTag = QStringLiteral("date");

QJsonValue toJson(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<Date>())
        return QJsonObject{{kDateTag, value.value<Date>().timeIntervalSinceReferenceDate()}};
    return QJsonValue::fromVariant(value);
}

QVariant fromJson(const QJsonValue& value)
{
    // Tested before the general conversion at the end, which would turn the object into a plain
    // map that dateForKey() does not accept.
    if (value.isObject() && value.toObject().contains(kDateTag))
        return QVariant::fromValue(Date(value.toObject().value(kDateTag).toDouble()));
    // JSON has one number type, so whole numbers become qint64 and the rest stay double. A double
    // stored as 2.0 therefore comes back as the integer 2, which doubleForKey() still reads as 2.
    if (value.isDouble() && value.toDouble() == double(qint64(value.toDouble())))
        return QVariant::fromValue(qint64(value.toDouble()));
    // A list is made a QStringList here because stringArrayForKey() accepts that exact type.
    if (value.isArray())
        return value.toVariant().toStringList();
    return value.toVariant();
}
}

UserDefaults::UserDefaults() = default;

UserDefaults& UserDefaults::standardUserDefaults()
{
    static UserDefaults defaults;
    return defaults;
}

QString UserDefaults::path() const
{
    return FileManager::preferencesDirectory() + "/standard.json";
}

QVariantMap& UserDefaults::loaded() const
{
    // Callers hold mutex_. The file is read once, until reload() drops the map.
    if (values_)
        return *values_;
    // The empty map is created before reading, so each failure below can return it, and later
    // calls do not try the file again.
    values_.emplace();
    // The next write replaces the file: what it held is set aside first, so the user can
    // still recover it by hand.
    QString refused;
    const std::optional<QByteArray> bytes = FileManager::readRegularFile(path(), FileManager::kLargestHomeFileBytes,
                                                                         &refused);
    if (!bytes) {
        // Without a reason in refused, the settings just start empty: nothing is logged and no
        // file is moved.
        if (!refused.isEmpty()) {
            Log::warning(QStringLiteral("user defaults unreadable %1: %2").arg(path(), refused));
            FileManager::setAsideUnreadable(path());
        }
        return *values_;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    // Valid JSON that is not an object, such as a list at the top level, is treated like a file
    // that does not parse.
    if (!document.isObject()) {
        Log::warning(QStringLiteral("user defaults corrupt %1: %2").arg(path(), error.errorString()));
        FileManager::setAsideUnreadable(path());
        return *values_;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        values_->insert(it.key(), fromJson(it.value()));
    return *values_;
}

QVariant UserDefaults::valueForKey(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return loaded().value(key);
}

// Every change is written through at once, so a setting survives a process that
// is killed before anyone calls synchronize(); under a write batch, when the batch ends.
void UserDefaults::setValue(const QString& key, const QVariant& value)
{
    {
        std::lock_guard lock(mutex_);
        loaded().insert(key, value);
        // The lock is still held here, so the change and the decision to defer its write form one
        // step for other threads.
        if (deferWrite())
            return;
    }
    // Outside the block above, because synchronize() takes the same mutex and would deadlock if it
    // were still held.
    synchronize();
}

bool UserDefaults::deferWrite()
{
    // Once set, the mark stays until a write clears it, so one change within a batch is enough to
    // cause the write at its end.
    writePending_ = writePending_ || heldWrites_ > 0;
    return heldWrites_ > 0;
}

void UserDefaults::holdWrites()
{
    std::lock_guard lock(mutex_);
    ++heldWrites_;
}

void UserDefaults::releaseWrites()
{
    {
        std::lock_guard lock(mutex_);
        // With two nested batches, the inner end takes the count from 2 to 1 and returns. The
        // outer end reaches 0 and writes, but only if a change is pending.
        if (--heldWrites_ > 0 || !writePending_)
            return;
        writePending_ = false;
    }
    synchronize();
}

bool UserDefaults::hasKey(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return loaded().contains(key);
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = valueForKey(key);
    // A text counts as true when it is "yes" or "true" in any letter case, or "1". Other texts,
    // "2" included, are false.
    if (value.typeId() == QMetaType::QString)
        return value.toString().compare("yes", Qt::CaseInsensitive) == 0 || value.toString() == "1"
            || value.toString().compare("true", Qt::CaseInsensitive) == 0;
    return value.isValid() && value.toDouble() != 0;
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const QVariant value = valueForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    bool ok = false;
    // Going through double lets numeric text work too: "12" gives 12, and 3.9 is cut to 3. What
    // cannot be converted gives 0.
    const double number = value.toDouble(&ok);
    return ok ? qint64(number) : 0;
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const QVariant value = valueForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    return value.toDouble();
}

std::optional<QString> UserDefaults::stringForKey(const QString& key) const
{
    const QVariant value = valueForKey(key);
    // Numbers are returned as their text, since a stored value may be either kind. Booleans,
    // dates, lists and missing keys give no string.
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::LongLong:
    case QMetaType::Double: return value.toString();
    default: return std::nullopt;
    }
}

std::optional<QStringList> UserDefaults::stringArrayForKey(const QString& key) const
{
    const QVariant value = valueForKey(key);
    if (value.typeId() != QMetaType::QStringList)
        return std::nullopt;
    return value.toStringList();
}

std::optional<Date> UserDefaults::dateForKey(const QString& key) const
{
    const QVariant value = valueForKey(key);
    // Date is a type registered with QVariant, so it is recognised by its meta type id. A plain
    // number is not taken for a date.
    if (value.userType() != qMetaTypeId<Date>())
        return std::nullopt;
    return value.value<Date>();
}

void UserDefaults::setBool(const QString& key, bool value)
{
    setValue(key, value);
}
void UserDefaults::setInteger(const QString& key, qint64 value)
{
    // Stored as qint64, the same type that fromJson() gives whole numbers, so the getters see one
    // type before and after a reload.
    setValue(key, QVariant::fromValue(value));
}
void UserDefaults::setDouble(const QString& key, double value)
{
    setValue(key, value);
}
void UserDefaults::setString(const QString& key, const QString& value)
{
    setValue(key, value);
}
void UserDefaults::setStringArray(const QString& key, const QStringList& value)
{
    setValue(key, value);
}
void UserDefaults::setDate(const QString& key, Date value)
{
    setValue(key, QVariant::fromValue(value));
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    {
        std::lock_guard lock(mutex_);
        // Removing a key that is not there still counts as a change and leads to a write.
        loaded().remove(key);
        if (deferWrite())
            return;
    }
    synchronize();
}

bool UserDefaults::synchronize(WriteFailure* failure)
{
    QJsonObject object;
    {
        std::lock_guard lock(mutex_);
        // Cleared together with taking the snapshot, as the snapshot holds all changes made so
        // far. A change made later in a batch sets it again.
        writePending_ = false;
        const QVariantMap& values = loaded();
        for (auto it = values.begin(); it != values.end(); ++it)
            object.insert(it.key(), toJson(it.value()));
    }
    WriteFailure refused;
    // The file is written after the lock is released, from the copy in object, so other threads
    // can use the settings during the disk work.
    const bool written = FileManager::writeAtomically(path(), QJsonDocument(object).toJson(), &refused.message,
                                                      &refused.systemErrno);
    if (!written)
        Log::warning(QStringLiteral("user defaults not written %1: %2").arg(path(), refused.message));
    // On success the caller's failure is left as it was, so the return value has to be checked
    // first.
    if (!written && failure)
        *failure = refused;
    return written;
}

void UserDefaults::reload()
{
    std::lock_guard lock(mutex_);
    // Only drops the map; the next access reads the file through loaded(). Changes that have not
    // reached the file are lost.
    values_.reset();
}
