#include "platform/foundation/Log.h"

#include <QLoggingCategory>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace {

std::mutex sinkMutex;

Log::Sink& currentSink()
{
    static Log::Sink sink;
    return sink;
}

// One category object per name, made on first use and kept: Qt's registry applies the
// logging rules to it from then on. Debug lines are off unless a rule turns them on.
const QLoggingCategory& categoryNamed(const char* name)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<QLoggingCategory>, std::less<>> categories;
    std::lock_guard lock(mutex);
    auto found = categories.find(std::string_view(name));
    if (found == categories.end()) {
        found = categories.emplace(name, nullptr).first;
        // The category keeps the pointer to its name: the map's key outlives it.
        found->second = std::make_unique<QLoggingCategory>(found->first.c_str(), QtInfoMsg);
    }
    return *found->second;
}

// True when a sink took the line.
bool toSink(Log::Level level, const char* category, const QString& text)
{
    std::lock_guard lock(sinkMutex);
    if (!currentSink())
        return false;
    currentSink()({level, QString::fromUtf8(category), text});
    return true;
}

} // namespace

void Log::debug(const QString& text, const char* category)
{
    if (!toSink(Level::Debug, category, text))
        qCDebug(categoryNamed(category)).noquote() << text;
}

void Log::warning(const QString& text, const char* category)
{
    if (!toSink(Level::Warning, category, text))
        qCWarning(categoryNamed(category)).noquote() << text;
}

Log::Sink Log::setSink(Sink sink)
{
    std::lock_guard lock(sinkMutex);
    return std::exchange(currentSink(), std::move(sink));
}
