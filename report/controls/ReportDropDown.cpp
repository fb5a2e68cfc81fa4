/*
 * Turns a change of the selected row into one guarded pass: ask permission, step off a separator,
 * report the key. The Data_ methods edit the rows in mRows and the Sel_ methods choose among them;
 * a selection they move reaches the pass through currentIndexChanged. mCurrent_Index is the row
 * the pass settled on and Last_Key the key it last accepted, so both can lag behind currentIndex()
 * while DoChangeEvent is false.
 */
#include "report/controls/ReportDropDown.h"

#include <QAbstractItemView>
#include <algorithm>

#include "platform/VisibleText.h"
#include "report/settings/NamedValues.h"
#include "report/util/ReportStrings.h"

const QString& ReportDropDown::SeparatorCaption() {
    static const QString caption(61, QChar(0x2014));
    return caption;
}

ReportDropDown::ReportDropDown(QWidget* parent) : QComboBox(parent), mRows(new ReportKeyedRows(this)) {
    ReportControls::SetTabIndex(this, 0);
    setModel(mRows);
    setModelColumn(0);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Event_Change(); });
}

// A row with the separator's caption but a key of its own is an ordinary row, unlike in
// Data_IsSeparator, and a row number outside the list answers false.
bool ReportDropDown::isSeparatorRow(qsizetype row) const {
    return row >= 0 && row < Data_Count() && mRows->caption(row) == SeparatorCaption() &&
           !ReportKeyedRows::isKey(mRows->key(row));
}

// Allows 5 pixels a character plus 20, so a caption of 10 characters gives 70. The maximum only
// grows until Data_Clear sets it back to 0.
void ReportDropDown::List_SetMaxWidthOfNewCaption(const QString& caption) {
    mMaxCaptionWidth = std::max<qint64>(mMaxCaptionWidth, 5 * qint64(caption.size()) + 20);
}

void ReportDropDown::List_SetFixWidth() {
    if (!FixWidthWin32) return;
    view()->setMinimumWidth(int(std::max<qint64>(mMaxCaptionWidth, width())));
}

void ReportDropDown::Event_Change() {
    Event_Change_Item();
    List_SetFixWidth();
    // A caption is data: shown as it stands, never read as markup.
    if (HelpTagWithValue) setToolTip(Text::plainToolTip(Data_Caption(-1)));
}

bool ReportDropDown::Event_Change_Check(const ReportValue&, ReportValue&) { return true; }

// mCurrent_Index is set first: the nested notice from setCurrentIndex then finds both equal and
// leaves the selection alone. An index of -1 clears the selection.
void ReportDropDown::settleOn(qint64 index) {
    mCurrent_Index = index;
    setCurrentIndex(int(index));
}

