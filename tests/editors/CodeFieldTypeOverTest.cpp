// Typing over a selection of many lines in a code field: the undo step keeps the lines
// between the selection's first and last as they were, and puts them back. Undo, redo and
// undo again must give back exactly the text, the colours and the selection each time,
// whatever the lines hold (colours of every token class, a comment over several lines,
// Arabic, Chinese, characters outside the basic plane, a NUL, tabs, empty lines).

#include "EditorsTestSupport.h"
#include "editors/LuaScriptField.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "formattedtext/undo/FTUndoPaste.h"
#include "formattedtext/undo/FTUndoTyping.h"

#include <QApplication>
#include <QClipboard>
#include <QStringList>
#include <tuple>

namespace {

QString variedScript() {
    QStringList lines{
        QStringLiteral("select \"name\", 'it''s' from t where id = 42; -- done"),
        QString(),
        QStringLiteral("/* a comment"),
        QStringLiteral("   over three lines"),
        QStringLiteral("   ends here */ insert into t values (1.5e3, x'00ff');"),
        QStringLiteral("select '\u0645\u0631\u062D\u0628\u0627' as \u0639\u0631\u0628\u064A;"),
        QStringLiteral("select '\u4E2D\u6587\u6587\u672C' as \u540D;"),
        QString(),
        QStringLiteral("select '\U0001F600 \U0001D11E' || 'a") + QChar(0) + QStringLiteral("b';"),
        QStringLiteral("\tupdate t set a = 1\t-- tab"),
        QString(),
        QStringLiteral("create table \"\u6F22\" (a integer primary key);"),
        QStringLiteral("drop table t;"),
    };
    return lines.join(u'\n');
}

// Everything the field shows: its text, the colours and settings of every line, the
// selection, or the caret when nothing is selected.
struct Look {
    QString text;
    std::vector<std::vector<RunView>> runs;
    std::vector<FTUtilities::ParagraphAttributes> settings;
    // Where each line breaks and where each paragraph stands: lines that came back whole
    // keep their breaks only while the layout they were made for holds.
    std::vector<std::vector<FTInt>> lineLengths;
    std::vector<double> tops;
    FTInt selStartPar = -1, selStartOff = -1, selEndPar = -1, selEndOff = -1;
    bool selected = false;
    FTInt caretPar = -1, caretOff = -1;
    bool operator==(const Look&) const = default;
};

Look lookOf(SQLiteEditField& field) {
    field.update(true, true);
    FTDocument& d = *field.getDoc();
    Look look;
    look.text = field.text();
    for (FTInt i = 0; i < d.getParagraphCount(); ++i) {
        look.runs.push_back(runsOf(d, i));
        look.settings.push_back(d.getParagraph(i)->getParagraphAttributes());
        const auto p = d.getParagraph(i);
        std::vector<FTInt> lengths;
        for (FTInt k = 0; k < p->getLineCount(); ++k) lengths.push_back(p->getLineLength(k, k));
        look.lineLengths.push_back(lengths);
        look.tops.push_back(p->getProxyItemCount() > 0 ? p->getProxyItem(0)->getYPosition() : -1.0);
    }
    look.selected = d.isSelected();
    if (!look.selected) {
        // The caret of a selection is where the selection started from, not part of the look.
        const auto caret = d.getInsertionOffset();
        look.caretPar = caret->paragraph;
        look.caretOff = caret->offset;
    }
    if (look.selected) {
        std::shared_ptr<FTInsertionOffset> start, end;
        d.getSelectionRange(start, end);
        look.selStartPar = start->paragraph;
        look.selStartOff = start->offset;
        look.selEndPar = end->paragraph;
        look.selEndOff = end->offset;
    }
    return look;
}

// The Lua field's text, and each line's colours with its indent (a paragraph attribute).
std::pair<QString, std::vector<std::pair<std::vector<RunView>, double>>> indentedLookOf(LuaScriptField& field) {
    field.update(true, true);
    FTDocument& d = *field.getDoc();
    std::vector<std::pair<std::vector<RunView>, double>> lines;
    for (FTInt i = 0; i < d.getParagraphCount(); ++i) lines.emplace_back(runsOf(d, i), d.getParagraph(i)->getLeftMargin());
    return {field.text(), lines};
}

void PrintTo(const Look& look, std::ostream* os) {
    *os << look.text.toStdString() << " sel " << look.selected << ' ' << look.selStartPar << ':' << look.selStartOff
        << '-' << look.selEndPar << ':' << look.selEndOff << " caret " << look.caretPar << ':' << look.caretOff;
}

struct Case {
    const char* name;
    FTInt startPar, startOff, endPar, endOff;  // endPar -1: the last line, endOff -1: its end
    QStringList keys;
    bool keepsLines;  // whether the step keeps the lines between the ends themselves
    // A start past its line's end (the line's mark selected) comes back at the line's end.
    bool startsPastALine = false;
};

// A coloured SQL field holding the varied script, for each case of a table.
template <class Row>
class VariedScriptField : public ::testing::TestWithParam<Row> {
protected:
    static void SetUpTestSuite() { SQLiteReservedKeywords::Init(); }
    void SetUp() override {
        openField(mField);
        mField.setText(variedScript());
    }
    // A line of -1 is the last line, an offset of -1 its line's end.
    FTInt lineOf(FTInt line) { return line < 0 ? mField.getDoc()->getParagraphCount() - 1 : line; }
    FTInt offsetOf(FTInt line, FTInt offset) {
        return offset < 0 ? mField.getDoc()->getParagraph(line)->getLength() : offset;
    }
    void selectRange(FTInt startPar, FTInt startOff, FTInt endPar, FTInt endOff) {
        const FTInt sp = lineOf(startPar), ep = lineOf(endPar);
        mField.selectSegment(sp, offsetOf(sp, startOff), ep, offsetOf(ep, endOff));
    }
    SQLiteEditField mField;
};

class CodeFieldTypeOver : public VariedScriptField<Case> {
protected:
    void selectCase(const Case& c) { selectRange(c.startPar, c.startOff, c.endPar, c.endOff); }
};

TEST_P(CodeFieldTypeOver, UndoRedoAndUndoAgainGiveBackTextColoursAndSelection) {
    const Case& c = GetParam();
    selectCase(c);
    const Look before = lookOf(mField);
    ASSERT_TRUE(before.selected);
    for (const QString& key : c.keys) mField.callKeyDown(key);
    const Look typed = lookOf(mField);
    EXPECT_NE(typed.text, before.text);
    auto* step = dynamic_cast<FTUndoTyping*>(mField.getUndoManager()->peek(0).get());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->replaced.keepsParagraphs(), c.keepsLines);

