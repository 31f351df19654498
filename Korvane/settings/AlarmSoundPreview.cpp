/*
 * Finds the sound in the bundle, starts it, and schedules its stop on the main queue.
 */
#include "Korvane/settings/AlarmSoundPreview.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioPlayer.h"

#include <memory>

void AlarmSoundPreview::play(const QString& rawValue)
{
    // Only the part before the first dot counts: "bell.caf" gives "bell", and "a.b.caf" gives "a".
    const QString path = Bundle::mainBundle().pathForResource(rawValue.section(QLatin1Char('.'), 0, 0),
                                                              QStringLiteral("caf"));
    if (path.isEmpty())
        return;
    QString error;
    std::shared_ptr<AudioPlayer> player = AudioPlayer::playerWithContentsOfFile(path, &error);
    if (!player) {
        Log::warning(QStringLiteral("AVAudioPlayer error: %1").arg(error));
        return;
    }
    player->play();
    // The captured shared pointer keeps the player alive after play returns, until it is stopped.
    DispatchQueue::main().after(kSeconds, nullptr, [player] { player->stop(); });
}
