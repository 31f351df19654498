/*
 * Checks how AudioPlayer makes players from a file: failure gives a null pointer and a reason, and
 * a replaced factory takes over the making. What a readable file yields depends on the audio
 * outputs of the machine, so that test accepts either outcome.
 */
#include "platform/media/AudioPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(AudioPlayerTest, AFileThatCannotBeReadMakesNoPlayerAndSaysWhy)
{
    QTemporaryDir folder;
    // The second path is a folder: it exists, so a check for existence alone would let it through.
    for (const QString& path : {folder.filePath(QStringLiteral("missing.caf")), folder.path()}) {
        QString error;
        EXPECT_EQ(AudioPlayer::playerWithContentsOfFile(path, &error), nullptr) << path.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}

// Without an audio output (a headless machine) the player cannot be made; with one it is.
TEST(AudioPlayerTest, AReadableFileNeedsAnAudioOutput)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tone.caf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These four bytes are no playable sound. Making a player needs only a readable file, and play
    // is not called here.
    file.write("caff");
    file.close();
    QString error;
    const auto player = AudioPlayer::playerWithContentsOfFile(path, &error);
    if (QMediaDevices::audioOutputs().isEmpty()) {
        EXPECT_EQ(player, nullptr);
        EXPECT_EQ(error, QStringLiteral("There is no audio output."));
    } else {
        ASSERT_NE(player, nullptr);
        player->stop();
        EXPECT_FALSE(player->isPlaying());
    }
}

// Does nothing, so the factory test needs no audio output.
class FakePlayer : public AudioPlayer {
public:
    void play() override {}
    void stop() override {}
    bool isPlaying() const override { return false; }
};

TEST(AudioPlayerTest, AReplacedFactoryMakesThePlayersUntilItIsRemoved)
{
    QStringList asked;
    // The factory refers to the local list by reference, so it must be removed before this test
    // ends.
    AudioPlayer::setFactory([&asked](const QString& path, QString*) {
        asked << path;
        return std::make_unique<FakePlayer>();
    });
    EXPECT_NE(AudioPlayer::playerWithContentsOfFile(QStringLiteral("/nowhere.caf")), nullptr);
    AudioPlayer::setFactory({});
    // The usual way is back: the file does not exist, so there is no player, and the list still
    // holds just the one earlier request.
    EXPECT_EQ(AudioPlayer::playerWithContentsOfFile(QStringLiteral("/nowhere.caf")), nullptr);
    EXPECT_EQ(asked, QStringList{QStringLiteral("/nowhere.caf")});
}

} // namespace
