#pragma once

#include "platform/foundation/Locale.h"

#include <QString>
#include <QStringList>

#include <memory>

// Compares texts as a reader of the locale orders them ("Netherlands" after "Finland",
// accents and case where that language puts them), as a sorted list on screen needs.
class Collator {
public:
    explicit Collator(const Locale& locale);
    ~Collator();
    Collator(const Collator&) = delete;
    Collator& operator=(const Collator&) = delete;

    // Negative, zero or positive as a comes before, with or after b.
    int compare(const QString& a, const QString& b) const;
    bool lessThan(const QString& a, const QString& b) const { return compare(a, b) < 0; }

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};
