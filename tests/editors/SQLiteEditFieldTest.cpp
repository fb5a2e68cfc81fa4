// The SQL field: colouring by token class, the run pool, recolouring of dirty lines only,
// text in and out, copy and paste, undo steps, soft wrap and Select All.

#include "EditorsTestSupport.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "editors/SimpleEditField.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTScrollbar.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "formattedtext/undo/FTUndoPaste.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestUiService.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <tuple>

namespace {
constexpr unsigned D = 0x000000, K = 0x0000FF, STAR = 0xFF0000, S = 0x6500FE, SQ = 0xD700FE, C = 0x7F0000,
                   N = 0x326598;

class SqlField : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SQLiteReservedKeywords::Init(); }
    void SetUp() override { openField(mField); }
    FTDocument& doc() { return *mField.getDoc(); }
    SQLiteEditField mField;
};

TEST_F(SqlField, ColouringTable) {
    struct Case {
        QString line;
        std::vector<RunView> runs;
    } cases[] = {
        {"SELECT * FROM t -- x",
         {{"", D}, {"SELECT", K}, {" ", D}, {"*", STAR}, {" ", D}, {"FROM", K}, {" t ", D}, {"-- x", C}}},
        {"", {{"", D}}},
        // No "*/" on the line: no comment, the asterisk is a star, the rest is code.
        {"/* select", {{"", D}, {"/", D}, {"*", STAR}, {" ", D}, {"select", K}}},
        {"/* a */ x /* b */", {{"", D}, {"/* a */ x /* b */", C}}},
        {"'open", {{"", D}, {"'open", SQ}}},
        {"'it''s'", {{"", D}, {"'it'", SQ}, {"'s'", SQ}}},
        {"\"a--b\" -- c", {{"", D}, {"\"a--b\"", S}, {" ", D}, {"-- c", C}}},
        {"selects 'select'", {{"", D}, {"selects ", D}, {"'select'", SQ}}},
        {"1x x1 1e5", {{"", D}, {"1", N}, {"x x1 ", D}, {"1", N}, {"e5", D}}},
        {"1..2 . -", {{"", D}, {"1.", N}, {".2", N}, {" . -", D}}},
        {"#tmp a||b", {{"", D}, {"#tmp a||b", D}}},
        // Accented names stay one word: no keyword inside them.
        {QString::fromUtf8("caf\u00e9select"), {{"", D}, {QString::fromUtf8("caf\u00e9select"), D}}},
    };
    for (const auto& c : cases) {
        mField.setText(c.line);
        mField.colorCodeLine(0);  // the engine's runs, before composition joins any
        EXPECT_EQ(runsOf(doc(), 0, true), c.runs) << c.line.toStdString();
    }
}

// The scanner the field uses cuts every line exactly as the seven-alternative expression.
TEST(SqlTokens, ScannerMatchesTheExpression) {
    const QStringList lines = {
        "SELECT * FROM t -- x", "", "/* a */ x /* b */", "/*/", "/**/", "/* open", "a/b*c", "'it''s' \"q\"\"", "\"open",
        "1..2 .5 5. . - 1e5 x1", "#tmp a||b |#|", QString::fromUtf8("caf\u00e9 na\u00efve \u0661\u0662 stra\u00dfe"),
        QString::fromUtf8("emoji \U0001F600 x\U0001F600y"), "tab\there", "--", "-", "'", "x = 'a' -- 'b'",
    };
    for (const QString& line : lines) {
        QStringList expected;
        auto it = SQLiteEditField::syntaxRegEx().globalMatch(line);
        while (it.hasNext()) expected << it.next().captured(0);
        EXPECT_EQ(SQLiteEditField::tokenize(line), expected) << line.toStdString();
        EXPECT_EQ(SQLiteEditField::tokenize(line).join(QString()), line);
    }
}

