#pragma once

#include "platform/system/URLOpener.h"

#include <QUrl>

#include <vector>

// While it lives, addresses the application opens are recorded here instead of reaching
// the desktop; opening answers `accepted`. The handler before it comes back when it goes.
class RecordedURLs {
public:
    RecordedURLs()
        : previous_(URLOpener::shared().setHandler([this](const QUrl& url, URLOpener::Completion done) {
              urls.push_back(url);
              done(accepted);
          }))
    {
    }
    ~RecordedURLs() { URLOpener::shared().setHandler(previous_); }
    RecordedURLs(const RecordedURLs&) = delete;
    RecordedURLs& operator=(const RecordedURLs&) = delete;

    std::vector<QUrl> urls;
    bool accepted = true;

private:
    URLOpener::Handler previous_;
};
