/*
 * Builds a date dialog, lays it over the key window and reports the chosen date, or none, to a
 * callback. A hidden card is built ahead of time: the constructor makes the first, and the end of
 * a close replaces the used one. Showing fills in the texts, callback and dates, fits the frames
 * to the window, then swaps the card for a picture that is scaled and faded while it is painted;
 * the live widgets return when that animation ends. A tapped button runs the callback and then
 * starts the closing animation. Scale, opacity and dimming are the state that the animations write
 * and the painting reads.
 */
#include "Korvane/DatePickerDialog/DatePickerDialog.h"

#include "Korvane/DatePickerDialog/DatePickerCardView.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/DayPickerView.h"
#include "platform/ui/DeviceNotifications.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>

#include <algorithm>

namespace {
// A new card waits at 1.3 times its size and half opacity, and the show brings both to 1. The
// close shrinks it to 0.6 of the scale it had.
constexpr double kBuiltScale = 1.3;
constexpr double kBuiltOpacity = 0.5;
constexpr double kClosedScaleFactor = 0.6;
constexpr double kDimmedAlpha = 0.4;
constexpr double kAnimationSeconds = 0.2;
constexpr double kShadowRadius = DatePickerDialog::kCornerRadius + 5;
constexpr double kShadowOpacity = 0.1;

constexpr CalendarUnits kDayUnits = CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day;

// Drops the time of day, since the calendar widget works in whole days.
QDate dayOf(Date moment)
{
    const DateComponents day = Calendar::gregorian().components(kDayUnits, moment);
    return QDate(day.year.value_or(1), day.month.value_or(1), day.day.value_or(1));
}

// The moment on another day at the same time of day.
Date onDay(Date moment, const QDate& day)
{
    // Only year, month and day are replaced; hour, minute and second carry over. If the calendar
    // cannot form a date from the result, the original moment is returned.
    const Calendar calendar = Calendar::gregorian();
    DateComponents components = calendar.components(
        kDayUnits | CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second, moment);
    components.year = day.year();
    components.month = day.month();
    components.day = day.day();
    return calendar.dateFromComponents(components).value_or(moment);
}

// A missing bound does not limit that side, and a moment equal to a bound is kept.
Date clamped(Date moment, std::optional<Date> minimum, std::optional<Date> maximum)
{
    if (minimum && moment < *minimum)
        return *minimum;
    if (maximum && moment > *maximum)
        return *maximum;
    return moment;
}

// The earliest and latest days the calendar widget can show: no bound at all.
const QDate kEarliestDay = QDate::fromJulianDay(1);
const QDate kLatestDay = QDate(9999, 12, 31);
} // namespace

DatePickerDialog::DatePickerDialog(const QColor& textColor, const QColor& buttonColor, const std::optional<QFont>& font,
                                   const std::optional<Locale>& locale, bool showCancelButton)
    : textColor_(textColor),
      buttonColor_(buttonColor),
      font_(font.value_or(QFont())),
      locale_(locale),
      showCancelButton_(showCancelButton),
      shownDate_(Date::now())
{
    font_.setPixelSize(int(kFontSize));
    setFrame(screenBounds());
    // Once for the dialog's life, not at every show: a dialog shown again must not answer
    // one turn several times.
    NotificationCenter::defaultCenter().addObserver(this, DeviceOrientationDidChangeNotification,
                                                    [this](const Notification&) { deviceOrientationDidChange(); });
    setupView();
    QWidget::hide();
}

// Puts the dialog in its state before a show. It overwrites the pointers to the card and its
// children without deleting them, so a caller that already has a card must dispose of that one
// first, as closeAnimated does.
void DatePickerDialog::setupView()
{
    buildContainerView();
    cardScale_ = kBuiltScale;
    cardOpacity_ = kBuiltOpacity;
    dimming_ = 0;
    cardPicture_ = QPixmap();
    dialogView_->hide();
    update();
}

