// The container itself: its 21 controls from one table, their event bindings, the open,
// close, paint, resize, key and wheel handling, the tool buttons and the wait cursor.

#include "report/preview/PrintPreview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "platform/EdgeLocks.h"
#include "platform/UiService.h"
#include "report/controls/ReportButtons.h"
#include "report/controls/ReportDropDown.h"
#include "report/document/ReportDocument.h"
#include "report/preview/DoubleClickCanvas.h"
#include "report/preview/PreviewPageSwitch.h"
#include "report/preview/PreviewPageTurner.h"
#include "report/preview/PreviewWidgets.h"
#include "report/util/ReportYield.h"
#include "report/util/ReportSystem.h"

namespace {

using Kind = PrintPreview::ControlKind;
constexpr int L = PrintPreview::LockLeft, T = PrintPreview::LockTop, R = PrintPreview::LockRight,
              B = PrintPreview::LockBottom;

// Indexes into the table, in creation order.
namespace Index {
// The order must match the rows of ControlTable, because these values index both the table and
// mControlWidgets. A parent has to come before its children, since CreateControls looks the
// parent's widget up in a slot filled earlier. A new control needs an entry here, a row at the
// same place and a larger ControlCount.
enum : int {
    ControlsCanvas, BottomBarSeparator, PageSwitchSeparator, ScrollBarSeparator, VerticalScrollBar,
    HorizontalScrollBar, PageSwitch, PageFrame, PageCanvas, ZoomList, InputsPanel, StoreEditButton, StoreNewButton,
    StoreList, InputsLabel, ShowEditableCheckBox, ReportChoiceList, PrintAllButton, PrintCurrentPageButton,
    ModifyButton, CancelReportCreateButton
};
}  // namespace Index

// Forwards a report's calls to the preview while it lives; a report may outlive it.
class PreviewLink : public ReportPreviewContainer {
public:
    explicit PreviewLink(PrintPreview* preview) : mPreview(preview) {}
    void ReportCreate_addPage(qint64 pageCount) override {
        // The QPointer turns null when the preview is destroyed, so a page reported after that is
        // dropped here.
        if (mPreview) mPreview->ReportCreate_addPage(pageCount);
    }

private:
    QPointer<PrintPreview> mPreview;
};

// The framework's key strings: the character code of the first character.
QString previewKeyString(const QKeyEvent* e) {
    // Each named key becomes a string of one control character, so Home is the single character
    // with code 1, not the digit. Return and the keypad's Enter both give 13. Other keys give the
    // text they type, which is empty for keys that type nothing, such as Shift.
    auto code = [](int c) { return QString(QChar(c)); };
    switch (e->key()) {
        case Qt::Key_Home: return code(1);
        case Qt::Key_End: return code(4);
        case Qt::Key_PageUp: return code(11);
        case Qt::Key_PageDown: return code(12);
        case Qt::Key_Return:
        case Qt::Key_Enter: return code(13);
        case Qt::Key_Escape: return code(27);
        case Qt::Key_Left: return code(28);
        case Qt::Key_Right: return code(29);
        case Qt::Key_Up: return code(30);
        case Qt::Key_Down: return code(31);
        case Qt::Key_Space: return code(32);
        default: return e->text();
    }
}

}  // namespace

