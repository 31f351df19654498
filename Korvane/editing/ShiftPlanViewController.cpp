/*
 * Collects two dates and an ordered list of patterns, and turns them into one fill request to the
 * data controller. The scenes and the two date segues come from registerScene, so it has to run
 * before the storyboard is asked for this screen. loadView makes the widgets and viewDidLoad fills
 * them from the user's company. Dates go out to the day picker in prepareForSegue and return
 * through the unwind action, while taps on pattern buttons arrive in shiftPatternSelected. Done
 * checks the input and asks for confirmation; applyPlan then runs the fill and planApplied reports
 * its result.
 */
#include "Korvane/editing/ShiftPlanViewController.h"

#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/editing/SelectDayViewController.h"
#include "Korvane/editing/ShiftInputCell.h"
#include "Korvane/editing/ShiftInputViewController.h"
#include "Korvane/editing/ShiftPlanCell.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RaisedButton.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/ViewAnimation.h"

#include <QGraphicsDropShadowEffect>
#include <QScrollArea>

#include <mutex>

namespace {
constexpr double kSequenceSpacing = 4;
const QSizeF kSequenceItemSize(64, 32);
constexpr double kMargin = 16;
constexpr double kRowHeight = 44;
constexpr double kLabelWidth = 110;
constexpr double kInstructionHeight = 96;

Storyboard& mainStoryboard()
{
    return Storyboard::storyboardWithName(QStringLiteral("Main"));
}

// Start and end rows at the top, the pattern buttons under them, the sequence filling
// the rest, with the hint card over the sequence's top.
class ShiftPlanView : public View {
public:
    // Filled by position in loadView, so the field order matters: the labels, buttons and
    // collection views come in pairs of one type, and a swapped pair would still compile.
    struct Parts {
        QLabel* startLabel;
        RaisedButton* startButton;
        QLabel* endLabel;
        RaisedButton* endButton;
        CollectionView* buttons;
        CollectionView* sequence;
        View* instruction;
        QLabel* instructionLabel;
    };
    // Adopts the widgets as Qt children, so they are deleted together with this view. The casts
    // give the braced list a single element type, which the loop needs.
    explicit ShiftPlanView(const Parts& parts) : parts_(parts)
    {
        for (QWidget* part : {static_cast<QWidget*>(parts.startLabel), static_cast<QWidget*>(parts.startButton),
                              static_cast<QWidget*>(parts.endLabel), static_cast<QWidget*>(parts.endButton),
                              static_cast<QWidget*>(parts.buttons), static_cast<QWidget*>(parts.sequence),
                              static_cast<QWidget*>(parts.instruction)})
            part->setParent(this);
        // The hint's label belongs to the card, not to this view, so it is placed in the card's
        // coordinates and hides with it.
        parts.instructionLabel->setParent(parts.instruction);
    }

protected:
    void layoutSubviews() override
    {
        const QRectF all = bounds();
        // What the margins and the label leave: a width of 390 gives 390 - 32 - 110 = 248.
        const double buttonWidth = all.width() - 2 * kMargin - kLabelWidth;
        layoutRow(kMargin, parts_.startLabel, parts_.startButton, buttonWidth);
        layoutRow(kMargin + kRowHeight + 8, parts_.endLabel, parts_.endButton, buttonWidth);
        // The start row takes 16 to 60 and the end row 68 to 112; another margin puts the buttons
        // at 128.
        const double buttonsTop = kMargin + 2 * kRowHeight + 8 + kMargin;
        parts_.buttons->setFrame(QRectF(0, buttonsTop, all.width(), ShiftInputViewController::kButtonsHeight));
        const double sequenceTop = buttonsTop + ShiftInputViewController::kButtonsHeight;
        parts_.sequence->setFrame(QRectF(0, sequenceTop, all.width(), all.height() - sequenceTop));
        const QRectF card(kMargin, sequenceTop + kMargin, all.width() - 2 * kMargin, kInstructionHeight);
        parts_.instruction->setFrame(card);
        // Relative to the card, 12 in from the sides and 8 from top and bottom: a card of 358 x 96
        // holds a label of 334 x 80.
        parts_.instructionLabel->setGeometry(QRect(12, 8, int(card.width()) - 24, int(card.height()) - 16));
        // The card shares its area with the sequence, its sibling, so it has to be stacked above
        // it to be seen.
        parts_.instruction->raise();
    }

private:
    void layoutRow(double top, QLabel* label, RaisedButton* button, double buttonWidth) const
    {
        label->setGeometry(QRectF(kMargin, top, kLabelWidth, kRowHeight).toRect());
        button->setGeometry(QRectF(kMargin + kLabelWidth, top, buttonWidth, kRowHeight).toRect());
    }

