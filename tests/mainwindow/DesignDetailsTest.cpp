// The details of a selected object: columns equal the tool's PRAGMA table_info and
// index_info, the flags behind the badges, the badge names on hover, the painted stripes
// and badges, and the stored statement shown exactly as stored.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

#include "controls/chrome/ActionBar.h"
#include "controls/chrome/HeaderListBox.h"
#include "mainwindow/MainWindowHooks.h"
#include "tests/mainwindow/DesignTestSupport.h"

namespace {

// A statement stored with indentation, a tab and blank lines: shown as it stands.
const char* const kDetailsSchema =
    "CREATE TABLE parent(id INTEGER PRIMARY KEY AUTOINCREMENT);\n"
    "CREATE TABLE t (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "\tp integer REFERENCES parent(id),\n"
    "\n"
    "    d TEXT NOT NULL DEFAULT 'x',\n"
    "    u varchar(20) UNIQUE,\n"
    "    c INT CHECK (c > 0),\n"
    "    n TEXT COLLATE NOCASE,\n"
    "    plain\n"
    ");\n"
    "CREATE INDEX ix ON t(n, d);\n"
    "CREATE VIEW vw AS SELECT id, d AS dee FROM t;\n"
    "CREATE TRIGGER tr AFTER INSERT ON t BEGIN\n  SELECT 1;\nEND;\n"
    "INSERT INTO parent DEFAULT VALUES;\n"
    "CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);\n"
    "INSERT INTO tabloria_extras VALUES ('saved', '  SELECT *\n\tFROM t;', 'SQL'), ('memo', 'remember', 'Note');\n";

// y in the middle of a row of the details list.
int rowMiddle(QTableWidget* list, int row) { return list->rowViewportPosition(row) + list->rowHeight(row) / 2; }

}  // namespace

// The expected names and types come from the sqlite3 tool reading the same file, not from the
// program's own queries. The flag texts are written out by hand, one for each column of t in
// declaration order.
TEST(DesignDetails, ATableShowsTheToolsColumnsFlagsAndItsStatementAsStored) {
    DesignFixture d;
    d.open(QString::fromUtf8(kDetailsSchema));
    d.w->DoPanelDesign();
    d.select("TABLES", "t");
    EXPECT_EQ(d.list()->columnCount(), 3);
    QStringList names, types;
    for (const QString& line : d.tool("PRAGMA table_info(t);")) {
        const QStringList f = line.split(u'|');
        names << f[1];
        types << f[2].toUpper();
    }
    EXPECT_EQ(d.column(0), names);
    EXPECT_EQ(d.column(1), types);
    // Read from the left, the flags stand for primary key, auto increment, NOT NULL, UNIQUE,
    // CHECK, DEFAULT, COLLATE and foreign key. So d, declared NOT NULL DEFAULT 'x', sets the third
    // and the sixth and gives 0|0|1|0|0|1|0|0.
    EXPECT_EQ(d.column(2), QStringList({"1|1|0|0|0|0|0|0", "0|0|0|0|0|0|0|1", "0|0|1|0|0|1|0|0", "0|0|0|1|0|0|0|0",
                                        "0|0|0|0|1|0|0|0", "0|0|0|0|0|0|1|0", "0|0|0|0|0|0|0|0"}));
    EXPECT_EQ(d.column(1)[3], "VARCHAR(20)");
    EXPECT_EQ(d.column(1)[6], "") << "a column without a type";
    EXPECT_EQ(d.w->DesignDetailsListBoxHeader()->mNames, QStringList({"Name", "Type", "Constraints"}));
    EXPECT_EQ(d.w->DesignDetailsListBoxHeader()->Tag, 1);
    EXPECT_EQ(d.w->DesignDetailsListBoxHeader()->Tag2, "t");
    EXPECT_EQ(d.statement(), d.tool("SELECT sql FROM sqlite_master WHERE name='t';").join(u'\n'));
    EXPECT_TRUE(d.statement().contains("\n\tp integer")) << "indentation and tabs are kept";
    EXPECT_TRUE(d.w->DesignActionBar()->RemoveButtonEnabled);
    // The name column takes 32 percent of the viewport, cut down to whole pixels: a width of 510
    // gives 163.
    EXPECT_EQ(d.list()->columnWidth(0), int(d.list()->viewport()->width() * 0.32));
    EXPECT_EQ(d.list()->columnWidth(1), 100);
}

