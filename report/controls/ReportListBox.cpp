/*
 * Keeps captions and keys in a ReportKeyedRows model, shows them through a delegate that hands
 * each row back to paintRow, and turns selection changes into OnKeyChanged calls. Data_Add and
 * Data_AddSeparator end in followLastKey, so filling the list also steers the selection. Selecting
 * a row, by code or by the user, leads through selectionChanged to Event_Change, which compares
 * with Last_Key and then updates it. For a refill, Sel_Store has to run while the old rows are
 * still there, and Sel_Restore after the new ones are in.
 */
#include "report/controls/ReportListBox.h"

#include <QDir>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/Exceptions.h"
#include "report/settings/NamedValues.h"
#include "report/util/ReportExtensions.h"
#include "report/util/ReportPaths.h"
#include "report/util/ReportStrings.h"

namespace {

const QString kListSeparator = QStringLiteral("-");

class ListBoxDelegate : public QStyledItemDelegate {
public:
    // The list is also the delegate's QObject parent, so the delegate is deleted with the list it
    // points to.
    explicit ListBoxDelegate(ReportListBox* list) : QStyledItemDelegate(list), mList(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        mList->paintRow(painter, option, index.row());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), mList->defaultRowHeight());
    }

private:
    ReportListBox* mList;
};

}  // namespace

// The selectionChanged connection has to come after setModel, because setModel gives the view a
// new selection model and a connection to the earlier one would stay silent.
ReportListBox::ReportListBox(QWidget* parent) : QListView(parent), mRows(new ReportKeyedRows(this)) {
    ReportControls::SetTabIndex(this, 0);
    setModel(mRows);
    setModelColumn(0);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new ListBoxDelegate(this));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Event_Change(); });
}

// A dynamic property "defaultRowHeight" overrides the height taken from the font; without it a
// font 16 pixels high gives rows of 20.
int ReportListBox::defaultRowHeight() const {
    const QVariant h = property("defaultRowHeight");
    return h.isValid() ? h.toInt() : fontMetrics().height() + 4;
}

// Qt keeps the current index and the selection apart, so a current row that is not selected also
// counts as none.
qsizetype ReportListBox::selectedRow() const {
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

// Clearing ends in Event_Change with no selected row, which returns early and leaves Last_Key as
// it was.
void ReportListBox::selectRow(qsizetype row) {
    if (row < 0) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(mRows->index(int(row), 0), QItemSelectionModel::ClearAndSelect);
}

qsizetype ReportListBox::resolve(qsizetype position) const { return position < 0 ? selectedRow() : position; }

// Passing the selected row as the default keeps the selection where it is when Last_Key is not in
// the list.
void ReportListBox::followLastKey() { Sel_Key(Last_Key, selectedRow()); }

// The key is stored as text because Data_PosOfKey searches for text too. With replace, a row that
// already has the key keeps its place and position is ignored; it is rebuilt only if the caption
// differs by more than letter case. Without replace, a second row with the same key can arise.
void ReportListBox::Data_Add(const QString& caption, const ReportValue& key, qsizetype position, bool replace) {
    const ReportValue k = textKey(key);
    if (replace) {
        const qsizetype row = Data_PosOfKey(k);
        if (row >= 0) {
            if (mRows->caption(row).compare(caption, Qt::CaseInsensitive) != 0) {
                mRows->remove(row);
                mRows->insert(row, caption, k);
            }
            followLastKey();
            return;
        }
    }
    mRows->insert(position, caption, k);
    followLastKey();
}

// With ";" and "=" as separators, "A=Apple;B" gives key "A" with caption "Apple", and key "B" with
// caption "B". An item with nothing after its key separator also shows its key, and text after a
// second key separator is left out.
void ReportListBox::Data_AddItems(const QString& items, const QString& itemSeparator, const QString& keySeparator) {
    if (items.isEmpty()) return;
    const QString text = ReportStrings::RemoveRightChar(items, itemSeparator, true);
    const QStringList itemTexts = text.split(itemSeparator);
    for (const QString& itemText : itemTexts) {
        const QString first = itemText.section(keySeparator, 0, 0);
        QString caption = itemText.contains(keySeparator) ? itemText.section(keySeparator, 1, 1) : QString();
        if (caption.isEmpty()) caption = first;
        Data_Add(caption, ReportValue(first), -1, false);
    }
}

// Of the filter only the extension counts, compared without letter case; a filter that yields none
// lets every entry through. Subfolders and hidden entries are listed too. The name becomes the
// caption and the absolute path the key.
void ReportListBox::Data_AddFiles(const FolderItem& folder, const QString& filter) {
    if (folder.isNone() || !folder.exists() || !folder.isFolder()) return;
    const QString extension = ReportPaths::GetFileExtension(filter);
    const QStringList names = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : names) {
        const FolderItem item = folder.child(name);
        if (extension.isEmpty() || ReportPaths::GetFileExtension(name).compare(extension, Qt::CaseInsensitive) == 0)
            Data_Add(name, ReportValue(ReportExtensions::Data_AbsolutePath(item)), -1, false);
    }
}

