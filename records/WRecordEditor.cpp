/*
 * Edits one table row through a RecordModel that holds the field values, while the widgets only
 * display them and pass changes on. Selecting a list row runs RowListbox_Change, which empties the
 * value editor and then binds it to the field through SetCurrentRow; typed text goes back to the
 * model in DataField_TextChanged. mCurrentRow is the state these steps share: at -1 the editor is
 * unbound and text changes are ignored, so code that fills the editor for display does so while it
 * is -1. Moves to another row and the Save button go through SaveRecord first and stop when it
 * returns false.
 */
#include "records/WRecordEditor.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "app/dialogs/DialogKit.h"
#include "app/util/SqlTextHelpers.h"
#include "app/util/StripedRows.h"
#include "controls/chrome/ActionBar.h"
#include "controls/chrome/ActionBarButton.h"
#include "controls/chrome/Splitter.h"
#include "controls/popover/HexView.h"
#include "controls/popover/ValuePicture.h"
#include "editors/SimpleEditField.h"
#include "formattedtext/FormattedText.h"
#include "platform/EdgeLocks.h"
#include "platform/UiService.h"
#include "platform/db/OpenDatabases.h"
#include "records/RecordFields.h"
#include "records/RecordModel.h"

WRecordEditor::WRecordEditor(Database& db, const QString& table, const QString& rowid, const TextEncoding& encoding,
                             QWidget* parent)
    : QDialog(parent), mEncoding(encoding), mModel(std::make_unique<RecordModel>(db, table, encoding)) {
    SystemBeep = [] { QApplication::beep(); };
    setWindowTitle(QStringLiteral("Record Editor"));
    resize(584, 534);
    setMinimumSize(500, 500);
    setSizeGripEnabled(true);
    mLocks = new EdgeLocks(this);
    using E = EdgeLocks;

    HeaderListbox = new RecordHeader(*mModel, this);
    HeaderListbox->setGeometry(20, 18, 544, 24);
    mLocks->lock(HeaderListbox, E::Left | E::Top | E::Right);
    RowListbox = new QTableWidget(this);
    RowListbox->setGeometry(20, 41, 544, 253);
    RowListbox->setColumnCount(3);
    RowListbox->horizontalHeader()->hide();
    RowListbox->verticalHeader()->hide();
    RowListbox->verticalHeader()->setDefaultSectionSize(26);
    RowListbox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RowListbox->setSelectionBehavior(QAbstractItemView::SelectRows);
    RowListbox->setSelectionMode(QAbstractItemView::SingleSelection);
    RowListbox->setShowGrid(false);
    RowListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RowListbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RowListbox->setFont(DialogKit::smallSystemFont());
    // The delegate and the header hold on to the model made in the initializer list, so the model
    // has to exist before the widgets are built.
    RowListbox->setItemDelegate(new RecordFieldDelegate(*mModel, RowListbox));
    // With this policy a right click arrives as customContextMenuRequested, which is connected to
    // contextMenu() below.
    RowListbox->setContextMenuPolicy(Qt::CustomContextMenu);
    RowListbox->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    RowListbox->setColumnWidth(0, 122);
    RowListbox->setColumnWidth(2, 78);
    mLocks->lock(RowListbox, E::Left | E::Top | E::Right | E::Bottom);
    RecordActionBar = new ActionBar(this);
    RecordActionBar->setGeometry(20, 293, 544, 20);
    RecordActionBar->hasAddButton = true;
    RecordActionBar->AddButtonHelp = QStringLiteral("Add a row to current table");
    RecordActionBar->hasNavigationButtons = true;
    // These ids come back in RecordActionBar_CustomButtonPressed, which maps each one to a move; a
    // new id needs a branch there too.
    for (const char* id : {"F", "P", "N", "L"}) {
        auto button = std::make_shared<ActionBarButton>(QString::fromLatin1(id));
        button->isRight = true;
        RecordActionBar->AddButton(button);
    }
    mLocks->lock(RecordActionBar, E::Left | E::Right | E::Bottom);
    DataSplitter = new Splitter(this);
    DataSplitter->setGeometry(20, 312, 544, 12);
    DataSplitter->MinTopLeft = 200;
    DataSplitter->MinBottomRight = 140;
    mLocks->lock(DataSplitter, E::Left | E::Right | E::Bottom);
    DataField = RecordFields::valueField(this);
    DataField->setGeometry(20, 323, 544, 159);
    mLocks->lock(DataField, E::Left | E::Right | E::Bottom);
    HexField = new HexView(8, this);
    HexField->setObjectName(QStringLiteral("HexField"));
    // Lies exactly over DataField; showHex() switches between the two, so their geometry and locks
    // have to stay alike.
    HexField->setGeometry(DataField->geometry());
    HexField->setFrameShape(QFrame::StyledPanel);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPixelSize(12);
    HexField->setFont(courier);
    HexField->hide();
    mLocks->lock(HexField, E::Left | E::Right | E::Bottom);
    LabelCanvas = DialogKit::label(this, QStringLiteral("\u25CF Not NULL"), QRect(20, 494, 120, 20),
                                   DialogKit::smallSystemFont(), Qt::AlignLeft | Qt::AlignVCenter);
    LabelCanvas->setStyleSheet(QStringLiteral("color: #3C3C3C"));
    mLocks->lock(LabelCanvas, E::Left | E::Bottom);
    CancelButton = DialogKit::button(this, QStringLiteral("Cancel"), 392, 494, 80);
    SaveButton = DialogKit::button(this, QStringLiteral("Save"), 484, 494, 80);
    mLocks->lock(CancelButton, E::Right | E::Bottom);
    mLocks->lock(SaveButton, E::Right | E::Bottom);
    SaveButton->setDefault(true);

    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [this] { EscapeKey_Action(); });
    RecordActionBar->CustomButtonPressed = [this](const QString& id) { RecordActionBar_CustomButtonPressed(id); };
    RecordActionBar->AddButtonPressed = [this] { RecordActionBar_AddButtonPressed(); };
    connect(RowListbox, &QTableWidget::itemSelectionChanged, this, [this] { RowListbox_Change(); });
    connect(RowListbox, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { contextMenu(p); });
    DataField->TextChanged = [this](FormattedText&) { DataField_TextChanged(); };
    // The list above the splitter grows or shrinks, the value editor below it moves and
    // shrinks or grows; the action bar sits on the splitter.
    DataSplitter->Attach(RowListbox, false);
    DataSplitter->Attach(DataField, false);
    DataSplitter->Attach(HexField, false);
    DataSplitter->Moved = [this](int) { DataSplitter_Moved(); };

    if (!mModel->isUsable()) {
        // Neither rows nor values are filled in for a refused table. Cancel is left out of this
        // list so the window can still be closed, and showEvent() reports the reason.
        for (QWidget* w : std::initializer_list<QWidget*>{RowListbox, RecordActionBar, DataField, SaveButton})
            w->setEnabled(false);
    } else {
        RowListbox->setRowCount(mModel->count());
        // The items are made once, since every record of the table has the same fields. Later
        // moves change only the text of column 1, through showCell().
        for (int i = 0; i < mModel->count(); ++i)
            for (int c = 0; c < 3; ++c) RowListbox->setItem(i, c, new QTableWidgetItem(c == 0 ? mModel->field(i).name : QString()));
        RowListbox->resizeColumnToContents(0);
        // Adds 20 pixels to the measured width but never goes below 122: names measuring 90 give
        // 110 and so 122, names measuring 150 give 170.
        RowListbox->setColumnWidth(0, qMax(RowListbox->columnWidth(0) + 20, 122));
        mModel->open(rowid);
        fillValues();
        UpdateStatus();
        // The selection signal is already connected, so this also loads the first field into the
        // value editor. It has to follow UpdateStatus(), which clears the selection.
        if (mModel->count() > 0) RowListbox->selectRow(0);
    }
    DialogKit::centreOnScreen(this);
}

