#include "tests/support/ScreenWalk.h"
#include "Korvane/calendarviews/AttributedTextView.h"
#include "Korvane/calendarviews/DashboardViewController.h"
#include "Korvane/calendarviews/MainCalendarViewController.h"
#include "Korvane/calendarviews/ShareShiftViewController.h"
#include "Korvane/calendarviews/ShiftTableCell.h"
#include "Korvane/calendarviews/ShiftTableDateCell.h"
#include "Korvane/calendarviews/ShiftTableViewController.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/drawer/MainDrawerController.h"
#include "Korvane/drawer/MainMenuItem.h"
#include "Korvane/editing/NoteEditViewController.h"
#include "Korvane/editing/ShiftEditViewController.h"
#include "Korvane/editing/ShiftInputViewController.h"
#include "Korvane/editing/ShiftPatternListViewController.h"
#include "Korvane/editing/ShiftPlanViewController.h"
#include "Korvane/onboarding/OnBoardingViewController.h"
#include "Korvane/services/ADUtil.h"
#include "Korvane/settings/SettingsSegues.h"
#include "Korvane/shell/ThemeSwitcher.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/eventstore/EventStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ActivityViewController.h"
#include "platform/services/ConsentFormViewController.h"
#include "platform/services/ConsentInformation.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/FontCatalog.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PieChartView.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/support/KorvaneStoreFixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QtMath>

#include <algorithm>
#include <functional>
#include <set>

namespace {

// DarkChosenWhileOpen: the screen opens in Light and the user then picks Dark in the settings
// while it stays open; only the screens alive at that choice are walked in it.
enum class Look { Light, Dark, LightOnDarkDesktop, DarkChosenWhileOpen };

struct Condition {
    const char* name;
    const char* locale;
    Look look;
    // Phones run from 667 to 932 points tall; a window on a laptop screen may be as short as
    // the window allows.
    int height = Window::kHeight;
};

// A desktop whose palette is dark, as a dark desktop theme hands it to every program.
QPalette darkDesktopPalette()
{
    QPalette palette(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        palette.setColor(role, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    palette.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    return palette;
}

// The main screen's day and note are painted text: the walk reads where the text is drawn.
// It is cut at the bottom by design, so only its readability and language are checked.
ScreenWalk::Marks attributedTextMarks(QWidget& widget)
{
    auto* view = qobject_cast<AttributedTextView*>(&widget);
    if (!view || view->segments().empty())
        return {};
    const int textHeight = qCeil(view->textHeightForWidth(view->width()));
    return {ShownMark{.text = view->text(),
                      .font = view->segments().front().font,
                      .area = QRect(0, 0, view->width(), std::min(textHeight, view->height()))}};
}

// The shift table's cells draw their texts themselves, each on one line as fitted to its
// square: what is drawn must fit, a shift's name (the user's) elided when it is too long.
ShownMark cellTextMark(const CellText& text, bool userData)
{
    const FittedText& shown = text.fitted();
    return ShownMark{.text = shown.text,
                     .font = shown.font,
                     .area = text.frame(),
                     .needed = QFontMetrics(shown.font).size(Qt::TextSingleLine, shown.text),
                     .room = text.frame(),
                     .userData = userData};
}

ScreenWalk::Marks shiftTableMarks(QWidget& widget)
{
    ScreenWalk::Marks marks;
    if (auto* day = qobject_cast<ShiftTableDateCell*>(&widget)) {
        for (const CellText* text : {&day->dayLabel(), &day->dayOfWeekLabel()})
            if (!text->text().isEmpty())
                marks.push_back(cellTextMark(*text, false));
    } else if (auto* shift = qobject_cast<ShiftTableCell*>(&widget)) {
        if (!shift->shiftNameLabel().text().isEmpty())
            marks.push_back(cellTextMark(shift->shiftNameLabel(), true));
    }
    return marks;
}

const QString kLongShiftName = QStringLiteral("Nachtschicht Station 4B");
// The dashboard's pie paints its slices' labels and its legend itself. A slice's label lies
// on the pattern's colour; names are the user's, so no language is checked.
ScreenWalk::Marks pieChartMarks(QWidget& widget)
{
    auto* pie = qobject_cast<PieChartView*>(&widget);
    if (!pie)
        return {};
    ScreenWalk::Marks marks;
    const QRectF pieArea = pie->pieRect();
    for (const PieChartView::PaintedText& text : pie->paintedTexts()) {
        const QFontMetrics metrics(text.font);
        marks.push_back(ShownMark{.text = text.text,
                                  .font = text.font,
                                  .area = text.rect.toAlignedRect(),
                                  .needed = metrics.size(0, text.text),
                                  .room = text.rect.toAlignedRect(),
                                  .userData = true,
                                  .onChosenColour = pieArea.intersects(text.rect)});
    }
    return marks;
}

// Qt's file dialog shows the kind of file chosen in a box and its list's columns in a header.
ScreenWalk::Marks fileDialogMarks(QWidget& widget)
{
    ScreenWalk::Marks marks;
    if (auto* choice = qobject_cast<QComboBox*>(&widget); choice && !choice->isEditable()) {
        marks.push_back(ShownMark{.text = choice->currentText(), .font = choice->font(), .area = choice->rect()});
    } else if (auto* header = qobject_cast<QHeaderView*>(&widget); header && header->model()) {
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            const QRect area(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                             header->height());
            marks.push_back(ShownMark{.text = header->model()->headerData(section, header->orientation()).toString(),
                                      .font = header->font(),
                                      .area = area});
        }
    }
    return marks;
}

// The theme is chosen in the settings, which the drawer opened over the main screen's place.
const std::set<QString> kAliveWhenThemeChosen = {QStringLiteral("settings"), QStringLiteral("drawer")};

class ScreenWalkTest : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        ViewAnimation::setAnimationsEnabled(false);
        ConsentInformation::shared().setConsentRequiredHere(false);
        UserDefaults& defaults = UserDefaults::standardUserDefaults();
        defaults.setBool(OnBoardingViewController::OnBoardingFinishedKey, true);
        defaults.setInteger(ADUtil::launchCountKey(), 0);
        desktop_ = QApplication::palette();
    }
    void TearDown() override
    {
        closeWindow();
        UserDefaultsRepository::shared().setTheme(Theme::system);
        UserDefaultsRepository::shared().save();
        ThemeSwitcher::updateUserInterfaceStyle();
        QApplication::setPalette(desktop_);
        ConsentInformation::shared().setConsentRequiredHere(true);
        ViewAnimation::setAnimationsEnabled(true);
        KorvaneStoreFixture::TearDown();
    }

