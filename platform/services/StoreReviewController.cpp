/*
 * Counts review requests in one process-wide integer, a function-local static that nothing resets,
 * and writes a debug line for each request.
 */
#include "platform/services/StoreReviewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Window.h"

namespace {
int& requests()
{
    static int count = 0;
    return count;
}
}

void StoreReviewController::requestReviewInScene(const Window& scene)
{
    ++requests();
    Log::debug(QStringLiteral("Review requested in \"%1\"; no store to rate in here").arg(scene.windowTitle()));
}

int StoreReviewController::requestCount()
{
    return requests();
}
