#pragma once
// The few text operations the window needs on its editor fields while they are plain
// styled-text controls (FormattedText): appending a line at the caret, replacing and reading
// the whole text. The code editor fields bring their own (insertText, getText) and replace these.
//
// Line ends: the editor joins paragraphs with CR; text handed in may use any mix of CR LF,
// CR and LF (Text::toEditorLineEndings), text read out uses LF.

#include <QString>

class FormattedText;

namespace EditorText {
// Inserts text at the field's caret, as typed text would go in, and redraws the field.
void insert(FormattedText& field, const QString& text);
// Replaces the field's whole text by text, kept as it is (only its line ends become the
// editor's), with the caret at the start, and redraws the field.
void setText(FormattedText& field, const QString& text);
// The field's whole text, paragraphs joined by LF.
QString plainText(const FormattedText& field);
}  // namespace EditorText
