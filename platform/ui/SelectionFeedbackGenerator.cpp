/*
 * Counts the prepare and selection calls in two process-wide counters, atomic so that calls from
 * several threads are not lost.
 */
#include "platform/ui/SelectionFeedbackGenerator.h"

#include <atomic>

namespace {
std::atomic<int> prepared{0};
std::atomic<int> changed{0};
}

void SelectionFeedbackGenerator::prepare()
{
    ++prepared;
}

void SelectionFeedbackGenerator::selectionChanged()
{
    ++changed;
}

int SelectionFeedbackGenerator::preparedCount()
{
    return prepared.load();
}

int SelectionFeedbackGenerator::selectionChangedCount()
{
    return changed.load();
}
