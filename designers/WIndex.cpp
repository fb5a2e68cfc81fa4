/*
 * Turns a name, a table, a set of ticked columns and a Unique flag into one index statement,
 * previews it and runs it. Edits to the controls end in DoPreviewSQL, which builds the statement
 * again and switches Save on or off; choosing a table refills the column list first. The controls
 * themselves hold the choices, so preview and save both read them through BuildIndex and no second
 * copy has to be kept in step. The database is held by reference and must outlive the window.
 */
#include "designers/WIndex.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/dialogs/DialogKit.h"
#include "designers/DesignerKit.h"
#include "designers/ObjectStatements.h"
#include "editors/SQLiteEditField.h"
#include "platform/EdgeLocks.h"
#include "platform/UiService.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/Database.h"
#include "schema/DatabaseExtensions.h"

// The order matters: controls first, then the connections, then SetPanel, which ends in
// TablePopup_Change and so touches the column list, the preview and Save.
WIndex::WIndex(Database& database, QWidget* parent) : QDialog(parent), db(database) {
    setWindowTitle(QStringLiteral("Index Creator"));
    resize(458, 464);
    setMinimumSize(400, 400);
    setSizeGripEnabled(true);
    mLocks = new EdgeLocks(this);
    using E = EdgeLocks;

    auto* title = DialogKit::label(this, QStringLiteral("Index name:"), QRect(0, 18, 100, 15),
                                   DialogKit::systemFont(true), Qt::AlignRight);
    mLocks->lock(title, E::Left | E::Top);
    NameField = new QLineEdit(this);
    NameField->setFont(DialogKit::smallSystemFont());
    NameField->setGeometry(115, 14, 323, 22);
    mLocks->lock(NameField, E::Left | E::Top | E::Right);
    auto* tableLabel = DialogKit::label(this, QStringLiteral("Table:"), QRect(0, 48, 100, 15),
                                        DialogKit::systemFont(true), Qt::AlignRight);
    mLocks->lock(tableLabel, E::Left | E::Top);
    TablePopup = new QComboBox(this);
    TablePopup->setFont(DialogKit::smallSystemFont(true));
    TablePopup->setGeometry(115, 46, 218, 22);
    mLocks->lock(TablePopup, E::Left | E::Top);
    UniqueCheckBox = new QCheckBox(QStringLiteral("Unique"), this);
    UniqueCheckBox->setFont(DialogKit::systemFont());
    UniqueCheckBox->setGeometry(345, 47, 93, 20);
    mLocks->lock(UniqueCheckBox, E::Left | E::Right);
    mLocks->lock(DialogKit::separator(this, QRect(20, 77, 418, 4)), E::Left | E::Top | E::Right);
    auto* header = DialogKit::label(this, QStringLiteral(" Columns"), QRect(20, 93, 418, 20),
                                    DialogKit::smallSystemFont(true), Qt::AlignLeft | Qt::AlignVCenter);
    mLocks->lock(header, E::Left | E::Top | E::Right);
    FieldsListBox = DesignerKit::columnList(this, true);
    FieldsListBox->setFont(DialogKit::smallSystemFont());
    FieldsListBox->setGeometry(20, 112, 418, 194);
    mLocks->lock(FieldsListBox, E::Left | E::Top | E::Right | E::Bottom);
    PreviewSQL = DesignerKit::sqlField(this, true);
    PreviewSQL->setGeometry(20, 318, 418, 94);
    mLocks->lock(PreviewSQL, E::Left | E::Right | E::Bottom);
    CancelButton = DialogKit::button(this, QStringLiteral("Cancel"), 266, 424, 80);
    SaveButton = DialogKit::button(this, QStringLiteral("Save"), 358, 424, 80);
    mLocks->lock(CancelButton, E::Right | E::Bottom);
    mLocks->lock(SaveButton, E::Right | E::Bottom);
    SaveButton->setDefault(true);
    SaveButton->setEnabled(false);

    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    connect(NameField, &QLineEdit::textChanged, this, [this] { DoPreviewSQL(); });
    connect(UniqueCheckBox, &QCheckBox::toggled, this, [this] { DoPreviewSQL(); });
    connect(FieldsListBox, &QListWidget::itemChanged, this, [this] { DoPreviewSQL(); });
    // Rows dragged into another order change the statement: the preview follows at once.
    connect(FieldsListBox->model(), &QAbstractItemModel::rowsMoved, this, [this] { DoPreviewSQL(); });
    // A drop that the view carries out as an insert and a removal emits rowsInserted instead of
    // rowsMoved, so both signals are connected.
    connect(FieldsListBox->model(), &QAbstractItemModel::rowsInserted, this, [this] { DoPreviewSQL(); });
    connect(TablePopup, &QComboBox::currentIndexChanged, this, [this] { TablePopup_Change(); });

    SetPanel();
    DialogKit::centreOnScreen(this);
}

