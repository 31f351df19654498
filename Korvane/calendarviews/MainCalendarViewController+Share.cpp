/*
 * Sends the shown month out of the app in four ways: as a shift file through a modal screen, as a
 * picture, as text for a messenger and as a mail with text and picture. The text forms share
 * forEachDayOfMonth(), which pairs each date of year_ and month_ with its shift pattern, and the
 * picture forms share calendarImage(), which takes a screenshot with today's mark switched off.
 * The mail's outcome comes back through the composer's delegate call, which closes the composer
 * and then reports the result.
 */
#include "Korvane/calendarviews/MainCalendarViewController.h"

#include "Korvane/calendar/CalendarPageViewController.h"
#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/calendarviews/ShareShiftViewController.h"
#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/util/KVNAppUtil.h"
#include "Korvane/services/AppLinks.h"
#include "Korvane/shell/NavigationScreenshot.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/services/ActivityViewController.h"
#include "platform/services/JPEGRepresentation.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/UnbrokenText.h"

namespace {

constexpr double kJPEGQuality = 0.8;

QString localized(const char* key)
{
    return ViewControllerConveniences::localized(key);
}

// The name and hours of a working pattern; empty for a day off.
QString workingTime(KVNShiftPattern* pattern)
{
    // Gives only the hours, as start, " - " and end; callers put the name in front themselves. A
    // day without a pattern gives the same empty string as a day off.
    if (!pattern || pattern->isHoliday())
        return {};
    return pattern->formattedStartTimeString() + QStringLiteral(" - ") + pattern->formattedEndTimeString();
}

} // namespace

QString MainCalendarViewController::markerText()
{
    // arg() fills a place marker, so each translation of this text has to contain one such as %1
    // for the page's address.
    return localized("MadeByKorvane").arg(AppLinks::productWebPage());
}

View* MainCalendarViewController::calendarContainerView() const
{
    return pageViewController_ ? pageViewController_->view() : nullptr;
}

void MainCalendarViewController::sendShiftFile()
{
    KVNUser* owner = dataController_->defaultUser();
    // A file under the default name would not tell the receiver whose shifts it holds, so the name
    // is asked for first. Without an owner the segue goes ahead.
    if (owner && owner->isDefaultName()) {
        askForOwnersName();
        return;
    }
    performSegueWithIdentifier(ShareShiftViewController::KVNSegueModalSendShift, this);
}

void MainCalendarViewController::askForOwnersName()
{
    auto alert = AlertController::alertControllerWithTitle(localized("InputYourNameAtFirst"), QString(),
                                                           AlertController::Style::Alert);
    alert->addAction({localized("Cancel"), AlertController::Action::Style::Default, [] {}});
    alert->addAction({localized("OK"), AlertController::Action::Style::Default, [this] {
                          // The dialog's result is ignored: after entering a name the user starts
                          // the sending again.
                          ViewControllerConveniences::showUserNameDialog(*this, dataController_->defaultUser(),
                                                                         [](bool) {});
                      }});
    presentViewController(std::move(alert), true);
}

void MainCalendarViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    KVNViewController::prepareForSegue(segue, sender);
    // The share screen arrives wrapped in a navigation controller. For a segue that leads
    // elsewhere one of the casts gives null, and nothing is passed on.
    auto* navigation = dynamic_cast<NavigationController*>(segue.destinationViewController());
    auto* share = navigation ? dynamic_cast<ShareShiftViewController*>(navigation->topViewController()) : nullptr;
    if (!share)
        return;
    // The share screen gets the month the calendar is showing, not the current one.
    share->setYear(year_);
    share->setMonth(month_);
}

void MainCalendarViewController::setMarksShown(bool shown)
{
    CalendarViewController* page = pageViewController_ ? pageViewController_->currentCalendarViewController() : nullptr;
    if (!page)
        return;
    page->calendarView()->setShowToday(shown);
    // Changing the flag is followed by a request to redraw, so the page is painted again with or
    // without the mark.
    page->calendarView()->setNeedsDisplay();
}

