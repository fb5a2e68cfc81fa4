// The table designer window: layout, opening in create or alter mode, the preview and Save.

#include "designers/WTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include "app/dialogs/Dialogs.h"
#include "app/dialogs/LockWait.h"
#include "controls/chrome/ActionBar.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/PushButtonFixed.h"
#include "controls/popover/PopOverControl.h"
#include "controls/popover/PopOverWidgets.h"
#include "designers/CodeField.h"
#include "editors/SQLiteEditField.h"
#include "designers/TableSave.h"
#include "formattedtext/FormattedText.h"
#include "platform/EdgeLocks.h"
#include "platform/UiService.h"
#include "platform/db/Database.h"

namespace {
// Sets the grid's row height and also the pop-over's forceBottomForYLessThan, 6 * 22 = 132 pixels,
// so changing it moves both.
constexpr int kRowHeight = 22;
}

// mDesign is constructed first and its mCreateTable picks the mode. SetUpPanel comes last because
// it writes into the controls that CreateControls makes.
WTable::WTable(Database* db, const QString& tableName, QWidget* parent)
    : QDialog(parent), mDesign(db, tableName) {
    setWindowTitle(QStringLiteral("Table Editor"));
    resize(620, 520);
    setMinimumSize(400, 300);
    setMaximumSize(32000, 32000);
    setSizeGripEnabled(true);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    CreateControls();
    if (!mDesign.mCreateTable) {
        mSave->setText(QStringLiteral("Alter"));
        setWindowTitle(QStringLiteral("Alter Table ") + tableName);
    } else {
        mNameField->setFocus();
    }
    SetUpPanel();
}

WTable::~WTable() = default;

void WTable::CreateControls() {
    mLocks = new EdgeLocks(this);
    // Positions are written for the 620 by 520 size set in the constructor before this runs: the
    // grid at 20 with width 580 leaves a margin of 20 on the right.
    const auto place = [this](QWidget* w, int l, int t, int wd, int h, int edges) {
        w->setGeometry(l, t, wd, h);
        mLocks->lock(w, edges);
    };
    using E = EdgeLocks;

    mNameLabel = new QLabel(QStringLiteral("Table Name:"), this);
    QFont bold = mNameLabel->font();
    bold.setBold(true);
    mNameLabel->setFont(bold);
    place(mNameLabel, 20, 14, 93, 20, E::Left | E::Top);

    mNameField = new QLineEdit(this);
    place(mNameField, 112, 13, 488, 22, E::Left | E::Top | E::Right);
    connect(mNameField, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The name goes into the design before the handler runs, because UpdateSQL builds the
        // statements from the design and not from the field.
        mDesign.nameField = text;
        TableNameField_TextChange();
    });

    mGrid = new QTableWidget(0, 7, this);
    place(mGrid, 20, 65, 580, 280, E::Left | E::Top | E::Right | E::Bottom);
    mGrid->horizontalHeader()->hide();
    mGrid->verticalHeader()->hide();
    mGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    mGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    mGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    mGrid->setShowGrid(false);
    mGrid->setFocusPolicy(Qt::ClickFocus);
    mGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // The name column takes the width that the fixed type (110) and constraints (226) columns
    // leave, about 580 - 336 = 244 pixels at the starting size.
    mGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    mGrid->setColumnWidth(1, 110);
    mGrid->setColumnWidth(2, 226);
    // Columns 3 to 6 carry the check, default, collation and foreign key texts that fillRow
    // writes; they are edited through the badges.
    for (int c = 3; c < 7; ++c) mGrid->setColumnHidden(c, true);
    QFont small = mGrid->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    mGrid->setFont(small);
    // An item view gets its mouse events on the viewport, so the filter must sit there. Tracking
    // delivers moves without a pressed button, which the badge tool tips need.
    mGrid->viewport()->installEventFilter(this);
    mGrid->viewport()->setMouseTracking(true);
    // itemChanged also fires when code fills cells; without the mFilling test a refill would be
    // written back into the design as if the user had typed it.
    connect(mGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!mFilling) TableListbox_CellTextChange(item->row(), item->column());
    });
    connect(mGrid, &QTableWidget::itemSelectionChanged, this, [this] { TableListbox_Change(); });

    mHeader = new HeaderListBox(this);
    place(mHeader, 20, 46, 580, 20, E::Left | E::Top | E::Right);
    mHeader->SetHeader(QStringLiteral("Name,Type,Constraints"), mGrid);

    mActionBar = new ActionBar(this);
    place(mActionBar, 20, 344, 580, 20, E::Left | E::Right | E::Bottom);
    mActionBar->hasAddButton = true;
    mActionBar->hasRemovebutton = true;
    mActionBar->AddButtonHelp = QStringLiteral("Add a column to current table");
    mActionBar->RemoveButtonHelp = QStringLiteral("Remove selected column from the table");
    // TableListbox_Change turns this on once a row is selected.
    mActionBar->RemoveButtonEnabled = false;
    mActionBar->AddButtonPressed = [this] { TableActionBar_AddButtonPressed(); };
    mActionBar->RemoveButtonPressed = [this] { TableActionBar_RemoveButtonPressed(); };

    mSQLField = CodeField::MakeSQLField(this);
    place(mSQLField, 20, 376, 580, 91, E::Left | E::Right | E::Bottom);

    mCancel = new PushButtonFixed(QStringLiteral("Cancel"), this);
    place(mCancel, 428, 480, 80, 20, E::Right | E::Bottom);
    connect(mCancel, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    mSave = new PushButtonFixed(QStringLiteral("Create"), this);
    place(mSave, 520, 480, 80, 20, E::Right | E::Bottom);
    mSave->setDefault(true);
    mSave->setEnabled(false);
    connect(mSave, &QPushButton::clicked, this, [this] { SaveButton_Action(); });

    mPopOver = new PopOverControl(this);
    // Parked outside the window and hidden until a badge click in DoClickConstraint places it.
    mPopOver->setGeometry(-1000, -1000, PopOverControl::kWidth, PopOverControl::kHeight);
    mPopOver->hide();
    mPopOver->forceBottomForYLessThan = 6 * kRowHeight;
    mPopOver->ShowCustomPopUp = [this](qint64 tag) { return EditCellPopControl_ShowCustomPopUp(tag); };
    // RTF or HTML alone reads as the code fields read it, within the same limits.
    mPopOver->DataField()->PlainTextOf = &FormattedText::plainTextWithinLimits;
    installGridDelegate();
}

