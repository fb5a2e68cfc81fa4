#include "transfer/TransferFields.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/controls/EditorText.h"
#include "platform/Color.h"

namespace TransferFields {

FormattedText* sqlField(QWidget* parent) {
    auto* field = new FormattedText(parent);
    field->setDefaultFont(QStringLiteral("System"));
    field->setDefaultFontSize(13);
    field->AllowPictures = false;
    field->SpellCheckWhileTyping = false;
    field->AutoComplete = true;
    field->ShowInvisibles = field->ShowPilcrows = field->ShowMarginGuides = false;
    if (const auto doc = field->getDoc()) {
        doc->deleteAll();
        doc->setMargins(0.06, 0.06, 0.06, 0.0);
    }
    return field;
}

void setText(FormattedText& field, const QString& text) { EditorText::setText(field, text); }
QString text(const FormattedText& field) { return EditorText::plainText(field); }

}  // namespace TransferFields
