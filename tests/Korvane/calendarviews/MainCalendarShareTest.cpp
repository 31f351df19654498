// The main screen's sharing: the share screen behind the owner's name, the calendar image,
// the messenger text and the mail.
#include "Korvane/calendarviews/ShareShiftViewController.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/shell/NavigationScreenshot.h"
#include "platform/services/ActivityViewController.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "tests/Korvane/calendar/PixelCounting.h"
#include "tests/Korvane/calendarviews/MainCalendarScreen.h"
#include "tests/support/FakeDesktopPrograms.h"
#include "tests/support/RecordedURLs.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// These tests drive the main screen as a user would, picking an action by its title, and then read
// what reached the presenter or the URL opener. Between them they cover the share screen, the
// shared image, the messenger text, the mail's composer and the alert that follows it.
class MainCalendarShareTest : public MainCalendarScreen {
protected:
    // The owner's month of April 2025: a named owner, a day shift, a day off and a shift
    // whose name carries the characters that end a query value.
    void addMonth()
    {
        // A proper name is needed here because an owner who still has the default name is asked
        // for one before the share screen opens.
        owner()->setName(QStringLiteral("Ann"));
        controller.save();
        // Only the start is given, so the end comes from the pattern's defaults. The expected
        // texts below show the result: 8:00 ends at 17:00 and 22:00 ends at 7:00, nine hours later
        // in both cases.
        KVNShiftPattern* day = addPattern({.name = QStringLiteral("Day"), .start = QStringLiteral("8:00")});
        KVNShiftPattern* off = addPattern({.name = QStringLiteral("Off"), .dayOff = true});
        KVNShiftPattern* night = addPattern({.name = QStringLiteral("N&=+#"), .start = QStringLiteral("22:00")});
        addShift(day, QDate(2025, 4, 1));
        addShift(off, QDate(2025, 4, 2));
        // The shifts sit on the month's first and last day, so a text that starts or stops one day
        // off loses one of them. This one also runs past midnight into May but must be listed on
        // 30 April alone.
        addShift(night, QDate(2025, 4, 30));
    }
    // The move to April comes after opening because the screen opens on the current month, which
    // is May 2025 in these tests. Running the queue lets the work the move has queued finish
    // before a text or a menu is asked for.
    void openOnApril()
    {
        open();
        screen->moveToDate(localDate(2025, 4, 10, 12));
        DispatchQueue::main().runUntilIdle();
    }
    // This sets the one handler that says which addresses can be opened, so a single scheme is
    // allowed at a time and a second call withdraws the first. The scheme is captured by value
    // because the handler is used long after this function has returned.
    static void allow(const QString& scheme)
    {
        URLOpener::shared().setCanOpenHandler([scheme](const QUrl& url) { return url.scheme() == scheme; });
    }

    // Records the addresses the screen asks to have opened. Its accepted flag decides whether such
    // a request succeeds, which is a separate answer from the one given by allow().
    RecordedURLs opened;
};

TEST_F(MainCalendarShareTest, ADefaultNamedOwnerIsAskedForANameBeforeTheShareScreen)
{
    open();
    ASSERT_TRUE(owner()->isDefaultName());
    pickAction(QStringLiteral("Send shifts"));
    AlertController* ask = Presenter::shared().topAlert();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->title(), QStringLiteral("Please enter your name first."));
    ASSERT_TRUE(ask->tapButtonWithTitle(QStringLiteral("OK")));
    // The queue runs so that the first question has closed and the name dialog stands on top
    // before topAlert() is asked again.
    DispatchQueue::main().runUntilIdle();
    AlertController* nameDialog = Presenter::shared().topAlert();
    ASSERT_NE(nameDialog, nullptr);
    EXPECT_EQ(Presenter::shared().topPresented<NavigationController>(), nullptr) << "no share screen yet";
    nameDialog->textFields().front()->setText(QStringLiteral("Ann"));
    ASSERT_TRUE(nameDialog->tapButtonWithTitle(QStringLiteral("OK")));
    DispatchQueue::main().runUntilIdle();
    // Giving the name does not lead on to the share screen by itself. The name is stored, and the
    // same action has to be picked a second time below.
    EXPECT_EQ(owner()->name(), QStringLiteral("Ann"));

    tapDay(20);
    pickAction(QStringLiteral("Send shifts"));
    auto* navigation = Presenter::shared().topPresented<NavigationController>();
    ASSERT_NE(navigation, nullptr);
    auto* share = dynamic_cast<ShareShiftViewController*>(navigation->topViewController());
    ASSERT_NE(share, nullptr);
    // The screen was not moved to another month, so the share screen must get May 2025, the month
    // of the tapped day.
    EXPECT_EQ(share->year(), 2025);
    EXPECT_EQ(share->month(), 5);
}

