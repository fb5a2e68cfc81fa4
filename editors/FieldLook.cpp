/*
 * Puts a FieldLook onto a code field and, on request, opens it. Apply sets properties and the page
 * but opens nothing, so it goes before open(); ApplyAndOpen adds the scroll bar, opens the field
 * and hands keyword fields their completion words afterwards.
 */
#include "editors/FieldLook.h"

#include "editors/CodeEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "formattedtext/FTDocument.h"

namespace FieldLooks {

void Apply(CodeEditField& field, const FieldLook& look) {
    // Set as a plain member: the field is not open yet, so setSoftwrap has no view to switch here.
    field.Softwrap = look.softwrap;
    field.setDefaultFont(look.font);
    field.setDefaultFontSize(look.fontSize);
    field.setDefaultTextColor(Colors::Black);
    field.CaretColor = Colors::Black;
    field.BackgroundColor = look.background;
    field.ReadOnly = look.readOnly;
    field.AutoComplete = look.keywords;
    field.AllowPictures = look.pictures;
    field.SpellCheckWhileTyping = false;
    field.ShowInvisibles = field.ShowPilcrows = field.ShowMarginGuides = false;
    field.AllowBackgroundUpdates = false;
    field.setDoubleDensity(false);
    if (look.tabStop > 0) field.setDefaultTabStop(look.tabStop);
    if (const auto doc = field.getDoc()) {
        doc->deleteAll();  // a document in use: one empty paragraph, the caret at its start
        doc->setMargins(0.06, 0.06, 0.06, look.bottomMargin);
        doc->setPageSize(8.5, 11.0);
    }
    // With NoFocus a read-only field takes the keyboard neither by Tab nor by a click.
    field.setFocusPolicy(look.readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

void ApplyAndOpen(CodeEditField& field, const FieldLook& look) {
    Apply(field, look);
    field.addVerticalScrollbar();
    field.open();  // an SQL field loads the keywords when the start-up has not
    if (look.keywords) field.setAutoCompleteOptions(SQLiteReservedKeywords::ReservedKeywordsArray());
}

}  // namespace FieldLooks