const std::array<PrintPreview::ControlEntry, PrintPreview::ControlCount>& PrintPreview::ControlTable() {
    // A row holds name, kind, parent index (-1 for the preview itself), left, top, width, height,
    // locked edges, initial visibility and tab index. Positions are measured from the preview's
    // corner even for nested controls, and they fit a preview of 847 by 309. Rows with a negative
    // top start above the visible area.
    static const std::array<ControlEntry, ControlCount> table{{
        {"ControlsCanvas", Kind::Canvas, -1, 0, 2, 847, 307, L | T | R | B, true, 8},
        {"BottomBarSeparator", Kind::Separator, Index::ControlsCanvas, 0, 286, 846, 2, L | R | B, true, 0},
        {"PageSwitchSeparator", Kind::Separator, Index::ControlsCanvas, 711, 288, 5, 19, R | B, true, 1},
        {"ScrollBarSeparator", Kind::Separator, Index::ControlsCanvas, 823, 4, 2, 304, T | R | B, true, 2},
        {"VerticalScrollBar", Kind::ScrollBar, Index::ControlsCanvas, 827, 6, 16, 279, T | R | B, true, 3},
        {"HorizontalScrollBar", Kind::ScrollBar, Index::ControlsCanvas, 3, 289, 606, 16, L | R | B, true, 4},
        {"PageSwitch", Kind::PageSwitch, Index::ControlsCanvas, 715, 289, 108, 17, R | B, true, 5},
        {"PageFrame", Kind::Rectangle, Index::ControlsCanvas, 0, 4, 824, 283, L | T | R | B, true, 6},
        {"PageCanvas", Kind::DoubleClickCanvas, Index::PageFrame, 0, 9, 818, 276, L | T | R | B, false, 0},
        {"ZoomList", Kind::Popup, Index::ControlsCanvas, 614, 291, 95, 17, R | B, true, 7},
        {"InputsPanel", Kind::Canvas, -1, 0, -31, 846, 26, L | T | R, false, 9},
        {"StoreEditButton", Kind::ToolButton, Index::InputsPanel, 393, -30, 24, 24, L | T, false, 0},
        {"StoreNewButton", Kind::ToolButton, Index::InputsPanel, 368, -30, 24, 24, L | T, false, 1},
        {"StoreList", Kind::Popup, Index::InputsPanel, 62, -30, 299, 20, L | T, false, 2},
        {"InputsLabel", Kind::Label, Index::InputsPanel, 4, -30, 55, 24, L | T, false, 3},
        {"ShowEditableCheckBox", Kind::CheckBox, Index::InputsPanel, 442, -30, 382, 24, L | T | R, false, 4},
        {"ReportChoiceList", Kind::Popup, -1, 858, -30, 277, 20, L | T, false, 10},
        {"PrintAllButton", Kind::ToolButton, -1, 1195, -35, 25, 24, L | T, false, 11},
        {"PrintCurrentPageButton", Kind::ToolButton, -1, 1225, -35, 25, 24, L | T, false, 12},
        {"ModifyButton", Kind::ToolButton, -1, 1255, -35, 25, 24, L | T, false, 13},
        {"CancelReportCreateButton", Kind::PushButton, -1, 1301, -32, 80, 20, T | R, true, 15},
    }};
    return table;
}

// Qt wants positions relative to the parent, while the table measures from the preview. PageCanvas
// at (0, 9) inside PageFrame at (0, 4) gets (0, 5). One subtraction is enough at any depth,
// because the parent's row is measured from the preview too.
QRect PrintPreview::ParentRelativeGeometry(int index) {
    const ControlEntry& c = ControlTable().at(size_t(index));
    QPoint origin;
    if (c.parent >= 0) {
        const ControlEntry& p = ControlTable().at(size_t(c.parent));
        origin = QPoint(p.left, p.top);
    }
    return QRect(c.left - origin.x(), c.top - origin.y(), c.width, c.height);
}

PrintPreview::PrintPreview(QWidget* parent)
    : QWidget(parent), mPageTurner(std::make_unique<PreviewPageTurner>(*this)) {
    // The size has to be set before the controls are made: the table's right and bottom edges fit
    // 847 by 309, and a locked edge keeps the distance it has to its parent's edge.
    Layout();
    CreateControls();
}

PrintPreview::~PrintPreview() {
    // A timer may still be armed: it goes by deleteLater, and its guard keeps it from
    // calling a preview that is gone.
    if (mBuildTimer) mBuildTimer->deleteLater();
    // The wait cursor belongs to the whole application and would outlive the preview. Setting the
    // depth to 1 makes a single stop restore the cursor however deeply the starts were nested.
    if (mWaitCursorDepth > 0) {
        mWaitCursorDepth = 1;
        CursorWait_Stop();
    }
}

