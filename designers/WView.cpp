/*
 * Edits a view as two parts, a head up to AS and the clause after it, and joins them again on
 * Save. The constructor decides between creating and replacing, and keeps the stored head for
 * later. SaveButton_Action checks the fields, sets up waiting for locks and calls SaveView, which
 * opens the change and hands a replacement to ReplaceView. Errors travel back as a message and
 * false, and SaveView alone rolls back or commits.
 */
#include "designers/WView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "app/dialogs/DialogKit.h"
#include "app/dialogs/LockWait.h"
#include "designers/DesignerKit.h"
#include "designers/ObjectStatements.h"
#include "editors/SQLiteEditField.h"
#include "platform/EdgeLocks.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/Database.h"
#include "schema/DatabaseExtensions.h"
#include "schema/SchemaCheck.h"

using DatabaseExtensions::SQLiteEscape;

WView::WView(Database& database, const QString& name, QWidget* parent) : QDialog(parent), db(database) {
    setWindowTitle(QStringLiteral("View Creator"));
    resize(460, 400);
    setMinimumSize(400, 300);
    setSizeGripEnabled(true);
    mLocks = new EdgeLocks(this);
    using E = EdgeLocks;
    const QFont bold = DialogKit::systemFont(true);

    mLocks->lock(DialogKit::label(this, QStringLiteral("View name:"), QRect(20, 15, 95, 20), bold, Qt::AlignLeft),
                 E::Left | E::Top);
    NameField = new QLineEdit(this);
    NameField->setGeometry(112, 14, 328, 22);
    mLocks->lock(NameField, E::Left | E::Top | E::Right);
    mLocks->lock(DialogKit::separator(this, QRect(20, 45, 420, 4)), E::Left | E::Top | E::Right);
    mLocks->lock(DialogKit::label(this, QStringLiteral("AS clause:"), QRect(20, 56, 95, 20), bold, Qt::AlignLeft),
                 E::Left | E::Top);
    ViewSQLField = DesignerKit::sqlField(this, false);
    ViewSQLField->setGeometry(20, 81, 420, 267);
    mLocks->lock(ViewSQLField, E::Left | E::Top | E::Right | E::Bottom);
    CancelButton = DialogKit::button(this, QStringLiteral("Cancel"), 268, 360, 80);
    SaveButton = DialogKit::button(this, QStringLiteral("Save"), 360, 360, 80);
    mLocks->lock(CancelButton, E::Right | E::Bottom);
    mLocks->lock(SaveButton, E::Right | E::Bottom);
    SaveButton->setDefault(true);
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });

    // The name given by the caller selects the mode for the whole life of the window. It is
    // read-only when replacing, because SaveView and ReplaceView take the view to drop and its
    // triggers from this field.
    isUpdate = !name.isEmpty();
    if (isUpdate) {
        NameField->setText(name);
        NameField->setReadOnly(true);
        // The name is bound: quoted in double quotes it would read as a column, and a view
        // named "name" would find every view's statement.
        const ConnectionLogPause ownRead(db);
        const auto rs = db.SQLSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='view' AND name=?1;"),
                                     {SqlValue(name)});
        QString head, clause;
        if (rs && !rs->AfterLastRow()) {
            const QString stored = rs->IdxField(1).StringValue();
            // For "CREATE VIEW v(a, b) AS SELECT 1, 2" the head keeps everything through AS and
            // the field shows "SELECT 1, 2". If the split fails, the field stays empty and
            // SaveView builds a plain head from the name.
            if (!stored.isEmpty() && ObjectStatements::SplitView(stored, name, head, clause)) {
                mStoredHead = head;
                // A statement past the editor's limits is not shown, and no other is saved
                // over it from here.
                if (!ViewSQLField->setTextWithinLimits(clause, QStringLiteral("The statement of view \u201C%1\u201D").arg(name),
                                                       windowTitle()))
                    SaveButton->setEnabled(false);
            }
        }
    }
    DialogKit::centreOnScreen(this);
}

// Runs on Save rather than at each edit, since it shows a message. The name is tested first, so
// two empty fields give one message, about the name.
bool WView::SanityCheck() {
    if (NameField->text().isEmpty())
        return DesignerKit::DisplayError(this, QStringLiteral("View cannot be created because the name field cannot be empty."));
    if (ViewSQLField->text().isEmpty())
        return DesignerKit::DisplayError(this,
                                         QStringLiteral("View cannot be created because the sql query field cannot be empty."));
    return true;
}

