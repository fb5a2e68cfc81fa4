// The INI file store and the string store on real files: golden texts, Windows-1252,
// failed saves that keep the old file and the changes, and what SaveWithAuth touches.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QCryptographicHash>
#include <functional>
#include <unistd.h>

#include "platform/TextEncoding.h"
#include "report/settings/IniSettingsStore.h"
#include "report/settings/TextSettingsStore.h"
#include "report/settings/IniText.h"
#include "report/util/ReportPaths.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {
QString data(const char* name) { return TestSupport::dataPath(TABLORIA_TEST_DATA, QString::fromUtf8(name)); }

QString copyFixture(const QTemporaryDir& dir, const char* name) {
    const QString target = dir.filePath(name);
    QFile::copy(data(name), target);
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

// Every section as "[name]" and its items as key=value|tag lines.
QStringList dump(SettingsStore& s) {
    QStringList out;
    for (qint64 i = 0; i < s.Section_Count(); ++i) {
        const auto list = s.Section_Find(s.Section_Name(i));
        out << "[" + s.Section_Name(i) + "]";
        for (qint64 j = 0; j <= list->Last(); ++j) out << list->Name(j) + "=" + list->Value(j).toText();
    }
    return out;
}

// A store whose file stays bound to a path text.
std::unique_ptr<IniSettingsStore> storeOn(const QString& path) {
    auto s = std::make_unique<IniSettingsStore>();
    s->WindowsANSI = true;
    s->SetFile(FolderItem::fromNative(path));
    return s;
}

// A file one byte over the bound on what a store reads, holding a record at its start
// (sparse: it takes no room on the disk).
QString hugeIniFile(const QTemporaryDir& dir) {
    const QString path = dir.filePath("huge.ini");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write("[report]\r\nk=1\r\n");
        f.resize(IniText::kMaxSourceBytes + 1);
    }
    return path;
}
}  // namespace

TEST(ReportSettingsIni, TheExampleWritesBackAsItsGoldenText) {
    GermanRun german;
    QTemporaryDir dir;
    const QString path = copyFixture(dir, "example.ini");
    auto s = storeOn(path);
    EXPECT_TRUE(s->Section_Exists("report"));
    EXPECT_FALSE(s->Section_Exists("empty"));
    EXPECT_FALSE(s->IsModified);
    EXPECT_EQ(dump(*s), QStringList({"[]", "title=Sales", "[report]", "colour=blue", "-=", "-=", "size=", "[style]", "free text="}));
    EXPECT_EQ(s->Save(), -8);
    EXPECT_EQ(s->SaveWithAuth(), 6);
    EXPECT_EQ(readBytes(path), readBytes(data("example-written.ini")));
    EXPECT_FALSE(s->IsModified);
}

TEST(ReportSettingsIni, AWindows1252FileWritesBackEqualToItsGolden) {
    QTemporaryDir dir;
    const QString path = copyFixture(dir, "cp1252.ini");
    auto s = storeOn(path);
    EXPECT_EQ(s->AsString("=title"), QString::fromUtf8("\xc3\x9c""bersicht \xe2\x82\xac 2024"));
    EXPECT_EQ(s->AsString("report=name"), QString::fromUtf8("Cr\xc3\xa8me"));
    s->SetAsString("report=colour", "red");
    s->SetAsString("report=colour", "blue");
    EXPECT_EQ(s->Save(), 8);
    EXPECT_EQ(readBytes(path), readBytes(data("cp1252-written.ini")));

    // The string store reads the same bytes, declared Windows-1252, to the same items.
    TextSettingsStore stream;
    stream.WindowsANSI = true;
    stream.Stream = TextEncoding::fromCode(TextEncoding::Windows1252).toUnicode(readBytes(path));
    auto again = storeOn(path);
    QStringList fromFile = dump(*again);
    fromFile.last() = fromFile.last().trimmed();   // the string store trims the whole text's end
    EXPECT_EQ(dump(stream), fromFile);
}

TEST(ReportSettingsIni, ReadingRules) {
    QTemporaryDir dir;
    const QString path = dir.filePath("rules.ini");
    writeBytes(path, "   [a]\n[b] ; note\nk = v \nk=second\nx\r\n;c\n\n[c]\rj=1=2\n[]\nlate=1\n[d]\n");
    auto s = storeOn(path);
    EXPECT_EQ(dump(*s), QStringList({"[a]", "[b] ; note=", "k = v ", "k=second", "x=", "[c]", "j=1=2", "[]", "late=1"}));
    EXPECT_EQ(s->AsString("a=k "), " v ");

    // Empty file: read, nothing added, not modified.
    const QString empty = dir.filePath("empty.ini");
    writeBytes(empty, "");
    auto e = storeOn(empty);
    EXPECT_EQ(e->Section_Count(), 0);
    EXPECT_FALSE(e->IsModified);
}

