/*
 * Plays 16-bit samples from memory: the buffer holds them and the sink reads from it while it
 * plays. Both belong to the returned sound, so the caller must keep it for as long as the sound
 * should be heard.
 */
#include "platform/media/qt/QtSampledSound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

std::unique_ptr<SampledSound> QtSampledSound::play(int sampleRate, int channels, const QByteArray& samples)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(format))
        return nullptr;
    std::unique_ptr<QtSampledSound> sound(new QtSampledSound);
    sound->buffer_ = std::make_unique<QBuffer>();
    sound->buffer_->setData(samples);
    sound->buffer_->open(QIODevice::ReadOnly);
    sound->sink_ = std::make_unique<QAudioSink>(device, format);
    QAudioSink* sink = sound->sink_.get();
    // Connected before start so that no state change is missed. The sink turns idle when the
    // buffer has run out, and is stopped then.
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        if (state == QAudio::IdleState)
            sink->stop();
    });
    sink->start(sound->buffer_.get());
    return sound;
}

QtSampledSound::~QtSampledSound()
{
    // Stopped while buffer_, which it reads from, still exists.
    sink_->stop();
}
