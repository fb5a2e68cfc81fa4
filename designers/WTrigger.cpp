/*
 * Turns the window's fields into one CREATE TRIGGER statement and runs it on Save. Edits of the
 * name, timing, action or column checks go straight to DoPreviewSQL; a change of event or table
 * first empties the column list and, for UPDATE OF, refills it from the database. DoPreviewSQL
 * lets SanityCheck decide both the preview and the Save button, so the two agree. Saving builds
 * the statement again from the same fields instead of reading the preview.
 */
#include "designers/WTrigger.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>

#include "app/dialogs/DialogKit.h"
#include "designers/DesignerKit.h"
#include "designers/ObjectStatements.h"
#include "editors/SQLiteEditField.h"
#include "platform/EdgeLocks.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/Database.h"
#include "schema/DatabaseExtensions.h"

namespace {
// Index of "UPDATE OF" in DbEventPopup, counted from 0 in the order the constructor adds the
// events. It must move with that list, since the column list and SanityCheck depend on it.
constexpr int kUpdateOf = 3;

QComboBox* popup(QWidget* parent, const QRect& r) {
    auto* p = new QComboBox(parent);
    p->setFont(DialogKit::smallSystemFont(true));
    p->setGeometry(r);
    return p;
}
}  // namespace

WTrigger::WTrigger(Database& database, QWidget* parent) : QDialog(parent), db(database) {
    setWindowTitle(QStringLiteral("Trigger Creator"));
    resize(600, 515);
    setMinimumSize(400, 400);
    setSizeGripEnabled(true);
    mLocks = new EdgeLocks(this);
    using E = EdgeLocks;
    const QFont bold = DialogKit::systemFont(true);

    mLocks->lock(DialogKit::label(this, QStringLiteral("Trigger name:"), QRect(20, 14, 113, 20), bold, Qt::AlignLeft),
                 E::Left | E::Top);
    NameField = new QLineEdit(this);
    NameField->setFont(DialogKit::smallSystemFont(true));
    NameField->setGeometry(139, 12, 228, 22);
    mLocks->lock(NameField, E::Left | E::Top | E::Right);
    mLocks->lock(DialogKit::label(this, QStringLiteral("WHEN:"), QRect(382, 14, 48, 20), bold, Qt::AlignLeft),
                 E::Top | E::Right);
    WhenPopup = popup(this, QRect(437, 13, 143, 22));
    WhenPopup->addItems({QStringLiteral("Before"), QStringLiteral("After")});
    // The separator takes an index of its own: Before is 0, After 1, the separator 2 and Instead
    // Of 3. BuildTrigger reads the text, so only the preselection of After below relies on these
    // numbers.
    WhenPopup->insertSeparator(2);
    WhenPopup->addItem(QStringLiteral("Instead Of"));
    WhenPopup->setCurrentIndex(1);
    mLocks->lock(WhenPopup, E::Top | E::Right);
    mLocks->lock(DialogKit::label(this, QStringLiteral("Database event:"), QRect(20, 46, 113, 20), bold, Qt::AlignLeft),
                 E::Left | E::Top);
    DbEventPopup = popup(this, QRect(139, 45, 228, 22));
    DbEventPopup->addItems({QStringLiteral("INSERT"), QStringLiteral("DELETE"), QStringLiteral("UPDATE"),
                            QStringLiteral("UPDATE OF")});
    mLocks->lock(DbEventPopup, E::Left | E::Top | E::Right);
    mLocks->lock(DialogKit::label(this, QStringLiteral("Table:"), QRect(382, 46, 48, 20), bold, Qt::AlignLeft),
                 E::Top | E::Right);
    TablePopup = popup(this, QRect(437, 45, 143, 22));
    mLocks->lock(TablePopup, E::Top | E::Right);
    mLocks->lock(DialogKit::separator(this, QRect(20, 78, 560, 5)), E::Left | E::Top | E::Right);
    mLocks->lock(DialogKit::label(this, QStringLiteral(" Columns"), QRect(20, 95, 560, 20),
                                  DialogKit::smallSystemFont(true), Qt::AlignLeft | Qt::AlignVCenter),
                 E::Left | E::Top | E::Right);
    FieldsListBox = DesignerKit::columnList(this, false);
    FieldsListBox->setFont(DialogKit::smallSystemFont());
    FieldsListBox->setGeometry(20, 114, 560, 105);
    mLocks->lock(FieldsListBox, E::Left | E::Top | E::Right);
    TriggerActionField = DesignerKit::sqlField(this, false);
    TriggerActionField->setGeometry(20, 231, 560, 100);
    mLocks->lock(TriggerActionField, E::Left | E::Top | E::Right);
    mLocks->lock(DialogKit::separator(this, QRect(20, 343, 560, 4)), E::Left | E::Top | E::Right);
    PreviewSQL = DesignerKit::sqlField(this, true);
    PreviewSQL->setGeometry(20, 359, 560, 104);
    // The one control locked to all four edges, so it takes up the extra height when the window
    // grows; the fields above it keep theirs.
    mLocks->lock(PreviewSQL, E::Left | E::Top | E::Right | E::Bottom);
    CancelButton = DialogKit::button(this, QStringLiteral("Cancel"), 408, 475, 80);
    SaveButton = DialogKit::button(this, QStringLiteral("Save"), 500, 475, 80);
    mLocks->lock(CancelButton, E::Right | E::Bottom);
    mLocks->lock(SaveButton, E::Right | E::Bottom);
    SaveButton->setDefault(true);
    SaveButton->setEnabled(false);

    TriggerActionField->setText(QStringLiteral("BEGIN\n-- write your trigger action here\nEND;"));

    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    connect(NameField, &QLineEdit::textChanged, this, [this] { DoPreviewSQL(); });
    connect(WhenPopup, &QComboBox::currentIndexChanged, this, [this] { DoPreviewSQL(); });
    connect(DbEventPopup, &QComboBox::currentIndexChanged, this, [this] { DbEventPopup_Change(); });
    connect(TablePopup, &QComboBox::currentIndexChanged, this, [this] { TablePopup_Change(); });
    connect(FieldsListBox, &QListWidget::itemChanged, this, [this] { DoPreviewSQL(); });
    TriggerActionField->TextChanged = [this](FormattedText&) { DoPreviewSQL(); };

    // Filling the table popup fires its change signal while mbOpened is still false, so
    // DoPreviewSQL returns at once. Save stays disabled from above until the first real edit runs
    // the check.
    SetPanel();
    mbOpened = true;
    DialogKit::centreOnScreen(this);
}

