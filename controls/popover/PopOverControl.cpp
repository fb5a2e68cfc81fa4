// PopOverControl: its children, made once in a fixed order at their design places, the
// frame it paints, and the keys that reach the panel itself.

#include "controls/popover/PopOverControl.h"

#include "controls/chrome/ActionBar.h"
#include "controls/chrome/ChromeStyle.h"
#include "controls/chrome/SmartBox.h"
#include "controls/popover/HexView.h"
#include "controls/popover/PopOverWidgets.h"
#include "platform/Draw.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The chooser's children stand at panel coordinates in the design; FKBox's own top left
// corner is subtracted to place them inside it.
constexpr int kFKBoxLeft = 11;
constexpr int kFKBoxTop = 586;

// Moving FKBox carries the whole chooser along, since its children are placed relative to the box.
// A popup designed at (72, 614) lands at (61, 28) inside it: 72 - 11 and 614 - 586.
QRect inBox(int left, int top, int width, int height) {
    return QRect(left - kFKBoxLeft, top - kFKBoxTop, width, height);
}

// Callers pass only the horizontal alignment; vertical centring is added here. The text is forced
// to black because the panel paints its own light fill, so a palette with light text would be hard
// to read on it.
QLabel* label(QWidget* parent, const char* name, const QString& text, Qt::Alignment align, const QRect& r) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(align | Qt::AlignVCenter);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    l->setFont(ChromeStyle::smallSystemFont());
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    l->setGeometry(r);
    return l;
}

QComboBox* popup(QWidget* parent, const char* name, const QRect& r) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setFont(ChromeStyle::smallSystemFont());
    c->setGeometry(r);
    return c;
}

// A fixed list: the rows as given, a "-" row as a separator line (it keeps its index).
void fillRows(QComboBox* c, const QStringList& rows) {
    for (const QString& row : rows) {
        if (row == QLatin1String("-")) c->insertSeparator(c->count());
        else c->addItem(row);
    }
    // Row 0 is the neutral choice in the lists filled here: "NONE" for the options, the heading
    // for the two action popups.
    c->setCurrentIndex(0);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& r) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(ChromeStyle::smallSystemFont());
    b->setGeometry(r);
    return b;
}

const QStringList kActionRows{QStringLiteral("NO ACTION"), QStringLiteral("RESTRICT"), QStringLiteral("SET NULL"),
                              QStringLiteral("SET DEFAULT"), QStringLiteral("CASCADE")};

}  // namespace

// The order matters: Event_Open() reads positions that createChildren() has set, and both it and
// ActionCanvas_Open() need the children to exist. The explicit hide at the end keeps the panel
// from appearing together with its parent and makes isHidden() true, which holdsChange() takes as
// "nothing is being edited".
PopOverControl::PopOverControl(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EditCellPopControl"));
    setGeometry(32, 32, kWidth, kHeight);
    // This keeps clicks and Tab from focusing the panel itself. Code can still focus it with
    // setFocus(), as DoUpdate() does after a refused value when neither the text field nor the hex
    // view applies.
    setFocusPolicy(Qt::NoFocus);
    // The panel paints nothing itself; BackgroundCanvas draws its frame and fill.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    createChildren();
    Event_Open();
    ActionCanvas_Open();
    setVisible(false);
}

// The child pointers are plain ones; Qt's parent chain owns the widgets and deletes them with the
// panel.
PopOverControl::~PopOverControl() = default;

