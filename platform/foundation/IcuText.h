#pragma once

// Conversions between Qt's and ICU's UTF-16 strings; only foundation sources include this.
#include <QString>
#include <unicode/unistr.h>

namespace icutext {

inline icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

inline QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}
