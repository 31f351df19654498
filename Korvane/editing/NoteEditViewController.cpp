/*
 * Edits the note of one person on one day in a bottom sheet: its text, two emoji and a background
 * colour. show finds the stored event, fills the views from it and raises the sheet. Emoji and
 * colour choices go into an existing event at once, while the text waits for saveNote, which
 * creates, updates or deletes the event according to what the views hold. Closing the sheet writes
 * the note, and so does its removal, so saveNote has to bear being called twice. noteEvent_ is
 * null as long as the day has no stored note.
 */
#include "Korvane/editing/NoteEditViewController.h"

#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/util/UIColorUtil.h"
#include "Korvane/editing/IconSelectViewController.h"
#include "Korvane/shell/ColourEmojiHighlighter.h"
#include "Korvane/shell/KVNTextDrawing.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/ApplicationNotification.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BundleImage.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/KeyboardNotification.h"
#include "platform/ui/RaisedButton.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include <QFontMetricsF>
#include <QToolButton>

#include <mutex>

namespace {
constexpr double kMargin = 16;
// The rows are stacked from the handle down, each constant building on the one before: the date
// row at 24, the header at 24 + 32 + 4 = 60, the emoji buttons at 60 + 32 + 8 = 100 and the text
// at 100 + 52 + 8 = 160.
constexpr double kDateRowTop = FloatingPanelViewController::kHandleHeight;
constexpr double kRowHeight = 32;
constexpr double kHeaderTop = kDateRowTop + kRowHeight + 4;
constexpr double kEmojiTop = kHeaderTop + kRowHeight + 8;
constexpr double kEmojiButtonWidth = 64;
constexpr double kEmojiButtonHeight = 52;
constexpr double kTextTop = kEmojiTop + kEmojiButtonHeight + 8;
constexpr double kColorBarGap = 4;
constexpr double kColorCellSize = 26;
constexpr double kChosenColorBorderWidth = 3;
constexpr int kEmojiPixelSize = 26;
constexpr int kDatePixelSize = 17;
constexpr int kNoticePixelSize = 12;
const QString kAdIsReady = QStringLiteral("AdIsReady");

// A colour as style sheets read it, keeping its transparency.
QString css(const QColor& color)
{
    // Alpha goes in as 0 to 255, which Qt style sheets accept; QColor::name() would drop it.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QString localized(const char* key)
{
    return ViewControllerConveniences::localized(key);
}

QToolButton* makeBarButton(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPixelSize(kDatePixelSize);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }").arg(css(SystemColor::tint())));
    return button;
}

RaisedButton* makeEmojiButton(QWidget* parent)
{
    auto* button = new RaisedButton(parent);
    QFont font = button->font();
    // The emoji family comes first, so emoji are drawn from it and the button's usual family
    // serves the characters it lacks.
    font.setFamilies({KVNTextDrawing::kColourEmojiFamily, font.family()});
    font.setPixelSize(kEmojiPixelSize);
    button->setFont(font);
    button->setContentEdgeInsets(QMargins(4, 4, 4, 4));
    // A face that stands out from the panel, which is raised in dark mode.
    button->setBackgroundColor(SystemColor::isDark() ? SystemColor::tertiarySystemBackground()
                                                     : SystemColor::secondarySystemBackground(),
                               ControlState::Normal);
    button->setTitleColor(SystemColor::secondaryLabel(), ControlState::Normal);
    return button;
}
}

NoteEditViewController::NoteEditViewController() : dataController_(KVNDataController::dataController()) {}

NoteEditViewController::~NoteEditViewController() = default;

const QStringList& NoteEditViewController::noteColors()
{
    // Six hex digits without a leading #, the form in which a choice is kept in
    // selectedColorHexString_ and stored in the event.
    static const QStringList colors{"fff2e5", "ffffe5", "f2ffe5", "e5ffe5", "e5fff2", "e5ffff",
                                    "e5f2ff", "e5e5ff", "f2e5ff", "ffe5ff", "ffe5f2", "ffe5e5"};
    return colors;
}

int NoteEditViewController::noteFontSize(int textSize)
{
    // Any setting other than 0 or 1 gets the largest size, so an unexpected value still yields a
    // usable font.
    switch (textSize) {
    case 0: return 16;
    case 1: return 18;
    default: return 20;
    }
}