    Parts parts_;
};

// Makes a button that shows the date as the formatter writes it, without capitals forced on it. It
// has no parent until ShiftPlanView adopts it.
RaisedButton* dateButton()
{
    auto* button = new RaisedButton;
    button->setUppercaseTitle(false);
    return button;
}
}

ShiftPlanViewController::ShiftPlanViewController() : dataController_(KVNDataController::dataController()) {}

// Defined here because the header only forward-declares KVNDataController, and the unique_ptr
// needs the complete type to delete it.
ShiftPlanViewController::~ShiftPlanViewController() = default;

void ShiftPlanViewController::registerScene()
{
    // Further calls do nothing, so an opener can call this without knowing whether another already
    // has.
    static std::once_flag once;
    std::call_once(once, [] {
        // The day picker's scene comes first, as both segues below lead to it by its identifier.
        SelectDayViewController::registerScene();
        Storyboard& board = mainStoryboard();
        board.registerScene(kSceneIdentifier, [] { return std::make_unique<ShiftPlanViewController>(); });
        board.registerScene(kNavigationSceneIdentifier, [] {
            // Runs each time the navigation scene is made, so every presentation starts with a new
            // plan screen and an empty sequence.
            auto top = mainStoryboard().instantiateViewControllerWithIdentifier(kSceneIdentifier);
            return std::make_unique<DefaultNavigationController>(std::move(top));
        });
        // Both segues lead to the same picker scene; only their identifiers tell prepareForSegue
        // which date is being picked.
        board.registerSegue(ToSelectStartDate, SelectDayViewController::kSceneIdentifier, Storyboard::SegueKind::Push);
        board.registerSegue(ToSelectEndDate, SelectDayViewController::kSceneIdentifier, Storyboard::SegueKind::Push);
    });
}

// Creates the widgets without parents and passes them to ShiftPlanView, which takes them over. The
// members are QPointers, so they turn null when the view deletes its children.
void ShiftPlanViewController::loadView()
{
    startDateLabel_ = new QLabel;
    endDateLabel_ = new QLabel;
    startDateButton_ = dateButton();
    endDateButton_ = dateButton();
    shiftInputCollectionView_ = new CollectionView;
    selectedShiftCollectionView_ = new CollectionView;
    instructionView_ = new View;
    instructionLabel_ = new QLabel;
    setView(
        new ShiftPlanView({startDateLabel_, startDateButton_, endDateLabel_, endDateButton_, shiftInputCollectionView_,
                           selectedShiftCollectionView_, instructionView_, instructionLabel_}));
}

void ShiftPlanViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    formatter_.setDateStyle(DateFormatter::Style::Medium);
    // A user set by the opener wins; the default user only fills the gap. This must be settled
    // before the next line, which reads the user's company to find the patterns.
    if (!user_)
        user_ = dataController_->defaultUser();
    shiftPatterns_ = dataController_->shiftPatternsWithCompany(user_->defaultCompany());
    // Adds plain seconds: 1 March 09:00 becomes 31 March 09:00, or an hour off if the clocks
    // change in between. The time of day hardly matters, since Done compares calendar days.
    repetitionEndDate_ = repetitionStartDate_.addingTimeInterval(kDefaultRangeSeconds);

    setTitle(ViewControllerConveniences::localized("ShiftPlan"));
    startDateLabel_->setText(ViewControllerConveniences::localized("StartDay"));
    endDateLabel_->setText(ViewControllerConveniences::localized("EndDay"));
    view()->setBackgroundColor(SystemColor::systemBackground);

    ShiftInputCell::setUpButtonBand(*shiftInputCollectionView_);
    // Both collection views use this object as their data source; the data source methods tell
    // them apart by address.
    shiftInputCollectionView_->setDataSource(this);
    selectedShiftCollectionView_->setItemSize(kSequenceItemSize);
    selectedShiftCollectionView_->setMinimumInteritemSpacing(kSequenceSpacing);
    selectedShiftCollectionView_->setMinimumLineSpacing(kSequenceSpacing);
    selectedShiftCollectionView_->setSectionInset(QMarginsF(kMargin, kMargin, kMargin, kMargin));
    // Has to be registered before the first cell is asked for, because the sequence's cells are
    // dequeued by this identifier.
    selectedShiftCollectionView_->registerCellForReuseIdentifier(ShiftPlanCell::kReuseIdentifier,
                                                                 [] { return std::make_unique<ShiftPlanCell>(); });
    selectedShiftCollectionView_->setDataSource(this);

    navigationItem().setLeftBarButtonItem(
        BarButtonItem::withImage(QStringLiteral("ic_close"), BarButtonItem::Style::Plain,
                                 [this](BarButtonItem&) { ViewControllerConveniences::kvn_closeButtonTapped(*this); }));
    navigationItem().setRightBarButtonItem(BarButtonItem::withTitle(PlatformText::text(PlatformText::Key::Done),
                                                                    BarButtonItem::Style::Done,
                                                                    [this](BarButtonItem&) { doneButtonTapped(); }));
    connect(startDateButton_, &QAbstractButton::clicked, this,
            [this] { triggerSegueWithIdentifier(ToSelectStartDate, startDateButton_); });
    connect(endDateButton_, &QAbstractButton::clicked, this,
            [this] { triggerSegueWithIdentifier(ToSelectEndDate, endDateButton_); });

    // Comes after the default end date is set; before that, both buttons would show the start
    // date.
    updateDateButtons();
    setupInstructionView();
}

// Has to follow each change of either date, as the buttons hold only text and don't track the
// members. A missing end is shown as the start, the same reading that Done and the picker use.
void ShiftPlanViewController::updateDateButtons()
{
    startDateButton_->setTitle(formatter_.stringFromDate(repetitionStartDate_), ControlState::Normal);
    endDateButton_->setTitle(formatter_.stringFromDate(repetitionEndDate_.value_or(repetitionStartDate_)),
                             ControlState::Normal);
}

// Changes only the WindowText role, which QLabel draws its text with, on a copy of the label's
// palette, so its other colours stay as they are.
void ShiftPlanViewController::setTextColor(QLabel& label, const QColor& color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

void ShiftPlanViewController::setupInstructionView()
{
    instructionView_->setCornerRadius(4);
    // The card takes ownership of the effect through setGraphicsEffect, and setInstructionAlpha
    // finds it again there, so no member is kept for it.
    auto* shadow = new QGraphicsDropShadowEffect(instructionView_);
    shadow->setBlurRadius(10);
    shadow->setOffset(1, 1);
    instructionView_->setGraphicsEffect(shadow);
    instructionLabel_->setWordWrap(true);
    instructionLabel_->setAlignment(Qt::AlignCenter);
    instructionLabel_->setText(ViewControllerConveniences::localized("ShiftPlanInstruction"));
    // Last, because it also tints the shadow and therefore needs the effect in place. The alpha is
    // 1 at first, matching the empty sequence.
    setInstructionAlpha(instructionAlpha_);
}

// Applies one opacity to the background, the text and the shadow together, and records it so that
// the next fade can start from it.
void ShiftPlanViewController::setInstructionAlpha(double alpha)
{
    instructionAlpha_ = alpha;
    // A card that stands out from the screen in light and dark alike; the shadow effect
    // draws the card itself, so the fade goes through the card's own colours.
    QColor background = SystemColor::secondarySystemBackground();
    background.setAlphaF(float(alpha));
    instructionView_->setBackgroundColor(background);
    QColor text = SystemColor::label();
    text.setAlphaF(float(alpha));
    setTextColor(*instructionLabel_, text);
    // The shadow is half-transparent black at most: 128 at full opacity, 64 when alpha is 0.5.
    if (auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(instructionView_->graphicsEffect()))
        shadow->setColor(QColor(0, 0, 0, int(128 * alpha)));
    // At zero the card is hidden outright, so no invisible widget is left lying over the sequence.
    instructionView_->setVisible(alpha > 0);
}

void ShiftPlanViewController::fadeInstruction(bool shown)
{
    const int fade = ++instructionFades_;
    // Starts from the current opacity, so a fade turned round midway doesn't jump. If the card has
    // faded to 0.4 when the sequence is emptied again, it goes from 0.4 to 1 and stands at 0.7
    // halfway. Where the card is already at its target, the steps change nothing.
    const double from = instructionAlpha_;
    const double to = shown ? 1 : 0;
    ViewAnimation::animate(instructionView_, kInstructionFadeSeconds, [this, fade, from, to](double progress) {
        if (fade == instructionFades_)
            setInstructionAlpha(from + (to - from) * progress);
    });
}

// Gives the picker the current date and its role before it appears. The role has to be right,
// because the way back uses it to decide which date to replace.
void ShiftPlanViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    ViewController::prepareForSegue(segue, sender);
    auto* picker = dynamic_cast<SelectDayViewController*>(segue.destinationViewController());
    if (!picker)
        return;
    if (segue.identifier() == ToSelectStartDate) {
        picker->setDate(repetitionStartDate_);
        picker->setType(SelectDayType::start);
    } else if (segue.identifier() == ToSelectEndDate) {
        picker->setDate(repetitionEndDate_.value_or(repetitionStartDate_));
        picker->setType(SelectDayType::end);
    }
}

