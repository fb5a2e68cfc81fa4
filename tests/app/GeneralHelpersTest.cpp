// The general helpers: versions, paths, names, stamps, sizes, percent-encoding, key tests.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include "app/util/GeneralHelpers.h"

// The fourth number is the build within a stage and the fifth the stage: 0 gives "d", 1 "a", 2
// "b", and 3 no suffix. So {4, 10, 0, 7, 0} reads "4.10.0d7". An unknown stage such as 9 adds no
// suffix either, and its number 5 is dropped.
TEST(GeneralHelpers, VersionTextFollowsTheStage) {
    const struct {
        Utils::VersionInfo v;
        const char* text;
    } cases[] = {
        {{4, 9, 2, 0, 3}, "4.9.2"}, {{4, 9, 2, 2, 2}, "4.9.2b2"}, {{4, 9, 2, 1, 1}, "4.9.2a1"},
        {{4, 10, 0, 7, 0}, "4.10.0d7"}, {{1, 0, 0, 5, 9}, "1.0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::AppVersion(c.v), c.text);
    EXPECT_EQ(Utils::AppVersion(), "4.9.2");
    EXPECT_EQ(Utils::Platform(), "Linux");
}

// The version the program shows is the project's one version, in CMakeLists.txt.
TEST(GeneralHelpers, VersionIsTheProjectsVersion) {
    // The project file is found from the test data folder, three levels up, so moving that folder
    // breaks this path.
    QFile cmakeLists(QString::fromUtf8(TABLORIA_TEST_DATA) + "/../../../CMakeLists.txt");
    ASSERT_TRUE(cmakeLists.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch project =
        QRegularExpression(R"(project\(Tabloria VERSION (\d+\.\d+\.\d+))").match(QString::fromUtf8(cmakeLists.readAll()));
    ASSERT_TRUE(project.hasMatch());
    EXPECT_EQ(Utils::AppVersion(), project.captured(1));
    EXPECT_EQ(Utils::VersionText(Utils::CurrentVersion()), project.captured(1));
}

TEST(GeneralHelpers, PathsRoundTripAndNonPathsGiveNothing) {
    EXPECT_EQ(Utils::FixedPath(QString()), "");
    EXPECT_EQ(Utils::FixedPath("/tmp/a/../b.db"), "/tmp/b.db");
    // Spaces and quotes must come back unchanged, since these texts are stored and later turned
    // into files again.
    for (const QString p : {"/tmp/x.db", "/home/o'brien/My Data/a b.sqlite", "/"})
        EXPECT_EQ(Utils::PathToFolderItem(Utils::FixedPath(p)), p);
    // A text with a null character is refused whole; cutting it there would name a different file,
    // "/tmp/a".
    for (const QString& bad : {QString(), QString("relative/x.db"), QString("SSB"), QString("/tmp/a") + QChar(0) + "b"})
        EXPECT_EQ(Utils::PathToFolderItem(bad), "") << bad.toStdString();
    // Path texts of the report layer: a backslash separates too; drive and network forms name nothing.
    EXPECT_EQ(Utils::PathToFolderItem("\\tmp\\a b\\x.dvf", Utils::PathForm::Windows), "/tmp/a b/x.dvf");
    // In the native form a backslash is an ordinary character of a file name and must not become a
    // separator.
    EXPECT_EQ(Utils::PathToFolderItem("/tmp/a\\b", Utils::PathForm::Native), "/tmp/a\\b");
    for (const QString& bad : {QString("C:\\Daten\\x"), QString("C:"), QString("\\\\server\\share"), QString("//server/share"),
                               QString("Daten\\x")})
        EXPECT_EQ(Utils::PathToFolderItem(bad, Utils::PathForm::Windows), "") << bad.toStdString();
}

TEST(GeneralHelpers, RemoveExtensionCutsOnlyTheLastOne) {
    // The cut is at the last dot, wherever it stands: "a.tar.gz" keeps "a.tar", and ".profile",
    // whose only dot comes first, leaves nothing.
    const struct {
        const char *in, *out;
    } cases[] = {{"data", "data"}, {"data.csv", "data"}, {"a.tar.gz", "a.tar"}, {"name.", "name"}, {".profile", ""}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(Utils::RemoveExtension(c.in), c.out) << c.in;
}

TEST(GeneralHelpers, StampCountsSecondsFrom1904) {
    // 2082844800 is the number of seconds from the start of 1904 to the start of 1970, added to a
    // Unix time: 1729240439 + 2082844800 = 3812085239.
    EXPECT_EQ(Utils::StampOf(0), "2082844800");
    EXPECT_EQ(Utils::StampOf(1729240439), "3812085239");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 stamp = Utils::Stamp().toLongLong();
    EXPECT_GE(stamp, now + 2082844800);
    // The clock is read before Stamp(), so the stamp may be later but not earlier; five seconds
    // allow for a slow machine.
    EXPECT_LE(stamp, now + 2082844800 + 5);
}

// Division drops the fraction: 1536 / 1024 is 1.5 and shows "1 KB", and one byte below a megabyte
// shows "1023 KB". GB is the largest unit, so five terabytes read "5120 GB".
TEST(GeneralHelpers, StrHumanTruncatesToTheUnit) {
    const struct {
        qint64 n;
        const char* text;
    } cases[] = {
        {0, "0 Bytes"}, {1023, "1023 Bytes"}, {1024, "1 KB"}, {1536, "1 KB"}, {1048575, "1023 KB"},
        {1048576, "1 MB"}, {1073741823, "1023 MB"}, {1073741824, "1 GB"}, {2147483647, "1 GB"},
        {5LL * 1073741824 * 1024, "5120 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::StrHuman(c.n), c.text) << c.n;
}

// Each UTF-8 byte outside letters and digits becomes its own %XX, so the euro sign gives three
// groups. The marks - _ . ~ are encoded too, although URLs allow them bare.
TEST(GeneralHelpers, URLEncodeKeepsLettersAndDigitsAndEncodesUtf8Bytes) {
    const struct {
        QString in;
        const char* out;
    } cases[] = {
        {" ", "%20"}, {"/", "%2F"}, {"\n", "%0A"}, {"aZ09", "aZ09"}, {"-_.~", "%2D%5F%2E%7E"},
        {QString::fromUtf8("é"), "%C3%A9"}, {QString::fromUtf8("€"), "%E2%82%AC"},
        {QString::fromUtf8("😀"), "%F0%9F%98%80"}, {"a b&c=d", "a%20b%26c%3Dd"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::URLEncode(c.in), c.out) << c.out;
}

TEST(GeneralHelpers, Base64LinesBreakAfter76Characters) {
    EXPECT_EQ(Utils::Base64Lines(QByteArray()), "");
    // 57 bytes are 19 groups of three, and four characters a group fill one line of exactly 76
    // with no break after it. The 58th byte starts a second line.
    EXPECT_EQ(Utils::Base64Lines(QByteArray(57, 'a')).size(), 76);
    const QString two = Utils::Base64Lines(QByteArray(58, 'a'));
    EXPECT_EQ(two.indexOf('\n'), 76);
    EXPECT_EQ(QByteArray::fromBase64(two.toLatin1()), QByteArray(58, 'a'));
}

// Only the first character decides: "\r\n" counts as Return, while " \r" does not.
TEST(GeneralHelpers, KeyTestsReadTheFirstCharacter) {
    EXPECT_TRUE(Utils::KeyIsESC(QString(QChar(27))));
    EXPECT_TRUE(Utils::KeyIsESC(QString(QChar(27)) + "x"));
    EXPECT_FALSE(Utils::KeyIsESC("x"));
    EXPECT_FALSE(Utils::KeyIsESC(""));
    EXPECT_TRUE(Utils::KeyIsReturn("\r"));
    EXPECT_TRUE(Utils::KeyIsReturn("\n"));
    EXPECT_TRUE(Utils::KeyIsReturn("\r\n"));
    EXPECT_FALSE(Utils::KeyIsReturn(" \r"));
    EXPECT_FALSE(Utils::KeyIsReturn(""));
}

TEST(GeneralHelpers, EscapeIsPressedOnlyWhileHeld) {
    QWidget w;
    w.show();
    EXPECT_FALSE(Utils::IsESCKeyPressed());
    QTest::keyPress(&w, Qt::Key_Escape);
    EXPECT_TRUE(Utils::IsESCKeyPressed());
    // The release is needed for more than the check below: the held state is kept outside the
    // widget and would otherwise reach later tests.
    QTest::keyRelease(&w, Qt::Key_Escape);
    EXPECT_FALSE(Utils::IsESCKeyPressed());
}