// Line breaks of every kind, characters within and beyond Windows-1252, and a store large
// enough that its bytes go out in several blocks.
TEST(ReportSettingsIni, EveryItemIsWrittenInWindows1252AcrossBlocks) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.ini");
    const struct {
        const char16_t *key, *value;
        const char* line;
    } cases[] = {{u"cr", u"a\rb", "cr=a%0D%0Ab"},
                 {u"breaks", u"\r\n\n\r", "breaks=%0D%0A%0D%0A%0D%0A"},
                 {u"umlauts", u"Gr\u00fc\u00dfe \u20ac \u00a0\u00ff", "umlauts=Gr\xfc\xdf" "e \x80 \xa0\xff"},
                 {u"beyond", u"\u6f22\u5b57 x \u20ac\u6f22", "beyond=?? x \x80?"},
                 {u"pair", u"a\U0001F600b", "pair=a?b"},
                 {u"empty", u"", "empty"},
                 {u"", u"nameless", "=nameless"}};
    QByteArray expected = "[rare]\r\n";
    auto s = storeOn(path);
    for (const auto& c : cases) {
        s->SetAsString_ByNames("rare", QString::fromUtf16(c.key), QString::fromUtf16(c.value));
        expected += QByteArray(c.line) + "\r\n";
    }
    expected += "\r\n[big]\r\n";
    for (int i = 0; i < 40000; ++i) {
        const QString value = QStringLiteral("value %1 caf\u00e9 \u20ac").arg(i);
        s->SetAsString_ByNames("big", QStringLiteral("key%1").arg(i), i % 997 == 0 ? value + "\n" : value);
        expected += "key" + QByteArray::number(i) + "=value " + QByteArray::number(i) + " caf\xe9 \x80" +
                    (i % 997 == 0 ? "%0D%0A" : "") + "\r\n";
    }
    ASSERT_GT(expected.size(), 3 * 256 * 1024);
    EXPECT_EQ(s->Save(), qint64(std::size(cases)) + 40000);
    const QByteArray written = readBytes(path);
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

TEST(ReportSettingsIni, TheEmptySectionKeepsItsPlaceAndBreaksStayEscaped) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.ini");
    {
        auto s = storeOn(path);
        s->SetAsString_ByNames("first", "k", "1");
        s->SetAsString_ByNames("", "orphan", "2");
        s->SetAsString_ByNames("evil", "v", "a\r\n[x]\r\ninjected=1");
        s->SetAsString_ByNames("evil", "line\nkey", "b");
        s->AsString("first=remembered=default");
        EXPECT_EQ(s->Save(), 4);
    }
    EXPECT_EQ(readBytes(path), "[first]\r\nk=1\r\n\r\n[]\r\norphan=2\r\n\r\n[evil]\r\nv=a%0D%0A[x]%0D%0Ainjected=1\r\nline%0D%0Akey=b\r\n");
    auto back = storeOn(path);
    EXPECT_EQ(back->AsString("=orphan"), "2");
    EXPECT_FALSE(back->Section_Exists("x"));
    EXPECT_FALSE(back->Exists("first=remembered"));
}

TEST(ReportSettingsIni, FileNamesFoundInOtherLetterCase) {
    QTemporaryDir dir;
    writeBytes(dir.filePath("lower.dvf"), "[report]\nk=lower\n");
    writeBytes(dir.filePath("Title Case.dvf"), "[report]\nk=title\n");
    IniSettingsStore s;
    s.SetFile(FolderItem::fromNative(dir.filePath("LOWER.DVF")));
    EXPECT_EQ(s.File().name(), "lower.dvf");
    s.SetFile(FolderItem::fromNative(dir.filePath("TITLE CASE.DVF")));
    EXPECT_EQ(s.File().name(), "Title Case.dvf");
    EXPECT_EQ(s.AsString("report=k"), "title");
    s.SetFilename(dir.filePath("none.DVF").replace('/', '\\'));
    EXPECT_EQ(s.File().name(), "none.DVF");
    // A second Load reads nothing until Clear.
    s.Load(FolderItem::fromNative(dir.filePath("lower.dvf")));
    EXPECT_EQ(s.AsString("report=k"), "title");
    s.Clear();
    EXPECT_EQ(s.AsString("report=k"), "lower");
}

