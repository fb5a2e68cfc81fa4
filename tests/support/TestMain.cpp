// Shared main of every test executable: headless Qt, a private HOME, pinned fonts.

#include "platform/Application.h"
#include "platform/Fonts.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// CTest runs a long program in shards (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX). GoogleTest has
// chosen this shard's tests by the time environments are set up; the variables go then, so
// that a test that starts this program again as a child, for one test, runs that test.
class ForgetShard : public ::testing::Environment {
public:
    void SetUp() override {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    // Every per-user folder the program touches lies in this run's own HOME.
    QTemporaryDir home;
    if (!home.isValid()) return 2;
    const QByteArray h = home.path().toLocal8Bit();
    qputenv("HOME", h);
    qputenv("XDG_DATA_HOME", h + "/.local/share");
    qputenv("XDG_CONFIG_HOME", h + "/.config");
    qputenv("XDG_CACHE_HOME", h + "/.cache");
    qunsetenv("XDG_RUNTIME_DIR");

    // The program's own application class: exceptions escaping event handlers are caught
    // and logged, and the key-state tracker is installed.
    TabloriaApplication app(argc, argv);
    Fonts::registerSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ForgetShard);
    return RUN_ALL_TESTS();
}