void NoteEditViewController::registerScene()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The picker's scene is registered along with this one, because showIconSelect asks the
        // storyboard for it by identifier.
        IconSelectViewController::registerScene();
        Storyboard::storyboardWithName(QStringLiteral("Main")).registerScene(kSceneIdentifier, [] {
            return std::make_unique<NoteEditViewController>();
        });
    });
}

std::unique_ptr<NoteEditViewController> NoteEditViewController::viewController()
{
    registerScene();
    auto made = Storyboard::storyboardWithName(QStringLiteral("Main"))
                    .instantiateViewControllerWithIdentifier(kSceneIdentifier);
    // The cast is unchecked: it relies on registerScene having tied kSceneIdentifier to a factory
    // that makes this class.
    return std::unique_ptr<NoteEditViewController>(static_cast<NoteEditViewController*>(made.release()));
}

NoteEditViewController* NoteEditViewController::show(std::unique_ptr<NoteEditViewController> panel,
                                                     ViewController* parent, KVNUser* user, int year, int month,
                                                     int day)
{
    // Both are needed: the note is looked up by person, and the sheet needs a parent to own it.
    // The log names the person as missing if there is none, and otherwise the screen.
    if (!user || !parent) {
        Log::warning(QStringLiteral("NoteEditViewController: refused to open the note of %1-%2-%3 without %4")
                       .arg(year)
                       .arg(month)
                       .arg(day)
                       .arg(user ? QStringLiteral("a screen to show it on") : QStringLiteral("a person")));
        return nullptr;
    }
    // The panel passed in is of this class, which is what makes the cast valid. Ownership has gone
    // to the sheet by now, so the returned pointer must not be deleted by the caller.
    auto* shown = static_cast<NoteEditViewController*>(showPanel(std::move(panel), parent));
    if (!shown)
        return nullptr;
    // The event, the person and the date are filled in before reloadNote, which reads them all. It
    // also writes into views that viewDidLoad builds, so it cannot come before showPanel.
    shown->noteEvent_ = shown->dataController_->noteEventWithUser(user, year, month, day);
    shown->user_ = user;
    shown->year_ = year;
    shown->month_ = month;
    shown->day_ = day;
    shown->reloadNote();
    shown->noteTextView_->setFocus();
    // showPanel leaves the sheet hidden; this brings it into sight.
    shown->floatingPanelController()->move(BottomSheetState::Full, true);
    return shown;
}

void NoteEditViewController::viewDidLoad()
{
    // The views have to exist before the steps below, which style them and set their text. Nothing
    // here depends on the note: the person and the date arrive later, in show.
    buildViews();
    FloatingPanelViewController::viewDidLoad();
    observeNotifications();
    setupViews();
    adLabel_->setText(localized("AdNotice"));
}

void NoteEditViewController::buildViews()
{
    View* content = contentView();
    dateLabel_ = new QLabel(content);
    QFont dateFont = dateLabel_->font();
    dateFont.setPixelSize(kDatePixelSize);
    dateFont.setBold(true);
    dateLabel_->setFont(dateFont);
    dateLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(css(SystemColor::label())));
    actionButton_ = makeBarButton(QStringLiteral("\u22EF"), content);
    connect(actionButton_, &QToolButton::clicked, this, [this] { actionButtonTapped(); });
    doneButton_ = makeBarButton(localized("Done"), content);
    connect(doneButton_, &QToolButton::clicked, this, [this] { doneButtonTapped(); });
    headerLabel_ = new QLabel(content);
    headerLabel_->setTextFormat(Qt::RichText);
    emojiButton_ = makeEmojiButton(content);
    emojiButton2_ = makeEmojiButton(content);
    // Each button passes itself on, so that emojiButtonTapped knows which of the two icons is
    // being chosen.
    for (RaisedButton* button : {emojiButton_.data(), emojiButton2_.data()})
        connect(button, &RaisedButton::clicked, this, [this, button] { emojiButtonTapped(button); });
    adLabel_ = new QLabel(content);
    adLabel_->setWordWrap(true);
    QFont noticeFont = adLabel_->font();
    noticeFont.setPixelSize(kNoticePixelSize);
    adLabel_->setFont(noticeFont);
    adLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(css(SystemColor::secondaryLabel())));
    adLabel_->hide();
    noteTextView_ = new QTextEdit(content);
    // The note is stored through toPlainText, so pasted formatting would be lost on saving; it is
    // refused on entry instead.
    noteTextView_->setAcceptRichText(false);
    new ColourEmojiHighlighter(noteTextView_->document());
    // The sheet tracks the note's text, so a vertical drag is shared between scrolling the text
    // and moving the sheet.
    setScrollView(noteTextView_);
    colorCollectionView_ = new CollectionView(content);
    colorCollectionView_->setItemSize(QSizeF(kColorCellSize, kColorCellSize));
    colorCollectionView_->registerCellForReuseIdentifier(kColorCellIdentifier,
                                                         [] { return std::make_unique<CollectionViewCell>(); });
    colorCollectionView_->setDataSource(this);
    colorCollectionView_->setDelegate(this);
}

