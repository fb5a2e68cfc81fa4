#include "designers/CodeField.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/controls/EditorText.h"
#include "platform/Color.h"

namespace CodeField {

FormattedText* MakeSQLField(QWidget* parent) {
    auto* field = new FormattedText(parent);
    field->setDefaultFont(QStringLiteral("System"));
    field->setDefaultFontSize(13);
    field->setDefaultTextColor(Color(0, 0, 0));
    field->CaretColor = Color(0, 0, 0);
    field->BackgroundColor = Color(0xFF, 0xFF, 0xFF);
    field->AllowPictures = false;
    field->SpellCheckWhileTyping = false;
    field->ShowInvisibles = field->ShowPilcrows = field->ShowMarginGuides = false;
    field->AllowBackgroundUpdates = false;
    field->setIsHiDPT(false);
    if (const auto doc = field->getDoc()) {
        doc->deleteAll();
        doc->setMargins(0.06, 0.06, 0.06, 0.0);
    }
    field->setFocusPolicy(Qt::StrongFocus);
    return field;
}

void setText(FormattedText& field, const QString& text) { EditorText::setText(field, text); }
QString text(const FormattedText& field) { return EditorText::plainText(field); }

}  // namespace CodeField
