#pragma once

#include <QString>

// A random UUID in canonical upper-case text form, as stored in the calendar.
class UUID {
public:
    UUID();
    QString uuidString() const { return text_; }

private:
    QString text_;
};
