/*
 * Runs the stored action when an enabled recognizer gets exactly its required tap count; an empty
 * action counts as not recognized.
 */
#include "platform/ui/TapGestureRecognizer.h"

TapGestureRecognizer::TapGestureRecognizer(Action action, int numberOfTapsRequired)
    : action_(std::move(action)), numberOfTapsRequired_(numberOfTapsRequired)
{
}

bool TapGestureRecognizer::tapped(int tapCount)
{
    if (!enabled_ || tapCount != numberOfTapsRequired_ || !action_)
        return false;
    action_(*this);
    return true;
}
