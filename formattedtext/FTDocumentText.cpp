// Plain text out of and into a whole document. The text of a range is with the editing
// operations (FTDocumentEditing.cpp).
//
// Inside the editor paragraphs join with CR; text leaving for the engine, files or the
// clipboard is converted once by its caller (Text::toPlatformLineEndings). Incoming text
// is prepared as typed text is (FTUtilities::prepareText): every line end becomes a
// paragraph break, control characters other than the tab go. Its tabs are held as a paste
// holds them, so a note read from a file costs what the same note pasted costs.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTParagraph.h"

// One text, made to its size once, each paragraph's runs read straight into it: a paragraph's
// own text (and its cache) is not made for this, so a script of a hundred thousand lines is
// read out without a hundred thousand copies.
QString FTDocument::getText() const {
    qsizetype size = 0;
    for (const auto& p : paragraphs) size += p->getLength() + 1;
    QString out;
    out.reserve(size);
    bool first = true;
    for (const auto& p : paragraphs) {
        if (!first) out += QLatin1Char('\r');
        first = false;
        p->appendPlainText(out);
    }
    return out;
}

void FTDocument::setText(const QString& text) {
    const QString prepared = FTUtilities::prepareText(text);
    beginReplacingContent();
    if (!prepared.isEmpty())
        for (const QString& line : prepared.split(QLatin1Char('\r')))
            addNewParagraph(nullptr)->addText(line, -1, lineKeepsTabsInRuns(line.size()));
    endReplacingContent();
}
