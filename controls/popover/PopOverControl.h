#pragma once
// PopOverControl: the in-place cell editor. A window embeds one, hidden, 278 x 199, and
// shows it next to a grid cell the user clicked (ShowPopOverAtMouseClick) with a CellData
// record and three callbacks. The user edits the value as text, as a hex dump or picture of
// a BLOB, or as a foreign-key choice; a commit writes the outcome into the record and
// calls the update callback, a cancel calls the cancel callback with the grid's tag, the
// open-BLOB button hands the record to the external-editor callback. The editor never
// touches the database; the owner writes the value (CellWriteBack).
//
// States: Hidden (created; after a commit, a cancel or the external editor) and Shown. A
// commit the owner could not write (it sets CellData::refused in the update callback)
// leaves the panel Shown as the user left it, the typed value in it, saying so in its bar.
// Each showing rebuilds the content from the record; only the next-record mode, the
// open-BLOB button and the last BLOB's bytes carry over to the next showing. After a commit
// or the external editor the panel keeps the record; after a cancel it holds none.
//
// Modes, decided at each showing (first that applies): foreign key (foreignKeyPopOver),
// picture (the value is bytes, CellData::holdsBlob, and they decode as a picture), hex
// (bytes), text. Loading a file whose content is not text (not UTF-8, or holding a NUL)
// turns a text cell into bytes; a load shows its picture or dump. Tag 100 is a
// read-only text display: "Close", no Cancel button, no custom buttons, no action menu
// unless the record asks for one. The content area is DataField's design rectangle
// (11, 11, 257 x 123); of DataField, HexField, BLOBCanvas and FKBox only the mode's own
// lies there, the others are parked at top 500, below the panel. The hex mode's HexField
// shares the value's bytes and formats only the lines in sight.
//
// Placement (W = 278, H = 199; L, T, HS the grid's left, top and header height from the
// record): the panel opens to the left of the point when W <= x - L + 20 (its left at
// x - W + 30), else to the right (left x - 30); above it when H <= y - T, or when
// forceBottomForYLessThan is set and y - T reaches it (top y - H), else below (top y).
// A point left of the grid or in its header band cancels instead.
//
// Keys: in the text field Tab commits and Escape (or any key while Escape is held, from
// the key-state tracker) cancels; elsewhere in the panel Return commits and Escape
// cancels, as the default and cancel buttons do; a read-only display closes through the
// update callback with Tab, Escape, Return or line feed.
//
// NULL: "Set to NULL" marks the record NULL and shows "NULL" in the field; the mark
// survives the commit unless the user edits the text afterwards. A value typed over a
// NULL cell clears the mark at commit.
//
// Large values: a value that came over in part (CellData::partial) shows its first part at
// once, its hex view with the lines of the whole value; the rest is read once, when a line
// of it comes into sight or the value is saved to a file. Only a value whose first bytes
// open as a picture is read whole before it shows. A text over kLargeTextBytes (in part or
// whole) shows its first kShownTextCharacters read-only, with a line saying so: the field
// could not take it, and a commit leaves it as it is unless a file or NULL replaced it.
//
// Limits: the hex view shows the whole value, 8 bytes a line (HexView.h); pictures decode up to
// 16384 pixels a side; a file larger than the connection's length limit (record's db, or
// SQLite's default of 1,000,000,000 bytes) is refused before it is read. Pop-up menus and
// file dialogs go through UiService, error messages too.

#include "controls/popover/CellData.h"

#include <QByteArray>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ActionBar;
class HexView;
class PopOverCanvas;
class PopOverTextField;
class QCheckBox;
class QComboBox;
class QImage;
class QLabel;
class QPainter;
class QPushButton;
class SmartBox;

class PopOverControl : public QWidget {
public:
    static constexpr int kWidth = 278;
    static constexpr int kHeight = 199;
    static constexpr int kParkedTop = 500;
    // A text of more bytes than this is shown, not edited: its first kShownTextCharacters.
    static constexpr qint64 kLargeTextBytes = qint64(1) << 20;
    static constexpr int kShownTextCharacters = 16384;

    enum class Mode { Text, Hex, Picture, ForeignKey };

    explicit PopOverControl(QWidget* parent = nullptr);
    ~PopOverControl() override;

