// The Design page's schema tree: its sections equal the sqlite3 tool's lists of the file,
// the extras section holds notes then saved SQL, and a structure change replaces one
// section in place, in the Design tree and in the Data panel's.

#include <gtest/gtest.h>

#include "controls/chrome/FooterCanvas.h"
#include "mainwindow/schematree/SchemaIcons.h"
#include "mainwindow/schematree/SchemaSections.h"
#include "tests/mainwindow/DesignTestSupport.h"

namespace {

// sqliteData starts like a system table but lacks the underscore, so it must count as an ordinary
// one. Its AUTOINCREMENT makes SQLite add sqlite_sequence, its UNIQUE an index without SQL, and
// ANALYZE adds sqlite_stat1. Names in mixed case show the sort order, and v_trg hangs on a view,
// not a table.
const char* const kTreeSchema = R"sql(
CREATE TABLE sqliteData(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT UNIQUE, v);
CREATE TABLE "B"(x);
CREATE TABLE a(x REFERENCES sqliteData(id), y);
CREATE INDEX a_x ON a(x);
CREATE UNIQUE INDEX "Upper idx" ON a(y);
CREATE VIEW v1 AS SELECT x FROM a;
CREATE VIEW "A view" AS SELECT 1 AS one;
CREATE TRIGGER trg AFTER INSERT ON a BEGIN SELECT 1; END;
CREATE TRIGGER v_trg INSTEAD OF INSERT ON v1 BEGIN SELECT 1; END;
INSERT INTO sqliteData(name) VALUES ('n');
INSERT INTO a VALUES (1, 2);
ANALYZE;
)sql";

// The tool's own account of each section, written apart from the program's queries.
const struct {
    const char* section;
    // The number the program uses for this kind of object: it is the Tag of the items, picks their
    // icon and is what StructModifiedCallback takes.
    int kind;
    // The prefix is compared with substr because LIKE would read the underscore as any character
    // and take sqliteData for a system table. The test for a null sql leaves out the indexes
    // SQLite makes for UNIQUE. Later tests pick TABLES as kSections[0] and INDEXES as
    // kSections[2], so the order of the entries counts.
    const char* query;
} kSections[] = {
    {"TABLES", 1, "SELECT name FROM sqlite_master WHERE type='table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name;"},
    {"SYSTEM", 9, "SELECT name FROM sqlite_master WHERE type='table' AND substr(name, 1, 7) = 'sqlite_' ORDER BY name;"},
    {"INDEXES", 3, "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY name;"},
    {"VIEWS", 2, "SELECT name FROM sqlite_master WHERE type='view' ORDER BY name;"},
    {"TRIGGERS", 4, "SELECT name FROM sqlite_master WHERE type='trigger' ORDER BY name;"},
};

}  // namespace

// Compares these sections with the tool's lists and checks that schema items carry their kind but
// no rowid, badge or eject button.
TEST(DesignTree, SectionsListWhatTheToolListsWithOnlyTablesOpen) {
    DesignFixture d;
    d.open(QString::fromUtf8(kTreeSchema));
    EXPECT_EQ(d.w->shownPage(), WDatabase::kPageData) << "an opened file starts on Data: the tree was built anyway";
    EXPECT_EQ(d.sections(), QStringList({"TABLES", "SYSTEM", "INDEXES", "VIEWS", "TRIGGERS"}));
    for (const auto& s : kSections) {
        const QString section = QString::fromLatin1(s.section);
        const QStringList expected = d.tool(QString::fromLatin1(s.query));
        EXPECT_EQ(d.items(section), expected) << s.section;
        EXPECT_EQ(d.tree()->GetSection(section)->Expanded(), s.kind == 1) << s.section;
        for (const auto& child : d.tree()->GetSection(section)->Children) {
            EXPECT_EQ(child->Tag.toInt(), s.kind);
            EXPECT_TRUE(child->RowID.isEmpty());
            EXPECT_FALSE(child->ShowBadge);
            EXPECT_FALSE(child->EjectButton());
            // QIcon has no equality operator; equal cache keys mean the same icon.
            EXPECT_EQ(child->Icon.cacheKey(), SchemaIcons::ForKind(s.kind).cacheKey());
        }
    }
    EXPECT_TRUE(d.items("TABLES").contains("sqliteData"));
    EXPECT_EQ(d.items("SYSTEM"), QStringList({"sqlite_sequence", "sqlite_stat1"}));
    // Names sort by byte value, so U (85) comes before a (97).
    EXPECT_EQ(d.items("INDEXES"), QStringList({"Upper idx", "a_x"})) << "no index the engine made itself";
    EXPECT_EQ(d.items("TABLES").first(), "B") << "upper case sorts first";
    // Only TABLES shows its items: its heading, three tables, and the four other headings.
    EXPECT_EQ(d.tree()->ListCount(), 1 + 3 + 4);
}