TEST_F(SqlField, OnlyDirtyLinesAreRecolouredAndRunsArePooled) {
    mField.setText(QStringLiteral("select 1;\nselect 2;\nselect 3;"));
    mField.coloredParagraphs = 0;
    mField.setInsertionPoint(1, 9, true);
    mField.callKeyDown(QStringLiteral("x"));
    mField.update(true, true);
    EXPECT_EQ(mField.coloredParagraphs, 1);
    EXPECT_EQ(mField.text(), QStringLiteral("select 1;\nselect 2;x\nselect 3;"));
    // Typing more makes no new run objects: the pool serves them.
    const size_t pooled = mField.cache.size();
    mField.callKeyDown(QStringLiteral("y"));
    mField.update(true, true);
    EXPECT_EQ(mField.cache.size(), pooled);
}

// Lines of the same tokens share the tokens' texts: typing into a token of one line
// changes that line alone, and undo and redo give back exactly what was there.
TEST_F(SqlField, TypingIntoATokenOtherLinesShareChangesOneLine) {
    const QString arabic = QString::fromUtf8("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7");
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    struct Case {
        QString line;
        FTInt offset;  // where the key goes in the first line
        QString typed;
    } cases[] = {{QStringLiteral("SELECT a FROM t;"), 3, QStringLiteral("SEL")},
                 {QStringLiteral("SELECT '") + arabic + QStringLiteral("' FROM t;"), 10, arabic.left(1)},
                 {QStringLiteral("SELECT '") + emoji + QStringLiteral("x' FROM t;"), 9, QStringLiteral("'")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QString all = c.line + QStringLiteral("\n") + c.line + QStringLiteral("\n") + c.line;
        mField.setText(all);
        mField.update(true, true);
        const auto before = runsOf(doc(), 2);
        mField.setInsertionPoint(0, c.offset, true);
        mField.callKeyDown(c.typed);
        mField.update(true, true);
        const QStringList lines = mField.text().split(u'\n');
        ASSERT_EQ(lines.size(), 3);
        EXPECT_NE(lines[0], c.line);
        EXPECT_EQ(lines[1], c.line);
        EXPECT_EQ(lines[2], c.line);
        EXPECT_EQ(runsOf(doc(), 1), before);
        EXPECT_EQ(runsOf(doc(), 2), before);
        const QString typed = mField.text();
        mField.editUndoAction();
        mField.update(true, true);
        EXPECT_EQ(mField.text(), all);
        EXPECT_EQ(runsOf(doc(), 0), before);
        mField.editRedoAction();
        mField.update(true, true);
        EXPECT_EQ(mField.text(), typed);
        EXPECT_EQ(runsOf(doc(), 1), before);
    }
}

// A selection taken away by Backspace or Delete leaves its line in the colours of its text,
// as a field given that text shows it: the removal composes at once, and its line must still
// reach the colouring.
TEST_F(SqlField, ASelectionTakenAwayLeavesItsLineColouredAsItsText) {
    struct Case {
        const char* name;
        QString text;
        FTInt startPar, startOff, endPar, endOff;
    } cases[] = {
        {"a keyword joined across the line end", QStringLiteral("sel\nect * from t"), 0, 3, 1, 0},
        {"a string's quote within the line", QStringLiteral("select 'a', b from t"), 0, 7, 0, 8},
        {"a comment's dash within the line", QStringLiteral("select 1 -- x"), 0, 9, 0, 10},
    };
    for (const auto& c : cases)
        for (const QChar key : {QChar(8), QChar(127)}) {
            SCOPED_TRACE(std::string(c.name) + (key == QChar(8) ? ", Backspace" : ", Delete"));
            mField.setText(c.text);
            doc().selectSegment(c.startPar, c.startOff, c.endPar, c.endOff);
            mField.update(true, true);
            mField.callKeyDown(QString(key));
            mField.update(true, true);
            SQLiteEditField fresh;
            openField(fresh);
            fresh.setText(mField.text());
            EXPECT_EQ(runsOf(doc(), c.startPar), runsOf(*fresh.getDoc(), c.startPar));
        }
}

TEST_F(SqlField, NothingIsRecolouredWhileTextIsSelectedOrWhenSwitchedOff) {
    mField.setText(QStringLiteral("select"));
    mField.selectAll();
    mField.coloredParagraphs = 0;
    mField.getDoc()->setDirtyParagraph(0);
    mField.update(true, true);
    EXPECT_EQ(mField.coloredParagraphs, 0);
    mField.deselectAll();
    mField.DisableSyntaxHighlight = true;
    mField.setText(QStringLiteral("select x"));
    EXPECT_EQ(runsOf(doc(), 0).size(), 1u);
    EXPECT_EQ(runsOf(doc(), 0)[0].second, D);
}

TEST_F(SqlField, TypedScriptRunsThroughTheAccessor) {
    QTest::keyClicks(&mField, QStringLiteral("-- note"));
    QTest::keyClick(&mField, Qt::Key_Return);
    QTest::keyClicks(&mField, QStringLiteral("SELECT 41+1;"));
    mField.update(true, true);
    EXPECT_EQ(runsOf(doc(), 0), (std::vector<RunView>{{"-- note", C}}));
    const QString sql = mField.text();
    EXPECT_EQ(sql, QStringLiteral("-- note\nSELECT 41+1;"));
    TestSupport::TempDir dir;
    SQLite3Database db(dir.file(QStringLiteral("t.db")));
    ASSERT_TRUE(db.CreateDatabaseFile());
    const auto rows = db.SQLSelect(sql);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->IdxField(1).IntegerValue(), 42);
}

