/*
 * Makes a SQL field owned by its parent, with the keyword look applied before the caller places
 * it.
 */
#include "transfer/TransferFields.h"

#include "editors/FieldLook.h"
#include "editors/SQLiteEditField.h"

namespace TransferFields {

SQLiteEditField* sqlField(QWidget* parent) {
    auto* field = new SQLiteEditField(parent);
    FieldLook look;
    look.keywords = true;
    FieldLooks::ApplyAndOpen(*field, look);
    return field;
}

}  // namespace TransferFields