    Look expected = before;
    if (c.startsPastALine) --expected.selStartOff;
    // Typed keys are coloured as a line is left; redone, they are coloured at once. Every
    // redo colours them alike.
    std::vector<std::vector<RunView>> redoneRuns;
    for (int round = 0; round < 3; ++round) {
        mField.editUndoAction();
        EXPECT_EQ(lookOf(mField), expected) << "undo, round " << round;
        mField.editRedoAction();
        const Look redone = lookOf(mField);
        EXPECT_EQ(redone.text, typed.text) << "redo, round " << round;
        EXPECT_FALSE(redone.selected);
        if (round == 0) redoneRuns = redone.runs;
        EXPECT_EQ(redone.runs, redoneRuns) << "redo, round " << round;
    }
    mField.editUndoAction();
    EXPECT_EQ(lookOf(mField), expected);
}

const QString X = QStringLiteral("x");
const QString Y = QStringLiteral("y");
const QString Return = QStringLiteral("\r");
const QString Chinese = QStringLiteral("\u4E2D");

INSTANTIATE_TEST_SUITE_P(
    Ranges, CodeFieldTypeOver,
    ::testing::Values(Case{"Everything", 0, 0, -1, -1, {X}, true},
                      Case{"EverythingTwoKeys", 0, 0, -1, -1, {X, Y}, true},
                      Case{"EverythingWithReturn", 0, 0, -1, -1, {X, Return, Y}, true},
                      Case{"EverythingWithChinese", 0, 0, -1, -1, {Chinese}, true},
                      Case{"MidLineToMidLine", 0, 7, 8, 10, {X}, true},
                      Case{"InsideTheComment", 3, 2, 5, 4, {X}, true},
                      Case{"FromALineEnd", 0, 52, 4, 3, {X}, true},
                      Case{"FromALineMark", 0, 53, 4, 3, {X}, true, true},
                      Case{"EmptyLinesAtBothEnds", 1, 0, 7, 0, {X}, true},
                      Case{"OneLineBetween", 2, 3, 4, 5, {X}, true},
                      Case{"ToTheSurrogatePairs", 5, 3, 8, 10, {X}, true},
                      Case{"NoLineBetween", 3, 1, 4, 2, {X}, false},
                      Case{"WithinOneLine", 0, 2, 0, 9, {X}, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Steps that keep lines, stacked and dropped by the history's bound: each undo still gives
// back what was there before it.
TEST(CodeFieldTypeOverHistory, StackedStepsThatKeepLinesUndoInTurnAndGoWithTheBound) {
    SQLiteReservedKeywords::Init();
    SQLiteEditField field;
    openField(field);
    field.setText(variedScript());
    field.selectSegment(0, 3, 11, 2);
    const Look original = lookOf(field);
    field.callKeyDown(X);
    field.callKeyDown(Return);
    field.callKeyDown(Y);
    const Look first = lookOf(field);
    field.selectAll();
    field.callKeyDown(Chinese);
    const Look second = lookOf(field);

    field.editUndoAction();
    EXPECT_EQ(lookOf(field).text, first.text);
    field.editUndoAction();
    EXPECT_EQ(lookOf(field), original);
    field.editRedoAction();
    field.editRedoAction();
    EXPECT_EQ(lookOf(field).text, second.text);
    field.editUndoAction();
    field.editUndoAction();
    EXPECT_EQ(lookOf(field), original);

    // A bound of one step: older steps, and the lines they keep, go as new ones come.
    field.getUndoManager()->setStackLimit(1);
    for (int i = 0; i < 3; ++i) {
        field.selectAll();
        field.callKeyDown(X);
        field.callKeyDown(Return);
        for (int k = 0; k < 3; ++k) field.callKeyDown(Y);
        field.callKeyDown(Return);
        field.callKeyDown(Y);
        field.callKeyDown(Return);
        field.callKeyDown(Y);
    }
    const Look last = lookOf(field);
    field.selectAll();
    field.callKeyDown(Chinese);
    field.editUndoAction();
    EXPECT_EQ(lookOf(field).text, last.text);
    EXPECT_EQ(lookOf(field).runs.size(), last.runs.size());
    field.editUndoAction();  // the older step went with the bound
    EXPECT_EQ(lookOf(field).text, last.text);
}

// The lines kept by the history have a bound: past it a step keeps text, and every step
// still brings back what it replaced.
TEST(CodeFieldTypeOverHistory, StepsPastTheBoundOfKeptLinesKeepText) {
    SQLiteReservedKeywords::Init();
    SQLiteEditField field;
    openField(field);
    QStringList lines;
    const QStringList varied = variedScript().split(u'\n');
    const FTInt count = FTUndoManager::kKeptParagraphBudget / 2 - 100;
    for (FTInt i = 0; i < count; ++i) lines << varied[i % varied.size()];
    field.setText(lines.join(u'\n'));
    QApplication::clipboard()->setText(lines.join(u'\n'));
    std::vector<QString> texts;
    std::vector<bool> kept;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            field.selectAll();
            field.editPasteAction();
        }
        texts.push_back(field.text());
        field.selectAll();
        field.callKeyDown(X);
        const auto* step = dynamic_cast<FTUndoTyping*>(field.getUndoManager()->peek(0).get());
        ASSERT_TRUE(step);
        kept.push_back(step->replaced.keepsParagraphs());
    }
    EXPECT_EQ(kept, (std::vector<bool>{true, true, false}));
    EXPECT_LE(field.getUndoManager()->keptParagraphCount(), FTUndoManager::kKeptParagraphBudget);
    for (int i = 2; i >= 0; --i) {
        field.editUndoAction();
        EXPECT_EQ(field.text(), texts[size_t(i)]) << i;
        if (i > 0) field.editUndoAction();  // the paste
    }
}

// The Lua field indents its lines by their blocks (a paragraph attribute) and colours long
// strings and comments across lines: kept lines come back indented and coloured as before.
TEST(CodeFieldTypeOverLua, KeptLinesComeBackIndentedAndColoured) {
    LuaScriptField field;
    openField(field);
    field.setText(QStringLiteral("local t = {}\nfunction f(n)\n  --[[ a long\n  comment ]] if n > 0 then\n"
                                 "    return [[\u4E2D\n\u0645\u0631]] .. '\U0001F600'\n\n  end\nend\nreturn f"));
    const auto look = [&field] { return indentedLookOf(field); };
    field.selectSegment(1, 4, 7, 2);
    const auto before = look();
    field.callKeyDown(X);
    const auto* step = dynamic_cast<FTUndoTyping*>(field.getUndoManager()->peek(0).get());
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->replaced.keepsParagraphs());
    const QString typed = field.text();
    for (int round = 0; round < 2; ++round) {
        field.editUndoAction();
        EXPECT_EQ(look(), before) << round;
        EXPECT_TRUE(field.getDoc()->isSelected());
        field.editRedoAction();
        EXPECT_EQ(field.text(), typed) << round;
    }
    field.editUndoAction();
    EXPECT_EQ(look(), before);
}

