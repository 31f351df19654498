#include "platform/services/SupportService.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QStringList shownTexts(ViewController& screen)
{
    QStringList texts{screen.title()};
    for (const QLabel* label : screen.view()->findChildren<QLabel*>())
        texts << label->text();
    for (const QPushButton* button : screen.view()->findChildren<QPushButton*>())
        texts << button->text();
    return texts;
}

struct SupportTextsCase {
    const char* locale;
    QStringList helpCenter, request;
};

TEST(SupportServiceTest, TheStandInScreensSpeakTheUsersLanguage)
{
    // The subject is the application's text and shows as given.
    const SupportTextsCase cases[] = {
        {"ja_JP",
         {"ヘルプセンター", "記事はオフラインでは表示できません。", "お問い合わせ"},
         {"お問い合わせ", "Subject", "送信"}},
        {"en_US",
         {"Help Center", "Articles are not available offline.", "Contact us"},
         {"Contact us", "Subject", "Send"}},
    };
    for (const auto& c : cases) {
        ScopedLocale locale{QString::fromLatin1(c.locale)};
        const SupportService::RequestConfiguration request{QStringLiteral("Subject"), {}};
        auto helpCenter = SupportService::shared().helpCenterOverviewController({}, request);
        EXPECT_EQ(shownTexts(*helpCenter), c.helpCenter) << c.locale;
        auto form = SupportService::shared().requestController(request);
        EXPECT_EQ(shownTexts(*form), c.request) << c.locale;
    }
}

} // namespace
