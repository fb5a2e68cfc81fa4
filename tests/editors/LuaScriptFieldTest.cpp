// The Lua field: Lua 5.1 colouring with long strings and comments across lines, block
// indentation, the error line from the compiler's message, and the gutter.

#include "EditorsTestSupport.h"
#include "editors/LuaScriptField.h"
#include "formattedtext/FTScriptTag.h"
#include "platform/lua/LuaCompile.h"

#include "tests/support/TestSupport.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {
constexpr unsigned SRC = 0x000000, KW = 0x0000FF, STR = 0x6500FE, COM = 0x7F0000, INT = 0x326598, FLT = 0x006532;

class LuaField : public ::testing::Test {
protected:
    void SetUp() override { openField(mField); }
    FTDocument& doc() { return *mField.getDoc(); }
    // The left margin of each line in indent levels.
    std::vector<int> levels() {
        std::vector<int> out;
        for (FTInt i = 0; i < doc().getParagraphCount(); ++i)
            out.push_back(int(doc().getParagraph(i)->getLeftMargin() / mField.Indent + 0.5));
        return out;
    }
    void type(const QString& text) {
        for (const QChar c : text) mField.callKeyDown(QString(c));
        mField.update(true, true);
    }
    LuaScriptField mField;
};

TEST_F(LuaField, ColouringOfOneLine) {
    struct Case {
        QString line;
        std::vector<RunView> runs;
    } cases[] = {
        {"local x = 'single' -- note",
         {{"local", KW}, {" x = ", SRC}, {"'single'", STR}, {" ", SRC}, {"-- note", COM}}},
        {"if Then then end", {{"if", KW}, {" Then ", SRC}, {"then", KW}, {" ", SRC}, {"end", KW}}},
        {"n = 10 + 1.5e3 + 0x1F", {{"n = ", SRC}, {"10", INT}, {" + ", SRC}, {"1.5e3", FLT}, {" + ", SRC}, {"0x1F", INT}}},
        {"s = \"a\\\"b\" .. [[long]]", {{"s = ", SRC}, {"\"a\\\"b\"", STR}, {" .. ", SRC}, {"[[long]]", STR}}},
        {"t[ [=[x]]y]=] ]", {{"t[ ", SRC}, {"[=[x]]y]=]", STR}, {" ]", SRC}}},
    };
    for (const auto& c : cases) {
        mField.setText(c.line);
        EXPECT_EQ(runsOf(doc(), 0), c.runs) << c.line.toStdString();
    }
}

TEST_F(LuaField, LongStringsAndCommentsSpanLines) {
    mField.setText(QStringLiteral("a = [[one\ntwo]] b\n--[==[ c\nend ]] still\n]==] x = 1"));
    EXPECT_EQ(runsOf(doc(), 0), (std::vector<RunView>{{"a = ", SRC}, {"[[one", STR}}));
    EXPECT_EQ(runsOf(doc(), 1), (std::vector<RunView>{{"two]]", STR}, {" b", SRC}}));
    EXPECT_EQ(runsOf(doc(), 2), (std::vector<RunView>{{"--[==[ c", COM}}));
    EXPECT_EQ(runsOf(doc(), 3), (std::vector<RunView>{{"end ]] still", COM}}));
    EXPECT_EQ(runsOf(doc(), 4), (std::vector<RunView>{{"]==]", COM}, {" x = ", SRC}, {"1", INT}}));
}

TEST_F(LuaField, OpeningACommentRecoloursTheLinesBelowAndTypingInsideRecoloursOne) {
    mField.setText(QStringLiteral("x = 1\ny = 2\nz = 3\nw = 4"));
    mField.setInsertionPoint(0, 0, true);
    mField.coloredParagraphs = 0;
    type(QStringLiteral("--[["));
    EXPECT_EQ(runsOf(doc(), 3), (std::vector<RunView>{{"w = 4", COM}}));
    // Inside the comment a key changes no line's end state: one line is recoloured.
    mField.setInsertionPoint(1, 1, true);
    mField.coloredParagraphs = 0;
    type(QStringLiteral("q"));
    EXPECT_EQ(mField.coloredParagraphs, 1);
    // Closing it gives the lines below their colours back.
    mField.setInsertionPoint(1, 0, true);
    type(QStringLiteral("]]"));
    EXPECT_EQ(runsOf(doc(), 2), (std::vector<RunView>{{"z = ", SRC}, {"3", INT}}));
}

