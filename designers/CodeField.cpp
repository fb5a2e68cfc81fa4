/*
 * Creates an SQL edit field under the given parent and opens it with a default-constructed
 * FieldLook.
 */
#include "designers/CodeField.h"

#include "editors/FieldLook.h"
#include "editors/SQLiteEditField.h"

namespace CodeField {

SQLiteEditField* MakeSQLField(QWidget* parent) {
    auto* field = new SQLiteEditField(parent);
    FieldLooks::ApplyAndOpen(*field, FieldLook{});
    return field;
}

}  // namespace CodeField
