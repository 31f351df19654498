/*
 * Controls where wrapped text may break by putting word joiners between characters, either through
 * a whole text or only inside the addresses a pattern finds. The line splitter lays such text out
 * and strips the joiners again.
 */
#include "platform/ui/UnbrokenText.h"

#include <QRegularExpression>
#include <QTextLayout>

namespace {
constexpr QChar kWordJoiner(0x2060);
}

QString UnbrokenText::whole(const QString& text)
{
    QString joined;
    // At most one joiner follows each unit: "a-b" grows from 3 to 5.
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
    // Matches a scheme with "://" or "mailto:" up to the next space or non-ASCII character, or a
    // bare mail address.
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

QStringList UnbrokenText::wrappedLines(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Line positions count the joiners, so cut first and remove them afterwards.
        lines << text.mid(line.textStart(), line.textLength()).remove(kWordJoiner);
    }
    layout.endLayout();
    return lines;
}
