#pragma once

#include <QString>

#include <vector>

class QPushButton;

// The buttons of a stand-in panel, found by what they show, so a test taps one as a user
// would: only a shown, enabled button takes the tap.
class TitledButtons {
public:
    void add(QPushButton* button) { buttons_.push_back(button); }
    // The button showing title, or nullptr.
    QPushButton* withTitle(const QString& title) const;
    // Clicks the button showing title; false when there is none the user could tap.
    bool tap(const QString& title) const;
    // Turns every button on or off, e.g. while the panel waits for an answer.
    void setEnabled(bool enabled) const;

private:
    std::vector<QPushButton*> buttons_;
};
