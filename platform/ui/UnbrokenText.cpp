#include "platform/ui/UnbrokenText.h"

#include <QRegularExpression>

namespace {
constexpr QChar kWordJoiner(0x2060);
}

QString UnbrokenText::whole(const QString& text)
{
    QString joined;
    joined.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        joined += text.at(i);
        // A surrogate pair is one character: no joiner between its halves.
        if (i + 1 < text.size() && !text.at(i).isHighSurrogate())
            joined += kWordJoiner;
    }
    return joined;
}

QString UnbrokenText::addressesKeptWhole(const QString& text)
{
    static const QRegularExpression address(
        QStringLiteral(R"((?:[a-z][a-z0-9+.-]*://|mailto:)[!-~]+|[a-z0-9._%+-]+@[a-z0-9.-]+\.[a-z]{2,})"),
        QRegularExpression::CaseInsensitiveOption);
    QString kept;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : address.globalMatch(text)) {
        kept += text.mid(from, match.capturedStart() - from);
        kept += whole(match.captured());
        from = match.capturedEnd();
    }
    kept += text.mid(from);
    return kept;
}
