#pragma once

#include <QString>

#include <string_view>

// The name of a declared property, kept as a literal of static storage. Reading it as
// a QString borrows the literal (no copy), which keeps the building of predicates,
// asked for once per day cell, free of allocations.
class PropertyName {
public:
    constexpr explicit PropertyName(std::u16string_view text) : text_(text) {}

    QString toString() const
    {
        return QString::fromRawData(reinterpret_cast<const QChar*>(text_.data()), qsizetype(text_.size()));
    }
    // An owned copy, for what outlives the call or is shared between threads (a
    // borrowed QString is made whole again by utf16(), which is not thread-safe).
    QString toOwnedString() const { return QString::fromUtf16(text_.data(), qsizetype(text_.size())); }

private:
    std::u16string_view text_;
};