void ReportDropDown::Event_Change_Item() {
    // An emptied selection reports nothing and leaves Last_Key and mCurrent_Index as they were.
    if (currentIndex() < 0 || Data_Count() == 0) return;
    if (!mChangeAllowed || !DoChangeEvent) {
        // Blocked: a change in progress keeps the row it settled on.
        if (mChangeDepth > 0 && currentIndex() != mCurrent_Index) {
            setCurrentIndex(int(mCurrent_Index));
            Last_Key = Data_Key(-1);
        }
        return;
    }
    mChangeAllowed = false;
    mCurrent_Index = currentIndex();
    ++mChangeDepth;
    ReportScopeExit end([this] {
        --mChangeDepth;
        mChangeMovesDown = true;
        if (mChangeDepth == 0) {
            // Opened before the selection below, so that a correction to an existing row runs as a
            // full change of its own.
            mChangeAllowed = true;
            if (currentIndex() != mCurrent_Index) {
                setCurrentIndex(int(mCurrent_Index));
                Last_Key = Data_Key(-1);
            }
        }
    });

    // Permission.
    ReportValue newKey = mRows->key(mCurrent_Index);
    // The hook may swap newKey for another key; the selection then moves to the first row with
    // that key before the owner is asked.
    bool allowed = Event_Change_Check(Last_Key, newKey);
    if (allowed && !ReportKeyedRows::sameKey(newKey, mRows->key(mCurrent_Index)) && ReportKeyedRows::isKey(newKey))
        settleOn(Data_PosOfKey(newKey));
    if (allowed && OnCanChange) {
        const ReportValue current = mCurrent_Index >= 0 ? mRows->key(mCurrent_Index) : ReportValue();
        OnCanChange(Last_Key, current, allowed);
    }
    if (!allowed) {
        if (ReportKeyedRows::isKey(Last_Key)) settleOn(Data_PosOfKey(Last_Key));
        return;
    }

    // Separator: one step in the direction of travel.
    if (isSeparatorRow(mCurrent_Index)) {
        // With rows A, B, separator, C, moving down from B reaches index 2 and goes on to 3;
        // moving up from C goes on to 1. At either end no step is taken, and the separator check
        // below sends the selection back.
        if (mChangeMovesDown && mCurrent_Index + 1 < Data_Count()) ++mCurrent_Index;
        else if (!mChangeMovesDown && mCurrent_Index - 1 >= 0) --mCurrent_Index;
        const QString mark = mRows->key(mCurrent_Index).toText();
        if (mark.startsWith(u'%') && mark.endsWith(u'%')) mCurrent_Index = Data_PosOfKey(Last_Key);
        if (isSeparatorRow(mCurrent_Index)) mCurrent_Index = Data_PosOfKey(Last_Key);
        settleOn(mCurrent_Index);
        // Called before Last_Key is updated, here and below, so the owner can still read the
        // previous key there.
        if (OnKeyChanged) OnKeyChanged();
        Last_Key = Data_Key(-1);
        return;
    }

    // Key change.
    const ReportValue key = mRows->key(mCurrent_Index);
    if (!ReportKeyedRows::isKey(key) || !ReportKeyedRows::sameKey(Last_Key, key)) {
        if (OnKeyChanged) OnKeyChanged();
        Last_Key = key;
    }
}

// True means the key is consumed. The text must hold at least one character. The direction is
// stored before the combo box handles the key, because a separator step reads it.
bool ReportDropDown::Event_KeyDown(QString& key) {
    if (!mChangeAllowed || !DoChangeEvent) return true;
    const ushort code = key.at(0).unicode();
    mChangeMovesDown = !(code == 1 || code == 11 || code == 30);
    if (OnKeyDown && OnKeyDown(key)) return true;
    return ReportControls::KeyDown_TextEdit(this, key);
}

bool ReportDropDown::event(QEvent* e) {
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QComboBox::event(e);
}

void ReportDropDown::focusInEvent(QFocusEvent* e) {
    QComboBox::focusInEvent(e);
    List_SetFixWidth();
    if (OnGotFocus) OnGotFocus();
}

void ReportDropDown::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    // A row chosen while DoChangeEvent was false left mCurrent_Index behind; leaving the field
    // catches up if the handling is on again.
    if (currentIndex() != mCurrent_Index) Event_Change_Item();
    if (OnLostFocus) OnLostFocus();
}

// ---- rows

void ReportDropDown::Data_Add(const QString& caption, const ReportValue& key, qsizetype position, bool replace) {
    // A key already present keeps its row, so position is ignored, and a caption differing only in
    // letter case is not replaced. A value that is no key is never found, so its row is added even
    // with replace.
    const qsizetype existing = replace ? Data_PosOfKey(key) : -1;
    if (existing >= 0) {
        if (mRows->caption(existing).compare(caption, Qt::CaseInsensitive) != 0) {
            mRows->remove(existing);
            mRows->insert(existing, caption, key);
        }
    } else {
        mRows->insert(position, caption, key);
        List_SetMaxWidthOfNewCaption(caption);
    }
    Sel_Key(Last_Key, currentIndex());
}

