// The container itself: its 21 controls from one table, their event bindings, the open,
// close, paint, resize, key and wheel handling, the tool buttons and the wait cursor.

#include "report/preview/cntPrintPreview.h"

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
#include "report/controls/lstPopup.h"
#include "report/document/CQULReport.h"
#include "report/preview/CQULDoubleClickCanvas.h"
#include "report/preview/CQULPageSwitch.h"
#include "report/preview/PreviewWidgets.h"
#include "report/util/ReportYield.h"
#include "report/util/modSystem.h"

namespace {

using Kind = cntPrintPreview::ControlKind;
constexpr int L = cntPrintPreview::LockLeft, T = cntPrintPreview::LockTop, R = cntPrintPreview::LockRight,
              B = cntPrintPreview::LockBottom;

// Indexes into the table, in creation order.
enum ControlIndex {
    // The order here must match the rows of ControlTable one to one. The accessors cast
    // eoControls[index] without a check, so a row added or moved in one place alone would hand out
    // a widget under the wrong type.
    iCnvPreviewControls, iSeparator2, iSeparator3, iSeparator4, iScbVertical, iScbHorizontal, iOPageSwitch,
    iRectangle1, iCnvPreview, iLstZoom, iPnlInputs, iBtnStore_Edit, iBtnStore_New, iLstStore, iLabInputs,
    iChkShowEditable, iLstReportChoice, iBtnPrint, iBtnPrintCurrentPage, iBtnModify, iBtnCancelReportCreate
};

// Forwards a report's calls to the preview while it lives; a report may outlive it.
class PreviewLink : public ReportPreviewContainer {
public:
    explicit PreviewLink(cntPrintPreview* preview) : mPreview(preview) {}
    void ReportCreate_addPage(qint64 pageCount) override {
        // mPreview turns null by itself when the widget is destroyed, so a report that is still
        // adding pages then calls into nothing instead of into freed memory.
        if (mPreview) mPreview->ReportCreate_addPage(pageCount);
    }

private:
    QPointer<cntPrintPreview> mPreview;
};

// The framework's key strings: the character code of the first character.
QString previewKeyString(const QKeyEvent* e) {
    // Gives a one-character string, so Home arrives as the character with code 1 and Escape as the
    // one with code 27. Command_KeyDown receives these strings, not Qt key codes.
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
        // Other keys pass on their text, which is empty for a key that types nothing, such as
        // Shift alone. The receiver must therefore cope with an empty string.
        default: return e->text();
    }
}

}  // namespace

const std::array<cntPrintPreview::ControlSpec, cntPrintPreview::ControlCount>& cntPrintPreview::ControlTable() {
    // A parent must stand in an earlier row than its children, because CreateControls looks it up
    // among the widgets already made. Positions count from the container's corner even for nested
    // controls, and a negative top lies above the container's upper edge.
    static const std::array<ControlSpec, ControlCount> table{{
        {"cnvPreviewControls", Kind::Canvas, -1, 0, 2, 847, 307, L | T | R | B, true, 8},
        {"Separator2", Kind::Separator, iCnvPreviewControls, 0, 286, 846, 2, L | R | B, true, 0},
        {"Separator3", Kind::Separator, iCnvPreviewControls, 711, 288, 5, 19, R | B, true, 1},
        {"Separator4", Kind::Separator, iCnvPreviewControls, 823, 4, 2, 304, T | R | B, true, 2},
        {"scbVertical", Kind::ScrollBar, iCnvPreviewControls, 827, 6, 16, 279, T | R | B, true, 3},
        {"scbHorizontal", Kind::ScrollBar, iCnvPreviewControls, 3, 289, 606, 16, L | R | B, true, 4},
        {"oPageSwitch", Kind::PageSwitch, iCnvPreviewControls, 715, 289, 108, 17, R | B, true, 5},
        {"Rectangle1", Kind::Rectangle, iCnvPreviewControls, 0, 4, 824, 283, L | T | R | B, true, 6},
        {"cnvPreview", Kind::DoubleClickCanvas, iRectangle1, 0, 9, 818, 276, L | T | R | B, false, 0},
        {"lstZoom", Kind::Popup, iCnvPreviewControls, 614, 291, 95, 17, R | B, true, 7},
        {"pnlInputs", Kind::Canvas, -1, 0, -31, 846, 26, L | T | R, false, 9},
        {"btnStore_Edit", Kind::ToolButton, iPnlInputs, 393, -30, 24, 24, L | T, false, 0},
        {"btnStore_New", Kind::ToolButton, iPnlInputs, 368, -30, 24, 24, L | T, false, 1},
        {"lstStore", Kind::Popup, iPnlInputs, 62, -30, 299, 20, L | T, false, 2},
        {"labInputs", Kind::Label, iPnlInputs, 4, -30, 55, 24, L | T, false, 3},
        {"chkShowEditable", Kind::CheckBox, iPnlInputs, 442, -30, 382, 24, L | T | R, false, 4},
        {"lstReportChoice", Kind::Popup, -1, 858, -30, 277, 20, L | T, false, 10},
        {"btnPrint", Kind::ToolButton, -1, 1195, -35, 25, 24, L | T, false, 11},
        {"btnPrintCurrentPage", Kind::ToolButton, -1, 1225, -35, 25, 24, L | T, false, 12},
        {"btnModify", Kind::ToolButton, -1, 1255, -35, 25, 24, L | T, false, 13},
        {"btnCancelReportCreate", Kind::PushButton, -1, 1301, -32, 80, 20, T | R, true, 15},
    }};
    return table;
}

