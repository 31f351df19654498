#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

// File form: one JSON object. Booleans, numbers, texts and text lists are stored as
// JSON values; a date as {"date": seconds since the reference date}, so that it
// reads back as a date and not as a number.
namespace {
const QString kDateTag = QStringLiteral("date");
const QString kCorruptSuffix = QStringLiteral(".corrupt-");
constexpr qsizetype kKeptCorruptFiles = 3;

QJsonValue toJson(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<Date>())
        return QJsonObject{{kDateTag, value.value<Date>().timeIntervalSinceReferenceDate()}};
    return QJsonValue::fromVariant(value);
}

QVariant fromJson(const QJsonValue& value)
{
    if (value.isObject() && value.toObject().contains(kDateTag))
        return QVariant::fromValue(Date(value.toObject().value(kDateTag).toDouble()));
    if (value.isDouble() && value.toDouble() == double(qint64(value.toDouble())))
        return QVariant::fromValue(qint64(value.toDouble()));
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
    if (values_)
        return *values_;
    values_.emplace();
    QFile file(path());
    if (!file.exists())
        return *values_;
    if (!file.open(QIODevice::ReadOnly)) {
        Log::write(QStringLiteral("user defaults unreadable %1: %2").arg(path(), file.errorString()));
        return *values_;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (!document.isObject()) {
        Log::write(QStringLiteral("user defaults corrupt %1: %2").arg(path(), error.errorString()));
        setAsideCorruptFile();
        return *values_;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        values_->insert(it.key(), fromJson(it.value()));
    return *values_;
}

// The next write replaces the file, and with it whatever the user could still have
// recovered by hand: the unreadable bytes are kept beside it, the newest few only.
void UserDefaults::setAsideCorruptFile() const
{
    const QString aside = path() + kCorruptSuffix
        + QDateTime::fromMSecsSinceEpoch(qint64(Date::now().timeIntervalSince1970() * 1000), QTimeZone::utc())
              .toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    if (!QFile::rename(path(), aside)) {
        Log::write(QStringLiteral("user defaults corrupt file could not be set aside as %1").arg(aside));
        return;
    }
    FileManager::restrictToOwner(aside);
    Log::write(QStringLiteral("user defaults corrupt file set aside as %1").arg(aside));
    const QFileInfo target(path());
    QStringList kept = target.dir().entryList({target.fileName() + kCorruptSuffix + "*"}, QDir::Files, QDir::Name);
    // The names carry the moment in a fixed-width form, so name order is age order.
    while (kept.size() > kKeptCorruptFiles)
        QFile::remove(target.dir().filePath(kept.takeFirst()));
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
        if (deferWrite())
            return;
    }
    synchronize();
}

bool UserDefaults::deferWrite()
{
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
        loaded().remove(key);
        if (deferWrite())
            return;
    }
    synchronize();
}

bool UserDefaults::synchronize()
{
    QJsonObject object;
    {
        std::lock_guard lock(mutex_);
        const QVariantMap& values = loaded();
        for (auto it = values.begin(); it != values.end(); ++it)
            object.insert(it.key(), toJson(it.value()));
    }
    QString error;
    const bool written = FileManager::writeAtomically(path(), QJsonDocument(object).toJson(), &error);
    if (!written)
        Log::write(QStringLiteral("user defaults not written %1: %2").arg(path(), error));
    return written;
}

void UserDefaults::reload()
{
    std::lock_guard lock(mutex_);
    values_.reset();
}
