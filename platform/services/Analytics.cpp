#include "platform/services/Analytics.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

#include <QFile>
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

void append(const QJsonObject& line)
{
    const std::lock_guard lock(logMutex);
    FileManager::createPrivateDirectory(logDirectory());
    QFile file(Analytics::logFilePath());
    if (!file.open(QIODevice::Append | QIODevice::Text)) {
        Log::write(QStringLiteral("Analytics: cannot write the log: %1").arg(file.errorString()));
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

std::vector<QJsonObject> readLines()
{
    const std::lock_guard lock(logMutex);
    QFile file(Analytics::logFilePath());
    std::vector<QJsonObject> lines;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    while (!file.atEnd()) {
        const QJsonDocument line = QJsonDocument::fromJson(file.readLine());
        if (line.isObject())
            lines.push_back(line.object());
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
        if (line.value(kEventKey).isString())
            events.push_back({line.value(kEventKey).toString(), line.value(kParametersKey).toObject().toVariantMap()});
    }
    return events;
}

std::optional<QString> Analytics::userProperty(const QString& name)
{
    std::optional<QString> value;
    for (const QJsonObject& line : readLines()) {
        if (line.value(kUserPropertyKey).toString() == name && line.value(kValueKey).isString())
            value = line.value(kValueKey).toString();
    }
    return value;
}