// ---- pastes ------------------------------------------------------------------------------------
// Undoing a paste over many lines keeps the pasted lines between its ends themselves, and
// redo puts them back: each time the field shows exactly what it showed before the paste,
// or after it.

const QString kPasteOverLines = QStringLiteral(
    "select 1; -- one\n/* a comment\n  \u0645\u0631\u062D\u0628\u0627 */ 'x''\u4E2D'\n\n\t\U0001F600 'a");
QString pastedWithNul() { return QStringLiteral("x'00'\nselect '") + QChar(0) + QStringLiteral("';\n\n\tdrop table t;\n"); }

// The paste step, under the empty typing step that follows it.
std::shared_ptr<FTUndoPaste> lastPaste(FormattedText& field) {
    for (FTInt depth : {0, 1})
        if (auto step = std::dynamic_pointer_cast<FTUndoPaste>(field.getUndoManager()->peek(depth))) return step;
    return nullptr;
}

struct PasteCase {
    const char* name;
    FTInt startPar, startOff;  // -1: the last line, -1: its end
    FTInt endPar, endOff;      // the selection's end; startPar -2: nothing selected
    int text;                  // 0: kPasteOverLines, 1: with a NUL, 2: the whole varied script, 3: two lines
    bool keepsLines;           // whether undo keeps the pasted lines between the ends
    bool keepsReplaced = false;  // whether the paste keeps the replaced lines between the ends
};