void NoteEditViewController::observeNotifications()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Both keyboard handlers end in animateBottomConstraint, which moves the text's lower edge and
    // the colour bar.
    center.addObserver(this, KeyboardWillShowNotification,
                       [this](const Notification& notification) { keyboardWillShow(notification); });
    center.addObserver(this, KeyboardWillHideNotification,
                       [this](const Notification& notification) { keyboardWillHide(notification); });
    center.addObserver(this, ApplicationDidEnterBackgroundNotification,
                       [this](const Notification&) { didEnterBackgroundNotification(); });
}

void NoteEditViewController::setupViews()
{
    QFont font = noteTextView_->font();
    font.setPixelSize(noteFontSize(UserDefaultsRepository::shared().textSize().rawValue()));
    noteTextView_->setFont(font);
    // No colour has been read yet, so this gives the plain system look; reloadNote applies the
    // note's own colour later if it has one.
    applyNoteColor();
    emojiButton_->setUppercaseTitle(false);
    emojiButton2_->setUppercaseTitle(false);
}

// The colour bar sits under the text view, as it would on top of the keyboard: the text
// view's bottom constraint moves both.
void NoteEditViewController::layoutContentView()
{
    const double width = contentView()->width();
    const double height = contentView()->height();
    const double buttonWidth = 56;
    // The top row is filled from the right: at a width of 375 the done button starts at 303, the
    // action button at 247, and the date label takes the 231 points from 16 up to there.
    doneButton_->setGeometry(QRectF(width - kMargin - buttonWidth, kDateRowTop, buttonWidth, kRowHeight).toRect());
    actionButton_->setGeometry(
        QRectF(width - kMargin - 2 * buttonWidth, kDateRowTop, buttonWidth, kRowHeight).toRect());
    dateLabel_->setGeometry(QRectF(kMargin, kDateRowTop, width - 2 * kMargin - 2 * buttonWidth, kRowHeight).toRect());
    headerLabel_->setGeometry(QRectF(kMargin, kHeaderTop, width - 2 * kMargin, kRowHeight).toRect());
    // The name is shortened to fit the label, so it is worked out again after each change of the
    // label's width.
    showHeader();
    emojiButton_->setGeometry(QRectF(kMargin, kEmojiTop, kEmojiButtonWidth, kEmojiButtonHeight).toRect());
    emojiButton2_->setGeometry(
        QRectF(kMargin + kEmojiButtonWidth + 8, kEmojiTop, kEmojiButtonWidth, kEmojiButtonHeight).toRect());
    // The second button ends at 16 + 64 + 8 + 64 = 152, and the notice starts 16 points after it,
    // at 168.
    const double noticeLeft = kMargin + 2 * kEmojiButtonWidth + 24;
    adLabel_->setGeometry(QRectF(noticeLeft, kEmojiTop, width - noticeLeft - kMargin, kEmojiButtonHeight).toRect());
    // Measured up from the bottom edge, so a larger noteTextViewBottomConstraint_ raises the bar
    // and shortens the text view together. The text height stops at 0 when the keyboard leaves no
    // room.
    const double barTop = height - noteTextViewBottomConstraint_ - kColorBarHeight;
    const double textBottom = barTop - kColorBarGap;
    noteTextView_->setGeometry(
        QRectF(kMargin, kTextTop, width - 2 * kMargin, std::max(0.0, textBottom - kTextTop)).toRect());
    const double cells = double(noteColors().size());
    const double spacing = 5;
    // Centres the row of colours. Twelve cells of 26 with 11 gaps of 5 take 367 points, so a width
    // of 375 leaves 4 on each side; on anything narrower than 367 the inset is 0.
    const double inset = std::max(0.0, (width - cells * kColorCellSize - (cells - 1) * spacing) / 2);
    colorCollectionView_->setMinimumInteritemSpacing(spacing);
    colorCollectionView_->setSectionInset(QMarginsF(inset, (kColorBarHeight - kColorCellSize) / 2, inset, 0));
    colorCollectionView_->setFrame(QRectF(0, barTop, width, kColorBarHeight));
}

