// The styled-text editor with character and paragraph formatting applied through its
// commands, as a user would: select, then format. Beside it, text beyond Latin: emoji
// with modifiers, a flag, combining marks, Arabic (a selection inside it, the caret in
// it), and a long hex literal broken at the page's width. Then the formatted document
// after a trip through the editor's XML format, and the formatting commands all undone
// beside the text that never had them (the two must be equal pixel for pixel).
#include "Gallery.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FormattedText.h"
#include "formattedtext/undo/FTUndoManager.h"

#include <memory>

namespace {

std::shared_ptr<FTInsertionOffset> at(const std::shared_ptr<FTDocument>& doc, FTInt p, FTInt o) {
    return std::make_shared<FTInsertionOffset>(doc, p, o, false);
}

void select(FormattedText& c, FTInt p1, FTInt o1, FTInt p2, FTInt o2) {
    const auto doc = c.getDoc();
    doc->setSelectionRange(at(doc, p1, o1), at(doc, p2, o2));
}

const QString kFormattingText = QStringLiteral(
    "Formatting commands\r"
    "Bold, italic, underline, strike-through, superscript and subscript.\r"
    "Colours, a mark, a background and a link to the manual.\r"
    "This paragraph is centred and a little larger.\r"
    "Upper case, lower case and title case.");

FormattedText* unformatted(QWidget* host) {
    auto* c = new FormattedText(host);
    c->Mode = 1;
    const auto doc = c->getDoc();
    doc->deleteAll();
    doc->insertString(kFormattingText);
    doc->setInsertionPoint(0, 0, false);  // the focused control shows its caret: at the start
    return c;
}

FormattedText* formatted(QWidget* host, FTInt mode) {
    auto* c = new FormattedText(host);
    c->Mode = mode;
    const auto doc = c->getDoc();
    doc->deleteAll();
    doc->insertString(kFormattingText);
    c->getUndoManager()->clear();
    select(*c, 0, 0, 0, 19);
    c->changeSize(20);
    c->changeBoldStyle();
    select(*c, 1, 0, 1, 4);
    c->changeBoldStyle();
    select(*c, 1, 6, 1, 12);
    c->changeItalicStyle();
    select(*c, 1, 14, 1, 23);
    c->changeUnderlineStyle();
    select(*c, 1, 25, 1, 39);
    c->changeStrikeThrough();
    select(*c, 1, 41, 1, 52);
    c->changeSuperscript();
    select(*c, 1, 57, 1, 66);
    c->changeSubscript();
    select(*c, 2, 0, 2, 7);
    c->changeTextColor(Color(0xC0, 0x20, 0x20));
    select(*c, 2, 9, 2, 15);
    c->changeMark(Color(0xF0, 0xA0, 0x00));
    select(*c, 2, 17, 2, 29);
    c->changeBackgroundColor(Color(0xCC, 0xE6, 0xFF));
    select(*c, 2, 34, 2, 54);
    c->changeHyperLink(QStringLiteral("https://example.invalid/manual"), false);
    select(*c, 3, 5, 3, 5);
    c->changeCenterAlignment();
    select(*c, 3, 0, 3, 46);
    c->changeSize(14);
    select(*c, 4, 0, 4, 10);
    c->changeToUpperCase();
    select(*c, 4, 12, 4, 22);
    c->changeToLowerCase();
    select(*c, 4, 27, 4, 37);
    c->changeToTitleCase();
    doc->setSelectionRange();
    return c;
}

FormattedText* unicode(QWidget* host) {
    auto* c = new FormattedText(host);
    c->Mode = 1;
    c->setFocusState(true);  // the caret shows
    const auto doc = c->getDoc();
    doc->deleteAll();
    QString hex;
    for (int i = 0; i < 300; ++i) hex += QStringLiteral("0123456789ABCDEF").at((i * 7) % 16);
    doc->insertString(QStringLiteral("Thumbs \U0001F44D\U0001F3FD, a flag \U0001F1EB\U0001F1F7, cafe\u0301 and "
                                     "n\u0303o\u0308\r"
                                     "Arabic \u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 "
                                     "between Latin words\r"
                                     "X'") +
                      hex + QStringLiteral("'"));
    select(*c, 1, 7, 1, 9);
    c->changeBoldStyle();
    select(*c, 1, 14, 1, 17);  // three letters of the second Arabic word
    return c;
}

// The formatted document written in the editor's XML format and loaded into a fresh
// control: it must look exactly like formatting_normal.
FormattedText* reloaded(QWidget* host) {
    const std::unique_ptr<FormattedText> source(formatted(nullptr, 1));
    auto* c = new FormattedText(host);
    c->Mode = 1;
    c->setXML(source->getDoc()->getXML());
    return c;
}

// Every formatting command of formatting_normal undone through Edit > Undo; then a click
// elsewhere drops the last undone range's selection.
FormattedText* undone(QWidget* host) {
    auto* c = formatted(host, 1);
    while (c->isUndoActionAvailable()) c->editUndoAction();
    c->getDoc()->setSelectionRange();
    c->getDoc()->setInsertionPoint(0, 0, false);  // a click at the start
    return c;
}

GalleryRegistration formattedTextPages("FormattedText", [] {
    return std::vector<GalleryState>{
        {QStringLiteral("formatting_normal"), QSize(640, 260), [](QWidget* host) { return formatted(host, 1); }},
        {QStringLiteral("formatting_page"), QSize(700, 420), [](QWidget* host) { return formatted(host, 0); }},
        {QStringLiteral("unicode_normal"), QSize(640, 240), [](QWidget* host) { return unicode(host); }},
        {QStringLiteral("xml_reloaded_normal"), QSize(640, 260), [](QWidget* host) { return reloaded(host); }},
        {QStringLiteral("undone_normal"), QSize(640, 260), [](QWidget* host) { return undone(host); }},
        {QStringLiteral("unformatted_normal"), QSize(640, 260), [](QWidget* host) { return unformatted(host); }},
    };
});

}  // namespace
