#include "scripting/CodeFields.h"

#include "formattedtext/FormattedText.h"
#include "mainwindow/controls/EditorText.h"

namespace CodeFields {

FormattedText* make(QWidget* parent, Kind kind) {
    auto* field = new FormattedText(parent);
    field->Mode = 1;
    field->setDefaultFont(QStringLiteral("System"));
    field->setDefaultFontSize(13);
    field->AutoComplete = kind != Kind::PlainText;
    field->AllowPictures = false;
    field->SpellCheckWhileTyping = false;
    field->ShowInvisibles = field->ShowPilcrows = field->ShowMarginGuides = false;
    field->AllowBackgroundUpdates = false;
    return field;
}

QString text(const FormattedText& field) { return EditorText::plainText(field); }

void setText(FormattedText& field, const QString& text) { EditorText::setText(field, text); }

}  // namespace CodeFields