// Accepts a single action, and only from a day picker; unwindSegueAction relies on this and
// doesn't look at the action's name.
bool ShiftPlanViewController::canPerformUnwindSegueAction(const QString& action, ViewController* from, QObject*)
{
    return action == SelectDayViewController::kShiftPlanReturnAction
        && dynamic_cast<SelectDayViewController*>(from) != nullptr;
}

void ShiftPlanViewController::unwindSegueAction(const QString&, StoryboardSegue& segue)
{
    shiftPlanReturnActionFor(segue);
}

void ShiftPlanViewController::shiftPlanReturnActionFor(StoryboardSegue& segue)
{
    auto* picker = dynamic_cast<SelectDayViewController*>(segue.sourceViewController());
    if (!picker)
        return;
    // A start later than the end is stored as it is, so the two dates can be changed in either
    // order; their order is checked only at Done.
    if (picker->type() == SelectDayType::start)
        repetitionStartDate_ = picker->date();
    else
        repetitionEndDate_ = picker->date();
    updateDateButtons();
}

// A null pattern is the erase button. Erasing from an empty sequence removes nothing, and tapping
// a pattern twice adds it twice, since repeats are part of a plan.
void ShiftPlanViewController::shiftPatternSelected(KVNShiftPattern* shiftPattern)
{
    if (shiftPattern)
        repetitionShiftArray_.append(shiftPattern);
    else if (!repetitionShiftArray_.isEmpty())
        repetitionShiftArray_.removeLast();
    fadeInstruction(repetitionShiftArray_.isEmpty());
    selectedShiftCollectionView_->reloadData();
    // With nothing left there is no last cell, and the index below would be -1.
    if (repetitionShiftArray_.isEmpty())
        return;
    // Lays the reloaded cells out now, so that the new last one has its position before it is
    // looked up and scrolled to.
    selectedShiftCollectionView_->layoutIfNeeded();
    CollectionViewCell* last = selectedShiftCollectionView_->cellForItemAtIndexPath(
        {0, int(repetitionShiftArray_.size()) - 1});
    // Keeps the newest pattern in view when the sequence outgrows its area. Without a scroll area
    // or a cell, the scrolling is just skipped.
    if (auto* scroll = selectedShiftCollectionView_->findChild<QScrollArea*>(); scroll && last)
        scroll->ensureWidgetVisible(last);
}

