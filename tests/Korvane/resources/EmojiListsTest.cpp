// The emoji picker's two lists, made at build time from the Unicode emoji test file.

#include "platform/foundation/Bundle.h"
#include "tests/support/Fixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each of these two names serves as an output file name handed to the generator and as the
// resource name looked up in the bundle, so a rename has to reach the build as well as this test.
const QString kCategories = QStringLiteral("Emoji_iOS12.1_iPhone_Categories_8");
const QString kEmojis = QStringLiteral("Emoji_iOS12.1_iPhone_EmojisInCate_1577");

// What one run of the generator left behind. An exit code of -1 stands for a run that did not end
// normally, and a list that could not be opened or parsed is a null document.
struct Generated {
    int exitCode = -1;
    QString errors;
    QJsonDocument categories;
    QJsonDocument emojis;
};

// Runs the generator script in a cmake process of its own, then reads both lists back from the
// output folder. The definitions stand before -P because cmake hands a script only those that
// precede it.
Generated generate(const QString& input, const QString& outputDir)
{
    QProcess cmake;
    cmake.start(QStringLiteral(KORVANE_CMAKE_COMMAND),
                {"-DINPUT=" + input, "-DOUTPUT_DIR=" + outputDir, "-DCATEGORIES_NAME=" + kCategories,
                 "-DEMOJIS_NAME=" + kEmojis, "-P", QStringLiteral(KORVANE_EMOJI_LISTS_SCRIPT)});
    cmake.waitForFinished(60000);
    Generated result;
    result.exitCode = cmake.exitStatus() == QProcess::NormalExit ? cmake.exitCode() : -1;
    result.errors = QString::fromUtf8(cmake.readAllStandardError());
    // A missing file becomes a null document, whose array and object are empty, so a failed run
    // shows up as a failed comparison and not as a crash.
    auto read = [&](const QString& name) {
        QFile file(outputDir + "/" + name + ".json");
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
    };
    result.categories = read(kCategories);
    result.emojis = read(kEmojis);
    return result;
}

// The lines of the real test file, read here without the generator's help.
QStringList emojiTestLines()
{
    QFile file(QStringLiteral(KORVANE_EMOJI_TEST_FILE));
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with a
    // result does not allow.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << KORVANE_EMOJI_TEST_FILE;
    return QString::fromUtf8(file.readAll()).split('\n');
}

} // namespace

TEST(EmojiListGenerator, KeepsFullyQualifiedEmojiPerGroupInFileOrderWithoutComponents)
{
    QTemporaryDir output;
    const Generated generated = generate(QStringLiteral(KORVANE_FIXTURES_DIR "/emoji-test-sample.txt"), output.path());
    ASSERT_EQ(generated.exitCode, 0) << generated.errors.toStdString();

    // Component is not offered; a group holding only unqualified forms has nothing to pick.
    EXPECT_EQ(generated.categories.array(), QJsonArray({"Smileys & Emotion", "People & Body", "Flags"}));
    // Objects compare without regard to the order of their keys, so group order is checked by the
    // categories array above. Within a group the emoji are arrays, and there order counts.
    const QJsonObject expected{
        {"Smileys & Emotion", QJsonArray{QStringLiteral("😀"), QStringLiteral("☺️")}},
        {"People & Body", QJsonArray{QStringLiteral("👋🏽")}},
        {"Flags", QJsonArray{QStringLiteral("#️⃣"), QStringLiteral("🏴󠁧󠁢󠁥󠁮󠁧󠁿")}},
    };
    EXPECT_EQ(generated.emojis.object(), expected);
}

// The input path lies in a temporary folder just created, so it cannot exist. Besides failing, the
// run has to name both the path and the package that provides the file, and leave no categories
// list behind.
TEST(EmojiListGenerator, StopsWithTheMissingPackageNamedWhenTheTestFileIsMissing)
{
    QTemporaryDir output;
    const Generated generated = generate(output.path() + "/no-such-emoji-test.txt", output.path());
    EXPECT_NE(generated.exitCode, 0);
    EXPECT_TRUE(generated.errors.contains("no-such-emoji-test.txt")) << generated.errors.toStdString();
    EXPECT_TRUE(generated.errors.contains("unicode-data")) << generated.errors.toStdString();
    EXPECT_FALSE(QFile::exists(output.path() + "/" + kCategories + ".json"));
}

TEST(EmojiListsInTheBundle, NameTheTestFilesGroupsInOrderWithoutComponent)
{
    QStringList groups;
    // Anchored at the line start: "# group: Flags" yields "Flags", while a "# subgroup:" line does
    // not match.
    static const QRegularExpression header(QStringLiteral("^# group: (.+)$"));
    for (const QString& line : emojiTestLines()) {
        const auto match = header.match(line);
        if (match.hasMatch() && match.captured(1) != QLatin1String("Component"))
            groups.append(match.captured(1));
    }
    // Guards the comparison below, which two empty lists would also pass.
    ASSERT_GE(groups.size(), 8);
    EXPECT_EQ(Bundle::mainBundle().propertyListResource(kCategories).toStringList(), groups);
    EXPECT_FALSE(Bundle::mainBundle().propertyListResource(kEmojis).toMap().contains("Component"));
}

TEST(EmojiListsInTheBundle, HoldEveryFullyQualifiedEmojiAndNoOtherForm)
{
    int fullyQualified = 0;
    // The semicolon ties the match to the status column, so comment lines that merely mention the
    // status are not counted. "unqualified" and "minimally-qualified" do not contain the searched
    // text either.
    for (const QString& line : emojiTestLines())
        fullyQualified += line.contains(QLatin1String("; fully-qualified")) ? 1 : 0;
    const QVariantMap lists = Bundle::mainBundle().propertyListResource(kEmojis).toMap();
    QStringList all;
    for (const QVariant& list : lists)
        all += list.toStringList();
    // The count has to be compared first, since removeDuplicates() changes the list. An equal
    // count with nothing removed means that no emoji is listed twice to make up for one left out.
    EXPECT_EQ(all.size(), fullyQualified);
    EXPECT_EQ(all.removeDuplicates(), 0);

    EXPECT_TRUE(all.contains(QStringLiteral("☺️")));
    EXPECT_FALSE(all.contains(QStringLiteral("☺"))) << "the unqualified form";
    EXPECT_FALSE(all.contains(QStringLiteral("🏻"))) << "a skin tone alone is a component";
    // value(0) gives an empty string for an empty list, so a missing group fails here without an
    // out-of-range access.
    EXPECT_EQ(lists.value("Smileys & Emotion").toStringList().value(0), QStringLiteral("😀"));
    EXPECT_TRUE(lists.value("People & Body").toStringList().contains(QStringLiteral("👩‍💻")));
}
