// The table designer's column grid: painting, clicks on the type indicator and the badges,
// the cell editor for check, default, collation and foreign key, in-place editing, adding,
// removing and dragging rows, and the badges' tool tips.

#include "designers/WTable.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolTip>

#include "controls/chrome/ActionBar.h"
#include "controls/chrome/PushButtonFixed.h"
#include "controls/popover/PopOverControl.h"
#include "platform/VisibleText.h"
#include "platform/UiService.h"
#include "schema/Constraint.h"

namespace {

// Rows count from 0, so the first row of the grid is a tinted one.
const QColor kEvenRow(0xED, 0xF3, 0xFE);

// Paints the grid's cells: row colours, bold names, the type menu's indicator and the
// constraint badges in place of the flags text.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the whole cell without calling the base class, so the style's own extras, such as a
    // focus frame, do not appear, and selection colours have to be chosen here.
    void paint(QPainter* g, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        g->fillRect(r, selected ? option.palette.highlight().color() : (index.row() % 2 == 0 ? kEvenRow : Qt::white));
        g->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        QFont font = option.font;
        if (index.column() == 0) font.setBold(true);
        g->setFont(font);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (index.column() == 2) {
            Constraint::Flags flags{};
            const QStringList fields = text.split(QLatin1Char('|'));
            // Fields that are absent or hold anything but 1 read as off: "1|0|0|1" sets flags 0
            // and 3 and leaves the other six false.
            for (int i = 0; i < 8; ++i) flags[i] = i < fields.size() && fields[i].trimmed() == QLatin1String("1");
            g->save();
            // The badges start 8 pixels into the cell. The click test subtracts 10, the tool tip
            // test 11 and the pop-over's anchor adds 10, so moving the badges means adjusting
            // those places too.
            g->translate(r.x() + 8, r.y());
            Constraint::Draw(*g, r.height(), flags);
            g->restore();
            return;
        }
        QRect textRect = r.adjusted(4, 0, -2, 0);
        if (index.column() == 1) {
            // The type menu's indicator: a small down arrow in the cell's last 20 pixels.
            const int cx = r.right() - 10, cy = r.center().y();
            QPolygon arrow;
            arrow << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 3);
            g->save();
            g->setRenderHint(QPainter::Antialiasing);
            g->setBrush(QColor(0x55, 0x55, 0x55));
            g->setPen(Qt::NoPen);
            g->drawPolygon(arrow);
            g->restore();
            // Ends the text before the arrow, so a long type name does not run under it.
            // TableListbox_CellClick tests the same 20 pixels.
            textRect.setRight(r.right() - 20);
        }
        g->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    }
};

// The flags are set from nothing, not added to Qt's defaults, so an item cannot be dragged,
// dropped on or checked by the view itself.
QTableWidgetItem* item(const QString& text, bool editable) {
    auto* it = new QTableWidgetItem(text);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) f |= Qt::ItemIsEditable;
    it->setFlags(f);
    return it;
}

}  // namespace

// setItemDelegate does not take ownership; the grid as parent is what deletes the delegate.
void WTable::installGridDelegate() { mGrid->setItemDelegate(new GridDelegate(mGrid)); }

QStringList WTable::TypeMenuEntries() {
    return {"TEXT", "INTEGER", "REAL", "BLOB", "-", "VARCHAR", "SMALLINT", "FLOAT", "DOUBLE", "BOOLEAN",
            "CURRENCY", "DATE", "TIME", "TIMESTAMP", "BINARY"};
}

// ---- the grid mirrors the design's rows ----------------------------------------------------

void WTable::fillGrid() {
    mFilling = true;
    // The row count is set first, because setItem ignores a cell that lies outside the table.
    mGrid->setRowCount(int(mDesign.rows.size()));
    for (int r = 0; r < mDesign.rows.size(); ++r) fillRow(r);
    mFilling = false;
}

