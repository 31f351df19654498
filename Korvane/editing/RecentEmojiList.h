#pragma once

#include <QString>
#include <QStringList>

// The emoji picked lately, newest first, kept in the user defaults under "recentUsedEmoji".
// A stored value of another type reads as an empty list; a stored list longer than the
// capacity reads as its newest entries.
class RecentEmojiList {
public:
    static inline const QString kDefaultsKey = QStringLiteral("recentUsedEmoji");
    static constexpr int kCapacity = 99;

    static RecentEmojiList load();

    const QStringList& emoji() const { return emoji_; }
    // A new emoji goes first (the oldest drops out past the capacity); one already in the
    // list keeps its place. Either way the list is stored.
    void remember(const QString& emoji);

private:
    QStringList emoji_;
};