// Subtracting the direct parent's position is enough at any depth, since both rows use container
// coordinates. For cnvPreview at (0, 9) inside Rectangle1 at (0, 4) the result is (0, 5); for
// btnStore_Edit at (393, -30) inside pnlInputs at (0, -31) it is (393, 1). A control without a
// parent keeps its table position.
QRect cntPrintPreview::ParentRelativeGeometry(int index) {
    const ControlSpec& c = ControlTable().at(size_t(index));
    QPoint origin;
    if (c.parent >= 0) {
        const ControlSpec& p = ControlTable().at(size_t(c.parent));
        origin = QPoint(p.left, p.top);
    }
    return QRect(c.left - origin.x(), c.top - origin.y(), c.width, c.height);
}

cntPrintPreview::cntPrintPreview(QWidget* parent) : QWidget(parent) {
    // The size has to stand before the controls are placed and locked, because the table is laid
    // out for 847 by 309. cnvPreviewControls, for example, ends at 0 + 847 = 847 and 2 + 307 =
    // 309, exactly on the container's right and bottom edges.
    Layout();
    CreateControls();
}

cntPrintPreview::~cntPrintPreview() {
    // A timer may still be armed: it goes by deleteLater, and its guard keeps it from
    // calling a preview that is gone.
    if (eoCreateThread) eoCreateThread->deleteLater();
    // The wait cursor belongs to the application and would outlast the preview. Setting the count
    // to 1 lets a single stop bring it to 0 and restore the cursor, even if three starts were
    // still open.
    if (eiCounter_Wait > 0) {
        eiCounter_Wait = 1;
        CursorWait_Stop();
    }
}

void cntPrintPreview::Layout() {
    resize(847, 309);
    move(32, 32);
    setAttribute(Qt::WA_NoSystemBackground, false);
    setAutoFillBackground(false);
    // The container takes no focus itself. Key presses reach keyPressEvent when a focused child
    // leaves them unaccepted and Qt passes them up.
    setFocusPolicy(Qt::NoFocus);
}

