#include "Korvane/data/util/KVNUserMessages.h"

#include "platform/foundation/Log.h"

namespace {
// Read and replaced on the main thread only, so it needs no lock.
std::unique_ptr<KVNUserMessages>& installed()
{
    static std::unique_ptr<KVNUserMessages> messages;
    return messages;
}
} // namespace

std::unique_ptr<KVNUserMessages> KVNUserMessages::install(std::unique_ptr<KVNUserMessages> messages)
{
    std::swap(installed(), messages);
    return messages;
}

void KVNUserMessages::notice(const QString& text)
{
    if (KVNUserMessages* messages = installed().get())
        messages->showNotice(text);
    else
        Log::debug(QStringLiteral("notice for the user: %1").arg(text));
}

void KVNUserMessages::error(const QString& text)
{
    if (KVNUserMessages* messages = installed().get()) {
        messages->showError(text);
        return;
    }
    // The text may name a person: only a debug line carries it.
    Log::warning(QStringLiteral("an error for the user has no screen to show it on"));
    Log::debug(QStringLiteral("error for the user: %1").arg(text));
}