void NoteEditViewController::reloadNote()
{
    updateDateLabel();
    updateHeaderLabel();
    updateEmojiButtons();
    // A note without a colour leaves the plain look that setupViews gave the text view.
    if (noteEvent_ && !noteEvent_->color().isEmpty()) {
        selectedColorHexString_ = noteEvent_->color();
        applyNoteColor();
    }
}

void NoteEditViewController::updateDateLabel()
{
    const Calendar gregorian = Calendar::gregorian();
    // The three numbers are taken as a Gregorian date. The result is the short date followed by
    // the weekday in brackets, used for both the screen's title and the label.
    const Date date = QFCalendarUtil::dateWithYear(year_, month_, day_, gregorian);
    DateFormatter formatter;
    formatter.setDateStyle(DateFormatter::Style::Short);
    const QString text = formatter.stringFromDate(date) + " ("
        + QFCalendarUtil::weekdayStringWithWeekday(DateUtil::weekday(date)) + ")";
    setTitle(text);
    dateLabel_->setText(text);
}

void NoteEditViewController::updateHeaderLabel()
{
    // The note's text is filled in here as well, before the early return, so it appears even on a
    // day without a shift.
    noteTextView_->setPlainText(noteEvent_ ? noteEvent_->note() : QString());
    KVNEvent* shift = dataController_->shiftEventWithUser(user_, year_, month_, day_);
    KVNShiftPattern* pattern = shift ? shift->shiftPattern() : nullptr;
    // Without a pattern header_ stays unset, and showHeader then does nothing on later layout
    // passes.
    if (!pattern)
        return;
    QFont font = headerLabel_->font();
    font.setPixelSize(noteFontSize(UserDefaultsRepository::shared().textSize().rawValue()));
    headerLabel_->setFont(font);
    // Keeps the full name and the times apart from the label's text, so that showHeader can fit
    // them to any width. The times are empty for a holiday, which then shows its name alone.
    header_ = Header{
        pattern->name(), ReadableColor::textColor(pattern->fontColor(), SystemColor::systemBackground()),
        pattern->isHoliday()
            ? QString()
            : QStringLiteral("  %1 - %2 ").arg(pattern->formattedStartTimeString(), pattern->formattedEndTimeString())};
    showHeader();
}

// Builds the label's rich text from header_. The name alone is shortened, so the times stay whole
// as long as they fit. It is cut before it is escaped, since a cut afterwards could fall inside an
// entity such as &amp;. Name and colour go in through a single arg call, so a % followed by a
// digit in the name is not taken for a placeholder.
void NoteEditViewController::showHeader()
{
    if (!header_)
        return;
    QFont bold = headerLabel_->font();
    bold.setBold(true);
    // The times are measured in the normal font and the name in bold, as each is drawn. In a label
    // 343 wide with times of 100, the name gets 343 - 100 - 1 = 242 points; if the times fill the
    // label, it gets 0.
    const double timesWidth = headerLabel_->fontMetrics().horizontalAdvance(header_->times);
    const QString name = QFontMetricsF(bold).elidedText(
        header_->name, Qt::ElideRight, std::max(0.0, headerLabel_->contentsRect().width() - timesWidth - 1));
    // The pattern's name is the user's own text: shown as text, never read as markup.
    QString html = QStringLiteral("<b style=\"color:%1\">%2</b>").arg(header_->color.name(), name.toHtmlEscaped());
    if (!header_->times.isEmpty()) {
        // Rich text folds runs of spaces into one, so they become non-breaking spaces, which keeps
        // the gap before the times and holds them on one line.
        html += QStringLiteral("<span style=\"color:%1\">%2</span>")
                    .arg(SystemColor::label().name(), header_->times.toHtmlEscaped().replace(' ', "&nbsp;"));
    }
    headerLabel_->setText(html);
}

