// PopOverControl: showing the panel for a record, placing it next to the clicked point,
// following the grid when it scrolls, and the hex view of a BLOB.

#include "controls/popover/PopOverControl.h"

#include "controls/chrome/ActionBar.h"
#include "controls/chrome/ActionBarButton.h"
#include "controls/chrome/ChromeStyle.h"
#include "controls/chrome/SmartBox.h"
#include "controls/popover/HexView.h"
#include "controls/popover/PopOverWidgets.h"
#include "controls/popover/ValuePicture.h"
#include "schema/DatabaseExtensions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

QPixmap popOverIcon(const QString& name);  // PopOverButtons.cpp

namespace {
constexpr int kContentLeft = 11;
constexpr int kOpenBLOBIndex = 3;  // after the three buttons the bar opens with

void moveTop(QWidget* w, int top) {
    if (w->y() != top) w->move(w->x(), top);
}
}  // namespace

void PopOverControl::ShowPopOverAtMouseClick(const CellDataPtr& data, int x, int y,
                                             DelegatesMethods::DoUpdateCell update,
                                             DelegatesMethods::DoCancelCell cancel,
                                             DelegatesMethods::DoUpdateCell externalEditor) {
    mCell = data;
    mUpdateFunction = std::move(update);
    mCancelFunction = std::move(cancel);
    mExternalEditorFunction = std::move(externalEditor);
    mX = x;
    mY = y;
    if (!mCell) {
        DoCancel();
        return;
    }
    mCell->openRecordEditor = false;
    mParentWidget = mCell->w;
    place(x, y);
    mPanelOffset = pos() - QPoint(x, y);
    if (outsideGrid(x, y)) {
        DoCancel();
        return;
    }
    mIsChanged = false;
    mNullChosen = false;
    fillContent();
    mActionCanvas->SetLabel(!mCell->rowID.isEmpty() ? QStringLiteral("rowid: ") + mCell->rowID : mCell->userData);
    makeVisible();
    show();
    raise();
    giveFocus();
    setFinalTops();
}

void PopOverControl::HidePopOver() { DoCancel(); }

void PopOverControl::ScrollPopOver(int dx, int dy) {
    if (!mCell || isHidden()) return;
    mX += dx;
    mY += dy;
    // A change the user typed is never scrolled away: while its row is out of the grid's
    // view the panel stays where it was, until the row comes back or the user ends it.
    if (holdsChange() && !insideGrid(mX, mY)) return;
    // Without one it goes when its row leaves over the top, as before.
    if (outsideGrid(mX, mY)) {
        DoCancel();
        return;
    }
    // Only the panel moves, with its row: what the user typed stays.
    move(mX + mPanelOffset.x(), mY + mPanelOffset.y());
}

void PopOverControl::place(int x, int y) {
    const qint64 L = mCell->listBoxLeft, T = mCell->listBoxTop;
    mPopOnRight = kWidth <= x - L + 20;
    mPopOnBottom = kHeight <= y - T || (forceBottomForYLessThan >= 0 && y - T >= forceBottomForYLessThan);
    move(mPopOnRight ? x - kWidth + 30 : x - 30, mPopOnBottom ? y - kHeight : y);
}

bool PopOverControl::outsideGrid(int x, int y) const {
    return x < mCell->listBoxLeft || y - mCell->listBoxTop < mCell->listBoxHeaderSize;
}

bool PopOverControl::insideGrid(int x, int y) const {
    return !outsideGrid(x, y) && x <= mCell->listBoxLeft + mCell->listBoxWidth &&
           y <= mCell->listBoxTop + mCell->listBoxHeight;
}