// Walks the table once and, for each row, makes the widget, registers it, places it, locks its
// edges and binds its handlers. The tab order follows in a second pass, since it needs all widgets
// to exist.
void cntPrintPreview::CreateControls() {
    for (int i = 0; i < ControlCount; ++i) {
        const ControlSpec& c = ControlTable()[size_t(i)];
        // Works because parents precede their children in the table: Rectangle1 has index 7 and is
        // registered before cnvPreview, index 8, asks for it.
        QWidget* parent = c.parent >= 0 ? eoControls[size_t(c.parent)].data() : this;
        QWidget* w = nullptr;
        switch (c.kind) {
            case Kind::Canvas: w = new PreviewCanvas(parent); break;
            case Kind::Separator: w = new PreviewSeparator(parent); break;
            case Kind::ScrollBar:
                // The longer side decides the direction: scbHorizontal is 606 by 16, scbVertical
                // 16 by 279.
                w = new PreviewScrollBar(c.width > c.height ? Qt::Horizontal : Qt::Vertical, parent);
                break;
            case Kind::PageSwitch: w = new CQULPageSwitch(parent); break;
            case Kind::Rectangle: w = new PreviewRectangle(parent); break;
            case Kind::DoubleClickCanvas: w = new CQULDoubleClickCanvas(parent); break;
            case Kind::Popup: w = new lstPopup(parent); break;
            case Kind::ToolButton: w = new btnToolButton(parent); break;
            case Kind::Label: w = new labLabel(parent); break;
            case Kind::CheckBox: w = new chkCheckBox(parent); break;
            case Kind::PushButton: w = new QPushButton(parent); break;
        }
        w->setObjectName(QString::fromLatin1(c.name));
        // Must come before bindControl, which fetches the widget again through its accessor and
        // would get null from an empty slot. The slot is a guarded pointer and does not own the
        // widget; its Qt parent does.
        eoControls[size_t(i)] = w;
        w->setGeometry(ParentRelativeGeometry(i));
        w->setVisible(c.visible);
        // One edge helper per parent: a locked edge keeps its distance to its parent's.
        auto locks = std::find_if(eoEdgeLocks.begin(), eoEdgeLocks.end(),
                                  [parent](EdgeLocks* e) { return e->parent() == parent; });
        // The rows name four different parents (the container, cnvPreviewControls, Rectangle1 and
        // pnlInputs), so four helpers are made and the other rows find an existing one.
        EdgeLocks* edges = locks != eoEdgeLocks.end() ? *locks : eoEdgeLocks.emplace_back(new EdgeLocks(parent));
        // The lock bits of the table and those of EdgeLocks are separate enums, so each bit is
        // translated by name instead of relying on equal values.
        int edgeBits = 0;
        if (c.locks & LockLeft) edgeBits |= EdgeLocks::Left;
        if (c.locks & LockTop) edgeBits |= EdgeLocks::Top;
        if (c.locks & LockRight) edgeBits |= EdgeLocks::Right;
        if (c.locks & LockBottom) edgeBits |= EdgeLocks::Bottom;
        edges->lock(w, edgeBits);
        bindControl(i);
    }
    // Tab order among siblings by their tab index.
    for (int p = -1; p < ControlCount; ++p) {
        // Starts at -1 so that the container's own children are ordered too. A control without
        // children, or with one, gives no pair and changes nothing.
        std::vector<int> indexes;
        for (int i = 0; i < ControlCount; ++i)
            if (ControlTable()[size_t(i)].parent == p) indexes.push_back(i);
        // Just the order of the tab indexes counts, so gaps do no harm: the container's children
        // run 8 to 13 and then 15. Within one parent the indexes must differ, as std::sort does
        // not keep the order of equal ones.
        std::sort(indexes.begin(), indexes.end(),
                  [](int a, int b) { return ControlTable()[size_t(a)].tabIndex < ControlTable()[size_t(b)].tabIndex; });
        for (size_t k = 1; k < indexes.size(); ++k)
            QWidget::setTabOrder(eoControls[size_t(indexes[k - 1])], eoControls[size_t(indexes[k])]);
    }
    eoContainerLink = std::make_shared<PreviewLink>(this);
}

