// Names come from the user and from other people's share files: every screen that shows one
// in a label shows it as text, never as markup (a bold name, a link, an image from a local
// path). Screens that paint names (the month grid, the charts) or put them on buttons never
// read markup.

#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/drawer/MainDrawerController.h"
#include "Korvane/settings/SettingsSegues.h"
#include "Korvane/settings/SettingsViewController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/ScreenBySegueFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QStringList kHostileNames{"<b>Ann", "<img src=/etc/passwd>", "<a href=x>y</a>"};

class HostileNamesTest : public ScreenBySegueFixture {
protected:
    void SetUp() override
    {
        useTemporaryHome();
        ScreenBySegueFixture::SetUp();
        MainDrawerController::registerScene();
        SettingsViewController::registerScene();
        now.emplace(localDate(2024, 6, 12, 12, 0));
        for (const QString& name : kHostileNames) {
            KVNShiftPattern* pattern = addPattern({.name = name});
            addShift(pattern, QDate(2024, 6, 10 + int(kHostileNames.indexOf(name))));
            KVNUser* person = controller.createUser();
            person->setName(name);
            controller.save();
            addShift(pattern, QDate(2024, 6, 12), person);
        }
        UserDefaultsRepository& settings = UserDefaultsRepository::shared();
        settings.setCalSyncCalendarName(kHostileNames[1]);
        settings.setCalSyncCalendarID(QStringLiteral("hostile-calendar"));
        settings.save();
    }
    void TearDown() override
    {
        ProgressHUD::dismiss();
        ScreenBySegueFixture::TearDown();
    }

    // The window's labels on screen that show a hostile name, and those of them that Qt
    // reads as markup.
    struct Shown {
        int names = 0;
        QStringList asMarkup;
    };
    Shown shownNames() const
    {
        Shown shown;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisible())
                continue;
            const bool showsName = std::any_of(kHostileNames.begin(), kHostileNames.end(),
                                               [&](const QString& name) { return label->text().contains(name); });
            if (!showsName)
                continue;
            ++shown.names;
            if (label->textFormat() != Qt::PlainText)
                shown.asMarkup.append(label->text());
        }
        return shown;
    }
};

TEST_F(HostileNamesTest, EveryScreenThatShowsANameShowsItAsText)
{
    const struct {
        const char* screen;
        QString segue;
    } cases[] = {
        {"list calendar", QStringLiteral("KVNSegueNoteList")},
        {"shift table", QStringLiteral("KVNSegueShiftTable")},
        {"pattern list", QStringLiteral("KVNSeguePushShiftListView")},
        {"people", KVNSegueModalUserList},
        {"calendar sync", KVNSeguePushCalSyncSettingsView},
    };
    for (const auto& c : cases) {
        openBySegue<ViewController>(c.segue);
        const Shown shown = shownNames();
        EXPECT_GT(shown.names, 0) << c.screen << ": no name on screen";
        EXPECT_TRUE(shown.asMarkup.isEmpty()) << c.screen << ": " << shown.asMarkup.join(" | ").toStdString();
    }
}

TEST_F(HostileNamesTest, AnImportedPersonsNameInTheOverlayIsText)
{
    openBySegue<ViewController>(QStringLiteral("KVNSegueNoteList"));
    ProgressHUD::showSuccessWithStatus(kHostileNames[0] + QStringLiteral("'s shifts were saved."));
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return shownNames().names > 0; }));
    EXPECT_TRUE(shownNames().asMarkup.isEmpty()) << shownNames().asMarkup.join(" | ").toStdString();
}

} // namespace
