#include "platform/foundation/Log.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex sinkMutex;
Log::Sink& currentSink()
{
    static Log::Sink sink;
    return sink;
}
}

void Log::write(const QString& line)
{
    std::lock_guard lock(sinkMutex);
    if (currentSink()) {
        currentSink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

Log::Sink Log::setSink(Sink sink)
{
    std::lock_guard lock(sinkMutex);
    return std::exchange(currentSink(), std::move(sink));
}