// Connects one control to the preview's handler methods, choosing by table index. Most handlers
// are plain function members of the control, so a second binding would replace the first. The
// three separators have nothing to bind and fall through to the default.
void cntPrintPreview::bindControl(int index) {
    switch (index) {
        case iCnvPreviewControls: {
            auto* c = cnvPreviewControls();
            c->setAttribute(Qt::WA_OpaquePaintEvent, false);
            c->Paint = [this, c](QPainter& g) { cnvPreviewControls_Paint(c, g); };
            break;
        }
        case iScbVertical: {
            auto* s = scbVertical();
            s->ValueChanged = [this, s] { scbVertical_ValueChanged(s); };
            // The returned bool goes back to the scroll bar, so scbVertical_MouseDown decides how
            // the bar treats the press.
            s->MouseDown = [this, s](qint64 x, qint64 y) { return scbVertical_MouseDown(s, x, y); };
            s->MouseWheel = [this, s](qint64 x, qint64 y, qint64 dx, qint64 dy) {
                return scbVertical_MouseWheel(s, x, y, dx, dy);
            };
            break;
        }
        case iScbHorizontal: {
            auto* s = scbHorizontal();
            s->ValueChanged = [this, s] { scbHorizontal_ValueChanged(s); };
            break;
        }
        case iOPageSwitch: {
            auto* p = oPageSwitch();
            p->ItemChanged = [this, p](qint64 page) { oPageSwitch_ItemChanged(p, page); };
            p->Open = [this, p] { oPageSwitch_Open(p); };
            break;
        }
        case iRectangle1: {
            auto* r = Rectangle1();
            r->Open = [this, r] { Rectangle1_Open(r); };
            break;
        }
        case iCnvPreview: {
            auto* c = cnvPreview();
            // The page canvas takes focus by click and by Tab, which makes it the usual starting
            // point for the keys that turn and scroll pages.
            c->setFocusPolicy(Qt::StrongFocus);
            // Qt no longer clears the canvas before painting, which avoids flicker. In return
            // cnvPreview_Paint must cover the whole area, or old pixels stay visible.
            c->setAttribute(Qt::WA_OpaquePaintEvent);
            c->MouseWheel = [this, c](qint64 x, qint64 y, const QWheelEvent& e) {
                // The two members carry the remainder from one event to the next, so a touchpad's
                // many small movements add up to whole steps instead of being lost.
                const QPoint steps = PreviewWheelSteps(e, eoWheelAngle, eoWheelPixels);
                // Deltas smaller than a step wait for the next event: no wheel event yet.
                if (steps.isNull()) return true;
                return cnvPreview_MouseWheel(c, x, y, steps.x(), steps.y());
            };
            c->ConstructContextualMenu = [this, c](QList<PopupItem>& base, qint64 x, qint64 y) {
                return cnvPreview_ConstructContextualMenu(c, base, x, y);
            };
            c->ContextualMenuAction = [this, c](const PopupItem* item) {
                return cnvPreview_ContextualMenuAction(c, item);
            };
            c->MouseEnter = [this, c] { cnvPreview_MouseEnter(c); };
            // The rectangle to be repainted is not passed on, so cnvPreview_Paint cannot limit its
            // work to it.
            c->Paint = [this, c](QPainter& g, const QRect&) { cnvPreview_Paint(c, g); };
            c->onDoubleClick = [this, c] { cnvPreview_onDoubleClick(c); };
            c->MouseMove = [this, c](qint64 x, qint64 y) { cnvPreview_MouseMove(c, x, y); };
            c->MouseExit = [this, c] { cnvPreview_MouseExit(c); };
            c->MouseDown = [this, c](qint64 x, qint64 y) { cnvPreview_MouseDown(c, x, y); };
            break;
        }
        case iLstZoom: {
            auto* l = lstZoom();
            l->EnterStop = false;
            l->OnKeyChanged = [this, l] { lstZoom_OnKeyChanged(l); };
            break;
        }
        case iPnlInputs: pnlInputs()->setAttribute(Qt::WA_TranslucentBackground); break;
        case iBtnStore_Edit: {
            auto* b = btnStore_Edit();
            b->setToolTip(QStringLiteral("Edit input preferences..."));
            b->Action = [this] { btnStore_Edit_Action(); };
            b->OnOpen = [this] { btnStore_Edit_OnOpen(); };
            break;
        }
        case iBtnStore_New: {
            auto* b = btnStore_New();
            b->setToolTip(QStringLiteral("New inputs formular..."));
            b->Action = [this] { btnStore_New_Action(); };
            b->OnOpen = [this] { btnStore_New_OnOpen(); };
            break;
        }
        case iLstStore: {
            auto* l = lstStore();
            l->EnterStop = false;
            l->installEventFilter(this);   // wheel and context menu
            // Runs before the change takes effect; the handler refuses the new key by setting
            // allow to false, which is why it is passed by reference.
            l->OnCanChange = [this](const ReportValue& oldKey, const ReportValue& newKey, bool& allow) {
                lstStore_OnCanChange(oldKey, newKey, allow);
            };
            l->OnKeyChanged = [this] { lstStore_OnKeyChanged(); };
            break;
        }
        case iLabInputs: labInputs()->setText(QStringLiteral("Input:")); break;
        case iChkShowEditable: {
            auto* c = chkShowEditable();
            c->EnterStop = false;
            c->setText(QStringLiteral(" Show editable fields"));
            c->OnChange = [this] { chkShowEditable_OnChange(); };
            c->OnCanChange = [this](bool oldValue, bool newValue, bool& allow) {
                chkShowEditable_OnCanChange(oldValue, newValue, allow);
            };
            break;
        }
        case iLstReportChoice: {
            auto* l = lstReportChoice();
            l->EnterStop = false;
            l->installEventFilter(this);   // wheel
            l->OnKeyChanged = [this, l] { lstReportChoice_OnKeyChanged(l); };
            l->OnCanChange = [this, l](const ReportValue& oldKey, const ReportValue& newKey, bool& allow) {
                lstReportChoice_OnCanChange(l, oldKey, newKey, allow);
            };
            break;
        }
        case iBtnPrint: {
            auto* b = btnPrint();
            b->setToolTip(QStringLiteral("Print..."));
            b->Action = [this, b] { btnPrint_Action(b); };
            break;
        }
        case iBtnPrintCurrentPage: {
            auto* b = btnPrintCurrentPage();
            b->setToolTip(QStringLiteral("Print current page"));
            b->Action = [this, b] { btnPrintCurrentPage_Action(b); };
            break;
        }
        case iBtnModify: {
            auto* b = btnModify();
            b->setToolTip(QStringLiteral("Adapting..."));
            b->Action = [this, b] { btnModify_Action(b); };
            break;
        }
        case iBtnCancelReportCreate: {
            auto* b = btnCancelReportCreate();
            b->setText(QStringLiteral("Cancel"));
            // In a dialog Qt lets Return press an auto-default button. Without this line a Return
            // meant for something else could cancel the build.
            b->setAutoDefault(false);
            // Passing this as the context ends the connection when the preview is destroyed, so
            // the captured pointer is not used afterwards.
            connect(b, &QPushButton::clicked, this, [this, b] { btnCancelReportCreate_Action(b); });
            break;
        }
        default: break;
    }
}

