/*
 * Keeps analytics in a local log with one JSON object per line, either an event or a user
 * property. Writers go through append, which moves a full log aside first; readers go through
 * readLines, which returns the older log's lines before the current ones, so results run from
 * oldest to newest. One mutex guards both paths. configure only counts its calls, and logging does
 * not depend on it.
 */
#include "platform/services/Analytics.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <mutex>

namespace {
const QString kEventKey = QStringLiteral("event");
const QString kParametersKey = QStringLiteral("parameters");
const QString kUserPropertyKey = QStringLiteral("userProperty");
const QString kValueKey = QStringLiteral("value");

std::mutex logMutex;

QString logDirectory()
{
    return FileManager::homeDirectory() + QStringLiteral("/Analytics");
}

QString olderLogFilePath()
{
    return Analytics::logFilePath() + QStringLiteral(".1");
}

// A full log becomes the older one, replacing the one before it.
void rotateWhenFull()
{
    // The size is checked before a line is added, so a log can pass the limit by its last line.
    const QFileInfo log(Analytics::logFilePath());
    if (!log.exists() || log.size() < Analytics::kRotationBytes)
        return;
    // QFile::rename does not overwrite, so the older log has to go first. If the renaming fails,
    // lines go on being added to the full log.
    QFile::remove(olderLogFilePath());
    if (!QFile::rename(log.filePath(), olderLogFilePath()))
        Log::warning(QStringLiteral("Analytics: cannot rotate the log %1").arg(log.filePath()));
}

void append(const QJsonObject& line)
{
    // Held across rotation and writing, so that no other thread of the process reads or writes
    // between the two. The mutex is not recursive: nothing called from here may take it again.
    const std::lock_guard lock(logMutex);
    FileManager::createPrivateDirectory(logDirectory());
    rotateWhenFull();
    QString error;
    if (!FileManager::appendToRegularFile(Analytics::logFilePath(),
                                          QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n', &error))
        Log::warning(QStringLiteral("Analytics: cannot write the log: %1").arg(error));
}

// The lines of the older log, then of the current one.
std::vector<QJsonObject> readLines()
{
    const std::lock_guard lock(logMutex);
    std::vector<QJsonObject> lines;
    for (const QString& path : {olderLogFilePath(), Analytics::logFilePath()}) {
        // A log that cannot be read counts as empty, as the older one does before the first
        // rotation.
        const QByteArray bytes = FileManager::readRegularFile(path).value_or(QByteArray());
        for (const QByteArray& text : bytes.split('\n')) {
            const QJsonDocument line = QJsonDocument::fromJson(text);
            // Skips what is not a JSON object, such as the empty piece after the last line break
            // or a line cut short.
            if (line.isObject())
                lines.push_back(line.object());
        }
    }
    return lines;
}
} // namespace

namespace {
std::atomic<int> configured{0};
}

void Analytics::configure()
{
    ++configured;
}

int Analytics::configureCount()
{
    return configured;
}

void Analytics::logEvent(const QString& name, const QVariantMap& parameters)
{
    append({{kEventKey, name}, {kParametersKey, QJsonObject::fromVariantMap(parameters)}});
}

void Analytics::setUserProperty(const QString& value, const QString& name)
{
    append({{kUserPropertyKey, name}, {kValueKey, value}});
}

QString Analytics::logFilePath()
{
    return logDirectory() + QStringLiteral("/analytics.log");
}

std::vector<Analytics::Event> Analytics::loggedEvents()
{
    std::vector<Event> events;
    for (const QJsonObject& line : readLines()) {
        // User property lines have no event key and are passed over.
        if (line.value(kEventKey).isString())
            events.push_back({line.value(kEventKey).toString(), line.value(kParametersKey).toObject().toVariantMap()});
    }
    return events;
}

std::optional<QString> Analytics::userProperty(const QString& name)
{
    std::optional<QString> value;
    for (const QJsonObject& line : readLines()) {
        // The search runs on to the end, so the value set last wins. A property whose lines have
        // all been rotated away gives nullopt.
        if (line.value(kUserPropertyKey).toString() == name && line.value(kValueKey).isString())
            value = line.value(kValueKey).toString();
    }
    return value;
}
