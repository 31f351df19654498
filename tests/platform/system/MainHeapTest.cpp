#include "platform/system/MainHeap.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The entry of /proc/self/smaps whose range holds `address`: its header line (range,
// permissions, name) and its fields, the last of them "VmFlags: ...".
QStringList mappingHolding(const void* address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto wanted = reinterpret_cast<std::uintptr_t>(address);
    QStringList entry;
    bool inside = false;
    for (const QString& line : QString::fromLatin1(smaps.readAll()).split(QLatin1Char('\n'))) {
        const QString range = line.section(QLatin1Char(' '), 0, 0);
        bool isHeader = false;
        const std::uintptr_t low = range.section(QLatin1Char('-'), 0, 0).toULongLong(&isHeader, 16);
        if (isHeader && range.contains(QLatin1Char('-'))) {
            if (inside)
                return entry;
            const std::uintptr_t high = range.section(QLatin1Char('-'), 1, 1).toULongLong(nullptr, 16);
            inside = low <= wanted && wanted < high;
        }
        if (inside)
            entry.append(line);
    }
    return entry;
}

struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};

} // namespace

// After the preparation, a window-sized image's block comes from the heap (not a mapping of
// its own) and its pages lie in the span the kernel was asked to back with huge pages.
TEST(MainHeap, WindowSizedBlocksComeFromTheHeapInTheHugePageSpan)
{
    MainHeap::prepareForStart();
    constexpr std::size_t kImageBytes = 6 << 20;
    const std::unique_ptr<char, FreeBlock> image(static_cast<char*>(std::malloc(kImageBytes)));
    ASSERT_TRUE(image);
    // The start of the block may lie before the first 2 MiB boundary of the span.
    const QStringList mapping = mappingHolding(image.get() + kImageBytes - 1);
    ASSERT_FALSE(mapping.isEmpty());
    EXPECT_TRUE(mapping.first().endsWith(QStringLiteral("[heap]"))) << mapping.first().toStdString();
    const QString flags = mapping.last();
    ASSERT_TRUE(flags.startsWith(QStringLiteral("VmFlags:"))) << flags.toStdString();
    EXPECT_TRUE(flags.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QStringLiteral("hg")))
        << flags.toStdString();
}
