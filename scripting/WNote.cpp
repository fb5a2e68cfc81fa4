/*
 * Adds a checkbox to the shared row editor and translates it to and from the row's kind: the
 * constructor places the widgets, loads the row and sets the box from the kind it gets back, and
 * Save hands the box's state to write as the new kind.
 */
#include "scripting/WNote.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "app/dialogs/DialogKit.h"
#include "editors/CodeEditField.h"
#include "platform/EdgeLocks.h"

namespace {
// The constructor picks these by index, so the order must stay title, empty name, empty text,
// vanished row.
const char* const kNoteTexts[] = {"Note Creator", "Note cannot be created because the name field cannot be empty.",
                                  "Note cannot be created because the note text cannot be empty.",
                                  "The note was not saved: it no longer exists in the database."};
}  // namespace

WNote::WNote(Database* database, const QString& rowid, QWidget* parent)
    : WExtrasEditor(database, rowid, parent, {kNoteTexts[0], kNoteTexts[1], kNoteTexts[2], kNoteTexts[3]}, false) {
    NameField->setGeometry(61, 15, 379, 22);
    TitleField->setText(QStringLiteral("Title:"));
    TitleField->setGeometry(20, 16, 41, 20);
    ValueField->setGeometry(20, 61, 420, 255);
    StartupCheckbox = new QCheckBox(QStringLiteral("Automatically open this note when database opens"), this);
    StartupCheckbox->setGeometry(20, 328, 420, 20);
    mLocks->lock(NameField, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right);
    mLocks->lock(TitleField, EdgeLocks::Left | EdgeLocks::Top);
    mLocks->lock(NameSeparator, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right);
    mLocks->lock(ValueField, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);
    mLocks->lock(StartupCheckbox, EdgeLocks::Left | EdgeLocks::Bottom);
    setTabOrder(NameField, ValueField);

    // load answers an empty kind when there is no row, which leaves the box off.
    const QString kind = load();
    StartupCheckbox->setChecked(kind.compare(QLatin1String("StartupNote"), Qt::CaseInsensitive) == 0);
}

bool WNote::Save() {
    // A kind is passed on every save, so clearing the box on a stored StartupNote turns it into a
    // Note.
    const QString kind = StartupCheckbox->isChecked() ? QStringLiteral("StartupNote") : QStringLiteral("Note");
    return write(&kind);
}