TEST_F(SqlField, SetTextKeepsTheTextAndPutsTheCaretAtTheEnd) {
    const QString value = QStringLiteral("  a\tb\n\tc  ");
    mField.setText(value);
    EXPECT_EQ(mField.text(), value);
    const auto caret = doc().getInsertionOffset();
    EXPECT_EQ(caret->paragraph, 1);
    EXPECT_EQ(caret->offset, 4);
    EXPECT_FALSE(mField.isUndoActionAvailable());
}

TEST_F(SqlField, TrimAllLines) {
    EXPECT_EQ(SQLiteEditField::trimAllLines(QStringLiteral("  a \r\n\tb\r c\n\n d")), QStringLiteral("a \rb\rc\r\rd"));
}

TEST_F(SqlField, PasteTakesOnlyPlainText) {
    auto* data = new QMimeData;
    data->setText(QStringLiteral("select\n  x"));
    data->setHtml(QStringLiteral("<b>bold</b>"));
    QApplication::clipboard()->setMimeData(data);
    mField.editPasteAction();
    EXPECT_EQ(mField.text(), QStringLiteral("select\n  x"));
    EXPECT_EQ(runsOf(doc(), 0), (std::vector<RunView>{{"select", K}}));
    QApplication::clipboard()->clear();
    mField.editPasteAction();  // nothing to paste: handled, nothing inserted
    EXPECT_EQ(mField.text(), QStringLiteral("select\n  x"));
}

// Regression: a clipboard another program filled with RTF alone, or HTML alone, pasted
// nothing and said nothing. The field takes their text.
TEST_F(SqlField, AClipboardWithoutTextPastesTheTextOfItsRtfOrHtml) {
    const struct { const char* type; QByteArray bytes; const char* text; } cases[] = {
        {"text/rtf", "{\\rtf1\\ansi {\\b select} 1;\\par -- \\'e9t\\'e9}", "select 1;\n-- \u00e9t\u00e9"},
        {"application/rtf", "{\\rtf1 select 2;}", "select 2;"},
        {"text/html", "<html><body><p>select <b>3</b>;</p><p>-- caf&eacute;<img src=\"x.png\"></p></body></html>",
         "select 3;\n-- caf\u00e9"},
    };
    for (const auto& c : cases) {
        mField.setText(QString());
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(c.type), c.bytes);
        ASSERT_FALSE(data->hasText()) << c.type;
        QApplication::clipboard()->setMimeData(data);
        EXPECT_TRUE(mField.isPasteActionAvailable()) << c.type;
        mField.editPasteAction();
        EXPECT_EQ(mField.text(), QString::fromUtf8(c.text)) << c.type;
    }
}