    // A month with shifts, a note and a second person, in the condition's language and look.
    void prepare(const Condition& condition)
    {
        KorvaneStoreFixture::SetUp();
        setLocale(QString::fromLatin1(condition.locale));
        // A device of the condition's language: the calendars it makes at its first use
        // carry names in that language, as they would on a Japanese user's device.
        QDir(EventStore::directory()).removeRecursively();
        controller.createInitialShiftPatterns();
        owner()->setName(QStringLiteral("Alex"));
        controller.save();
        const QDate today = QDate::currentDate();
        addNote(today, {QStringLiteral("Dentist"), QStringLiteral("🦷"), QStringLiteral("FF9500")});
        // One day of each first-run pattern from today on: the names are shown in the
        // patterns' colours (a pale yellow among them) wherever shifts are listed.
        // A name too long for a cell of the table or a line of the list comes first.
        QList<KVNShiftPattern*> patterns = controller.allShiftPatterns();
        patterns.prepend(addPattern({kLongShiftName}));
        for (qsizetype i = 0; i < patterns.size(); ++i)
            addShift(patterns.at(i), today.addDays(i));
        // The desktop's look until the start puts the stored theme on.
        Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Unspecified);
        QApplication::setPalette(condition.look == Look::LightOnDarkDesktop ? darkDesktopPalette() : desktop_);
        UserDefaultsRepository::shared().setTheme(condition.look == Look::Dark ? Theme::dark : Theme::light);
        UserDefaultsRepository::shared().save();
    }

    void showApplication(int height)
    {
        auto owned = MainDrawerController::withMainScreen(MainCalendarViewController::viewController());
        drawer_ = owned.get();
        // In the order of a start: the root screen, the stored theme, then the window shown.
        window_ = std::make_unique<Window>();
        window_->resize(Window::kWidth, height);
        window_->setRootViewController(std::move(owned));
        ThemeSwitcher::updateUserInterfaceStyle();
        window_->makeKeyAndVisible();
        settle();
    }
    void chooseTheme(Theme theme)
    {
        UserDefaultsRepository::shared().setTheme(theme);
        ThemeSwitcher::updateUserInterfaceStyle();
        settle();
    }
    void closeWindow()
    {
        window_.reset();
        Presenter::shared().clearHistory();
        DispatchQueue::main().runUntilIdle();
    }
    void settle() { DispatchQueue::main().runUntilIdle(); }

    // The screen in front: the last presented one, the drawer's main screen, the top of a stack.
    ViewController* topScreen() const
    {
        ViewController* top = window_->rootViewController();
        for (;;) {
            if (ViewController* presented = top->presentedViewController())
                top = presented;
            else if (auto* drawer = qobject_cast<DrawerController*>(top))
                top = drawer->centerViewController();
            else if (auto* navigation = qobject_cast<NavigationController*>(top))
                top = navigation->topViewController();
            else
                return top;
        }
    }
    void choose(const QString& identifier)
    {
        drawer_->didSelectRowWithCellIdentifier(identifier);
        settle();
    }
    void segue(const QString& identifier)
    {
        topScreen()->performSegueWithIdentifier(identifier);
        settle();
    }
    // The settings screen asks for the notification permission the first time; a user answers.
    void answerPermission()
    {
        if (AlertController* alert = Presenter::shared().topAlert()) {
            alert->tapButtonWithTitle(PlatformText::text(PlatformText::Key::Allow));
            DispatchQueue::main().runUntil([] { return Presenter::shared().topAlert() == nullptr; }, 5);
        }
    }

    struct Route {
        QString screen;
        // Opened by a choice in the drawer: needs a way back or the menu.
        bool fromDrawer;
        std::function<void()> open;
    };
    std::vector<Route> routes()
    {
        const auto chosen = [this](const QString& item, QStringList segues = {}) {
            return [this, item, segues] {
                choose(item);
                answerPermission();
                for (const QString& identifier : segues)
                    segue(identifier);
            };
        };
        return {
            {"main screen", true, [] {}},
            {"consent form", false,
             [this] {
                 topScreen()->presentViewController(std::make_unique<ConsentFormViewController>(), false);
                 settle();
             }},
            {"drawer", false,
             [this] {
                 drawer_->setDrawerState(DrawerState::Open, false);
                 settle();
             }},
            {"go-to-date", false,
             [this] {
                 static_cast<MainCalendarViewController*>(topScreen())->actionButtonTapped();
                 settle();
                 AlertController* menu = Presenter::shared().topAlert();
                 menu->tapButtonWithTitle(menu->actions().front().title);
                 settle();
             }},
            {"note sheet", false,
             [this] {
                 const QDate today = QDate::currentDate();
                 NoteEditViewController::show(NoteEditViewController::viewController(), topScreen(), owner(),
                                              today.year(), today.month(), today.day());
                 settle();
             }},
            {"name dialog", false,
             [this] {
                 ViewControllerConveniences::showUserNameDialog(*topScreen(), owner(), [](bool) {});
                 settle();
             }},
            {"list", true, chosen(MainMenuItem::KVNMainMenuListCalendar)},
            {"stamping", true, chosen(MainMenuItem::KVNMainMenuShiftInput)},
            {"pattern list", false,
             chosen(MainMenuItem::KVNMainMenuShiftInput, {ShiftInputViewController::KVNSeguePushShiftListView})},
            {"pattern editor", false,
             chosen(MainMenuItem::KVNMainMenuShiftInput,
                    {ShiftInputViewController::KVNSeguePushShiftListView,
                     ShiftPatternListViewController::KVNSegueModalShiftEdit})},
            {"alarm time", false,
             chosen(MainMenuItem::KVNMainMenuShiftInput,
                    {ShiftInputViewController::KVNSeguePushShiftListView,
                     ShiftPatternListViewController::KVNSegueModalShiftEdit,
                     ShiftEditViewController::KVNSeguePushSelectAlarmTime})},
            {"time picker", false,
             chosen(MainMenuItem::KVNMainMenuShiftInput,
                    {ShiftInputViewController::KVNSeguePushShiftListView,
                     ShiftPatternListViewController::KVNSegueModalShiftEdit,
                     ShiftEditViewController::KVNSegueModalTimePicker})},
            {"plan", false,
             chosen(MainMenuItem::KVNMainMenuShiftInput, {ShiftInputViewController::KVNSegueModalShiftPlan})},
            {"plan day", false,
             chosen(MainMenuItem::KVNMainMenuShiftInput,
                    {ShiftInputViewController::KVNSegueModalShiftPlan, ShiftPlanViewController::ToSelectStartDate})},
            {"shift table", true, chosen(MainMenuItem::KVNMainMenuShiftTable)},
            {"share screen", false,
             chosen(MainMenuItem::KVNMainMenuShiftTable, {ShareShiftViewController::KVNSegueModalSendShift})},
            {"dashboard", true, chosen(MainMenuItem::KVNMainMenuDashboard)},
            {"closing day", false,
             chosen(MainMenuItem::KVNMainMenuDashboard, {DashboardViewController::ToSelectCutOffDate})},
            {"settings", true, chosen(MainMenuItem::KVNMainMenuSettings)},
            {"week start", false, chosen(MainMenuItem::KVNMainMenuSettings, {ToSelectWeekStart})},
            {"region", false, chosen(MainMenuItem::KVNMainMenuSettings, {ToSelectCountryOfHoliday})},
            {"fonts", false, chosen(MainMenuItem::KVNMainMenuSettings, {KVNSegueModalShiftFontSelect})},
            {"people", false, chosen(MainMenuItem::KVNMainMenuSettings, {KVNSegueModalUserList})},
            {"calendar sync", false, chosen(MainMenuItem::KVNMainMenuSettings, {KVNSeguePushCalSyncSettingsView})},
            {"calendar choice", false,
             chosen(MainMenuItem::KVNMainMenuSettings, {KVNSeguePushCalSyncSettingsView, KVNSeguePushSelectCalendar})},
            {"help center", true, chosen(MainMenuItem::KVNMainMenuHelpCenter)},
        };
    }

    ScreenWalk walker() const
    {
        ScreenWalk walk;
        // The application's name and the person's name are not words to translate.
        walk.allowLatin({QStringLiteral("Korvane"), QStringLiteral("Alex"), QStringLiteral("Dentist"),
                         QStringLiteral("OK"), QStringLiteral("Web"), QStringLiteral("Helvetica"),
                         QStringLiteral("HiraMaruProN-W4")});
        // A shift's name is the user's, also where a screen breaks it over lines.
        walk.allowLatin(kLongShiftName.split(QLatin1Char(' ')));
        // Font names are shown as the fonts call themselves.
        const FontCatalog& fonts = FontCatalog::system();
        for (const QString& family : fonts.familyNames())
            walk.allowLatin(fonts.fontNamesForFamilyName(family) << family);
        walk.addReader(attributedTextMarks);
        walk.addReader(shiftTableMarks);
        walk.addReader(pieChartMarks);
        return walk;
    }

    QPalette desktop_;
    MainDrawerController* drawer_ = nullptr;
    std::unique_ptr<Window> window_;
};

