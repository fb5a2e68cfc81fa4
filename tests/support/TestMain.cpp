// Shared main of every test executable: headless Qt, a private HOME, pinned fonts.

#include "platform/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

    QApplication app(argc, argv);
    Fonts::registerSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
