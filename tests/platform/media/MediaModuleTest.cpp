/*
 * Checks how the media engine is loaded from a shared library: the same engine for repeated
 * requests, null and a log entry when no candidate loads, and a candidate list that starts beside
 * the running program.
 */
#include "platform/media/MediaModule.h"

#include "platform/media/MediaEngine.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(MediaModuleTest, TheBuiltModuleLoadsOnceAndGivesTheEngine)
{
    MediaEngine* engine = MediaModule::engine();
    ASSERT_NE(engine, nullptr);
    // The pointers themselves are compared, so a second request may not hand out another engine.
    EXPECT_EQ(MediaModule::engine(), engine);
    EXPECT_NE(engine->makePlayerBackend(), nullptr);
}

// A program whose module is missing or broken plays nothing, says so and goes on.
TEST(MediaModuleTest, AModuleThatCannotLoadGivesNoEngineAndIsLogged)
{
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("libbroken.so"));
    ASSERT_TRUE(DamagedFile::write(broken, "not a shared object"));
    const QString missing = folder.filePath(QStringLiteral("libmissing.so"));
    LogCapture log;
    // One call covers both failures: a path with no file, then a file that exists but holds plain
    // text.
    EXPECT_EQ(MediaModule::load({missing, broken}), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("media module %1 cannot be loaded").arg(broken)));
    EXPECT_TRUE(log.contains(QStringLiteral("no media module loads")));
}

TEST(MediaModuleTest, ItIsLookedForNextToTheProgramFirst)
{
    const QStringList candidates = MediaModule::candidates();
    ASSERT_EQ(candidates.size(), 2);
    EXPECT_EQ(QFileInfo(candidates[0]).absolutePath(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(QFileInfo(candidates[0]).fileName(), QFileInfo(candidates[1]).fileName());
    // The second candidate must exist on disk; the one beside the program may be absent.
    EXPECT_TRUE(QFileInfo::exists(candidates[1]));
}

} // namespace
