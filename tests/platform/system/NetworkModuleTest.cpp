// The network engine's module is opened on first use; a program without it says so.

#include "platform/system/NetworkModule.h"
#include "platform/system/NetworkEngine.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TestEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(NetworkModuleTest, TheBuiltModuleLoadsOnce)
{
    NetworkEngine* engine = NetworkModule::engine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(NetworkModule::engine(), engine);
}

// Missing, not a shared object, or a module of ours offering another interface: no engine,
// each reason in the log, then what the program goes without.
TEST(NetworkModuleTest, AModuleThatCannotLoadGivesNoEngineAndIsLogged)
{
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("libbroken.so"));
    ASSERT_TRUE(DamagedFile::write(broken, "not a shared object"));
    const QString missing = folder.filePath(QStringLiteral("libmissing.so"));
    const QString other = QStringLiteral(OTHER_MODULE);
    LogCapture log;
    EXPECT_EQ(NetworkModule::load({missing, broken, other}), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("network module %1 cannot be loaded").arg(broken)));
    EXPECT_TRUE(log.contains(QStringLiteral("network module %1 cannot be loaded: it offers no %2")
                                 .arg(other, QStringLiteral(NetworkEngine_iid))));
    EXPECT_TRUE(log.contains(
        QStringLiteral("no network module loads (looked for %1, %2, %3): no download").arg(missing, broken, other)));
}

} // namespace
