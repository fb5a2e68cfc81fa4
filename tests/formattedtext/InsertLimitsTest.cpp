// How much a paste, a drop or a file puts into the control at once: past the limits a
// message and nothing inserted; up to them (a dump's one long line, ten thousand lines)
// everything goes in.

#include "FTTestSupport.h"
#include "tests/support/InsertRefusal.h"
#include "tests/support/TestUiService.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {

class InsertLimits : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        mControl.resizeDisplay(600, 400);
        setText(QStringLiteral("kept"));
    }
    // A paste and a drop of what make builds, each refused with why, the text kept.
    void expectRefusedEachWay(const char* what, const std::function<QMimeData*()>& make, const QString& why) {
        for (const bool drop : {false, true}) {
            const std::string name = std::string(what) + (drop ? " drop" : " paste");
            expectInsertionRefused(mControl, mUi, make, drop, why, name);
            EXPECT_EQ(texts(), QStringList{QStringLiteral("kept")}) << name;
        }
    }
    // Pastes data, the owner taking what the control accepts (PasteAction: nothing is
    // built); answers whether it was taken. refusals() then holds what was said.
    bool takenByOwner(QMimeData* data) {
        mUi.asked.clear();
        bool taken = false;
        mControl.PasteAction = [&] { return taken = true; };
        QApplication::clipboard()->setMimeData(data);
        mControl.editPasteAction();
        mControl.PasteAction = nullptr;
        return taken;
    }
    // The refusals the control said, as (title, explanation).
    std::vector<std::pair<QString, QString>> refusals() const {
        std::vector<std::pair<QString, QString>> out;
        for (const auto& q : mUi.askedOf(QStringLiteral("message"))) out.emplace_back(q.title, q.detail);
        return out;
    }
    TestUiService mUi;
};

QString lines(qsizetype count, const QString& line = QStringLiteral("x")) {
    QString out;
    out.reserve(count * (line.size() + 1));
    for (qsizetype i = 0; i < count; ++i) {
        out += line;
        out += u'\n';
    }
    return out;
}

QByteArray rtfParagraphs(qsizetype count, const QByteArray& end = "\\par ") {
    QByteArray rtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0 ");
    rtf.reserve(rtf.size() + count * end.size() + 2);
    for (qsizetype i = 0; i < count; ++i) rtf += end;
    rtf += '}';
    return rtf;
}

// The 20,000 VALUES tuples of a dump on one line (about half a megabyte).
QString valuesLine() {
    QString out = QStringLiteral("INSERT INTO t VALUES ");
    for (int i = 0; i < 20000; ++i) out += QStringLiteral("(%1,'name %1',%1),").arg(i);
    return out;
}

QMimeData* textData(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

QMimeData* rtfData(const QByteArray& rtf) {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), rtf);
    return data;
}

// Tables nested depth deep, each in the one cell of the one before, closed properly.
QString nestedTables(int depth) {
    return QStringLiteral("<table><tr><td>").repeated(depth) + QStringLiteral("x") +
           QStringLiteral("</td></tr></table>").repeated(depth);
}

// HTML alone, as some programs fill the clipboard.
QMimeData* htmlData(const QString& html) {
    auto* data = new QMimeData;
    data->setHtml(html);
    return data;
}

}  // namespace