// Last() is an index, hence the <= in the loop. An entry "Size" with value "10" becomes caption
// "Size" with key "10", or the reverse when namesAsCaptions is false.
void ReportListBox::Data_AddNamedValues(const NamedValues* list, bool namesAsCaptions) {
    if (!list) return;
    for (qsizetype i = 0; i <= list->Last(); ++i) {
        if (namesAsCaptions) Data_Add(list->Name(i), list->Value(i), -1, false);
        else Data_Add(list->Value(i).toText(), ReportValue(list->Name(i)), -1, false);
    }
}

void ReportListBox::Data_AddSeparator(qsizetype position, bool avoidDoubles) {
    if (avoidDoubles) {
        const qsizetype n = Data_Count();
        if (n == 0) return;
        // A row captioned "-" that has a key is an entry of its own and does not count as a
        // double.
        auto isBareSeparator = [this](qsizetype row) { return Data_IsSeparator(row) && !ReportKeyedRows::isKey(mRows->key(row)); };
        if (position == -1 && isBareSeparator(n - 1)) return;
        // In a list of three rows, position 3 or more adds nothing, and neither does a position
        // already held by a bare separator.
        if (position != -1 && (position >= n || isBareSeparator(position))) return;
    }
    mRows->insert(position, kListSeparator, ReportValue(QString()));
    followLastKey();
}

QString ReportListBox::Data_Caption(qsizetype position) const {
    const qsizetype row = resolve(position);
    if (row < 0 && position < 0) return QString();
    return mRows->caption(row);
}

void ReportListBox::setData_Caption(qsizetype position, const QString& caption) {
    const qsizetype row = resolve(position);
    if (mRows->caption(row) == caption) return;
    // The key must be read before the row is removed, since the new row at the same place takes it
    // over.
    const ReportValue key = mRows->key(row);
    mRows->remove(row);
    mRows->insert(row, caption, key);
}

void ReportListBox::Data_Clear(bool store) {
    if (store) Sel_Store();
    mRows->clear();
}

// The row below moves up into the freed place and is selected there. After deleting row 2 of
// three, two rows remain, so Sel_Pos(2) falls back to row 1.
void ReportListBox::Data_Delete(qsizetype position) {
    const qsizetype row = resolve(position);
    if (row < 0 && position < 0) return;
    mRows->remove(row);
    Sel_Pos(row);
}

bool ReportListBox::Data_IsSeparator(qsizetype position) const { return mRows->caption(resolve(position)) == kListSeparator; }

ReportValue ReportListBox::Data_Key(qsizetype position) const {
    const qsizetype row = resolve(position);
    if (row < 0 && position < 0) return ReportValue();
    return mRows->key(row);
}

void ReportListBox::setData_Key(qsizetype position, const ReportValue& key) { mRows->setKey(resolve(position), textKey(key)); }

// Keys come in row order with one entry per row, separators included, so an index in the result is
// also a position.
QList<ReportValue> ReportListBox::Data_Keys() const {
    QList<ReportValue> keys;
    keys.reserve(Data_Count());
    for (qsizetype row = 0; row < Data_Count(); ++row) keys.append(mRows->key(row));
    return keys;
}

qsizetype ReportListBox::Data_PosOfCaption(const QString& caption) const {
    for (qsizetype row = 0; row < Data_Count(); ++row)
        if (mRows->caption(row).compare(caption, Qt::CaseInsensitive) == 0) return row;
    return -1;
}

// If the caption is not found, a negative default clears the selection, and a default past the end
// leaves it unchanged. Sel_Key follows the same rule.
void ReportListBox::Sel_Caption(const QString& caption, qsizetype defaultPosition) {
    if (Data_Count() == 0) return;
    qsizetype row = Data_PosOfCaption(caption);
    if (row == -1) row = defaultPosition;
    if (row < Data_Count()) selectRow(row);
}

void ReportListBox::Sel_Key(const ReportValue& key, qsizetype defaultPosition) {
    if (Data_Count() == 0) return;
    qsizetype row = Data_PosOfKey(key);
    if (row == -1) row = defaultPosition;
    if (row < Data_Count()) selectRow(row);
}

void ReportListBox::Sel_First() {
    if (Data_Count() > 0) selectRow(0);
}

void ReportListBox::Sel_Last() {
    if (Data_Count() > 0) selectRow(Data_Count() - 1);
}

// Here a negative position means the first row, not the selected one, and one past the end means
// the last. An empty list is left alone.
void ReportListBox::Sel_Pos(qsizetype position) {
    if (position < 0) Sel_First();
    else if (position >= Data_Count()) Sel_Last();
    else selectRow(position);
}

void ReportListBox::Sel_Store() { mStored_Key = Data_Key(-1); }

// Tries the stored key, then defaultKey, then row 0. The stored key is kept, so a later refill can
// restore it again.
void ReportListBox::Sel_Restore(const ReportValue& defaultKey) {
    if (Data_Count() == 0) return;
    qsizetype row = ReportKeyedRows::isKey(mStored_Key) ? Data_PosOfKey(mStored_Key) : -1;
    if (row == -1 && !defaultKey.isEmpty()) row = Data_PosOfKey(defaultKey);
    if (row == -1) row = 0;
    selectRow(row);
}

