#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

extern char** environ;

#ifdef KORVANE_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

namespace {

// The day every test lives in, unless it sets its own (ScopedNow): mid-month, mid-week, and
// 11:00 in Tokyo and 02:00 in UTC, the zones of the tests that read today, so no run crosses
// into another day.
constexpr const char* kClockStart = "2026-05-13T02:00:00Z";

// Host variables that change what a program shows or computes: the language, the region
// formats, the zone, the fonts and the screen's scaling.
bool isHostSurrounding(const char* entry)
{
    static const char* const prefixes[] = {"LC_",
                                           "LANGUAGE=",
                                           "KORVANE_LOCALE=",
                                           "FONTCONFIG_",
                                           "QT_SCALE_",
                                           "QT_SCREEN_SCALE_",
                                           "QT_FONT_DPI=",
                                           "QT_ENABLE_HIGHDPI",
                                           "QT_QPA_PLATFORMTHEME=",
                                           "QT_STYLE_OVERRIDE="};
    for (const char* prefix : prefixes)
        if (std::strncmp(entry, prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

void unsetHostSurroundings()
{
    QByteArrayList names;
    for (char** entry = environ; *entry; ++entry)
        if (isHostSurrounding(*entry)) {
            const QByteArray assignment(*entry);
            names << assignment.left(assignment.indexOf('='));
        }
    for (const QByteArray& name : names)
        qunsetenv(name.constData());
}

// Every test sees the same surroundings whatever the host's: English in the plain formats,
// UTC, one known set of fonts and a clock that starts on a known day. Programs a test starts
// inherit them.
void fixSurroundings()
{
    unsetHostSurroundings();
    qputenv("LANG", "C.UTF-8");
    qputenv("TZ", "Etc/UTC");
    qputenv("FONTCONFIG_FILE", KORVANE_TEST_FONTCONFIG_FILE);
    qputenv("KORVANE_CLOCK_START", kClockStart);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

}

// Every test binary runs headless with a Qt application (for the main queue, and for
// widgets in the screen tests) and a throw-away home folder, so no test touches the
// user's data.
int main(int argc, char** argv)
{
    fixSurroundings();
    QTemporaryDir home;
    qputenv("KORVANE_HOME", home.path().toUtf8());
    // Qt wants a private runtime folder and says so once per process where the host has
    // none (a container, CI): one of the test's own keeps a passing run's output clean.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
