// Paths, folders and files: Windows path texts, folders created only where safe, trees
// deleted without following links, files replaced whole.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include "platform/Clock.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "report/util/ReportFileDialogs.h"
#include "report/util/ReportExtensions.h"
#include "report/util/ReportPaths.h"
#include "report/util/ReportSystem.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestUiService.h"

using namespace ReportPaths;

namespace {
// path as the report layer's texts write it.
QString windowsForm(const QString& path) { return QString(path).replace('/', '\\'); }
}  // namespace

// The report layer writes paths with backslashes whatever the platform, and these functions work
// on the text alone: none of the files named here has to exist.
TEST(ReportFiles, PathTexts) {
    const struct {
        // The colon after a drive letter stays and any other one becomes a separator, so
        // "C::Daten" turns into "C:\Daten". An address with "://" is left as it is.
        const char *in, *out;
    } separators[] = {{"C:/Daten/x", "C:\\Daten\\x"}, {"Daten:Berichte:x", "Daten\\Berichte\\x"}, {"C::Daten", "C:\\Daten"},
                      {"C:", "C:"}, {"http://x/y", "http://x/y"}, {"a/b", "a\\b"}};
    for (const auto& c : separators) EXPECT_EQ(Path_ReplaceSeparators(c.in), c.out) << c.in;
    EXPECT_EQ(Path_Full("C:/Daten/Berichte/"), "C:\\Daten\\Berichte");
    EXPECT_EQ(Path_Full("   "), "");
    // The separator after a drive is kept because it makes the root; behind a folder it goes.
    EXPECT_EQ(Path_Trim("C:\\", false), "C:\\");
    EXPECT_EQ(Path_Trim("C:\\a\\", false), "C:\\a");

    const struct {
        // The result is in lower case, and only what follows the last dot counts. "markdown" is
        // not taken for an extension, so callers get an empty text for it.
        const char *in, *ext;
    } extensions[] = {{"Bericht.PDF", "pdf"}, {"archiv.tar.gz", "gz"}, {"notiz.markdown", ""}, {"name.", ""}, {"x", ""}};
    for (const auto& c : extensions) EXPECT_EQ(GetFileExtension(c.in), c.ext) << c.in;
    const struct {
        // Whatever short text follows the last dot is replaced, even digits: "sales.2024" loses
        // its year. An empty extension removes the old one with its dot, and an empty name stays
        // empty.
        const char *name, *ext, *out;
    } changes[] = {{"Bericht", "pdf", "Bericht.pdf"}, {"Bericht.", "pdf", "Bericht.pdf"}, {"Bericht.txt", "pdf", "Bericht.pdf"},
                   {"Bericht.txt", "", "Bericht"}, {"", "pdf", ""}, {"sales.2024", "pdf", "sales.pdf"},
                   {"Multi Report", "pdf", "Multi Report.pdf"}, {"a.PDF", "xml", "a.xml"}};
    for (const auto& c : changes) EXPECT_EQ(ChangeFileExtension(c.name, c.ext), c.out) << c.name;

    QString folder, name;
    File_SplitPathFilename("C:/a/b.txt", folder, name);
    EXPECT_EQ(folder, "C:\\a");
    EXPECT_EQ(name, "b.txt");
    File_SplitPathFilename("b.txt", folder, name);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(name, "b.txt");
    // With a separator at the end there is no name, and the folder comes back with that separator,
    // unlike the "C:\a" above.
    File_SplitPathFilename("C:\\a\\", folder, name);
    EXPECT_EQ(folder, "C:\\a\\");
    EXPECT_EQ(name, "");
    EXPECT_EQ(Path_OfFile("b.txt"), "");
    EXPECT_EQ(Path_OfFile("/x/y/z.pdf"), "\\x\\y");
    EXPECT_EQ(Path_Compare("C:\\Daten\\", "c:\\daten"), 0);
    // Case and a separator at the end are ignored, but slashes are not converted first, so the two
    // spellings count as different. Callers have to bring both into one form.
    EXPECT_EQ(Path_Compare("C:/Daten", "C:\\Daten"), 1);
    EXPECT_EQ(Path_Compare("  ", ""), 0);

    const struct {
        // Umlauts are spelled out, slashes and colons become "-", and other awkward signs and
        // control characters "_". Each dot at the start is replaced singly, which gives
        // "__-..-etc"; the inner dots may stay, as no separator is left around them. The result is
        // never empty.
        const char *in, *out;
    } names[] = {{" M\u00fcller: A/B? ", "Mueller- A-B_"}, {"..\\..\\etc", "__-..-etc"}, {"", "_"}, {".hidden", "_hidden"},
                 {"a\tb\x01", "a_b_"}, {"\"q\" #1 *|;", "\"q\" _1 ___"}};
    // The table holds UTF-8 bytes for the umlaut, so both sides are decoded as such.
    for (const auto& c : names) EXPECT_EQ(TrimFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ReportFiles, PathVariables) {
    GermanRun run;
    const QByteArray oldName = qgetenv("USERNAME"), oldUser = qgetenv("USER");
    // With USERNAME gone, USER decides; an empty one counts as no name at all.
    qunsetenv("USERNAME");
    qputenv("USER", "");
    EXPECT_EQ(Path_Variable("%user%-%USER%"), "Benutzer-Benutzer");
    qputenv("USER", "../../etc");
    // The user name passes through the same replacement as a file name, so it cannot add folder
    // levels or lead upwards out of /home.
    EXPECT_EQ(Path_Variable("/home/%username%/x"), "/home/__-..-etc/x");
    // The environment belongs to the whole test process, so later tests would otherwise see the
    // changed names. USERNAME is set again only if it existed.
    qputenv("USER", oldUser);
    if (!oldName.isNull()) qputenv("USERNAME", oldName);

    // With no template folder set, the variable stays in the text as written. This has to come
    // before the assignment to templates further down.
    EXPECT_EQ(Path_Variable("%vorlagen%\\x"), "%vorlagen%\\x");
    EXPECT_EQ(Path_Variable("100% sicher"), "100% sicher");
    const QString temp = QDir::tempPath();
    // Each occurrence is replaced, in either case, and the separators around it stay as they were.
    EXPECT_EQ(Path_Variable("%TEMP%\\a\\%temp%"), temp + "\\a\\" + temp);
    EXPECT_EQ(Path_Variable("%exe%"), QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    EXPECT_EQ(Path_Variable("%program%"), Path_Variable("%exe%"));
    ReportRun::instance().templates = FolderItem::fromNative(temp);
    EXPECT_EQ(Path_Variable("%Vorlagen%"), temp);
    // A folder at the root gives no doubled separator.
    EXPECT_EQ(Path_ReplaceToken("%x%\\Berichte", "%X%", FolderItem::fromNative("/")), "/\\Berichte");
}

TEST(ReportFiles, FoldersAreCreatedOnlyWhereSafe) {
    QTemporaryDir dir;
    // The path comes in with backslashes and is turned into a native one; both missing levels are
    // created on the way.
    const FolderItem inner = FolderItem_Path(windowsForm(dir.path()) + "\\outer\\inner");
    ASSERT_FALSE(inner.isNone());
    EXPECT_TRUE(inner.isFolder());
    EXPECT_EQ(inner.path(), dir.path() + "/outer/inner");
    EXPECT_TRUE(FolderItem_Path(dir.path() + "/outer").isFolder());

    EXPECT_TRUE(FolderItem_Path(dir.path() + "/a/../b").isNone());
    // The refusal has to come before anything is created: resolved, "a/../b" would have made this
    // folder.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/b"));
    EXPECT_TRUE(FolderItem_Path(dir.path() + "/c\x01").isNone());
    // Relative paths, drive letters and server shares name no place here and give a none item, so
    // a caller must ask isNone before using the result.
    EXPECT_TRUE(FolderItem_Path("relative\\dir").isNone());
    EXPECT_TRUE(FolderItem_Path("C:\\Daten").isNone());
    EXPECT_TRUE(FolderItem_Path("\\\\server\\share\\dir").isNone());
    EXPECT_TRUE(FolderItem_Path("").isNone());

    const FolderItem file = FolderItem_File(dir.path() + "/made", "r.pdf");
    EXPECT_EQ(file.path(), dir.path() + "/made/r.pdf");
    EXPECT_TRUE(QFileInfo(dir.path() + "/made").isDir());
    // Only the folder is made; creating the file is left to whoever writes it.
    EXPECT_FALSE(QFileInfo::exists(file.path()));
    EXPECT_TRUE(FolderItem_File(dir.path(), "../x").isNone());

    // This one only translates the path. The file does not exist, and a bare name without a folder
    // gives none.
    EXPECT_EQ(FolderItem_From(windowsForm(dir.path()) + "\\x.ini").path(), dir.path() + "/x.ini");
    EXPECT_TRUE(FolderItem_From("").isNone());
    EXPECT_TRUE(FolderItem_From("x.ini").isNone());
}

TEST(ReportFiles, DeleteAllNeverFollowsALink) {
    // outside stands for data beyond the tree; its file shows whether a link was followed.
    QTemporaryDir dir, outside;
    writeBytes(outside.filePath("keep.txt"), "keep");
    const QString tree = dir.filePath("tree");
    QDir().mkpath(tree + "/sub/deeper");
    writeBytes(tree + "/sub/deeper/f.txt", "x");
    // A plain listing leaves out names with a leading dot. The file would then stay behind, and
    // with it the folder, which must be empty to be removed.
    writeBytes(tree + "/.hidden", "x");
    ASSERT_TRUE(QFile::link(outside.path(), tree + "/sub/link"));
    ASSERT_TRUE(QFile::link(outside.filePath("keep.txt"), tree + "/filelink"));
    // QFileInfo::exists looks at a link's target, so for a dangling link it says false. Deleting
    // by that answer would leave the link and keep the tree from going.
    ASSERT_TRUE(QFile::link(dir.filePath("missing"), tree + "/dangling"));
    EXPECT_TRUE(FolderItem_DeleteAll(FolderItem::fromNative(tree)));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_EQ(readBytes(outside.filePath("keep.txt")), "keep");

    // A link given itself goes, its target stays.
    const QString link = dir.filePath("l");
    ASSERT_TRUE(QFile::link(outside.path(), link));
    EXPECT_TRUE(FolderItem_DeleteAll(FolderItem::fromNative(link)));
    EXPECT_TRUE(QFileInfo(outside.filePath("keep.txt")).exists());

    // No item, a path that is not there, the root and the home folder are all refused. The last
    // two are the machine's real ones, so the refusal must come before the first deletion.
    EXPECT_FALSE(FolderItem_DeleteAll(FolderItem()));
    EXPECT_FALSE(FolderItem_DeleteAll(FolderItem::fromNative(dir.filePath("nothing"))));
    EXPECT_FALSE(FolderItem_DeleteAll(FolderItem::fromNative("/")));
    EXPECT_FALSE(FolderItem_DeleteAll(FolderItem::fromNative(QDir::homePath())));
    EXPECT_TRUE(QDir::home().exists());
}

TEST(ReportFiles, ReplacingAndCreatingFiles) {
    QTemporaryDir dir;
    const FolderItem source = FolderItem::fromNative(dir.filePath("new.ini"));
    const FolderItem target = FolderItem::fromNative(dir.filePath("old.ini"));
    writeBytes(target.path(), "old");
    // The source does not exist yet, and the target has to survive the failed attempt unchanged.
    EXPECT_FALSE(ReportFileReplace::AuthReplaceFile(source, target));
    EXPECT_EQ(readBytes(target.path()), "old");
    writeBytes(source.path(), "new");
    EXPECT_FALSE(ReportFileReplace::AuthReplaceFile(source, FolderItem()));
    EXPECT_TRUE(ReportFileReplace::AuthReplaceFile(source, target));
    EXPECT_EQ(readBytes(target.path()), "new");
    // The source is moved, not copied, so nothing is left under its old name.
    EXPECT_FALSE(source.exists());

    EXPECT_EQ(ReportExtensions::CreateBinaryFile_TryFiveTimes(FolderItem(), "application/pdf"), nullptr);
    // A stream replaces the file only when closed; a hidden file stays hidden (its name).
    const FolderItem hidden = FolderItem::fromNative(dir.filePath(".hidden.pdf"));
    writeBytes(hidden.path(), "before");
    {
        auto stream = ReportExtensions::CreateBinaryFile_TryFiveTimes(hidden, "application/pdf");
        ASSERT_NE(stream, nullptr);
        stream->Write("%PDF-1.3");
        // What is written stays out of sight until Close, so a reader finds either the old file or
        // the complete new one.
        EXPECT_EQ(readBytes(hidden.path()), "before");
        EXPECT_TRUE(stream->Close());
    }
    EXPECT_EQ(readBytes(hidden.path()), "%PDF-1.3");
    {
        // The block destroys the stream without Close, as an export broken off halfway would; the
        // earlier content must remain.
        auto dropped = ReportExtensions::CreateBinaryFile_TryFiveTimes(hidden);
        dropped->Write("half");
    }
    EXPECT_EQ(readBytes(hidden.path()), "%PDF-1.3");
    // Exactly old.ini and .hidden.pdf. Leftovers of the dropped stream would raise the count;
    // QDir::Hidden is needed to see names with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // Five failed attempts: at once on the main thread, with pauses on another (200, 400,
    // 600, 800 and 1000 ms), counted by the clock.
    const FolderItem impossible = FolderItem::fromNative(dir.filePath("no/such/folder/f.pdf"));
    {
        // The pauses are read off this clock, which stands in for the real one until the block
        // ends, so the sums are exact.
        ManualClock clock;
        ScopedClock use(clock);
        const qint64 start = clock.milliseconds();
        EXPECT_EQ(ReportExtensions::CreateBinaryFile_TryFiveTimes(impossible), nullptr);
        // Waiting on the main thread would freeze the interface, so all five attempts follow at
        // once.
        EXPECT_EQ(clock.milliseconds() - start, 0);
        // QThread::create leaves the thread to the caller, hence the unique_ptr.
        std::unique_ptr<QThread> thread(QThread::create(
            [&] { EXPECT_EQ(ReportExtensions::CreateBinaryFile_TryFiveTimes(impossible), nullptr); }));
        thread->start();
        // Joined before the clock is read, and before impossible, captured by reference, can go
        // out of scope.
        thread->wait();
        // 200 + 400 + 600 + 800 + 1000: a pause follows the fifth failure as well.
        EXPECT_EQ(clock.milliseconds() - start, 3000);
    }

    // A folder has no file name and gives an empty text, while the file on the next line need not
    // exist to give its name.
    EXPECT_EQ(ReportExtensions::Data_FileName(FolderItem::fromNative(dir.path())), "");
    EXPECT_EQ(ReportExtensions::Data_FileName(FolderItem::fromNative(dir.filePath("Bericht.pdf"))), "Bericht.pdf");
    EXPECT_EQ(ReportExtensions::Data_AbsolutePath(FolderItem()), "");
    EXPECT_TRUE(ReportExtensions::IsFolderOrVolume(FolderItem::fromNative(dir.path())));
    EXPECT_TRUE(ReportExtensions::IsFolderOrVolume(FolderItem::fromNative("/")));
    EXPECT_FALSE(ReportExtensions::IsFolderOrVolume(target));
    EXPECT_FALSE(ReportExtensions::IsFolderOrVolume(FolderItem::fromNative(dir.filePath("nope"))));
    EXPECT_TRUE(ReportExtensions::IsEmptyRecordSet(nullptr));
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    // The temporary record set lives to the end of the full expression, so the raw pointer holds
    // for the call.
    EXPECT_FALSE(ReportExtensions::IsEmptyRecordSet(db.SQLSelect("SELECT 1").get()));
    EXPECT_TRUE(ReportExtensions::IsEmptyRecordSet(db.SQLSelect("SELECT 1 WHERE 0").get()));
    // A set read to its end is not empty.
    auto one = db.SQLSelect("SELECT 1");
    one->MoveNext();
    EXPECT_TRUE(one->AfterLastRow());
    EXPECT_FALSE(ReportExtensions::IsEmptyRecordSet(one.get()));
}

TEST(ReportDialogs, SaveDialogAddsTheExtension) {
    TestUiService ui;
    QTemporaryDir dir;
    const FolderItem start = FolderItem::fromNative(dir.path());
    // One answer for each of the three calls, in order: a name without an extension, one with a
    // different extension, and a cancelled dialog.
    ui.fileAnswers = {dir.filePath("Bericht"), dir.filePath("Bericht.txt"), QString()};
    EXPECT_EQ(ReportFileDialogs::ChooseSaveFile(start, "Liste", "PDF (*.pdf)", "Sichern", "pdf", nullptr).path(), dir.filePath("Bericht.pdf"));
    // An extension typed by the user is respected, even if it is not the one asked for.
    EXPECT_EQ(ReportFileDialogs::ChooseSaveFile(start, "Liste", "PDF (*.pdf)", "Sichern", "pdf", nullptr).path(), dir.filePath("Bericht.txt"));
    EXPECT_TRUE(ReportFileDialogs::ChooseSaveFile(start, "Liste", "PDF (*.pdf)", "Sichern", "pdf", nullptr).isNone());
    ASSERT_EQ(ui.askedOf("save").size(), 3u);
    EXPECT_EQ(ui.askedOf("save")[0].title, "Sichern");
    // The dialog opens with the start folder and the proposed name joined, still without an
    // extension.
    EXPECT_EQ(ui.askedOf("save")[0].detail, dir.filePath("Liste"));
    // Choosing a name creates nothing; the file appears only when something is written to it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Bericht.pdf")));
}
