/*
 * Remembers the latest category and appends each request to the history, repeats included.
 */
#include "platform/media/AudioSession.h"

AudioSession& AudioSession::sharedInstance()
{
    static AudioSession session;
    return session;
}

void AudioSession::setCategory(Category category)
{
    category_ = category;
    history_.append(category);
}