void PrintPreview::Layout() {
    resize(847, 309);
    move(32, 32);
    setAttribute(Qt::WA_NoSystemBackground, false);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

void PrintPreview::CreateControls() {
    for (int i = 0; i < ControlCount; ++i) {
        const ControlEntry& c = ControlTable()[size_t(i)];
        // The parent's slot is already filled, because each row's parent index is lower than its
        // own.
        QWidget* parent = c.parent >= 0 ? mControlWidgets[size_t(c.parent)].data() : this;
        QWidget* w = nullptr;
        switch (c.kind) {
            case Kind::Canvas: w = new PreviewCanvas(parent); break;
            case Kind::Separator: w = new PreviewSeparator(parent); break;
            case Kind::ScrollBar:
                // The longer side decides the direction: 606 by 16 gives a horizontal bar, 16 by
                // 279 a vertical one.
                w = new PreviewScrollBar(c.width > c.height ? Qt::Horizontal : Qt::Vertical, parent);
                break;
            case Kind::PageSwitch: w = new PreviewPageSwitch(parent); break;
            case Kind::Rectangle: w = new PreviewRectangle(parent); break;
            case Kind::DoubleClickCanvas: w = new DoubleClickCanvas(parent); break;
            case Kind::Popup: w = new ReportDropDown(parent); break;
            case Kind::ToolButton: w = new ReportToolButton(parent); break;
            case Kind::Label: w = new ReportLabel(parent); break;
            case Kind::CheckBox: w = new ReportCheckBox(parent); break;
            case Kind::PushButton: w = new QPushButton(parent); break;
        }
        w->setObjectName(QString::fromLatin1(c.name));
        mControlWidgets[size_t(i)] = w;
        w->setGeometry(ParentRelativeGeometry(i));
        w->setVisible(c.visible);
        // One edge helper per parent: a locked edge keeps its distance to its parent's.
        auto locks = std::find_if(mEdgeLocks.begin(), mEdgeLocks.end(),
                                  [parent](EdgeLocks* e) { return e->parent() == parent; });
        // The first child of a parent creates the helper as a QObject child of that parent; later
        // siblings find it again through parent().
        EdgeLocks* edges = locks != mEdgeLocks.end() ? *locks : mEdgeLocks.emplace_back(new EdgeLocks(parent));
        int edgeBits = 0;
        // The table's lock bits are translated one by one, so the two sets of constants may have
        // different values.
        if (c.locks & LockLeft) edgeBits |= EdgeLocks::Left;
        if (c.locks & LockTop) edgeBits |= EdgeLocks::Top;
        if (c.locks & LockRight) edgeBits |= EdgeLocks::Right;
        if (c.locks & LockBottom) edgeBits |= EdgeLocks::Bottom;
        // Locking follows setGeometry, so the helper meets the control at its place from the table
        // and not at Qt's default position.
        edges->lock(w, edgeBits);
        bindControl(i);
    }
    // Tab order among siblings by their tab index.
    for (int p = -1; p < ControlCount; ++p) {
        // The round for -1 takes the controls placed directly on the preview, the others the
        // children of one control each. An index without children gives an empty list and sets
        // nothing. Only the order of the tab indexes counts, so the gap between 13 and 15 on the
        // top level does no harm.
        std::vector<int> indexes;
        for (int i = 0; i < ControlCount; ++i)
            if (ControlTable()[size_t(i)].parent == p) indexes.push_back(i);
        std::sort(indexes.begin(), indexes.end(),
                  [](int a, int b) { return ControlTable()[size_t(a)].tabIndex < ControlTable()[size_t(b)].tabIndex; });
        // Each call links one neighbouring pair, so k starts at 1 and a single control needs no
        // call. The loop runs after creation because both widgets of a pair must exist.
        for (size_t k = 1; k < indexes.size(); ++k)
            QWidget::setTabOrder(mControlWidgets[size_t(indexes[k - 1])], mControlWidgets[size_t(indexes[k])]);
    }
    // Reports share the link and may keep it as long as they like, since it refers to the preview
    // only weakly.
    mContainerLink = std::make_shared<PreviewLink>(this);
}

// Runs for each control as soon as it is created, when controls with a higher index do not exist
// yet. A case may therefore touch only its own widget directly; the handlers it binds can use the
// others, as long as they run after construction.
void PrintPreview::bindControl(int index) {
    switch (index) {
        case Index::ControlsCanvas: {
            auto* c = ControlsCanvas();
            c->setAttribute(Qt::WA_OpaquePaintEvent, false);
            c->Paint = [this, c](QPainter& g) { ControlsCanvas_Paint(c, g); };
            break;
        }
        case Index::VerticalScrollBar: {
            auto* s = VerticalScrollBar();
            s->ValueChanged = [this, s] { VerticalScrollBar_ValueChanged(s); };
            // The answer goes back to PreviewScrollBar: true keeps the press from QScrollBar,
            // false lets the bar react as usual. The wheel handler below follows the same rule and
            // receives whole steps, as the bar has already added up the small deltas.
            s->MouseDown = [this, s](qint64 x, qint64 y) { return VerticalScrollBar_MouseDown(s, x, y); };
            s->MouseWheel = [this, s](qint64 x, qint64 y, qint64 dx, qint64 dy) {
                return VerticalScrollBar_MouseWheel(s, x, y, dx, dy);
            };
            break;
        }
        case Index::HorizontalScrollBar: {
            auto* s = HorizontalScrollBar();
            // Neither press nor wheel is bound here, so PreviewScrollBar hands both on to
            // QScrollBar.
            s->ValueChanged = [this, s] { HorizontalScrollBar_ValueChanged(s); };
            break;
        }
        case Index::PageSwitch: {
            auto* p = PageSwitch();
            p->ItemChanged = [this, p](qint64 page) { PageSwitch_ItemChanged(p, page); };
            p->Open = [this, p] { PageSwitch_Open(p); };
            break;
        }
        case Index::PageFrame: {
            auto* r = PageFrame();
            // PreviewRectangle calls Open at its first show only, so the colours are taken from
            // the palette once.
            r->Open = [this, r] { PageFrame_Open(r); };
            break;
        }
        case Index::PageCanvas: {
            auto* c = PageCanvas();
            // The preview itself has Qt::NoFocus, so the canvas takes the keyboard focus by click
            // or Tab. Keys that the canvas and its parents ignore climb up to keyPressEvent of the
            // preview.
            c->setFocusPolicy(Qt::StrongFocus);
            // Qt does not clear the background of an opaque widget before painting, so
            // PageCanvas_Paint has to cover the whole exposed area, or old pixels stay on the
            // screen.
            c->setAttribute(Qt::WA_OpaquePaintEvent);
            c->MouseWheel = [this, c](qint64 x, qint64 y, const QWheelEvent& e) {
                // The remainders are members of the preview, so small touchpad deltas add up
                // across events: three movements of 4 pixels down make 4, 8 and 12, and the third
                // gives one step and leaves 2.
                const QPoint steps = PreviewWheelSteps(e, mWheelAngle, mWheelPixels);
                // Deltas smaller than a step wait for the next event: no wheel event yet.
                if (steps.isNull()) return true;
                return PageCanvas_MouseWheel(c, x, y, steps.x(), steps.y());
            };
            c->ConstructContextualMenu = [this, c](QList<PopupItem>& base, qint64 x, qint64 y) {
                return PageCanvas_ConstructContextualMenu(c, base, x, y);
            };
            c->ContextualMenuAction = [this, c](const PopupItem* item) {
                return PageCanvas_ContextualMenuAction(c, item);
            };
            c->MouseEnter = [this, c] { PageCanvas_MouseEnter(c); };
            c->Paint = [this, c](QPainter& g, const QRect&) { PageCanvas_Paint(c, g); };
            c->onDoubleClick = [this, c] { PageCanvas_onDoubleClick(c); };
            c->MouseMove = [this, c](qint64 x, qint64 y) { PageCanvas_MouseMove(c, x, y); };
            c->MouseExit = [this, c] { PageCanvas_MouseExit(c); };
            c->MouseDown = [this, c](qint64 x, qint64 y) { PageCanvas_MouseDown(c, x, y); };
            break;
        }
        case Index::ZoomList: {
            auto* l = ZoomList();
            l->EnterStop = false;
            l->OnKeyChanged = [this, l] { ZoomList_OnKeyChanged(l); };
            break;
        }
        case Index::InputsPanel: InputsPanel()->setAttribute(Qt::WA_TranslucentBackground); break;
        case Index::StoreEditButton: {
            auto* b = StoreEditButton();
            b->setToolTip(QStringLiteral("Edit input preferences..."));
            b->Action = [this] { StoreEditButton_Action(); };
            b->OnOpen = [this] { StoreEditButton_OnOpen(); };
            break;
        }
        case Index::StoreNewButton: {
            auto* b = StoreNewButton();
            b->setToolTip(QStringLiteral("New inputs formular..."));
            b->Action = [this] { StoreNewButton_Action(); };
            b->OnOpen = [this] { StoreNewButton_OnOpen(); };
            break;
        }
        case Index::StoreList: {
            auto* l = StoreList();
            l->EnterStop = false;
            // A filter sees the events before the list does, which lets eventFilter keep them from
            // it.
            l->installEventFilter(this);   // wheel and context menu
            l->OnCanChange = [this](const ReportValue& oldKey, const ReportValue& newKey, bool& allow) {
                StoreList_OnCanChange(oldKey, newKey, allow);
            };
            l->OnKeyChanged = [this] { StoreList_OnKeyChanged(); };
            break;
        }
        case Index::InputsLabel: InputsLabel()->setText(QStringLiteral("Input:")); break;
        case Index::ShowEditableCheckBox: {
            auto* c = ShowEditableCheckBox();
            c->EnterStop = false;
            c->setText(QStringLiteral(" Show editable fields"));
            c->OnChange = [this] { ShowEditableCheckBox_OnChange(); };
            c->OnCanChange = [this](bool oldValue, bool newValue, bool& allow) {
                ShowEditableCheckBox_OnCanChange(oldValue, newValue, allow);
            };
            break;
        }
        case Index::ReportChoiceList: {
            auto* l = ReportChoiceList();
            l->EnterStop = false;
            l->installEventFilter(this);   // wheel
            l->OnKeyChanged = [this, l] { ReportChoiceList_OnKeyChanged(l); };
            l->OnCanChange = [this, l](const ReportValue& oldKey, const ReportValue& newKey, bool& allow) {
                ReportChoiceList_OnCanChange(l, oldKey, newKey, allow);
            };
            break;
        }
        case Index::PrintAllButton: {
            auto* b = PrintAllButton();
            b->setToolTip(QStringLiteral("Print..."));
            b->Action = [this, b] { PrintAllButton_Action(b); };
            break;
        }
        case Index::PrintCurrentPageButton: {
            auto* b = PrintCurrentPageButton();
            b->setToolTip(QStringLiteral("Print current page"));
            b->Action = [this, b] { PrintCurrentPageButton_Action(b); };
            break;
        }
        case Index::ModifyButton: {
            auto* b = ModifyButton();
            b->setToolTip(QStringLiteral("Adapting..."));
            b->Action = [this, b] { ModifyButton_Action(b); };
            break;
        }
        case Index::CancelReportCreateButton: {
            auto* b = CancelReportCreateButton();
            b->setText(QStringLiteral("Cancel"));
            // A push button in a dialog is an auto-default button, so without this Enter could
            // press Cancel while a report is being created.
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, [this, b] { CancelReportCreateButton_Action(b); });
            break;
        }
        // Only the three separators end here; they need neither texts nor handlers.
        default: break;
    }
}