void NoteEditViewController::updateEmojiButtons()
{
    showEmoji(emojiButton_, noteEvent_ ? noteEvent_->icon() : QString());
    showEmoji(emojiButton2_, noteEvent_ ? noteEvent_->icon2() : QString());
}

void NoteEditViewController::showEmoji(RaisedButton* button, const QString& emoji)
{
    // The title is more than display: saveNote reads it back as the icon, and an empty title means
    // there is none. The placeholder is therefore an image, never a title, and an emoji clears it.
    button->setTitle(emoji, ControlState::Normal);
    button->setImage(emoji.isEmpty() ? BundleImage::named(kEmptyEmojiImageName) : QPixmap(), ControlState::Normal);
}

void NoteEditViewController::applyNoteColor()
{
    const bool colored = !selectedColorHexString_.isEmpty();
    const QColor background = colored ? UIColorUtil::colorWithHex(selectedColorHexString_)
                                      : SystemColor::systemBackground();
    // The entries of noteColors are all pale, with no channel under e5 (229), so black is readable
    // on them even in dark mode. Without a colour the text follows the system's label colour.
    const QColor text = colored ? QColor(Qt::black) : SystemColor::label();
    noteTextView_->setStyleSheet(QStringLiteral("QTextEdit { background: %1; color: %2; border: 1px solid %3; }")
                                     .arg(background.name(), text.name(), css(SystemColor::separator())));
    // The cells draw the ring of the chosen colour, so they are rebuilt whenever the choice
    // changes.
    colorCollectionView_->reloadData();
}

void NoteEditViewController::showNoteActions()
{
    auto sheet = AlertController::alertControllerWithTitle(localized("SelectAction"), {},
                                                           AlertController::Style::ActionSheet);
    // Nothing is deleted yet: this only leads to the question in confirmDeleteNote, whose YES
    // calls deleteNote.
    sheet->addAction(
        {localized("DeleteNote"), AlertController::Action::Style::Destructive, [this] { confirmDeleteNote(); }});
    sheet->addAction({localized("Cancel"), AlertController::Action::Style::Cancel, {}});
    presentViewController(std::move(sheet), true);
}

void NoteEditViewController::confirmDeleteNote()
{
    auto alert = AlertController::alertControllerWithTitle(localized("DuYouDeleteNote"), {},
                                                           AlertController::Style::Alert);
    alert->addAction({localized("YES"), AlertController::Action::Style::Destructive, [this] { deleteNote(); }});
    alert->addAction({localized("NO"), AlertController::Action::Style::Cancel, {}});
    presentViewController(std::move(alert), true);
}

// The picker is a sheet of its own over the key window's root screen, above this one.
void NoteEditViewController::showIconSelect()
{
    view()->endEditing(true);
    auto made = Storyboard::storyboardWithName(QStringLiteral("Main"))
                    .instantiateViewControllerWithIdentifier(kIconSelectSceneIdentifier);
    // made still owns the screen while it is checked, so the early return below frees it. It is
    // released only once everything needed has been found, and showPanel takes it over at once.
    auto* picker = dynamic_cast<IconSelectViewController*>(made.get());
    const Window* key = Window::keyWindow();
    if (!picker || !key || !key->rootViewController()) {
        Log::warning(QStringLiteral("NoteEditViewController: no emoji picker to show"));
        return;
    }
    // Set before the picker is shown; its answer comes back through emojiSelected or iconDeleted.
    picker->setDelegate(this);
    made.release();
    showPanel(std::unique_ptr<FloatingPanelViewController>(picker), key->rootViewController())
        ->floatingPanelController()
        ->move(BottomSheetState::Full, true);
}

