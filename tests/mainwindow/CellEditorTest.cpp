// The window's cell editor: a real editor, hidden until a grid shows it, that stays where
// it opened when the window changes size and closes through HidePopOver; it pastes the text
// of a clipboard that offers only RTF or HTML, within the editor's paste limits.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "controls/popover/PopOverControl.h"
#include "controls/popover/PopOverWidgets.h"
#include "formattedtext/FormattedText.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/TestUiService.h"

namespace {

TEST(MainWindowCellEditor, AnOpenEditorStaysPutWhenTheWindowIsResized) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    PopOverControl* pop = w->EditCellPopControl();
    EXPECT_TRUE(pop->isHidden());
    auto d = std::make_shared<CellData>();
    d->tag = CellData::kTagOther;
    d->currentValue = QStringLiteral("v");
    d->listBoxTag = CellData::kDataGrid;
    std::vector<qint64> cancelled;
    pop->ShowPopOverAtMouseClick(d, 300, 250, nullptr, [&](qint64 tag) { cancelled.push_back(tag); }, nullptr);
    ASSERT_TRUE(pop->isVisible());
    const QPoint opened = pop->pos();
    EXPECT_EQ(opened, QPoint(300 - 278 + 30, 250 - 199));
    w->resize(w->width() + 120, w->height() + 80);
    QApplication::processEvents();
    EXPECT_EQ(pop->pos(), opened);
    pop->HidePopOver();
    EXPECT_TRUE(pop->isHidden());
    EXPECT_EQ(cancelled, std::vector<qint64>{CellData::kDataGrid});
}

// Regression: a clipboard another program filled with RTF or HTML alone pasted nothing
// into the cell editor, without a word, where the code fields and the notes editor take
// its text; past the paste limits it is refused as they refuse it.
TEST(MainWindowCellEditor, PastesTheTextOfRtfOrHtmlAloneWithinThePasteLimits) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    PopOverControl* pop = w->EditCellPopControl();
    auto d = std::make_shared<CellData>();
    d->tag = CellData::kTagOther;
    d->currentValue = QStringLiteral("ab");
    d->listBoxTag = CellData::kDataGrid;
    const auto dataOf = [](const char* type, const QByteArray& bytes) {
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(type), bytes);
        return data;
    };
    const QByteArray deep = QByteArray("<table><tr><td>").repeated(1000) + "x" + QByteArray("</td></tr></table>").repeated(1000);
    const struct {
        const char* name;
        QMimeData* data;
        QString value;  // after the paste between a and b
        QString why;    // the refusal's explanation, if any
    } cases[] = {
        {"RTF", dataOf("text/rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 one\\par two}"), QStringLiteral("aone\ntwob"), QString()},
        {"application/rtf", dataOf("application/rtf", "{\\rtf1 x\\tab y}"), QStringLiteral("ax\tyb"), QString()},
        {"HTML", dataOf("text/html", "<p>one<br>two</p>"), QStringLiteral("aone\ntwob"), QString()},
        {"HTML nested too deep", dataOf("text/html", deep), QStringLiteral("ab"),
         QStringLiteral("It nests more than 256 HTML elements in one another.")},
        {"RTF of too many paragraphs",
         dataOf("text/rtf", "{\\rtf1 " + QByteArray("x\\par ").repeated(FormattedText::kMaxInsertParagraphs) + "}"),
         QStringLiteral("ab"), QStringLiteral("It holds more than 100,000 paragraphs.")},
    };
    TestUiService ui;
    for (const auto& c : cases) {
        ui.asked.clear();
        pop->ShowPopOverAtMouseClick(d, 300, 250, nullptr, nullptr, nullptr);
        PopOverTextField* field = pop->DataField();
        QTextCursor caret = field->textCursor();
        caret.setPosition(1);
        field->setTextCursor(caret);
        QApplication::clipboard()->setMimeData(c.data);
        field->paste();
        EXPECT_EQ(field->toPlainText(), c.value) << c.name;
        const auto said = ui.askedOf(QStringLiteral("message"));
        if (c.why.isEmpty()) {
            EXPECT_TRUE(said.empty()) << c.name;
        } else {
            ASSERT_EQ(said.size(), 1u) << c.name;
            EXPECT_EQ(said[0].detail, c.why) << c.name;
        }
        pop->HidePopOver();
    }
}

}  // namespace