std::optional<QImage> MainCalendarViewController::calendarImage()
{
    NavigationController* navigation = navigationController();
    View* container = calendarContainerView();
    // Checked before the mark is hidden, so the early return cannot leave the calendar without it.
    if (!navigation || !container)
        return std::nullopt;
    // Today's mark belongs to the screen, not to a picture that may be looked at on another day.
    // It is switched back on whatever the screenshot returned.
    setMarksShown(false);
    auto image = NavigationScreenshot::navigationScreenshot(*navigation, container->frame().size());
    setMarksShown(true);
    return image;
}

void MainCalendarViewController::shareCalendarImage()
{
    const auto image = calendarImage();
    if (!image)
        return;
    presentViewController(
        std::make_unique<ActivityViewController>(std::vector<ActivityViewController::Item>{*image, markerText()}),
        true);
}

std::optional<QString> MainCalendarViewController::shiftListText()
{
    QString text;
    KVNUser* owner = user();
    // The text opens with a key to the patterns: a line with name and hours for each working
    // pattern, the name alone for a day off. Patterns without a name are skipped, as the day lines
    // could not refer to them. Without an owner or company the text starts directly with the days.
    if (KVNCompany* company = owner ? owner->defaultCompany() : nullptr) {
        for (KVNShiftPattern* pattern : dataController_->shiftPatternsWithCompany(company)) {
            if (pattern->name().isEmpty())
                continue;
            text += pattern->isHoliday() ? pattern->name() : pattern->name() + QLatin1Char(' ') + workingTime(pattern);
            text += QLatin1Char('\n');
        }
        // An empty line parts the key from the days.
        text += QLatin1Char('\n');
    }
    DateFormatter formatter(QStringLiteral("M/d"));
    // The same zone as the calendar that makes the dates; with another one a date could be printed
    // as its neighbour.
    formatter.setTimeZone(calendar_.timeZone());
    const QStringList weekdays = DateUtil::weekdaySymbolList(WeekdaySymbolStyle::VeryShort);
    forEachDayOfMonth([&](Date date, KVNShiftPattern* pattern) {
        // 5 March 2024 with a pattern named "Early" becomes "3/5", the one-letter weekday and
        // "Early", parted by spaces. A day without a shift keeps its line, with nothing after the
        // weekday.
        text += formatter.stringFromDate(date) + QLatin1Char(' ') + weekdays.value(DateUtil::weekdayIndex(date))
            + QLatin1Char(' ') + (pattern ? pattern->name() : QString()) + QLatin1Char('\n');
    });
    return text;
}

void MainCalendarViewController::forEachDayOfMonth(const std::function<void(Date, KVNShiftPattern*)>& visit)
{
    KVNUser* owner = user();
    const qint64 days = QFCalendarUtil::daysCountAtYear(year_, month_, calendar_);
    // Days run from 1 to the month's length in order, and visit is called for each of them, with a
    // null pattern where there is no shift. Callers have to handle that null.
    for (qint64 day = 1; day <= days; ++day) {
        KVNEvent* shift = dataController_->shiftEventWithUser(owner, int(year_), int(month_), int(day));
        visit(QFCalendarUtil::dateWithYear(year_, month_, day, calendar_), shift ? shift->shiftPattern() : nullptr);
    }
}

void MainCalendarViewController::sendShiftListByLine()
{
    const QString text = shiftListText().value_or(QString()) + QLatin1Char('\n') + markerText();
    // Every character but the unreserved ones is encoded, so "&", "=", "+" and "#" in a
    // name or the marker text stay part of the text.
    const QByteArray address = AppLinks::messengerSendTextURL().toUtf8() + QUrl::toPercentEncoding(text);
    // The address is already percent-encoded, so it is parsed as it stands; strict mode rejects
    // malformed input instead of repairing it.
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    // An address without a scheme names no program to open it, so nothing is sent.
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    ViewControllerConveniences::openURL(*this, url);
}