void WTable::SetUpPanel() {
    if (mDesign.mCreateTable) return;
    // mFilling makes TableNameField_TextChange return early, so the statements are not built
    // before the grid is filled. The field's connection still copies the name into the design.
    mFilling = true;
    mNameField->setText(mDesign.tableName);
    mFilling = false;
    // When the table's details could not be loaded, the grid stays empty and Save off, and the
    // connection's error text is shown, or an empty one without a connection.
    if (!mDesign.loaded()) {
        const QString why = mDesign.db ? mDesign.db->ErrorMessage() : QString();
        Dialogs::ShowError(QStringLiteral("Table Details Error"), why, this);
        mSave->setEnabled(false);
        return;
    }
    fillGrid();
    UpdateSQL();
}

// The last step of an edit: whoever changes mDesign must call this, or preview and Save keep
// describing the former state. Save is enabled exactly when the built text is not empty.
void WTable::UpdateSQL() {
    mPreview = mDesign.BuildSQL();
    mSQLField->setText(mPreview);
    mSave->setEnabled(!mPreview.isEmpty());
}

void WTable::TableNameField_TextChange() {
    if (mFilling) return;
    // UpdateSQL sets the button again from the preview text, so its answer is the one that lasts.
    mSave->setEnabled(CheckEnable());
    UpdateSQL();
}

void WTable::SaveButton_Action() {
    // On failure the message has already been shown by DoExecuteSQL, and the window stays as it
    // is.
    if (!DoExecuteSQL()) return;
    result = true;
    hide();
    // isModal reads the modality setting, which hide does not change, so the test still works
    // here. done sets the code that exec returns; a window shown without exec needs just the hide.
    if (isModal()) done(QDialog::Accepted);
}

void WTable::CancelButton_Action() {
    mPopOver->HidePopOver();
    hide();
    if (isModal()) done(QDialog::Rejected);
}

bool WTable::DoExecuteSQL() {
    if (!mDesign.db) return DisplayError(QStringLiteral("There is no open database."));
    TableSave::Outcome outcome;
    {
        // The inner block ends the LockWait before DisplayError opens its message box, so the wait
        // covers the run alone.
        LockWait wait(this, mDesign.db);
        // The statements come from the design's own list, not from the text in the preview field.
        outcome = TableSave::Run(*mDesign.db, mDesign.mSQL);
    }
    if (!outcome.ok) return DisplayError(outcome.message);
    return true;
}

// Answers false in every case, so a caller can report a failure and return it in one statement.
bool WTable::DisplayError(const QString& message) {
    QApplication::beep();
    MessageBoxRequest request;
    request.title = Dialogs::boxTitle();
    request.text = message;
    request.icon = MessageBoxRequest::Warning;
    UiService::instance().messageBox(this, request);
    return false;
}

void WTable::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The null test covers a resize that arrives before CreateControls has made the field.
    if (mSQLField) mSQLField->resize();
}
