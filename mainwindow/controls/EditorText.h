#pragma once
// The few text operations a window needs on an editor field that is still a plain
// styled-text control (FormattedText): appending at the caret, replacing and reading the
// whole text. The code editor fields (editors/) bring their own (text, setText, insertText);
// the main window and its pages no longer use these, and they go once no window does.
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
