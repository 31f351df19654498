#pragma once

#include <QSyntaxHighlighter>

// Keeps the emoji of a document in colour as it is typed or set (see ColourEmoji): the
// note editor's text and the day's painted text go through it.
class ColourEmojiHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit ColourEmojiHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;
};