TEST(DesignTree, AnEmptyDatabaseShowsFiveEmptySections) {
    DesignFixture d;
    d.w = d.f.showInMemory();
    EXPECT_EQ(d.sections(), QStringList({"TABLES", "SYSTEM", "INDEXES", "VIEWS", "TRIGGERS"}));
    EXPECT_EQ(d.tree()->ListCount(), 5);
}

// Notes and startup notes come first, then saved SQL, both groups sorted by name. The rows get
// rowids 1 to 5 as inserted, so the four listed ones are expected as 2, 3, 4, 1. The rowid is what
// tells the two items called "same" apart.
TEST(DesignTree, TheExtrasSectionHoldsNotesThenSavedSQLAndComesLast) {
    DesignFixture d;
    d.open("CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);"
           "INSERT INTO tabloria_extras VALUES ('same', 'select 1', 'SQL'), ('b note', 'text', 'Note'),"
           " ('same', 'a note', 'StartupNote'), ('a query', 'select 2', 'SQL'), ('', 'nameless', 'Note');");
    EXPECT_EQ(d.sections(), QStringList({"TABLES", "SYSTEM", "INDEXES", "VIEWS", "TRIGGERS", "EXTRAS"}));
    EXPECT_FALSE(d.tree()->GetSection("EXTRAS")->Expanded());
    EXPECT_EQ(d.items("TABLES"), QStringList({"tabloria_extras"}));
    EXPECT_EQ(d.items("EXTRAS"), QStringList({"b note", "same", "a query", "same"})) << "a nameless row is not listed";
    const QStringList rowids = d.tool("SELECT rowid FROM tabloria_extras WHERE kind IN ('Note', 'StartupNote') AND name <> ''"
                                      " ORDER BY name;") +
                               d.tool("SELECT rowid FROM tabloria_extras WHERE kind = 'SQL' ORDER BY name;");
    const auto& children = d.tree()->GetSection("EXTRAS")->Children;
    ASSERT_EQ(children.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(children[std::size_t(i)]->RowID, rowids[i]) << i;
        EXPECT_EQ(children[std::size_t(i)]->Tag.toInt(), i < 2 ? 7 : 6) << i;
    }
}

// StructModifiedCallback takes the kind that changed and rebuilds the section for it. Pointers
// taken beforehand tell a replaced section from an untouched one.
TEST(DesignTree, AChangeReplacesOnlyItsSectionWhereItStoodAndAsItWasOpen) {
    DesignFixture d;
    d.open(QString::fromUtf8(kTreeSchema));
    SourceList* tree = d.tree();
    // VIEWS starts closed, so it is opened here; otherwise a rebuild that lost the open state
    // would go unnoticed.
    tree->ExpandSection("VIEWS");
    const SourceListItemPtr tables = tree->GetSection("TABLES");
    const SourceListItemPtr views = tree->GetSection("VIEWS");

    d.w->db->SQLExecute("CREATE VIEW \"0 first\" AS SELECT 2;");
    d.w->StructModifiedCallback(2);
    EXPECT_EQ(d.sections(), QStringList({"TABLES", "SYSTEM", "INDEXES", "VIEWS", "TRIGGERS"}));
    EXPECT_NE(tree->GetSection("VIEWS"), views) << "a new section";
    EXPECT_TRUE(tree->GetSection("VIEWS")->Expanded());
    EXPECT_EQ(d.items("VIEWS"), QStringList({"0 first", "A view", "v1"}));
    EXPECT_EQ(tree->GetSection("TABLES"), tables) << "other sections stay as they are";

    // An index changes only INDEXES; kinds without a section change nothing.
    const SourceListItemPtr triggers = tree->GetSection("TRIGGERS");
    d.w->db->SQLExecute("CREATE INDEX b_x ON \"B\"(x);");
    d.w->StructModifiedCallback(3);
    EXPECT_FALSE(tree->GetSection("INDEXES")->Expanded());
    EXPECT_EQ(d.items("INDEXES"), d.tool(QString::fromLatin1(kSections[2].query)));
    EXPECT_EQ(tree->GetSection("TRIGGERS"), triggers);
    // The new section went back to its old place: TABLES, SYSTEM and INDEXES are 0 to 2.
    EXPECT_EQ(tree->GetSection("VIEWS")->IndexInParent(), 3);
    const int rows = tree->ListCount();
    for (int kind : {0, 5, 8}) {
        d.w->StructModifiedCallback(kind);
        EXPECT_EQ(tree->GetSection("TRIGGERS"), triggers) << kind;
        EXPECT_EQ(tree->ListCount(), rows);
        EXPECT_EQ(d.status(), "") << kind;
    }
}