TEST_F(ScreenWalkTest, EveryScreenFitsIsReadableAndSpeaksTheUsersLanguageInEveryLook)
{
    const LogCapture log; // screens shown without a window say what they could not do
    const Condition conditions[] = {
        {"English, Light", "en_US", Look::Light},
        {"English, Dark", "en_US", Look::Dark},
        {"English, Light on a dark desktop", "en_US", Look::LightOnDarkDesktop},
        {"English, Dark chosen while open", "en_US", Look::DarkChosenWhileOpen},
        {"Japanese, Light", "ja_JP", Look::Light},
        {"Japanese, Dark", "ja_JP", Look::Dark},
        {"Japanese, Light on a dark desktop", "ja_JP", Look::LightOnDarkDesktop},
        {"English, Light, 600 tall", "en_US", Look::Light, 600},
        {"Japanese, Dark, 600 tall", "ja_JP", Look::Dark, 600},
        {"English, Light, 932 tall", "en_US", Look::Light, 932},
    };
    for (const Condition& condition : conditions) {
        for (const Route& route : routes()) {
            if (condition.look == Look::DarkChosenWhileOpen && !kAliveWhenThemeChosen.count(route.screen))
                continue;
            prepare(condition);
            showApplication(condition.height);
            ASSERT_EQ(window_->size(), QSize(Window::kWidth, condition.height)) << condition.name;
            route.open();
            if (condition.look == Look::DarkChosenWhileOpen)
                chooseTheme(Theme::dark);
            const bool japanese = QString::fromLatin1(condition.locale).startsWith(QLatin1String("ja"));
            ScreenWalk walk = walker();
            walk.expectLook(condition.look == Look::Dark || condition.look == Look::DarkChosenWhileOpen);
            std::vector<ScreenFault> faults = walk.walk(*window_, japanese);
            if (route.fromDrawer && !ScreenWalk::hasWayBack(*window_))
                faults.push_back({QStringLiteral("way back"), {}, QStringLiteral("no back, close or menu button")});
            for (const ScreenFault& fault : faults)
                ADD_FAILURE() << condition.name << ", " << route.screen.toStdString() << ": "
                              << fault.check.toStdString() << " of " << fault.widget.toStdString() << ": "
                              << fault.detail.toStdString();
            closeWindow();
        }
    }
}

