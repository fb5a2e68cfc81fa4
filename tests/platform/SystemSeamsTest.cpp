// The seams to zlib, fontconfig, the desktop's opener and the wall clock.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/Clock.h"
#include "platform/Deflate.h"
#include "platform/FontFiles.h"
#include "platform/SystemLauncher.h"

// The sample is 28 bytes repeated 1000 times, 28,000 in all, so the packed form has to stay under
// 2,800.
TEST(Deflate, RoundTripsAndFailsToEmpty) {
    const QByteArray text = QByteArray("BT /F1 12 Tf (Hello) Tj ET\r\n").repeated(1000);
    const QByteArray packed = Deflate::compress(text);
    ASSERT_FALSE(packed.isEmpty());
    EXPECT_LT(packed.size(), text.size() / 10);
    // The low four bits of a zlib stream's first byte name the compression method; the high four
    // describe the window size and are masked off.
    EXPECT_EQ(quint8(packed[0]) & 0x0F, 8);   // a zlib stream: deflate, as FlateDecode reads
    // The second argument is an upper limit on the unpacked size: exactly 28,000 is enough, while
    // 27,999 below gives an empty result.
    EXPECT_EQ(Deflate::uncompress(packed, text.size()), text);
    EXPECT_EQ(Deflate::compress(QByteArray()), QByteArray());
    EXPECT_EQ(Deflate::uncompress("not zlib", 100), QByteArray());
    EXPECT_EQ(Deflate::uncompress(packed, text.size() - 1), QByteArray());   // too small: nothing, not a cut
}

TEST(FontFiles, ExactFamilyOnly) {
    // The two flags are bold, then italic. The family name is matched without regard to case, as
    // the lower-case lookup below shows.
    const QString regular = FontFiles::find("Liberation Sans", false, false);
    if (regular.isEmpty()) GTEST_SKIP() << "Liberation Sans is not installed";
    EXPECT_TRUE(QFileInfo(regular).fileName().startsWith("LiberationSans-Regular")) << regular.toStdString();
    // The dot ends the style name here, so a LiberationSans-BoldItalic file cannot pass for the
    // bold one.
    EXPECT_TRUE(QFileInfo(FontFiles::find("liberation sans", true, false)).fileName().startsWith("LiberationSans-Bold."));
    EXPECT_TRUE(QFileInfo(FontFiles::find("Liberation Sans", true, true)).fileName().startsWith("LiberationSans-BoldItalic"));
    EXPECT_TRUE(FontFiles::isInFontFolder(regular));
    // No substitute for a family that is not installed.
    EXPECT_EQ(FontFiles::find("No Such Family 4711", false, false), QString());
    EXPECT_EQ(FontFiles::find("", false, false), QString());
    // The same font under a temporary folder is not accepted: the answer depends on where the file
    // lies, not on what it holds.
    QTemporaryDir dir;
    QFile copy(dir.filePath("copy.ttf"));
    ASSERT_TRUE(QFile::copy(regular, copy.fileName()));
    EXPECT_FALSE(FontFiles::isInFontFolder(copy.fileName()));
}

TEST(SystemLauncher, OpensUrlsThroughTheOpener) {
    QList<QUrl> opened;
    // The opener holds a reference to the local list, so it is taken out again before the ASSERT
    // below, which can leave the test early.
    SystemLauncher::setOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    EXPECT_TRUE(SystemLauncher::openFile("/tmp/a b;rm -rf x.pdf"));
    EXPECT_TRUE(SystemLauncher::openUrl(QUrl("https://example.org/")));
    // An empty path is refused before the opener is called, which is why only two URLs are
    // recorded.
    EXPECT_FALSE(SystemLauncher::openFile(QString()));
    SystemLauncher::setOpener({});
    ASSERT_EQ(opened.size(), 2);
    // The blank and the semicolon reach the opener as part of one file URL, not as pieces of a
    // command line.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile("/tmp/a b;rm -rf x.pdf"));
    EXPECT_EQ(opened[0].scheme(), "file");
}

TEST(Clock, WallClockIsPinnedByAManualClock) {
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_GE(Clock::instance().wallClock(), before);
    ManualClock clock;
    // The offset is 3600 seconds, UTC+1. QDateTime's equality compares the moment alone, so the
    // offset is checked separately.
    const QDateTime pinned(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::OffsetFromUTC, 3600);
    clock.setWallClock(pinned);
    {
        // The manual clock stands in only while this scope lives; after the brace the real time is
        // back.
        ScopedClock scope(clock);
        EXPECT_EQ(Clock::instance().wallClock(), pinned);
        EXPECT_EQ(Clock::instance().wallClock().offsetFromUtc(), 3600);
    }
    EXPECT_NE(Clock::instance().wallClock(), pinned);
}

TEST(Clock, AStopwatchCountsOnTheInstalledClock) {
    ManualClock clock;
    ScopedClock scope(clock);
    Stopwatch watch;
    EXPECT_FALSE(watch.isValid());
    watch.start();
    EXPECT_TRUE(watch.isValid());
    clock.advance(1234);
    EXPECT_EQ(watch.elapsed(), 1234);
    EXPECT_EQ(watch.elapsedMicroseconds(), 1'234'000);
    // restart() returns the time counted so far and begins again from zero, so the next reading is
    // 5 and not 1239.
    EXPECT_EQ(watch.restart(), 1234);
    clock.advance(5);
    EXPECT_EQ(watch.elapsed(), 5);
}
