// The engine's own io readers: a stop reaches a read that never ends or waits for input that
// never comes (a device, a FIFO without a writer, a FIFO opened for writing without a
// reader), a line is bounded, and otherwise they answer as Lua 5.1's do.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/lua/LuaIo.h"
#include "platform/lua/LuaScript.h"
#include "tests/support/LuaPrints.h"

namespace lua_io {

constexpr char kStopped[] = "Stopped.";

// Runs source with a stop asked for once it has run stopAfterMs (never for a negative
// number); the run's error, or "(ran to its end)".
QString runStoppedAfter(const QString& source, int stopAfterMs) {
    LuaScript engine;
    QElapsedTimer clock;
    clock.start();
    engine.StopRequested = [&clock, stopAfterMs]() -> QString {
        return stopAfterMs >= 0 && clock.elapsed() >= stopAfterMs ? QString::fromLatin1(kStopped) : QString();
    };
    const bool ok = engine.LoadScript(source);
    return ok ? QStringLiteral("(ran to its end)") : engine.GetLastErrorMessage();
}

// The other end of a FIFO. A writer that streams bytes without a line end (up to kStreamed
// of them, kStreamedShort for ShortStream, while a reader holds the FIFO, then nothing more)
// stands for a device such as /dev/zero, and ends after 3 seconds (or once the test is over), so that a read that cannot
// be stopped still returns; a late writer of one line or a late reader comes after 3 seconds
// (or once the test is over), so that a read or an open that cannot be stopped ends all the
// same: either way the test fails rather than hangs.
class OtherEnd {
public:
    // HeldNumber: a writer that sends "12" at once, then holds its end open without writing
    // for 5 seconds (or until the test is over), so the number's end never comes.
    enum Kind { None, Stream, ShortStream, LateLine, LateReader, HeldNumber };
    static constexpr qint64 kStreamed = 24 * 1024 * 1024;
    // Less than a line may hold: a fast reader of a line waits for more, not at its bound.
    static constexpr qint64 kStreamedShort = 8 * 1024 * 1024;
    OtherEnd(const QString& fifo, Kind kind) : mFifo(QFile::encodeName(fifo)), mKind(kind) {
        if (kind != None) mThread = std::thread([this] { run(); });
    }
    ~OtherEnd() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mOver = true;
        }
        mWake.notify_all();
        if (mThread.joinable()) mThread.join();
    }

private:
    bool waitOver(std::chrono::milliseconds most) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mWake.wait_for(lock, most, [this] { return mOver; });
    }
    void run() {
        // A write to a FIFO its reader closed raises SIGPIPE: an error here instead.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        const bool stream = mKind == Stream || mKind == ShortStream;
        const bool late = mKind == LateLine || mKind == LateReader;
        if (late && waitOver(std::chrono::seconds(3))) return;
        int fd = -1;
        for (int tries = 0; fd < 0 && tries < 300; ++tries) {
            fd = ::open(mFifo.constData(), (mKind == LateReader ? O_RDONLY : O_WRONLY) | O_NONBLOCK);
            if (fd < 0 && waitOver(std::chrono::milliseconds(10))) return;
        }
        if (fd < 0) return;
        if (mKind == LateLine && ::write(fd, "late\n", 5) != 5) ADD_FAILURE() << "the late write failed";
        if (mKind == LateReader) waitOver(std::chrono::milliseconds(100));
        if (mKind == HeldNumber) {
            if (::write(fd, "12", 2) != 2) ADD_FAILURE() << "the number could not be written";
            waitOver(std::chrono::seconds(5));
        }
        if (stream) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            const QByteArray chunk(64 * 1024, 'z');
            for (qint64 sent = 0; sent < (mKind == Stream ? kStreamed : kStreamedShort);) {
                const ssize_t n = ::write(fd, chunk.constData(), size_t(chunk.size()));
                if (n <= 0) break;  // the reader has gone
                sent += n;
            }
            // Then it holds its end open without writing: a reader that read all that fast
            // still waits for more, as on a device, and only a stop ends its read in time.
            waitOver(std::chrono::seconds(3));
        }
        ::close(fd);
    }

    QByteArray mFifo;
    Kind mKind;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mOver = false;
    std::thread mThread;
};

}  // namespace lua_io