// Defined here because the header only forward-declares RecordModel, and the unique_ptr needs the
// complete type to delete it.
WRecordEditor::~WRecordEditor() = default;

void WRecordEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!mModel->isUsable() && !mRefusalShown) {
        // Set before the message is opened, so a further show event, even one arriving while the
        // message is up, does not repeat it.
        mRefusalShown = true;
        UiService::instance().showMessage(this, QString(), mModel->error(), QString(), MessageBoxRequest::Warning);
    }
}

void WRecordEditor::fillValues() {
    for (int i = 0; i < mModel->count(); ++i) showCell(i);
    RowListbox->viewport()->update();
}

void WRecordEditor::showCell(int row) {
    if (auto* item = RowListbox->item(row, 1)) item->setText(RecordFields::cellText(mModel->field(row)));
}

// The model moves first, and when it cannot, list and editor stay as they were. UpdateStatus()
// then unbinds the editor before the new values are listed, so the old record's text cannot be
// written into the new one.
bool WRecordEditor::GoToRecord(int mode) {
    if (!mModel->GoToRecord(mode)) return false;
    UpdateStatus();
    fillValues();
    return true;
}

void WRecordEditor::UpdateStatus() {
    RowListbox->clearSelection();
    // Clearing the selection leaves Qt's current item in place, so that is reset separately;
    // NoUpdate keeps this call from selecting anything.
    RowListbox->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
    // Called directly because clearSelection() emits no change signal when nothing was selected.
    ResetCurrentRow();
    HeaderListbox->update();
}