// With the delimiters ; and = the text 1=One;2=Two;3 gives the captions One, Two and 3 with the
// text keys 1, 2 and 3. Fields after the second are dropped.
void ReportDropDown::Data_AddItems(const QString& items, const QString& rowDelimiter, const QString& fieldDelimiter, bool replace) {
    if (items.isEmpty()) return;
    const QStringList itemTexts = ReportStrings::RemoveRightChar(items, rowDelimiter, true).split(rowDelimiter);
    for (const QString& itemText : itemTexts) {
        const QString key = itemText.section(fieldDelimiter, 0, 0);
        QString caption = itemText.contains(fieldDelimiter) ? itemText.section(fieldDelimiter, 1, 1) : QString();
        if (caption.isEmpty()) caption = key;
        Data_Add(caption, ReportValue(key), -1, replace);
    }
}

// namesAsCaptions picks the side that is shown: names with the values as keys, or value texts with
// the names as keys. withEmpty concerns the shown side only.
void ReportDropDown::Data_AddNamedValues(const NamedValues* list, bool namesAsCaptions, bool withEmpty) {
    if (!list) return;
    for (qsizetype i = 0; i <= list->Last(); ++i) {
        const QString name = list->Name(i);
        const ReportValue value = list->Value(i);
        if (namesAsCaptions) {
            if (name.isEmpty() && !withEmpty) continue;
            Data_Add(name, value, -1, false);
        } else {
            if (value.toText().isEmpty() && !withEmpty) continue;
            Data_Add(value.toText(), ReportValue(name), -1, false);
        }
    }
}

void ReportDropDown::Data_AddSeparator(qsizetype position, bool check) {
    if (check) {
        const qsizetype n = Data_Count();
        if (n == 0) return;
        if (position == -1 && isSeparatorRow(n - 1)) return;
        if (position != -1 && (position >= n || isSeparatorRow(position))) return;
    }
    mRows->insert(position, SeparatorCaption(), ReportValue());
    Sel_Key(Last_Key, currentIndex());
}

// These rows get no key, so key lookups never find them. Without allowDuplicates a caption is also
// compared with those added earlier in the same call, ignoring letter case.
void ReportDropDown::Data_AddStrings(const QStringList& captions, bool allowDuplicates) {
    for (const QString& caption : captions) {
        if (!allowDuplicates && Data_PosOfCaption(caption, true) >= 0) continue;
        mRows->insert(-1, caption, ReportValue());
        List_SetMaxWidthOfNewCaption(caption);
    }
}

QString ReportDropDown::Data_Caption(qsizetype index) const {
    if (index < 0) index = currentIndex();
    return index < 0 ? QString() : mRows->caption(index);
}

void ReportDropDown::setData_Caption(qsizetype index, const QString& caption) {
    if (index < 0) index = currentIndex();
    if (mRows->caption(index) == caption) return;
    // In place: taking the row out and back would move the selection off it and run the
    // change handling twice.
    mRows->setCaption(index, caption);
}

void ReportDropDown::setData_Caption_Change(qsizetype index, bool select, const QString& caption) {
    if (index < 0) index = currentIndex();
    setData_Caption(index, caption);
    if (select) setCurrentIndex(int(index));
}

void ReportDropDown::Data_Clear(bool store) {
    if (store) Sel_Store();
    mMaxCaptionWidth = 0;
    mRows->clear();
}

void ReportDropDown::Data_Copy(const ReportDropDown* source) {
    Data_Clear(false);
    if (!source) return;
    const QString tenDashes(10, QChar(0x2014));
    for (qsizetype i = 0; i < source->Data_Count(); ++i) {
        // Ten leading dashes are enough to count as a separator, so a shorter line of dashes
        // arrives with the full caption and without its key.
        if (source->mRows->caption(i).startsWith(tenDashes)) Data_AddSeparator(i, false);
        else Data_Add(source->mRows->caption(i), source->mRows->key(i), i, false);
    }
}

void ReportDropDown::Data_DeleteByKey(const ReportValue& key) {
    const qsizetype row = Data_PosOfKey(key);
    if (row >= 0) mRows->remove(row);
}