// This relies on the fixture leaving the owner with the default name, since otherwise the question
// would not come up at all.
TEST_F(MainCalendarShareTest, CancelOnTheNameQuestionOpensNothing)
{
    open();
    pickAction(QStringLiteral("Send shifts"));
    ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle(QStringLiteral("Cancel")));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(Presenter::shared().topAlert(), nullptr);
    EXPECT_EQ(Presenter::shared().topPresented<NavigationController>(), nullptr);
}

// Holds the complete texts expected in one locale. They are compared character for character, so a
// changed space or line break counts as a failure.
struct TextCase {
    const char* locale;
    QString shiftList;
    QString mailBody;
};

// ICU puts a narrow no-break space before AM and PM.
QString narrowSpaced(const char* text)
{
    // The expected texts can then be typed with ordinary spaces. In "8:00 AM - 5:00 PM" the two
    // spaces before AM and PM are replaced, while those around the hyphen stay. The Japanese texts
    // use the 24-hour clock and do not go through here.
    return QString::fromUtf8(text)
        .replace(QStringLiteral(" AM"), QStringLiteral("\u202FAM"))
        .replace(QStringLiteral(" PM"), QStringLiteral("\u202FPM"));
}

TEST_F(MainCalendarShareTest, TheShiftListAndTheMailBodyAreExactForAMonth)
{
    addMonth();
    // Spaces at the line ends belong to the expected texts, so an editor that strips them breaks
    // this test. In the list a day without a shift is date, weekday and an empty name, which
    // leaves one space at the end, as in "4/3 T ". The mail adds the times as a further field, so
    // an empty day ends in two spaces and the day off, which has a name but no times, in one.
    const TextCase cases[] = {
        {"en_US", narrowSpaced(R"(Day 8:00 AM - 5:00 PM
Off
N&=+# 10:00 PM - 7:00 AM

4/1 T Day
4/2 W Off
4/3 T 
4/4 F 
4/5 S 
4/6 S 
4/7 M 
4/8 T 
4/9 W 
4/10 T 
4/11 F 
4/12 S 
4/13 S 
4/14 M 
4/15 T 
4/16 W 
4/17 T 
4/18 F 
4/19 S 
4/20 S 
4/21 M 
4/22 T 
4/23 W 
4/24 T 
4/25 F 
4/26 S 
4/27 S 
4/28 M 
4/29 T 
4/30 W N&=+#
)"),
         narrowSpaced(R"(4/1/25 Tue Day 8:00 AM - 5:00 PM
4/2/25 Wed Off 
4/3/25 Thu  
4/4/25 Fri  
4/5/25 Sat  
4/6/25 Sun  
4/7/25 Mon  
4/8/25 Tue  
4/9/25 Wed  
4/10/25 Thu  
4/11/25 Fri  
4/12/25 Sat  
4/13/25 Sun  
4/14/25 Mon  
4/15/25 Tue  
4/16/25 Wed  
4/17/25 Thu  
4/18/25 Fri  
4/19/25 Sat  
4/20/25 Sun  
4/21/25 Mon  
4/22/25 Tue  
4/23/25 Wed  
4/24/25 Thu  
4/25/25 Fri  
4/26/25 Sat  
4/27/25 Sun  
4/28/25 Mon  
4/29/25 Tue  
4/30/25 Wed N&=+# 10:00 PM - 7:00 AM
Made with Korvane https://korvane.app)")},
        {"ja_JP", QString::fromUtf8(R"(Day 8:00 - 17:00
Off
N&=+# 22:00 - 7:00

4/1 火 Day
4/2 水 Off
4/3 木 
4/4 金 
4/5 土 
4/6 日 
4/7 月 
4/8 火 
4/9 水 
4/10 木 
4/11 金 
4/12 土 
4/13 日 
4/14 月 
4/15 火 
4/16 水 
4/17 木 
4/18 金 
4/19 土 
4/20 日 
4/21 月 
4/22 火 
4/23 水 
4/24 木 
4/25 金 
4/26 土 
4/27 日 
4/28 月 
4/29 火 
4/30 水 N&=+#
)"),
         QString::fromUtf8(R"(2025/04/01 火 Day 8:00 - 17:00
2025/04/02 水 Off 
2025/04/03 木  
2025/04/04 金  
2025/04/05 土  
2025/04/06 日  
2025/04/07 月  
2025/04/08 火  
2025/04/09 水  
2025/04/10 木  
2025/04/11 金  
2025/04/12 土  
2025/04/13 日  
2025/04/14 月  
2025/04/15 火  
2025/04/16 水  
2025/04/17 木  
2025/04/18 金  
2025/04/19 土  
2025/04/20 日  
2025/04/21 月  
2025/04/22 火  
2025/04/23 水  
2025/04/24 木  
2025/04/25 金  
2025/04/26 土  
2025/04/27 日  
2025/04/28 月  
2025/04/29 火  
2025/04/30 水 N&=+# 22:00 - 7:00
Korvaneで作成 https://korvane.app)")},
    };
    for (const TextCase& c : cases) {
        // The locale is set before the screen is opened, so weekdays, times and the closing line
        // are made in that language. The shifts stay in the store and serve both rounds.
        setLocale(QString::fromLatin1(c.locale));
        openOnApril();
        EXPECT_EQ(screen->shiftListText(), c.shiftList) << c.locale;
        EXPECT_EQ(screen->mailBodyText(), c.mailBody) << c.locale;
        // The 30 days of April each end in a line break and the closing line has none, which makes
        // 30 breaks in 31 lines.
        EXPECT_EQ(screen->mailBodyText().count(QLatin1Char('\n')), 30) << c.locale << ": one line a day";
    }
}

TEST_F(MainCalendarShareTest, TheMessengerGetsTheListStrictlyEncodedOnlyWhereItIsInstalled)
{
    addMonth();
    openOnApril();
    // The menu is opened directly rather than through pickAction, because here its entries are
    // only read and none is chosen.
    screen->actionButtonTapped();
    DispatchQueue::main().runUntilIdle();
    for (const AlertController::Action& action : Presenter::shared().topAlert()->actions())
        EXPECT_NE(action.title, QStringLiteral("Send the shift list by LINE")) << "no messenger on this machine";
    // The menu is closed again because its entries were made while no messenger was available. The
    // one opened below is built after allow() and can offer it.
    Presenter::shared().topAlert()->tapButtonWithTitle(QStringLiteral("Cancel"));
    DispatchQueue::main().runUntilIdle();

    allow(QStringLiteral("line"));
    pickAction(QStringLiteral("Send the shift list by LINE"));
    ASSERT_EQ(opened.urls.size(), 1u);
    // The encoded form shows the bytes as they are handed on. A decoded string would show
    // separators that are in fact escaped.
    const QByteArray sent = opened.urls.front().toEncoded();
    ASSERT_TRUE(sent.startsWith("line://msg/text/")) << sent.toStdString();
    const QByteArray text = sent.mid(int(strlen("line://msg/text/")));
    // The night shift's name brings in the first four of these characters, and the list itself the
    // spaces and line breaks. Encoded strictly, "N&=+#" becomes "N%26%3D%2B%23", so none of them
    // may be left bare after the prefix.
    for (const char cut : {'&', '=', '+', '#', ' ', '\n'})
        EXPECT_FALSE(text.contains(cut)) << cut;
    // Decoding must give back the whole list and the closing line. The list already ends in a line
    // break, so the one added here leaves an empty line between the two.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(text)),
              *screen->shiftListText() + QStringLiteral("\nMade with Korvane https://korvane.app"));
}

TEST_F(MainCalendarShareTest, TheMailSubjectNamesTheMonthInTheUsersLanguage)
{
    // March is neither the current month nor the one used by the other tests, so a subject made
    // from today's date would show.
    const std::pair<const char*, const char*> cases[] = {{"en_US", "Shift of Mar 2025"},
                                                         {"ja_JP", "2025年3月のシフト"}};
    for (const auto& [locale, subject] : cases) {
        setLocale(QString::fromLatin1(locale));
        open();
        // Without a scheme that can be opened the screen shows an alert in place of the composer,
        // and there would be no subject to read.
        allow(QStringLiteral("mailto"));
        screen->moveToDate(localDate(2025, 3, 3, 12));
        // The mail is started by a direct call, so the Japanese round does not depend on the
        // wording of a menu entry.
        screen->sendMail();
        DispatchQueue::main().runUntilIdle();
        auto* composer = Presenter::shared().topPresented<MailComposeViewController>();
        ASSERT_NE(composer, nullptr) << locale;
        EXPECT_EQ(composer->subject(), QString::fromUtf8(subject)) << locale;
        // The composer's buttons follow the language too, so the English title is tried first and
        // the Japanese one is used when it is not there.
        composer->tapButtonWithTitle(composer->buttonWithTitle(QStringLiteral("Cancel"))
                                         ? QStringLiteral("Cancel")
                                         : QStringLiteral("キャンセル"));
        DispatchQueue::main().runUntilIdle();
        restart();
    }
}

// No xdg-email is installed and no scheme is allowed here, so the user gets an alert at once,
// without a composer that could not send. Its title is the application's name, whereas the alerts
// about a mail's end are titled after the action.
TEST_F(MainCalendarShareTest, WithoutAMailProgramTheUserIsTold)
{
    open();
    pickAction(QStringLiteral("Send by mail"));
    AlertController* alert = Presenter::shared().topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("Korvane"));
    EXPECT_EQ(alert->message(), QStringLiteral("No mail program is set up on this computer."));
    EXPECT_EQ(Presenter::shared().topPresented<MailComposeViewController>(), nullptr);
}

// One way for a mail to end: how the desktop answers, which button is pressed, and what the user
// is then told. A button other than Send must lead to its message whatever the desktop would have
// answered.
struct MailEndCase {
    const char* name;
    const char* button;
    std::optional<FakeDesktopPrograms::Answer> xdgEmail; // none: not installed
    bool openerTakesIt;                                  // the mailto: address without xdg-email
    const char* message;                                 // nullptr: no alert
    bool namesTheFile;                                   // a second line naming the kept mail's file
};

// The .eml file a line of the alert names, or empty.
QString namedMailFile(const QString& line)
{
    // The path runs from a slash to .eml without white space. With a space in a folder name, as in
    // "/tmp/a b/x.eml", only "/x.eml" would be found, so the test's folders must not contain any.
    // Without a match the result is empty, which the caller's isFile() check turns into a failure.
    static const QRegularExpression file(QStringLiteral("(/\\S+\\.eml)"));
    return file.match(line).captured(1);
}

TEST_F(MainCalendarShareTest, TheMailsEndIsToldOnceTheComposerHasClosed)
{
    addMonth();
    using Answer = FakeDesktopPrograms::Answer;
    const char* const notHandedOn = "The mail could not be handed to your mail program.";
    // xdg-email is asked first, and its refusal is final. In the second row the opener would take
    // the mailto: address, yet the mail still counts as not handed on. A mail that was saved or
    // could not be handed on is kept as a file and named, while one that was handed on or
    // cancelled is not.
    const MailEndCase cases[] = {
        {"xdg-email took it", "Send", Answer::Accepts, false, "The mail has been handed to your mail program.", false},
        {"xdg-email found no program", "Send", Answer::Refuses, true, notHandedOn, true},
        {"mailto: address taken", "Send", std::nullopt, true,
         "The mail has been handed to your mail program without the calendar image: attaching it needs "
         "xdg-email. Save keeps the mail with the image.",
         false},
        {"mailto: address refused", "Send", std::nullopt, false, notHandedOn, true},
        {"saved", "Save", std::nullopt, true, "The mail has been saved.", true},
        {"cancelled", "Cancel", std::nullopt, true, nullptr, false},
    };
    for (const MailEndCase& c : cases) {
        // The fake programs live for one round, so an xdg-email installed for one case is not
        // there for the next.
        FakeDesktopPrograms programs;
        if (c.xdgEmail)
            programs.install(QStringLiteral("xdg-email"), *c.xdgEmail);
        openOnApril();
        // Two answers are needed. This one makes the composer appear, also in the case where the
        // address is refused later, and accepted then decides what happens when the address is
        // really opened.
        allow(QStringLiteral("mailto"));
        opened.accepted = c.openerTakesIt;
        pickAction(QStringLiteral("Send by mail"));
        auto* composer = Presenter::shared().topPresented<MailComposeViewController>();
        ASSERT_NE(composer, nullptr) << c.name;
        EXPECT_EQ(composer->messageBody(), screen->mailBodyText());
        EXPECT_FALSE(composer->isBodyHTML());
        ASSERT_EQ(composer->attachments().size(), 1u);
        EXPECT_EQ(composer->attachments().front().mimeType, QStringLiteral("image/jpeg"));
        EXPECT_EQ(composer->attachments().front().fileName, QStringLiteral("calendar.jpg"));
        // The data is decoded rather than trusted by its type and name. Bytes that are not a JPEG
        // would give a null image, whose size cannot match.
        EXPECT_EQ(QImage::fromData(composer->attachments().front().data, "JPEG").size(), QSize(390, 844));

        const LogCapture log; // a send without xdg-email is warned of, and a mailto: address not taken
        ASSERT_TRUE(composer->tapButtonWithTitle(QString::fromLatin1(c.button)));
        // The alert is due only after the composer has gone, so the test waits for that state
        // before it looks for one.
        ASSERT_TRUE(DispatchQueue::main().runUntil([] {
            return Presenter::shared().topPresented<MailComposeViewController>() == nullptr;
        })) << c.name;
        DispatchQueue::main().runUntilIdle();
        AlertController* alert = Presenter::shared().topAlert();
        if (!c.message) {
            // A cancelled mail ends silently, because the user already knows what happened.
            EXPECT_EQ(alert, nullptr) << c.name;
        } else {
            ASSERT_NE(alert, nullptr) << c.name;
            EXPECT_EQ(alert->title(), QStringLiteral("Send by mail"));
            // Read as the user reads it: the joiners that keep a program's name whole are not seen.
            const QStringList lines = alert->message().remove(QChar(0x2060)).split(QLatin1Char('\n'));
            EXPECT_EQ(lines.first(), QString::fromUtf8(c.message)) << c.name;
            EXPECT_EQ(lines.size(), c.namesTheFile ? 2 : 1) << c.name;
            if (c.namesTheFile) {
                // Naming a path is not enough: the file must be on disk, since the alert sends the
                // user there.
                EXPECT_TRUE(QFileInfo(namedMailFile(lines.last())).isFile()) << lines.last().toStdString();
            }
            alert->tapButtonWithTitle(QStringLiteral("OK"));
        }
        restart();
    }
}

// Coloured pixels in a cell of the grid as the image shows it.
int colouredPixelsOfCell(const QImage& image, KVNMonthlyCalendarView* grid, NavigationController* navigation,
                         qint64 index)
{
    // The cell goes through three coordinate systems: the grid's own, the navigation view's by
    // mapTo, and the image's by adding the height at which the capture begins. One image pixel
    // must stand for one point of the view, or the rectangle would miss the cell. Index 13, for
    // example, lies in column 13 % 7 = 6.
    const QRectF cell = grid->rectAtCol(index % 7, KVNMonthlyCalendarView::rowWithIndex(index));
    const QPointF topLeft = grid->mapTo(navigation->view(), cell.topLeft().toPoint());
    const double top = NavigationScreenshot::captureTop(image.height(),
                                                        44 + MainCalendarViewController::kCalendarHeight);
    return countPixels(image, QRectF(topLeft + QPointF(0, top), cell.size()), isColoured);
}

TEST_F(MainCalendarShareTest, TheSharedImageShowsNeitherTodayNorTheSelectionAndTheGridGetsThemBack)
{
    open();
    tapDay(20);
    NavigationController* navigation = screen->navigationController();
    const QSizeF calendarSize = screen->calendarContainerView()->frame().size();
    // This capture is taken directly and still carries the marks. It proves that the pixel count
    // finds them in these cells, because a wrongly placed rectangle would also count zero in the
    // shared image.
    const auto marked = NavigationScreenshot::navigationScreenshot(*navigation, calendarSize);
    ASSERT_TRUE(marked);
    // The index counts from the cell of the month's first day, so an offset of 13 is the 14th,
    // which is today, and 19 is the tapped 20th.
    const qint64 today = grid()->startIndex() + 13;
    const qint64 selected = grid()->startIndex() + 19;
    ASSERT_GT(colouredPixelsOfCell(*marked, grid(), navigation, today), 20) << "today's circle, for comparison";
    ASSERT_GT(colouredPixelsOfCell(*marked, grid(), navigation, selected), 20) << "the frame, for comparison";

    pickAction(QStringLiteral("Share the calendar as an image"));
    auto* sheet = Presenter::shared().topPresented<ActivityViewController>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->activityItems().size(), 2u);
    const QImage shared = std::get<QImage>(sheet->activityItems().at(0));
    EXPECT_EQ(std::get<QString>(sheet->activityItems().at(1)), QStringLiteral("Made with Korvane https://korvane.app"));
    EXPECT_EQ(shared.size(), QSize(390, 844));
    EXPECT_EQ(shared.devicePixelRatio(), 1.0);
    // Zero is a fair expectation only because the test adds no shifts or holidays, so nothing else
    // puts colour into these two cells.
    EXPECT_EQ(colouredPixelsOfCell(shared, grid(), navigation, today), 0);
    EXPECT_EQ(colouredPixelsOfCell(shared, grid(), navigation, selected), 0);
    // The sheet is still open at this point, so the marks and buttons must return as soon as the
    // image is taken and not when sharing ends.
    EXPECT_TRUE(grid()->showToday()) << "the marks are back";
    EXPECT_EQ(screen->navigationItem().rightBarButtonItems().size(), 2u) << "the bar buttons are back";
    sheet->tapButtonWithTitle(QStringLiteral("Cancel"));
    DispatchQueue::main().runUntilIdle();
}

} // namespace