// Siblings made later stack above earlier ones, so BackgroundCanvas must come first or its fill
// would cover the rest. The callbacks capture this, which holds because the children that keep
// them belong to the panel.
void PopOverControl::createChildren() {
    mBackgroundCanvas = new PopOverCanvas(this);
    mBackgroundCanvas->setObjectName(QStringLiteral("BackgroundCanvas"));
    mBackgroundCanvas->setGeometry(0, 0, kWidth, kHeight);
    mBackgroundCanvas->Paint = [this](QPainter& g) { BackgroundCanvas_Paint(g); };

    // Both buttons are children of the canvas, not of the panel. The canvas sits at (0, 0), so
    // their coordinates still read as panel coordinates.
    mUpdateButton = button(mBackgroundCanvas, "UpdateButton", QStringLiteral("Update"), QRect(188, 164, 80, 20));
    QObject::connect(mUpdateButton, &QPushButton::clicked, this, [this] { UpdateButton_Action(); });
    mCancelButton = button(mBackgroundCanvas, "CancelButton", QStringLiteral("Cancel"), QRect(96, 164, 80, 20));
    QObject::connect(mCancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    setTabOrder(mUpdateButton, mCancelButton);

    mBLOBCanvas = new PopOverCanvas(this);
    mBLOBCanvas->setObjectName(QStringLiteral("BLOBCanvas"));
    // Top 442 lies below the panel's height of 199, and a child is clipped to its parent, so the
    // canvas is out of sight until it is moved up.
    mBLOBCanvas->setGeometry(11, 442, 257, 123);

    mActionCanvas = new ActionBar(this);
    mActionCanvas->setObjectName(QStringLiteral("ActionCanvas"));
    // The bar starts at 133 while the text field covers rows 11 to 133, so they share one pixel
    // row. The field is created later and lies on top there.
    mActionCanvas->setGeometry(11, 133, 257, 20);
    // A click on the bar leaves the keyboard focus where it was, so typing in the field can go on.
    mActionCanvas->setFocusPolicy(Qt::NoFocus);
    mActionCanvas->ActionButtonAction = [this] { ActionCanvas_ActionButtonAction(); };
    mActionCanvas->CustomButtonPressed = [this](const QString& id) { ActionCanvas_CustomButtonPressed(id); };

    mDataField = new PopOverTextField(this);
    mDataField->setObjectName(QStringLiteral("DataField"));
    mDataField->setGeometry(11, 11, 257, 123);
    mDataField->setFont(ChromeStyle::smallSystemFont());
    mDataField->setFrameShape(QFrame::StyledPanel);
    mDataField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mDataField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mDataField->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab must reach the field as an ordinary key, because DataField_KeyDown() commits on it. With
    // focus changing on, Tab would move to another widget instead.
    mDataField->setTabChangesFocus(false);
    QPalette pal = mDataField->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    mDataField->setPalette(pal);
    mDataField->KeyDown = [this](const QString& key) { return DataField_KeyDown(key); };
    // textChanged also fires when code sets the text. fillField() raises mSettingText around its
    // own change, so that only an edit from elsewhere clears mNullChosen.
    QObject::connect(mDataField, &QPlainTextEdit::textChanged, this, [this] { DataField_TextChanged(); });

    mHexField = new HexView(8, this);
    mHexField->setObjectName(QStringLiteral("HexField"));
    mHexField->setGeometry(11, kParkedTop, 257, 123);
    mHexField->setFrameShape(QFrame::StyledPanel);
    QFont courier(QStringLiteral("Courier"));
    // If Courier is not installed, the hint steers font matching to another typewriter face, which
    // keeps the dump's columns aligned.
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPixelSize(12);
    mHexField->setFont(courier);
    mHexField->setVisible(false);
    // The result can be dropped here: readWhole() itself tells the user when the rest cannot be
    // read.
    mHexField->NeedRest = [this] { readWhole(); };

    createForeignKeyChildren();
}

void PopOverControl::createForeignKeyChildren() {
    mFKBox = new SmartBox(this);
    mFKBox->setObjectName(QStringLiteral("FKBox"));
    mFKBox->setGeometry(kFKBoxLeft, kFKBoxTop, 257, 123);
    mFKBox->setFocusPolicy(Qt::NoFocus);

    const auto right = Qt::AlignRight, left = Qt::AlignLeft;
    mFKOptionsLabel = label(mFKBox, "FKOptionsLabel", QStringLiteral("Options:"), right, inBox(17, 664, 50, 20));
    mFKColumnLabel = label(mFKBox, "FKColumnLabel", QStringLiteral("Column:"), right, inBox(17, 639, 50, 20));
    mFKTableLabel = label(mFKBox, "FKTableLabel", QStringLiteral("Table:"), right, inBox(17, 614, 50, 20));
    mFKTablePopup = popup(mFKBox, "FKTablePopup", inBox(72, 614, 80, 20));
    mFKColumnPopup = popup(mFKBox, "FKColumnPopup", inBox(72, 639, 80, 20));
    mFKOptionsPopup = popup(mFKBox, "FKOptionsPopup", inBox(72, 664, 80, 20));
    fillRows(mFKOptionsPopup,
             {QStringLiteral("NONE"), QStringLiteral("DEFERRABLE"), QStringLiteral("DEFERRABLE INITIALLY DEFERRED"),
              QStringLiteral("DEFERRABLE INITIALLY IMMEDIATE"), QStringLiteral("NOT DEFERRABLE"),
              QStringLiteral("NOT DEFERRABLE INITIALLY DEFERRED"), QStringLiteral("NOT DEFERRABLE INITIALLY IMMEDIATE")});
    mFKEnableCheckBox = new QCheckBox(QStringLiteral("Enable Foreign Key"), mFKBox);
    mFKEnableCheckBox->setObjectName(QStringLiteral("FKEnableCheckBox"));
    mFKEnableCheckBox->setFont(ChromeStyle::smallSystemFont());
    mFKEnableCheckBox->setGeometry(inBox(17, 588, 134, 20));
    mFKOnDeletePopup = popup(mFKBox, "FKOnDeletePopup", inBox(163, 639, 97, 20));
    fillRows(mFKOnDeletePopup, QStringList{QStringLiteral("On Delete"), QStringLiteral("-")} + kActionRows);
    mFKOnUpdatePopup = popup(mFKBox, "FKOnUpdatePopup", inBox(163, 664, 97, 20));
    fillRows(mFKOnUpdatePopup, QStringList{QStringLiteral("On Update"), QStringLiteral("-")} + kActionRows);
    mFKActionsLabel = label(mFKBox, "FKActionsLabel", QStringLiteral("Actions:"), left, inBox(163, 614, 97, 20));

    // Each call puts its second widget right after its first, so the pairs must be given in
    // sequence to form one chain from the table popup to "On Update".
    setTabOrder(mFKTablePopup, mFKColumnPopup);
    setTabOrder(mFKColumnPopup, mFKOptionsPopup);
    setTabOrder(mFKOptionsPopup, mFKEnableCheckBox);
    setTabOrder(mFKEnableCheckBox, mFKOnDeletePopup);
    setTabOrder(mFKOnDeletePopup, mFKOnUpdatePopup);

    // This signal also fires when code changes the current row, for instance while the list is
    // being refilled, so the handler must cope with changes the user did not make.
    QObject::connect(mFKTablePopup, &QComboBox::currentIndexChanged, this, [this] { FKTablePopup_Change(); });
    // toggled fires on a change of state from code as well. When the box is checked,
    // setChecked(false) in DoCancel() runs the handler while mCell is still held; when it is
    // already clear, nothing runs.
    QObject::connect(mFKEnableCheckBox, &QCheckBox::toggled, this, [this] { FKEnableCheckBox_Action(); });
}

// Keeps the design tops (bar 133, field 11, both buttons 164) so that they are still known after a
// showing has moved these widgets. It must run before anything is moved.
void PopOverControl::Event_Open() {
    mActionCanvasTop = mActionCanvas->y();
    mDataFieldTop = mDataField->y();
    mUpdateButtonTop = mUpdateButton->y();
    mCancelButtonTop = mCancelButton->y();
}

void PopOverControl::BackgroundCanvas_Paint(QPainter& g) {
    // The inside is filled: the panel opens over a grid, whose rows would otherwise show
    // through its margins and under the bar's label.
    constexpr Color kFrame(195, 195, 195);
    constexpr Color kFill(0xF2, 0xF2, 0xF2);
    const int w = mBackgroundCanvas->width(), h = mBackgroundCanvas->height();
    // Fill first, outline second: the other way round the fill would paint over the frame.
    Draw::fillRoundRect(g, 0, 0, w, h, 4, 4, kFill);
    Draw::roundRectOutline(g, 0, 0, w, h, 4, 4, kFrame);
}

bool PopOverControl::event(QEvent* e) {
    // Keys that no child consumed arrive here.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The same conversion serves the text field, so Event_KeyDown() can compare codes alike
        // for keys from either place.
        const QString key = PopOverTextField::keyText(*k);
        // The read-only check goes first. Such a display has no Cancel button, so Escape would
        // fail the test below; here it closes through DoUpdate() instead. For an editable cell
        // this returns false and the button rules decide.
        bool consumed = Event_KeyDown(key);
        // isHidden() asks about the button's own flag, not about whether its parents are on
        // screen. A hidden or disabled Update button leaves Return unconsumed.
        if (!consumed && key == QLatin1String("\r") && !mUpdateButton->isHidden() && mUpdateButton->isEnabled()) {
            UpdateButton_Action();  // the default button
            consumed = true;
        } else if (!consumed && key == QLatin1String("\x1b") && !mCancelButton->isHidden()) {
            CancelButton_Action();  // the cancel button
            consumed = true;
        }
        // From here on only the event and local values are used, because the owner's callback may
        // have closed the window and the panel with it.
        if (consumed) {
            k->accept();
            return true;
        }
    }
    // Whatever was not consumed gets Qt's normal treatment, including Tab moving the focus among
    // the chooser's popups.
    return QWidget::event(e);
}

