/*
 * Swaps the installed KVNUserMessages for a recorder and puts the earlier one back on destruction.
 * The recorder writes into a list and a counter it shares with RecordedUserMessages.
 */
#include "tests/support/RecordedUserMessages.h"

#include "platform/dispatch/MainQueue.h"

namespace {
class Recorder : public KVNUserMessages {
public:
    Recorder(std::shared_ptr<std::vector<RecordedUserMessages::Message>> messages, std::shared_ptr<int> offMainThread)
        : messages_(std::move(messages)), offMainThread_(std::move(offMainThread))
    {
    }
    void showNotice(const QString& text) override { record(RecordedUserMessages::Message::Kind::Notice, text); }
    void showError(const QString& text) override { record(RecordedUserMessages::Message::Kind::Error, text); }

private:
    void record(RecordedUserMessages::Message::Kind kind, const QString& text)
    {
        // A message from another thread is counted but still recorded.
        if (!DispatchQueue::main().isCurrent())
            ++*offMainThread_;
        messages_->push_back({kind, text});
    }

    std::shared_ptr<std::vector<RecordedUserMessages::Message>> messages_;
    std::shared_ptr<int> offMainThread_;
};
} // namespace

// Members are initialised in declaration order, so the list and counter exist before the recorder
// that shares them is installed.
RecordedUserMessages::RecordedUserMessages()
    : messages_(std::make_shared<std::vector<Message>>()),
      offMainThread_(std::make_shared<int>(0)),
      previous_(KVNUserMessages::install(std::make_unique<Recorder>(messages_, offMainThread_)))
{
}

RecordedUserMessages::~RecordedUserMessages()
{
    // The recorder handed back here is dropped at once.
    KVNUserMessages::install(std::move(previous_));
}

void PrintTo(const RecordedUserMessages::Message& message, std::ostream* out)
{
    *out << (message.kind == RecordedUserMessages::Message::Kind::Notice ? "notice " : "error ") << '"'
         << message.text.toStdString() << '"';
}