// A long script whose lines all read as code until a comment opens above them.
QString codeLines(int count) {
    QStringList out;
    for (int i = 0; i < count; ++i) out << QStringLiteral("local v%1 = %1 -- n").arg(i);
    return out.join(u'\n');
}

// Runs the window's turns until the field's colouring steps are done (bounded).
void runColouringSteps(LuaScriptField& field) {
    for (int turn = 0; turn < 1000 && field.hasColouringLeft(); ++turn) QCoreApplication::processEvents();
}

// Whether every line of the field reads in the colours a field given the same text anew has.
::testing::AssertionResult coloursAsFromScratch(LuaScriptField& field) {
    LuaScriptField fresh;
    openField(fresh);
    fresh.setText(field.text());
    const FTDocument& a = *field.getDoc();
    const FTDocument& b = *fresh.getDoc();
    if (a.getParagraphCount() != b.getParagraphCount()) return ::testing::AssertionFailure() << "line counts differ";
    for (FTInt i = 0; i < a.getParagraphCount(); ++i)
        if (runsOf(a, i) != runsOf(b, i)) return ::testing::AssertionFailure() << "line " << i << " differs";
    return ::testing::AssertionSuccess();
}

// A comment opened and closed at the top of a script longer than a colouring step: the key
// colours the lines that can be shown and leaves the others to steps of the event loop,
// after which every line reads as a fresh colouring of the text has it.
TEST_F(LuaField, ACommentOpenedAtTheTopColoursTheShownLinesAndTheRestInSteps) {
    const int count = int(LuaScriptField::kColourStepLines) * 2 + 500;
    mField.setText(codeLines(count));
    mField.setInsertionPoint(0, 0, true);
    type(QStringLiteral("--["));
    type(QStringLiteral("["));
    EXPECT_EQ(runsOf(doc(), 1), (std::vector<RunView>{{"local v1 = 1 -- n", COM}}));
    // The lines far below wait for the steps; the window answers in between.
    EXPECT_TRUE(mField.hasColouringLeft());
    EXPECT_EQ(runsOf(doc(), count - 1).front().second, KW);
    runColouringSteps(mField);
    EXPECT_FALSE(mField.hasColouringLeft());
    EXPECT_EQ(runsOf(doc(), count - 1), (std::vector<RunView>{{QStringLiteral("local v%1 = %1 -- n").arg(count - 1), COM}}));
    EXPECT_TRUE(coloursAsFromScratch(mField));

    // Closed again (the second "[" taken away): the shown lines at once, the rest in steps.
    mField.setInsertionPoint(0, 4, true);
    mField.handleBackwardDelete();
    mField.update(true, true);
    EXPECT_EQ(runsOf(doc(), 1).front(), (RunView{"local", KW}));
    EXPECT_TRUE(mField.hasColouringLeft());
    runColouringSteps(mField);
    EXPECT_TRUE(coloursAsFromScratch(mField));
}

// Edits while steps are left: a new line above where they stopped, the comment closed again
// further down and reopened at the top; the colours after the steps are those of the text.
TEST_F(LuaField, EditsBetweenColouringStepsEndInTheColoursOfTheText) {
    const int count = int(LuaScriptField::kColourStepLines) * 3;
    mField.setText(codeLines(count));
    mField.setInsertionPoint(0, 0, true);
    type(QStringLiteral("--[["));
    ASSERT_TRUE(mField.colourStep());  // one step done, more left
    mField.setInsertionPoint(2, 0, true);
    type(QStringLiteral("\r"));
    mField.setInsertionPoint(40, 0, true);
    type(QStringLiteral("]] x = 1"));
    mField.setInsertionPoint(0, 0, true);
    type(QStringLiteral("--[=["));
    runColouringSteps(mField);
    EXPECT_FALSE(mField.hasColouringLeft());
    EXPECT_TRUE(coloursAsFromScratch(mField));
}

// A key as the window gives it to the field, and the update that follows it.
void press(LuaScriptField& field, const QString& key) {
    field.callKeyDown(key);
    field.update(true, true);
}

