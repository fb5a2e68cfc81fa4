#include "controls/popover/CellData.h"

CellWriteBack::CellEdit CellData::toEdit() const {
    CellWriteBack::CellEdit edit;
    edit.schema = schemaName;
    edit.table = tableName;
    edit.column = columnName;
    edit.key = key;
    edit.isNull = isNULL;
    edit.isBlob = newIsBlob;
    edit.noQuote = forceNoQuote || isFunction;
    // A number stays a number: a value that held one and is edited to one is bound as one
    // (no text encoding), whatever the column's declared type says; text stays text.
    edit.numeric = tag == kTagNumeric || valueKind == SqlKind::Integer || valueKind == SqlKind::Real;
    // A NULL goes by its column: the write-back finds whether that column keeps text as text.
    edit.heldNull = valueKind == SqlKind::Null;
    edit.textForm = textForm;
    if (edit.isBlob) edit.blob = newBlob;
    else edit.text = newValue;
    return edit;
}
