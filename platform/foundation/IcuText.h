#pragma once

// Conversions between Qt's and ICU's UTF-16 strings; only foundation sources include this.
#include <QString>
#include <unicode/unistr.h>

namespace icutext {

// Reads the text only: utf16() would make a literal's data whole in place, a write that races
// with any other thread reading the same string (a skeleton shared by the start's threads).
inline icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.constData()), int32_t(text.size()));
}

inline QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}
