// A code field taking many lines at once as the SQL page's field does: the relayout when
// its width changes (the bar appearing after a paste), the view following the caret after
// a paste or a redo, and clipboards of every format judged against the paste limits.

#include "EditorsTestSupport.h"
#include "editors/FieldLook.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "editors/SimpleEditField.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraphProxy.h"
#include "tests/support/InsertRefusal.h"
#include "tests/support/TestUiService.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QStringList>
#include <cstdlib>
#include <functional>

namespace {

class CodeFieldPaste : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SQLiteReservedKeywords::Init(); }
    // As the SQL page sets its field up: soft wrap, a bar of its own, keywords offered.
    void SetUp() override {
        mField.resize(600, 200);
        FieldLook look;
        look.keywords = true;
        FieldLooks::ApplyAndOpen(mField, look);
    }
    FTDocument& doc() { return *mField.getDoc(); }
    // Whether the caret's line lies inside the shown part of the field.
    bool caretShown() {
        const auto part = doc().getInsertionPoint()->getCurrentProxyParagraph();
        if (!part) return false;
        const FTInt offset = doc().getInsertionOffset()->offset;
        const FTInt top = FTInt(part->getYPosition() + part->findLineHeightToOffset(offset, true, 1.0));
        const FTInt bottom = FTInt(part->getYPosition() + part->findLineHeightToOffset(offset, false, 1.0));
        const FTInt shown = std::llabs(mField.getYDisplayPosition());
        return top >= shown && bottom <= shown + mField.getDisplayHeight();
    }
    SQLiteEditField mField;
};

// count lines of SQL, LF-ended; the line at long (when given) much wider than the field.
QString sqlLines(int count, int longLine = -1) {
    QStringList out;
    for (int i = 0; i < count; ++i) out << QStringLiteral("SELECT id, name FROM orders WHERE id = %1;").arg(i);
    if (longLine >= 0) out[longLine] = QStringLiteral("SELECT ") + QStringList(40, QStringLiteral("amount")).join(u'+');
    return out.join(u'\n');
}

std::shared_ptr<FTStyleRun> firstTextRun(const FTParagraph& p) {
    for (const auto& item : p.items)
        if (auto run = std::dynamic_pointer_cast<FTStyleRun>(item); run && run->getLength() > 0) return run;
    return nullptr;
}

}  // namespace

// Regression: a change of the field's width (its bar appearing after a paste, the window
// resized) made every line anew from nothing: every run measured and every line coloured
// again, which doubled the cost of a long paste. The lines wrap at the new width from
// the runs' kept measures and colours.
TEST_F(CodeFieldPaste, AWidthChangeWrapsTheLinesAgainWithoutMeasuringOrColouringThemAgain) {
    mField.setText(sqlLines(30, 10));
    const auto wrapped = doc().getParagraph(10);
    const FTInt linesBefore = wrapped->getLineCount();
    const auto run = firstTextRun(*doc().getParagraph(0));
    ASSERT_TRUE(run);
    ASSERT_NE(run->unitWidth, FTStyleRun::kNoUnitWidth);
    run->unitWidth = 79;  // marks the kept width: a measure taken again differs from it
    const auto runsBefore = runsOf(doc(), 3);
    mField.coloredParagraphs = 0;

    mField.resizeDisplay(300, 200);
    EXPECT_GT(wrapped->getLineCount(), linesBefore);
    EXPECT_EQ(run->unitWidth, 79u);
    EXPECT_EQ(mField.coloredParagraphs, 0);
    EXPECT_EQ(runsOf(doc(), 3), runsBefore);
    EXPECT_EQ(mField.text(), sqlLines(30, 10));
}

