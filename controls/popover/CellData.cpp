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
    edit.numeric = tag == kTagNumeric;
    edit.textForm = textForm;
    if (edit.isBlob) edit.blob = newBlob;
    else edit.text = newValue;
    return edit;
}