std::shared_ptr<NamedValues> ReportDropDown::Data_GetNamedValues() const {
    auto list = std::make_shared<NamedValues>();
    for (qsizetype i = 0; i < Data_Count(); ++i) list->Append(mRows->caption(i), mRows->key(i), false);
    return list;
}

bool ReportDropDown::Data_IsSeparator(qsizetype index) const {
    if (index < 0) index = currentIndex();
    return mRows->caption(index) == SeparatorCaption();
}

ReportValue ReportDropDown::Data_Key(qsizetype index) const {
    if (index < 0) index = currentIndex();
    return index < 0 ? ReportValue() : mRows->key(index);
}

qsizetype ReportDropDown::Data_PosOfCaption(const QString& caption, bool) const {
    for (qsizetype i = 0; i < Data_Count(); ++i)
        if (mRows->caption(i).compare(caption, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Refilling runs the change handling and may alter Last_Key, so the selected key is kept in
// mStored_Key instead. Separator rows are sorted by their caption like the others.
void ReportDropDown::Data_Sort() {
    Sel_Store();
    const auto list = Data_GetNamedValues();
    list->SortByName();
    Data_Clear(false);
    Data_AddNamedValues(list.get(), true, true);
    Sel_Restore(ReportValue());
}

void ReportDropDown::Data_TrimSeparators() {
    while (Data_Count() > 0 && isSeparatorRow(0)) mRows->remove(0);
    while (Data_Count() > 0 && isSeparatorRow(Data_Count() - 1)) mRows->remove(Data_Count() - 1);
}

// ---- selection

void ReportDropDown::Sel_Caption(const QString& caption, qsizetype defaultIndex) {
    if (Data_Count() == 0) return;
    qsizetype row = Data_PosOfCaption(caption, false);
    if (row < 0) row = defaultIndex == -1 ? Data_Count() - 1 : defaultIndex;
    if (row < Data_Count()) setCurrentIndex(int(row));
}

void ReportDropDown::Sel_Key(const ReportValue& key, qsizetype defaultIndex) {
    if (Data_Count() == 0) return;
    qsizetype row = Data_PosOfKey(key);
    if (row < 0) row = defaultIndex == -1 ? Data_Count() - 1 : defaultIndex;
    if (row < Data_Count()) setCurrentIndex(int(row));
}

void ReportDropDown::Sel_First() {
    if (Data_Count() > 0) setCurrentIndex(0);
}

void ReportDropDown::Sel_Last() {
    if (Data_Count() > 0) setCurrentIndex(int(Data_Count() - 1));
}

void ReportDropDown::Sel_KeyAdding(const ReportValue& key, const QString& caption, bool withSeparator) {
    const qsizetype row = Data_PosOfKey(key);
    if (row >= 0) {
        setCurrentIndex(int(row));
        return;
    }
    if (Data_Count() > 0 && withSeparator) Data_AddSeparator(-1, false);
    QString text = caption;
    if (text.isEmpty()) {
        // Without a caption, key 42 becomes "Unbekannt (42)" and key 0 just "Unbekannt".
        const QString keyText = key.toText();
        text = !keyText.isEmpty() && key.toInteger() != 0 ? QStringLiteral("Unbekannt (%1)").arg(keyText)
                                                          : QStringLiteral("Unbekannt");
    }
    Data_Add(text, key, -1, false);
    // Data_Add selects the row of Last_Key if there is one, so the new row is chosen here. For a
    // value that is no key, -1 picks the last row, the one just added.
    Sel_Key(key, -1);
}

void ReportDropDown::Sel_Restore(const ReportValue& defaultKey) {
    if (Data_Count() == 0) return;
    // Falls back from the stored key to defaultKey and then to the first row, as max turns -1 into
    // 0.
    qsizetype row = Data_PosOfKey(mStored_Key);
    if (row < 0) row = Data_PosOfKey(defaultKey);
    setCurrentIndex(int(std::max<qsizetype>(row, 0)));
}

void ReportDropDown::Sel_Store() { mStored_Key = Data_Key(-1); }
