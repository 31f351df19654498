#include "Korvane/editing/RecentEmojiList.h"

#include "platform/foundation/UserDefaults.h"

RecentEmojiList RecentEmojiList::load()
{
    RecentEmojiList list;
    list.emoji_ = UserDefaults::standardUserDefaults().stringArrayForKey(kDefaultsKey).value_or(QStringList());
    // A longer list was written by someone else; past the capacity it would never shrink.
    if (list.emoji_.size() > kCapacity)
        list.emoji_.resize(kCapacity);
    return list;
}

void RecentEmojiList::remember(const QString& emoji)
{
    if (!emoji_.contains(emoji)) {
        emoji_.prepend(emoji);
        if (emoji_.size() > kCapacity)
            emoji_.removeLast();
    }
    UserDefaults::standardUserDefaults().setStringArray(kDefaultsKey, emoji_);
}