// Regression: an RTF file dropped or pasted was decoded, then squeezed back into Latin-1
// bytes for the RTF reader: windows-1252's quotes and euro (0x80-0x9F) became "?". The
// file's bytes reach the reader as they are, which decodes them by their "\\ansicpg".
TEST_F(SqlField, ADroppedOrPastedRtfFileKeepsItsWindowsCharacters) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quote.rtf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi\\ansicpg1252 \x93" "Caf\xE9\x94 \x80 5}");
    }
    const QString expected = QStringLiteral("\u201cCaf\u00e9\u201d \u20ac 5");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    mField.setText(QString());
    EXPECT_TRUE(mField.callDropObject(data, nullptr, 5, 5));
    EXPECT_EQ(mField.text(), expected);

    mField.setText(QString());
    auto* pasted = new QMimeData;
    pasted->setUrls({QUrl::fromLocalFile(path)});
    QApplication::clipboard()->setMimeData(pasted);
    mField.FormattedText::insertMimeData(*pasted);
    EXPECT_EQ(mField.text(), expected);
}

// Regression: copying 10,000 lines put megabytes of XML and RTF of the colouring on the
// clipboard besides the text. A code field copies and cuts its text alone.
TEST_F(SqlField, CopyPutsOnlyTheTextOnTheClipboard) {
    mField.setText(QStringLiteral("select 1;\nselect 'two';"));
    mField.selectAll();
    mField.editCopyAction();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
    EXPECT_EQ(data->text(), QStringLiteral("select 1;\nselect 'two';"));
    mField.editCutAction();
    EXPECT_EQ(QApplication::clipboard()->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
    EXPECT_TRUE(mField.isEmpty());
}

// Regression: a paste over 10,000 lines kept the XML of both ranges in its undo step. In a
// code field every step keeps text; undo and redo bring the lines back coloured, also
// while they stand selected.
TEST_F(SqlField, UndoStepsKeepTextAndTheirLinesComeBackColoured) {
    mField.setText(QStringLiteral("select 1;\n-- old"));
    QApplication::clipboard()->setText(QStringLiteral("delete from t;\nselect 'x';"));
    mField.selectAll();
    mField.editPasteAction();
    EXPECT_EQ(mField.text(), QStringLiteral("delete from t;\nselect 'x';"));
    auto* paste = dynamic_cast<FTUndoPaste*>(mField.getUndoManager()->peek(1).get());
    if (!paste) paste = dynamic_cast<FTUndoPaste*>(mField.getUndoManager()->peek(0).get());
    ASSERT_TRUE(paste);
    EXPECT_TRUE(paste->selectedContent.text().isPlain());
    EXPECT_EQ(paste->selectedContent.text().text(), QStringLiteral("select 1;\r-- old"));
    EXPECT_TRUE(paste->newContent.isPlain());
    EXPECT_EQ(paste->newContent.text(), QStringLiteral("delete from t;\rselect 'x';"));

    mField.editUndoAction();
    EXPECT_EQ(mField.text(), QStringLiteral("select 1;\n-- old"));
    EXPECT_TRUE(doc().isSelected());
    EXPECT_EQ(runsOf(doc(), 0), (std::vector<RunView>{{"select", K}, {" ", D}, {"1", N}, {";", D}}));
    EXPECT_EQ(runsOf(doc(), 1), (std::vector<RunView>{{"-- old", C}}));
    mField.editRedoAction();
    EXPECT_EQ(mField.text(), QStringLiteral("delete from t;\nselect 'x';"));
    EXPECT_EQ(runsOf(doc(), 1), (std::vector<RunView>{{"select", K}, {" ", D}, {"'x'", SQ}, {";", D}}));

    // Typing over everything: one step, whose undo brings the lines back, selected.
    mField.selectAll();
    mField.callKeyDown(QStringLiteral("x"));
    EXPECT_EQ(mField.text(), QStringLiteral("x"));
    EXPECT_EQ(mField.getUndoManager()->getUndoName(), QStringLiteral("Typing"));
    mField.editUndoAction();
    EXPECT_EQ(mField.text(), QStringLiteral("delete from t;\nselect 'x';"));
    EXPECT_TRUE(doc().isSelected());
    EXPECT_EQ(runsOf(doc(), 0), (std::vector<RunView>{{"delete", K}, {" ", D}, {"from", K}, {" t;", D}}));
    mField.editUndoAction();
    EXPECT_EQ(mField.text(), QStringLiteral("select 1;\n-- old"));
}

TEST_F(SqlField, SoftWrapSwitchesTheViewMode) {
    EXPECT_TRUE(mField.isSingleViewMode());
    mField.coloredParagraphs = 0;
    mField.setSoftwrap(false, false);  // same setting: nothing
    EXPECT_EQ(mField.coloredParagraphs, 0);
    mField.setSoftwrap(true, false);
    EXPECT_TRUE(mField.isEditViewMode());
    EXPECT_FALSE(mField.HScrollbarAutoHide);
    EXPECT_GT(mField.coloredParagraphs, 0);
}

TEST_F(SqlField, FindWidthFollowsTheWidestLineWithoutSoftWrap) {
    mField.setText(QString(400, u'w'));
    const double wide = doc().getPageWidth();
    EXPECT_GT(wide, mField.width() / 72.0);
    mField.setText(QStringLiteral("w"));
    EXPECT_LT(doc().getPageWidth(), wide);
}

TEST_F(SqlField, EmptyAndSelectAll) {
    EXPECT_TRUE(mField.isEmpty());
    mField.setText(QStringLiteral("x"));
    EXPECT_FALSE(mField.isEmpty());
    EXPECT_TRUE(mField.EditSelectAll_Action());
    EXPECT_TRUE(doc().isSelected());
}

TEST(SimpleField, ValueRoundTripsByteForByteAndIsNeverColoured) {
    SimpleEditField field;
    openField(field);
    const QString value = QStringLiteral("  a\tb\nc");
    field.setText(value);
    EXPECT_EQ(field.text(), value);
    EXPECT_EQ(field.text().toUtf8(), value.toUtf8());
    field.setText(QStringLiteral("select 1 -- x"));
    EXPECT_EQ(runsOf(*field.getDoc(), 0).size(), 1u);
    EXPECT_TRUE(field.AllowPictures);
}

// The owner's buttons follow TextChanged: opening a field is not a change of its text, typing is.
TEST(CodeFields, OpeningRaisesNoTextChangedTypingDoes) {
    SQLiteEditField sql;
    SimpleEditField simple;
    int sqlChanges = 0, simpleChanges = 0;
    sql.TextChanged = [&](FormattedText&) { ++sqlChanges; };
    simple.TextChanged = [&](FormattedText&) { ++simpleChanges; };
    openField(sql);
    openField(simple);
    EXPECT_EQ(sqlChanges, 0);
    EXPECT_EQ(simpleChanges, 0);
    QTest::keyClicks(&sql, QStringLiteral("x"));
    EXPECT_GE(sqlChanges, 1);
}

TEST(CodeFields, AnOwnScrollBarShowsOnlyWhileTheTextIsTaller) {
    SimpleEditField field;
    field.addVerticalScrollbar();
    openField(field, 300, 100);
    field.show();
    FTScrollbar* bar = field.getVScrollbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getTarget(), &field);
    EXPECT_FALSE(bar->isVisible());
    field.setText(QString(QStringLiteral("line\n")).repeated(50));
    EXPECT_TRUE(bar->isVisible());
    field.setText(QStringLiteral("short"));
    EXPECT_FALSE(bar->isVisible());
}

