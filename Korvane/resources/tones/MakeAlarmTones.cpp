// Writes the five shift-alarm sounds, "Clock-Alarm01.caf" to "Clock-Alarm05.caf", into the
// folder given as the only argument. Each is a short synthesized tone in Core Audio Format:
// the file header, a "desc" chunk for 16-bit big-endian linear PCM, mono, 22,050 Hz, and a
// "data" chunk. The chunk layout is written here because no encoder on the build machine
// writes CAF; the resource tests read every file back chunk by chunk.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr double kSampleRate = 22050;
constexpr double kPeak = 0.6 * 32767;

// One beep: a frequency over a span of the tone, with short fades so it does not click.
struct Beep {
    double startSeconds;
    double lengthSeconds;
    double startHz;
    double endHz;  // a glide when it differs from startHz
    bool ringsOut; // a bell's decay instead of a flat level
};

struct Tone {
    const char* fileName;
    double lengthSeconds;
    std::vector<Beep> beeps;
};

const std::array<Tone, 5> kTones = {{
    {"Clock-Alarm01.caf", 1.2, {{0.0, 0.18, 880, 880, false}, {0.3, 0.18, 880, 880, false}}},
    {"Clock-Alarm02.caf", 1.2, {{0.0, 0.5, 600, 1200, false}, {0.6, 0.5, 600, 1200, false}}},
    {"Clock-Alarm03.caf",
     1.2,
     {{0.0, 0.1, 1000, 1000, false}, {0.2, 0.1, 1000, 1000, false}, {0.4, 0.1, 1000, 1000, false}}},
    {"Clock-Alarm04.caf",
     1.2,
     {{0.0, 0.25, 660, 660, false}, {0.3, 0.25, 880, 880, false}, {0.6, 0.25, 660, 660, false}}},
    {"Clock-Alarm05.caf", 1.5, {{0.0, 1.4, 1320, 1320, true}}},
}};

double envelope(const Beep& beep, double t)
{
    constexpr double kFadeSeconds = 0.01;
    const double fade = std::min({1.0, t / kFadeSeconds, (beep.lengthSeconds - t) / kFadeSeconds});
    return beep.ringsOut ? fade * std::exp(-3.0 * t / beep.lengthSeconds) : fade;
}

// The phase integrates the frequency so a glide stays continuous.
double beepSample(const Beep& beep, double t)
{
    const double sweep = (beep.endHz - beep.startHz) / beep.lengthSeconds;
    const double phase = 2 * std::numbers::pi * (beep.startHz * t + sweep * t * t / 2);
    return envelope(beep, t) * std::sin(phase);
}

std::vector<std::int16_t> synthesize(const Tone& tone)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(tone.lengthSeconds * kSampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double seconds = static_cast<double>(i) / kSampleRate;
        double value = 0;
        for (const Beep& beep : tone.beeps) {
            const double t = seconds - beep.startSeconds;
            if (t >= 0 && t < beep.lengthSeconds)
                value += beepSample(beep, t);
        }
        samples[i] = static_cast<std::int16_t>(std::lround(kPeak * value));
    }
    return samples;
}

class BigEndianWriter {
public:
    explicit BigEndianWriter(std::ofstream& out) : out_(out) {}
    void tag(const char (&fourCharacters)[5]) { out_.write(fourCharacters, 4); }
    template <typename Integer>
    void integer(Integer value)
    {
        using Unsigned = std::make_unsigned_t<Integer>;
        const auto bits = static_cast<Unsigned>(value);
        for (int shift = 8 * (sizeof(Integer) - 1); shift >= 0; shift -= 8)
            out_.put(static_cast<char>((bits >> shift) & 0xFF));
    }
    void float64(double value) { integer(std::bit_cast<std::uint64_t>(value)); }

private:
    std::ofstream& out_;
};

bool writeCaf(const std::string& path, const std::vector<std::int16_t>& samples)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    BigEndianWriter writer(out);
    writer.tag("caff");
    writer.integer<std::uint16_t>(1); // file version
    writer.integer<std::uint16_t>(0); // file flags
    writer.tag("desc");
    writer.integer<std::int64_t>(32);
    writer.float64(kSampleRate);
    writer.tag("lpcm");
    writer.integer<std::uint32_t>(0);  // format flags: integer samples, big-endian
    writer.integer<std::uint32_t>(2);  // bytes per packet
    writer.integer<std::uint32_t>(1);  // frames per packet
    writer.integer<std::uint32_t>(1);  // channels
    writer.integer<std::uint32_t>(16); // bits per channel
    writer.tag("data");
    writer.integer<std::int64_t>(4 + 2 * static_cast<std::int64_t>(samples.size()));
    writer.integer<std::uint32_t>(0); // edit count
    for (std::int16_t sample : samples)
        writer.integer(sample);
    out.close();
    return !out.fail();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    for (const Tone& tone : kTones) {
        const std::string path = std::string(argv[1]) + "/" + tone.fileName;
        if (!writeCaf(path, synthesize(tone))) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