void WTable::fillRow(int r) {
    // The former value is put back at the end instead of false, so a call from fillGrid does not
    // end the fill after its first row.
    const bool was = mFilling;
    mFilling = true;
    const TableColumnRow& row = mDesign.rows[r];
    // The order here is the grid's column order: 0 name, 1 type, 2 the flags that GridDelegate
    // paints, then the four hidden texts. Just the first two are made editable. setItem deletes
    // the item it replaces, so item pointers do not survive a refill.
    const QStringList cells{row.name, row.type, row.flags, row.check, row.defaultValue, row.collation, row.foreignKey};
    for (int c = 0; c < 7; ++c) mGrid->setItem(r, c, item(cells[c], c < 2));
    mGrid->item(r, 0)->setData(Qt::UserRole, row.tag);
    mFilling = was;
}

void WTable::TableListbox_CellTextChange(int r, int column) {
    // The grid's row number is used directly as the index into the design, so both must hold the
    // same rows in the same order.
    if (r < 0 || r >= mDesign.rows.size() || column > 1) return;
    const QString text = mGrid->item(r, column)->text();
    (column == 0 ? mDesign.rows[r].name : mDesign.rows[r].type) = text;
    UpdateSQL();
}

// ---- clicks -----------------------------------------------------------------------------------

bool WTable::TableListbox_CellClick(int r, int column, int x, int y) {
    // True tells eventFilter to swallow the press. While the cell editor is open this keeps the
    // selection still and stops a second editor from opening.
    if (PopOverControlVisible) return true;
    if (column == 1) {
        // With the column 110 wide, a press at x 91 or beyond opens the menu; one at 90 or less
        // goes on to the view for selecting and editing.
        if (x <= mGrid->columnWidth(1) - 20) return false;
        openTypeMenu(r);
        return true;
    }
    if (column == 2) {
        // Of a row 22 pixels high, y from 5 to 21 counts as the badge band; a press above it goes
        // on to the view and selects the row.
        if (y <= 4 || y > 21) return false;
        const int badge = Constraint::IndexByX(x - 10);
        // IndexByX counts badges from 0 and DoClickConstraint from 1. A press between badges
        // answers -1 and changes nothing, yet is still swallowed.
        if (badge != -1) DoClickConstraint(r, badge + 1);
        return true;
    }
    return false;
}

void WTable::openTypeMenu(int r) {
    QList<PopupItem> items;
    for (const QString& entry : TypeMenuEntries()) {
        PopupItem it;
        it.text = entry;
        it.name = entry;
        items << it;
    }
    const auto chosen = UiService::instance().popupMenu(this, QCursor::pos(), items);
    if (chosen && r < mDesign.rows.size()) {
        mDesign.rows[r].type = chosen->text;
        // fillRow runs under mFilling, so the new type does not come back through itemChanged; the
        // design is written directly above and UpdateSQL is called by hand.
        fillRow(r);
    }
    UpdateSQL();
}