void WTrigger::SetPanel() {
    QStringList tables, views;
    {
        const ConnectionLogPause ownReads(db);
        DatabaseExtensions::GetTables(db, tables);
        DatabaseExtensions::GetViews(db, views);
    }
    TablePopup->addItems(tables);
    if (!views.isEmpty()) {
        TablePopup->insertSeparator(TablePopup->count());
        TablePopup->addItems(views);
    }
    // With no tables the separator sits at index 0 and the first view at 1, so 1 is selected; with
    // any table, index 0 is a table. With neither, -1 leaves the current text empty, which
    // SanityCheck refuses.
    TablePopup->setCurrentIndex(tables.isEmpty() && views.isEmpty() ? -1 : tables.isEmpty() ? 1 : 0);
}

// Appends to the list without clearing it, so callers empty it first or columns would appear
// twice. New items start unchecked, which means an UPDATE OF trigger is incomplete again after
// each refill.
void WTrigger::UpdateColumns() {
    const QString table = TablePopup->currentText();
    if (table.isEmpty()) return;
    QStringList columns;
    Quietly(db, [&] { return DatabaseExtensions::GetTableColumns(db, table, columns); });
    // Each item already belongs to the list when its flags and check state are set, so every
    // setting would emit itemChanged and rebuild the preview in the middle of the fill.
    const QSignalBlocker block(FieldsListBox);
    for (const QString& c : columns) {
        auto* item = new QListWidgetItem(c, FieldsListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setSizeHint(QSize(0, 20));
    }
}

QString WTrigger::actionText() const { return TriggerActionField->text(); }

QString WTrigger::BuildTrigger() const {
    return ObjectStatements::BuildTrigger(NameField->text(), WhenPopup->currentText(), DbEventPopup->currentText(),
                                          DesignerKit::checkedColumns(*FieldsListBox), TablePopup->currentText(),
                                          actionText());
}

// Checks silently, because it runs at each edit. Columns count only for UPDATE OF: with the preset
// action in place, a name and a table are enough for INSERT, while UPDATE OF also needs one
// checked column.
bool WTrigger::SanityCheck() const {
    if (NameField->text().isEmpty()) return false;
    if (TablePopup->currentText().isEmpty()) return false;
    if (DbEventPopup->currentIndex() == kUpdateOf && DesignerKit::checkedColumns(*FieldsListBox).isEmpty())
        return false;
    return !actionText().isEmpty();
}

void WTrigger::DoPreviewSQL() {
    if (!mbOpened) return;
    const bool ok = SanityCheck();
    SaveButton->setEnabled(ok);
    PreviewSQL->setText(ok ? BuildTrigger() : QString());
}

bool WTrigger::SaveTrigger() {
    const QString sql = BuildTrigger();
    QString why;
    // A statement after the action's END (a COMMIT, say) would run with the trigger's own
    // and could end the user's transaction: the text is refused whole, as the view's is.
    if (!ChangeScope::IsOneStatement(db, sql, why)) {
        if (why == ChangeScope::MoreThanOneStatementText())
            why = QStringLiteral("The trigger must be a single statement: nothing may follow the END of its action. "
                                 "Nothing was changed.");
        return DesignerKit::DisplayError(this, why);
    }
    // Reached only with a single statement. The empty braces pass no bound values, as the name and
    // the action are already part of the text.
    if (!ChangeScope::Execute(db, QStringLiteral("Trigger ") + NameField->text(), sql, {}, why))
        return DesignerKit::DisplayError(this, why);
    return true;
}

// For INSERT, DELETE and UPDATE the first preview is the final one. For UPDATE OF it still sees
// the old table's checks, so the preview runs again once the new columns are in, all unchecked: it
// goes blank and Save is disabled until one is chosen.
void WTrigger::TablePopup_Change() {
    DoPreviewSQL();
    {
        const QSignalBlocker block(FieldsListBox);
        FieldsListBox->clear();
    }
    if (DbEventPopup->currentIndex() == kUpdateOf) {
        UpdateColumns();
        DoPreviewSQL();
    }
}

// Clearing comes first, so checks made under UPDATE OF do not reach BuildTrigger after a switch to
// another event. Returning to UPDATE OF loads the columns afresh, without the earlier checks.
void WTrigger::DbEventPopup_Change() {
    {
        const QSignalBlocker block(FieldsListBox);
        FieldsListBox->clear();
    }
    if (DbEventPopup->currentIndex() == kUpdateOf) UpdateColumns();
    DoPreviewSQL();
}

void WTrigger::SaveButton_Action() {
    // The enabled state stands for the last SanityCheck, so a direct call cannot save an
    // incomplete trigger. Name and result are set only after a successful save and before accept
    // closes the dialog.
    if (!SaveButton->isEnabled() || !SaveTrigger()) return;
    Name = NameField->text();
    result = true;
    accept();
}

void WTrigger::CancelButton_Action() { reject(); }

#include "moc_WTrigger.cpp"