TEST(CodeFields, AnOwnBarAcrossShowsWhileALineIsWiderThanAnUnwrappedField) {
    SimpleEditField field;
    field.Softwrap = false;
    field.addHorizontalScrollbar();
    openField(field, 300, 100);
    field.show();
    FTScrollbar* bar = nullptr;
    for (FTScrollbar* b : field.findChildren<FTScrollbar*>())
        if (b->orientation() == Qt::Horizontal) bar = b;
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    field.setText(QString(QStringLiteral("wide ")).repeated(60));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->maximum(), 0);
}
}  // namespace

// A key typed into one long line of many tokens (a dump's VALUES tuples) replaces only the
// runs around it and lays out only the lines around it; the rest are the same objects,
// and runs and lines read as a fresh colouring and layout of the same text.
TEST_F(SqlField, AKeyInALongLineKeepsTheRunsAndLinesAwayFromIt) {
    QString ascii = QStringLiteral("INSERT INTO t VALUES "), mixed = ascii;
    for (int i = 0; i < 2000; ++i) {
        ascii += QStringLiteral("(%1,'name %1',%1),").arg(i);
        // Chinese, an emoji (a surrogate pair), Arabic, a NUL: offsets count code points.
        mixed += QStringLiteral("(%1,'\u540d\u524d %1 \U0001F600 \u0645\u0631\u062D\u0628\u0627',%1),").arg(i);
        if (i == 1000) mixed += QChar(0);
    }
    struct Case {
        const char* name;
        QString key;
        double at;
    };
    mField.setSoftwrap(true, true);  // as the SQL page's field
    const Case cases[] = {
        {"a letter inside a name", QStringLiteral("x"), 0.5},
        {"a quote that opens a string", QStringLiteral("'"), 0.5},
        {"a backspace", QString(QChar(8)), 0.5},
        {"a letter near the start", QStringLiteral("x"), 0.01},
        {"a letter near the end", QStringLiteral("x"), 0.99},
    };
    for (const QString& line : {ascii, mixed})
    for (const Case& c : cases) {
        mField.setText(line);
        const auto p = doc().getParagraph(0);
        const std::vector<std::shared_ptr<FTObject>> runsBefore(p->items.begin(), p->items.end());
        const auto linesBefore = p->lines();
        ASSERT_GT(linesBefore.size(), 50u);
        const FTInt length = doc().getParagraph(0)->getLength();
        mField.setInsertionPoint(0, doc().getParagraph(0)->previousCaretOffset(FTInt(double(length) * c.at) + 1), true);
        mField.callKeyDown(c.key);
        mField.update(true, true);
        // As a fresh field colours and lays out the same text.
        SQLiteEditField fresh;
        openField(fresh);
        fresh.setSoftwrap(true, true);
        fresh.setText(mField.text());
        EXPECT_EQ(runsOf(doc(), 0), runsOf(*fresh.getDoc(), 0)) << c.name;
        const auto p2 = fresh.getDoc()->getParagraph(0);
        ASSERT_EQ(p->getLineCount(), p2->getLineCount()) << c.name;
        for (FTInt i = 0; i < p->getLineCount(); ++i) {
            EXPECT_EQ(p->getLine(i)->getParagraphOffset(), p2->getLine(i)->getParagraphOffset()) << c.name << " " << i;
            EXPECT_EQ(p->getLine(i)->getText(), p2->getLine(i)->getText()) << c.name << " " << i;
        }
        if (c.key == QStringLiteral("'")) continue;  // the rest of the line became a string
        // Away from the key, the same run and line objects.
        FTInt keptRuns = 0, keptLines = 0;
        for (const auto& item : p->items)
            if (std::find(runsBefore.begin(), runsBefore.end(), item) != runsBefore.end()) ++keptRuns;
        for (const auto& l : p->lines())
            if (std::find(linesBefore.begin(), linesBefore.end(), l) != linesBefore.end()) ++keptLines;
        EXPECT_GE(keptRuns, p->getItemCount() - 5) << c.name;
        EXPECT_GE(keptLines, p->getLineCount() - 5) << c.name;
    }
}

