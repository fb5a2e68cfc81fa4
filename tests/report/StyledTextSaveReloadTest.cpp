// A report's styled text is stored as the RTF its editor writes: saved and read again it
// keeps its text and its look, however often.

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTHeadlessOwner.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"
#include "report/elements/StyledTextElement.h"
#include "tests/support/ElementsTestSupport.h"

namespace {

class StyledTextSaveReload : public PrintGlobalsTest {};

}  // namespace

// Regression: a link run left empty by editing was stored as a link field without text,
// which came back as the word "ERROR" in a paragraph of its own and after the last line.
TEST_F(StyledTextSaveReload, TheTextComesBackAsItWasSaved) {
    // The element's editor: a link, a blank line, a highlight, the document's default font.
    FTHeadlessOwner editor(0);
    const auto doc = editor.getDoc();
    doc->setRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}"
                "{\\colortbl;\\red255\\green255\\blue0;}"
                "See {\\field{\\*\\fldinst HYPERLINK \"https://example.com\"}{\\fldrslt link}}\\par"
                "\\par {\\f1\\highlight1 next} line}");
    // What editing leaves behind a link: empty runs that still carry it.
    for (const FTInt index : {1, 2}) {
        auto empty = std::make_shared<FTStyleRun>(&editor, QString(), true, -1);
        empty->editExtras().HyperLink = QStringLiteral("https://example.com");
        const auto p = doc->getParagraph(index);
        p->addObjectFast(empty);
        p->updatePositions(true);
    }
    StyledTextElement element(10, 20, QString::fromLatin1(doc->getRTF()));
    EXPECT_EQ(element.Text(), QStringLiteral("See link\r\n\r\nnext line"));
    const QString saved = element.RTFData();
    StyledTextElement reloaded(10, 20, saved);
    EXPECT_EQ(reloaded.Text(), element.Text());
    EXPECT_EQ(reloaded.RTFData(), saved);
    StyledTextElement again(10, 20, reloaded.RTFData());
    EXPECT_EQ(again.RTFData(), saved);
}
