#pragma once

#include <QString>

// Plays the first seconds of a shift-alarm sound when the user picks it. The sound's file is
// the bundle's "<name>.caf" for the raw value "<name>.<anything>"; a value without such a
// file (the system's default sound) plays nothing. A player that cannot be made is only
// logged. Each preview is independent: it holds its own player until it stops.
class AlarmSoundPreview {
public:
    static constexpr double kSeconds = 2;
    static void play(const QString& rawValue);
};