void WRecordEditor::ResetCurrentRow() {
    // Comes first: the calls below change the editor's text, and with a row still bound
    // DataField_TextChanged would store the empty text in that field.
    mCurrentRow = -1;
    DataField->ReadOnly = false;
    showValue(QString());
    showHex(QByteArray());
}

void WRecordEditor::showHex(const QByteArray& bytes) {
    HexField->setBytes(bytes);
    // Exactly one of the two views is shown: the hex view for non-empty bytes, the value editor
    // otherwise.
    HexField->setVisible(!bytes.isEmpty());
    DataField->setVisible(bytes.isEmpty());
}

// The caret goes to the start, so typing goes in before the value.
void WRecordEditor::showValue(const QString& text) {
    DataField->setText(text);
    DataField->setInsertionPoint(0, 0, false);
}

// Expects the editor to be already emptied by ResetCurrentRow(), as RowListbox_Change does,
// because a NULL field or an empty BLOB puts nothing into it. An index outside the model leaves
// everything unchanged.
void WRecordEditor::SetCurrentRow(int row) {
    if (row < 0 || row >= mModel->count()) return;
    const RecordModel::Field& f = mModel->field(row);
    const bool blob = f.kind == RecordModel::Blob;
    DataField->ReadOnly = false;
    // The order matters: the limit check also fills the editor, and it is reached only for a text
    // value that is not NULL.
    const bool shown = f.isNull || blob || showTextWithinLimits(f.name, f.text);
    if (blob && !f.isNull) showBlobPreview(row);
    // A text that was withheld leaves the editor empty but read-only; otherwise the first key
    // typed would replace the whole stored value.
    DataField->ReadOnly = blob || !shown;
    if (!blob) DataField->setFocus();
    // Bound last, so text changes raised while the editor was being filled are not taken for
    // typing and do not mark the field as edited.
    mCurrentRow = row;
}

bool WRecordEditor::showTextWithinLimits(const QString& name, const QString& text) {
    // A value of the file past the editor's paste limits is not shown (a document costs many
    // times its text); the field keeps it as it is unless a file or NULL replaces it. Its
    // tabs count as the field holds them.
    const QString why = FormattedText::whyTextExceedsLimits(text, DataField->tabItems());
    showValue(why.isEmpty() ? text : QString());
    if (!why.isEmpty())
        FormattedText::refuseOpening(this, windowTitle(), QStringLiteral("The value of \u201C%1\u201D").arg(name), why);
    return why.isEmpty();
}

void WRecordEditor::showBlobPreview(int row) {
    const RecordModel::Field& f = mModel->field(row);
    if (f.bytes.isEmpty()) return;
    // A value is decoded once: selecting its field again reuses the picture.
    if (mPreviewRow != row || mPreviewRevision != f.revision) {
        mPreviewRow = row;
        mPreviewRevision = f.revision;
        mPreview = ValuePicture::decode(f.bytes);
    }
    // A null result is kept as well, so bytes that are no picture are not decoded again and go
    // straight to the hex view.
    if (!mPreview.isNull()) DataField->insertPicture(mPreview);
    else showHex(f.bytes);
}

// Resets before looking at the new selection, so an empty selection leaves the editor empty and
// unbound.
void WRecordEditor::RowListbox_Change() {
    const auto rows = RowListbox->selectionModel()->selectedRows();
    ResetCurrentRow();
    if (!rows.isEmpty()) SetCurrentRow(rows.first().row());
}