void DatePickerDialog::buildContainerView()
{
    // Until the dialog has a parent, this takes the key window's size or the default one; show()
    // fits the frames again.
    setFrame(screenBounds());
    dialogView_ = new DatePickerCardView(kCornerRadius, kDefaultButtonHeight, this);
    dialogView_->setFrame(centredCardFrame());

    titleLabel_ = new QLabel(dialogView_);
    titleLabel_->setGeometry(QRectF(kDialogMargin, kDialogMargin, kPickerWidth, kTitleLabelHeight).toRect());
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setFont(font_);
    QPalette palette = titleLabel_->palette();
    palette.setColor(QPalette::WindowText, textColor_);
    titleLabel_->setPalette(palette);

    datePicker_ = buildDatePicker();
    addButtonsTo(dialogView_);
}

// The calendar fills the card between the title and the button row: a calendar widget
// paints its whole frame, so it cannot reach under the title or the buttons.
DayPickerView* DatePickerDialog::buildDatePicker()
{
    auto* picker = new DayPickerView(dialogView_);
    // The card is 427 high, so the calendar runs from 38 to 376 and leaves 1 for the separator
    // above the 50-high button row.
    const double top = kDialogMargin + kTitleLabelHeight;
    const double bottom = kCardHeight - kDefaultButtonHeight - kDefaultButtonSpacerHeight;
    picker->setFrame(QRectF(kDialogMargin, top, kPickerWidth, bottom - top));
    picker->setAutoresizingMask(View::FlexibleRightMargin);
    picker->setTextColor(textColor_);
    picker->setSurfaceColor(&SystemColor::secondarySystemBackground);
    return picker;
}

void DatePickerDialog::addButtonsTo(View* card)
{
    const double width = card->bounds().width();
    const double top = card->bounds().height() - kDefaultButtonHeight;
    // Cleared first, so that without a cancel button the pointer does not keep the button of an
    // earlier card.
    cancelButton_ = nullptr;
    if (!showCancelButton_) {
        doneButton_ = makeButton(card, QRectF(0, top, width, kDefaultButtonHeight));
    } else {
        const QRectF leading(0, top, width / 2, kDefaultButtonHeight);
        const QRectF trailing(width / 2, top, width / 2, kDefaultButtonHeight);
        // The halves swap in a right-to-left layout, so Cancel stays on the leading side. On the
        // 336-wide card each button is 168 wide.
        const bool rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        cancelButton_ = makeButton(card, rightToLeft ? trailing : leading);
        doneButton_ = makeButton(card, rightToLeft ? leading : trailing);
    }
    // buttonTapped recognises the done button by this tag; a button without it counts as Cancel.
    View::setTag(doneButton_, kDoneButtonTag);
}

QPushButton* DatePickerDialog::makeButton(View* card, const QRectF& frame)
{
    auto* button = new QPushButton(card);
    button->setGeometry(frame.toRect());
    button->setFlat(true);
    button->setFont(font_);
    // HexArgb keeps the alpha of the colours. They are written into the style sheet as text, so
    // they are fixed when the button is made.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                         " border-radius: %2px; }"
                                         "QPushButton:pressed { color: %1; background: %3; }")
                              .arg(buttonColor_.name(QColor::HexArgb))
                              .arg(kCornerRadius)
                              .arg(SystemColor::systemFill().name(QColor::HexArgb)));
    connect(button, &QPushButton::clicked, this, [this, button] { buttonTapped(button); });
    return button;
}

void DatePickerDialog::show(const QString& title, const QString& doneButtonTitle, const QString& cancelButtonTitle,
                            std::optional<Date> defaultDate, std::optional<Date> minimumDate,
                            std::optional<Date> maximumDate, DatePickerMode, Callback callback)
{
    titleLabel_->setText(title);
    doneButton_->setText(doneButtonTitle);
    if (cancelButton_)
        cancelButton_->setText(cancelButtonTitle);
    // Everything up to the window check is stored even when there is no window to show the dialog
    // in.
    callback_ = std::move(callback);
    configurePicker(defaultDate.value_or(Date::now()), minimumDate, maximumDate);

    Window* window = Window::keyWindow();
    if (!window) {
        Log::warning(QStringLiteral("DatePickerDialog: no window to show the dialog in"));
        return;
    }
    window->addOverlay(this);
    // The window may have changed size since the card was built, so the frames are fitted before
    // the card is pictured.
    deviceOrientationDidChange();
    // Qualified because the show() of this class hides the inherited one.
    QWidget::show();
    raise();
    window->endEditing(true);
    // The picture must come after the texts, the dates and the frames, because later changes to
    // the widgets do not reach it.
    rasterizeCard();
    animateCard(1, 1, kDimmedAlpha, [this] { showLiveCard(); });
}