QString MainCalendarViewController::mailBodyText()
{
    DateFormatter formatter;
    formatter.setDateStyle(DateFormatter::Style::Short);
    // Keeps the printed day equal to the calendar's day, as in shiftListText().
    formatter.setTimeZone(calendar_.timeZone());
    const QStringList weekdays = DateUtil::weekdaySymbolList(WeekdaySymbolStyle::Short);
    QString body;
    forEachDayOfMonth([&](Date date, KVNShiftPattern* pattern) {
        // Unlike the messenger's list, each line carries the hours itself, so no key to the
        // patterns is needed. On a day off workingTime() adds nothing after the name.
        body += formatter.stringFromDate(date) + QLatin1Char(' ') + weekdays.value(DateUtil::weekdayIndex(date))
            + QLatin1Char(' ') + (pattern ? pattern->name() : QString()) + QLatin1Char(' ') + workingTime(pattern)
            + QLatin1Char('\n');
    });
    return body + markerText();
}

void MainCalendarViewController::sendMail()
{
    if (!MailComposeViewController::canSendMail()) {
        ViewControllerConveniences::showAlert(*this, localized("AppName"), localized("NoMailAccountSetting"));
        return;
    }
    auto composer = std::make_unique<MailComposeViewController>();
    // Set before the composer is presented, so its result reaches
    // mailComposeControllerDidFinishWithResult().
    composer->setMailComposeDelegate(this);
    if (KVNAppUtil::isJapaneseLanguage()) {
        composer->setSubject(QStringLiteral("%1年%2月のシフト").arg(year_).arg(month_));
    } else {
        const DateFormatter monthFormatter(QStringLiteral("MMM yyyy"));
        // March 2024 gives "Shift of Mar 2024" in English. The first of the month stands for the
        // whole month, since the format leaves the day out.
        composer->setSubject(
            QStringLiteral("Shift of ")
            + monthFormatter.stringFromDate(QFCalendarUtil::dateWithYear(year_, month_, 1, calendar_)));
    }
    // The picture is optional: if the screenshot or its JPEG encoding gives nothing, the mail
    // still opens with its text.
    if (const auto image = calendarImage()) {
        if (const auto jpeg = JPEGRepresentation::data(*image, kJPEGQuality))
            composer->addAttachmentData(*jpeg, QStringLiteral("image/jpeg"), QStringLiteral("calendar.jpg"));
    }
    // The false marks the body as plain text, so its line breaks are kept.
    composer->setMessageBody(mailBodyText(), false);
    presentViewController(std::move(composer), true);
}

void MainCalendarViewController::mailComposeControllerDidFinishWithResult(MailComposeViewController& controller,
                                                                          Result result, const std::optional<QString>&)
{
    QString message;
    switch (result) {
    case Result::Saved: message = localized("MFMailComposeResultSaved"); break;
    case Result::Sent:
        // Without xdg-email the mail went as a mailto: address, which carries no picture.
        message = controller.attachmentsLeftOut()
            ? localized("MailHandedOnWithoutImage").arg(UnbrokenText::whole(QStringLiteral("xdg-email")))
            : localized("MFMailComposeResultSent");
        break;
    case Result::Failed: message = localized("MFMailComposeResultFailed"); break;
    // Leaves message empty, which below means no alert at all, so a saved path is not shown
    // either.
    case Result::Cancelled: break;
    }
    // A kept mail's file is named, so the user can find it; one no program took is kept
    // for the user to send from their mail program.
    QString savedTo;
    if (!controller.savedPath().isEmpty())
        savedTo = QStringLiteral("\n")
            + (result == Result::Failed ? localized("MailKeptForSending").arg(controller.savedPath())
                                        : controller.savedPath());
    // The alert follows the composer's closing: shown over the composer, it would go with it.
    controller.dismissViewControllerAnimated(
        true, [screen = QPointer<MainCalendarViewController>(this), message, savedTo] {
            // The screen may be gone by the time the composer has closed, hence the QPointer. Both
            // texts are captured by value, as they are locals of a call that has returned by then.
            if (screen && !message.isEmpty())
                ViewControllerConveniences::showAlert(*screen, localized("MailSendEndMessageTitle"),
                                                      message + savedTo);
        });
}