void WRecordEditor::DataField_TextChanged() {
    if (mCurrentRow < 0 || mCurrentRow >= mModel->count()) return;
    // A BLOB field can have a picture in the editor; writing the editor's text back would replace
    // its bytes.
    if (mModel->field(mCurrentRow).kind == RecordModel::Blob) return;
    mModel->setText(mCurrentRow, DataField->text());
    showCell(mCurrentRow);
    RowListbox->viewport()->update();
}

void WRecordEditor::contextMenu(const QPoint& pos) {
    // rowAt() gives -1 below the last row, where no menu is offered.
    const int row = RowListbox->rowAt(pos.y());
    if (row < 0) return;
    ResetCurrentRow();
    QList<PopupItem> items;
    // The tags are the action numbers DoAction() tests: 1 sets NULL, 2 loads, 3 saves. The
    // separator carries 0, which matches no action.
    items << PopupItem{QStringLiteral("Set to NULL"), QStringLiteral("1"), 1}
          << PopupItem{QStringLiteral("-"), QString(), 0}
          << PopupItem{QStringLiteral("Load from file..."), QStringLiteral("2"), 2}
          << PopupItem{QStringLiteral("Save to file..."), QStringLiteral("3"), 3};
    const auto chosen = UiService::instance().popupMenu(this, RowListbox->viewport()->mapToGlobal(pos), items);
    if (chosen) DoAction(chosen->tag.toInt(), row);
}

void WRecordEditor::DoAction(int action, int row) {
    if (row < 0 || row >= mModel->count()) return;
    // What an action puts in the value editor is for display: the editor stays unbound
    // until a field is selected again.
    ResetCurrentRow();
    const RecordModel::Field& f = mModel->field(row);
    // Taken before the action runs, so a loaded file is stored according to the kind the field had
    // until then.
    const bool blob = f.kind == RecordModel::Blob;
    if (action == 1) {
        // When the model refuses the NULL, the list keeps showing the old value.
        if (!mModel->setNull(row)) return;
        showCell(row);
        showValue(QString());
    } else if (action == 2) {
        const QString path = UiService::instance().chooseOpenFile(this, QStringLiteral("Load value from file"), QString(), QString());
        if (path.isEmpty()) return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            UiService::instance().showMessage(this, QString(), QStringLiteral("Unable to read the file."), file.errorString(),
                                              MessageBoxRequest::Warning);
            return;
        }
        const QByteArray data = file.readAll();
        const bool wasReadOnly = DataField->ReadOnly;
        DataField->ReadOnly = false;
        if (blob) {
            // A BLOB takes the file's bytes as they are, while other fields take them decoded with
            // mEncoding.
            mModel->setBlob(row, data);
            showValue(QString());
            showBlobPreview(row);
        } else {
            // The model receives the whole text before the editor's limits are checked, so a file
            // too long to display is still stored in the field and written by the next save.
            mModel->setText(row, Utils::SafeGetData(data, mEncoding, -1));
            showTextWithinLimits(f.name, mModel->field(row).text);
        }
        DataField->ReadOnly = wasReadOnly;
        showCell(row);
    } else if (action == 3) {
        const QString path = UiService::instance().chooseSaveFile(this, QStringLiteral("Save value to file"), QString(), QString());
        if (path.isEmpty()) return;
        if (const QString refusal = OpenDatabases::WriteRefusal(path); !refusal.isEmpty()) {
            UiService::instance().showMessage(this, QString(), QStringLiteral("Unable to write the file."), refusal,
                                              MessageBoxRequest::Warning);
            return;
        }
        QSaveFile file(path);
        // BLOB bytes go out unchanged and text goes out as UTF-8, whatever mEncoding is.
        const QByteArray data = blob ? f.bytes : f.text.toUtf8();
        // The target is replaced only by commit(), so a failure before it leaves an existing file
        // as it was.
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
            UiService::instance().showMessage(this, QString(), QStringLiteral("Unable to write the file."), file.errorString(),
                                              MessageBoxRequest::Warning);
    }
    RowListbox->viewport()->update();
}

