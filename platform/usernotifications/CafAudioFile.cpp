/*
 * Parses a CAF file held in memory into interleaved 16-bit samples. One pass over the chunks picks
 * out the format description and the audio data, in whichever order they come, and the two are
 * checked against each other only after the last chunk. Chunks of other types are stepped over.
 */
#include "platform/usernotifications/CafAudioFile.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 kLittleEndianFlag = 1u << 1;
constexpr quint32 kFloatFlag = 1u << 0;

struct Description {
    double sampleRate = 0;
    QByteArray formatId;
    quint32 flags = 0, bytesPerPacket = 0, framesPerPacket = 0, channels = 0, bits = 0;

    // A packet must be exactly one 16-bit frame, so stereo needs bytesPerPacket 4. With at least
    // one channel it cannot be zero, which read() relies on when it divides by it.
    bool isReadable() const
    {
        return formatId == "lpcm" && !(flags & kFloatFlag) && bits == 16 && channels >= 1 && channels <= 8
            && framesPerPacket == 1 && bytesPerPacket == 2 * channels && sampleRate >= 1000 && sampleRate <= 384000;
    }
};

QByteArray readTag(QDataStream& in)
{
    QByteArray tag(4, '\0');
    return in.readRawData(tag.data(), 4) == 4 ? tag : QByteArray();
}

} // namespace

std::optional<CafAudioFile> CafAudioFile::read(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::BigEndian);
    in.setFloatingPointPrecision(QDataStream::DoublePrecision);
    quint16 version = 0, fileFlags = 0;
    if (readTag(in) != "caff")
        return std::nullopt;
    in >> version >> fileFlags;
    if (version != 1)
        return std::nullopt;
    std::optional<Description> description;
    std::optional<QByteArray> data;
    while (!in.atEnd()) {
        const QByteArray type = readTag(in);
        qint64 size = -1;
        in >> size;
        const qint64 start = in.device()->pos();
        // The size is compared with the bytes left instead of being added to start, so a huge
        // value cannot overflow. Stray bytes too few for a chunk header fail here as well.
        if (in.status() != QDataStream::Ok || size < 0 || size > bytes.size() - start)
            return std::nullopt;
        if (type == "desc" && size == 32) {
            Description read;
            in >> read.sampleRate;
            read.formatId = readTag(in);
            in >> read.flags >> read.bytesPerPacket >> read.framesPerPacket >> read.channels >> read.bits;
            description = read;
        } else if (type == "data" && size >= 4) {
            data = bytes.mid(start + 4, size - 4); // after the edit count
        }
        // Seeks from the chunk's start, so the next header is found however much of this body was
        // read.
        in.device()->seek(start + size);
    }
    if (!description || !data || !description->isReadable() || data->size() % description->bytesPerPacket != 0)
        return std::nullopt;
    CafAudioFile file;
    file.sampleRate_ = description->sampleRate;
    file.channels_ = int(description->channels);
    QDataStream samples(*data);
    // The bytes 34 12 give 0x1234 with the flag set and 0x3412 without it.
    samples.setByteOrder(description->flags & kLittleEndianFlag ? QDataStream::LittleEndian : QDataStream::BigEndian);
    file.samples_.resize(std::size_t(data->size() / 2));
    for (std::int16_t& sample : file.samples_) {
        qint16 value = 0;
        samples >> value;
        sample = value;
    }
    return file;
}