// The walk's reach check on small windows of its own: a control the user cannot bring into
// the window is a fault, one a scroll area inside the window reaches is not.
TEST(ScreenWalkReachTest, AControlIsReachableInTheWindowOrThroughAScrollAreaInsideIt)
{
    struct Case {
        const char* what;
        // Puts a button into the window.
        std::function<void(QWidget&)> build;
        bool reachable;
    };
    const auto button = [](QWidget* parent, int top) {
        auto* made = new QPushButton(QStringLiteral("Send"), parent);
        made->setGeometry(10, top, 120, 40);
    };
    const auto scrolled = [button](QWidget& window, int areaHeight) {
        auto* area = new QScrollArea(&window);
        area->setGeometry(0, 100, 390, areaHeight);
        auto* content = new QWidget;
        content->resize(370, 1500);
        button(content, 1450);
        area->setWidget(content);
    };
    const Case cases[] = {
        {"inside the window", [&](QWidget& window) { button(&window, 540); }, true},
        {"below the window's edge", [&](QWidget& window) { button(&window, 580); }, false},
        {"cut off by its parent",
         [&](QWidget& window) {
             auto* panel = new QWidget(&window);
             panel->setGeometry(0, 0, 390, 80);
             button(panel, 60);
         },
         false},
        {"at the end of a scroll area inside the window", [&](QWidget& window) { scrolled(window, 500); }, true},
        {"in a scroll area reaching past the window", [&](QWidget& window) { scrolled(window, 560); }, false},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.resize(390, 600);
        c.build(window);
        window.show();
        std::vector<ScreenFault> faults = ScreenWalk().walk(window, false);
        const bool reachable = std::none_of(faults.begin(), faults.end(),
                                            [](const ScreenFault& fault) { return fault.check == "reach"; });
        EXPECT_EQ(reachable, c.reachable) << c.what;
    }
}

}

