// The named and listed value lists: first-of-name lookups with their cache, parsing,
// escaped lines and stable sorts.

#include "platform/Exceptions.h"
#include "report/settings/ListedValues.h"
#include "tests/support/ReportTestSupport.h"

namespace {
// Renders a list as "name=value" strings so one comparison checks names, values and order
// together. Last() is Count() - 1, so an empty list gives -1 and the loop never runs.
QStringList namesOf(const NamedValues& list) {
    QStringList out;
    for (qint64 i = 0; i <= list.Last(); ++i) out << list.Name(i) + "=" + list.Value(i).toText();
    return out;
}
}  // namespace

TEST(ReportValueLists, EmptyListAndLetterCase) {
    NamedValues list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Last(), -1);
    EXPECT_EQ(list.IniStream(), "");
    EXPECT_EQ(list.PosOfName("a"), -1);
    EXPECT_EQ(list.PosOfValue("a"), -1);
    // Position -1, the answer of a failed lookup, reads as empty, while position 0 of an empty
    // list throws.
    EXPECT_EQ(list.Name(-1), "");
    // Value is overloaded for a position and for a name; the cast picks the position.
    EXPECT_TRUE(list.Value(qint64(-1)).isEmpty());
    list.Delete(0);
    EXPECT_THROW(list.Name(0), OutOfBoundsException);
    EXPECT_THROW(list.SetValue(0, "x"), OutOfBoundsException);

    list.Append("Width", qint64(1), false);
    EXPECT_EQ(list.PosOfName("width"), 0);
    // With the last argument true, a name already present in any letter case is left alone, so the
    // value stays 1.
    list.Append("WIDTH", qint64(2), true);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Value(QString("wIdth")).toInteger(), 1);
}

TEST(ReportValueLists, RepeatedNamesActOnTheFirst) {
    NamedValues list, target;
    list.Append("k", "1", false);
    list.Append("x", "2", false);
    list.Append("k", "1", false);
    EXPECT_EQ(list.PosOfName("K"), 0);
    // "1" stands at positions 0 and 2: the value lookup answers 2, while the name lookup above
    // answers 0 for "K".
    EXPECT_EQ(list.PosOfValue("1"), 2);
    list.Change("k", "9", false);
    EXPECT_EQ(namesOf(list), QStringList({"k=9", "x=2", "k=1"}));
    // The flag decides what happens to an unknown name: false ignores it, true appends it.
    list.Change("missing", "5", false);
    EXPECT_EQ(list.Count(), 3);
    list.Change("missing", "5", true);
    EXPECT_EQ(list.Count(), 4);
    target.Append("k", "old", false);
    // Moving onto a name the target already holds replaces its value, so "old" becomes "9" and no
    // second item appears. The source loses just its first "k".
    list.Move(&target, "k");
    EXPECT_EQ(namesOf(target), QStringList({"k=9"}));
    EXPECT_EQ(namesOf(list), QStringList({"x=2", "k=1", "missing=5"}));
    list.DeleteByName("K");
    EXPECT_EQ(namesOf(list), QStringList({"x=2", "missing=5"}));
    // A null target or an unknown name leaves the source untouched.
    list.Move(nullptr, "x");
    list.Move(&target, "nothing");
    EXPECT_EQ(list.Count(), 2);
}

TEST(ReportValueLists, AppendItemsParsesDelimitedText) {
    // An item without "=" or with nothing after it takes its name as its value, and text after a
    // second "=" is dropped, so "c=3=4" gives 3. An empty item between two ";" counts, a blank
    // tail does not.
    const struct {
        const char* text;
        QStringList items;
    } cases[] = {{"a=1;b;c=3=4;  ", {"a=1", "b=b", "c=3"}}, {"x=;;=5", {"x=x", "=", "=5"}}, {"", {}}};
    for (const auto& c : cases) {
        NamedValues list;
        list.Append("old", "1", false);
        // The first flag empties the list beforehand, which is why "old" is in no expected result,
        // not even for the empty text.
        list.AppendItems(c.text, true, false, ";", "=");
        EXPECT_EQ(namesOf(list), c.items) << c.text;
    }
    ListedValues listed;
    listed.AppendItems("a=1;b=2", false, false, ";", "=");
    EXPECT_EQ(listed.Tag(1), 0);
    EXPECT_EQ(listed.Text(1), "");
    EXPECT_TRUE(listed.Variant(1).isEmpty());
}