// Brings the stored event in line with the views and tells the rest of the application. It may run
// several times for one sheet: after a creation noteEvent_ is set, so the next call updates that
// event instead of adding another, and after a deletion it is null, so an empty note has nothing
// left to delete.
void NoteEditViewController::saveNote()
{
    if (!user_) {
        Log::warning(QStringLiteral("NoteEditViewController: no person to save a note for"));
        return;
    }
    // A note counts as empty only when it has no emoji, no text and no colour. The text is not
    // trimmed, so a single space is enough to keep the note.
    const bool empty = emojiButton_->title(ControlState::Normal).isEmpty()
        && emojiButton2_->title(ControlState::Normal).isEmpty() && noteTextView_->toPlainText().isEmpty()
        && selectedColorHexString_.isEmpty();
    if (empty) {
        if (noteEvent_) {
            // The pointer is cleared with the deletion, so that no later call uses the deleted
            // event.
            dataController_->deleteEvent(noteEvent_);
            noteEvent_ = nullptr;
        }
    } else if (noteEvent_) {
        // Only the text is left to copy: emojiSelected, iconDeleted and the colour bar have
        // already changed this event as the choices were made.
        noteEvent_->setNote(noteTextView_->toPlainText());
        dataController_->updateEvent(noteEvent_);
    } else {
        const auto iconOf = [](RaisedButton* button) { return button->title(ControlState::Normal); };
        // Choices made while there was no event live only in the views and in
        // selectedColorHexString_; this is where they reach the data. The colour is not among the
        // arguments, so it is set right after.
        noteEvent_ = dataController_->createNoteEventWithUser(user_, year_, month_, day_, 0, iconOf(emojiButton_), 0,
                                                              iconOf(emojiButton2_), noteTextView_->toPlainText(),
                                                              true);
        if (noteEvent_ && !selectedColorHexString_.isEmpty())
            noteEvent_->setColor(selectedColorHexString_);
    }
    dataController_->save();
    // Posted after a deletion too, with a null event, so observers must not count on getting one.
    // isHidden tells whether the label itself was hidden, whatever the state of its parents.
    NotificationCenter::defaultCenter().post(KVNNotificationNotedUpdated, noteEvent_,
                                             {{kAdIsReady, !adLabel_->isHidden()}});
}

void NoteEditViewController::deleteNote()
{
    // The event goes first and the views are emptied next, all before saveNote: any text, emoji or
    // colour left behind would make it create the note anew.
    if (noteEvent_) {
        dataController_->deleteEvent(noteEvent_);
        noteEvent_ = nullptr;
    }
    noteTextView_->clear();
    showEmoji(emojiButton_, {});
    showEmoji(emojiButton2_, {});
    selectedColorHexString_.clear();
    applyNoteColor();
    view()->endEditing(true);
    // With nothing left this creates no event; it saves the data and posts the update.
    saveNote();
    // panelWillDismiss follows the removal and calls writeNote, which brings the deletion to the
    // persistent store.
    removePanel();
}

void NoteEditViewController::keyboardWillShow(const Notification& notification)
{
    const QVariant frame = notification.userInfo.value(KeyboardFrameEndUserInfoKey);
    const QVariant duration = notification.userInfo.value(KeyboardAnimationDurationUserInfoKey);
    // A notification without a usable frame or duration is ignored, and the layout stays as it is.
    if (!frame.canConvert<QRectF>() || !duration.canConvert<double>())
        return;
    // The keyboard's height plus the usual margin: a keyboard 300 high puts the colour bar 300
    // points higher than without one.
    animateBottomConstraint(frame.toRectF().height() + kTextViewBottomMargin, duration.toDouble());
}

void NoteEditViewController::keyboardWillHide(const Notification& notification)
{
    const QVariant duration = notification.userInfo.value(KeyboardAnimationDurationUserInfoKey);
    if (!duration.canConvert<double>())
        return;
    animateBottomConstraint(kTextViewBottomMargin, duration.toDouble());
}

void NoteEditViewController::animateBottomConstraint(double to, double duration)
{
    // Starts from the present value, so a keyboard that changes direction half-way causes no jump.
    // Going from 10 to 310, a progress of 0.5 gives 160. Each step asks for a layout pass, where
    // the value takes effect.
    const double from = noteTextViewBottomConstraint_;
    ViewAnimation::animate(contentView(), duration, [this, from, to](double progress) {
        noteTextViewBottomConstraint_ = from + (to - from) * progress;
        view()->setNeedsLayout();
    });
}

void NoteEditViewController::saveAndRemove()
{
    view()->endEditing(true);
    // Written while the views still hold the note, before the sheet is asked to go. The removal
    // then leads to panelWillDismiss, which writes once more and finds the event already there.
    writeNote();
    removePanel();
}

