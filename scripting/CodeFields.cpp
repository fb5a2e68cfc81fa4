#include "scripting/CodeFields.h"

#include "formattedtext/FTDocument.h"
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
    field->setDefaultTabStop(0.5);
    // Narrow margins, as the main window's fields have, instead of a page's.
    if (const auto doc = field->getDoc()) {
        doc->deleteAll();
        doc->setMargins(0.06, 0.06, 0.06, 0.06);
        doc->setPageSize(8.5, 11.0);
    }
    field->setFocusPolicy(Qt::StrongFocus);
    return field;
}

QString text(const FormattedText& field) { return EditorText::plainText(field); }

void setText(FormattedText& field, const QString& text) { EditorText::setText(field, text); }

}  // namespace CodeFields
