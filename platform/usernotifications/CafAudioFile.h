#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

// A Core Audio Format file of 16-bit integer linear PCM (either byte order), the form of
// the application's sound files. Anything else, or a file whose chunks run past its end,
// is not read.
class CafAudioFile {
public:
    static std::optional<CafAudioFile> read(const QByteArray& bytes);

    double sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Interleaved, in the machine's byte order.
    const std::vector<std::int16_t>& samples() const { return samples_; }

private:
    double sampleRate_ = 0;
    int channels_ = 0;
    std::vector<std::int16_t> samples_;
};