TEST(ReportSettingsIni, AFailedSaveKeepsTheOldFileAndTheChanges) {
    QTemporaryDir dir;
    const QString real = dir.filePath("real");
    QDir().mkpath(real);
    writeBytes(real + "/s.ini", "[a]\r\nk=old\r\n");
    const QString link = dir.filePath("link");
    ASSERT_TRUE(QFile::link(real, link));
    auto s = storeOn(link + "/s.ini");
    s->SetAsString("a=k", "new");
    EXPECT_TRUE(s->IsWritable());
    // The folder vanishes under the store (even root cannot write into a missing folder).
    QFile::remove(link);
    writeBytes(link, "not a folder");
    EXPECT_EQ(s->Save(), -1);
    EXPECT_TRUE(s->IsModified);
    EXPECT_EQ(s->SaveWithAuth(), -1);
    EXPECT_TRUE(s->IsModified);
    EXPECT_EQ(readBytes(real + "/s.ini"), "[a]\r\nk=old\r\n");
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_EQ(s->Save(), 1);
    EXPECT_FALSE(s->IsModified);
    EXPECT_EQ(readBytes(real + "/s.ini"), "[a]\r\nk=new\r\n");
    EXPECT_EQ(s->Save(), -8);
}

TEST(ReportSettingsIni, SaveWithAuthTouchesNothingInTheTemporaryFolder) {
    QTemporaryDir dir, tmp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    const QString outside = dir.filePath("outside.txt");
    writeBytes(outside, "precious");
    ASSERT_TRUE(QFile::link(outside, tmp.filePath("form.ini")));
    const QString target = dir.filePath("form.ini");
    auto s = storeOn(target);
    s->SetAsString("report=k", "v");
    EXPECT_EQ(s->SaveWithAuth(), 1);
    EXPECT_EQ(s->SaveWithAuth(), 1);   // nothing modified: written again all the same
    EXPECT_EQ(readBytes(outside), "precious");
    EXPECT_TRUE(QFileInfo(tmp.filePath("form.ini")).isSymLink());
    EXPECT_EQ(readBytes(target), "[report]\r\nk=v\r\n");
    qputenv("TMPDIR", oldTmp);

    IniSettingsStore none;
    EXPECT_EQ(none.SaveWithAuth(), -1);
    EXPECT_FALSE(none.IsWritable());
}

TEST(ReportSettingsIni, WritabilityReadsPermissionsOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("w.ini");
    writeBytes(path, "[a]\r\nk=1\r\n");
    auto s = storeOn(path);
    EXPECT_TRUE(s->IsWritable());
    EXPECT_EQ(readBytes(path), "[a]\r\nk=1\r\n");
    EXPECT_FALSE(s->Section_Exists("writetestsection"));
    auto fresh = storeOn(dir.filePath("new.ini"));
    EXPECT_TRUE(fresh->IsWritable());
    EXPECT_FALSE(QFile::exists(dir.filePath("new.ini")));
    auto folder = storeOn(dir.path());
    EXPECT_FALSE(folder->IsWritable());
    auto nowhere = storeOn(dir.filePath("missing/x.ini"));
    EXPECT_FALSE(nowhere->IsWritable());
    EXPECT_EQ(nowhere->Save(), -9);
}

TEST(ReportSettingsIni, LongLinesLoadAndHugeFilesAreRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.dvf");
    const QByteArray rtf = QByteArray(10 * 1024 * 1024, 'x');
    writeBytes(path, "[report]\r\nrtfdata={\\rtf1 " + rtf + "}\r\nafter=1\r\n");
    auto s = storeOn(path);
    EXPECT_EQ(s->AsString("report=rtfdata").size(), rtf.size() + 8);
    EXPECT_EQ(s->AsString("report=after"), "1");

    const QString huge = hugeIniFile(dir);
    auto h = storeOn(huge);
    EXPECT_FALSE(h->Section_Exists("report"));
    EXPECT_EQ(h->Section_Count(), 0);
}

