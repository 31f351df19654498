#pragma once

#include "Korvane/data/util/KVNUserMessages.h"

#include <QString>

#include <memory>
#include <ostream>
#include <vector>

// Records what the data layer tells the user while it lives, in order, instead of
// showing it; what was installed before comes back when it goes.
class RecordedUserMessages {
public:
    struct Message {
        enum class Kind { Notice, Error };
        Kind kind;
        QString text;
        bool operator==(const Message&) const = default;
    };

    RecordedUserMessages();
    ~RecordedUserMessages();
    RecordedUserMessages(const RecordedUserMessages&) = delete;
    RecordedUserMessages& operator=(const RecordedUserMessages&) = delete;

    const std::vector<Message>& messages() const { return *messages_; }
    // How many of them arrived off the main thread, where none may.
    int offMainThreadCount() const { return *offMainThread_; }

private:
    // Shared with the installed recorder, which the data layer owns while installed.
    std::shared_ptr<std::vector<Message>> messages_;
    std::shared_ptr<int> offMainThread_;
    std::unique_ptr<KVNUserMessages> previous_;
};

void PrintTo(const RecordedUserMessages::Message& message, std::ostream* out);
