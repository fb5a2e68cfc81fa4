/*
 * Edits one row of tabloria_extras, its name and its text, in a dialog. An empty rowID stands for
 * a row still to be inserted; otherwise load() fills the fields from the row that rowID names.
 * Save runs SanityCheck(), then save(), and hides the window only when both succeed, so a failure
 * leaves the typed text on screen. write() does the insert or update inside a ChangeScope and
 * reports its own errors. When load() refuses a row, it keeps the reason for TellRefusal() to
 * show.
 */
#include "scripting/WExtrasEditor.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "app/dialogs/DialogKit.h"
#include "app/dialogs/Dialogs.h"
#include "app/util/ExtrasText.h"
#include "controls/chrome/PushButtonFixed.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "platform/EdgeLocks.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/Database.h"
#include "scripting/CodeFields.h"

WExtrasEditor::WExtrasEditor(Database* database, const QString& rowid, QWidget* parent, const Texts& texts,
                             bool sqlField)
    : QDialog(parent), db(database), rowID(rowid), mTexts(texts) {
    setWindowTitle(QString::fromUtf8(texts.title));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    resize(460, 400);
    setMinimumSize(300, 300);
    // Held as a callable that can be replaced or emptied; DisplayError() tests it before calling.
    Beep = [] { QApplication::beep(); };

    SaveButton = DialogKit::fixedButton(this, QStringLiteral("Save"), QRect(360, 360, 80, 20));
    SaveButton->setDefault(true);
    CancelButton = DialogKit::fixedButton(this, QStringLiteral("Cancel"), QRect(268, 360, 80, 20));
    NameField = new QLineEdit(this);
    TitleField = new QLabel(this);
    NameSeparator = DialogKit::separator(this, QRect(20, 45, 420, 4));
    ValueField = CodeFields::make(this, sqlField ? CodeFields::Kind::SQL : CodeFields::Kind::PlainText);

    mLocks = new EdgeLocks(this);
    // At the 460 by 400 size set above, Save ends at 440 across and 380 down, so 20 pixels remain
    // on the right and below.
    mLocks->lock(SaveButton, EdgeLocks::Right | EdgeLocks::Bottom);
    mLocks->lock(CancelButton, EdgeLocks::Right | EdgeLocks::Bottom);
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    DialogKit::centreOnScreen(this);
}

QString WExtrasEditor::valueText() const { return ValueField->text(); }
void WExtrasEditor::setValueText(const QString& text) { ValueField->setText(text); }

// Returns false in every case, so that a failing check can report and leave in one return
// statement.
bool WExtrasEditor::DisplayError(const QString& message) {
    if (Beep) Beep();
    Dialogs::ShowError(message, QString(), nullptr);
    return false;
}

bool WExtrasEditor::SanityCheck() {
    if (NameField->text().isEmpty()) return DisplayError(QString::fromUtf8(mTexts.emptyName));
    if (valueText().isEmpty()) return DisplayError(QString::fromUtf8(mTexts.emptyText));
    return true;
}

// Gives the row's kind, or an empty string when there is no database or no such row. A refused row
// also gives its kind, with the fields left unfilled, so the kind alone does not show that loading
// worked: ask TellRefusal().
QString WExtrasEditor::load() {
    if (!db) return QString();
    // A value past the editor's limits is not read; the window is then not to be shown, and
    // nothing it holds may be saved over the row.
    const ExtrasText::Entry entry = ExtrasText::Read(*db, rowID);
    if (!entry.found) return QString();
    if (!entry.why.isEmpty()) {
        mRefusedWhat = entry.described();
        mRefusedWhy = entry.why;
        SaveButton->setEnabled(false);
        return entry.kind;
    }
    NameField->setText(entry.name);
    setValueText(entry.value);
    return entry.kind;
}

bool WExtrasEditor::TellRefusal(QWidget* owner) const {
    if (mRefusedWhy.isEmpty()) return false;
    FormattedText::refuseOpening(owner, windowTitle(), mRefusedWhat, mRefusedWhy);
    return true;
}

// A null kind means the caller has none to set: an insert then stores "SQL", while an update
// leaves the column as it was.
bool WExtrasEditor::write(const QString* kind) {
    if (!db) return DisplayError(QStringLiteral("No database is open."));
    const SqlValue name(NameField->text());
    const SqlValue value(valueText());
    // "Note Creator" names a note, "SQL Creator" a saved SQL.
    ChangeScope change(*db, QString::fromUtf8(mTexts.title).section(u' ', 0, 0) + u' ' + NameField->text());
    if (!change.Begin()) return DisplayError(change.error());
    if (rowID.isEmpty()) {
        db->SQLExecute(QStringLiteral("INSERT INTO tabloria_extras (name, value, kind) VALUES (?,?,?);"),
                       {name, value, SqlValue(kind ? *kind : QStringLiteral("SQL"))});
    } else {
        // The row id arrives as text: " 12 " becomes 12, while text that is no number is reported
        // like a row that has vanished.
        bool number = false;
        const qlonglong id = rowID.trimmed().toLongLong(&number);
        if (!number) return DisplayError(QString::fromUtf8(mTexts.vanished));
        if (kind)
            db->SQLExecute(QStringLiteral("UPDATE tabloria_extras SET name=?, value=?, kind=? WHERE rowID=?;"),
                           {name, value, SqlValue(*kind), SqlValue(id)});
        else
            db->SQLExecute(QStringLiteral("UPDATE tabloria_extras SET name=?, value=? WHERE rowID=?;"),
                           {name, value, SqlValue(id)});
        // changes() counts the rows of the latest completed statement, so it must be asked
        // directly after an UPDATE that succeeded. SQLite counts a matched row even if its values
        // stay the same, hence 0 means that no row had this id.
        if (!db->Error()) {
            // A row deleted meanwhile: nothing changed, so nothing was saved.
            const auto rs = Quietly(*db, [&] { return db->SQLSelect(QStringLiteral("SELECT changes();")); });
            if (rs && !rs->AfterLastRow() && rs->IdxField(1).IntegerValue() == 0)
                return DisplayError(QString::fromUtf8(mTexts.vanished));
        }
    }
    if (db->Error()) {
        // Taken before the rollback, which runs on the same connection and could replace the
        // message.
        const QString why = db->ErrorMessage();
        change.Rollback();
        return DisplayError(change.failureText(why));
    }
    if (!change.Commit()) return DisplayError(change.failureText(change.error()));
    return true;
}

void WExtrasEditor::SaveButton_Action() {
    if (!SanityCheck()) return;
    if (!save()) return;
    Name = NameField->text();
    // Hiding ends a modal run with the same return code as Cancel does, so this flag is what tells
    // a save from a cancel.
    result = true;
    hide();
}

void WExtrasEditor::CancelButton_Action() { hide(); }

// Escape cancels (QDialog's own reject would close and end the run the same way, but the
// window hides rather than closes).
void WExtrasEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        CancelButton_Action();
        return;
    }
    // Enter still reaches QDialog, which presses the default button, Save.
    QDialog::keyPressEvent(event);
}