TEST(ReportSettingsStream, DiffersFromTheFileStoreAsDocumented) {
    TextSettingsStore blank;
    blank.Stream = " \r\n\t";
    EXPECT_EQ(blank.Section_Count(), 0);

    TextSettingsStore s;
    s.WindowsANSI = true;
    s.Stream = "top=1\r\n[report]\r\n-=\r\nk=v  \r\nempty=\r\n[]\r\nlate=2  \r\n\r\n";
    EXPECT_EQ(dump(s), QStringList({"[]", "top=1", "late=2", "[report]", "-=", "k=v  ", "empty="}));
    s.AsString("report=remembered=d");
    s.SetAsString_ByNames("", "z", QString::fromUtf8("\xe2\x98\x83"));
    EXPECT_EQ(s.Save(), 7);
    EXPECT_EQ(s.Stream, "[]\r\ntop=1\r\nlate=2\r\nz=?\r\n\r\n[report]\r\n-=\r\nk=v  \r\nempty=\r\nremembered=d");
    EXPECT_FALSE(s.IsModified);
    EXPECT_EQ(s.Save(), -8);

    TextSettingsStore lf;
    lf.WindowsANSI = true;
    lf.Stream = "[a]\nk=1";
    EXPECT_EQ(dump(lf), QStringList({"[]", "[a]\nk=1"}));

    TextSettingsStore native;
    native.Stream = "[a]\r\nk=1\r\n";
    EXPECT_EQ(native.AsString("a=k"), "1");
    native.SetAsString("a=k", "2");
    native.Save();
    EXPECT_EQ(native.Stream, "[a]\r\nk=2\r\n");
    native.Stream = "[a]\r\nk=3\r\n";   // read once: setting the text later changes nothing
    EXPECT_EQ(native.AsString("a=k"), "2");
}

namespace {

// A form of count tiny records, "[pg1.<n>]" and one item each, or of count items of keys
// of their own in one record (a key given again would only change the first one's value).
QByteArray tinyRecords(qint64 count, bool sections) {
    QByteArray text = "[report]\r\nname=tiny\r\n";
    text.reserve(int(count * 16));
    if (!sections) text += "[pg1.1]\r\n";
    for (qint64 n = 0; n < count; ++n) {
        if (sections) text += "[pg1." + QByteArray::number(n) + "]\r\nk\r\n";
        else text += "k" + QByteArray::number(n) + "\r\n";
    }
    return text;
}

// Enough records that the store would take more than it may hold, in a file well under the
// bound on its size.
const struct {
    const char* name;
    qint64 records;
    bool sections;
} kHugeHolds[] = {
    {"sections", IniText::kMaxHeldBytes / (IniText::kSectionBytes + IniText::kItemBytes) + 1000, true},
    {"items", IniText::kMaxHeldBytes / IniText::kItemBytes + 1000, false},
};

}  // namespace

TEST(ReportSettingsIni, AFileThatWouldTakeTooMuchMemoryIsRefusedWithItsReason) {
    QTemporaryDir dir;
    for (const auto& row : kHugeHolds) {
        SCOPED_TRACE(row.name);
        const QByteArray text = tinyRecords(row.records, row.sections);
        ASSERT_LT(text.size(), IniText::kMaxSourceBytes);
        const QString path = dir.filePath(QStringLiteral("%1.dvf").arg(QLatin1String(row.name)));
        writeBytes(path, text);
        EXPECT_GT(IniText::HeldBytes(text), IniText::kMaxHeldBytes);
        auto s = storeOn(path);
        EXPECT_EQ(s->Section_Count(), 0);
        EXPECT_FALSE(s->Section_Exists("report"));
        EXPECT_TRUE(s->LoadError().startsWith(QStringLiteral("The file \"%1.dvf\" would take about ").arg(row.name)))
            << qPrintable(s->LoadError());
        EXPECT_TRUE(s->LoadError().endsWith("more than the 1024 MB one source may take; it was not read."));
        // The store stays usable, as an empty one.
        EXPECT_EQ(s->AsString("report=name=none"), "none");

        // The string store refuses the same text for the same reason.
        TextSettingsStore stream;
        stream.WindowsANSI = true;
        stream.Stream = QString::fromLatin1(text);
        EXPECT_EQ(stream.Section_Count(), 0);
        EXPECT_TRUE(stream.LoadError().startsWith("The text would take about ")) << qPrintable(stream.LoadError());
    }
}