TEST(LuaIo, AStopReachesAReadThatNeverEndsOrWaitsForInput) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    using End = lua_io::OtherEnd;
    static_assert(End::kStreamedShort < LuaIo::kLineLimit);
    const struct {
        const char* what;
        const char* source;  // %1: the FIFO
        End::Kind otherEnd;
    } cases[] = {
        {"a line without an end", "io.open('%1'):read('*l')", End::ShortStream},
        {"the lines of a file without a line end", "for l in io.lines('%1') do end", End::ShortStream},
        {"the lines of a file object", "for l in io.open('%1'):lines() do end", End::ShortStream},
        {"all of an endless file", "io.open('%1'):read('*a')", End::ShortStream},
        {"a large count of an endless file", "io.open('%1'):read(2^40)", End::ShortStream},
        {"io.read of an endless input", "io.input('%1') io.read()", End::ShortStream},
        {"a line of a FIFO without a writer", "io.open('%1'):read('*l')", End::LateLine},
        {"the lines of a FIFO without a writer", "for l in io.lines('%1') do print(l) end", End::LateLine},
        {"io.read of a FIFO made the input", "io.input('%1') print(io.read())", End::LateLine},
        {"a number of a FIFO without a writer", "io.open('%1'):read('*n')", End::LateLine},
        {"a FIFO opened to write without a reader", "io.open('%1', 'w'):write('x')", End::LateReader},
        {"io.output of a FIFO without a reader", "io.output('%1') io.write('x')", End::LateReader},
    };
    for (const auto& c : cases) {
        End otherEnd(fifo, c.otherEnd);
        const QString source = QString::fromUtf8(c.source).replace(QStringLiteral("%1"), fifo);
        EXPECT_EQ(lua_io::runStoppedAfter(source, 100).toStdString(), lua_io::kStopped) << c.what;
    }
}

// A number whose writer holds the pipe open after its digits may go on: the read waits for the
// character after them, and a stop reaches it there within a second.
TEST(LuaIo, ANumberFromAPipeHeldOpenStopsWithinASecond) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const char* source : {"io.open('%1', 'rb'):read('*n')", "io.input('%1') io.read('*n')"}) {
        lua_io::OtherEnd writer(fifo, lua_io::OtherEnd::HeldNumber);
        LuaScript engine;
        QElapsedTimer clock;
        clock.start();
        constexpr qint64 kAskedAt = 300;
        engine.StopRequested = [&clock]() -> QString {
            return clock.elapsed() >= kAskedAt ? QString::fromLatin1(lua_io::kStopped) : QString();
        };
        const bool ran = engine.LoadScript(QString::fromLatin1(source).replace(QStringLiteral("%1"), fifo));
        const qint64 ended = clock.elapsed();
        EXPECT_FALSE(ran) << source;
        EXPECT_EQ(engine.GetLastErrorMessage().toStdString(), lua_io::kStopped) << source;
        EXPECT_LT(ended - kAskedAt, 1000) << source;
    }
}

// "*n" reads a numeral as Lua writes one, and leaves what follows it.
TEST(LuaIo, ANumberIsReadAsLuaWritesOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("number.txt"));
    const struct {
        QByteArray text;
        const char* printed;  // the number read, then the rest of the file
    } cases[] = {
        {"12", "12\t"},
        {" \n\t-3.5e2x", "-350\tx"},
        {"+.5;", "0.5\t;"},
        {"0x1F g", "31\t g"},
        {"0X1p4", "16\t"},
        {"5.", "5\t"},
        {"1.5E+3 4", "1500\t 4"},
        {"007", "7\t"},
        {"abc", "nil\tabc"},
        {"1e", "nil\t"},
        {"0x", "nil\t"},
        {".e1", "nil\te1"},
        {"- 1", "nil\t 1"},
        {"nan", "nil\tnan"},
        {"", "nil\t"},
        {QByteArray(LuaIo::kNumberLimit, '1'), "1.1111111111111e+199\t"},
        {QByteArray(LuaIo::kNumberLimit + 1, '1'), "nil\t1"},
    };
    for (const auto& c : cases) {
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.text);
        }
        LuaScript engine;
        QStringList printed;
        engine.ConsoleOutput = [&](const QString& text) { printed << TestSupport::printedLine(text); };
        ASSERT_TRUE(engine.LoadScript(QStringLiteral("local f = io.open('%1') print(f:read('*n'), f:read('*a')) f:close()")
                                          .arg(path)))
            << engine.GetLastErrorMessage().toStdString();
        EXPECT_EQ(printed.join(u'\n').toStdString(), c.printed) << c.text.left(20).toStdString();
    }
}

TEST(LuaIo, ALineLongerThanTheBoundIsAScriptError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    static_assert(lua_io::OtherEnd::kStreamed > LuaIo::kLineLimit);
    lua_io::OtherEnd stream(fifo, lua_io::OtherEnd::Stream);
    const QString error = lua_io::runStoppedAfter(QStringLiteral("io.open('%1'):read('*l')").arg(fifo), -1);
    EXPECT_TRUE(error.contains(QStringLiteral("the line read is longer than %1 MB").arg(LuaIo::kLineLimit >> 20)))
        << error.toStdString();
}