// ---- accessors -----------------------------------------------------------------------------------

QWidget* PrintPreview::Control(const QString& name) const {
    // Compares the exact name, case included, and gives null for a name the table does not hold.
    for (int i = 0; i < ControlCount; ++i)
        if (name == QLatin1String(ControlTable()[size_t(i)].name)) return mControlWidgets[size_t(i)];
    return nullptr;
}

// The cast is unchecked: the type named in each line below must be the class CreateControls makes
// for that row's kind. Changing a kind in the table means changing its accessor, and the
// declaration in the class, as well.
#define PREVIEW_ACCESSOR(Type, name, index) \
    Type* PrintPreview::name() const { return static_cast<Type*>(mControlWidgets[size_t(index)].data()); }
PREVIEW_ACCESSOR(PreviewCanvas, ControlsCanvas, Index::ControlsCanvas)
PREVIEW_ACCESSOR(PreviewSeparator, BottomBarSeparator, Index::BottomBarSeparator)
PREVIEW_ACCESSOR(PreviewSeparator, PageSwitchSeparator, Index::PageSwitchSeparator)
PREVIEW_ACCESSOR(PreviewSeparator, ScrollBarSeparator, Index::ScrollBarSeparator)
PREVIEW_ACCESSOR(PreviewScrollBar, VerticalScrollBar, Index::VerticalScrollBar)
PREVIEW_ACCESSOR(PreviewScrollBar, HorizontalScrollBar, Index::HorizontalScrollBar)
PREVIEW_ACCESSOR(PreviewPageSwitch, PageSwitch, Index::PageSwitch)
PREVIEW_ACCESSOR(PreviewRectangle, PageFrame, Index::PageFrame)
PREVIEW_ACCESSOR(DoubleClickCanvas, PageCanvas, Index::PageCanvas)
PREVIEW_ACCESSOR(ReportDropDown, ZoomList, Index::ZoomList)
PREVIEW_ACCESSOR(PreviewCanvas, InputsPanel, Index::InputsPanel)
PREVIEW_ACCESSOR(ReportToolButton, StoreEditButton, Index::StoreEditButton)
PREVIEW_ACCESSOR(ReportToolButton, StoreNewButton, Index::StoreNewButton)
PREVIEW_ACCESSOR(ReportDropDown, StoreList, Index::StoreList)
PREVIEW_ACCESSOR(ReportLabel, InputsLabel, Index::InputsLabel)
PREVIEW_ACCESSOR(ReportCheckBox, ShowEditableCheckBox, Index::ShowEditableCheckBox)
PREVIEW_ACCESSOR(ReportDropDown, ReportChoiceList, Index::ReportChoiceList)
PREVIEW_ACCESSOR(ReportToolButton, PrintAllButton, Index::PrintAllButton)
PREVIEW_ACCESSOR(ReportToolButton, PrintCurrentPageButton, Index::PrintCurrentPageButton)
PREVIEW_ACCESSOR(ReportToolButton, ModifyButton, Index::ModifyButton)
PREVIEW_ACCESSOR(QPushButton, CancelReportCreateButton, Index::CancelReportCreateButton)
#undef PREVIEW_ACCESSOR

