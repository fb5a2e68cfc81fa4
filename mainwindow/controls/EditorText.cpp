/*
 * Each function works on the field's document; without one, the writing functions do nothing and
 * plainText answers an empty string.
 */
#include "mainwindow/controls/EditorText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FormattedText.h"
#include "platform/Text.h"

namespace EditorText {

void insert(FormattedText& field, const QString& text) {
    const auto doc = field.getDoc();
    if (!doc) return;
    doc->insertString(Text::toEditorLineEndings(text));
    field.update(true, true);
}

void setText(FormattedText& field, const QString& text) {
    const auto doc = field.getDoc();
    if (!doc) return;
    doc->deleteAll();
    if (!text.isEmpty()) doc->insertString(Text::toEditorLineEndings(text));
    doc->setInsertionPoint(FTInt(0), FTInt(0), true);
    field.update(true, true);
}

QString plainText(const FormattedText& field) {
    const auto doc = field.getDoc();
    if (!doc) return QString();
    QStringList paragraphs;
    // A null paragraph is skipped and leaves no blank line: "a", null and "b" come out as a and b
    // with one LF between them.
    for (FTInt i = 0; i < doc->getParagraphCount(); ++i)
        if (const auto p = doc->getParagraph(i)) paragraphs << p->getText(false);
    return paragraphs.join(u'\n');
}

}  // namespace EditorText