// A selection across the end or the start of a long comment or long string, taken away by
// Backspace or Delete or typed over: the lines after it stand under another state now,
// whatever became of the line the selection ended in, and read as a fresh colouring has
// them; and so once the edit is undone.
TEST_F(LuaField, SelectionsTakenAwayAcrossLongBracketsLeaveTheColoursOfTheText) {
    struct Case {
        const char* name;
        QStringList lines;
        FTInt startPar, startOff, endPar, endOff;  // endOff -1: the end of its line
    } cases[] = {
        {"comment's body and end, whole lines", {"--[[", "a", "b", "]] x = 1", "local y = 2", "local z = 3"}, 1, 0, 4, 0},
        {"comment's body and end, to the line's end", {"--[[", "a", "b", "]] x = 1", "local y = 2", "local z = 3"}, 1, 0, 3, -1},
        {"comment's end within its line", {"--[[ a", "b ]] x = 1", "local y = 2", "local z = 3"}, 1, 1, 1, 4},
        {"comment's start and the line before", {"x = 1", "--[[ c", "d", "]]", "y = 2"}, 0, 5, 1, 4},
        {"comment's start and its first lines", {"x = 1", "--[[ c", "d", "e", "]] f = 1", "y = 2"}, 1, 0, 3, -1},
        {"long string's body and end", {"s = [[", "a", "]]", "t = 1", "u = 2"}, 1, 0, 2, 2},
        {"long string's start", {"s = [[ a", "b", "]] t = 1", "u = 2"}, 0, 4, 1, 1},
        {"level-2 string's end", {"s = [==[", "x ]] y", "]==] z = 1", "w = 2", "v = 3"}, 1, 0, 2, 4},
        {"level-2 comment's end, a level-0 close left", {"--[==[", "a", "]==] b = ']]'", "c = 1", "]] d = 2", "e = 3"}, 1, 0, 2, 4},
    };
    const struct {
        const char* name;
        QString key;
    } actions[] = {{"Backspace", QString(QChar(8))}, {"Delete", QString(QChar(127))}, {"typed over", QStringLiteral("q")}};
    for (const auto& c : cases)
        for (const auto& action : actions) {
            SCOPED_TRACE(std::string(c.name) + ", " + action.name);
            mField.setText(c.lines.join(u'\n'));
            const FTInt endOff = c.endOff >= 0 ? c.endOff : doc().getParagraph(c.endPar)->getLength();
            doc().selectSegment(c.startPar, c.startOff, c.endPar, endOff);
            mField.update(true, true);
            press(mField, action.key);
            runColouringSteps(mField);
            EXPECT_TRUE(coloursAsFromScratch(mField));
            mField.editUndoAction();
            runColouringSteps(mField);
            EXPECT_EQ(mField.text(), c.lines.join(u'\n'));
            EXPECT_TRUE(coloursAsFromScratch(mField));
        }
}

