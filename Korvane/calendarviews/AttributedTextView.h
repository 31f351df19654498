#pragma once

#include "Korvane/calendarviews/TextSegment.h"
#include "platform/ui/View.h"

#include <QTextDocument>

class QTextCharFormat;
class QTextCursor;

#include <vector>

// Text made of segments, each in its own colour and font, wrapped at the view's width
// and drawn from its top-left corner; what does not fit below is cut.
class AttributedTextView : public View {
    Q_OBJECT
public:
    explicit AttributedTextView(QWidget* parent = nullptr);

    const std::vector<TextSegment>& segments() const { return segments_; }
    void setSegments(std::vector<TextSegment> segments);
    // The segments' texts joined.
    QString text() const;
    // The height the text takes when wrapped at that width.
    double textHeightForWidth(double width) const;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;
    void layoutSubviews() override;

private:
    void rebuildDocument();
    static void insertWithColourEmoji(QTextCursor& cursor, const QString& text, const QTextCharFormat& format);
    void followWidth();

    std::vector<TextSegment> segments_;
    QTextDocument document_;
};