std::shared_ptr<ReportPreviewContainer> PrintPreview::ContainerLink() { return mContainerLink; }

// Tells whether the host has set a handler at this moment. The name is compared without regard to
// case, and an unknown name counts as not implemented.
bool PrintPreview::IsEventImplemented(const QString& eventName) const {
    const QString n = eventName.toLower();
    if (n == QLatin1String("open")) return bool(Open);
    if (n == QLatin1String("onchoiceload")) return bool(OnChoiceLoad);
    if (n == QLatin1String("onreportbuild")) return bool(OnReportBuild);
    if (n == QLatin1String("onreportfinish")) return bool(OnReportFinish);
    if (n == QLatin1String("onreportmodify")) return bool(OnReportModify);
    if (n == QLatin1String("onedit_checkbox")) return bool(OnEdit_Checkbox);
    if (n == QLatin1String("onedit_text")) return bool(OnEdit_Text);
    return false;
}

// ---- buttons and the wait cursor -----------------------------------------------------------------

void PrintPreview::ButtonVisible_Print(bool visible) {
    PrintAllButton()->setVisible(visible);
    // The wish is kept apart from the widget, because isVisible() also answers false for a button
    // whose preview is hidden.
    mPrintButtonVisible = visible;
}

void PrintPreview::ButtonVisible_PrintCurrentPage(bool visible) {
    PrintCurrentPageButton()->setVisible(visible);
    mPrintCurrentPageButtonVisible = visible;
}