// Each run of the first paragraph as (text, colour, start position), empty runs included.
std::vector<std::tuple<QString, unsigned, FTInt>> placedRuns(const FTDocument& d) {
    std::vector<std::tuple<QString, unsigned, FTInt>> out;
    const auto p = d.getParagraph(0);
    for (const auto& item : p->items) {
        const auto* run = dynamic_cast<const FTStyleRun*>(item.get());
        out.emplace_back(item->getText(false), run ? rgbOf(run->textColor) : 0xFFFFFFFFu, item->getStartPosition());
    }
    return out;
}

// The index of the first run that differs, with the runs around it in both lists.
std::string firstDifference(const std::vector<std::tuple<QString, unsigned, FTInt>>& a,
                            const std::vector<std::tuple<QString, unsigned, FTInt>>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::string out = std::to_string(i) + ":";
    for (const auto* list : {&a, &b}) {
        out += "\n ";
        for (size_t k = i > 2 ? i - 2 : 0; k < std::min(list->size(), i + 3); ++k)
            out += " (" + std::get<0>((*list)[k]).toStdString() + ", " + std::to_string(std::get<1>((*list)[k])) + ", " +
                   std::to_string(std::get<2>((*list)[k])) + ")";
    }
    return out;
}

TEST_F(SqlField, KeysAllOverALongLineColourItAsAFreshFieldWould) {
    // Keys typed one after another at places all over a long line (the line is coloured
    // around each change only): after each update the runs, their positions and colours
    // are those of a fresh field given the same text. Keys that open and close strings and
    // comments, digits and points, Chinese, Arabic, an emoji (a surrogate pair) and
    // Backspace; sometimes two keys before one update. Undo then brings back the first
    // text, coloured as at first.
    QString line = QStringLiteral("INSERT INTO t(id, name, n) VALUES ");
    for (int i = 0; i < 400; ++i) line += QStringLiteral("(%1,'name %1',%1.5),").arg(i);
    line += QStringLiteral("(0,\"x\",-1); -- done");
    const QString keys[] = {QStringLiteral("x"), QStringLiteral("'"), QStringLiteral("\""), QStringLiteral("-"),
                            QStringLiteral("/"), QStringLiteral("*"), QStringLiteral("7"), QStringLiteral("."),
                            QStringLiteral(" "), QStringLiteral("("), QStringLiteral("#"),
                            QStringLiteral("\u540d"), QStringLiteral("\u0645"), QString(QChar(8)),
                            QString(QChar(8)), QStringLiteral("\U0001F600")};
    mField.setSoftwrap(true, true);
    mField.setText(line);
    mField.getUndoManager()->clear();
    mField.getUndoManager()->setStackLimit(-1);
    std::uint32_t seed = 7;
    const auto random = [&seed](FTInt below) {
        seed = seed * 1103515245u + 12345u;
        return FTInt((seed >> 8) % std::uint32_t(std::max<FTInt>(below, 1)));
    };
    SQLiteEditField fresh;
    openField(fresh);
    fresh.setSoftwrap(true, true);
    for (int step = 0; step < 160; ++step) {
        const auto p = doc().getParagraph(0);
        const FTInt length = p->getLength();
        const FTInt at = p->previousCaretOffset(std::min<FTInt>(length, random(length) + 1));
        // The caret put there as a click puts it, which closes the undo step.
        mField.setInsertionPoint(0, at, true);
        mField.getUndoManager()->startNewInsertion(doc().getInsertionPoint()->getOffset());
        // The emoji last: the line is then coloured whole (its QChars are no longer its
        // characters).
        mField.callKeyDown(keys[random(step < 140 ? 15 : 16)]);
        if (random(4) == 0) continue;  // a second key before the update
        mField.update(true, true);
        fresh.setText(mField.text());
        const auto got = placedRuns(doc()), wanted = placedRuns(*fresh.getDoc());
        ASSERT_EQ(got, wanted) << "step " << step << ", first difference at run " << firstDifference(got, wanted);
    }
    while (mField.getUndoManager()->isUndoable()) mField.editUndoAction();
    mField.setInsertionPoint(0, 0, false);
    mField.update(true, true);
    EXPECT_EQ(mField.text(), line);
    fresh.setText(line);
    EXPECT_EQ(placedRuns(doc()), placedRuns(*fresh.getDoc()));
}

