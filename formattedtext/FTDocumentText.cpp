// Plain text out of and into a whole document. The text of a range is with the editing
// operations (FTDocumentEditing.cpp).
//
// Inside the editor paragraphs join with CR; text leaving for the engine, files or the
// clipboard is converted once by its caller (Text::toPlatformLineEndings). Incoming text
// is prepared as typed text is (FTUtilities::prepareText): every line end becomes a
// paragraph break, control characters other than the tab go.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTParagraph.h"

QString FTDocument::getText() const {
    QStringList parts;
    parts.reserve(qsizetype(paragraphs.size()));
    for (const auto& p : paragraphs) parts << p->getText(false);
    return parts.join(QLatin1Char('\r'));
}

void FTDocument::setText(const QString& text) {
    const QString prepared = FTUtilities::prepareText(text);
    beginReplacingContent();
    if (!prepared.isEmpty())
        for (const QString& line : prepared.split(QLatin1Char('\r'))) addNewParagraph(nullptr)->addText(line, -1);
    endReplacingContent();
}