void PrintPreview::ButtonVisible_Modify(bool visible) {
    ModifyButton()->setVisible(visible);
    mModifyButtonVisible = visible;
}

void PrintPreview::set_ButtonEnable() {
    // The three buttons follow the current report alone, so this has to be called again whenever
    // mCurrentReport is set or dropped for them to keep up.
    const bool enabled = mCurrentReport != nullptr;
    ModifyButton()->setEnabled(enabled);
    PrintAllButton()->setEnabled(enabled);
    PrintCurrentPageButton()->setEnabled(enabled);
}

void PrintPreview::CursorWait_Start() {
    // Starts are counted, and only the outermost one changes the cursor. Two nested pairs take the
    // depth through 1, 2, 1 and 0, so the inner stop leaves the wait cursor on.
    if (mWaitCursorDepth != 0) {
        ++mWaitCursorDepth;
        return;
    }
    ReportSystem::App_SetCursor(Qt::WaitCursor);
    mWaitCursorDepth = 1;
}

void PrintPreview::CursorWait_Stop() {
    --mWaitCursorDepth;
    if (mWaitCursorDepth == 0) {
        ReportSystem::App_SetCursor(Qt::ArrowCursor);
        ReportSystem::App_ClearCursor();
    }
    // A stop without a start takes the depth from 0 to -1, which passes the test above without
    // touching the cursor. Going back to 0 keeps the next start from being counted as a nested
    // one.
    if (mWaitCursorDepth < 0) mWaitCursorDepth = 0;
}

// When the preview sits in a window that stays shown, this hide does not close it: hideEvent looks
// at the window, and the open flag stays set, so the show in Resize_Stop does not run Event_Open
// again.
void PrintPreview::Resize_Start() { setVisible(false); }
void PrintPreview::Resize_Stop() { setVisible(true); }