TEST_F(InsertLimits, PasteAndDropPastTheLimitsAreRefusedWithAMessage) {
    const qsizetype maxChars = FormattedText::kMaxInsertCharacters;
    const qsizetype maxParagraphs = FormattedText::kMaxInsertParagraphs;
    struct Case {
        const char* name;
        std::function<QMimeData*()> make;
        QString why;
    };
    const Case cases[] = {
        {"characters", [&] { return textData(QString(maxChars + 1, u'a')); },
         QStringLiteral("It holds more than 16,777,216 characters.")},
        {"lines", [&] { return textData(lines(maxParagraphs + 1)); }, QStringLiteral("It holds more than 100,000 lines.")},
        {"lines ending in CR", [&] { return textData(QString(maxParagraphs + 1, u'\r')); },
         QStringLiteral("It holds more than 100,000 lines.")},
        {"RTF paragraphs", [&] { return rtfData(rtfParagraphs(maxParagraphs)); },
         QStringLiteral("It holds more than 100,000 paragraphs.")},
        {"RTF bytes", [&] { return rtfData("{\\rtf1 " + QByteArray(FormattedText::kMaxInsertBytes, 'a') + "}"); },
         QStringLiteral("It is larger than 32 MiB.")},
        // Regression: line and row ends make paragraphs as \par does, but were not counted.
        {"RTF line ends", [&] { return rtfData(rtfParagraphs(maxParagraphs, "\\line ")); },
         QStringLiteral("It holds more than 100,000 paragraphs.")},
        {"RTF row ends", [&] { return rtfData(rtfParagraphs(maxParagraphs, "x\\cell\\row ")); },
         QStringLiteral("It holds more than 100,000 paragraphs.")},
        // Regression: a clipboard of HTML alone was taken whatever its size.
        {"HTML lines",
         [&] { return htmlData(QStringLiteral("<pre>") + lines(maxParagraphs + 1) + QStringLiteral("</pre>")); },
         QStringLiteral("It holds more than 100,000 lines.")},
        {"HTML tags", [&] { return htmlData(QStringLiteral("<b>x</b>").repeated(FormattedText::kMaxHtmlTags / 2 + 1)); },
         QStringLiteral("It holds more than 500,000 HTML tags.")},
        {"HTML characters", [&] { return htmlData(QString(maxChars + 1, u'a')); },
         QStringLiteral("It holds more than 16,777,216 characters.")},
        // Regression: tables nested 10,000 deep (330 KB, under the tag limit) held the
        // window 26 s in Qt's reader of HTML; the depth is judged before it runs.
        {"HTML nesting", [&] { return htmlData(nestedTables(10000)); },
         QStringLiteral("It nests more than 256 HTML elements in one another.")},
        {"HTML nesting of unclosed elements", [&] { return htmlData(QStringLiteral("<div>x").repeated(300)); },
         QStringLiteral("It nests more than 256 HTML elements in one another.")},
    };
    for (const Case& c : cases) expectRefusedEachWay(c.name, c.make, c.why);
}

// Regression: a paste of exactly 100,000 lines was refused as holding "more than 100,000
// lines": the line ends were compared with >=. Lines are counted as a reader counts them
// (an end at the very end starts no line) and refused past the number the message gives.
// The owner takes each accepted paste (PasteAction), so no 100,000 paragraphs are built.
TEST_F(InsertLimits, TheLineLimitRefusesWhatTheMessageSays) {
    const qsizetype max = FormattedText::kMaxInsertParagraphs;
    const struct {
        const char* name;
        QString text;
        bool accepted;
    } cases[] = {
        {"100,000 lines, each with its LF", lines(max), true},
        {"100,000 lines, the last without its end", lines(max - 1) + QStringLiteral("x"), true},
        {"100,000 lines with CR LF", QStringLiteral("x\r\n").repeated(max), true},
        {"100,000 empty lines ending in CR", QString(max, u'\r'), true},
        {"100,000 lines and an empty one after them", lines(max) + QStringLiteral("\n"), false},
        {"100,001 lines, the last without its end", lines(max) + QStringLiteral("x"), false},
        {"100,001 lines, each with its LF", lines(max + 1), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(takenByOwner(textData(c.text)), c.accepted) << c.name;
        const auto said = refusals();
        if (c.accepted) {
            EXPECT_TRUE(said.empty()) << c.name;
        } else {
            ASSERT_EQ(said.size(), 1u) << c.name;
            EXPECT_EQ(said[0].second, QStringLiteral("It holds more than 100,000 lines.")) << c.name;
        }
        EXPECT_EQ(texts(), QStringList{QStringLiteral("kept")}) << c.name;
    }
}

TEST_F(InsertLimits, LargeRealWorkStillGoesIn) {
    struct Case {
        const char* name;
        QString text;
        qsizetype paragraphs;
    };
    const QString line = valuesLine();
    const Case cases[] = {
        {"a dump's one line", line, 1},
        {"ten thousand lines", lines(9999, QStringLiteral("SELECT id, name FROM orders WHERE id = 1;")) +
                                   QStringLiteral("end"),
         10000},
    };
    for (const Case& c : cases) {
        mUi.asked.clear();
        mDoc->deleteAll();
        QApplication::clipboard()->setMimeData(textData(c.text));
        mControl.editPasteAction();
        EXPECT_TRUE(mUi.asked.empty()) << c.name;
        EXPECT_EQ(mDoc->getParagraphCount(), c.paragraphs) << c.name;
        EXPECT_EQ(mDoc->getParagraph(0)->getLength(), c.text.section(u'\n', 0, 0).size()) << c.name;
    }
}

// What the depth does not count: siblings, elements that take no children, paragraphs and
// list items left open, and rows and cells that close the ones before them; tables nested
// fifty deep (150 elements), deeper than real pages nest, still go in.
TEST_F(InsertLimits, HtmlOfOrdinaryNestingGoesIn) {
    const struct {
        const char* name;
        QString html;
        QString part;  // a text the paste puts in
    } cases[] = {
        {"tables 50 deep", nestedTables(50), QStringLiteral("x")},
        {"open paragraphs", QStringLiteral("<p>a").repeated(1000), QStringLiteral("a")},
        {"open list items", QStringLiteral("<ul>") + QStringLiteral("<li>b").repeated(1000) + QStringLiteral("</ul>"),
         QStringLiteral("b")},
        {"rows and cells left open", QStringLiteral("<table>") + QStringLiteral("<tr><td>c<td>d").repeated(500) +
                                         QStringLiteral("</table>"),
         QStringLiteral("d")},
        {"breaks and pictures", QStringLiteral("e<br><img src=\"none\"><hr/>").repeated(400), QStringLiteral("e")},
        {"siblings", QStringLiteral("<div><span>f</span></div>").repeated(2000), QStringLiteral("f")},
    };
    for (const auto& c : cases) {
        mUi.asked.clear();
        mDoc->deleteAll();
        QApplication::clipboard()->setMimeData(htmlData(c.html));
        mControl.editPasteAction();
        EXPECT_TRUE(mUi.asked.empty()) << c.name;
        EXPECT_TRUE(texts().join(u'\n').contains(c.part)) << c.name;
    }
}

TEST_F(InsertLimits, TextFilesOfTooManyLinesAreRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(FormattedText::kMaxInsertParagraphs + 1, '\n'));
    }
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    QApplication::clipboard()->setMimeData(data);
    mControl.editPasteAction();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("kept")});
    const auto said = refusals();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].second, QStringLiteral("It holds more than 100,000 lines."));
}