// True means the caller may go on, not that something was written: it is also returned when
// nothing changed and when the user declines. Only a failed save gives false, and the message has
// then been shown.
bool WRecordEditor::SaveRecord(bool withoutAsking) {
    if (!mModel->isUsable() || !mModel->SomethingChanged()) return true;
    if (!withoutAsking) {
        const QString question = mModel->isNew()
                                     ? QStringLiteral("Do you want to add current record before continue?")
                                     : QStringLiteral("Record with rowid %1 has been modified.\nDo you want to save changes ?")
                                           .arg(mModel->rowID());
        MessageBoxRequest request;
        request.text = question;
        request.icon = MessageBoxRequest::Question;
        request.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
        request.cancelButton = 1;
        // Button 0 is Yes. No is also the cancel button, so dismissing the question counts as No,
        // and the pending move goes ahead without saving.
        if (UiService::instance().messageBox(this, request) != 0) return true;
    }
    QString message;
    // Read before Save(), after which the model need no longer count the row as new.
    const bool added = mModel->isNew();
    if (mModel->Save(message)) {
        // A stored record changes the table the window shows, however the save came about.
        reloadData = true;
        // A new row shows what the table made of it (its key, the defaults).
        if (added && mModel->open(QString::number(mModel->rowID()))) fillValues();
        HeaderListbox->update();
        return true;
    }
    if (SystemBeep) SystemBeep();
    MessageBoxRequest request;
    request.text = message;
    request.icon = MessageBoxRequest::NoIcon;
    UiService::instance().messageBox(this, request);
    return false;
}

// A failed save keeps the window open with its edits. An unchanged row passes SaveRecord() too, so
// the window then closes with reloadData set as well.
void WRecordEditor::SaveButton_Action() {
    if (!SaveRecord(true)) return;
    reloadData = true;
    accept();
}

void WRecordEditor::CancelButton_Action() { reject(); }

void WRecordEditor::EscapeKey_Action() {
    // A new row counts as a change for the moves (its save adds the row), but one whose
    // fields were never touched holds nothing to lose.
    bool edited = false;
    // The isUsable() test in the loop condition keeps a refused table's fields from being read;
    // edited stays false and Escape closes the window at once.
    for (int i = 0; mModel->isUsable() && i < mModel->count(); ++i) edited = edited || mModel->field(i).changed;
    if (!edited) {
        CancelButton_Action();
        return;
    }
    MessageBoxRequest request;
    request.text = mModel->isNew()
                       ? QStringLiteral("Do you want to add current record before continue?")
                       : QStringLiteral("Record with rowid %1 has been modified.\nDo you want to save changes ?")
                             .arg(mModel->rowID());
    request.icon = MessageBoxRequest::Question;
    request.buttons = {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")};
    request.defaultButton = 0;
    // Here dismissing the question means staying, unlike in SaveRecord(), where it means No.
    request.cancelButton = 2;
    switch (UiService::instance().messageBox(this, request)) {
    case 0: SaveButton_Action(); break;  // closes once the row is stored
    case 1: CancelButton_Action(); break;
    default: break;                      // the window stays with its changes
    }
}

void WRecordEditor::DataSplitter_Moved() {
    QRect bar = RecordActionBar->geometry();
    // The bar is 20 pixels high, so this puts its lower edge on the splitter's top: with the
    // splitter at y = 350 the bar starts at 330.
    bar.moveTop(DataSplitter->y() - 20);
    RecordActionBar->setGeometry(bar);
    // A drag changes these widgets without a window resize, so their locks are rebased on the new
    // geometry. The hidden one of DataField and HexField is included, since either may be shown
    // next.
    for (QWidget* w : std::initializer_list<QWidget*>{RowListbox, DataField, HexField, DataSplitter, RecordActionBar})
        mLocks->rebase(w);
}

void WRecordEditor::RecordActionBar_CustomButtonPressed(const QString& identifier) {
    // Asks before the move, because moving replaces the values the model holds. A failed save
    // stops here and keeps the current record on screen.
    if (!SaveRecord(false)) return;
    int mode = 0;
    if (identifier == QLatin1String("F")) mode = RecordModel::First;
    else if (identifier == QLatin1String("P")) mode = RecordModel::Previous;
    else if (identifier == QLatin1String("N")) mode = RecordModel::Next;
    else if (identifier == QLatin1String("L")) mode = RecordModel::Last;
    else return;
    // A false result means the model did not move; the beep is then the only sign, and the record
    // stays displayed.
    if (!GoToRecord(mode) && SystemBeep) SystemBeep();
}

void WRecordEditor::RecordActionBar_AddButtonPressed() {
    // Shares the question with the navigation buttons, but a failing move to the new row makes no
    // sound here.
    if (SaveRecord(false)) GoToRecord(RecordModel::New);
}

#include "moc_WRecordEditor.cpp"