bool WView::SaveView() {
    const QString name = NameField->text();
    const QString clause = ViewSQLField->text();
    // A second statement after the clause would run with the view's own: refused whole.
    if (!ObjectStatements::IsOneStatement(clause))
        return DesignerKit::DisplayError(this, QStringLiteral("The AS clause must be a single statement."));
    // The stored head is reused so that a column list, which the field does not show, survives the
    // replacement.
    const QString head = mStoredHead.isEmpty() ? QStringLiteral("CREATE VIEW ") + SQLiteEscape(name) + QStringLiteral(" AS ")
                                               : mStoredHead;
    const QString create = head + clause;
    const bool server = db.IsServer();
    const QString drop = QStringLiteral("DROP VIEW ") +
                         (server ? DatabaseExtensions::SQLiteEscapeLiteral(name) : SQLiteEscape(name)) + u';';
    // Taking the lock first keeps other programs from changing the schema between ReplaceView's
    // reads of triggers and broken objects and its DROP.
    ChangeScope change(db, QStringLiteral("View ") + name, ChangeScope::Lock::First);
    if (!change.Begin()) return DesignerKit::DisplayError(this, errorMessage(change.errorCode(), change.error()));
    QString message;
    bool made = true;
    if (isUpdate) {
        made = ReplaceView(create, drop, message);
    } else {
        db.SQLExecute(create);
        if (db.Error()) {
            made = false;
            message = errorMessage();
        }
    }
    // The message was taken from the connection before this point, because the statements of a
    // rollback can replace its last error. Rolling back before the message is shown also means no
    // lock of this change is held while the user reads it.
    if (!made) {
        change.Rollback();
        return DesignerKit::DisplayError(this, change.failureText(message));
    }
    if (!change.Commit())
        return DesignerKit::DisplayError(this, change.failureText(errorMessage(change.errorCode(), change.error())));
    return true;
}

bool WView::ReplaceView(const QString& createStatement, const QString& dropStatement, QString& message) {
    // Must be taken before the DROP: it is the baseline that keeps objects already broken from
    // blocking the save. If view a was broken before and the new clause also breaks b, only b is
    // reported.
    const SchemaCheck::Objects before = Quietly(db, [&] { return SchemaCheck::Broken(db); });
    // The engine drops the view's triggers with it: they are read first and made again.
    QStringList triggers, names;
    {
        const ConnectionLogPause ownRead(db);
        // NOCASE finds a trigger stored for "Orders" when the view is called "orders", as SQLite
        // ignores ASCII case in names. The two lists stay parallel, so names[i] belongs to
        // triggers[i]. The result set goes out of scope before the DROP, which SQLite can refuse
        // while a read is open.
        if (auto rs = db.SQLSelect(QStringLiteral("SELECT name, sql FROM (SELECT name, tbl_name, sql, type FROM main.sqlite_master "
                                                  "UNION ALL SELECT name, tbl_name, sql, type FROM sqlite_temp_master) "
                                                  "WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL "
                                                  "ORDER BY name;"),
                                   {SqlValue(NameField->text())}))
            for (; !rs->AfterLastRow(); rs->MoveNext()) {
                names << rs->IdxField(1).StringValue();
                triggers << rs->IdxField(2).StringValue();
            }
    }
    // The DROP has to come first, since the CREATE would fail while the old view still holds the
    // name. A failure between the two leaves no view, which the caller's rollback restores.
    for (const QString& statement : {dropStatement, createStatement}) {
        db.SQLExecute(statement);
        if (db.Error()) {
            message = errorMessage();
            return false;
        }
    }
    for (qsizetype i = 0; i < triggers.size(); ++i) {
        db.SQLExecute(triggers[i]);
        if (db.Error()) {
            message = QStringLiteral("trigger ") + SQLiteEscape(names[i]) + QStringLiteral(" cannot be made again: ") +
                      errorMessage() + QStringLiteral("\nNothing was changed.");
            return false;
        }
    }
    // SQLite accepts a CREATE VIEW or CREATE TRIGGER that names a missing column, and the error
    // shows only on use. If the new clause loses column b, a view selecting b from this one breaks
    // without any statement above failing; comparing with the baseline finds it.
    const SchemaCheck::Objects broken =
        SchemaCheck::NewlyBroken(before, Quietly(db, [&] { return SchemaCheck::Broken(db); }));
    if (!broken.isEmpty()) {
        message = SchemaCheck::RefusalMessage(broken);
        return false;
    }
    return true;
}

QString WView::errorMessage(int code, const QString& message) {
    return code == LockWait::kLockedCode ? LockWait::LockedMessage() : message;
}

// Reads the connection's last error, so it must be called before another statement runs there.
QString WView::errorMessage() const { return errorMessage(db.ErrorCode(), db.ErrorMessage()); }

void WView::SaveButton_Action() {
    // Empty fields are refused before any waiting is set up or a transaction begins.
    if (!SanityCheck()) return;
    bool saved = false;
    {
        // Inside the user's transaction nothing is waited for: its locks are the user's.
        std::optional<LockWait> wait;
        if (!ChangeScope::UserTransactionOpen(db)) wait.emplace(this, &db);
        saved = SaveView();
    }
    // The wait has ended with the block above, before the dialog closes. After a failed save Name
    // and result keep their values and the text stays for another try.
    if (!saved) return;
    Name = NameField->text();
    result = true;
    accept();
}

void WView::CancelButton_Action() { reject(); }

#include "moc_WView.cpp"
