// The settings store: addressing, remembered defaults, marks, typed storage forms and
// window positions.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "report/settings/SettingsStore.h"
#include "tests/support/ReportTestSupport.h"

namespace {
// A store that counts its hooks.
class CountingSettings : public SettingsStore {
public:
    // Counted so a test can tell whether a hook ran at all and how often: a read that needs no
    // loading must leave loads unchanged, and a write of the same value must leave saves
    // unchanged.
    int inits = 0, saves = 0;
    QStringList loads;

protected:
    bool Item_Init() override {
        ++inits;
        return true;
    }
    // Records the request as "section/key" but supplies no value, so a key that was never written
    // falls back to the default given with the read.
    void Item_Load(const QString& section, const QString& key) override { loads << section + "/" + key; }
    void Item_Save(const QString&, const QString&, const QString&) override { ++saves; }
};

// Returns -99 for a section that does not exist, a number none of the tests expects as a tag, so a
// lost section cannot pass for a real mark.
qint64 tagOf(SettingsStore& s, const QString& section, const QString& key) {
    const auto list = s.Section_Find(section);
    return list ? list->Tag(list->PosOfName(key)) : -99;
}
}  // namespace

TEST(ReportSettings, NamesDecodeIntoSectionKeyAndDefault) {
    SettingsStore s;
    // Only the first two "=" split the address. The rest is the default, so "De=F" keeps its own
    // "=".
    EXPECT_EQ(s.DefaultValue("Sec=Key=De=F"), "De=F");
    EXPECT_EQ(s.AsString("Sec=Key=De=F"), "De=F");
    // Letter case is folded: a section written as "Sec" is found as "sec", and the key "Key" is
    // listed as "key".
    EXPECT_TRUE(s.Section_Exists("sec"));
    EXPECT_EQ(s.Section_Find("sec")->Name(0), "key");
    // A plain read without a default still creates the section, as the next check shows.
    EXPECT_EQ(s.AsString("WriteTestSection=WriteTestString"), "");
    EXPECT_TRUE(s.Section_Exists("writetestsection"));
    // Blanks around the parts are kept, in the section name " a " as well as in the default " c ".
    EXPECT_EQ(s.AsString(" A = B = c "), " c ");
    EXPECT_TRUE(s.Section_Exists(" a "));
    EXPECT_EQ(s.AsString(""), "");
    EXPECT_FALSE(s.Exists(""));
    // A write to the empty address is dropped without an error.
    s.SetAsString("", "x");
    EXPECT_EQ(s.DefaultValue(""), "");
}

TEST(ReportSettings, ReadsRememberTheirDefault) {
    CountingSettings s;
    s.SetAsString("s=present", "v");
    // The write above has marked the store, so the flag is reset to show what the read alone does.
    s.IsModified = false;
    EXPECT_EQ(s.AsString("s=missing=first"), "first");
    // Tag 3 stands for a remembered default, as against 1 for a newly written key and 2 for a
    // changed one.
    EXPECT_EQ(tagOf(s, "s", "missing"), 3);
    EXPECT_FALSE(s.IsModified);
    // The first read stored "first", so the later default is ignored, and the key is not loaded a
    // second time.
    EXPECT_EQ(s.AsString("s=missing=second"), "first");
    EXPECT_EQ(s.loads, QStringList({"s/missing"}));
    EXPECT_EQ(s.AsString("other=key=d"), "d");
    EXPECT_TRUE(s.IsModified);   // the new section counts as a change
    EXPECT_EQ(s.inits, 1);

    CountingSettings t;
    // Exists and Delete_ByNames, unlike AsString, do not create the section they are asked about,
    // so the store stays unmodified.
    EXPECT_FALSE(t.Exists("nosection=key"));
    EXPECT_FALSE(t.Section_Exists("nosection"));
    t.Delete_ByNames("nosection", "key");
    EXPECT_FALSE(t.IsModified);
}

