#pragma once

#include <QString>

#include <functional>
#include <memory>

// Plays one sound file. Making a player fails when the file cannot be read or the machine
// has no audio output; the caller learns why and plays nothing.
class AudioPlayer {
public:
    using Factory = std::function<std::unique_ptr<AudioPlayer>(const QString& path, QString* error)>;

    virtual ~AudioPlayer() = default;

    // A player of the file (a path or a ":/" resource), or nullptr with the reason in error.
    static std::unique_ptr<AudioPlayer> playerWithContentsOfFile(const QString& path, QString* error = nullptr);
    // Replaces how players are made (tests); an empty factory restores the real one.
    static void setFactory(Factory factory);

    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};
