#pragma once

#include "platform/media/SampledSound.h"

#include <QByteArray>

#include <memory>

class QAudioSink;
class QBuffer;

// Samples played on the default audio output through an audio sink, which stops once it
// has played them all.
class QtSampledSound : public SampledSound {
public:
    // nullptr when there is no default output or it cannot play the samples' format.
    static std::unique_ptr<SampledSound> play(int sampleRate, int channels, const QByteArray& samples);
    ~QtSampledSound() override;

private:
    QtSampledSound() = default;

    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QAudioSink> sink_;
};
