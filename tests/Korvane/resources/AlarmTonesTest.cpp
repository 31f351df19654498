// The five shift-alarm sounds, synthesized at build time: each must be a Core Audio Format
// file that a CAF reader accepts (read here chunk by chunk, without the writer's help),
// short, audible and unclipped, and each must sound different.

#include "platform/foundation/Bundle.h"

#include <QDataStream>
#include <QIODevice>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The fields of the "desc" chunk in their order in the file, followed by the decoded samples of
// the "data" chunk.
struct LinearPcm {
    double sampleRate = 0;
    QByteArray formatId;
    quint32 formatFlags = 0;
    quint32 bytesPerPacket = 0;
    quint32 framesPerPacket = 0;
    quint32 channels = 0;
    quint32 bitsPerChannel = 0;
    std::vector<qint16> samples;
};

// Reads the file header and walks every chunk to the end of the file; a chunk that runs
// past the end, a missing "desc" or "data" chunk, or leftover bytes make it unreadable.
std::optional<LinearPcm> readCaf(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::BigEndian);
    in.setFloatingPointPrecision(QDataStream::DoublePrecision);
    // Looks at the next four bytes without moving the stream, so each tag that is accepted needs a
    // skipRawData(4) after it. Near the end of the file it returns fewer bytes, which match no
    // tag.
    auto tag = [&] { return bytes.mid(in.device()->pos(), 4); };
    quint16 version = 0, flags = 0;
    if (tag() != "caff")
        return std::nullopt;
    in.skipRawData(4);
    in >> version >> flags;
    if (version != 1 || flags != 0)
        return std::nullopt;
    LinearPcm pcm;
    bool sawDescription = false, sawData = false;
    while (!in.atEnd()) {
        const QByteArray type = tag();
        in.skipRawData(4);
        qint64 size = 0;
        in >> size;
        const qint64 start = in.device()->pos();
        // The status comes first because a cut-off chunk header leaves size at 0, which would
        // otherwise pass for an empty chunk.
        if (in.status() != QDataStream::Ok || size < 0 || start + size > bytes.size())
            return std::nullopt;
        // 32 bytes are the 8-byte rate, the 4-byte format tag and five 4-byte numbers.
        if (type == "desc" && size == 32) {
            in >> pcm.sampleRate;
            pcm.formatId = tag();
            in.skipRawData(4);
            in >> pcm.formatFlags >> pcm.bytesPerPacket >> pcm.framesPerPacket >> pcm.channels >> pcm.bitsPerChannel;
            sawDescription = true;
        } else if (type == "data" && sawDescription && size >= 4 && size % 2 == 0) {
            in.skipRawData(4); // edit count
            // After the 4-byte edit count each sample takes two bytes: a size of 44104 gives 22050
            // samples, one second at the expected rate.
            for (qint64 i = 0; i < (size - 4) / 2; ++i) {
                qint16 sample = 0;
                in >> sample;
                pcm.samples.push_back(sample);
            }
            sawData = true;
        }
        // Goes to the chunk's declared end whatever was read, which is also how chunks of other
        // types are passed over.
        in.device()->seek(start + size);
    }
    if (!sawDescription || !sawData || in.status() != QDataStream::Ok)
        return std::nullopt;
    return pcm;
}

// Needs at least one sample, since an empty list divides zero by zero. The sum is a double because
// two full-scale squares already exceed a 32-bit integer.
double rms(const std::vector<qint16>& samples)
{
    double sum = 0;
    for (qint16 sample : samples)
        sum += double(sample) * sample;
    return std::sqrt(sum / double(samples.size()));
}

class AlarmTone : public testing::TestWithParam<int> {
protected:
    static QString name(int number) { return QStringLiteral("Clock-Alarm0%1").arg(number); }
    static std::optional<LinearPcm> tone(int number)
    {
        const auto bytes = Bundle::mainBundle().dataForResource(name(number), QStringLiteral("caf"));
        // A missing resource and an unreadable one both give nullopt, so the caller's message
        // names both.
        return bytes ? readCaf(*bytes) : std::nullopt;
    }
};

} // namespace

TEST_P(AlarmTone, IsAShortAudibleLinearPcmCafFile)
{
    const auto pcm = tone(GetParam());
    ASSERT_TRUE(pcm) << name(GetParam()).toStdString() << " is missing or no CAF file";
    EXPECT_EQ(pcm->formatId, QByteArray("lpcm"));
    EXPECT_EQ(pcm->formatFlags, 0u) << "integer samples, big-endian";
    EXPECT_EQ(pcm->channels, 1u);
    EXPECT_EQ(pcm->bitsPerChannel, 16u);
    EXPECT_EQ(pcm->bytesPerPacket, 2u);
    EXPECT_EQ(pcm->framesPerPacket, 1u);
    EXPECT_EQ(pcm->sampleRate, 22050.0);
    // At 22050 samples a second the limits below mean 11025 to 66150 samples.
    const double seconds = double(pcm->samples.size()) / pcm->sampleRate;
    EXPECT_GE(seconds, 0.5);
    EXPECT_LE(seconds, 3.0) << "an alarm repeats every 9 s and must not overlap itself";
    EXPECT_GT(rms(pcm->samples), 1000.0) << "audible";
    const auto [low, high] = std::minmax_element(pcm->samples.begin(), pcm->samples.end());
    // A sample at either end of the 16-bit range counts as clipped, so both extremes are excluded.
    EXPECT_GT(*low, -32768);
    EXPECT_LT(*high, 32767) << "not clipped";
    EXPECT_EQ(pcm->samples.front(), 0) << "starts without a click";
}

// The upper bound is left out, so this runs tones 1 to 5.
INSTANTIATE_TEST_SUITE_P(FiveTones, AlarmTone, testing::Range(1, 6),
                         [](const auto& info) { return "Tone" + std::to_string(info.param); });

TEST(AlarmTones, SoundDifferent)
{
    std::vector<std::vector<qint16>> tones;
    for (int number = 1; number <= 5; ++number) {
        const auto bytes = Bundle::mainBundle().dataForResource(QStringLiteral("Clock-Alarm0%1").arg(number), "caf");
        ASSERT_TRUE(bytes);
        // An unreadable tone becomes an empty list, so two of them would compare equal and fail
        // below; a single one is caught by the test for each tone.
        tones.push_back(readCaf(*bytes).value_or(LinearPcm{}).samples);
    }
    // Compares each pair once, ten pairs for five tones.
    for (std::size_t a = 0; a < tones.size(); ++a)
        for (std::size_t b = a + 1; b < tones.size(); ++b)
            EXPECT_NE(tones[a], tones[b]) << "tones " << a + 1 << " and " << b + 1;
}

TEST(CafReader, RefusesTruncatedAndForeignFiles)
{
    const QByteArray whole = *Bundle::mainBundle().dataForResource(QStringLiteral("Clock-Alarm01"), "caf");
    // The whole file has to be readable first, or the refusals below would prove nothing about the
    // damage done to it.
    ASSERT_TRUE(readCaf(whole));
    EXPECT_FALSE(readCaf(whole.left(whole.size() - 1))) << "data chunk runs past the end";
    // Eight bytes are just the file header: the tag, the version and the flags. The chunk loop
    // never runs, and the missing chunks cause the refusal.
    EXPECT_FALSE(readCaf(whole.left(8))) << "no chunks";
    QByteArray riff = whole;
    // Only the leading tag changes, so the refusal can come from nothing else.
    riff.replace(0, 4, "RIFF");
    EXPECT_FALSE(readCaf(riff));
}
