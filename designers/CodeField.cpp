#include "designers/CodeField.h"

#include "editors/SQLiteEditField.h"
#include "formattedtext/FTDocument.h"
#include "platform/Color.h"

namespace CodeField {

SQLiteEditField* MakeSQLField(QWidget* parent) {
    auto* field = new SQLiteEditField(parent);
    field->Softwrap = true;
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
    field->addVerticalScrollbar();
    field->open();
    return field;
}

}  // namespace CodeField
