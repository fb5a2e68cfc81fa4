/*
 * Lays out the shared row editor for a saved query, with a hint above the text, and saves without
 * naming a kind; the base class does the reading, the checks and the writing.
 */
#include "scripting/WSQL.h"

#include <QLabel>
#include <QLineEdit>

#include "editors/CodeEditField.h"
#include "platform/EdgeLocks.h"

namespace {
// Order matters: the constructor passes these by index as title, empty name, empty text and
// vanished row.
const char* const kSQLTexts[] = {"SQL Creator", "SQL cannot be created because the name field cannot be empty.",
                                 "SQL cannot be created because the sql query field cannot be empty.",
                                 "The SQL was not saved: it no longer exists in the database."};
}  // namespace

WSQL::WSQL(Database* database, const QString& rowid, QWidget* parent)
    : WExtrasEditor(database, rowid, parent, {kSQLTexts[0], kSQLTexts[1], kSQLTexts[2], kSQLTexts[3]}, true) {
    NameField->setGeometry(101, 14, 339, 22);
    TitleField->setText(QStringLiteral("SQL Name:"));
    TitleField->setGeometry(18, 15, 82, 20);
    HintLabel = new QLabel(QStringLiteral("Type here the SQL statement to save into the database. Once saved it can be "
                                          "used as a shortcut from the History buttons."),
                           this);
    HintLabel->setWordWrap(true);
    // Ends at 56 + 31 = 87, three pixels above the text field at 90; word wrap lets the long
    // sentence fit the width of 422.
    HintLabel->setGeometry(18, 56, 422, 31);
    ValueField->setGeometry(18, 90, 422, 258);
    mLocks->lock(NameField, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right);
    mLocks->lock(TitleField, EdgeLocks::Left | EdgeLocks::Top);
    mLocks->lock(NameSeparator, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right);
    mLocks->lock(HintLabel, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right);
    mLocks->lock(ValueField, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);
    setTabOrder(NameField, ValueField);
    // The kind it returns is dropped, since nothing in this form shows or changes it.
    load();
}

bool WSQL::SaveSQL() { return write(nullptr); }
