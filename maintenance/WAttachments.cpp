/*
 * Builds the attachments dialog and keeps three things in step: the engine's attached schemas on
 * db, the visible list, and the table attachments in dbm. A file chosen with Select goes into
 * ChosenFile, Attach hands it to the engine, and only on success is the row added to the list and
 * the table. Detach goes the same way round: engine first, then table and list. A refusal or an
 * engine error therefore leaves the list and the table as they were.
 */
#include "maintenance/WAttachments.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include "app/core/KeyedAttach.h"
#include "app/dialogs/DialogKit.h"
#include "app/dialogs/Dialogs.h"
#include "app/util/GeneralHelpers.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/PushButtonFixed.h"
#include "maintenance/MaintenanceSupport.h"
#include "platform/UiService.h"
#include "platform/db/SQLite3Database.h"

namespace {
constexpr int kNameColumnWidth = 160;
constexpr int kRowHeight = 22;

QLabel* caption(QWidget* parent, const QString& text, const QRect& r) {
    return DialogKit::label(parent, text, r, DialogKit::systemFont(), Qt::AlignLeft | Qt::AlignVCenter);
}
}  // namespace

// Layout must run first: SetFields fills widgets that are null until Layout makes them. Both
// database pointers may be null, and the dialog does not delete them, so they have to outlive it.
WAttachments::WAttachments(Database* connection, SQLite3Database* helper, QWidget* parent)
    : QDialog(parent), db(connection), dbm(helper) {
    Layout();
    SetFields();
}

void WAttachments::Layout() {
    setWindowTitle(QStringLiteral("Manage Database Attachments"));
    setFixedSize(517, 369);
    setModal(true);
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMaximizeButtonHint) |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // This box stands in for the table's own horizontal header, which is hidden below. It ends at
    // 14 + 22 = 36 and the list starts at 35, so the two overlap by one pixel.
    AttachmentsHeader = new HeaderListBox(this);
    AttachmentsHeader->setGeometry(20, 14, 477, 22);
    AttachmentsListbox = new QTableWidget(0, 2, this);
    AttachmentsListbox->setGeometry(20, 35, 477, 200);
    AttachmentsListbox->horizontalHeader()->hide();
    AttachmentsListbox->verticalHeader()->hide();
    AttachmentsListbox->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // The path column takes whatever width the fixed name column leaves.
    AttachmentsListbox->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    AttachmentsListbox->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    AttachmentsListbox->setColumnWidth(1, kNameColumnWidth);
    AttachmentsListbox->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on either cell selects the whole row; selectedRow relies on this, since
    // selectedRows() reports only rows that are selected in full.
    AttachmentsListbox->setSelectionBehavior(QAbstractItemView::SelectRows);
    AttachmentsListbox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AttachmentsListbox->setShowGrid(false);
    AttachmentsListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this policy Qt does not emit customContextMenuRequested, and the menu connected
    // below would not open.
    AttachmentsListbox->setContextMenuPolicy(Qt::CustomContextMenu);

    NameLabel = caption(this, QStringLiteral("Name"), QRect(20, 244, 37, 20));
    NameField = new QLineEdit(this);
    NameField->setGeometry(62, 244, 93, 22);
    KeyLabel = caption(this, QStringLiteral("Optional Key"), QRect(167, 244, 75, 20));
    KeyField = new QLineEdit(this);
    KeyField->setGeometry(248, 244, 157, 22);
    KeyField->setEchoMode(QLineEdit::Password);
    PathLabel = caption(this, QStringLiteral("Path"), QRect(20, 277, 37, 20));
    PathField = new QLineEdit(this);
    PathField->setGeometry(62, 277, 343, 22);
    // The path comes only from the file chooser, so the field cannot be typed into.
    DialogKit::makeReadOnly(PathField);
    SelectButton = DialogKit::fixedButton(this, QStringLiteral("Select..."), QRect(417, 277, 80, 20));
    ButtonsSeparator = DialogKit::separator(this, QRect(20, 311, 477, 4));
    AttachButton = DialogKit::fixedButton(this, QStringLiteral("Attach"), QRect(20, 327, 80, 20));
    // Attach and Detach start disabled because their handlers run only on a change, and at opening
    // there is neither a chosen file nor a selected row.
    AttachButton->setEnabled(false);
    DetachButton = DialogKit::fixedButton(this, QStringLiteral("Detach"), QRect(112, 327, 80, 20));
    DetachButton->setEnabled(false);
    OKButton = DialogKit::fixedButton(this, QStringLiteral("OK"), QRect(417, 327, 80, 20));
    OKButton->setDefault(true);

    connect(AttachmentsListbox, &QTableWidget::itemSelectionChanged, this, [this] { AttachmentsListbox_Change(); });
    connect(AttachmentsListbox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // For a scroll area such as this table Qt gives the position in viewport coordinates, so
        // the viewport maps it to the screen.
        AttachmentsListbox_ConstructContextualMenu(AttachmentsListbox->viewport()->mapToGlobal(at));
    });
    connect(NameField, &QLineEdit::textChanged, this, [this] { NameField_TextChange(); });
    connect(KeyField, &QLineEdit::textChanged, this, [this] { KeyField_TextChange(); });
    connect(SelectButton, &QPushButton::clicked, this, [this] { SelectButton_Action(); });
    connect(AttachButton, &QPushButton::clicked, this, [this] { AttachButton_Action(); });
    connect(DetachButton, &QPushButton::clicked, this, [this] { DetachButton_Action(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Action(); });
}

