/*
 * Shows one pattern as three labels placed from the right edge: hours, bell, then name. setupWith
 * fills them and requests a layout; layoutSubviews measures the hours, gives the name what is left
 * and lets fitNameToWidth adapt it. The name label may hold shortened text, so the full name is
 * read again from shiftPattern_.
 */
#include "Korvane/editing/ShiftPatternCell.h"

#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/shell/KVNTextDrawing.h"
#include "platform/ui/FittedText.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/SystemColor.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kInset = 16;
constexpr int kSpacing = 8;
constexpr int kIconWidth = 22;
constexpr int kNamePixelSize = 17;
// A long name is drawn smaller, down to half its size, before it is elided.
constexpr double kMinimumNameScale = 0.5;

QString colorStyle(const QColor& color)
{
    // HexArgb puts the alpha first, so opaque red becomes "color: #ffff0000;".
    return QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb));
}
}

ShiftPatternCell::ShiftPatternCell()
    : TableViewCell(Style::Default, kReuseIdentifier),
      nameLabel_(new QLabel(contentView())),
      timeLabel_(new QLabel(contentView())),
      alarmIcon_(new QLabel(QStringLiteral("🔔"), contentView()))
{
    // The base cell's own label is not used and would share the space with these three.
    textLabel()->hide();
    QFont font = nameLabel_->font();
    font.setPixelSize(kNamePixelSize);
    nameLabel_->setFont(font);
    font.setPixelSize(15);
    timeLabel_->setFont(font);
    timeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    font.setFamily(KVNTextDrawing::kColourEmojiFamily);
    font.setPixelSize(14);
    alarmIcon_->setFont(font);
    alarmIcon_->setAlignment(Qt::AlignCenter);
    alarmIcon_->hide();
}

void ShiftPatternCell::setupWith(KVNShiftPattern* shiftPattern)
{
    shiftPattern_ = shiftPattern;
    nameLabel_->setText(shiftPattern->name());
    nameLabel_->setStyleSheet(
        colorStyle(ReadableColor::textColor(shiftPattern->fontColor(), SystemColor::systemBackground())));
    if (shiftPattern->isHoliday()) {
        timeLabel_->setStyleSheet(colorStyle(SystemColor::secondaryLabel()));
        timeLabel_->setText(QStringLiteral("0:00 - 0:00"));
    } else {
        timeLabel_->setStyleSheet(colorStyle(SystemColor::label()));
        timeLabel_->setText(shiftPattern->formattedStartTimeString() + QStringLiteral(" - ")
                            + shiftPattern->formattedEndTimeString());
    }
    alarmIcon_->setVisible(shiftPattern->alarm());
    // The widths depend on the new hours text, so new content needs a new layout.
    setNeedsLayout();
}

void ShiftPatternCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // Dropped so that a recycled row cannot hand on its former pattern; fitNameToWidth takes null
    // as an empty name.
    shiftPattern_ = nullptr;
    nameLabel_->clear();
    timeLabel_->clear();
    alarmIcon_->hide();
}

void ShiftPatternCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    const int h = contentView()->height();
    // The hours are never cut; the name gives way to them.
    const int timeWidth = std::min(
        w / 2, int(std::ceil(QFontMetricsF(timeLabel_->font()).horizontalAdvance(timeLabel_->text()))) + 2);
    // With w = 320 and hours measured at 100, timeWidth is 102, timeLeft 202, iconLeft 172 and the
    // name gets 148. The bell's room is kept even while it is hidden, so an alarm does not change
    // the name's width.
    const int timeLeft = w - kInset - timeWidth;
    timeLabel_->setGeometry(timeLeft, 0, timeWidth, h);
    const int iconLeft = timeLeft - kSpacing - kIconWidth;
    alarmIcon_->setGeometry(iconLeft, 0, kIconWidth, h);
    nameLabel_->setGeometry(kInset, 0, std::max(0, iconLeft - kSpacing - kInset), h);
    fitNameToWidth();
}

void ShiftPatternCell::fitNameToWidth()
{
    const QString name = shiftPattern_ ? shiftPattern_->name() : QString();
    QFont font = nameLabel_->font();
    // Starts from the full size and full name each time; otherwise a name shrunk for a narrow row
    // would stay small after the row widens.
    font.setPixelSize(kNamePixelSize);
    const FittedText fitted = FittedText::fit(font, name, nameLabel_->width(), kMinimumNameScale);
    nameLabel_->setFont(fitted.font);
    nameLabel_->setText(fitted.text);
}