TEST(ReportSettingsIni, AFileTooLargeToReadSaysSo) {
    QTemporaryDir dir;
    const QString huge = hugeIniFile(dir);
    auto h = storeOn(huge);
    EXPECT_EQ(h->Section_Count(), 0);
    EXPECT_EQ(h->LoadError(), "The file \"huge.ini\" is larger than 64 MB; it was not read.");

    // A file that is read leaves no reason behind.
    const QString small = dir.filePath("small.ini");
    writeBytes(small, "[report]\r\nk=1\r\n");
    auto s = storeOn(small);
    EXPECT_EQ(s->Section_Count(), 1);
    EXPECT_TRUE(s->LoadError().isEmpty());
}

// What a source is counted to hold: items and the runs of items under a new header, by the
// reading rules; lines that hold nothing count nothing.
TEST(ReportSettingsIni, HeldBytesCountsItemsAndSectionsAsTheReaderReadsThem) {
    constexpr qint64 item = IniText::kItemBytes, section = IniText::kSectionBytes;
    const struct {
        const char* text;
        qint64 held;
    } rows[] = {
        {"", 0},
        {"; comment\r\n\r\n   \r\n", 0},
        {"[a]\r\n[b]\r\n", 0},
        {"k=v\r\n", section + item + 2 * 3},
        {"[a]\r\nk=v\r\nkey\r\n", section + 2 * item + 2 * 3 + 2 * 3},
        {"top\n[a]\rx\r\n[b]  \r\ny=1", 3 * section + 3 * item + 2 * (3 + 1 + 3)},
        {"  [a]\r\n\tk=v", section + item + 2 * 3},
        {"[a\r\n", section + item + 2 * 2},   // no closing bracket: an item
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const QByteArray bytes(row.text);
        EXPECT_EQ(IniText::HeldBytes(bytes), row.held);
        // The string store's count, which cuts lines at CR LF only: the same where no CR or
        // LF stands alone.
        const QString text = QString::fromLatin1(bytes);
        if (!QString(text).remove("\r\n").contains(QRegularExpression("[\r\n]"))) {
            EXPECT_EQ(IniText::HeldBytes(text, u"\r\n"), row.held);
        }
    }
}

namespace {

QByteArray fileDigest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}

}  // namespace