TEST(ReportSettings, WritesMarkOnlyRealChanges) {
    CountingSettings s;
    s.SetAsString("s=k", "Value");
    EXPECT_EQ(tagOf(s, "s", "k"), 1);
    EXPECT_EQ(s.saves, 1);
    s.IsModified = false;
    // Writing the same value again neither calls the save hook nor touches the flag or the tag.
    s.SetAsString("s=k", "Value");
    EXPECT_FALSE(s.IsModified);
    EXPECT_EQ(s.saves, 1);
    EXPECT_EQ(tagOf(s, "s", "k"), 1);
    // Values are compared with letter case, so "value" over "Value" is a change and moves the tag
    // from 1 to 2.
    s.SetAsString("s=k", "value");
    EXPECT_TRUE(s.IsModified);
    EXPECT_EQ(tagOf(s, "s", "k"), 2);
    EXPECT_EQ(s.saves, 2);

    // With an empty value, "-" is added anew on each write, so two such entries stand side by side
    // after k.
    s.SetAsString("s=-", "");
    s.SetAsString("s=-", "");
    // With a value, "-" is an ordinary key: the first "-" takes it.
    s.SetAsString("s=-", "x");
    s.SetAsString("s=-", "y");
    const auto list = s.Section_Find("s");
    // Positions count from 0: k is at 0, the first "-" at 1 took "x" and then "y", and the second
    // "-" at 2 is still empty.
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Value(qint64(1)).toText(), "y");
    EXPECT_EQ(list->Value(qint64(2)).toText(), "");

    s.Delete_ByNames("s", "k");
    EXPECT_FALSE(s.Exists("s=k"));
    EXPECT_EQ(s.Save(), -9);   // the base store cannot be written
}

TEST(ReportSettings, TypedAccessorsUseTheStorageForms) {
    GermanRun german;   // storage forms ignore the locale
    SettingsStore s;
    EXPECT_TRUE(s.AsBoolean_ByNames("t", "missing", true));
    EXPECT_EQ(tagOf(s, "t", "missing"), 3);
    // The typed read remembered the key with an empty value, not with its default true, so the
    // text default "zzz" comes too late.
    EXPECT_EQ(s.AsString("t=missing=zzz"), "");
    EXPECT_FALSE(s.AsBoolean("t=nothing"));
    EXPECT_TRUE(s.AsBoolean("t=nothing2=1"));
    s.SetAsBoolean("t=b", true);
    EXPECT_EQ(s.AsString("t=b"), "1");

    s.SetAsString("t=c", "12345");
    // Five digits are not a full six-digit colour, so the result is black.
    EXPECT_EQ(s.AsColor("t=c"), Color(0, 0, 0));
    s.SetAsColor("t=c", Color(1, 2, 255));
    // Two hexadecimal digits per channel: 1, 2, 255 become 01, 02, FF.
    EXPECT_EQ(s.AsString("t=c"), "0102FF");
    EXPECT_EQ(s.AsColor_ByNames("t", "none", Color(9, 9, 9)), Color(9, 9, 9));

    s.SetAsString("t=i", "12.9");
    // The fraction is cut off, not rounded: 12.9 gives 12.
    EXPECT_EQ(s.AsInteger("t=i"), 12);
    s.SetAsInteger("t=i", -5);
    EXPECT_EQ(s.AsString("t=i"), "-5");
    s.SetAsDouble("t=d", 1234.5);
    EXPECT_EQ(s.AsString("t=d"), "1234.5");
    s.SetAsDouble("t=d", 3);
    EXPECT_EQ(s.AsString("t=d"), "3");
    EXPECT_EQ(s.AsDouble_ByNames("t", "nod", 2.5), 2.5);

    s.SetAsDateTime("t=dt", ReportDate::fromFields(2024, 2, 29, 7, 5, 9));
    EXPECT_EQ(s.AsString("t=dt"), "20240229 070509");
    EXPECT_EQ(s.AsDateTime("t=dt"), ReportDate::fromFields(2024, 2, 29, 7, 5, 9));
    EXPECT_FALSE(s.AsDateTime_ByNames("t", "nodate", std::nullopt).has_value());

    // The lone line feed before "three" is stored as a full CR LF pair too, so the text read back
    // can differ from the text written.
    s.SetAsText("t=text", "one\r\ntwo\nthree");
    EXPECT_EQ(s.AsString("t=text"), "one%0D%0Atwo%0D%0Athree");
    EXPECT_EQ(s.AsText("t=text"), "one\r\ntwo\r\nthree");
    EXPECT_EQ(s.AsText("t=other=a%0D%0Ab"), "a\r\nb");
    // Line breaks and the zero character are removed from RTF, which leaves a one-line value.
    s.SetAsRTF("t=rtf", QString("{\\rtf1\r\n\\par}") + QChar(0) + "\n");
    EXPECT_EQ(s.AsString("t=rtf"), "{\\rtf1\\par}");
}