// ---- accessors -----------------------------------------------------------------------------------

QWidget* cntPrintPreview::Control(const QString& name) const {
    // Compares names exactly, including upper and lower case, and gives null for an unknown name
    // or for a control that has already been destroyed.
    for (int i = 0; i < ControlCount; ++i)
        if (name == QLatin1String(ControlTable()[size_t(i)].name)) return eoControls[size_t(i)];
    return nullptr;
}

// The cast is unchecked: Type must agree with the kind in the table row, since CreateControls
// picks the class from there. The result is null once the widget is gone.
#define PREVIEW_ACCESSOR(Type, name, index) \
    Type* cntPrintPreview::name() const { return static_cast<Type*>(eoControls[size_t(index)].data()); }
PREVIEW_ACCESSOR(PreviewCanvas, cnvPreviewControls, iCnvPreviewControls)
PREVIEW_ACCESSOR(PreviewSeparator, Separator2, iSeparator2)
PREVIEW_ACCESSOR(PreviewSeparator, Separator3, iSeparator3)
PREVIEW_ACCESSOR(PreviewSeparator, Separator4, iSeparator4)
PREVIEW_ACCESSOR(PreviewScrollBar, scbVertical, iScbVertical)
PREVIEW_ACCESSOR(PreviewScrollBar, scbHorizontal, iScbHorizontal)
PREVIEW_ACCESSOR(CQULPageSwitch, oPageSwitch, iOPageSwitch)
PREVIEW_ACCESSOR(PreviewRectangle, Rectangle1, iRectangle1)
PREVIEW_ACCESSOR(CQULDoubleClickCanvas, cnvPreview, iCnvPreview)
PREVIEW_ACCESSOR(lstPopup, lstZoom, iLstZoom)
PREVIEW_ACCESSOR(PreviewCanvas, pnlInputs, iPnlInputs)
PREVIEW_ACCESSOR(btnToolButton, btnStore_Edit, iBtnStore_Edit)
PREVIEW_ACCESSOR(btnToolButton, btnStore_New, iBtnStore_New)
PREVIEW_ACCESSOR(lstPopup, lstStore, iLstStore)
PREVIEW_ACCESSOR(labLabel, labInputs, iLabInputs)
PREVIEW_ACCESSOR(chkCheckBox, chkShowEditable, iChkShowEditable)
PREVIEW_ACCESSOR(lstPopup, lstReportChoice, iLstReportChoice)
PREVIEW_ACCESSOR(btnToolButton, btnPrint, iBtnPrint)
PREVIEW_ACCESSOR(btnToolButton, btnPrintCurrentPage, iBtnPrintCurrentPage)
PREVIEW_ACCESSOR(btnToolButton, btnModify, iBtnModify)
PREVIEW_ACCESSOR(QPushButton, btnCancelReportCreate, iBtnCancelReportCreate)
#undef PREVIEW_ACCESSOR