void ShiftPlanViewController::doneButtonTapped()
{
    const Date start = repetitionStartDate_;
    // With a start of 10 May 15:00, an end of 10 May 09:00 counts as 0 days and passes, then is
    // raised to 15:00 below. An end on 9 May counts as -1 and is refused.
    const Date picked = repetitionEndDate_.value_or(start);
    // By calendar day: a plan of one day is a range whose ends fall on the same day,
    // whatever their times of day.
    if (DateUtil::numberOfDays(start, picked) < 0) {
        ViewControllerConveniences::showMessage(*this, ViewControllerConveniences::localized("DateSettingError"));
        return;
    }
    // The fill refuses an end earlier than the start: on the start's own day the end
    // is the start itself, which stamps the same days.
    const Date end = picked < start ? start : picked;
    // Checked after the range, so a user with both mistakes sees the date message first.
    if (repetitionShiftArray_.isEmpty()) {
        ViewControllerConveniences::showMessage(*this,
                                                ViewControllerConveniences::localized("PleaseSetRepetitionShift"));
        return;
    }
    auto alert = AlertController::alertControllerWithTitle(
        ViewControllerConveniences::localized("ConfirmRepetitionInput"), QString(), AlertController::Style::Alert);
    alert->addAction({ViewControllerConveniences::localized("Cancel"), AlertController::Action::Style::Cancel, {}});
    // The dates are copies of the ones just checked, while the sequence and the user are read from
    // the screen when OK is tapped.
    alert->addAction({ViewControllerConveniences::localized("OK"), AlertController::Action::Style::Default,
                      [this, start, end] { applyPlan(start, end, repetitionShiftArray_, user_); }});
    presentViewController(std::move(alert), true);
}

void ShiftPlanViewController::applyPlan(Date from, Date to, const QList<KVNShiftPattern*>& sequence, KVNUser* user)
{
    // Shown before the fill starts, so the spinner is up whenever the callback comes to take it
    // down.
    ProgressHUD::show();
    // The screen may be gone when the fill ends. The spinner is still taken down and the calendar
    // still told to update; only the message on this screen is dropped.
    QPointer<ShiftPlanViewController> self(this);
    dataController_->setRepetitionShiftFrom(from, to, sequence, user, [self](bool success) {
        // Only the fill's own spinner goes: a store error shown over it stays to be read.
        if (ProgressHUD::state() == Presenter::HUDState::Spinner)
            ProgressHUD::dismiss();
        // Days stamped but not yet written are in the calendar all the same.
        NotificationCenter::defaultCenter().post(KVNNotificationUpdateCalendar);
        if (self)
            self->planApplied(success);
    });
}

void ShiftPlanViewController::planApplied(bool success)
{
    // The screen stays open after a failure with its dates and sequence intact, so the user can
    // try again.
    if (!success) {
        ViewControllerConveniences::showMessage(*this, ViewControllerConveniences::localized("ShiftPlanFailed"));
        return;
    }
    auto alert = AlertController::alertControllerWithTitle(ViewControllerConveniences::localized("ShiftPlanIsInputted"),
                                                           QString(), AlertController::Style::Alert);
    // The alert's action holds a guarded pointer, so a tap on OK does nothing if the screen no
    // longer exists.
    QPointer<ShiftPlanViewController> self(this);
    alert->addAction({ViewControllerConveniences::localized("OK"), AlertController::Action::Style::Default, [self] {
                          if (self)
                              self->dismissViewControllerAnimated(true);
                      }});
    presentViewController(std::move(alert), true);
}

int ShiftPlanViewController::collectionViewNumberOfItemsInSection(CollectionView& collectionView, int)
{
    // One item more than there are patterns, for the erase button: five patterns make six buttons.
    if (&collectionView == shiftInputCollectionView_.data())
        return int(shiftPatterns_.size()) + 1;
    return int(repetitionShiftArray_.size());
}

CollectionViewCell* ShiftPlanViewController::collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                                                  const IndexPath& indexPath)
{
    if (&collectionView == shiftInputCollectionView_.data())
        return ShiftInputCell::dequeueButton(collectionView, indexPath, shiftPatterns_, this);
    // The cast holds because viewDidLoad registers only ShiftPlanCell under this identifier.
    auto* cell = static_cast<ShiftPlanCell*>(
        collectionView.dequeueReusableCellWithReuseIdentifier(ShiftPlanCell::kReuseIdentifier, indexPath));
    // The index is in range as long as each change of the sequence is followed by reloadData, as
    // in shiftPatternSelected.
    KVNShiftPattern* pattern = repetitionShiftArray_.at(indexPath.item());
    // Cells are reused, so both text and colour are set on each pass; otherwise a cell could keep
    // those of an earlier pattern.
    cell->shiftNameLabel()->setText(pattern->name());
    setTextColor(*cell->shiftNameLabel(),
                 ReadableColor::textColor(pattern->fontColor(), SystemColor::systemBackground()));
    return cell;
}
