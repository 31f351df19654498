/*
 * Tests a cluster by its first code point and by selectors or joiners anywhere in it.
 */
#include "platform/foundation/EmojiCluster.h"

#include <QList>

#include <unicode/uchar.h>

bool EmojiCluster::isEmoji(QStringView cluster)
{
    // An empty cluster yields 0, which has neither property.
    const auto first = UChar32(cluster.toUcs4().value(0));
    return cluster.contains(QChar(0xFE0F)) || u_hasBinaryProperty(first, UCHAR_EMOJI_PRESENTATION)
        || (u_hasBinaryProperty(first, UCHAR_EXTENDED_PICTOGRAPHIC) && cluster.contains(QChar(0x200D)));
}
