/*
 * Builds a navigation controller with a one-row list pushed on it, once per locale, and reads the
 * words the controls themselves supply. The back button is read once the list has appeared; the
 * edit button and the row's delete button are then checked around a switch to editing. The locale
 * is set before any control is created.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"
#include "tests/support/TestEnvironment.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A list of one deletable row.
class OneRowList : public TableViewController {
public:
    // One row is enough for a cell to exist at {0, 0}, whose delete button is read below.
    int tableViewNumberOfRowsInSection(TableView&, int) override { return 1; }
};

struct PlatformTextsCase {
    const char* locale;
    QString back, edit, done, remove;
};

// The platform's own controls speak the user's language, like the application's texts.
TEST(PlatformTextsTest, BackEditDoneAndDeleteFollowTheLocale)
{
    const PlatformTextsCase cases[] = {
        {"ja_JP", "戻る", "編集", "完了", "削除"},
        {"en_US", "Back", "Edit", "Done", "Delete"},
    };
    for (const auto& c : cases) {
        ScopedLocale locale{QString::fromLatin1(c.locale)};
        // The root has no title, so the back button must use the general word for "back".
        auto untitledRoot = std::make_unique<NavigationController>(std::make_unique<ViewController>());
        // Taken before the move below, which leaves untitledRoot empty; the same goes for list.
        NavigationController* navigation = untitledRoot.get();
        auto window = showWindow(std::move(untitledRoot));
        auto pushed = std::make_unique<OneRowList>();
        OneRowList* list = pushed.get();
        navigation->pushViewController(std::move(pushed), false);
        ASSERT_TRUE(settle([&] { return list->isAppeared(); })) << c.locale;
        // The arrow and space are the same in each language; only the word after them changes.
        EXPECT_EQ(navigation->navigationBar()->backButton()->text(), QStringLiteral("‹ ") + c.back) << c.locale;

        const std::unique_ptr<BarButtonItem> edit = list->editButtonItem();
        EXPECT_EQ(edit->title(), c.edit) << c.locale;
        // The item obtained above is kept, so its title must change in place from "Edit" to
        // "Done".
        list->setEditing(true, false);
        EXPECT_EQ(edit->title(), c.done) << c.locale;
        TableViewCell* row = list->tableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_NE(row->deleteConfirmationButton(), nullptr) << c.locale;
        EXPECT_EQ(row->deleteConfirmationButton()->text(), c.remove) << c.locale;
    }
}

} // namespace
