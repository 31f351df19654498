/*
 * Plays one sound file through a QMediaPlayer joined to its own audio output. Callers go through
 * make, which checks the file and the outputs first and hands back nullptr with a reason, so the
 * constructor runs only after both checks.
 */
#include "platform/media/qt/MediaAudioPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace {
void report(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
}

// A ":/" resource is played through its "qrc:" address.
QUrl sourceFor(const QString& path)
{
    // ":/sounds/a.wav" becomes "qrc:/sounds/a.wav"; other paths become local file addresses.
    return path.startsWith(QLatin1String(":/")) ? QUrl(QLatin1String("qrc") + path) : QUrl::fromLocalFile(path);
}
}

std::unique_ptr<AudioPlayer> MediaAudioPlayer::make(const QString& path, QString* error)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        report(error, QStringLiteral("The sound file %1 cannot be read.").arg(path));
        return nullptr;
    }
    if (QMediaDevices::audioOutputs().isEmpty()) {
        report(error, QStringLiteral("There is no audio output."));
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<AudioPlayer>(new MediaAudioPlayer(path));
}

MediaAudioPlayer::MediaAudioPlayer(const QString& path)
    : output_(std::make_unique<QAudioOutput>()), player_(std::make_unique<QMediaPlayer>())
{
    // The player only borrows the output; output_ is declared first, so it is destroyed after the
    // player.
    player_->setAudioOutput(output_.get());
    player_->setSource(sourceFor(path));
}

MediaAudioPlayer::~MediaAudioPlayer()
{
    player_->stop();
}

void MediaAudioPlayer::play()
{
    player_->play();
}

void MediaAudioPlayer::stop()
{
    player_->stop();
}

bool MediaAudioPlayer::isPlaying() const
{
    return player_->playbackState() == QMediaPlayer::PlayingState;
}