// Regression: tabs and table cells were not counted: an RTF paste of one paragraph of
// 2,000,000 \tab (10 MB, within every limit) ended in a failed allocation at 7.9 GB and
// lost every unsaved change, 1,000,000 cells took 7.6 GB. Each form a tab can take is
// counted before anything is read; past the bound the paste is refused and nothing goes in.
TEST_F(InsertLimits, TabsAndTableCellsPastTheirBoundAreRefusedUnread) {
    const qsizetype max = FormattedText::kMaxInsertTabs;
    const QString tabs = QStringLiteral("It holds more than 500,000 tabs.");
    const QString tabsAndCells = QStringLiteral("It holds more than 500,000 tabs and table cells.");
    const auto rtfOf = [](const QByteArray& body) { return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + body + "}"; };
    const auto xmlOf = [](const QByteArray& items) {
        auto* data = new QMimeData;
        data->setData(FormattedText::kXmlMime, "<root><Paragraphs><FTParagraph>" + items + "</FTParagraph></Paragraphs></root>");
        return data;
    };
    const struct Case {
        const char* name;
        std::function<QMimeData*()> make;
        QString why;
    } cases[] = {
        {"RTF of 2,000,000 \\tab", [&] { return rtfData(rtfOf(QByteArray("\\tab ").repeated(2000000))); }, tabsAndCells},
        {"RTF of 1,000,000 cells", [&] { return rtfData(rtfOf("\\trowd " + QByteArray(" x\\cell").repeated(1000000) + "\\row")); },
         tabsAndCells},
        {"RTF one tab past the bound", [&] { return rtfData(rtfOf(QByteArray("\\tab ").repeated(max + 1))); }, tabsAndCells},
        {"RTF nested cells", [&] { return rtfData(rtfOf(QByteArray("x\\nestcell ").repeated(max + 1))); }, tabsAndCells},
        {"RTF tab bytes", [&] { return rtfData(rtfOf(QByteArray(max + 1, '\t'))); }, tabsAndCells},
        {"RTF hex tabs", [&] { return rtfData(rtfOf(QByteArray("\\'09").repeated(max + 1))); }, tabsAndCells},
        {"RTF Unicode tabs", [&] { return rtfData(rtfOf(QByteArray("\\u9?\\u-65527?").repeated(max / 2 + 1))); },
         tabsAndCells},
        {"text", [&] { return textData(QStringLiteral("x\t").repeated(max + 1)); }, tabs},
        {"text of rows", [&] { return textData(QStringLiteral("a\tb\tc\td\te\tf\tg\th\ti\tj\n").repeated(max / 9 + 1)); },
         tabs},
        {"the control's XML", [&] { return xmlOf(QByteArray("<FTTab/>").repeated(max + 1)); }, tabs},
        {"the control's XML in small letters", [&] { return xmlOf(QByteArray("<fttab/>").repeated(max + 1)); }, tabs},
    };
    for (const Case& c : cases) expectRefusedEachWay(c.name, c.make, c.why);
}

