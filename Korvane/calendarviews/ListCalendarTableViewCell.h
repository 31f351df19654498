#pragma once

#include "platform/ui/TableViewCell.h"

#include <QColor>
#include <QString>

class PaddingLabel;
class QLabel;

// One day of the list calendar: the day number, the short weekday, the shift's name and
// the note's emoji on the first line, the note's text under them. The name takes the line's
// width the emoji leave, elided with "…" only when it does not fit there. The note label has
// room around its text only when there is text, and then keeps a gap to the row's foot.
class ListCalendarTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ListCalendarTableViewCell");
    static constexpr double kFirstLineHeight = 44;
    static constexpr double kNoteBottomGap = 8;

    ListCalendarTableViewCell();

    QLabel* dayLabel() const { return dayLabel_; }
    QLabel* weekDayLabel() const { return weekDayLabel_; }
    QLabel* shiftLabel() const { return shiftLabel_; }
    QLabel* emojiLabel() const { return emojiLabel_; }
    PaddingLabel* noteLabel() const { return noteLabel_; }
    double noteLabelBottomConstraint() const { return noteLabelBottomConstraint_; }

    const QString& shiftName() const { return shiftName_; }
    void setShiftName(const QString& name);
    // The background of the cell, its content and its five labels.
    void applyBackgroundColor(const QColor& color);
    // Shows the note's emoji; the labels hold them as markup, in the colour-emoji font.
    void setEmojiText(const QString& emoji);
    // Shows the note's text, with its padding and bottom gap only when there is text.
    void setNoteText(const QString& text);
    QColor backgroundColorOfRow() const { return background_; }

    // The row's height for a note text at a row width.
    static double heightForNote(const QString& text, double width);

protected:
    void layoutSubviews() override;

private:
    static double noteLeft();

    QLabel* dayLabel_;
    QLabel* weekDayLabel_;
    QLabel* shiftLabel_;
    QLabel* emojiLabel_;
    PaddingLabel* noteLabel_;
    QString shiftName_;
    double noteLabelBottomConstraint_ = 0;
    QColor background_;
};
