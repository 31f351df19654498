// Names and addresses inside wrapped texts: no line ends inside them, the text reads the
// same, and the words around them still wrap.
#include "platform/ui/UnbrokenText.h"

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

// U+2060 has no width and forbids a line break where it stands. The tests strip it before
// comparing, because the wrapped text may differ from the plain one in nothing else.
constexpr QChar kWordJoiner(0x2060);


// Measuring and wrapping must use the same font, or the widths tried below would not match the
// lines produced.
QFont messageFont()
{
    QFont font;
    font.setPixelSize(13);
    return font;
}

// At every width the name fits in, some line holds the whole name.
void expectNeverSplit(const QString& shown, const QString& name)
{
    const QFont font = messageFont();
    const double nameWidth = QFontMetricsF(font).horizontalAdvance(name);
    // Starts at the first whole width above the name's own, so a name 62.4 wide is tried from 63
    // to 400. A name wider than 400 would be tried at no width.
    for (int width = int(nameWidth) + 1; width <= 400; ++width) {
        const QStringList lines = UnbrokenText::wrappedLines(shown, font, width);
        const bool whole = std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(name); });
        ASSERT_TRUE(whole) << "split at " << width << ": " << lines.join(" | ").toStdString();
    }
}

TEST(UnbrokenTextTest, AnInsertedNameIsNeverSplitAndReadsTheSame)
{
    const QString name = QStringLiteral("xdg-email");
    const QString templates[] = {
        QStringLiteral("The mail has been handed to your mail program without the calendar image: attaching "
                       "it needs %1. Save keeps the mail with the image."),
        QString::fromUtf8("カレンダーの画像を添付せずにメールをメールソフトに渡しました。画像の添付には %1 "
                          "が必要です。「保存」で画像付きのメールを残せます。"),
    };
    for (const QString& text : templates) {
        const QString shown = text.arg(UnbrokenText::whole(name));
        // remove() edits in place, so it works on a copy and the joiners stay in the text that is
        // wrapped next.
        EXPECT_EQ(QString(shown).remove(kWordJoiner), text.arg(name));
        expectNeverSplit(shown, name);
    }
}

TEST(UnbrokenTextTest, AddressesStayWholeWhileTheWordsAroundThemWrap)
{
    const struct {
        QString text;
        QString address;
    } cases[] = {
        {QStringLiteral("Korvane 1.0.0, the calendar for shift work: https://korvane.app"),
         QStringLiteral("https://korvane.app")},
        {QString::fromUtf8("シフト勤務のためのカレンダー Korvane 1.0.0：https://korvane.app/news?id=1&lang=ja"),
         QStringLiteral("https://korvane.app/news?id=1&lang=ja")},
        {QStringLiteral("Write to support-desk@korvane.app or mailto:team@korvane.app when it fails."),
         QStringLiteral("support-desk@korvane.app")},
        {QStringLiteral("Write to support-desk@korvane.app or mailto:team@korvane.app when it fails."),
         QStringLiteral("mailto:team@korvane.app")},
    };
    for (const auto& [text, address] : cases) {
        SCOPED_TRACE(text.toStdString());
        const QString shown = UnbrokenText::addressesKeptWhole(text);
        EXPECT_EQ(QString(shown).remove(kWordJoiner), text);
        expectNeverSplit(shown, address);
        const double addressWidth = QFontMetricsF(messageFont()).horizontalAdvance(address);
        // Just above the address's width the other words need lines of their own. Fewer than two
        // lines would mean that the whole text had been glued together.
        EXPECT_GE(UnbrokenText::wrappedLines(shown, messageFont(), addressWidth + 1).size(), 2) << "the rest no longer wraps";
    }
    // A hyphen alone does not make an address: "well-known" comes back without joiners, and the
    // text is equal as it stands.
    EXPECT_EQ(UnbrokenText::addressesKeptWhole(QStringLiteral("No address, well-known words.")),
              QStringLiteral("No address, well-known words."));
}

} // namespace