// A store that did not read its source holds only what was set since: writing it would
// replace the source with that fraction. Every kind of store refuses, with the load's reason.
TEST(ReportSettingsIni, AStoreWhoseLoadWasRefusedIsNeverWrittenOverItsSource) {
    QTemporaryDir dir;
    const QString huge = hugeIniFile(dir);
    const QString locked = dir.filePath("locked.ini");
    writeBytes(locked, "[report]\r\nk=1\r\n");
    const struct {
        const char* name;
        QString path;
        QFileDevice::Permissions mode;
        const char* reason;
    } files[] = {
        {"larger than the bound", huge, QFileDevice::ReadOwner | QFileDevice::WriteOwner, "is larger than 64 MB"},
        {"not readable", locked, QFileDevice::WriteOwner, "could not be opened"},
    };
    for (const auto& row : files) {
        SCOPED_TRACE(row.name);
        const QByteArray before = fileDigest(row.path);
        const qint64 size = QFileInfo(row.path).size();
        QFile(row.path).setPermissions(row.mode);
        if (QFile(row.path).open(QIODevice::ReadOnly) && !(row.mode & QFileDevice::ReadOwner)) continue;   // the superuser reads anyway
        auto s = storeOn(row.path);
        s->SetAsString("report=key", "value");
        EXPECT_TRUE(s->LoadError().contains(QLatin1String(row.reason))) << qPrintable(s->LoadError());
        EXPECT_EQ(s->Save(), -1);
        EXPECT_EQ(s->SaveWithAuth(), -1);
        EXPECT_TRUE(s->IsModified);
        EXPECT_EQ(QFileInfo(row.path).size(), size);
        QFile(row.path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(fileDigest(row.path), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary left beside";
    }

    // The string store keeps the caller's text.
    TextSettingsStore stream;
    stream.WindowsANSI = true;
    stream.Stream = QStringLiteral("[report]\r\n") + QStringLiteral("k\r\n").repeated(IniText::kMaxHeldBytes / IniText::kItemBytes + 10);
    const QString text = stream.Stream;
    stream.SetAsString("report=key", "value");
    EXPECT_FALSE(stream.LoadError().isEmpty());
    EXPECT_EQ(stream.Save(), -1);
    EXPECT_EQ(stream.Stream, text);
}

// A store is read, or refused, before anything is written from it, whatever the caller asked
// of it first: a save of a store never asked for a count, an item or a section added straight
// away. A refused store is written by no path, changed or not.
TEST(ReportSettingsIni, AStoreIsReadBeforeItsFirstWriteOnEveryPath) {
    QTemporaryDir dir;
    const QString huge = hugeIniFile(dir);
    const QString plain = dir.filePath("plain.ini");
    const struct {
        const char* name;
        QString path;
        std::function<void(IniSettingsStore&)> first;   // what the caller does before saving
        bool saveWithAuth;
        qint64 answer;
        QStringList after;   // the file's sections after the save (huge: untouched)
    } rows[] = {
        {"refused, saved unchanged", huge, [](IniSettingsStore&) {}, false, -1, {}},
        {"refused, saved unchanged with auth", huge, [](IniSettingsStore&) {}, true, -1, {}},
        {"refused, an item added", huge, [](IniSettingsStore& s) { s.Item_Add("report", "k", "2", true); }, true, -1, {}},
        {"refused, a section added", huge, [](IniSettingsStore& s) { s.Section_Add("new"); }, false, -1, {}},
        {"read, a section added", plain, [](IniSettingsStore& s) { s.Section_Add("new"); }, false, 2, {"[a]", "k=old", "x=1"}},
        {"read, an item added", plain, [](IniSettingsStore& s) { s.Item_Add("a", "k", "new", true); }, true, 2, {"[a]", "k=new", "x=1"}},
        {"read, saved unchanged with auth", plain, [](IniSettingsStore&) {}, true, 2, {"[a]", "k=old", "x=1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeBytes(plain, "[a]\r\nk=old\r\nx=1\r\n");
        const QByteArray before = fileDigest(row.path);
        auto s = storeOn(row.path);
        row.first(*s);
        EXPECT_EQ(row.saveWithAuth ? s->SaveWithAuth() : s->Save(), row.answer);
        if (row.path == huge) {
            EXPECT_EQ(fileDigest(huge), before) << "the file it did not read stays whole";
            EXPECT_EQ(s->LoadError(), "The file \"huge.ini\" is larger than 64 MB; it was not read.");
        } else {
            EXPECT_EQ(dump(*storeOn(plain)), row.after);
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary left beside";
    }
}

// The string store likewise: its text is read before a save rebuilds it.
TEST(ReportSettingsStream, AStoreIsReadBeforeItsFirstWrite) {
    TextSettingsStore read;
    read.WindowsANSI = true;
    read.Stream = QStringLiteral("[a]\r\nk=old");
    read.Section_Add("new");
    EXPECT_EQ(read.Save(), 1);
    EXPECT_EQ(read.Stream, QStringLiteral("[a]\r\nk=old\r\n\r\n[new]"));

    TextSettingsStore refused;
    refused.WindowsANSI = true;
    refused.Stream = QStringLiteral("[report]\r\n") + QStringLiteral("k\r\n").repeated(IniText::kMaxHeldBytes / IniText::kItemBytes + 10);
    const QString text = refused.Stream;
    refused.Item_Add("report", "k", "2", true);
    EXPECT_EQ(refused.Save(), -1);
    EXPECT_FALSE(refused.LoadError().isEmpty());
    EXPECT_EQ(refused.Stream, text);
}

// The report tool's round trip writes nothing over a file it could not read, nor from a
// source it could not read, and says why with a failing exit.
TEST(ReportSettingsIni, TheToolsRoundTripNeverEmptiesAFileItCouldNotRead) {
    const QString cli = QCoreApplication::applicationDirPath() + "/tools/reportcli";
    if (!QFile::exists(cli)) GTEST_SKIP() << "reportcli not built";
    QTemporaryDir dir;
    const QString huge = hugeIniFile(dir);
    const QString empty = dir.filePath("empty.ini");
    writeBytes(empty, "");
    const QString fresh = dir.filePath("fresh.ini");
    const struct {
        QString in, out;
    } rows[] = {{huge, huge}, {empty, huge}, {huge, fresh}};
    const QByteArray hugeBefore = fileDigest(huge);
    for (const auto& row : rows) {
        SCOPED_TRACE((QFileInfo(row.in).fileName() + " -> " + QFileInfo(row.out).fileName()).toStdString());
        const ReportToolRun run = runReportTool(cli, {"ini-roundtrip", row.in, row.out});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("is larger than 64 MB; it was not read.")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("was not written")) << run.err.toStdString();
        EXPECT_EQ(fileDigest(huge), hugeBefore);
        EXPECT_EQ(QFileInfo(huge).size(), IniText::kMaxSourceBytes + 1);
        EXPECT_FALSE(QFile::exists(fresh));
    }
}
