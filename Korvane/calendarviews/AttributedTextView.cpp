#include "Korvane/calendarviews/AttributedTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextCursor>

AttributedTextView::AttributedTextView(QWidget* parent) : View(parent)
{
    document_.setDocumentMargin(0);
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
    std::unique_ptr<QTextDocument> measured(document_.clone());
    measured->setTextWidth(width);
    return measured->size().height();
}

void AttributedTextView::rebuildDocument()
{
    document_.clear();
    QTextCursor cursor(&document_);
    for (const TextSegment& segment : segments_) {
        QTextCharFormat format;
        format.setFont(segment.font, QTextCharFormat::FontPropertiesAll);
        format.setForeground(segment.color);
        cursor.insertText(segment.text, format);
    }
    document_.setTextWidth(bounds().width());
}

void AttributedTextView::layoutSubviews()
{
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