// The picker holds a date outside the bounds at the nearest bound, as its starting moment.
void DatePickerDialog::configurePicker(Date date, std::optional<Date> minimumDate, std::optional<Date> maximumDate)
{
    minimumDate_ = minimumDate;
    maximumDate_ = maximumDate;
    // This full moment is kept because the calendar returns only a day; pickedDate takes the time
    // of day from it.
    shownDate_ = clamped(date, minimumDate, maximumDate);
    QCalendarWidget* calendar = datePicker_->calendarWidget();
    // The range limits whole days only; the time of day within a boundary day is enforced in
    // pickedDate. It is set before the selection, which has to lie within it.
    calendar->setDateRange(minimumDate ? dayOf(*minimumDate) : kEarliestDay,
                           maximumDate ? dayOf(*maximumDate) : kLatestDay);
    if (locale_) {
        const QLocale locale(locale_->identifier());
        calendar->setLocale(locale);
        datePicker_->setFirstDayOfWeek(locale.firstDayOfWeek());
    }
    datePicker_->setSelectedDate(dayOf(shownDate_));
}

std::optional<Date> DatePickerDialog::pickedDate() const
{
    const QDate day = datePicker_->selectedDate();
    // An unchanged day returns the starting moment itself, including any fraction of a second that
    // onDay would drop.
    const Date picked = day == dayOf(shownDate_) ? shownDate_ : onDay(shownDate_, day);
    // A boundary day can still give a moment out of bounds: with a minimum of the 10th at 15:00
    // and a starting time of 09:00, picking the 10th gives 09:00, which becomes 15:00.
    return clamped(picked, minimumDate_, maximumDate_);
}

void DatePickerDialog::buttonTapped(const QPushButton* sender)
{
    // The date is read and handed over before the close begins, while the picker still holds the
    // selection. Cancel passes nullopt.
    if (callback_)
        callback_(View::tag(sender) == kDoneButtonTag ? pickedDate() : std::nullopt);
    closeAnimated();
}

void DatePickerDialog::closeAnimated()
{
    // Saved before the reset below, because the closing target is relative to it: from 1 the card
    // shrinks to 0.6.
    const double shownScale = cardScale_;
    // The card starts closing untransformed: no rotation, full size and opacity.
    cardScale_ = 1;
    cardOpacity_ = 1;
    rasterizeCard();
    animateCard(shownScale * kClosedScaleFactor, 0, 0, [this] {
        QWidget::hide();
        // The old card goes only after the fade, since its frame places the picture until then.
        // setupView then points the dialog at a fresh hidden card, ready for another show.
        dialogView_->deleteLater();
        setupView();
    });
}

// Also called by show(). During an animation the picture follows too, because drawRect reads the
// card's frame at each paint.
void DatePickerDialog::deviceOrientationDidChange()
{
    setFrame(screenBounds());
    dialogView_->setFrame(centredCardFrame());
    update();
}

QRectF DatePickerDialog::screenBounds() const
{
    // The parent wins over the key window, so a dialog already laid in a window keeps to that
    // window's size.
    if (const QWidget* window = parentWidget() ? parentWidget() : Window::keyWindow())
        return QRectF(QPointF(0, 0), QSizeF(window->size()));
    return QRectF(0, 0, Window::kWidth, Window::kHeight);
}

QRectF DatePickerDialog::centredCardFrame() const
{
    const QRectF screen = screenBounds();
    // In a window narrower than the card the origin turns negative: a width of 300 gives -18, so
    // the card overhangs both sides equally.
    return QRectF((screen.width() - kCardWidth) / 2, (screen.height() - kCardHeight) / 2, kCardWidth, kCardHeight);
}

