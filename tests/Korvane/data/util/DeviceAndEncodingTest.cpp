/*
 * Checks device naming, Base64 conversion and two application helpers, mostly through tables of
 * input and expected result. Device names are looked up from identifier strings passed in, so
 * these cases do not depend on the machine, apart from one test that asks the running system. The
 * Base64 tests feed encoded text back into the decoder, which ties the line breaks of one to the
 * skipping rules of the other. The application tests change shared state, the locale and the URL
 * handler, and put it back themselves.
 */
#include "Korvane/data/util/Base64EncDec.h"
#include "Korvane/data/util/KVNAppUtil.h"
#include "Korvane/data/util/UIDeviceHardware.h"
#include "platform/system/URLOpener.h"
#include "tests/support/TestEnvironment.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

TEST(Device, MarketingNamesFromTheTableOrTheFamilyInTheIdentifier)
{
    // Identifiers missing from the table fall back to their family, so "iPhone12,1" is just
    // "iPhone". Matching is case-sensitive, which makes "iphone10,3" unknown. Names are compared
    // exactly, including the trailing blank in "iPad1 ".
    struct Case {
        const char* machine;
        const char* name;
    } cases[] = {
        {"iPhone10,3", "iPhoneX"}, {"iPhone10,6", "iPhoneX"},   {"iPhone11,8", "iPhoneXR"}, {"iPad1,1", "iPad1 "},
        {"iPad6,12", "iPad5th"},   {"iPod7,1", "iPodTouch6th"}, {"x86_64", "Simulator"},    {"i386", "Simulator"},
        {"iPhone12,1", "iPhone"},  {"iPad13,4", "iPad"},        {"iPod9,1", "iPodTouch"},   {"arm64", "Unknown"},
        {"", "Unknown"},           {"iphone10,3", "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIDeviceHardware::deviceNameForMachine(c.machine), c.name) << c.machine;
}

TEST(Device, ModelNamesAndSimulatorsByScreenWidth)
{
    // An identifier that is not recognised comes back unchanged, unlike the marketing name, which
    // turns into "Unknown". For the two simulator identifiers the width decides: 375 and 390 mean
    // a phone, 768 a pad.
    struct Case {
        const char* identifier;
        double width;
        const char* name;
    } cases[] = {
        {"iPhone1,1", 375, "iPhone 1G"},
        {"iPhone3,2", 375, "iPhone 4 (GSM Rev A)"},
        {"iPhone7,1", 375, "iPhone 6 Plus"},
        {"iPad2,4", 768, "iPad 2 (Rev A)"},
        {"iPad4,9", 768, "iPad mini 3G (Cellular)"},
        {"iPod5,1", 320, "iPod touch 5G"},
        {"iPhone12,1", 375, "iPhone12,1"},
        {"iphone7,1", 375, "iphone7,1"},
        {"x86_64", 375, "iPhone Simulator"},
        {"x86_64", 768, "iPad Simulator"},
        {"i386", 390, "iPhone Simulator"},
        {"aarch64", 390, "aarch64"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIDeviceHardware::modelNameForModelIdentifier(c.identifier, c.width), c.name) << c.identifier;
}

TEST(Device, FamiliesByIdentifierPrefix)
{
    struct Case {
        const char* identifier;
        UIDeviceHardware::DeviceFamily family;
    } cases[] = {
        {"iPhone7,1", UIDeviceHardware::iPhone}, {"iPod5,1", UIDeviceHardware::iPod},
        {"iPad4,2", UIDeviceHardware::iPad},     {"AppleTV5,3", UIDeviceHardware::Unknown},
        {"x86_64", UIDeviceHardware::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIDeviceHardware::deviceFamilyForModelIdentifier(c.identifier), c.family) << c.identifier;
    // Pins the number itself, so a family inserted ahead of this one that shifts its value is
    // noticed.
    EXPECT_EQ(int(UIDeviceHardware::Unknown), 4);
}

TEST(Device, ThisMachineAnswersWithItsMachineField)
{
    // The value depends on the machine running the test, so it is checked for presence and
    // agreement, not for a fixed name.
    EXPECT_FALSE(UIDeviceHardware::modelIdentifier().isEmpty());
    EXPECT_EQ(UIDeviceHardware::getSysInfoByName("hw.machine"), UIDeviceHardware::modelIdentifier());
    EXPECT_TRUE(UIDeviceHardware::getSysInfoByName("hw.nosuchvalue").isEmpty());
}

QByteArray bytes(int count)
{
    QByteArray data(count, '\0');
    // The step 37 is odd, so the low byte does not repeat within 256 positions: 11, 48, 85 and so
    // on, wrapping from 233 to 14. Lost, repeated or swapped bytes therefore show up in a round
    // trip.
    for (int i = 0; i < count; ++i)
        data[i] = char(i * 37 + 11);
    return data;
}

TEST(Base64, EncodingBreaksLinesAfter76Characters)
{
    // 57 bytes make 19 groups of four characters, exactly 76, and a break follows even when
    // nothing comes after it. 56 bytes also give 76 characters, but the last group is padded and
    // no break is written.
    struct Case {
        int bytes;
        int lines;          // complete 76-character lines
        qsizetype lastLine; // characters after the last break
        bool endsWithBreak;
    } cases[] = {
        {0, 0, 0, false},  {1, 0, 4, false},  {56, 0, 76, false}, {57, 1, 0, true},
        {58, 1, 4, false}, {114, 2, 0, true}, {115, 2, 4, false},
    };
    for (const Case& c : cases) {
        const QString text = Base64EncDec::stringEncodedWithBase64(bytes(c.bytes));
        const QStringList lines = text.split("\r\n");
        // Splitting keeps empty parts, so a text ending in a break has an empty last line, and the
        // empty text still counts as one line.
        EXPECT_EQ(lines.size(), c.lines + 1) << c.bytes;
        for (int i = 0; i < c.lines; ++i)
            EXPECT_EQ(lines[i].size(), 76) << c.bytes;
        EXPECT_EQ(lines.last().size(), c.lastLine) << c.bytes;
        EXPECT_EQ(text.endsWith("\r\n"), c.endsWithBreak) << c.bytes;
        EXPECT_EQ(Base64EncDec::dataWithBase64String(text), bytes(c.bytes)) << c.bytes;
    }
    EXPECT_TRUE(Base64EncDec::stringEncodedWithBase64(bytes(58)).endsWith("=="));
    EXPECT_EQ(Base64EncDec::stringEncodedWithBase64("Man"), "TWFu");
    EXPECT_EQ(Base64EncDec::stringEncodedWithBase64("Ma"), "TWE=");
    EXPECT_EQ(Base64EncDec::stringEncodedWithBase64("M"), "TQ==");
}

TEST(Base64, DecodingSkipsForeignCharactersAndStopsAtThePad)
{
    // Leftover bits that do not fill a byte are dropped: "TWE" holds 18 bits and gives two bytes,
    // while "T" holds 6 and gives none. Data after a pad is ignored, so "=TWFu" decodes to
    // nothing.
    struct Case {
        QString text;
        QByteArray data;
    } cases[] = {
        {"TWFu", "Man"}, {"TQ==", "M"},     {"TWE", "Ma"},
        {"TWE=", "Ma"},  {"TQ==TWFu", "M"}, {" T W\r\nF u ", "Man"},
        {"", ""},        {"T", ""},         {"TWFu!@#$TWFu", "ManMan"},
        {"=TWFu", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Base64EncDec::dataWithBase64String(c.text), c.data) << c.text.toStdString();

    // The length limits the input, so the second "TWFu" is not decoded.
    EXPECT_EQ(Base64EncDec::dataWithBase64CString("TWFuTWFu", 4), "Man");
    // A character outside ASCII makes the whole text fail, even after a valid group. That result
    // differs from the empty data that an empty text gives.
    EXPECT_EQ(Base64EncDec::dataWithBase64String(QString::fromUtf8("TWFu é")), std::nullopt);

    QByteArray random(300, '\0');
    // The fixed seed gives the same 300 bytes on each run, so a failure can be repeated.
    QRandomGenerator generator(7);
    for (char& byte : random)
        byte = char(generator.bounded(256));
    const QString encoded = Base64EncDec::stringEncodedWithBase64(random);
    EXPECT_EQ(Base64EncDec::dataWithBase64String(encoded), random);
    EXPECT_EQ(Base64EncDec::dataWithBase64String(QString(encoded).remove("\r\n")), random);
}

TEST(Base64, AlphabetPositions)
{
    // The last two characters would pass for "A" (0x41) if the code were narrowed: 0x00C1 by
    // masking to seven bits, 0x0141 by keeping only the low byte.
    struct Case {
        QChar character;
        int index;
    } cases[] = {{'A', 0},  {'Z', 25}, {'a', 26},  {'z', 51},      {'0', 52},           {'9', 61},          {'+', 62},
                 {'/', 63}, {'=', -1}, {'\n', -1}, {QChar(0), -1}, {QChar(0x00C1), -1}, {QChar(0x0141), -1}};
    for (const Case& c : cases)
        EXPECT_EQ(Base64EncDec::indexOfBase64Char(c.character), c.index) << int(c.character.unicode());
}

TEST(AppUtil, JapaneseIsDecidedByTheLanguageAlone)
{
    struct Case {
        const char* locale;
        bool japanese;
    } cases[] = {{"ja", true}, {"ja_JP", true}, {"ja_US", true}, {"en_JP", false}, {"en_US", false}};
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so each case sets its own locale.
        ScopedLocale locale(c.locale);
        EXPECT_EQ(KVNAppUtil::isJapaneseLanguage(), c.japanese) << c.locale;
    }
}

TEST(AppUtil, OpeningTheSettingsPageGoesThroughTheURLOpener)
{
    QList<QUrl> handed;
    const auto previous = URLOpener::shared().setHandler([&](const QUrl& url, URLOpener::Completion done) {
        handed << url;
        done(true);
    });
    KVNAppUtil::openAppSettings();
    // Restored before the assertions because the test's handler refers to the local list, and a
    // failing ASSERT would leave the function with that handler still installed.
    URLOpener::shared().setHandler(previous);
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed.first(), URLOpener::openSettingsURL());
    EXPECT_EQ(URLOpener::shared().openedURLs().last(), URLOpener::openSettingsURL());
}

}