void WTable::DoClickConstraint(int r, int badge) {
    if (r < 0 || r >= mDesign.rows.size()) return;
    // Badges 1 to 4 are plain switches and take effect at once. For 5 to 8 this method just opens
    // the editor, and the change arrives later in ListBoxCellUpdateCallback.
    if (badge >= 1 && badge <= 4) {
        DoSetBoolContraint(r, badge, !mDesign.rows[r].flag(badge));
        UpdateSQL();
        return;
    }
    static const char* const kTitles[] = {"Check Constraint", "Default Constraint", "Collate Constraint", "Foreign Key"};
    if (badge < 5 || badge > 8) return;
    auto data = std::make_shared<CellData>();
    data->row = r;
    data->column = 2;
    // The badge number travels in tag and comes back to both callbacks; it picks the text cell and
    // the flag to write. The title is found at badge - 5, so badge 6 gives "Default Constraint".
    data->tag = badge;
    data->userData = QString::fromLatin1(kTitles[badge - 5]);
    data->currentValue = *mDesign.rows[r].textCell(badge);
    data->buttonLabel = QStringLiteral("Save");
    data->listBoxTag = 1;
    data->listBoxLeft = mGrid->x();
    data->listBoxTop = mGrid->y();
    data->listBoxWidth = mGrid->width();
    data->listBoxHeight = mGrid->height();
    data->listBoxHeaderSize = 0;
    data->w = this;
    data->disableLoadSaveButtons = true;
    // Badges 6 and 7 are the two tags for which EditCellPopControl_ShowCustomPopUp has a menu of
    // ready values; the conditions must change together.
    data->hasActionMenu = data->showCustomPopUp = badge == 6 || badge == 7;
    data->foreignKeyPopOver = badge == 8;
    if (badge == 8) {
        data->db = mDesign.db;
        data->tableName = mDesign.tableName;
    }
    // The pop-over points at the badge that was clicked.
    const QRect cell = mGrid->visualRect(mGrid->model()->index(r, 2));
    // Badges are taken as 24 pixels apart: badge 6 gives 10 + 24 * 5 + 10 = 140 pixels from the
    // cell's left edge. The point is mapped to the window because the pop-over is its child, not
    // the grid's.
    const QPoint at = mGrid->viewport()->mapTo(this, QPoint(cell.x() + 10 + 24 * (badge - 1) + 10, cell.center().y()));
    TooltipSet(QString());
    // Set before the pop-over shows; the update and cancel callbacks both undo this and the button
    // change.
    PopOverControlVisible = true;
    FixDefaultButtons(false);
    mPopOver->raise();
    mPopOver->ShowPopOverAtMouseClick(
        data, at.x(), at.y(), [this](const CellDataPtr& d) { ListBoxCellUpdateCallback(d); },
        [this](qint64 tag) { ListBoxCellCancelCallback(tag); }, {});
}

// Position counts from 1. The preview is left alone, so callers follow with UpdateSQL.
void WTable::DoSetBoolContraint(int r, int position, bool value) {
    if (r < 0 || r >= mDesign.rows.size()) return;
    mDesign.rows[r].setFlag(position, value);
    fillRow(r);
}

void WTable::FixDefaultButtons(bool value) {
    mSave->setDefault(value);
    // autoDefault goes as well, since a dialog lets such a button act as the default when Enter is
    // pressed, and Enter in the cell editor would then start a save.
    mSave->setAutoDefault(value);
}

void WTable::ListBoxCellUpdateCallback(const CellDataPtr& data) {
    // Reset before the early returns below; otherwise an unchanged value would leave the grid
    // swallowing clicks and Save without its default role.
    PopOverControlVisible = false;
    FixDefaultButtons(true);
    if (!data || !data->changed) return;
    const int r = int(data->row);
    if (r < 0 || r >= mDesign.rows.size()) return;
    if (QString* cell = mDesign.rows[r].textCell(int(data->tag))) *cell = data->newValue;
    // The flag follows the text: entering NOCASE for badge 7 lights it, and clearing the text
    // turns it off. The text must be stored first, because the fillRow inside this call copies it
    // into the hidden column.
    DoSetBoolContraint(r, int(data->tag), !data->newValue.isEmpty());
    UpdateSQL();
}

void WTable::ListBoxCellCancelCallback(qint64) {
    PopOverControlVisible = false;
    FixDefaultButtons(true);
}

// A cancelled menu and a tag without a menu both answer an empty string.
QString WTable::EditCellPopControl_ShowCustomPopUp(qint64 tag) {
    QStringList entries;
    if (tag == 6) entries = {"NULL", "CURRENT_TIME", "CURRENT_DATE", "CURRENT_TIMESTAMP"};
    else if (tag == 7) entries = {"BINARY", "NOCASE", "RTRIM"};
    else return QString();
    QList<PopupItem> items;
    for (const QString& e : entries) {
        PopupItem it;
        it.text = it.name = e;
        items << it;
    }
    const auto chosen = UiService::instance().popupMenu(this, QCursor::pos(), items);
    return chosen ? chosen->text : QString();
}

void WTable::TooltipSet(const QString& text) {
    // Mouse moves call this again and again; an unchanged text returns here so the tip is not
    // shown anew at each pixel.
    if (text == mTooltipText) return;
    mTooltipText = text;
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(QCursor::pos() + QPoint(-6, 15), Text::plainToolTip(text), mGrid);
}

// ---- rows -------------------------------------------------------------------------------------

