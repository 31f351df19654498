#pragma once

#include <QString>

// Where calendars come from. A local source holds calendars this device keeps
// and may create; the others hold calendars that are only read.
enum class SourceType {
    Local = 0,
    Subscribed = 4,
    Birthdays = 5,
};

class CalendarSource {
public:
    CalendarSource() = default;
    CalendarSource(QString identifier, QString title, SourceType type)
        : identifier_(std::move(identifier)), title_(std::move(title)), type_(type)
    {
    }

    QString sourceIdentifier() const { return identifier_; }
    QString title() const { return title_; }
    SourceType sourceType() const { return type_; }
    bool allowsNewCalendars() const { return type_ == SourceType::Local; }

    bool operator==(const CalendarSource&) const = default;

private:
    QString identifier_;
    QString title_;
    SourceType type_ = SourceType::Local;
};
