#include "tests/support/RecordedUserMessages.h"

namespace {
class Recorder : public KVNUserMessages {
public:
    explicit Recorder(std::shared_ptr<std::vector<RecordedUserMessages::Message>> messages)
        : messages_(std::move(messages))
    {
    }
    void showNotice(const QString& text) override
    {
        messages_->push_back({RecordedUserMessages::Message::Kind::Notice, text});
    }
    void showError(const QString& text) override
    {
        messages_->push_back({RecordedUserMessages::Message::Kind::Error, text});
    }

private:
    std::shared_ptr<std::vector<RecordedUserMessages::Message>> messages_;
};
} // namespace

RecordedUserMessages::RecordedUserMessages()
    : messages_(std::make_shared<std::vector<Message>>()),
      previous_(KVNUserMessages::install(std::make_unique<Recorder>(messages_)))
{
}

RecordedUserMessages::~RecordedUserMessages()
{
    KVNUserMessages::install(std::move(previous_));
}

void PrintTo(const RecordedUserMessages::Message& message, std::ostream* out)
{
    *out << (message.kind == RecordedUserMessages::Message::Kind::Notice ? "notice " : "error ") << '"'
         << message.text.toStdString() << '"';
}