// Up to the bound every form is taken (the owner takes it here: nothing is built), and
// what merely looks like a tab is no tab: \tabN-like words, "\\tab" escaped, \u90, \'90.
TEST_F(InsertLimits, TabsAndCellsUpToTheBoundAreTaken) {
    const qsizetype max = FormattedText::kMaxInsertTabs;
    const auto rtfOf = [](const QByteArray& body) { return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + body + "}"; };
    const struct {
        const char* name;
        std::function<QMimeData*()> make;
    } cases[] = {
        {"RTF tabs at the bound", [&] { return rtfData(rtfOf(QByteArray("\\tab ").repeated(max))); }},
        {"RTF cells at the bound", [&] { return rtfData(rtfOf("\\trowd " + QByteArray(" x\\cell").repeated(max) + "\\row")); }},
        {"RTF words that are no tabs",
         [&] { return rtfData(rtfOf(QByteArray("\\tabx \\\\tab \\u90 \\'90\\u-9 \\celly ").repeated(max / 2 + 1))); }},
        {"text of tabs at the bound", [&] { return textData(QString(max, u'\t')); }},
        {"a spreadsheet's 50,000 rows of 10 cells",
         [&] { return textData(QStringLiteral("1\tcustomer\t12.50\topen\t2024\t7\tnorth\t1\titem\tpaid\n").repeated(50000)); }},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(takenByOwner(c.make())) << c.name;
        EXPECT_TRUE(refusals().empty()) << c.name;
    }
}

// Tabs count where the field makes tab items of them: every tab for the rich control; for
// a field that keeps a row's tabs in its run, only the tabs of a line that makes a paragraph
// longer than a row keeps them so, with what the paragraph already holds, whatever ends
// the lines (LF, CR, CR LF). The other limits hold as they do for every field.
TEST_F(InsertLimits, TabsCountWhereTheFieldMakesTabItemsOfThem) {
    const qsizetype max = FormattedText::kMaxInsertTabs, keeps = FTParagraph::kTabsInRunsUpTo;
    using Items = FormattedText::TabItems;
    const QString tabs = QStringLiteral("It holds more than 500,000 tabs.");
    // Lines of `length` characters, tabs and one x, holding max + 1 tabs in all, ended by end.
    const auto lines = [&](qsizetype length, const QString& end) {
        const qsizetype perLine = length - 1, count = max / perLine + 1;
        return (QString(perLine, u'\t') + u'x' + end).repeated(count);
    };
    const struct {
        const char* name;
        QString text;
        Items items;
        qsizetype joined;
        QString why;
    } cases[] = {
        {"rows into the rich control", lines(11, "\n"), Items::EveryTab, 0, tabs},
        {"rows into a field", lines(11, "\n"), Items::OnLongLines, 0, QString()},
        {"rows at the length a row keeps", lines(keeps, "\n"), Items::OnLongLines, 0, QString()},
        {"rows one past it", lines(keeps + 1, "\n"), Items::OnLongLines, 0, tabs},
        {"rows ended by CR", lines(keeps + 1, "\r"), Items::OnLongLines, 0, tabs},
        {"rows ended by CR LF", lines(keeps, "\r\n"), Items::OnLongLines, 0, QString()},
        {"rows joining a paragraph", lines(keeps, "\n"), Items::OnLongLines, 1, tabs},
        {"one line", QString(max + 1, u'\t'), Items::OnLongLines, 0, tabs},
        {"one line at the bound", QString(max, u'\t'), Items::OnLongLines, 0, QString()},
        {"too many lines all the same", QStringLiteral("\t\n").repeated(FormattedText::kMaxInsertParagraphs + 1),
         Items::OnLongLines, 0, QStringLiteral("It holds more than 100,000 lines.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormattedText::whyTextExceedsLimits(c.text, c.items, c.joined), c.why) << c.name;
}

// Regression: HTML was counted by its tags against the paragraph limit, so 99,000
// paragraphs were refused as HTML and taken as RTF. Both are judged by the paragraphs they
// make, whatever the markup around each and however the HTML breaks its lines.
TEST_F(InsertLimits, HtmlAndRtfOfTheSameParagraphsMeetTheSameLimit) {
    const auto html = [](qsizetype paragraphs) {
        return htmlData(QStringLiteral("<p>\nx\n</p>\n").repeated(paragraphs));
    };
    const auto rtf = [](qsizetype paragraphs) {
        return rtfData("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + QByteArray("x\\par ").repeated(paragraphs - 1) + "x}");
    };
    const struct {
        qsizetype paragraphs;
        bool taken;
    } cases[] = {{99000, true}, {FormattedText::kMaxInsertParagraphs + 1, false}};
    for (const auto& c : cases)
        for (const bool asHtml : {true, false}) {
            const std::string name = std::to_string(c.paragraphs) + (asHtml ? " paragraphs of HTML" : " paragraphs of RTF");
            EXPECT_EQ(takenByOwner(asHtml ? html(c.paragraphs) : rtf(c.paragraphs)), c.taken) << name;
            EXPECT_EQ(refusals().empty(), c.taken) << name;
            EXPECT_EQ(texts(), QStringList{QStringLiteral("kept")}) << name;
        }
}
