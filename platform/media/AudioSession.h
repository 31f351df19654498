#pragma once

#include <QList>

// The application's audio session: how its sound mixes with other programs' sound. A
// desktop has no such session, so the categories asked for are only recorded (a player
// mutes itself where it must be silent). Main thread only.
class AudioSession {
public:
    enum class Category { SoloAmbient, Ambient, Playback };

    static AudioSession& sharedInstance();

    Category category() const { return category_; }
    void setCategory(Category category);
    // Every category asked for, oldest first.
    const QList<Category>& categoryHistory() const { return history_; }

private:
    AudioSession() = default;
    Category category_ = Category::SoloAmbient;
    QList<Category> history_;
};