QString pasteText(int which) {
    switch (which) {
    case 0: return kPasteOverLines;
    case 1: return pastedWithNul();
    case 2: return variedScript();
    default: return QStringLiteral("a\n/* b");
    }
}

class CodeFieldPasteUndo : public VariedScriptField<PasteCase> {
protected:
    void placeCase(const PasteCase& c) {
        if (c.endPar != -2) return selectRange(c.startPar, c.startOff, c.endPar, c.endOff);
        const FTInt sp = lineOf(c.startPar), so = offsetOf(sp, c.startOff);
        mField.selectSegment(sp, so, sp, so);
        mField.getDoc()->deselectAll();
        mField.getDoc()->setInsertionPoint(mField.getDoc()->newInsertionOffset(sp, so), false);
    }
};

TEST_P(CodeFieldPasteUndo, UndoAndRedoGiveBackTextColoursAndSelection) {
    const PasteCase& c = GetParam();
    placeCase(c);
    const Look before = lookOf(mField);
    const auto caretBefore = mField.getDoc()->getInsertionOffset();
    QApplication::clipboard()->setText(pasteText(c.text));
    mField.editPasteAction();
    const Look pasted = lookOf(mField);
    const auto caretPasted = mField.getDoc()->getInsertionOffset();
    EXPECT_NE(pasted.text, before.text);
    const auto step = lastPaste(mField);
    ASSERT_TRUE(step);
    // The replaced lines between the selection's ends, held while the paste stands.
    const FTInt replacedLines = c.keepsReplaced ? before.selEndPar - before.selStartPar - 1 : 0;
    const auto holdsReplaced = [&](int round) {
        EXPECT_EQ(step->selectedContent.keepsParagraphs(), c.keepsReplaced) << round;
        EXPECT_EQ(step->selectedContent.heldCount(), replacedLines) << round;
        EXPECT_EQ(mField.getUndoManager()->keptParagraphCount(), replacedLines) << round;
    };
    holdsReplaced(-1);
    // Lines that come back whole keep their colours: only a step's two ends are coloured
    // (each counted by both passes that may reach it), and empty lines, which cost nothing.
    const auto colouredBy = [&](auto&& action) {
        mField.coloredParagraphs = 0;
        action();
        FTInt empty = 0;
        for (FTInt i = 0; i < mField.getDoc()->getParagraphCount(); ++i) empty += mField.getDoc()->getParagraph(i)->getLength() == 0;
        return mField.coloredParagraphs - empty;
    };
    for (int round = 0; round < 3; ++round) {
        EXPECT_LE(colouredBy([&] { mField.editUndoAction(); }), c.keepsReplaced ? 4 : 1000) << round;
        EXPECT_EQ(lookOf(mField), before) << "undo, round " << round;
        EXPECT_EQ(step->keepsParagraphs, c.keepsLines) << round;
        EXPECT_EQ(step->selectedContent.heldCount(), 0) << round;
        EXPECT_EQ(mField.getUndoManager()->keptParagraphCount(), FTInt(step->insertedParagraphs.size()));
        if (!before.selected) {
            const auto caret = mField.getDoc()->getInsertionOffset();
            EXPECT_EQ(std::make_pair(caret->paragraph, caret->offset),
                      std::make_pair(caretBefore->paragraph, caretBefore->offset)) << round;
        }
        EXPECT_LE(colouredBy([&] { mField.editRedoAction(); }), c.keepsLines ? 4 : 1000) << round;
        EXPECT_EQ(lookOf(mField), pasted) << "redo, round " << round;
        const auto caret = mField.getDoc()->getInsertionOffset();
        EXPECT_EQ(std::make_pair(caret->paragraph, caret->offset),
                  std::make_pair(caretPasted->paragraph, caretPasted->offset)) << round;
        EXPECT_TRUE(step->insertedParagraphs.empty()) << round;
        holdsReplaced(round);
    }
    mField.editUndoAction();
    EXPECT_EQ(lookOf(mField), before);
}

