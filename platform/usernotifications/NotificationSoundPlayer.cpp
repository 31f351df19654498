/*
 * Turns a sound name into 16-bit PCM and hands it to the media engine. A name other than the
 * default is looked up in the bundle and decoded as CAF; otherwise, or when that fails, a chime is
 * computed. play() owns the resulting sound through sound_, so at most one is held at a time.
 */
#include "platform/usernotifications/NotificationSoundPlayer.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/media/MediaEngine.h"
#include "platform/media/MediaModule.h"
#include "platform/usernotifications/CafAudioFile.h"
#include "platform/usernotifications/NotificationContent.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

struct Pcm {
    int sampleRate = 0;
    int channels = 0;
    QByteArray samples; // 16-bit, the machine's byte order
};

// Two soft notes, the platform's own default sound.
Pcm chime()
{
    constexpr int kRate = 22050;
    constexpr double kNoteSeconds = 0.15;
    constexpr std::array kNotes{1046.5, 1318.5};
    Pcm pcm{kRate, 1, {}};
    for (double hz : kNotes) {
        // 0.15 * 22050 is 3307.5, cut to 3307 samples a note.
        const int count = int(kNoteSeconds * kRate);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            // Each note starts at 0.4 of full scale and decays, and its last 10 ms ramp down
            // linearly to avoid a click: at t = 0.145 the ramp factor is 0.5.
            const double level = 0.4 * 32767 * std::exp(-6 * t) * std::min(1.0, (kNoteSeconds - t) / 0.01);
            const auto sample = qint16(std::lround(level * std::sin(2 * std::numbers::pi * hz * t)));
            pcm.samples.append(reinterpret_cast<const char*>(&sample), sizeof sample);
        }
    }
    return pcm;
}

Pcm soundNamed(const QString& name)
{
    if (name != NotificationContent::defaultSound) {
        // Split at the last dot: "Clock-Alarm01.caf" gives "Clock-Alarm01" and "caf".
        const QFileInfo file(name);
        const auto bytes = Bundle::mainBundle().dataForResource(file.completeBaseName(), file.suffix());
        if (const auto caf = bytes ? CafAudioFile::read(*bytes) : std::nullopt) {
            const auto& samples = caf->samples();
            // The samples are copied, since caf ends with this block.
            return {int(caf->sampleRate()), caf->channels(),
                    QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * 2))};
        }
        Log::warning(QStringLiteral("notification sound %1 is missing or unreadable: the default sound plays").arg(name));
    }
    return chime();
}

} // namespace

NotificationSoundPlayer& NotificationSoundPlayer::shared()
{
    static NotificationSoundPlayer player;
    return player;
}

// Defined here because unique_ptr needs the complete SampledSound, which the header only declares.
NotificationSoundPlayer::~NotificationSoundPlayer() = default;

bool NotificationSoundPlayer::play(const QString& name)
{
    if (name.isEmpty())
        return false;
    // Recorded before the output is checked, so a sound that cannot play is still listed; an empty
    // name is not.
    requested_.append(name);
    // The previous sound is let go even when the new one cannot start.
    sound_.reset();
    MediaEngine* engine = MediaModule::engine();
    if (!engine || !engine->hasAudioOutput())
        return false;
    const Pcm pcm = soundNamed(name);
    sound_ = engine->playSamples(pcm.sampleRate, pcm.channels, pcm.samples);
    if (!sound_) {
        Log::warning(QStringLiteral("notification sound %1: the audio output cannot play it").arg(name));
        return false;
    }
    return true;
}