    // ---- the owner's operations --------------------------------------------------------
    // Shows the panel for the record at the point (x, y). The point and the record's grid
    // place (listBoxLeft, listBoxTop) are in the coordinates of the panel's parent (the
    // window's content). Any callback may be empty. Showing while shown starts a new
    // showing.
    void ShowPopOverAtMouseClick(const CellDataPtr& data, int x, int y, DelegatesMethods::DoUpdateCell update,
                                 DelegatesMethods::DoCancelCell cancel,
                                 DelegatesMethods::DoUpdateCell externalEditor);
    // The owner closes the panel: a cancel.
    void HidePopOver();
    // The grid under the open panel scrolled by (dx, dy): the panel moves along with the
    // point, keeping what the user typed. A point that leaves the grid over its top or left
    // edge cancels. A panel that holds a change (holdsChange) is never scrolled away: while
    // the point is out of the grid's view on any side the panel stays where it was, and it
    // follows the point again once it is back in view.
    void ScrollPopOver(int dx, int dy);

    // The panel's endings.
    void DoUpdate();
    void DoCancel();
    void DoExternalEditor();
    // The value a commit hands back: the chooser's description, the edited bytes (tag
    // 91, in GetNewBlob) or the field's text.
    QString GetNewValue() const;
    QByteArray GetNewBlob() const { return mData; }
    // While shown: a commit now would write something (typed text, a loaded file, NULL
    // chosen, another foreign key); a read-only display never holds one.
    bool holdsChange() const;
    // The panel keeps its cell because it holds a change: it says so in its bar and beeps.
    void sayChangePending();

    // ---- foreign-key chooser -----------------------------------------------------------
    void DoSetupFK(bool first);
    QString GetFKValue() const;

    // ---- hex view ----------------------------------------------------------------------
    void DoUpdateHex();

    // ---- events to the owner -----------------------------------------------------------
    // The action button in custom pop-up mode: the record's tag in, the text to put into
    // the field out (empty changes nothing). Unset counts as empty.
    std::function<QString(qint64 tag)> ShowCustomPopUp;

    // ---- settings ----------------------------------------------------------------------
    // -1: off. Otherwise the panel also opens above the point when the point lies at least
    // this many pixels below the grid's top.
    qint64 forceBottomForYLessThan = -1;
    // The longest file a load accepts, in bytes; 0 takes the connection's length limit.
    qint64 loadLimit = 0;

    // ---- state, for owners and tests ---------------------------------------------------
    CellDataPtr cellData() const { return mCell; }
    Mode mode() const { return mMode; }
    bool goToNextRecord() const { return mGoToNextRecord; }
    bool openBLOBVisible() const { return mOpenBLOBVisible; }
    bool isChanged() const { return mIsChanged; }
    bool popOnRight() const { return mPopOnRight; }
    bool popOnBottom() const { return mPopOnBottom; }
    int pointX() const { return mX; }
    int pointY() const { return mY; }
    QByteArray hexBytes() const { return mHexBytes; }
    // The longest file a load accepts, in bytes: loadLimit, else the record's connection's
    // length limit, else SQLite's default.
    qint64 lengthLimit() const;

    // ---- children ----------------------------------------------------------------------
    PopOverCanvas* BackgroundCanvas() const { return mBackgroundCanvas; }
    QPushButton* UpdateButton() const { return mUpdateButton; }
    QPushButton* CancelButton() const { return mCancelButton; }
    PopOverCanvas* BLOBCanvas() const { return mBLOBCanvas; }
    ActionBar* ActionCanvas() const { return mActionCanvas; }
    PopOverTextField* DataField() const { return mDataField; }
    HexView* HexField() const { return mHexField; }
    SmartBox* FKBox() const { return mFKBox; }
    QLabel* FKOptionsLabel() const { return mFKOptionsLabel; }
    QLabel* FKColumnLabel() const { return mFKColumnLabel; }
    QLabel* FKTableLabel() const { return mFKTableLabel; }
    QComboBox* FKTablePopup() const { return mFKTablePopup; }
    QComboBox* FKColumnPopup() const { return mFKColumnPopup; }
    QComboBox* FKOptionsPopup() const { return mFKOptionsPopup; }
    QCheckBox* FKEnableCheckBox() const { return mFKEnableCheckBox; }
    QComboBox* FKOnDeletePopup() const { return mFKOnDeletePopup; }
    QComboBox* FKOnUpdatePopup() const { return mFKOnUpdatePopup; }
    QLabel* FKActionsLabel() const { return mFKActionsLabel; }

    // The action menu's texts, top to bottom (a separator reads "-").
    static const QStringList& CoreFunctions();
    static const QStringList& DateAndTimeFunctions();
    static const QStringList& AggregateFunctions();

protected:
    bool event(QEvent* event) override;

private:
    // Layout (PopOverControl.cpp).
    void createChildren();
    void createForeignKeyChildren();
    void Event_Open();
    void BackgroundCanvas_Paint(QPainter& g);
    bool Event_KeyDown(const QString& key);