// Regression: a paste that brought the field's bar laid every line out twice: at the width
// without the bar, then again at the width the bar left.
TEST_F(CodeFieldPaste, APasteThatBringsTheBarLaysEachLineOutOnce) {
    ASSERT_FALSE(mField.isBarShown(mField.getVScrollbar()));
    QApplication::clipboard()->setText(sqlLines(300));
    const FTInt before = doc().composedParagraphCount;
    mField.editPasteAction();
    EXPECT_TRUE(mField.isBarShown(mField.getVScrollbar()));
    EXPECT_LE(doc().composedParagraphCount - before, 300);
    EXPECT_EQ(doc().getPageWidth(), double(mField.getDisplayWidth()) / mField.GetResolution());
}

// Regression: after pasting 200 lines, and after redoing that paste, the view stayed at the
// first line while the caret stood at the end of the text.
TEST_F(CodeFieldPaste, TheViewFollowsTheCaretAfterAPasteAndARedo) {
    QApplication::clipboard()->setText(sqlLines(200));
    mField.editPasteAction();
    EXPECT_EQ(doc().getInsertionOffset()->paragraph, 199);
    EXPECT_NE(mField.getYDisplayPosition(), 0);
    EXPECT_TRUE(caretShown());
    mField.editUndoAction();
    mField.vScrollTo(0);
    EXPECT_TRUE(caretShown());
    mField.editRedoAction();
    EXPECT_EQ(doc().getInsertionOffset()->paragraph, 199);
    EXPECT_TRUE(caretShown());
}

namespace {

QMimeData* dataOf(const char* type, const QByteArray& bytes) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(type), bytes);
    return data;
}

QByteArray repeated(const QByteArray& part, qsizetype count) { return part.repeated(count); }

}  // namespace

// Regression: a clipboard or a drag offering RTF alone or HTML alone went into the field
// whatever its size (300,000 lines took 3.4 s and 529 MB through RTF, 8.6 s and 542 MB
// through HTML), where the same lines as text are refused. What the field would take is
// judged as text is, and refused the same way.
TEST_F(CodeFieldPaste, RtfOrHtmlAlonePastTheLimitsIsRefusedAsTextIs) {
    const qsizetype lines = FormattedText::kMaxInsertParagraphs;
    const struct {
        const char* name;
        std::function<QMimeData*()> make;
        const char* why;
    } cases[] = {
        {"RTF paragraphs", [&] { return dataOf("text/rtf", "{\\rtf1 " + repeated("x\\par ", lines) + "}"); },
         "It holds more than 100,000 paragraphs."},
        {"RTF line ends", [&] { return dataOf("application/rtf", "{\\rtf1 " + repeated("x\\line ", lines) + "}"); },
         "It holds more than 100,000 paragraphs."},
        {"RTF characters",
         [&] {
             return dataOf("text/rtf", "{\\rtf1 " + QByteArray(FormattedText::kMaxInsertCharacters + 1, 'a') + "}");
         },
         "It holds more than 16,777,216 characters."},
        {"HTML lines", [&] { return dataOf("text/html", "<pre>" + repeated("x\n", lines + 1) + "</pre>"); },
         "It holds more than 100,000 lines."},
        {"HTML tags", [&] { return dataOf("text/html", repeated("<i>x</i>", FormattedText::kMaxHtmlTags / 2 + 1)); },
         "It holds more than 500,000 HTML tags."},
        // Regression: 2,000,000 tabs (10 MB of RTF, 2 MB of text) went in and took gigabytes.
        {"RTF tabs", [&] { return dataOf("text/rtf", "{\\rtf1 " + repeated("\\tab ", 2000000) + "}"); },
         "It holds more than 500,000 tabs and table cells."},
        {"RTF cells", [&] { return dataOf("text/rtf", "{\\rtf1 \\trowd " + repeated("x\\cell ", 1000000) + "\\row}"); },
         "It holds more than 500,000 tabs and table cells."},
        {"text of tabs", [&] { return dataOf("text/plain", repeated("\t", FormattedText::kMaxInsertTabs + 1)); },
         "It holds more than 500,000 tabs."},
        // Fewer tags and fewer line ends than the limit, more lines than it in its text.
        {"HTML text", [&] { return dataOf("text/html", "<pre>" + repeated("x<br>\n", lines * 3 / 5) + "</pre>"); },
         "It holds more than 100,000 lines."},
        // Regression: tables nested 10,000 deep held the SQL field 13 s in Qt's reader.
        {"HTML nesting",
         [&] { return dataOf("text/html", repeated("<table><tr><td>", 10000) + "x" + repeated("</td></tr></table>", 10000)); },
         "It nests more than 256 HTML elements in one another."},
    };
    TestUiService ui;
    for (const auto& c : cases) {
        for (const bool drop : {false, true}) {
            mField.setText(QStringLiteral("kept"));
            const std::string name = std::string(c.name) + (drop ? " drop" : " paste");
            expectInsertionRefused(mField, ui, c.make, drop, QString::fromLatin1(c.why), name);
            EXPECT_EQ(mField.text(), QStringLiteral("kept")) << name;
        }
    }
}