// ---- the list ---------------------------------------------------------------------------------

void WAttachments::SetFields() {
    // Set before the checks on dbm, so the column titles stand even when there is nothing to list.
    AttachmentsHeader->SetHeader(QStringLiteral("Database,Name"), AttachmentsListbox);
    if (!dbm) return;
    const auto rs = dbm->SQLSelect(QStringLiteral("SELECT path, name FROM attachments;"));
    if (!rs) return;
    // IdxField counts from 1, in the order of the SELECT: 1 is the path, 2 the name.
    for (; !rs->AfterLastRow(); rs->MoveNext()) addRow(rs->IdxField(1).StringValue(), rs->IdxField(2).StringValue());
}

// The row count before the insert is the index of the new last row. The table takes ownership of
// both items.
void WAttachments::addRow(const QString& path, const QString& name) {
    const int row = AttachmentsListbox->rowCount();
    AttachmentsListbox->insertRow(row);
    AttachmentsListbox->setItem(row, 0, new QTableWidgetItem(path));
    AttachmentsListbox->setItem(row, 1, new QTableWidgetItem(name));
    paintRows();
}

// Rows keep their colour by position, so every change of the rows paints them again.
void WAttachments::paintRows() {
    for (int row = 0; row < AttachmentsListbox->rowCount(); ++row)
        for (int column = 0; column < 2; ++column)
            if (QTableWidgetItem* item = AttachmentsListbox->item(row, column))
                item->setBackground(AttachmentsListbox_CellBackgroundPaint(row));
}

// Rows 0, 1, 2 are blue, white, blue. When row 0 is removed, the old row 1 becomes row 0 and has
// to turn from white to blue.
QColor WAttachments::AttachmentsListbox_CellBackgroundPaint(int row) {
    return row % 2 == 0 ? QColor(0xED, 0xF3, 0xFE) : QColor(Qt::white);
}