// Child widgets do not follow the transform and opacity of their parent's painter, so the card is
// animated as a picture.
void DatePickerDialog::rasterizeCard()
{
    // Shown and laid out first, so the picture has the final layout. Hiding it afterwards keeps
    // the live card from covering the picture, and its buttons take no clicks until showLiveCard.
    dialogView_->show();
    dialogView_->layoutIfNeeded();
    datePicker_->layoutIfNeeded();
    cardPicture_ = dialogView_->grab();
    dialogView_->hide();
    update();
}

void DatePickerDialog::showLiveCard()
{
    cardPicture_ = QPixmap();
    dialogView_->show();
    update();
}

void DatePickerDialog::animateCard(double scale, double opacity, double dimming, std::function<void()> completion)
{
    // An animation stopped midway does not emit finished, so its completion is dropped and only
    // the new one runs.
    if (animation_)
        animation_->stop();
    if (!ViewAnimation::areAnimationsEnabled()) {
        setCardScale(scale);
        setCardOpacity(opacity);
        setDimming(dimming);
        // The completion is queued even without animation, so a close does not rebuild the card
        // inside the click handler of one of its buttons.
        DispatchQueue::main().async(this, std::move(completion));
        return;
    }
    auto* group = new QParallelAnimationGroup(this);
    const std::pair<const char*, double> targets[] = {{"cardScale", scale},
                                                      {"cardOpacity", opacity},
                                                      {"dimming", dimming}};
    // No start value is set, so each property starts from its current value; this is why
    // closeAnimated resets scale and opacity first.
    for (const auto& [property, target] : targets) {
        auto* animation = new QPropertyAnimation(this, property, group);
        animation->setDuration(int(kAnimationSeconds * 1000));
        animation->setEndValue(target);
        group->addAnimation(animation);
    }
    // With the dialog as context, the completion is not called once the dialog is destroyed.
    connect(group, &QAbstractAnimation::finished, this, std::move(completion));
    animation_ = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

QTransform DatePickerDialog::cardTransform() const
{
    const QPointF centre = dialogView_->frame().center();
    QTransform transform;
    // The last call applies first: move the centre to the origin, scale, move back. With the
    // centre at x 200 and a scale of 1.3, x 100 lands at 70.
    transform.translate(centre.x(), centre.y());
    transform.scale(cardScale_, cardScale_);
    transform.translate(-centre.x(), -centre.y());
    return transform;
}

void DatePickerDialog::setCardScale(double scale)
{
    cardScale_ = scale;
    update();
}

void DatePickerDialog::setCardOpacity(double opacity)
{
    cardOpacity_ = opacity;
    update();
}

void DatePickerDialog::setDimming(double dimming)
{
    dimming_ = dimming;
    update();
}

void DatePickerDialog::drawRect(QPainter& painter, const QRectF&)
{
    // Painted before the transform and opacity are set, so the dimming covers the whole dialog
    // whatever the card does. A dimming of 0.4 gives an alpha of 102.
    painter.fillRect(bounds(), QColor(0, 0, 0, int(std::clamp(dimming_, 0.0, 1.0) * 255)));
    painter.setTransform(cardTransform(), true);
    painter.setOpacity(cardOpacity_);
    // A soft shadow up and to the left of the card, in rings that fade outwards.
    const QRectF card = dialogView_->frame();
    // The radius is 12, so the shadow sits 6 up and 6 to the left.
    const QRectF shadow = card.translated(-kShadowRadius / 2, -kShadowRadius / 2);
    painter.setPen(Qt::NoPen);
    const int rings = 6;
    // The spread falls from 12 to 2 in steps of 2. Each ring has an alpha of 4 and they overlap,
    // so the shadow is darkest where all six lie on top of each other.
    for (int ring = rings; ring > 0; --ring) {
        const double spread = kShadowRadius * ring / rings;
        painter.setBrush(QColor(0, 0, 0, int(255 * kShadowOpacity / rings)));
        painter.drawRoundedRect(shadow.adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                                kCornerRadius + spread / 2, kCornerRadius + spread / 2);
    }
    // Null while the live card is shown, which then paints itself as a child widget.
    if (!cardPicture_.isNull())
        painter.drawPixmap(card.topLeft(), cardPicture_);
}