void PrintPreview::PrintAllButton_Action(ReportToolButton*) { Print_AllPages(true); }
void PrintPreview::PrintCurrentPageButton_Action(ReportToolButton*) { Print_CurrentPage(false); }
void PrintPreview::ModifyButton_Action(ReportToolButton*) { SaveAsText_All(); }
void PrintPreview::CancelReportCreateButton_Action(QPushButton*) { Report_Cancel(); }

void PrintPreview::PageFrame_Open(PreviewRectangle* sender) {
    // Replaces the black the rectangle starts with by the palette's window colour, framed in one
    // dark shade on all four sides.
    sender->FillColor = palette().color(QPalette::Window);
    sender->TopLeftColor = palette().color(QPalette::Dark);
    sender->BottomRightColor = palette().color(QPalette::Dark);
    sender->update();
}

void PrintPreview::ControlsCanvas_Paint(PreviewCanvas*, QPainter&) {}
void PrintPreview::PageSwitch_Open(PreviewPageSwitch*) {}

// ---- the container's own events --------------------------------------------------------------------

void PrintPreview::Event_Open() {
    mIsClosing = false;
    PDF_Compress = false;
    // The zoom list and the inputs panel are prepared before the host's Open handler runs, so this
    // preparation cannot undo what the handler sets.
    ZoomList_Fill();
    Show_InputsPanel(false);
    if (Open) Open();
    // Open for painting first; the first report is chosen once the preview is shown, so the
    // wait text shows while it builds.
    mWindowIsOpen = true;
    set_ButtonEnable();
    // Counted after the Open handler, so that choices added there are included. With no choice
    // nothing is selected later.
    mSelectWhenShown = Choice_Count() > 0;
    // The zero timer fires once control is back in the event loop. A preview that is still hidden
    // arms none here; showEvent does it when the preview appears.
    if (mSelectWhenShown && isVisible())
        QTimer::singleShot(0, this, [this] { selectFirstChoiceWhenShown(); });
}

void PrintPreview::selectFirstChoiceWhenShown() {
    // Event_Open and showEvent can both arm a timer for the same opening. The first to fire clears
    // the flag and the second returns here, as does one that fires after the preview was closed.
    if (!mSelectWhenShown || !mWindowIsOpen || mIsClosing) return;
    // Cleared before the selection, so a second timer that fires while the selection is still at
    // work finds nothing to do.
    mSelectWhenShown = false;
    ReportDropDown* list = ReportChoiceList();
    if (list->Data_Count() == 0) return;
    // The list may already show row 0 without having reported it (a row appended into an
    // empty list while the preview filled it): select it afresh so that it is reported.
    list->setCurrentIndex(-1);
    list->Sel_First();
    // Opened again after a close: the list reports no change for the key it reported
    // before, yet the close dropped the report, so the choice is built as reported.
    if (!mCurrentReport && !mBuildTimer && mDoSelection) ReportChoiceList_OnKeyChanged(list);
}

void PrintPreview::Event_Close() {
    // The flags change before anything is cancelled, so code reached through Report_Cancel already
    // sees a closing preview, and a selection still waiting on its timer is called off.
    mIsClosing = true;
    mWindowIsOpen = false;
    mSelectWhenShown = false;
    // An armed build timer or a running save is cancelled while the report is still there; the
    // page, the report and the images go only afterwards.
    if (mBuildTimer || Saving()) Report_Cancel();
    Page = nullptr;
    // The null report is also what selectFirstChoiceWhenShown tests after a new opening to build a
    // choice the list does not report again.
    mCurrentReport = nullptr;
    mBufferImage = QImage();
    mPreviewPicture = QImage();
    mPictureMemory = QImage();
    mScreen = QImage();
}

void PrintPreview::Event_Paint() {
    // The table creates PageCanvas hidden, and a paint of the preview brings it up. A paint that
    // finds it visible changes nothing, so showing it does not cause an endless round of paints.
    if (!PageCanvas()->isVisible()) PageCanvas()->setVisible(true);
}

void PrintPreview::Event_Resized() {
    // A resize can arrive before a report is chosen, hence the test. With a report, the check box
    // for editable fields is set up anew for the changed size.
    if (mCurrentReport) ShowEditableButton(mCurrentReport->HasUserEditableElements());
}