// While mInChange is set, selection changes made here or by the handler return at once, so
// OnKeyChanged is not entered again from within itself.
void ReportListBox::Event_Change() {
    if (mInChange) return;
    const qsizetype row = selectedRow();
    if (row < 0 || Data_Count() == 0) return;
    mInChange = true;
    ReportScopeExit open([this] { mInChange = false; });
    if (Data_IsSeparator(row)) {
        // A separator in the last row has nothing below it, so nothing is reported and Last_Key
        // stays.
        if (row + 1 >= Data_Count()) return;
        selectRow(row + 1);
        if (OnKeyChanged) OnKeyChanged();
        Last_Key = Data_Key(-1);
        return;
    }
    const ReportValue key = mRows->key(row);
    if (!ReportKeyedRows::isKey(key) || !ReportKeyedRows::sameKey(key, Last_Key)) {
        // Last_Key is set after the call, so the handler can still read the previous key there and
        // get the new one from Data_Key(-1).
        if (OnKeyChanged) OnKeyChanged();
        Last_Key = key;
    }
}

// Needs a key of at least one character, as key.at(0) is read unchecked. Codes up to 31 are
// control keys and skip the search. The search starts at the top each time, so repeating a letter
// stays on the first match, and it does not use up the key: OnKeyDown still gets it. False leaves
// the key to QListView.
bool ReportListBox::Event_KeyDown(QString& key) {
    if (Data_Count() > 0 && key.at(0).unicode() > 31) {
        const QString first = key.toUpper();
        for (qsizetype row = 0; row < Data_Count(); ++row) {
            if (mRows->caption(row).left(1).toUpper() == first) {
                selectRow(row);
                break;
            }
        }
    }
    if (OnKeyDown && OnKeyDown(key)) return true;
    if (key.at(0).unicode() == 9) {
        ReportExtensions::SetNextFocus(this, false, false, false);
        return true;
    }
    return false;
}

// Paints the whole row without the style's own drawing. An enabled row that is not selected gets
// no fill, so the view's Base colour shows through; with Show_Selection off, each row is filled
// with the normal text background, which hides the selection.
void ReportListBox::paintRow(QPainter* painter, const QStyleOptionViewItem& option, qsizetype row) const {
    const QRect r = option.rect;
    const bool enabled = isEnabled();
    if (!enabled) {
        painter->fillRect(r, ReportControls::Color_Background().toQColor());
    } else if (row == selectedRow() || !Show_Selection) {
        painter->fillRect(r, Show_Selection ? palette().color(QPalette::Highlight)
                                            : ReportControls::Color_Text_Background().toQColor());
    }
    if (row >= Data_Count()) return;
    QFont font = option.font;
    bool bold = font.bold(), italic = font.italic(), underline = font.underline();
    Color textColor = Color::fromQColor(palette().color(QPalette::Text));
    // Called for separators too, though their line ignores the result. On the selected row of an
    // enabled list the colour set here is replaced below, while bold, italic and underline remain.
    if (OnDrawCellText) OnDrawCellText(row, bold, italic, underline, textColor);
    if (mRows->caption(row) == kListSeparator) {
        painter->save();
        painter->setPen(QColor(0x80, 0x80, 0x80));
        const int y = r.top() + r.height() / 2;
        // The length follows the list's width, not the row's: in a list 200 wide the line runs
        // from 2 to 188 pixels right of the row's left edge.
        painter->drawLine(r.left() + 2, y, r.left() + width() - 12, y);
        painter->restore();
        return;
    }
    if (enabled && row == selectedRow())
        textColor = Show_Selection ? ReportControls::Color_Selection_Text() : ReportControls::Color_Text_FontColor();
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    // One painter serves all rows, so font and pen are put back before the next row is drawn.
    painter->save();
    painter->setFont(font);
    painter->setPen(textColor.toQColor());
    painter->drawText(r.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, mRows->caption(row));
    painter->restore();
}

// Base colours the area below the last row, which paintRow does not reach, to match the rows.
void ReportListBox::applyEnabledLook() {
    QPalette p = palette();
    p.setColor(QPalette::Base, isEnabled() ? ReportControls::Color_Text_Background().toQColor()
                                           : ReportControls::Color_Background().toQColor());
    setPalette(p);
}

void ReportListBox::changeEvent(QEvent* e) {
    // The setPalette call inside raises a palette change, not another EnabledChange, so this does
    // not loop.
    if (e->type() == QEvent::EnabledChange) applyEnabledLook();
    QListView::changeEvent(e);
}

bool ReportListBox::event(QEvent* e) {
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QListView::event(e);
}

void ReportListBox::showEvent(QShowEvent* e) {
    mOpen([this] {
        ReportControls::InitControl(this);
        // EnabledChange comes only when the state changes, so a list enabled from the start gets
        // its colours here.
        applyEnabledLook();
    });
    QListView::showEvent(e);
}