namespace {

// A row too narrow for a font's name shows it cut with "…": that is still the font's name,
// while a cut English word is still English.
TEST(ScreenWalkLanguageTest, ANameCutWithAnEllipsisIsStillThatName)
{
    struct Case {
        const char* shown;
        bool english;
    };
    const Case cases[] = {
        {"DejaVu Sans Condense…", false},
        {"書体 DejaVu Sans Cond… と Korvane", false},
        {"Condense…", true},
        {"Settin…", true},
        {"DejaVu Sans Condensed Bold…", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.shown);
        QWidget window;
        window.setFixedSize(390, 80);
        auto* label = new QLabel(QString::fromUtf8(test.shown), &window);
        label->setGeometry(10, 10, 370, 60);
        window.show();
        ScreenWalk walk;
        walk.allowLatin({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Korvane")});
        int languageFaults = 0;
        for (const ScreenFault& fault : walk.walk(window, true))
            languageFaults += fault.check == QLatin1String("language");
        EXPECT_EQ(languageFaults, test.english ? 1 : 0);
    }
}

TEST_F(ScreenWalkTest, TheSaveDialogSpeaksJapanese)
{
    prepare({"Japanese, Light", "ja_JP", Look::Light});
    showApplication(Window::kHeight);
    static_cast<MainCalendarViewController*>(topScreen())->shareCalendarImage();
    settle();
    auto* sheet = Presenter::shared().topPresented<ActivityViewController>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->tapButtonWithTitle(PlatformText::text(PlatformText::Key::SaveTo)));
    settle();
    QFileDialog* dialog = sheet->saveDialog();
    ASSERT_NE(dialog, nullptr);
    ScreenWalk walk = walker();
    walk.addReader(fileDialogMarks);
    // The folder's path and the suggested file's name are the file system's, not words to translate.
    walk.allowLatin({dialog->directory().absolutePath(), QStringLiteral("Image.png")});
    for (const ScreenFault& fault : walk.walk(*dialog, true))
        if (fault.check == QLatin1String("language"))
            ADD_FAILURE() << fault.check.toStdString() << " of " << fault.widget.toStdString() << ": "
                          << fault.detail.toStdString();
    dialog->close();
}

}
