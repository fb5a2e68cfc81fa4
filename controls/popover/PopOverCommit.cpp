// PopOverControl: the three endings of a showing (commit, cancel, external editor), the
// value a commit hands back, and the keys that lead to them.

#include "controls/popover/PopOverControl.h"

#include "controls/chrome/ActionBar.h"
#include "controls/popover/PopOverWidgets.h"
#include "platform/KeyState.h"

#include <QApplication>
#include <QCheckBox>

namespace {
bool isKey(const QString& key, char16_t code) { return key.size() == 1 && key.at(0).unicode() == code; }
}  // namespace

QString PopOverControl::GetNewValue() const {
    if (mCell && mCell->foreignKeyPopOver) return GetFKValue();
    // A large text is not edited in the field: the value stays (or is the file loaded).
    if (mLargeText) return mLargeTextValue.isEmpty() && mCell ? mCell->currentValue : mLargeTextValue;
    const QString text = mDataField->toPlainText();
    return text == mFieldShown ? mFieldSource : text;
}

bool PopOverControl::holdsChange() const {
    if (!mCell || isHidden() || mCell->tag == CellData::kTagReadOnly) return false;
    if (mIsChanged || mNullChosen) return true;
    if (!mCell->foreignKeyPopOver && mBlob) return mData != mCell->currentBlob;
    return GetNewValue() != mCell->currentValue;
}

void PopOverControl::sayChangePending() {
    mActionCanvas->SetLabel(QStringLiteral("Update or Cancel first"));
    mActionCanvas->update();
    QApplication::beep();
}

void PopOverControl::fillField(const QString& source) {
    mSettingText = true;
    mDataField->setPlainText(source);
    mSettingText = false;
    mFieldSource = source;
    mFieldShown = mDataField->toPlainText();
}

void PopOverControl::DoUpdate() {
    const CellDataPtr d = mCell;
    if (d && d->tag != CellData::kTagReadOnly) {
        const bool blob = !d->foreignKeyPopOver && mBlob;
        d->newIsBlob = blob;
        if (blob) {
            if (!mIsChanged) mIsChanged = mData != d->currentBlob;
            d->newBlob = mData;
        } else if (mLargeText) {
            // Only a load replaced it (mIsChanged); the part shown is never written back.
            d->newValue = GetNewValue();
        } else {
            const QString value = GetNewValue();
            if (!mIsChanged) mIsChanged = value != d->currentValue;
            d->newValue = value;
        }
        d->changed = mIsChanged;
        const bool empty = blob ? d->newBlob.isEmpty() : d->newValue.isEmpty();
        // A NULL chosen from the menu stays NULL while the field still shows it unedited.
        if (!empty && d->changed && !mNullChosen) d->isNULL = false;
    }
    if (d) {
        d->gotoNextCell = mGoToNextRecord;
        d->refused = false;
    }
    hide();
    const QPointer<PopOverControl> self(this);  // the callback may close the window
    if (d && mUpdateFunction) {
        const auto callback = mUpdateFunction;  // the owner may show the panel again from it
        callback(d);
    }
    // Shown again by the owner (the next cell), or cancelled: that showing or the cancel has
    // set the panel up.
    if (!self || (d && (mCell != d || !isHidden()))) return;
    // A value the owner could not write is never thrown away: the panel comes back as the
    // user left it, for another try or a cancel.
    if (d && d->refused) {
        show();
        raise();
        QWidget* field = mMode == Mode::Hex ? static_cast<QWidget*>(mHexField)
                         : mMode == Mode::Text && mDataField->isVisibleTo(this) ? static_cast<QWidget*>(mDataField)
                                                                                 : this;
        field->setFocus(Qt::OtherFocusReason);
        mActionCanvas->SetLabel(QStringLiteral("Update again or Cancel"));
        mActionCanvas->update();
        return;
    }
    mFKEnableCheckBox->setChecked(false);
}

void PopOverControl::DoCancel() {
    hide();
    mFKEnableCheckBox->setChecked(false);
    const qint64 tag = mCell ? mCell->listBoxTag : 0;
    mCell.reset();
    if (mCancelFunction) {
        const auto callback = mCancelFunction;
        callback(tag);
    }
}

void PopOverControl::DoExternalEditor() {
    // The viewer shows the whole value: the rest of a value that came over in part first.
    if (mCell && mCell->partial() && !readWhole()) return;
    hide();
    if (mCell && mExternalEditorFunction) {
        const auto callback = mExternalEditorFunction;
        callback(mCell);
    }
}

void PopOverControl::UpdateButton_Action() { DoUpdate(); }

void PopOverControl::CancelButton_Action() { DoCancel(); }

bool PopOverControl::DataField_KeyDown(const QString& key) {
    // A read-only display closes by its own keys wherever the focus is.
    if (Event_KeyDown(key)) return true;
    if (isKey(key, 9)) {
        DoUpdate();
        return true;
    }
    if (isKey(key, 27) || KeyStateTracker::instance().isEscapeDown()) {
        DoCancel();
        return true;
    }
    return false;
}

bool PopOverControl::Event_KeyDown(const QString& key) {
    if (!mCell || mCell->tag != CellData::kTagReadOnly) return false;
    if (isKey(key, 9) || isKey(key, 27) || isKey(key, 10) || isKey(key, 13)) {
        DoUpdate();
        return true;
    }
    return false;
}

void PopOverControl::DataField_TextChanged() {
    if (!mSettingText) mNullChosen = false;
}