// Edits while colouring steps are left: the line held for the next step taken away with the
// lines around it, joined to the line above, typed over with the lines above it or with the
// comment's end, or the comment's opening taken away again; each ends, after the steps, in
// the colours of the text.
TEST_F(LuaField, EditsWhereTheColouringStepsStoppedEndInTheColoursOfTheText) {
    const int count = int(LuaScriptField::kColourStepLines) * 3;
    // The selection from the held line h: its first and last lines and offsets (-1: the
    // line's end); then the keys.
    const struct Case {
        const char* name;
        FTInt (*first)(FTInt h);
        FTInt firstOff;
        FTInt (*last)(FTInt h);
        FTInt lastOff;
        QString keys;
    } cases[] = {
        {"the held line and its neighbours taken away", [](FTInt h) { return h - 2; }, 0,
         [](FTInt h) { return h + 2; }, -1, QString(QChar(8))},
        {"the held line joined to the line above", [](FTInt h) { return h - 1; }, -1, [](FTInt h) { return h; }, 0,
         QString(QChar(8))},
        {"the lines from the comment's second line typed over", [](FTInt) { return FTInt(1); }, 0,
         [](FTInt h) { return h + 5; }, -1, QStringLiteral("q")},
        {"the held line typed over with the comment's end", [](FTInt h) { return h; }, 0, [](FTInt h) { return h; },
         -1, QStringLiteral("]]")},
        {"the comment's opening taken away again", [](FTInt) { return FTInt(0); }, 0, [](FTInt) { return FTInt(0); },
         4, QString(QChar(8))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mField.setText(codeLines(count));
        mField.setInsertionPoint(0, 0, true);
        type(QStringLiteral("--[["));
        ASSERT_TRUE(mField.colourStep());
        // The held line: the first still in code colours.
        FTInt held = 1;
        while (held < count && runsOf(doc(), held).front().second == COM) ++held;
        ASSERT_LT(held, count);
        const FTInt first = c.first(held), last = c.last(held);
        const auto offset = [&](FTInt line, FTInt off) { return off >= 0 ? off : doc().getParagraph(line)->getLength(); };
        doc().selectSegment(first, offset(first, c.firstOff), last, offset(last, c.lastOff));
        mField.update(true, true);
        for (const QChar key : c.keys) press(mField, QString(key));
        runColouringSteps(mField);
        EXPECT_FALSE(mField.hasColouringLeft());
        EXPECT_TRUE(coloursAsFromScratch(mField));
    }
}

TEST_F(LuaField, IndentTypes) {
    struct Case {
        const char* line;
        FTInt type;
    } cases[] = {{"for i = 1, 3 do", 1}, {"local function f()", 1}, {"repeat", 1}, {"if a then b() end", 0},
                 {"end", 3},          {"until x", 3},             {"else", 2},   {"elseif y then", 2},
                 {"x = 'do' -- then", 0}, {"while x do", 1},     {"end)", 3},   {"f(function() end)", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LuaScriptField::findIndentType(QString::fromLatin1(c.line)), c.type) << c.line;
    // Inside a long comment nothing counts.
    EXPECT_EQ(LuaScriptField::findIndentType(QStringLiteral("function"), 2), 0);
}

TEST_F(LuaField, AutoIndentWhileTyping) {
    struct Case {
        const char* name;
        QStringList lines;
        std::vector<int> levels;
    } cases[] = {
        {"for", {"for i = 1, 3 do", "print(i)", "end", "x()"}, {0, 1, 0, 0}},
        {"local function", {"local function f()", "if a then", "b()", "else", "c()", "end", "end"}, {0, 1, 2, 1, 2, 1, 0}},
        {"repeat", {"repeat", "n = n + 1", "until n > 3"}, {0, 1, 0}},
        {"one-line if", {"if a then b() end", "c()"}, {0, 0}},
        {"empty block", {"function f()", "end", "g()"}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        mField.setText(QString());
        for (int i = 0; i < c.lines.size(); ++i) {
            if (i > 0) type(QStringLiteral("\r"));
            type(c.lines[i]);
        }
        EXPECT_EQ(mField.text(), c.lines.join(u'\n')) << c.name;  // no indentation in the text
        EXPECT_EQ(levels(), c.levels) << c.name;
    }
}

TEST_F(LuaField, SetTextIndentsByBlocks) {
    mField.setText(QStringLiteral("function f()\n  if a then\nb()\n  end\nend"));
    EXPECT_EQ(levels(), (std::vector<int>{0, 1, 2, 1, 0}));
    EXPECT_EQ(mField.text(), QStringLiteral("function f()\n  if a then\nb()\n  end\nend"));
}

TEST_F(LuaField, PasteTrimsOutsideLongStringsOnly) {
    mField.setText(QString());
    mField.insertText(QStringLiteral("  a = [[\n  kept\n]]\n  b = 1"), true);
    EXPECT_EQ(mField.text(), QStringLiteral("a = [[\n  kept\n]]\nb = 1"));
}

TEST_F(LuaField, CompileErrorMarksTheReportedLine) {
    const QString script = QStringLiteral("x = 1\ny = (\nz = 3");
    mField.setText(script);
    const QString message = Lua::compileError(mField.text().toUtf8(), QStringLiteral("script"));
    ASSERT_FALSE(message.isEmpty());
    const FTInt line = LuaScriptField::errorLineOf(message);
    EXPECT_EQ(line, 3);
    mField.showErrorLine(line - 1);
    EXPECT_EQ(doc().getParagraph(2)->getBackgroundColor(), mField.Error);
    mField.showErrorLine(0);
    EXPECT_NE(doc().getParagraph(2)->getBackgroundColor(), mField.Error);
    EXPECT_EQ(doc().getParagraph(0)->getBackgroundColor(), mField.Error);
    mField.showErrorLine(-1);
    EXPECT_NE(doc().getParagraph(0)->getBackgroundColor(), mField.Error);
    EXPECT_EQ(LuaScriptField::lookupErrorCode(3), QStringLiteral("Syntax error."));
    EXPECT_EQ(LuaScriptField::lookupErrorCode(36), QStringLiteral("Unknown error code."));
}

TEST_F(LuaField, GutterShowsRightAlignedNumbers) {
    mField.showLineNumbers(true, false);
    EXPECT_GT(mField.lineNumberWidth, 10);
    const FTInt width = mField.lineNumberWidth;
    EXPECT_NEAR(doc().getLeftMargin(), width / 72.0 + mField.EditViewMargin, 1e-9);
    QStringList lines;
    for (int i = 1; i <= 12; ++i) lines << QStringLiteral("x = %1").arg(i);
    mField.setText(lines.join(u'\n'));
    mField.update(true, true);
    const QImage shot = mField.grab().toImage();
    // The gutter's grey at its left, the separator at its right edge.
    EXPECT_EQ(QColor(shot.pixel(4, shot.height() - 4)), QColor(240, 240, 240));
    mField.showLineNumbers(false, false);
    EXPECT_NEAR(doc().getLeftMargin(), mField.EditViewMargin, 1e-9);
    EXPECT_EQ(mField.lineNumberWidth, 0);
}
TEST_F(LuaField, FontOfTheWholeTextKeepsColoursIndentAndCaret) {
    mField.setText(QStringLiteral("function f()\nreturn 1\nend"));
    mField.setInsertionPoint(1, 3, true);
    mField.changeFontSizeAll(20);
    EXPECT_EQ(mField.DefaultFontSize(), 20);
    for (FTInt i = 0; i < doc().getParagraphCount(); ++i)
        for (FTInt k = 0; k < doc().getParagraph(i)->getItemCount(); ++k)
            if (const auto run = std::dynamic_pointer_cast<FTStyleRun>(doc().getParagraph(i)->getItem(k))) {
                EXPECT_EQ(run->fontSize(), 20);
            }
    EXPECT_EQ(runsOf(doc(), 1), (std::vector<RunView>{{"return", KW}, {" ", SRC}, {"1", INT}}));
    EXPECT_EQ(levels(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(doc().getInsertionOffset()->paragraph, 1);
    EXPECT_EQ(doc().getInsertionOffset()->offset, 3);
    EXPECT_EQ(mField.text(), QStringLiteral("function f()\nreturn 1\nend"));
}

TEST_F(LuaField, PrintedScriptShowsItsLineNumbers) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    mField.showLineNumbers(true, false);
    QStringList lines;
    for (int i = 1; i <= 12; ++i) lines << QStringLiteral("value_%1 = %1").arg(i);
    mField.setText(lines.join(u'\n'));
    TestSupport::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file(QStringLiteral("script.pdf")));
    ASSERT_TRUE(mField.print(printer));
    QProcess run;
    run.start(tool, {QStringLiteral("-layout"), dir.file(QStringLiteral("script.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(run.waitForFinished(30000));
    const QString text = QString::fromUtf8(run.readAllStandardOutput());
    // Each line's number stands before its text, the text not overprinted by the gutter.
    for (int i : {1, 9, 12}) EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b%1\\s+value_%1 = %1").arg(i)))) << text.toStdString();
}
}  // namespace

// Regression: a line changed while updates were held stayed listed under its old number
// when lines were pasted above it before the update: the colouring then coloured the line
// now at that number and left the changed one in its old colours. The mark follows it.
TEST_F(LuaField, ALineChangedBelowAPasteIsColouredWhereThePasteMovedIt) {
    mField.setText(QStringLiteral("x = 1\ny = 2\nz = 3\nw = 4"));
    const bool held = mField.setInhibitUpdates(true);
    doc().setInsertionPoint(3, 0, false);
    doc().insertString(QStringLiteral("local "));
    doc().setInsertionPoint(0, 5, false);
    doc().insertString(QStringLiteral("\na = 5\nb = 6"));
    mField.setInhibitUpdates(held);
    mField.update(true, true);
    ASSERT_EQ(mField.text(), QStringLiteral("x = 1\na = 5\nb = 6\ny = 2\nz = 3\nlocal w = 4"));
    EXPECT_EQ(runsOf(doc(), 5), (std::vector<RunView>{{"local", KW}, {" w = ", SRC}, {"4", INT}}));
    for (FTInt i = 0; i < 5; ++i) EXPECT_EQ(runsOf(doc(), i).back().second, INT) << i;
}