// Dropping a table in SQLite also drops its indexes and triggers, so one removal has to refresh
// INDEXES and TRIGGERS as well as TABLES. v_trg stays at first, because it belongs to v1, and a
// view outlives the table it reads from.
TEST(DesignTree, DroppingATableOrViewAlsoDropsItsIndexesAndTriggersFromTheTree) {
    DesignFixture d;
    d.open(QString::fromUtf8(kTreeSchema));
    // The answer waits in a queue, so it must be there before DoRemoveStruct asks.
    d.answerYes(true);
    d.page().DoRemoveStruct("a", 1, "table", QString());
    EXPECT_EQ(d.tool("SELECT count(*) FROM sqlite_master WHERE tbl_name='a';"), QStringList({"0"}));
    EXPECT_FALSE(d.items("TABLES").contains("a"));
    EXPECT_EQ(d.items("INDEXES"), d.tool(QString::fromLatin1(kSections[2].query)));
    EXPECT_TRUE(d.items("INDEXES").isEmpty()) << "a_x and \"Upper idx\" went with their table";
    EXPECT_EQ(d.items("TRIGGERS"), QStringList({"v_trg"}));

    d.answerYes(true);
    d.page().DoRemoveStruct("v1", 2, "view", QString());
    EXPECT_TRUE(d.items("TRIGGERS").isEmpty()) << "the INSTEAD OF trigger went with its view";
    EXPECT_EQ(d.items("VIEWS"), QStringList({"A view"}));
}

// Kind 6, saved SQL, and kind 7, notes, share the EXTRAS section. The first callback has to add it
// at the end, closed; the second has to find it and replace it, keeping it open.
TEST(DesignTree, TheExtrasSectionAppearsOnceWhenTheTableIsMadeLater) {
    DesignFixture d;
    d.open("CREATE TABLE t(x);");
    // The starting point: without tabloria_extras there is no EXTRAS section.
    ASSERT_EQ(d.sections().size(), 5);
    d.w->db->SQLExecute("CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);"
                        "INSERT INTO tabloria_extras VALUES ('q', 'select 1', 'SQL'), ('n', 'x', 'Note');");
    d.w->StructModifiedCallback(6);
    EXPECT_EQ(d.sections(), QStringList({"TABLES", "SYSTEM", "INDEXES", "VIEWS", "TRIGGERS", "EXTRAS"}));
    EXPECT_FALSE(d.tree()->GetSection("EXTRAS")->Expanded());
    EXPECT_EQ(d.items("EXTRAS"), QStringList({"n", "q"}));
    d.tree()->ExpandSection("EXTRAS");
    d.w->db->SQLExecute("INSERT INTO tabloria_extras VALUES ('m', 'y', 'StartupNote');");
    d.w->StructModifiedCallback(7);
    EXPECT_EQ(d.sections().size(), 6) << "replaced, not appended again";
    EXPECT_TRUE(d.tree()->GetSection("EXTRAS")->Expanded());
    EXPECT_EQ(d.items("EXTRAS"), QStringList({"m", "n", "q"}));
    EXPECT_EQ(d.item("EXTRAS", "q")->Tag.toInt(), 6);
    EXPECT_EQ(d.item("EXTRAS", "m")->Tag.toInt(), 7);
}

// The Data panel has a tree of its own, fed by the same callback. An index change does not concern
// it, so fresh, though already in the file, appears there after the callback for kind 1 and not
// after the one for kind 3.
TEST(DesignTree, TheDataPanelsTreeFollowsTablesSystemTablesAndViews) {
    DesignFixture d;
    d.open(QString::fromUtf8(kTreeSchema));
    // The Data panel builds its tree when the window opens.
    SourceList* data = d.w->DataSourceListbox();
    ASSERT_TRUE(data->isOpen());
    // Like the fixture's items(), but on the Data tree and for sections that exist there.
    auto dataItems = [&](const char* section) {
        QStringList out;
        for (const auto& child : data->GetSection(section)->Children) out << child->Name;
        return out;
    };
    const SourceListItemPtr dataViews = data->GetSection("VIEWS");
    d.w->db->SQLExecute("CREATE TABLE fresh(x); CREATE INDEX fx ON fresh(x);");
    d.w->StructModifiedCallback(3);
    EXPECT_EQ(data->GetSection("VIEWS"), dataViews);
    EXPECT_FALSE(dataItems("TABLES").contains("fresh")) << "an index change leaves the Data tree alone";
    d.w->StructModifiedCallback(1);
    EXPECT_EQ(dataItems("TABLES"), d.tool(QString::fromLatin1(kSections[0].query)));
    EXPECT_EQ(data->GetSection("VIEWS"), dataViews);
    EXPECT_EQ(d.items("TABLES"), dataItems("TABLES"));
}