void PopOverControl::fillContent() {
    const CellData& d = *mCell;
    // A chooser left ticked by an unfinished showing starts afresh.
    mFKEnableCheckBox->setChecked(false);

    // By the value's own storage class: a BLOB in an untyped column is bytes all the same.
    mBlob = !d.foreignKeyPopOver && d.holdsBlob();
    mLargeText = false;
    mLargeTextValue.clear();
    QImage picture;
    // A value that came over in part is read whole first only when it may be a picture.
    if (mBlob && d.partial() && ValuePicture::looksLikePicture(d.currentBlob)) readWhole();
    if (mBlob) picture = d.partial() ? QImage() : ValuePicture::decode(d.currentBlob);
    if (d.foreignKeyPopOver) mMode = Mode::ForeignKey;
    else if (mBlob) mMode = picture.isNull() ? Mode::Hex : Mode::Picture;
    else mMode = Mode::Text;

    mCancelButton->setVisible(d.tag != CellData::kTagReadOnly && !d.hideCancelButton);
    mUpdateButton->setText(!d.buttonLabel.isEmpty()                ? d.buttonLabel
                           : d.tag == CellData::kTagReadOnly ? QStringLiteral("Close")
                                                             : QStringLiteral("Update"));
    mActionCanvas->hasCustomButtons = d.tag != CellData::kTagReadOnly && !d.disableLoadSaveButtons;
    mActionCanvas->hasActionMenu = d.tag == CellData::kTagNumeric || d.tag == CellData::kTagBlob ||
                                   d.tag == CellData::kTagOther || d.hasActionMenu;
    mShowCustomPopUp = d.showCustomPopUp;
    showOpenBLOBButton();
    mDataField->setFont(ChromeStyle::smallSystemFont());
    mDataField->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mDataField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    switch (mMode) {
    case Mode::ForeignKey:
        mDataField->setEnabled(false);
        park(mDataField);
        park(mHexField);
        park(mBLOBCanvas);
        mFKBox->move(kContentLeft, mDataFieldTop);
        mFKTablePopup->clear();
        if (d.db) {
            QStringList tables;
            DatabaseExtensions::GetTables(*d.db, tables);
            mFKTablePopup->addItems(tables);
        }
        DoSetupFK(true);
        break;
    case Mode::Text:
        mDataField->setEnabled(true);
        mDataField->setReadOnly(false);
        mDataField->move(kContentLeft, mDataFieldTop);
        park(mHexField);
        park(mBLOBCanvas);
        park(mFKBox);
        if (const qint64 size = d.partial() ? d.valueSize : d.currentValue.size(); size > kLargeTextBytes) {
            // (A whole text's length in characters: at least as many bytes.)
            showLargeText(d.partial() ? QString() : d.currentValue, d.partial() ? d.valueSize : d.currentValue.toUtf8().size());
            break;
        }
        fillField(d.currentValue);
        mDataField->setReadOnly(d.tag == CellData::kTagReadOnly);
        break;
    case Mode::Picture:
    case Mode::Hex:
        showBytes(d.currentBlob, picture, d.partial() ? d.valueSize : -1);
        break;
    }
}

void PopOverControl::park(QWidget* w) {
    w->move(w->x(), kParkedTop);
    w->setVisible(false);
}

// Bytes being edited: their picture when they hold one (decoded by the caller), else
// their hex dump.
void PopOverControl::showBytes(const QByteArray& bytes, const QImage& picture, qint64 size) {
    mBlob = true;
    mLargeText = false;
    mData = bytes;
    mMode = picture.isNull() ? Mode::Hex : Mode::Picture;
    park(mFKBox);
    mDataField->setEnabled(false);
    park(mDataField);
    if (mMode == Mode::Picture) {
        park(mHexField);
        mBLOBCanvas->move(kContentLeft, mDataFieldTop);
        mBLOBCanvas->setBackdrop(ValuePicture::boxed(picture, mBLOBCanvas->width(), mBLOBCanvas->height()));
        return;
    }
    // The dump is for reading: the value a commit hands back is the bytes. The view
    // shares them and formats only the lines in sight.
    mHexBytes = bytes;
    mHexField->move(kContentLeft, mDataFieldTop);
    park(mBLOBCanvas);
    mHexField->setBytes(mHexBytes, size);
}

