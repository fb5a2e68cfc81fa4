#include "transfer/TransferFields.h"

#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "formattedtext/FTDocument.h"

namespace TransferFields {

SQLiteEditField* sqlField(QWidget* parent) {
    auto* field = new SQLiteEditField(parent);
    field->Softwrap = true;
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
    field->addVerticalScrollbar();
    field->open();  // loads the keywords when the start-up has not
    field->setAutoCompleteOptions(SQLiteReservedKeywords::ReservedKeywordsArray());
    return field;
}

}  // namespace TransferFields