std::shared_ptr<ReportPreviewContainer> cntPrintPreview::ContainerLink() { return eoContainerLink; }

bool cntPrintPreview::IsEventImplemented(const QString& eventName) const {
    // The name is lowered first, so callers may write it in any case. The literals below must
    // therefore be all lower case, or they could not match. An event counts as implemented when
    // the host has set its function; unknown names give false.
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

void cntPrintPreview::ButtonVisible_Print(bool visible) {
    btnPrint()->setVisible(visible);
    // Kept apart from the widget because isVisible() is also false for a shown button whose parent
    // is hidden. The flag holds what was asked for.
    ebBtnPrintVisible = visible;
}

void cntPrintPreview::ButtonVisible_PrintCurrentPage(bool visible) {
    btnPrintCurrentPage()->setVisible(visible);
    ebBtnPrintCurrentPageVisible = visible;
}

void cntPrintPreview::ButtonVisible_Modify(bool visible) {
    btnModify()->setVisible(visible);
    ebBtnModifyVisible = visible;
}

void cntPrintPreview::set_ButtonEnable() {
    // Nothing watches eoReport, so this has to be called again after the report is set or dropped
    // for the buttons to follow.
    const bool enabled = eoReport != nullptr;
    btnModify()->setEnabled(enabled);
    btnPrint()->setEnabled(enabled);
    btnPrintCurrentPage()->setEnabled(enabled);
}

void cntPrintPreview::CursorWait_Start() {
    // Starts nest: just the first one sets the cursor, later ones raise the count. After two
    // starts the first stop goes from 2 to 1 and leaves the wait cursor on; the second reaches 0
    // and removes it.
    if (eiCounter_Wait != 0) {
        ++eiCounter_Wait;
        return;
    }
    modSystem::App_SetCursor(Qt::WaitCursor);
    eiCounter_Wait = 1;
}

void cntPrintPreview::CursorWait_Stop() {
    --eiCounter_Wait;
    if (eiCounter_Wait == 0) {
        modSystem::App_SetCursor(Qt::ArrowCursor);
        modSystem::App_ClearCursor();
    }
    // A stop without a start goes from 0 to -1 and is set back to 0 without touching the cursor.
    // Left at -1, the next start would count up to 0 and show no wait cursor.
    if (eiCounter_Wait < 0) eiCounter_Wait = 0;
}

// Hiding also reaches hideEvent. While the preview sits in a window that stays open, nothing is
// closed and the report survives until Resize_Stop. A preview that is itself the window would be
// closed by this.
void cntPrintPreview::Resize_Start() { setVisible(false); }
void cntPrintPreview::Resize_Stop() { setVisible(true); }

void cntPrintPreview::btnPrint_Action(btnToolButton*) { Print_AllPages(true); }
void cntPrintPreview::btnPrintCurrentPage_Action(btnToolButton*) { Print_CurrentPage(false); }
void cntPrintPreview::btnModify_Action(btnToolButton*) { SaveAsText_All(); }
void cntPrintPreview::btnCancelReportCreate_Action(QPushButton*) { Report_Cancel(); }

void cntPrintPreview::Rectangle1_Open(PreviewRectangle* sender) {
    sender->FillColor = palette().color(QPalette::Window);
    // Both edges get the same dark colour, so the frame looks like a flat line instead of a raised
    // or sunken border. The colours are read once here and do not follow a later palette change.
    sender->TopLeftColor = palette().color(QPalette::Dark);
    sender->BottomRightColor = palette().color(QPalette::Dark);
    sender->update();
}

void cntPrintPreview::cnvPreviewControls_Paint(PreviewCanvas*, QPainter&) {}
void cntPrintPreview::oPageSwitch_Open(CQULPageSwitch*) {}

// ---- the container's own events --------------------------------------------------------------------

void cntPrintPreview::Event_Open() {
    ebIsClosing = false;
    PDF_Compress = false;
    lstZoom_Fill();
    Show_pnlInputs(false);
    if (Open) Open();
    // Open for painting first; the first report is chosen once the preview is shown, so the
    // wait text shows while it builds.
    ebWindowIsOpen = true;
    set_ButtonEnable();
    // Has to be read after Open, because the host adds its reports there. With an empty list
    // nothing is selected automatically.
    ebSelectWhenShown = Choice_Count() > 0;
    if (ebSelectWhenShown && isVisible())
        QTimer::singleShot(0, this, [this] { selectFirstChoiceWhenShown(); });
}

void cntPrintPreview::selectFirstChoiceWhenShown() {
    // Event_Open and showEvent can both arm a timer for the same showing, and the preview may be
    // closed before either fires. Clearing the flag before selecting makes a second timer return
    // here, even if it fires during the build that the selection starts.
    if (!ebSelectWhenShown || !ebWindowIsOpen || ebIsClosing) return;
    ebSelectWhenShown = false;
    lstPopup* list = lstReportChoice();
    // The host may have removed its choices between opening and the timer.
    if (list->Data_Count() == 0) return;
    // The list may already show row 0 without having reported it (a row appended into an
    // empty list while the preview filled it): select it afresh so that it is reported.
    list->setCurrentIndex(-1);
    list->Sel_First();
    // Opened again after a close: the list reports no change for the key it reported
    // before, yet the close dropped the report, so the choice is built as reported.
    if (!eoReport && !eoCreateThread && ebDoSelection) lstReportChoice_OnKeyChanged(list);
}

// Ends the session but keeps the widgets, so a later show can open the preview again. The flags
// change first, so that a selection timer still pending finds the preview closed and does nothing.
void cntPrintPreview::Event_Close() {
    ebIsClosing = true;
    ebWindowIsOpen = false;
    ebSelectWhenShown = false;
    // The cancel comes while Page and eoReport are still set; they are let go afterwards. The
    // report itself lives on if someone else still shares it.
    if (eoCreateThread) Report_Cancel();
    Page = nullptr;
    eoReport = nullptr;
    eoBuffer = QImage();
    eoPreviewPicture = QImage();
    // The memory kept for reuse goes as well, since it is large: an A4 sheet at 288 dpi has about
    // 2381 by 3368 pixels, some 32 MB at four bytes per pixel.
    eoPictureMemory = QImage();
    eoScreen = QImage();
}

void cntPrintPreview::Event_Paint() {
    // The table creates the page canvas hidden; the container's first paint brings it up. The test
    // keeps later paints from showing it again.
    if (!cnvPreview()->isVisible()) cnvPreview()->setVisible(true);
}

void cntPrintPreview::Event_Resized() {
    // A preview without a report has no editable elements to ask about, so a resize then does
    // nothing here.
    if (eoReport) ShowEditableButton(eoReport->HasUserEditableElements());
}

bool cntPrintPreview::Event_KeyDown(const QString& key) { return Command_KeyDown(key); }

// Returning false makes wheelEvent ignore the event, so Qt offers it to the parent widget.
bool cntPrintPreview::Event_MouseWheel(qint64, qint64, qint64, qint64) { return false; }

bool cntPrintPreview::event(QEvent* e) {
    // Nothing is freed under a running build: a delete asked for meanwhile waits for it.
    if (e->type() == QEvent::DeferredDelete && BuildOnStack()) {
        ebDeleteAfterBuild = true;
        return true;
    }
    return QWidget::event(e);
}

bool cntPrintPreview::eventFilter(QObject* watched, QEvent* e) {
    // Escape anywhere in the preview's window cancels a running build, as the window's cancel
    // button would.
    if (e->type() == QEvent::KeyPress && watched->isWidgetType() && BuildOnStack()) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Keys in other windows are left alone. Returning true below keeps Escape from its target
        // as well, where it might close a dialog; any other key passes on unchanged.
        if (key->key() == Qt::Key_Escape && static_cast<QWidget*>(watched)->window() == window()) {
            Report_Cancel();
            return true;
        }
        return false;
    }
    // After this test the object is one of the two lists, which is what makes the cast to lstPopup
    // valid.
    if (watched != lstStore() && watched != lstReportChoice()) return false;
    auto* list = static_cast<lstPopup*>(watched);
    if (e->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(e);
        const QPoint p = wheel->position().toPoint();
        // These remainders start at zero for each event, unlike the canvas's. A movement smaller
        // than a step is dropped, and the handler is then called with steps of 0.
        QPoint angleRest, pixelRest;
        const QPoint steps = PreviewWheelSteps(*wheel, angleRest, pixelRest);
        const bool taken = list == lstStore() ? lstStore_MouseWheel(p.x(), p.y(), steps.x(), steps.y())
                                              : lstReportChoice_MouseWheel(list, p.x(), p.y(), steps.x(), steps.y());
        // True ends the event here; false lets the list handle the wheel in its own way.
        return taken;
    }
    if (e->type() == QEvent::ContextMenu && list == lstStore()) {
        showStoreMenu(static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
    }
    return false;
}

void cntPrintPreview::showStoreMenu(const QPoint& globalPos) {
    QList<PopupItem> items;
    if (!lstStore_ConstructContextualMenu(items) || items.isEmpty()) return;
    const std::optional<PopupItem> chosen = UiService::instance().popupMenu(this, globalPos, items);
    // The action is also called when the menu was dismissed, then with null. The pointer refers to
    // the local chosen, so it is valid during this call alone.
    lstStore_ContextualMenuAction(chosen ? &*chosen : nullptr);
}

void cntPrintPreview::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored, and must not start a new session. A preview already open, such as one shown again
    // by Resize_Stop, is not opened twice either.
    if (!ebWindowIsOpen && !e->spontaneous()) Event_Open();
    // Covers a preview that was opened by code before it became visible: Event_Open noted the wish
    // but armed no timer then.
    if (ebSelectWhenShown) QTimer::singleShot(0, this, [this] { selectFirstChoiceWhenShown(); });
}

// Hiding the preview alone, for instance by switching tabs in the host, keeps the report, because
// its window is not hidden.
void cntPrintPreview::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // The window closing (or hidden by code) closes the preview; a minimised window does not.
    if (!e->spontaneous() && window()->isHidden() && ebWindowIsOpen) Event_Close();
}

void cntPrintPreview::paintEvent(QPaintEvent*) { Event_Paint(); }

void cntPrintPreview::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Event_Resized();
}

void cntPrintPreview::keyPressEvent(QKeyEvent* e) {
    // An unused key goes to the base class, which ignores it so that it travels on to the host's
    // widgets.
    if (Event_KeyDown(previewKeyString(e))) e->accept();
    else QWidget::keyPressEvent(e);
}

void cntPrintPreview::wheelEvent(QWheelEvent* e) {
    const QPoint p = e->position().toPoint();
    // Passes 0 for both deltas, so an Event_MouseWheel that is to react to the wheel would first
    // need the real steps from here.
    if (Event_MouseWheel(p.x(), p.y(), 0, 0)) e->accept();
    else e->ignore();
}