TEST(ReportSettings, ClearLoadsAgainAndCopyMerges) {
    CountingSettings s;
    s.SetAsString("a=k", "1");
    s.Clear();
    EXPECT_TRUE(s.IsModified);
    EXPECT_FALSE(s.Exists("a=k"));
    // One init belongs to the first filling, the second comes from clearing the store.
    EXPECT_EQ(s.inits, 2);

    SettingsStore source;
    source.SetAsString("x=k1", "v1");
    // This read leaves k2 in the source as a remembered default. The copy takes it over as a
    // written value, hence tag 1 in the target.
    source.AsString("x=k2=remembered");
    CountingSettings target;
    target.SetAsString("x=k1", "old");
    target.SetAsString("y=k", "stays");
    target.IsModified = false;
    target.Copy(&source);
    // Copying from null is allowed and leaves the target as it was.
    target.Copy(nullptr);
    EXPECT_TRUE(target.IsModified);
    EXPECT_EQ(target.AsString("x=k1"), "v1");
    EXPECT_EQ(target.AsString("x=k2"), "remembered");
    EXPECT_EQ(tagOf(target, "x", "k2"), 1);
    EXPECT_EQ(target.AsString("y=k"), "stays");
}

TEST(ReportSettings, WindowPositions) {
    SettingsStore s;
    QWidget resizable;
    // The minimum lies below the maximum size, so the window can be resized and its size is stored
    // behind the position. The fixed window below stores its position only.
    resizable.setMinimumSize(200, 150);
    resizable.setGeometry(20, 30, 640, 480);
    s.WindowPos_Save(&resizable, "Main");
    EXPECT_EQ(s.AsString("window=main"), "20;30;640;480");

    QWidget fixed;
    fixed.setFixedSize(300, 200);
    fixed.move(20, 30);
    s.WindowPos_Save(&fixed, "Fixed");
    EXPECT_EQ(s.AsString("window=fixed"), "20;30");

    QWidget narrow;
    // A window only 90 wide is not saved, so the read finds nothing but the empty default.
    narrow.setGeometry(0, 0, 90, 300);
    s.WindowPos_Save(&narrow, "Narrow");
    EXPECT_EQ(s.AsString("window=narrow"), "");
    s.WindowPos_Save(nullptr, "x");

    // The stored 50 by 40 is below the target's minimum, so the position is used but the size ends
    // at 200 by 150.
    s.SetAsString("window=small", "20;30;50;40");
    QWidget target;
    target.setMinimumSize(200, 150);
    s.WindowPos_Read(&target, "Small");
    EXPECT_EQ(target.pos(), QPoint(20, 30));
    EXPECT_EQ(target.size(), QSize(200, 150));
    QWidget fixedTarget;
    fixedTarget.setFixedSize(300, 200);
    // The window name ignores letter case. A fixed window takes the position from a four-part
    // entry and keeps its own size.
    s.WindowPos_Read(&fixedTarget, "SMALL");
    EXPECT_EQ(fixedTarget.pos(), QPoint(20, 30));
    EXPECT_EQ(fixedTarget.size(), QSize(300, 200));

    // A frame on no screen comes back onto the primary screen.
    s.SetAsString("window=lost", "-30000;-30000;400;300");
    QWidget lost;
    s.WindowPos_Read(&lost, "lost");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(QRect(lost.pos(), lost.size())));
    s.SetAsString("window=junk", "a;b;c;d");
    QWidget junk;
    s.WindowPos_Read(&junk, "junk");
    // Parts that are not numbers do not fail the read: the window ends up 100 by 100.
    EXPECT_EQ(junk.size(), QSize(100, 100));
}