constexpr FTInt kNone = -2;

INSTANTIATE_TEST_SUITE_P(
    Places, CodeFieldPasteUndo,
    ::testing::Values(PasteCase{"AtTheStart", 0, 0, kNone, 0, 0, true},
                      PasteCase{"MidLine", 5, 3, kNone, 0, 0, true},
                      PasteCase{"AtTheEnd", -1, -1, kNone, 0, 0, true},
                      PasteCase{"InsideTheComment", 3, 2, kNone, 0, 0, true},
                      PasteCase{"AtAnEmptyLine", 7, 0, kNone, 0, 1, true},
                      PasteCase{"WithANulAfterSurrogatePairs", 8, 3, kNone, 0, 1, true},
                      PasteCase{"OverASelection", 2, 3, 8, 10, 0, true, true},
                      PasteCase{"OverEverything", 0, 0, -1, -1, 1, true, true},
                      PasteCase{"EverythingOverTheComment", 2, 0, 4, 5, 2, true, true},
                      PasteCase{"OverPartOfALine", 6, 2, 6, 9, 1, true},
                      PasteCase{"OverLineStarts", 1, 0, 7, 0, 0, true, true},
                      PasteCase{"FromTheStartToMidLine", 0, 0, 5, 4, 1, true, true},
                      PasteCase{"FromMidLineToTheEnd", 3, 4, -1, -1, 0, true, true},
                      PasteCase{"FromALineEndToTheTabs", 0, 52, 9, 2, 2, true, true},
                      PasteCase{"OverTheSurrogatePairsAndTheNul", 7, 0, 10, 0, 0, true, true},
                      PasteCase{"OverTwoLines", 3, 1, 4, 2, 0, true},
                      PasteCase{"TwoLinesOnly", 5, 3, kNone, 0, 3, false},
                      PasteCase{"TwoLinesOverASelection", 2, 3, 8, 10, 3, false, true}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

// Undone pastes keep their lines within the history's bound: past it the step keeps the
// pasted text, and undo and redo still give back the same states.
TEST(CodeFieldPasteUndoHistory, UndonePastesPastTheBoundOfKeptLinesKeepText) {
    SQLiteReservedKeywords::Init();
    for (const FTInt count : {FTUndoManager::kKeptParagraphBudget / 2 - 100, FTUndoManager::kKeptParagraphBudget / 2 + 100}) {
        SQLiteEditField field;
        openField(field);
        QStringList lines;
        const QStringList varied = variedScript().split(u'\n');
        for (FTInt i = 0; i < count; ++i) lines << varied[i % varied.size()];
        field.setText(lines.join(u'\n'));
        const QString original = field.text();
        field.selectAll();
        field.callKeyDown(X);  // keeps count - 2 lines
        const QString typed = field.text();
        QApplication::clipboard()->setText(lines.join(u'\n'));
        field.editPasteAction();
        const Look pasted = lookOf(field);
        const auto step = lastPaste(field);
        ASSERT_TRUE(step);
        const bool withinBound = 2 * (count - 2) <= FTUndoManager::kKeptParagraphBudget;
        for (int round = 0; round < 2; ++round) {
            field.editUndoAction();
            EXPECT_EQ(field.text(), typed) << count << ' ' << round;
            EXPECT_EQ(step->keepsParagraphs, withinBound) << count;
            EXPECT_EQ(step->insertedParagraphs.size(), withinBound ? size_t(count - 2) : 0u) << count;
            EXPECT_LE(field.getUndoManager()->keptParagraphCount(), FTUndoManager::kKeptParagraphBudget);
            field.editRedoAction();
            EXPECT_EQ(lookOf(field), pasted) << count << ' ' << round;
        }
        field.editUndoAction();
        field.editUndoAction();
        EXPECT_EQ(field.text(), original) << count;
    }
}

// Lines held by a step keep their breaks: put back under another layout (a wider page
// wrapping anew, wrapping switched off or on) they are broken for it, as a field laid
// out afresh breaks them.
TEST(CodeFieldPasteUndoLayout, LinesPutBackUnderAnotherLayoutAreBrokenForIt) {
    SQLiteReservedKeywords::Init();
    SQLiteEditField field;
    openField(field, 300, 400);
    field.setSoftwrap(true, true);
    QStringList lines = variedScript().split(u'\n');
    for (int i = 0; i < 3; ++i) lines << lines[i] + QStringLiteral(" and a tail long enough to wrap twice in a narrow field");
    field.setText(lines.join(u'\n'));
    FTDocument& d = *field.getDoc();
    // The field's look, and whether it is what laying out everything afresh gives.
    const auto laidOutAfresh = [&](const char* when) {
        const Look now = lookOf(field);
        const bool selected = d.isSelected();
        d.markAllParagraphsDirty();
        if (selected) field.historyStepApplied();  // the colours, as undo gives them while selected
        EXPECT_EQ(lookOf(field), now) << when;
        return now;
    };
    field.selectSegment(1, 0, FTInt(lines.size()) - 2, 3);
    const Look before = laidOutAfresh("before");
    QApplication::clipboard()->setText(lines.mid(2).join(u'\n') + QStringLiteral("\nselect 'one more line that wraps in the field';"));
    field.editPasteAction();
    const Look pasted = laidOutAfresh("pasted");
    const auto step = lastPaste(field);
    ASSERT_TRUE(step);
    ASSERT_TRUE(step->selectedContent.keepsParagraphs());

    // A wider page, as a resize gives it: everything wraps anew, held lines included.
    const auto widen = [&](double inches) {
        d.setPageWidth(d.getPageWidth() + inches);
        d.markAllParagraphsDirty();
        field.update(true, true);
    };
    widen(2.0);
    field.editUndoAction();
    const Look undoneWide = laidOutAfresh("undone, wider");
    EXPECT_EQ(undoneWide.text, before.text);
    EXPECT_NE(undoneWide.lineLengths, before.lineLengths);
    widen(-2.0);
    field.editRedoAction();
    EXPECT_EQ(laidOutAfresh("redone, as wide as before"), pasted);
    field.setSoftwrap(false, false);
    field.editUndoAction();
    const Look undoneOneLine = laidOutAfresh("undone, no wrapping");
    for (const auto& breaks : undoneOneLine.lineLengths) EXPECT_EQ(breaks.size(), 1u);
    field.editRedoAction();
    laidOutAfresh("redone, no wrapping");
    field.setSoftwrap(true, false);
    field.editUndoAction();
    EXPECT_EQ(laidOutAfresh("undone, wrapping again"), before);
}

// Pastes stacked over selections of many lines: each keeps the lines it replaced while
// the history has room for them, the one past the bound keeps their text; every undo and
// redo brings back what was there, and the history never holds more than the bound.
TEST(CodeFieldPasteUndoHistory, PastesOverLinesPastTheBoundOfKeptLinesKeepText) {
    SQLiteReservedKeywords::Init();
    SQLiteEditField field;
    openField(field);
    const QStringList varied = variedScript().split(u'\n');
    const FTInt count = FTUndoManager::kKeptParagraphBudget / 2 - 100;
    const auto linesOf = [&](int which) {
        QStringList lines;
        for (FTInt i = 0; i < count; ++i) lines << varied[(i + which) % varied.size()];
        return lines.join(u'\n');
    };
    field.setText(linesOf(0));
    std::vector<QString> texts{field.text()};
    std::vector<std::shared_ptr<FTUndoPaste>> steps;
    FTUndoManager& history = *field.getUndoManager();
    for (int i = 1; i <= 3; ++i) {
        field.selectAll();
        QApplication::clipboard()->setText(linesOf(i));
        field.editPasteAction();
        texts.push_back(field.text());
        steps.push_back(lastPaste(field));
        ASSERT_TRUE(steps.back());
        EXPECT_LE(history.keptParagraphCount(), FTUndoManager::kKeptParagraphBudget) << i;
    }
    const auto keeps = [&] {
        std::vector<bool> k;
        for (const auto& step : steps) k.push_back(step->selectedContent.keepsParagraphs());
        return k;
    };
    EXPECT_EQ(keeps(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(history.keptParagraphCount(), 2 * (count - 2));
    for (int round = 0; round < 2; ++round) {
        for (int i = 2; i >= 0; --i) {
            field.editUndoAction();
            EXPECT_EQ(field.text(), texts[size_t(i)]) << round << ' ' << i;
            EXPECT_LE(history.keptParagraphCount(), FTUndoManager::kKeptParagraphBudget) << round << ' ' << i;
        }
        for (int i = 1; i <= 3; ++i) {
            field.editRedoAction();
            EXPECT_EQ(field.text(), texts[size_t(i)]) << round << ' ' << i;
            EXPECT_LE(history.keptParagraphCount(), FTUndoManager::kKeptParagraphBudget) << round << ' ' << i;
        }
    }
}

// A paste that puts nothing in (a clipboard without text) leaves a selection of many lines
// where it was, and nothing is held for it.
TEST(CodeFieldPasteUndoHistory, AnEmptyPasteOverLinesLeavesThemSelected) {
    SQLiteReservedKeywords::Init();
    SQLiteEditField field;
    openField(field);
    field.setText(variedScript());
    field.selectSegment(2, 3, 8, 10);
    const Look before = lookOf(field);
    QApplication::clipboard()->setText(QString());
    field.editPasteAction();
    EXPECT_EQ(lookOf(field), before);
    EXPECT_EQ(field.getUndoManager()->keptParagraphCount(), 0);
    if (const auto step = lastPaste(field)) {
        EXPECT_FALSE(step->selectedContent.keepsParagraphs());
    }
}

// A paste over lines of the Lua field: the replaced lines come back with their indent and
// colours, a long string and a long comment over lines included, three times over.
struct LuaPasteCase {
    const char* name;
    FTInt startPar, startOff, endPar, endOff;
};

class CodeFieldPasteOverLua : public ::testing::TestWithParam<LuaPasteCase> {};

TEST_P(CodeFieldPasteOverLua, ReplacedLinesComeBackIndentedAndColoured) {
    const LuaPasteCase& c = GetParam();
    LuaScriptField field;
    openField(field);
    field.setText(QStringLiteral("local t = {}\nfunction f(n)\n  --[[ a long\n  comment ]] if n > 0 then\n"
                                 "    return [[\u4E2D\n\u0645\u0631]] .. '\U0001F600'\n\n\tfor i = 1, 2 do\n"
                                 "      t[i] = i\n    end\n  end\nend\nreturn f"));
    const auto look = [&field] { return indentedLookOf(field); };
    field.selectSegment(c.startPar, c.startOff, c.endPar, c.endOff);
    const auto before = look();
    QApplication::clipboard()->setText(QStringLiteral("x = 1\nwhile x do\n  x = [[\n\u4E2D]]\nend\n-- \U0001F600"));
    field.editPasteAction();
    const auto pasted = look();
    const auto step = lastPaste(field);
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->selectedContent.keepsParagraphs());
    for (int round = 0; round < 3; ++round) {
        field.editUndoAction();
        EXPECT_EQ(look(), before) << round;
        EXPECT_TRUE(field.getDoc()->isSelected()) << round;
        field.editRedoAction();
        EXPECT_EQ(look(), pasted) << round;
    }
    field.editUndoAction();
    EXPECT_EQ(look(), before);
}

INSTANTIATE_TEST_SUITE_P(Ranges, CodeFieldPasteOverLua,
                         ::testing::Values(LuaPasteCase{"IntoTheLongComment", 1, 4, 7, 2},
                                           LuaPasteCase{"FromTheStart", 0, 0, 4, 12},
                                           LuaPasteCase{"ToTheEnd", 3, 5, 12, 8},
                                           LuaPasteCase{"LineStarts", 2, 0, 9, 0}),
                         [](const ::testing::TestParamInfo<LuaPasteCase>& info) { return std::string(info.param.name); });

// In the Lua field the pasted lines come back indented by their blocks and coloured.
TEST(CodeFieldPasteUndoLua, KeptLinesComeBackIndentedAndColoured) {
    LuaScriptField field;
    openField(field);
    field.setText(QStringLiteral("local t = {}\nfunction f(n)\n  if n then\n    return 1\n  end\nend\nreturn f"));
    const auto look = [&field] { return indentedLookOf(field); };
    field.selectSegment(2, 6, 2, 6);
    const auto before = look();
    QApplication::clipboard()->setText(QStringLiteral(
        "x and y then\n  --[[ a long\n  comment ]] for i = 1, 2 do\n    s = [[\u4E2D\n\u0645\u0631]] .. '\U0001F600'\n  end\n  if n"));
    field.editPasteAction();
    const auto pasted = look();
    const auto step = lastPaste(field);
    ASSERT_TRUE(step);
    for (int round = 0; round < 2; ++round) {
        field.editUndoAction();
        EXPECT_EQ(look().first, before.first) << round;
        EXPECT_TRUE(step->keepsParagraphs);
        field.editRedoAction();
        EXPECT_EQ(look(), pasted) << round;
    }
    field.editUndoAction();
    EXPECT_EQ(look().first, before.first);
}

}  // namespace