void WTable::TableListbox_Change() {
    // The current row can remain set after the selection is cleared, so both are tested.
    mActionBar->RemoveButtonEnabled = mGrid->currentRow() >= 0 && !mGrid->selectedItems().isEmpty();
    mActionBar->update();
}

void WTable::TableActionBar_AddButtonPressed() {
    const int r = mDesign.addColumn();
    // The grid must grow before fillRow, which reads back the new name item to store the tag on
    // it.
    mGrid->setRowCount(int(mDesign.rows.size()));
    fillRow(r);
    mSave->setEnabled(CheckEnable());
    UpdateSQL();
}

void WTable::TableActionBar_RemoveButtonPressed() {
    const int r = mGrid->currentRow();
    if (r < 0 || r >= mDesign.rows.size() || mGrid->selectedItems().isEmpty()) return;
    // Design and grid drop the same index, which keeps the grid's row numbers valid as design
    // indexes.
    mDesign.removeColumn(r);
    mFilling = true;
    mGrid->removeRow(r);
    mFilling = false;
    mSave->setEnabled(CheckEnable());
    UpdateSQL();
}

bool WTable::TableListbox_DragReorderRows(int newPosition) {
    // The row to move is the grid's current one, so a caller has to select it first, as the
    // release branch of eventFilter does.
    const int from = mGrid->currentRow();
    if (from < 0 || from >= mDesign.rows.size() || newPosition == from) return false;
    if (!mDesign.moveColumn(from, newPosition)) return false;
    // A move shifts the rows between the two places as well, so the whole grid is filled again
    // before the moved row is selected.
    fillGrid();
    mGrid->selectRow(newPosition);
    UpdateSQL();
    return true;
}

// ---- mouse over the grid ----------------------------------------------------------------------

bool WTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched != mGrid->viewport()) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QModelIndex index = mGrid->indexAt(e->position().toPoint());
        if (!index.isValid() || e->button() != Qt::LeftButton) break;
        const QRect cell = mGrid->visualRect(index);
        // TableListbox_CellClick expects positions measured from the cell's own corner.
        const QPoint p = e->position().toPoint() - cell.topLeft();
        if (TableListbox_CellClick(index.row(), index.column(), p.x(), p.y())) return true;
        // A press that was not swallowed arms a possible drag; breaking out still lets the view
        // select the row or start editing.
        mDragFrom = index.row();
        mDragStart = e->position().toPoint();
        mDragging = false;
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (mDragFrom >= 0 && (e->buttons() & Qt::LeftButton)) {
            if ((e->position().toPoint() - mDragStart).manhattanLength() >= QApplication::startDragDistance())
                mDragging = true;
            // Once the start distance is passed, moves are kept from the view, which would
            // otherwise shift the selection. mDragging stays set even if the pointer returns to
            // its start.
            if (mDragging) return true;
            break;
        }
        if (PopOverControlVisible) break;
        const int w = mGrid->columnWidth(0) + mGrid->columnWidth(1);
        const int x = e->position().toPoint().x();
        const int r = mGrid->rowAt(e->position().toPoint().y());
        // The constraints column begins where the first two end: with w = 350, a pointer at x 385
        // asks TagByX for 385 - 350 - 11 = 24.
        if (x < w || r < 0 || r >= mGrid->rowCount()) TooltipSet(QString());
        else TooltipSet(Constraint::TagByX(x - w - 11));
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (mDragging) {
            int target = mGrid->rowAt(e->position().toPoint().y());
            // rowAt answers -1 outside the rows, and the drop then goes to the last place, 4 in a
            // grid of five rows.
            if (target < 0) target = mGrid->rowCount() - 1;
            mDragging = false;
            // Selecting the dragged row makes it the current one, which
            // TableListbox_DragReorderRows reads as its source. A drop on the same row changes
            // nothing there.
            mGrid->selectRow(mDragFrom);
            mDragFrom = -1;
            TableListbox_DragReorderRows(target);
            return true;
        }
        mDragFrom = -1;
        break;
    }
    case QEvent::Leave: TooltipSet(QString()); break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}
