#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <optional>

// Base64 (RFC 4648 alphabet, "=" padding) in the MIME line form: a CRLF after every 76
// characters of output.
class Base64EncDec {
public:
    // Reads up to `length` bytes of `text`: the first "=" ends the input, characters
    // outside the alphabet (line breaks, blanks) are skipped, and a trailing group of two
    // or three characters gives one or two bytes.
    static QByteArray dataWithBase64CString(const char* text, qsizetype length);
    // None when the text has characters outside ASCII.
    static std::optional<QByteArray> dataWithBase64String(const QString& text);
    static QString stringEncodedWithBase64(const QByteArray& data);
    // Position 0 ... 63 in the alphabet, or -1.
    static int indexOfBase64Char(QChar character);
};