// Answers -1 for no selection; callers test for >= 0 before they use the row. With single
// selection the first entry is the only one.
int WAttachments::selectedRow() const {
    const auto rows = AttachmentsListbox->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void WAttachments::AttachmentsListbox_Change() { DetachButton->setEnabled(selectedRow() >= 0); }

bool WAttachments::AttachmentsListbox_ConstructContextualMenu(const QPoint& globalPos) {
    PopupItem item;
    item.text = item.name = QStringLiteral("Detach database");
    // The menu acts on the row selected when the item is chosen, not on the position clicked. The
    // result is true whether or not something was chosen.
    const auto chosen = UiService::instance().popupMenu(AttachmentsListbox, globalPos, {item});
    if (chosen) AttachmentsListbox_ContextualMenuAction();
    return true;
}

bool WAttachments::AttachmentsListbox_ContextualMenuAction() {
    const int row = selectedRow();
    return row >= 0 && DoDetach(row);
}

// ---- the form ---------------------------------------------------------------------------------

void WAttachments::CheckAttachEnabledButton() {
    // The test is on ChosenFile, the string the engine gets, not on the text shown in PathField.
    AttachButton->setEnabled(!ChosenFile.isEmpty() && !NameField->text().isEmpty());
}

void WAttachments::NameField_TextChange() { CheckAttachEnabledButton(); }
// The key is optional and has no part in the rule, so typing one does not change the button.
void WAttachments::KeyField_TextChange() { CheckAttachEnabledButton(); }

void WAttachments::SelectButton_Action() {
    ChosenFile = UiService::instance().chooseOpenFile(this, QString(), QString(), QString());
    // PathField shows the path as FixedPath gives it, while ChosenFile keeps the chooser's own
    // string for the engine.
    if (!ChosenFile.isEmpty()) PathField->setText(Utils::FixedPath(ChosenFile));
    // Needed here because ChosenFile is a plain member and no signal tells the button that it
    // changed.
    CheckAttachEnabledButton();
}

void WAttachments::AttachButton_Action() {
    // Without a connection, or when Local() answers null, the click does nothing.
    SQLiteConnection* sqlite = db ? db->Local() : nullptr;
    if (!sqlite || ChosenFile.isEmpty()) return;
    // The engine attaches no file inside a transaction; the message names the user's.
    if (MaintenanceSupport::refusedInTransaction(db, this, QStringLiteral("attach the database"))) return;
    const QString name = NameField->text();
    // A key is tried as File > Open tries it, so a file the program encrypted attaches with
    // its password whichever cipher it was given.
    const QString key = KeyField->text();
    QString why;
    // An empty key goes straight to the engine with a default DatabaseKey; any other goes through
    // KeyedAttach, which reports its reason in why. That is why the error box below picks its text
    // by whether the key is empty.
    const KeyedAttach::Result attached =
        key.isEmpty() ? (sqlite->AttachDatabase(ChosenFile, name, DatabaseKey{}) ? KeyedAttach::Result::Attached
                                                                                : KeyedAttach::Result::Failed)
                      : KeyedAttach::attach(*sqlite, ChosenFile, name, key, why, this);
    // Stopped is no error: no box is shown, and the form stays filled for another try.
    if (attached == KeyedAttach::Result::Stopped) return;
    if (attached != KeyedAttach::Result::Attached) {
        Dialogs::ShowError(QStringLiteral("Attach database error."), key.isEmpty() ? sqlite->ErrorMessage() : why);
        return;
    }
    // Read before the fields are cleared. The list and the table both keep this displayed path.
    const QString path = PathField->text();
    addRow(path, name);
    if (dbm) dbm->SQLExecute(QStringLiteral("INSERT INTO attachments (path, name) VALUES (?, ?);"),
                             {SqlValue(path), SqlValue(name)});
    // Cleared before the fields: each clear that changes a text runs CheckAttachEnabledButton,
    // which then already finds no file and turns Attach off.
    ChosenFile.clear();
    KeyField->clear();
    NameField->clear();
    PathField->clear();
    CheckAttachEnabledButton();
}

// The schema name in column 1 identifies the attachment; the path is not used. False also covers a
// missing item, a missing connection and an open transaction.
bool WAttachments::DoDetach(int index) {
    QTableWidgetItem* item = AttachmentsListbox->item(index, 1);
    SQLiteConnection* sqlite = db ? db->Local() : nullptr;
    if (!item || !sqlite) return false;
    if (MaintenanceSupport::refusedInTransaction(db, this, QStringLiteral("detach the database"))) return false;
    const QString name = item->text();
    sqlite->DetachDatabase(name);
    if (sqlite->Error()) {
        Dialogs::ShowError(QStringLiteral("Detach database error."), sqlite->ErrorMessage());
        return false;
    }
    if (dbm) dbm->SQLExecute(QStringLiteral("DELETE FROM attachments WHERE name=?;"), {SqlValue(name)});
    // This deletes the row's items, so item must not be used after it.
    AttachmentsListbox->removeRow(index);
    paintRows();
    // Sets the Detach button by the selection as it is after the removal.
    AttachmentsListbox_Change();
    return true;
}

void WAttachments::DetachButton_Action() {
    const int row = selectedRow();
    // The result can be dropped because DoDetach shows the engine's error itself.
    if (row >= 0) DoDetach(row);
}

void WAttachments::OKButton_Action() { accept(); }

#include "moc_WAttachments.cpp"
