#pragma once

#include "platform/media/MediaPlayerBackend.h"

class SCNVideoPlayer;

// What a video player tells about itself; every call has a default that does nothing.
class SCNVideoPlayerDelegate {
public:
    virtual ~SCNVideoPlayerDelegate() = default;
    virtual void willPlay(SCNVideoPlayer&) {}
    virtual void videoPlayerDidChangeState(SCNVideoPlayer&, unsigned /*state*/) {}
    virtual void didPlayToEndTime(SCNVideoPlayer&) {}
    virtual void videoPlayerDidChangePlayerItemStatus(SCNVideoPlayer&, MediaPlayerBackend::ItemStatus) {}
    virtual void videoPlayerDidChangePlaybackStatus(SCNVideoPlayer&) {}
};