TEST_F(SqlField, KeysThatReachFarAlongALongLineColourItAsAFreshFieldWould) {
    // Keys whose token reaches beyond the runs around them: a block comment opened early
    // that a "*/" typed later closes (or a second "*/" carries further), a quote that opens
    // a string to the line's end or takes one away, a "--" comment, a word joined to the
    // number after it. Each key at its place in a long line, then the line as a fresh
    // field colours it.
    QString tuples;
    for (int i = 0; i < 300; ++i) tuples += QStringLiteral("(%1,'name %1',%1),").arg(i);
    const QString plain = QStringLiteral("INSERT INTO t VALUES ") + tuples + QStringLiteral("(0,'x',0);");
    const QString opened = QStringLiteral("SELECT /* note ") + tuples + QStringLiteral(" end");
    const QString closed = QStringLiteral("SELECT /* note */ ") + tuples + QStringLiteral(" */ end");
    struct Case {
        const char* name;
        const QString* line;
        double at;     // share of the line from which the keys go before the first `before`
        char16_t before;
        QString keys;  // typed one by one, an update after each; QChar(8) is Backspace
    };
    const Case cases[] = {
        {"a comment opened early closed in the middle", &opened, 0.5, u',', QStringLiteral("*/")},
        {"the same inside a name", &opened, 0.5, u'e', QStringLiteral("*/")},
        {"a comment closed early carried to a later close", &closed, 0.5, u',', QStringLiteral("*/")},
        {"a comment opened in the middle", &plain, 0.5, u',', QStringLiteral("/*")},
        {"a close typed where a comment is open", &opened, 0.9, u',', QStringLiteral("*/x")},
        {"a quote that opens a string to the end", &plain, 0.5, u',', QStringLiteral("'")},
        {"a quote in a name", &plain, 0.5, u'e', QStringLiteral("'")},
        {"a quote taken away", &plain, 0.5, u'n', QString(QChar(8)) + QChar(8) + QChar(8)},
        {"a line comment", &plain, 0.5, u',', QStringLiteral("--")},
        {"a dash that stays a dash", &plain, 0.5, u',', QStringLiteral("-x-")},
        {"letters after digits", &plain, 0.5, u',', QStringLiteral("ab")},
        {"a point between digits", &plain, 0.5, u',', QStringLiteral("7.7")},
    };
    mField.setSoftwrap(true, true);
    SQLiteEditField fresh;
    openField(fresh);
    fresh.setSoftwrap(true, true);
    for (const Case& c : cases) {
        mField.setText(*c.line);
        const FTInt length = doc().getParagraph(0)->getLength();
        FTInt at = FTInt(double(length) * c.at);
        while (at < length && c.line->at(at) != QChar(c.before)) ++at;
        mField.setInsertionPoint(0, at, true);
        for (const QChar key : c.keys) {
            mField.callKeyDown(QString(key));
            mField.update(true, true);
            fresh.setText(mField.text());
            const auto got = placedRuns(doc()), wanted = placedRuns(*fresh.getDoc());
            ASSERT_EQ(got, wanted) << c.name << ", first difference at run " << firstDifference(got, wanted);
        }
    }
}

TEST_F(SqlField, APastePastTheLimitIsRefusedWithAMessage) {
    TestUiService ui;
    mField.setText(QStringLiteral("select 1;"));
    for (const QString& text : {QString(FormattedText::kMaxInsertCharacters + 1, u'a'),
                                QString(FormattedText::kMaxInsertParagraphs + 1, u'\n')}) {
        ui.asked.clear();
        auto* data = new QMimeData;
        data->setText(text);
        QApplication::clipboard()->setMimeData(data);
        mField.editPasteAction();
        EXPECT_EQ(mField.text(), QStringLiteral("select 1;"));
        ASSERT_EQ(ui.askedOf(QStringLiteral("message")).size(), 1u);
        EXPECT_EQ(ui.asked[0].title, QStringLiteral("Paste"));
    }
}