// Walks one window through the other kinds of object. A selection must replace what the one before
// it left behind, so a trigger or a saved query, which has no columns, has to empty the list.
TEST(DesignDetails, IndexesViewsTriggersAndSavedSQL) {
    DesignFixture d;
    d.open(QString::fromUtf8(kDetailsSchema));
    d.w->DoPanelDesign();

    d.select("INDEXES", "ix");
    QStringList names, ranks, positions;
    // An index_info line is rank|column number in the table|column name. For ix ON t(n, d) the
    // tool gives 0|5|n and 1|2|d, as n is column 5 of t and d column 2, counted from 0.
    for (const QString& line : d.tool("PRAGMA index_info(ix);")) {
        const QStringList f = line.split(u'|');
        ranks << f[0];
        positions << f[1];
        names << f[2];
    }
    EXPECT_EQ(d.column(0), names);
    EXPECT_EQ(d.column(1), ranks);
    EXPECT_EQ(d.column(2), positions);
    EXPECT_EQ(positions, QStringList({"5", "2"})) << "n, then d";
    EXPECT_EQ(d.w->DesignDetailsListBoxHeader()->mNames, QStringList({"Name", "Index Position", "Table Position"}));
    EXPECT_EQ(d.list()->columnWidth(1), 170);

    d.select("VIEWS", "vw");
    EXPECT_EQ(d.list()->columnCount(), 2);
    EXPECT_EQ(d.column(0), QStringList({"id", "dee"}));
    EXPECT_EQ(d.column(1), QStringList({"INTEGER", "TEXT"}));
    EXPECT_EQ(d.statement(), "CREATE VIEW vw AS SELECT id, d AS dee FROM t");

    d.select("TRIGGERS", "tr");
    EXPECT_EQ(d.list()->rowCount(), 0);
    EXPECT_TRUE(d.w->DesignDetailsListBoxHeader()->mNames.isEmpty());
    // SQLite stores a statement without the semicolon that ended it. The one inside the body
    // belongs to the statement and stays; the one after END does not.
    EXPECT_EQ(d.statement(), "CREATE TRIGGER tr AFTER INSERT ON t BEGIN\n  SELECT 1;\nEND");

    d.select("EXTRAS", "saved");
    EXPECT_EQ(d.list()->rowCount(), 0);
    EXPECT_EQ(d.statement(), "  SELECT *\n\tFROM t;");

    d.select("SYSTEM", "sqlite_sequence");
    EXPECT_EQ(d.column(0), QStringList({"name", "seq"}));
    EXPECT_EQ(d.column(2), QStringList({"0|0|0|0|0|0|0|0", "0|0|0|0|0|0|0|0"}));
}

// A note is handed to the sticky-note hook instead of being shown in the details, and a heading
// empties the details without forgetting which object was shown last.
TEST(DesignDetails, ANoteOpensItsStickyWindowAndClearingKeepsTheShownObject) {
    DesignFixture d;
    d.open(QString::fromUtf8(kDetailsSchema));
    d.w->DoPanelDesign();
    QStringList shown;
    // The hook has to be in place before the note is selected. It appends three strings a call, so
    // the comparison below also proves that it ran just once and that selecting the table t did
    // not trigger it.
    MainWindowHooks::instance().ShowStickyNote = [&](WDatabase&, const QString& title, const QString& text,
                                                     const QString& rowid) { shown << title << text << rowid; };
    d.select("TABLES", "t");
    d.select("EXTRAS", "memo");
    EXPECT_EQ(shown, QStringList({"memo", "remember", d.tool("SELECT rowid FROM tabloria_extras WHERE name='memo';")[0]}));
    EXPECT_EQ(d.list()->rowCount(), 0);
    EXPECT_EQ(d.statement(), "");

    d.select("TABLES", "t");
    d.tree()->setListIndex(0);  // the TABLES heading
    EXPECT_EQ(d.list()->rowCount(), 0);
    EXPECT_EQ(d.statement(), "");
    EXPECT_TRUE(d.w->DesignDetailsListBoxHeader()->mNames.isEmpty());
    EXPECT_FALSE(d.w->DesignActionBar()->RemoveButtonEnabled);
    EXPECT_EQ(d.w->DesignDetailsListBoxHeader()->Tag, 1) << "the shown object is kept";
    EXPECT_EQ(d.w->DesignDetailsListBoxHeader()->Tag2, "t");
    // The header's tags still name t, yet the page reports no shown item, so one can't stand in
    // for the other.
    EXPECT_FALSE(d.page().shownItem());
}

// The tree was filled before the drop and does not notice a change made by another connection, so
// t can still be selected. The failure comes to light when its details are read.
TEST(DesignDetails, ATableThatVanishedSaysSo) {
    DesignFixture d;
    d.open(QString::fromUtf8(kDetailsSchema));
    d.w->DoPanelDesign();
    d.tool("DROP TABLE t;");  // another connection
    d.select("TABLES", "t");
    const auto errors = d.f.ui.askedOf("message");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Table Details Error");
    EXPECT_EQ(d.list()->rowCount(), 0);
    EXPECT_TRUE(d.w->DesignActionBar()->RemoveButtonEnabled);
}

