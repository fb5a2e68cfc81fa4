// The extras table, the constraint badges and the list helpers.

#include "schema/CheckListAndPopup.h"
#include "schema/Constraint.h"
#include "schema/DatabaseExtensions.h"
#include "tests/schema/SchemaFixture.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QTableWidget>

using namespace DatabaseExtensions;

namespace {

using Extras = SchemaFixture;

// The callback holds the answer and the counter by reference, so one lambda first refuses and
// later agrees. The running count then shows on which calls the user was asked.
TEST_F(Extras, AskedOnlyWhenMissingAndMadeOnlyOnYes) {
    int asked = 0;
    bool answer = false;
    const AskYesNo ask = [&](QWidget*, const QString& message, const QString& explanation) {
        ++asked;
        EXPECT_TRUE(message.startsWith("In order to be able to process your request"));
        EXPECT_TRUE(explanation.contains("tabloria_extras"));
        return answer;
    };
    // Each list starts with an entry, so finding both empty shows that GetNotes clears its outputs
    // even when there is no table to read.
    QStringList names{"x"}, rowids{"y"};
    GetNotes(*mDb, names, rowids);
    EXPECT_TRUE(names.isEmpty() && rowids.isEmpty());
    CheckExtrasTable(*mDb, nullptr, ask);
    CheckExtrasTable(*mDb, nullptr, ask);
    // A refusal is not remembered: the second call asks again, and neither call creates the table.
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(TableExists(*mDb, "tabloria_extras"));
    answer = true;
    CheckExtrasTable(*mDb, nullptr, ask);
    EXPECT_TRUE(TableExists(*mDb, "tabloria_extras"));
    CheckExtrasTable(*mDb, nullptr, ask);
    // Two refusals and one yes make three. The fourth call finds the table in place and asks
    // nothing.
    EXPECT_EQ(asked, 3);
    auto d = GetTableDetails(*mDb, "tabloria_extras", 1);
    EXPECT_EQ(d->Name.join(","), "name,value,kind");
    EXPECT_EQ(d->Type.join(","), "TEXT,TEXT,TEXT");
}

TEST_F(Extras, NotesAndSavedQueries) {
    CreateTableExtras(*mDb);
    // In a new table the row ids follow the order of insertion: a is 1, B is 2, q is 3. The checks
    // below rely on these numbers.
    mDb->SQLExecute("INSERT INTO tabloria_extras (name, value, kind) VALUES "
                   "('a', 'note a', 'Note'), ('B', 'start', 'StartupNote'), ('q', 'SELECT 1', 'SQL')");
    QStringList names, rowids;
    GetNotes(*mDb, names, rowids);
    // Startup notes are listed together with plain ones. The two lists run in parallel, so B goes
    // with row 2 and a with row 1, which is not the order of insertion.
    EXPECT_EQ(names.join(","), "B,a");
    EXPECT_EQ(rowids.join(","), "2,1");
    GetSavedSQL(*mDb, names, rowids);
    EXPECT_EQ(names.join(","), "q");
    QString name = "keep", value = "keep";
    EXPECT_EQ(GetExtraByRowID(*mDb, "3", name, value), "SQL");
    EXPECT_EQ(name, "q");
    EXPECT_EQ(value, "SELECT 1");
    name = value = "keep";
    EXPECT_EQ(GetExtraByRowID(*mDb, "99", name, value), "");
    // The row id arrives as text. Pasted unchecked into a WHERE clause, this one would match row 1
    // and return its note; the empty kind and the untouched outputs show that it matches nothing.
    EXPECT_EQ(GetExtraByRowID(*mDb, "1 OR 1=1", name, value), "");
    EXPECT_EQ(name, "keep");
    EXPECT_EQ(value, "keep");
}

TEST(ConstraintBadges, HitTesting) {
    struct Case { int x; int index; const char* tag; };
    // Cells repeat every 24 and answer for their first 21 positions: 0 to 20 is cell 0, 21 to 23
    // is a gap, 24 starts cell 1, and 168 to 188 is cell 7. At 196 a ninth cell would begin its
    // run (8 * 24 = 192), but there are only eight, so the index is -1 and the tag empty.
    const Case cases[] = {{-1, -1, ""}, {0, 0, "Primary Key"}, {20, 0, "Primary Key"}, {21, -1, ""}, {23, -1, ""},
                          {24, 1, "Auto Increment"}, {30, 1, "Auto Increment"}, {170, 7, "Foreign Key"},
                          {188, 7, "Foreign Key"}, {189, -1, ""}, {196, -1, ""}, {197, -1, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(Constraint::IndexByX(c.x), c.index) << c.x;
        EXPECT_EQ(Constraint::TagByX(c.x), c.tag) << c.x;
    }
}

// Renders the strip into a 210 x 21 point image at the given scale.
QImage strip(const Constraint::Flags& flags, int scale = 1) {
    QImage img(QSize(210, 21) * scale, QImage::Format_ARGB32_Premultiplied);
    // The pixel ratio lets Draw work in the same 210 x 21 points at any scale, while pixel() below
    // still counts device pixels.
    img.setDevicePixelRatio(scale);
    // A new QImage has undefined contents, so without the fill the pixel comparisons would mean
    // nothing.
    img.fill(Qt::white);
    QPainter p(&img);
    Constraint::Draw(p, 21, flags);
    return img;
}

TEST(ConstraintBadges, DrawsLitAndDimmedCells) {
    const QImage none = strip({});
    const QImage all = strip({true, true, true, true, true, true, true, true});
    const QImage pkOnly = strip({true, false, false, false, false, false, false, false});
    // The cell centres at x = 2 + 24 i + 10, y = 10 (the strip is centred: top at 2).
    for (int i = 0; i < 8; ++i) {
        const QPoint c(2 + 24 * i + 10, 10);
        // Lit and dimmed must differ first, or the next check could not tell which cell was lit.
        // No colour is fixed here; strips are compared only with each other.
        EXPECT_NE(none.pixel(c), all.pixel(c)) << i;
        EXPECT_EQ(pkOnly.pixel(c), i == 0 ? all.pixel(c) : none.pixel(c)) << i;
    }
    EXPECT_EQ(none.pixel(1, 10), QColor(Qt::white).rgb());  // nothing left of x = 2
}

TEST(ConstraintBadges, DoubleScaleStepsBy25Points) {
    const QImage none = strip({}, 2);
    const QImage all = strip({true, true, true, true, true, true, true, true}, 2);
    // The last cell shows a wrong step best: by cell 7, stepping by 24 instead of 25 would be 7
    // points off.
    const QImage fkOnly = strip({false, false, false, false, false, false, false, true}, 2);
    for (int i = 0; i < 8; ++i) {
        // Points are doubled into device pixels: for i = 7, (2 + 175 + 10) * 2 = 374, in an image
        // 420 pixels wide.
        const QPoint c((2 + 25 * i + 10) * 2, 20);
        EXPECT_NE(none.pixel(c), all.pixel(c)) << i;
        EXPECT_EQ(fkOnly.pixel(c), i == 7 ? all.pixel(c) : none.pixel(c)) << i;
    }
}

TEST(ListHelpers, CheckedRowsAndPopupText) {
    QTableWidget list(3, 2);
    for (int r = 0; r < 3; ++r) {
        auto* check = new QTableWidgetItem;
        check->setCheckState(r == 1 ? Qt::Unchecked : Qt::Checked);
        list.setItem(r, 0, check);
        list.setItem(r, 1, new QTableWidgetItem(QString("col%1").arg(r)));
    }
    // GetSelected appends to the list it is given, unlike GetNotes, so the first entry must
    // survive.
    QStringList texts{"kept"};
    CheckListAndPopup::GetSelected(list, texts);
    EXPECT_EQ(texts.join(","), "kept,col0,col2");
    EXPECT_EQ(CheckListAndPopup::NumChecked(list), 2);
    for (int r = 0; r < 3; ++r) list.item(r, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(CheckListAndPopup::NumChecked(list), 0);

    QComboBox popup;
    popup.addItems({"NONE", "Name", "NAME", "other"});
    // Case is ignored and the first match wins: "name" fits both "Name" at 1 and "NAME" at 2. The
    // last argument is the index to fall back on when no item matches, and -1 there leaves nothing
    // selected.
    CheckListAndPopup::SetText(popup, "name", 0);
    EXPECT_EQ(popup.currentIndex(), 1);
    CheckListAndPopup::SetText(popup, "missing", 3);
    EXPECT_EQ(popup.currentIndex(), 3);
    CheckListAndPopup::SetText(popup, "", -1);
    EXPECT_EQ(popup.currentIndex(), -1);
    CheckListAndPopup::SetText(popup, "", 0);
    EXPECT_EQ(popup.currentIndex(), 0);
}

}  // namespace