void PopOverControl::showLargeText(const QString& text, qint64 size) {
    mLargeText = true;
    mLargeTextValue = text;
    const QString start = (text.isEmpty() && mCell ? mCell->currentValue : text).left(kShownTextCharacters);
    fillField(start + QStringLiteral("\n\n[The first %1 characters of a text of %2 bytes; it is too large to edit here.]")
                          .arg(start.size())
                          .arg(size));
    mDataField->setReadOnly(true);
}

bool PopOverControl::readWhole() {
    if (!mCell || !mCell->partial()) return true;
    QByteArray bytes;
    QString text;
    if (!mCell->readWhole || !mCell->readWhole(bytes, text)) {
        showError(QStringLiteral("The value could not be read again: its row or the value changed. Open the cell again."));
        return false;
    }
    // The value as it is now: a part that changed meanwhile shows no more.
    const QByteArray part = mCell->currentBlob;
    mCell->valueSize = -1;
    if (mBlob) {
        mCell->currentBlob = bytes;
        if (mData == part) mData = bytes;  // not replaced by a file or NULL meanwhile
        if (mHexBytes == part) {
            mHexBytes = bytes;
            mHexField->setRest(mHexBytes);
        }
    } else {
        mCell->currentValue = text;
        if (mLargeText && mLargeTextValue.isEmpty()) mLargeTextValue = text;
    }
    return true;
}

void PopOverControl::showOpenBLOBButton() {
    auto& buttons = mActionCanvas->customButtons;
    if (mMode == Mode::Picture && !mOpenBLOBVisible) {
        auto button = std::make_shared<ActionBarButton>(QStringLiteral("OpenBLOB"), popOverIcon(QStringLiteral("OpenBLOB")));
        button->setTooltip(QStringLiteral("Open BLOB in external editor"));
        mActionCanvas->AddButton(button);
        mOpenBLOBVisible = true;
    } else if (!mBlob && mOpenBLOBVisible) {
        if (buttons.size() > std::size_t(kOpenBLOBIndex)) buttons.erase(buttons.begin() + kOpenBLOBIndex);
        mOpenBLOBVisible = false;
    }
}

void PopOverControl::makeVisible() {
    mBackgroundCanvas->setVisible(true);
    mActionCanvas->setVisible(true);
    mActionCanvas->update();
    for (QWidget* w : {static_cast<QWidget*>(mDataField), static_cast<QWidget*>(mHexField),
                       static_cast<QWidget*>(mBLOBCanvas), static_cast<QWidget*>(mFKBox)}) {
        if (w->y() == kParkedTop) continue;
        w->setVisible(true);
        w->update();
    }
    mCancelButton->update();
    mUpdateButton->setVisible(true);
    mUpdateButton->update();
    update();
}

void PopOverControl::giveFocus() {
    if (mMode == Mode::Hex) {
        // The view scrolls with the keys; Return and Escape go on to the panel.
        mHexField->setFocus(Qt::OtherFocusReason);
    } else if (mDataField->isVisibleTo(this) && mCell->tag != CellData::kTagReadOnly && mMode != Mode::ForeignKey) {
        // The value is selected, ready to be typed over.
        if (mMode == Mode::Text) mDataField->selectAll();
        mDataField->setFocus(Qt::OtherFocusReason);
    } else {
        // Without a field to type in (a picture, the chooser, the read-only display) the
        // panel takes the keys itself, so Return and Escape reach it rather than the grid.
        setFocus(Qt::OtherFocusReason);
    }
}

void PopOverControl::setFinalTops() {
    moveTop(mActionCanvas, mActionCanvasTop);
    if (mDataField->isVisibleTo(this) && mDataField->y() != kParkedTop) moveTop(mDataField, mDataFieldTop);
    if (mBLOBCanvas->isVisibleTo(this)) moveTop(mBLOBCanvas, mDataFieldTop);
    if (mMode == Mode::Hex) moveTop(mHexField, mDataFieldTop);
    if (mMode == Mode::ForeignKey) moveTop(mFKBox, mDataFieldTop);
    moveTop(mCancelButton, mCancelButtonTop);
    moveTop(mUpdateButton, mUpdateButtonTop);
}

void PopOverControl::DoUpdateHex() { mHexField->setBytes(mHexBytes); }