TEST(LuaIo, ReadsAnswerAsLuasDo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("text.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("first\nsecond\n\n  12.5e1 tail\nlast");
    }
    const struct {
        const char* source;  // %1: the file
        const char* printed;
    } cases[] = {
        {"local f = io.open('%1') print(f:read(), f:read('*l'), f:read('*l'), f:read('*n'), f:read('*a')) f:close()",
         "first\tsecond\t\t125\t tail\nlast"},
        {"local f = io.open('%1') print(f:read(3, 0, '*l')) f:read('*a') print(f:read(0), f:read('*l'), f:read('*a'))",
         "fir\t\tst\nnil\tnil\t"},
        {"local t = {} for l in io.lines('%1') do t[#t + 1] = l end print(#t, t[4], t[5])", "5\t  12.5e1 tail\tlast"},
        {"local f = io.open('%1') local n = 0 for l in f:lines() do n = n + 1 end print(n, io.type(f)) f:close()",
         "5\tfile"},
        {"io.input('%1') print(io.read('*l', 4)) print(io.read()) io.input():close()", "first\tseco\nnd"},
        {"local f = io.open('%1') print(f:read('*n'), f:read(2)) f:close()", "nil\tfi"},
        {"local f = io.open('%1') f:close() print(pcall(f.read, f))", "false\tattempt to use a closed file"},
        {"print(pcall(io.lines, '%1-none'))", "false\tbad argument #1 to '?' (%1-none: No such file or directory)"},
        {"print(io.open('%1-none'))", "nil\t%1-none: No such file or directory\t2"},
        {"local f = io.open('%1') print(pcall(f.read, f, 'x'))", "false\tbad argument #2 to '?' (invalid option)"},
    };
    for (const auto& c : cases) {
        LuaScript engine;
        QStringList printed;
        engine.ConsoleOutput = [&](const QString& text) { printed << TestSupport::printedLine(text); };
        const QString source = QString::fromUtf8(c.source).replace(QStringLiteral("%1"), path);
        ASSERT_TRUE(engine.LoadScript(source)) << source.toStdString() << ": " << engine.GetLastErrorMessage().toStdString();
        const QString expected = QString::fromUtf8(c.printed).replace(QStringLiteral("%1"), path);
        EXPECT_EQ(printed.join(u'\n').toStdString(), expected.toStdString()) << source.toStdString();
    }
}

// Lines longer than what the C library reads ahead at once, and ones that end just at its
// edges, come whole; a line of just the bound is read, one byte more is a script error.
TEST(LuaIo, LinesComeWholeAcrossTheReadAheadUpToTheBound) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    const qsizetype lengths[] = {0, 1, BUFSIZ - 1, BUFSIZ, BUFSIZ + 1, 3 * BUFSIZ + 7, 0, 100000, 5};
    const auto write = [&path](const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QByteArray text;
    QStringList expected;
    for (qsizetype i = 0; i < qsizetype(std::size(lengths)); ++i) {
        text += QByteArray(lengths[i], char('a' + i));
        if (i + 1 < qsizetype(std::size(lengths))) text += '\n';  // the last line has no end
        expected << QString::number(lengths[i]) + char('a' + i);
    }
    ASSERT_TRUE(write(text));
    const QString source = QStringLiteral(
        "for l in io.lines('%1') do print(#l .. (l:sub(1, 1) == '' and '' or l:sub(1, 1))) end").arg(path);
    LuaScript engine;
    QStringList printed;
    engine.ConsoleOutput = [&](const QString& line) { printed << TestSupport::printedLine(line); };
    ASSERT_TRUE(engine.LoadScript(source)) << engine.GetLastErrorMessage().toStdString();
    for (QString& e : expected)
        if (e.startsWith(u'0')) e = QStringLiteral("0");
    EXPECT_EQ(printed, expected);

    const struct {
        long long length;
        bool read;
    } bounds[] = {{LuaIo::kLineLimit, true}, {LuaIo::kLineLimit + 1, false}};
    for (const auto& b : bounds) {
        ASSERT_TRUE(write(QByteArray(qsizetype(b.length), 'x') + "\nnext\n"));
        printed.clear();
        const bool ok = engine.LoadScript(QStringLiteral("local f = io.open('%1') print(#f:read('*l'), f:read('*l'))").arg(path));
        EXPECT_EQ(ok, b.read) << b.length;
        if (b.read) EXPECT_EQ(printed, QStringList{QString::number(b.length) + "\tnext"});
        else EXPECT_TRUE(engine.GetLastErrorMessage().contains("the line read is longer than")) << b.length;
    }
}