TEST(ReportValueLists, EscapedLinesRoundTrip) {
    NamedValues list;
    list.Append("a", "p\nq", false);
    list.Append("b", qint64(5), false);
    // A lone line feed is written as an escaped CR LF pair, so the value keeps its line break but
    // not its exact characters.
    EXPECT_EQ(list.IniStream(), "a=p%0D%0Aq\r\nb=5\r\n");

    // Unlike AppendItems, reading lines splits at the first "=" alone and keeps the rest, and a
    // line without "=" gets an empty value. Lower-case escapes are accepted too.
    NamedValues read(QStringList({"k=v=w", "solo", "t=x%0d%0ay"}));
    EXPECT_EQ(read.Name(0), "k");
    EXPECT_EQ(read.Value(qint64(0)).toText(), "v=w");
    EXPECT_EQ(read.Value(qint64(1)).toText(), "");
    EXPECT_EQ(read.Value(qint64(2)).toText(), "x\r\ny");
    EXPECT_EQ(NamedValues(std::nullopt).Count(), 0);
}

TEST(ReportValueLists, TheLookupCacheFollowsChanges) {
    NamedValues list;
    list.Append("a", "1", false);
    list.Append("b", "2", false);
    // This lookup fills the cache with position 1; the delete and the insert that follow shift the
    // item to 0 and back to 1.
    EXPECT_EQ(list.PosOfName("b"), 1);
    list.Delete(0);
    EXPECT_EQ(list.PosOfName("b"), 0);
    list.Insert(0, "z", qint64(1), false);
    EXPECT_EQ(list.PosOfName("b"), 1);
    list.SetName(1, "c");
    EXPECT_EQ(list.bufferPosition(), -1);
    EXPECT_EQ(list.PosOfName("b"), -1);
    // A new first item of a cached name, inserted in front, is found.
    EXPECT_EQ(list.PosOfName("c"), 1);
    // Merely shifting the cached position from 1 to 2 would miss the new first match at 0.
    list.Insert(0, "C", qint64(0), false);
    EXPECT_EQ(list.PosOfName("c"), 0);
}

TEST(ReportValueLists, SortsAreStable) {
    NamedValues list;
    // The values are text, yet must sort as numbers: text order would be 10, 100, 9.
    for (const char* v : {"10", "9", "100"}) list.Append(QString("n") + v, v, false);
    list.SortByValue(8);
    EXPECT_EQ(namesOf(list), QStringList({"n9=9", "n10=10", "n100=100"}));
    NamedValues floats;
    floats.Append("x", 1.5, false);
    floats.Append("y", 1.25, false);
    floats.SortByValue(5);
    EXPECT_EQ(floats.Name(0), "y");
    EXPECT_EQ(floats.PosOfName("x"), 1);
    floats.SortByValue(3);
    // The order is y, x before and after this sort, so a lookup could not reveal a kept cache; the
    // position itself is checked.
    EXPECT_EQ(floats.bufferPosition(), -1);
    EXPECT_EQ(floats.Name(0), "y");

    NamedValues names;
    // Names differing just in case count as equal and keep their insertion order: "A" before "a",
    // but "b" before "B".
    for (const char* n : {"b", "A", "a", "B", "c"}) names.Append(n, n, false);
    names.SortByName();
    EXPECT_EQ(namesOf(names), QStringList({"A=A", "a=a", "b=b", "B=B", "c=c"}));
}