const QStringList& PopOverControl::CoreFunctions() {
    static const QStringList names{
        QStringLiteral("abs"), QStringLiteral("changes"), QStringLiteral("coalesce"), QStringLiteral("glob"),
        QStringLiteral("ifnull"), QStringLiteral("hex"), QStringLiteral("last_insert_rowid"),
        QStringLiteral("length"), QStringLiteral("like"), QStringLiteral("load_extension"), QStringLiteral("lower"),
        QStringLiteral("ltrim"), QStringLiteral("max"), QStringLiteral("min"), QStringLiteral("nullif"),
        QStringLiteral("quote"), QStringLiteral("random"), QStringLiteral("randomblob"), QStringLiteral("replace"),
        QStringLiteral("round"), QStringLiteral("rtrim"), QStringLiteral("soundex"),
        QStringLiteral("sqlite_compileoption_get"), QStringLiteral("sqlite_compileoption_used"),
        QStringLiteral("sqlite_source_id"), QStringLiteral("sqlite_version"), QStringLiteral("substr"),
        QStringLiteral("total_changes"), QStringLiteral("trim"), QStringLiteral("typeof"), QStringLiteral("upper"),
        QStringLiteral("zeroblob")};
    return names;
}

// The "-" row parts the functions, which are called with parentheses, from the CURRENT_ keywords,
// which SQLite takes without them.
const QStringList& PopOverControl::DateAndTimeFunctions() {
    static const QStringList names{QStringLiteral("date"),         QStringLiteral("time"),
                                   QStringLiteral("datetime"),     QStringLiteral("julianday"),
                                   QStringLiteral("strftime"),     QStringLiteral("-"),
                                   QStringLiteral("CURRENT_TIME"), QStringLiteral("CURRENT_DATE"),
                                   QStringLiteral("CURRENT_TIMESTAMP")};
    return names;
}

// "max" and "min" are also in CoreFunctions(), since SQLite has both a scalar and an aggregate
// form of each. The text alone therefore does not tell which list a choice came from.
const QStringList& PopOverControl::AggregateFunctions() {
    static const QStringList names{QStringLiteral("avg"), QStringLiteral("count"), QStringLiteral("group_concat"),
                                   QStringLiteral("max"), QStringLiteral("min"),   QStringLiteral("sum"),
                                   QStringLiteral("total")};
    return names;
}
