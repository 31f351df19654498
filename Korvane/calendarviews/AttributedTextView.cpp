#include "Korvane/calendarviews/AttributedTextView.h"

#include "Korvane/shell/ColourEmoji.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextCursor>

AttributedTextView::AttributedTextView(QWidget* parent) : View(parent)
{
    document_.setDocumentMargin(0);
    // Shown, never edited: each new text would otherwise be kept for an undo.
    document_.setUndoRedoEnabled(false);
}

void AttributedTextView::setSegments(std::vector<TextSegment> segments)
{
    segments_ = std::move(segments);
    rebuildDocument();
    setNeedsDisplay();
}

QString AttributedTextView::text() const
{
    QString joined;
    for (const TextSegment& segment : segments_)
        joined += segment.text;
    return joined;
}

double AttributedTextView::textHeightForWidth(double width) const
{
    // An empty document still measures one line of the default font, loading that font
    // for nothing.
    if (segments_.empty())
        return 0;
    // The text is laid out at the view's width already: laying out a copy shapes every
    // glyph again, colour emoji (decoded from their bitmaps each time) included.
    if (document_.textWidth() == width)
        return document_.size().height();
    std::unique_ptr<QTextDocument> measured(document_.clone());
    measured->setTextWidth(width);
    return measured->size().height();
}

// One edit: the text is laid out once, when the last segment is in, instead of again after
// each segment.
void AttributedTextView::rebuildDocument()
{
    document_.clear();
    followWidth();
    QTextCursor cursor(&document_);
    cursor.beginEditBlock();
    for (const TextSegment& segment : segments_) {
        QTextCharFormat format;
        format.setFont(segment.font, QTextCharFormat::FontPropertiesAll);
        format.setForeground(segment.color);
        insertWithColourEmoji(cursor, segment.text, format);
    }
    cursor.endEditBlock();
}

// Picked and typed emoji alike: each emoji run in the colour-emoji font, in the segment's size.
void AttributedTextView::insertWithColourEmoji(QTextCursor& cursor, const QString& text, const QTextCharFormat& format)
{
    qsizetype done = 0;
    for (const QTextLayout::FormatRange& run : ColourEmoji::runs(text)) {
        cursor.insertText(text.mid(done, run.start - done), format);
        QTextCharFormat emoji = format;
        emoji.merge(run.format);
        cursor.insertText(text.mid(run.start, run.length), emoji);
        done = run.start + run.length;
    }
    cursor.insertText(text.mid(done), format);
}

void AttributedTextView::layoutSubviews()
{
    followWidth();
}

// Setting the width lays the whole text out again, even at the width it has: a new frame of
// the same width (a new height, a move) keeps the layout.
void AttributedTextView::followWidth()
{
    if (document_.textWidth() != bounds().width())
        document_.setTextWidth(bounds().width());
}

void AttributedTextView::drawRect(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setClipRect(bounds());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = rect;
    document_.documentLayout()->draw(&painter, context);
    painter.restore();
}