void NoteEditViewController::writeNote()
{
    // The event has to be up to date before the store is written, so this comes first.
    saveNote();
    // The removal and the sheet's report of it both write: the second one only tells
    // when the first did not.
    if (!dataController_->saveToPersistentStore(toldNotSaved_ ? QString() : localized("NoteNotSaved")))
        toldNotSaved_ = true;
}

void NoteEditViewController::dismissPanel()
{
    // Replaces the base's steps rather than adding to them: the note is saved directly, then the
    // sheet goes. A tap on the handle ends up here, and the done button takes the same path.
    saveAndRemove();
}

void NoteEditViewController::panelWillDismiss()
{
    // This is the write that counts when the sheet is dragged away, since neither dismissPanel nor
    // the done button is involved then.
    view()->endEditing(true);
    writeNote();
}

void NoteEditViewController::doneButtonTapped()
{
    saveAndRemove();
}

void NoteEditViewController::emojiButtonTapped(RaisedButton* sender)
{
    // Remembered before the picker opens, because its answer carries the emoji but not the button
    // it was meant for.
    selectedEmojiButton_ = sender;
    showIconSelect();
}

// A pick from the second button's picker goes to the second button; any other to the first.
void NoteEditViewController::emojiSelected(const QString& emoji)
{
    const bool first = selectedEmojiButton_ == emojiButton_;
    showEmoji(first ? emojiButton_ : emojiButton2_, emoji);
    // An existing event takes the emoji at once. Without one it stays in the button's title until
    // saveNote creates the event from it.
    if (noteEvent_) {
        if (first)
            noteEvent_->setIcon(emoji);
        else
            noteEvent_->setIcon2(emoji);
    }
    dataController_->save();
}

void NoteEditViewController::iconSelected(QObject*) {}

void NoteEditViewController::iconDeleted()
{
    const bool first = selectedEmojiButton_ == emojiButton_;
    // The empty title brings the placeholder image back. If this was the note's only content,
    // saveNote deletes the event when the sheet closes.
    showEmoji(first ? emojiButton_ : emojiButton2_, {});
    if (noteEvent_) {
        if (first)
            noteEvent_->setIcon(QString());
        else
            noteEvent_->setIcon2(QString());
    }
    dataController_->save();
}

int NoteEditViewController::collectionViewNumberOfItemsInSection(CollectionView&, int)
{
    // Twelve cells: the first stands for no colour, the other eleven for entries 1 to 11.
    return int(noteColors().size());
}

CollectionViewCell* NoteEditViewController::collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                                                 const IndexPath& indexPath)
{
    CollectionViewCell* cell = collectionView.dequeueReusableCellWithReuseIdentifier(kColorCellIdentifier, indexPath);
    const int item = indexPath.item();
    // Everything that depends on the choice is set on each call, because a reused cell still
    // carries the look of the item it showed before. Item 0 gets no background.
    cell->setBackgroundColor(item == 0 ? std::nullopt
                                       : std::optional<QColor>(UIColorUtil::colorWithHex(noteColors().at(item))));
    // The chosen colour (or no colour) is ringed in the tint colour.
    const bool chosen = item == 0 ? selectedColorHexString_.isEmpty()
                                  : noteColors().at(item).compare(selectedColorHexString_, Qt::CaseInsensitive) == 0;
    // A stored colour matches its cell whether its hex digits are in upper or lower case; no
    // stored colour marks item 0.
    cell->setSelected(chosen);
    cell->setBorderColor(chosen ? SystemColor::tint() : SystemColor::separator());
    cell->setBorderWidth(chosen ? kChosenColorBorderWidth : 1);
    // Half of 26 is 13, which turns the square cell into a circle.
    cell->setCornerRadius(kColorCellSize / 2);
    return cell;
}

// Item 0 takes the colour away; the others choose entry `item` of noteColors. The entry's
// colour changes here and is stored with the next save.
void NoteEditViewController::collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    const int item = indexPath.item();
    selectedColorHexString_ = item == 0 ? QString() : noteColors().at(item);
    applyNoteColor();
    // Without an event the choice waits in selectedColorHexString_, where saveNote picks it up; a
    // colour alone is enough for it to create a note.
    if (noteEvent_)
        noteEvent_->setColor(selectedColorHexString_);
}