bool PrintPreview::Event_KeyDown(const QString& key) { return Command_KeyDown(key); }

// Takes no wheel event, so wheelEvent ignores it and Qt offers it to the parent widget. Scrolling
// comes from the handlers bound to the canvas and the vertical bar.
bool PrintPreview::Event_MouseWheel(qint64, qint64, qint64, qint64) { return false; }

bool PrintPreview::event(QEvent* e) {
    // Nothing is freed under a running build: a delete asked for meanwhile waits for it.
    if (e->type() == QEvent::DeferredDelete && BusyOnStack()) {
        // Returning true uses the event up, so Qt does not delete the preview now and the request
        // lives on only in this flag.
        mDeleteAfterBuild = true;
        return true;
    }
    return QWidget::event(e);
}

bool PrintPreview::eventFilter(QObject* watched, QEvent* e) {
    // Escape anywhere in the preview's window cancels a running build or save, as the window's
    // cancel button would.
    if (e->type() == QEvent::KeyPress && watched->isWidgetType() && BusyOnStack()) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Comparing the windows leaves Escape alone in any other window, such as a dialog, where
        // it has its own meaning.
        if (key->key() == Qt::Key_Escape && static_cast<QWidget*>(watched)->window() == window()) {
            Report_Cancel();
            return true;
        }
        // Other keys pass on to their widget even during a build.
        return false;
    }
    // From here on only the two lists matter, and the check makes the cast below valid.
    if (watched != StoreList() && watched != ReportChoiceList()) return false;
    auto* list = static_cast<ReportDropDown*>(watched);
    if (e->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(e);
        const QPoint p = wheel->position().toPoint();
        QPoint angleRest, pixelRest;
        const QPoint steps = PreviewWheelSteps(*wheel, angleRest, pixelRest);
        const bool taken = list == StoreList() ? StoreList_MouseWheel(p.x(), p.y(), steps.x(), steps.y())
                                              : ReportChoiceList_MouseWheel(list, p.x(), p.y(), steps.x(), steps.y());
        // True keeps the event from the list, false lets the list treat the wheel in its own way.
        return taken;
    }
    if (e->type() == QEvent::ContextMenu && list == StoreList()) {
        showStoreMenu(static_cast<QContextMenuEvent*>(e)->globalPos());
        // True even when no menu came up, so the list does not react to the request itself.
        return true;
    }
    return false;
}

void PrintPreview::showStoreMenu(const QPoint& globalPos) {
    QList<PopupItem> items;
    // Either answer ends it without a menu: the handler refuses, or it agrees but leaves the list
    // empty.
    if (!StoreList_ConstructContextualMenu(items) || items.isEmpty()) return;
    const std::optional<PopupItem> chosen = UiService::instance().popupMenu(this, globalPos, items);
    // A menu closed without a choice is reported as null. The pointer leads to a local copy of the
    // item and is valid only until this function returns.
    StoreList_ContextualMenuAction(chosen ? &*chosen : nullptr);
}

void PrintPreview::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored, and is no new opening. The flag keeps a repeated show by code from opening twice.
    if (!mWindowIsOpen && !e->spontaneous()) Event_Open();
    // Needed when Event_Open ran while the preview was hidden and so armed no timer.
    if (mSelectWhenShown) QTimer::singleShot(0, this, [this] { selectFirstChoiceWhenShown(); });
}

void PrintPreview::hideEvent(QHideEvent* e) {
    // The test below asks the window, not the preview, so hiding the preview alone, as when its
    // tab page changes, keeps the report and its images.
    QWidget::hideEvent(e);
    // The window closing (or hidden by code) closes the preview; a minimised window does not.
    if (!e->spontaneous() && window()->isHidden() && mWindowIsOpen) Event_Close();
}

void PrintPreview::paintEvent(QPaintEvent*) { Event_Paint(); }

void PrintPreview::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Event_Resized();
}

void PrintPreview::keyPressEvent(QKeyEvent* e) {
    // A key that Command_KeyDown does not take goes to QWidget, which ignores it, so that the
    // parent widget gets its turn.
    if (Event_KeyDown(previewKeyString(e))) e->accept();
    else QWidget::keyPressEvent(e);
}

void PrintPreview::wheelEvent(QWheelEvent* e) {
    const QPoint p = e->position().toPoint();
    if (Event_MouseWheel(p.x(), p.y(), 0, 0)) e->accept();
    else e->ignore();
}
