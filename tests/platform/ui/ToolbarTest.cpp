/*
 * Drives a toolbar holding two items, from layout through changes and taps to the end of one
 * item's life. The test owns the items and lends the bar plain pointers, while each item's handler
 * writes to one shared list that shows which taps got through. The main queue is run once after
 * showing the bar, before its buttons are looked up and measured.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Toolbar.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(ToolbarTest, ItemsShareTheBarFollowTheirItemAndOnlyEnabledOnesAct)
{
    QStringList tapped;
    auto list = BarButtonItem::withTitle("List", BarButtonItem::Style::Plain,
                                         [&](BarButtonItem&) { tapped << "list"; });
    auto plan = BarButtonItem::withTitle("Plan", BarButtonItem::Style::Plain,
                                         [&](BarButtonItem&) { tapped << "plan"; });
    Toolbar bar;
    bar.setFrame(QRectF(0, 0, 390, Toolbar::kHeight));
    bar.setItems({list.get(), plan.get()});
    bar.show();
    DispatchQueue::main().runUntilIdle();

    QToolButton* listButton = bar.buttonForItem(list.get());
    QToolButton* planButton = bar.buttonForItem(plan.get());
    ASSERT_NE(listButton, nullptr);
    ASSERT_NE(planButton, nullptr);
    EXPECT_EQ(listButton->geometry(), QRect(0, 0, 195, 44));
    EXPECT_EQ(planButton->geometry(), QRect(195, 0, 195, 44));

    plan->setEnabled(false);
    list->setTitle("Patterns");
    EXPECT_FALSE(planButton->isEnabled());
    EXPECT_EQ(listButton->text(), "Patterns");
    tap(planButton, planButton->rect().center());
    tap(listButton, listButton->rect().center());
    EXPECT_EQ(tapped, QStringList{"list"});

    // The button stays in the bar after its item is destroyed, so this tap must find no handler to
    // run and the list keeps its single entry.
    list.reset();
    tap(listButton, listButton->rect().center());
    EXPECT_EQ(tapped, QStringList{"list"}) << "an item that is gone does nothing";
}

} // namespace