QString WIndex::TablesUnreadableText() {
    return QStringLiteral("The tables of this database could not be read, so none can be chosen. Another "
                          "program may be changing the database; close this window and try again.");
}

void WIndex::SetPanel() {
    QStringList tables;
    // The error text is taken straight after this read, because TablePopup_Change below may run
    // another query on the same connection.
    Quietly(db, [&] { return DatabaseExtensions::GetTables(db, tables); });
    // An empty list must not pass for a database without tables (another program holding
    // the database locked, say): the window says why it has none.
    const QString error = db.Error() ? db.ErrorMessage() : QString();
    // Blocked so that clear and addItems do not read columns for passing selections;
    // TablePopup_Change is called once by hand when the final index is set.
    const QSignalBlocker block(TablePopup);
    TablePopup->clear();
    TablePopup->addItems(tables);
    TablePopup->setCurrentIndex(tables.isEmpty() ? -1 : 0);
    // A combo box shows its placeholder while its index is -1, which is the case when no table was
    // added.
    TablePopup->setPlaceholderText(error.isEmpty() ? QString() : QStringLiteral("(not readable)"));
    TablePopup_Change();
    if (!error.isEmpty()) {
        MessageBoxRequest request;
        request.title = windowTitle();
        request.text = TablesUnreadableText();
        request.explanation = error;
        request.icon = MessageBoxRequest::Warning;
        // The constructor calls SetPanel before this window is on screen, so the box is given the
        // parent widget as its owner.
        UiService::instance().messageBox(parentWidget(), request);
    }
}

void WIndex::TablePopup_Change() {
    {
        // This holds back the list widget's own itemChanged. The model is a separate object whose
        // rowsInserted still reaches DoPreviewSQL during the fill, so the call after this block is
        // what leaves preview and Save matching the finished list.
        const QSignalBlocker block(FieldsListBox);
        QStringList columns;
        if (!TablePopup->currentText().isEmpty())
            Quietly(db, [&] { return DatabaseExtensions::GetTableColumns(db, TablePopup->currentText(), columns); });
        // With no table chosen the query is skipped and the list is filled from an empty set of
        // columns.
        DesignerKit::fillColumns(*FieldsListBox, columns);
    }
    DoPreviewSQL();
}

// The name is not trimmed: a single space counts as a name.
bool WIndex::SanityCheck() const {
    if (TablePopup->currentText().isEmpty()) return false;
    if (NameField->text().isEmpty()) return false;
    return !DesignerKit::checkedColumns(*FieldsListBox).isEmpty();
}

QString WIndex::BuildIndex() const {
    return ObjectStatements::BuildIndex(NameField->text(), TablePopup->currentText(),
                                        DesignerKit::checkedColumns(*FieldsListBox), UniqueCheckBox->isChecked());
}

// One SanityCheck result drives both controls, so incomplete choices blank the preview and disable
// Save together.
void WIndex::DoPreviewSQL() {
    const bool ok = SanityCheck();
    SaveButton->setEnabled(ok);
    PreviewSQL->setText(ok ? BuildIndex() : QString());
}

// Does not check the choices itself: SaveButton_Action calls it while Save is enabled, which
// DoPreviewSQL ties to SanityCheck.
bool WIndex::SaveIndex() {
    QString why;
    if (!ChangeScope::Execute(db, QStringLiteral("Index ") + NameField->text(), BuildIndex(), {}, why))
        return DesignerKit::DisplayError(this, why);
    return true;
}

void WIndex::SaveButton_Action() {
    // A disabled button emits no click, but this handler is public; the test stops a direct call
    // from running an incomplete statement.
    if (!SaveButton->isEnabled() || !SaveIndex()) return;
    // Name and result are set before accept, so a caller returning from exec finds them filled.
    Name = NameField->text();
    result = true;
    accept();
}

void WIndex::CancelButton_Action() {
    reject();
}

#include "moc_WIndex.cpp"