// Regression: rows of 600,000 tabs were refused by the paste and drop into a code field,
// which keeps a row's tabs in its run, as by the rich control, which makes an item of each.
// Into the SQL field and a note they go in whole, pasted and dropped; a single line of
// 500,001 tabs, which a code field holds as tab items, is still refused by both.
TEST_F(CodeFieldPaste, RowsOfManyTabsGoInAndOneLineOfThemIsRefused) {
    const QString rows = (QStringLiteral("c\t").repeated(100) + QStringLiteral("end\n")).repeated(6000);
    SimpleEditField note;
    note.resize(420, 255);
    FieldLooks::ApplyAndOpen(note, FieldLook{});
    TestUiService ui;
    const auto textOf = [](const QString& text) {
        auto* data = new QMimeData;
        data->setText(text);
        return data;
    };
    for (CodeEditField* field : {static_cast<CodeEditField*>(&mField), static_cast<CodeEditField*>(&note)}) {
        for (const bool drop : {false, true}) {
            const std::string name = std::string(field == &note ? "note" : "SQL field") + (drop ? " drop" : " paste");
            field->setText(QString());
            ui.asked.clear();
            if (drop) {
                const std::unique_ptr<QMimeData> dragged(textOf(rows));
                EXPECT_TRUE(field->callDropObject(*dragged, nullptr, 5, 5)) << name;
            } else {
                QApplication::clipboard()->setMimeData(textOf(rows));
                field->editPasteAction();
            }
            EXPECT_TRUE(ui.asked.empty()) << name;
            EXPECT_EQ(field->text(), rows) << name;
            field->setText(QStringLiteral("kept"));
            expectInsertionRefused(*field, ui, [&] { return textOf(QString(500001, u'\t')); }, drop,
                                   QStringLiteral("It holds more than 500,000 tabs."), name);
            EXPECT_EQ(field->text(), QStringLiteral("kept")) << name;
        }
    }
    // Rows that join a long paragraph, where a selection across two paragraphs goes first,
    // are too long to keep their tabs in their runs: 500,050 tabs are refused; over a
    // selection between short paragraphs the same rows go in.
    const QString joining = (QStringLiteral("c\t").repeated(50) + QStringLiteral("end\n")).repeated(10001);
    note.setText(QString(2000, u'x') + QStringLiteral("\nab"));
    note.selectSegment(0, 2000, 1, 1);
    expectInsertionRefused(note, ui, [&] { return textOf(joining); }, false,
                           QStringLiteral("It holds more than 500,000 tabs."), "rows joining a long paragraph");
    note.setText(QStringLiteral("xy\nab"));
    note.selectSegment(0, 1, 1, 1);
    ui.asked.clear();
    QApplication::clipboard()->setMimeData(textOf(joining));
    note.editPasteAction();
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(note.text(), u'x' + joining + u'b');
}
