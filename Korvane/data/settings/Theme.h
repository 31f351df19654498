#pragma once

#include <QList>
#include <QString>

#include <optional>

// The appearance setting, stored as its raw text.
class Theme {
public:
    enum Value { system, light, dark };

    constexpr Theme(Value value) : value_(value) {}
    // None for any text other than "System", "Light", "Dark".
    static std::optional<Theme> fromRawValue(const QString& rawValue);
    static QList<Theme> allCases() { return {system, light, dark}; }

    QString rawValue() const;
    constexpr operator Value() const { return value_; }

private:
    Value value_;
};

size_t qHash(Theme theme, size_t seed = 0);