    // Showing (PopOverShow.cpp).
    void place(int x, int y);
    bool outsideGrid(int x, int y) const;
    // The point lies in the grid's rows in view (neither left of nor above them, nor past
    // their right or bottom edge).
    bool insideGrid(int x, int y) const;
    void fillContent();
    void park(QWidget* w);
    // size: the whole value's size when bytes are only its first part.
    void showBytes(const QByteArray& bytes, const QImage& picture, qint64 size = -1);
    // A text too large to edit in the field: its start shown, read-only.
    void showLargeText(const QString& text, qint64 size);
    // Reads the rest of a value that came over in part (CellData::readWhole); false, with
    // a message, when it cannot be read any more. The value read is the one held from then
    // on, changed meanwhile or not, so nothing stale shows or is written back.
    bool readWhole();
    // The bytes a save writes: the BLOB, or the text in UTF-8 (all of a large one).
    std::optional<QByteArray> bytesToSave();
    void showOpenBLOBButton();
    void makeVisible();
    void giveFocus();
    void setFinalTops();

    // Endings and keys (PopOverCommit.cpp).
    void UpdateButton_Action();
    void CancelButton_Action();
    bool DataField_KeyDown(const QString& key);
    void DataField_TextChanged();
    // Fills the field on the panel's behalf; an unedited field gives source back exactly
    // (the field may show line ends and other characters in its own form).
    void fillField(const QString& source);

    // Chooser (PopOverForeignKey.cpp).
    void FKTablePopup_Change();
    void FKEnableCheckBox_Action();
    void selectRow(QComboBox& popup, const QString& text, bool keepUnknown);

    // Action menu (PopOverMenu.cpp).
    void ActionCanvas_ActionButtonAction();
    void chooseFromMenu(const QString& text);

    // Custom buttons (PopOverButtons.cpp).
    void ActionCanvas_Open();
    void ActionCanvas_CustomButtonPressed(const QString& identifier);
    void toggleGoToNext();
    void saveToFile();
    void loadFromFile();
    bool refuseOpenDatabase(const QString& file);
    void showError(const QString& message);

    // Children, in creation order.
    PopOverCanvas* mBackgroundCanvas = nullptr;
    QPushButton* mUpdateButton = nullptr;
    QPushButton* mCancelButton = nullptr;
    PopOverCanvas* mBLOBCanvas = nullptr;
    ActionBar* mActionCanvas = nullptr;
    PopOverTextField* mDataField = nullptr;
    HexView* mHexField = nullptr;
    SmartBox* mFKBox = nullptr;
    QLabel* mFKOptionsLabel = nullptr;
    QLabel* mFKColumnLabel = nullptr;
    QLabel* mFKTableLabel = nullptr;
    QComboBox* mFKTablePopup = nullptr;
    QComboBox* mFKColumnPopup = nullptr;
    QComboBox* mFKOptionsPopup = nullptr;
    QCheckBox* mFKEnableCheckBox = nullptr;
    QComboBox* mFKOnDeletePopup = nullptr;
    QComboBox* mFKOnUpdatePopup = nullptr;
    QLabel* mFKActionsLabel = nullptr;

    // State.
    DelegatesMethods::DoCancelCell mCancelFunction;
    DelegatesMethods::DoUpdateCell mExternalEditorFunction;
    DelegatesMethods::DoUpdateCell mUpdateFunction;
    int mActionCanvasTop = 0;
    int mCancelButtonTop = 0;
    int mDataFieldTop = 0;
    int mUpdateButtonTop = 0;
    QByteArray mHexBytes;        // the bytes the hex view shows (shared with the record)
    QByteArray mData;     // the BLOB value being edited
    bool mGoToNextRecord = true;
    bool mIsChanged = false;
    bool mOpenBLOBVisible = false;
    bool mPopOnBottom = false;
    bool mPopOnRight = false;
    bool mShowCustomPopUp = false;
    bool mBlob = false;        // the value is edited as bytes (mData), not as text
    bool mNullChosen = false;  // "Set to NULL" chosen and the text not edited since
    bool mSettingText = false; // the panel itself is changing the field's text
    QString mFieldSource;      // what the panel last put into the field
    QString mFieldShown;       // the field's text right after that
    // A text too large for the field (over kLargeTextBytes): the field shows its start,
    // read-only, and the value stays here (empty while only its first part came over).
    bool mLargeText = false;
    QString mLargeTextValue;
    Mode mMode = Mode::Text;
    int mX = 0;
    int mY = 0;
    QPoint mPanelOffset;  // the panel's place less the point's, while it follows the point
    CellDataPtr mCell;
    QPointer<QWidget> mParentWidget;
};