TEST(ReportValueLists, AppendValuesOfItself) {
    NamedValues list;
    list.Append("a", "1", false);
    list.Append("b", "2", false);
    // Source and target are the same list, so the copy must stop at the two items present at the
    // start.
    list.AppendValues(&list, false, false);
    EXPECT_EQ(list.Count(), 4);
    list.AppendValues(&list, false, true);
    EXPECT_EQ(list.Count(), 4);
    list.AppendValues(nullptr, false, false);
    EXPECT_EQ(list.Count(), 4);
    // Clearing comes first and empties the source as well, so nothing is left to copy.
    list.AppendValues(&list, true, false);
    EXPECT_EQ(list.Count(), 0);
}

TEST(ReportValueLists, ListedColumnsStayInStep) {
    ListedValues list;
    list.Append("a", "1", false);
    EXPECT_EQ(list.Tag(0), 0);
    EXPECT_EQ(list.IniStream(), "a=1\r\n");
    list.Clear();
    list.Append("k", "v", "w", "t", 7, false);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);
    list.Append("k1", "v1", "w1", "t1", 1, false);
    list.Append("k2", "v2", "w2", "t2", 2, false);
    // The second item must move up in every column at once; a column left behind would still
    // answer 1, "t1" or "w1".
    list.Delete(0);
    EXPECT_EQ(list.Tag(0), 2);
    EXPECT_EQ(list.Text(0), "t2");
    EXPECT_EQ(list.Variant(0).toText(), "w2");
    // The added columns reject -1, whereas Name(-1) still answers with an empty string.
    EXPECT_THROW(list.Tag(-1), OutOfBoundsException);
    EXPECT_THROW(list.SetText(5, "x"), OutOfBoundsException);
    EXPECT_EQ(list.Name(-1), "");

    ListedValues texts;
    texts.Append("n1", "1", "v1", "b", 1, false);
    texts.Append("n2", "2", "v2", "A", 2, false);
    texts.Append("n3", "3", "v3", "c", 3, false);
    // The texts b, A, c put n2 first, and its tag and variant must travel with it.
    texts.SortByText();
    EXPECT_EQ(texts.Name(0), "n2");
    EXPECT_EQ(texts.Tag(0), 2);
    EXPECT_EQ(texts.Variant(0).toText(), "v2");
    EXPECT_EQ(texts.Name(1), "n1");
    texts.SortByName();
    EXPECT_EQ(texts.Tag(2), 3);

    ListedValues numbers;
    numbers.Append("ten", qint64(10), ReportValue(), "", 10, false);
    numbers.Append("nine", qint64(9), ReportValue(), "", 9, false);
    numbers.SortByValue(5);
    EXPECT_EQ(numbers.Tag(0), 9);
    // Called just to fill the cache, so that the reset after the next sort can be seen.
    numbers.PosOfName("ten");
    numbers.SortByValue(4);
    EXPECT_EQ(numbers.bufferPosition(), -1);
    EXPECT_EQ(numbers.Tag(0), 9);

    ListedValues source, dest;
    source.Append("a", "1", "va", "ta", 5, false);
    source.Append("b", "2", "vb", "tb", 6, false);
    dest.Append("a", "0", "keep", "keep", 9, false);
    // "a" exists, so dest keeps its own tag 9 instead of 5; "b" is new and arrives with all its
    // columns.
    dest.AppendValues(&source, false, true);
    EXPECT_EQ(dest.Count(), 2);
    EXPECT_EQ(dest.Tag(0), 9);
    EXPECT_EQ(dest.Tag(1), 6);
    EXPECT_EQ(dest.Text(1), "tb");

    ListedValues from, to;
    from.Append("m", "x", ReportValue(), "", 3, false);
    // Move carries the name and value alone: tag 3 becomes 0 in the target.
    from.Move(&to, "m");
    EXPECT_EQ(from.Count(), 0);
    EXPECT_EQ(to.Tag(0), 0);
    EXPECT_EQ(to.Value(qint64(0)).toText(), "x");
    to.Clear();
    EXPECT_EQ(to.Count(), 0);
    EXPECT_EQ(to.bufferPosition(), -1);
}
