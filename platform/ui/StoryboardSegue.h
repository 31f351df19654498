#pragma once

#include "platform/ui/Storyboard.h"

#include <QObject>
#include <QString>

#include <memory>

class ViewController;

// One run of a segue: the source screen, the destination made from its scene (held
// by the segue until it is performed) and the identifier. prepareForSegue sees it
// before the destination is shown.
class StoryboardSegue {
public:
    StoryboardSegue(QString identifier, Storyboard::SegueKind kind, ViewController* source,
                    std::unique_ptr<ViewController> destination);
    StoryboardSegue(QString identifier, ViewController* source, ViewController* unwindDestination);

    QString identifier() const { return identifier_; }
    Storyboard::SegueKind kind() const { return kind_; }
    ViewController* sourceViewController() const { return source_; }
    ViewController* destinationViewController() const { return destination_; }

    // Push: shown by the source (by default onto its navigation stack, presented when it
    // has none); modal: presented by the source; embed: a child of the source.
    void perform();

    // Finds the screen to return to, lets the source prepare and the destination act,
    // then dismisses and pops everything above the destination.
    static bool unwind(const QString& identifier, const QString& action, ViewController* source, QObject* sender);

private:
    QString identifier_;
    Storyboard::SegueKind kind_;
    ViewController* source_;
    ViewController* destination_;
    std::unique_ptr<ViewController> owned_;
};
