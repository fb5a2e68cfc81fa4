// The reader's diagnostics: off in a normal build, and their files when used.

#include "RTFTestSupport.h"
#include "rtf/RTFCommandLog.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(RTFCommandLog, OffByDefaultSoParsingWritesNothing) {
    EXPECT_FALSE(RTFCommandLog::kEnabled);
    RecordingReader reader;
    reader.parse("{\\rtf1\\xyzzy unknown words\\qwerty}");
    // An explicit call must write nothing either while kEnabled is false.
    reader.LogAllCommands("{\\b x}");
    const QString folder = RTFCommandLog::logFolder();
    // QDir takes an empty path as the current directory, so the check below would then look in the
    // wrong folder.
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST(RTFCommandLog, KnownCommands) {
    const QStringList known = RTFCommandLog::knownCommands();
    EXPECT_TRUE(known.contains("\\deff"));
    EXPECT_TRUE(known.contains("\\fldrslt"));
    // The list is no index of what the reader handles: \b is left out although the reader acts on
    // it.
    EXPECT_FALSE(known.contains("\\b"));
    EXPECT_EQ(known.size(), 190);
}

TEST(RTFCommandLog, Files) {
    TestSupport::TempDir dir;
    EXPECT_TRUE(RTFCommandLog::appendMissingCommand(dir.path(), "RTFReader.ParseControlWord: \\xyzzy"));
    EXPECT_TRUE(RTFCommandLog::appendMissingCommand(dir.path(), "RTFReader.ParseStyleSheet: \\q"));
    QFile missing(dir.file("RTF Missing Commands.txt"));
    ASSERT_TRUE(missing.open(QIODevice::ReadOnly));
    EXPECT_EQ(missing.readAll(), QByteArray("RTFReader.ParseControlWord: \\xyzzy\nRTFReader.ParseStyleSheet: \\q\n"));

    // A group's end prints the level it closes, and the unmatched second brace prints 0, not a
    // negative level. The bad \'zz loses its first z to the error; the other is read as text.
    EXPECT_EQ(RTFCommandLog::commandLines("{\\b1 x\\~\\'e9}}\\'zz"),
              QStringList({"Group Begin: Level 1", "ControlWord: \\b: 1", "Text: x ", "ControlSymbol: \\~",
                           "HexValue: e9", "Group End:  Level 1", "Group End:  Level 0", "Error: \\'", "Text: z "}));
    EXPECT_TRUE(RTFCommandLog::writeCommandLog(dir.path(), "{x}"));
    // The second write replaces the file, while missing commands are appended to theirs.
    EXPECT_TRUE(RTFCommandLog::writeCommandLog(dir.path(), "y"));
    QFile log(dir.file("RTF Command Log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("Text: y \n"));
    EXPECT_FALSE(RTFCommandLog::appendMissingCommand(QString(), "x"));
}