// The fields between the bars fill the flags in order, and a field sets its flag when its value as
// a number is 1. That makes 1.0, ' 1' and 01 count, but not x, 2 or -1. Missing fields leave their
// flags off, and a ninth is ignored.
TEST(DesignDetails, FlagTextsGiveTheBadges) {
    using F = Constraint::Flags;
    const struct {
        const char* text;
        F flags;
    } cases[] = {
        {"1|1|0|0|0|0|0|0", F{true, true, false, false, false, false, false, false}},
        {"0|0|0|0|0|0|0|1", F{false, false, false, false, false, false, false, true}},
        {"1|1|1|1|1|1|1|1", F{true, true, true, true, true, true, true, true}},
        {"", F{}},
        {"1", F{true}},
        {"x|1|2|-1|1.0| 1|01", F{false, true, false, false, true, true, true, false}},
        {"0|0|0|0|0|0|0|0|1", F{}},
    };
    for (const auto& c : cases) EXPECT_EQ(DesignPage::FlagsFromText(QString::fromLatin1(c.text)), c.flags) << c.text;
}

// The name depends on where the pointer is, not on the flags: row 1 is p, which has just the
// foreign key set, and its dimmed badges are named too. Badge i, counted from 0, answers from 11 +
// 24 * i to 31 + 24 * i, both included, so the eighth spans 179 to 199, and 32 to 34 is a gap.
TEST(DesignDetails, HoveringABadgeNamesIt) {
    DesignFixture d;
    d.open(QString::fromUtf8(kDetailsSchema));
    d.w->DoPanelDesign();
    d.select("TABLES", "t");
    QTableWidget* list = d.list();
    const int third = list->columnWidth(0) + list->columnWidth(1);
    const int y = rowMiddle(list, 1);
    const struct {
        int x;  // from the start of the third column
        const char* name;
    } cases[] = {
        {11, "Primary Key"}, {31, "Primary Key"},  {32, ""},          {34, ""},   {35, "Auto Increment"},
        {55, "Auto Increment"}, {59, "Not NULL"}, {179, "Foreign Key"}, {199, "Foreign Key"}, {200, ""},
        {208, ""},           {10, ""},             {-1, ""},          {-150, ""},
    };
    for (const auto& c : cases) {
        // Another text is put in first, so an empty result shows that the handler cleared it and
        // not that nothing happened.
        d.w->TooltipSet("something else");
        d.page().DesignDetailsListBox_MouseMove(third + c.x, y);
        EXPECT_EQ(d.w->mTooltipText, QString::fromLatin1(c.name)) << c.x;
    }
    // Below the last row, nothing.
    d.page().DesignDetailsListBox_MouseMove(third + 20, list->rowViewportPosition(list->rowCount() - 1) + 200);
    EXPECT_EQ(d.w->mTooltipText, "");
    // The list's own pointer events reach the page; leaving hides the name.
    QTest::mouseMove(list->viewport(), QPoint(third + 190, y));
    EXPECT_EQ(d.w->mTooltipText, "Foreign Key");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list->viewport(), &leave);
    EXPECT_EQ(d.w->mTooltipText, "");
    // A view has no badges: moving over it leaves the tool tip alone.
    d.select("VIEWS", "vw");
    d.w->TooltipSet("kept");
    d.page().DesignDetailsListBox_MouseMove(third + 20, rowMiddle(list, 0));
    EXPECT_EQ(d.w->mTooltipText, "kept");
}

// Stripe colours are compared exactly, badges by how far their colour channels lie apart, which
// leaves room for small changes of shade.
TEST(DesignDetails, RowsAreStripedNamesBoldAndBadgesLitOrDimmed) {
    DesignFixture d;
    d.open(QString::fromUtf8(kDetailsSchema));
    d.w->DoPanelDesign();
    d.select("TABLES", "t");
    d.tree()->setListIndex(-1);  // no highlighted row in the list either
    QTableWidget* list = d.list();
    // A highlight would cover the stripes, so both selections go before the picture is taken.
    list->clearSelection();
    const QImage image = list->viewport()->grab().toImage();
    const int third = list->columnWidth(0) + list->columnWidth(1);
    auto at = [&](int x, int row) { return QColor(image.pixel(x, rowMiddle(list, row) - 6)); };
    EXPECT_EQ(at(list->columnWidth(0) - 3, 0), QColor(0xED, 0xF3, 0xFE));
    EXPECT_EQ(at(list->columnWidth(0) - 3, 1), QColor(Qt::white));
    // The primary-key badge of id is lit (red), that of p dimmed (grey).
    const QColor lit = at(third + 4, 0), dimmed = at(third + 4, 1);
    EXPECT_GT(lit.red(), lit.green() + 60) << lit.name().toStdString();
    EXPECT_LT(std::abs(dimmed.red() - dimmed.green()), 10) << dimmed.name().toStdString();
    // The foreign-key badge of p (the eighth) is lit.
    const QColor fk = at(third + 2 + 24 * 7 + 4, 1);
    EXPECT_GT(std::abs(fk.red() - fk.green()) + std::abs(fk.blue() - fk.green()), 20) << fk.name().toStdString();
}
