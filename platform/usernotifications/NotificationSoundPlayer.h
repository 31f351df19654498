#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class SampledSound;

// Plays a notification's sound on the default audio output: the system's own short chime
// for NotificationContent::defaultSound, or a CAF sound file of the bundle by its file name
// ("Clock-Alarm01.caf"); a file that is missing or unreadable plays the chime, as the phone
// platform does. One sound at a time: a new one stops the one playing. Without an audio
// device nothing plays and nothing fails.
class NotificationSoundPlayer {
public:
    static NotificationSoundPlayer& shared();
    ~NotificationSoundPlayer();

    // Empty: silent. Returns whether the sound went to an audio device.
    bool play(const QString& name);
    // The sounds asked for, by name, oldest first (tests read what a notification asked for).
    const QStringList& requestedSounds() const { return requested_; }

private:
    NotificationSoundPlayer() = default;

    QStringList requested_;
    std::unique_ptr<SampledSound> sound_;
};
