/*
 * Lays out one day as a line of day, weekday, shift name and emoji, with an optional wrapped note
 * below. The setters store or write content and, where the geometry depends on it, ask for layout;
 * layoutSubviews() then shares out the width and shortens the name to fit. heightForNote() works
 * out the row height without a cell, so its font, padding and width must agree with those the cell
 * uses for its note.
 */
#include "Korvane/calendarviews/ListCalendarTableViewCell.h"

#include "Korvane/editing/PaddingLabel.h"
#include "Korvane/shell/ColourEmoji.h"

#include <QLabel>

namespace {
constexpr double kSideMargin = 12;
constexpr double kDayWidth = 28;
constexpr double kWeekdayWidth = 44;
constexpr double kGap = 6;
constexpr int kFontPixels = 15;
constexpr int kEmojiPixels = 20;

QLabel* lineLabel(QWidget* parent, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPixelSize(kFontPixels);
    label->setFont(font);
    return label;
}

// Names and notes are the user's: shown as written, with emoji, picked or typed, in colour.
void setTextWithColourEmoji(QLabel& label, const QString& text)
{
    label.setTextFormat(Qt::RichText);
    label.setText(ColourEmoji::labelMarkup(text));
}

void setBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // A plain label does not paint its Window colour by itself; without this the palette change
    // would not show.
    widget->setAutoFillBackground(true);
}
} // namespace

ListCalendarTableViewCell::ListCalendarTableViewCell()
    : TableViewCell(Style::Default, kReuseIdentifier),
      dayLabel_(lineLabel(contentView(), Qt::AlignRight)),
      weekDayLabel_(lineLabel(contentView(), Qt::AlignHCenter)),
      shiftLabel_(lineLabel(contentView(), Qt::AlignLeft)),
      emojiLabel_(lineLabel(contentView(), Qt::AlignLeft)),
      noteLabel_(new PaddingLabel(contentView()))
{
    QFont emoji = emojiLabel_->font();
    emoji.setPixelSize(kEmojiPixels);
    emojiLabel_->setFont(emoji);
    noteLabel_->setWordWrap(true);
    noteLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont note = noteLabel_->font();
    note.setPixelSize(kFontPixels);
    noteLabel_->setFont(note);
    // Starts the cell in its state without a note, with no padding and no gap below.
    setNoteText({});
}

void ListCalendarTableViewCell::applyBackgroundColor(const QColor& color)
{
    background_ = color;
    setBackgroundColor(color);
    contentView()->setBackgroundColor(color);
    for (QWidget* label :
         {static_cast<QWidget*>(dayLabel_), static_cast<QWidget*>(weekDayLabel_), static_cast<QWidget*>(shiftLabel_),
          static_cast<QWidget*>(emojiLabel_), static_cast<QWidget*>(noteLabel_)})
        setBackground(label, color);
}

void ListCalendarTableViewCell::setShiftName(const QString& name)
{
    // Only the full name is kept here. The label's text is set during layout, when the width
    // available to it is known.
    shiftName_ = name;
    setNeedsLayout();
}

void ListCalendarTableViewCell::setEmojiText(const QString& emoji)
{
    setTextWithColourEmoji(*emojiLabel_, emoji);
}

void ListCalendarTableViewCell::setNoteText(const QString& text)
{
    setTextWithColourEmoji(*noteLabel_, text);
    const bool hasText = !text.isEmpty();
    // An empty note drops its padding as well, so it takes no room under the first line.
    noteLabel_->setPadding(hasText ? PaddingLabel::kDefaultPadding : QMargins());
    noteLabelBottomConstraint_ = hasText ? kNoteBottomGap : 0;
    setNeedsLayout();
}

// The note starts where the weekday column does: 12 + 28 + 6 = 46.
double ListCalendarTableViewCell::noteLeft()
{
    return kSideMargin + kDayWidth + kGap;
}

double ListCalendarTableViewCell::heightForNote(const QString& text, double width)
{
    if (text.isEmpty())
        return kFirstLineHeight;
    // A throwaway label set up like noteLabel_ measures the text; a change to the font, wrapping
    // or padding of one must be made to the other.
    PaddingLabel measure;
    QFont font = measure.font();
    font.setPixelSize(kFontPixels);
    measure.setFont(font);
    measure.setWordWrap(true);
    measure.setPadding(PaddingLabel::kDefaultPadding);
    setTextWithColourEmoji(measure, text);
    // A width of 390 leaves 390 - 46 - 12 = 332 for the note, the same sum as in layoutSubviews().
    const int noteWidth = int(width - noteLeft() - kSideMargin);
    return kFirstLineHeight + measure.heightForWidth(noteWidth) + kNoteBottomGap;
}

void ListCalendarTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double width = contentView()->width();
    double x = kSideMargin;
    dayLabel_->setGeometry(QRectF(x, 0, kDayWidth, kFirstLineHeight).toRect());
    x += kDayWidth + kGap;
    weekDayLabel_->setGeometry(QRectF(x, 0, kWeekdayWidth, kFirstLineHeight).toRect());
    x += kWeekdayWidth + kGap;
    // The emoji keep their natural width at the line's end; the name has the rest.
    const double lineEnd = width - kSideMargin;
    const double emojiWidth = emojiLabel_->text().isEmpty() ? 0 : emojiLabel_->sizeHint().width();
    // At a width of 390 the name starts at x = 96 and the line ends at 378. Emoji 40 wide start at
    // 338, which leaves the name 338 - 6 - 96 = 236. Emoji wider than the room are held at x, and
    // the name's width falls to 0.
    const double emojiLeft = std::max(x, lineEnd - emojiWidth);
    emojiLabel_->setGeometry(QRectF(emojiLeft, 0, lineEnd - emojiLeft, kFirstLineHeight).toRect());
    const QRect shiftFrame = QRectF(x, 0, std::max(0.0, emojiLeft - (emojiWidth > 0 ? kGap : 0) - x), kFirstLineHeight)
                                 .toRect();
    shiftLabel_->setGeometry(shiftFrame);
    // Shortened from shiftName_ and not from the label's own text, so a name cut in a narrow cell
    // returns in full when the cell widens.
    shiftLabel_->setText(shiftLabel_->fontMetrics().elidedText(shiftName_, Qt::ElideRight, shiftFrame.width()));
    const double noteWidth = std::max(0.0, width - noteLeft() - kSideMargin);
    const double noteHeight = noteLabel_->text().isEmpty() ? 0 : noteLabel_->heightForWidth(int(noteWidth));
    noteLabel_->setGeometry(QRectF(noteLeft(), kFirstLineHeight, noteWidth, noteHeight).toRect());
}
