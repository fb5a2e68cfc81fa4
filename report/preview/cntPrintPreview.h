#pragma once
// cntPrintPreview: the print preview, one container a host window embeds. The host fills the
// report choice list in its Open handler and, for the chosen name, hands the preview a new,
// not yet built report through OnReportBuild. The preview builds it at once (getReport; the
// build runs inside CQULThread::Run), shows "Please wait..." and a cancel button meanwhile,
// receives the finished report once from the build timer (ReceiveMessage) and shows it page
// by page at a chosen zoom, scrolled, turned by wheel, keys, page switch and context menu.
//
// States towards a report: no report (eoReport null, CurrentPage 0) -> building (the timer
// held, ebFillReport and Report_IsBuilding set, lists disabled, page switch locked, wait
// cursor on) -> shown (timer released, controls restored). Busy flags: ebFillReport from the
// start of a build until the report is shown; ebPageChange and the page switch's bPageChange
// during one GoTo_Page (bPageChange also during a build).
//
// Pictures: eoPreviewPicture is the page shown, drawn once at the print resolution (288 dpi);
// eoBuffer is that picture scaled by edScaleFactor onto white paper, what the page canvas
// shows. One of each is held, whatever the page count; an operation that changes the page or
// its content drops eoPreviewPicture (Picture_Drop) before it calls Buffer_Fill. A dropped
// picture keeps its memory for the next one of the same size (eoPictureMemory): a fresh
// 288-dpi sheet costs more to map than to draw.
//
// Page position in the canvas (drawing, scroll ranges, hit tests): x = trunc(max((canvas
// width - buffer width) / 2, 0) + min(-10 * horizontal value, 0)), y likewise. One scroll step
// is 10 buffer pixels.
//
// Lifetime: nothing is freed under a running call. The build timer goes by deleteLater; a
// Close during a build only cancels, and a preview asked to die while a build is on the stack
// dies after the build has unwound. Every report loop yields through ReportYield, which never
// lets an event start a second build, page change or edit loop inside the first.
//
// Everything runs on the event-loop thread; nothing is locked.

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "report/document/ReportOutcome.h"
#include "report/document/ReportPreviewContainer.h"
#include "report/preview/CQULThread.h"
#include "report/util/FolderItem.h"
#include "report/util/ReportValue.h"

class CNamedValues;
class CQULDoubleClickCanvas;
class CQULPage;
class CQULPageSwitch;
class CQULPrintElement;
class CQULReport;
class CQULText;
class EdgeLocks;
class PreviewCanvas;
class PreviewRectangle;
class PreviewScrollBar;
class PreviewSeparator;
class QPainter;
class QPushButton;
class btnToolButton;
class chkCheckBox;
class infPreviewStore;
class labLabel;
class lstPopup;
struct PopupItem;

class cntPrintPreview : public QWidget, public ReportPreviewContainer, public CQULMessageReceiver {
public:
    explicit cntPrintPreview(QWidget* parent = nullptr);
    ~cntPrintPreview() override;

    // ---- the 21 controls: one table, in creation order --------------------------------------
    enum class ControlKind {
        Canvas, Separator, ScrollBar, PageSwitch, Rectangle, DoubleClickCanvas, Popup,
        ToolButton, Label, CheckBox, PushButton
    };
    enum ControlLock { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };
    struct ControlSpec {
        const char* name;
        ControlKind kind;
        int parent;        // index of the parent control in the table; -1: the container
        int left, top;     // in the container's coordinates, whatever the parent
        int width, height;
        int locks;         // ControlLock bits
        bool visible;
        int tabIndex;
    };
    static constexpr int ControlCount = 21;
    static const std::array<ControlSpec, ControlCount>& ControlTable();
    // The table's geometry of a control relative to its parent.
    static QRect ParentRelativeGeometry(int index);
    // The control of that name from the registry, or null.
    QWidget* Control(const QString& name) const;

    PreviewCanvas* cnvPreviewControls() const;
    PreviewSeparator* Separator2() const;
    PreviewSeparator* Separator3() const;
    PreviewSeparator* Separator4() const;
    PreviewScrollBar* scbVertical() const;
    PreviewScrollBar* scbHorizontal() const;
    CQULPageSwitch* oPageSwitch() const;
    PreviewRectangle* Rectangle1() const;
    CQULDoubleClickCanvas* cnvPreview() const;
    lstPopup* lstZoom() const;
    PreviewCanvas* pnlInputs() const;
    btnToolButton* btnStore_Edit() const;
    btnToolButton* btnStore_New() const;
    lstPopup* lstStore() const;
    labLabel* labInputs() const;
    chkCheckBox* chkShowEditable() const;
    lstPopup* lstReportChoice() const;
    btnToolButton* btnPrint() const;
    btnToolButton* btnPrintCurrentPage() const;
    btnToolButton* btnModify() const;
    QPushButton* btnCancelReportCreate() const;

    // ---- events raised to the host (unset: the event passes by; results nil / false) -------
    std::function<void()> Open;
    std::function<void()> OnChoiceLoad;
    std::function<std::shared_ptr<CQULReport>(const QString& name)> OnReportBuild;
    std::function<void()> OnReportFinish;
    std::function<void()> OnReportModify;
    std::function<bool(const QString& name, bool& value)> OnEdit_Checkbox;
    std::function<bool(const QString& name, const QString& description, QString& text, const QString& materials,
                       const QString& initialText, bool allowFreeInputs, bool wrapLines)>
        OnEdit_Text;
    bool IsEventImplemented(const QString& eventName) const;

    // ---- state (start values as the preview is made) ----------------------------------------
    bool Active = true;
    qint64 CurrentPage = 0;
    std::shared_ptr<CQULPage> Page;
    std::shared_ptr<CQULReport> eoReport;
    QString esCurrentReportName;
    QPointer<CQULThread> eoCreateThread;
    bool Report_IsBuilding = false;
    bool Report_RefreshNeeded = false;
    bool ebFillReport = false;
    bool ebIsClosing = false;
    bool ebWindowIsOpen = false;
    bool ebPageChange = false;
    bool ebBuildReport = true;
    bool ebDoSelection = true;
    double edScaleFactor = 1.0;
    QImage eoBuffer;            // null: nothing to show
    QImage eoPreviewPicture;    // null: draw the page anew
    QImage eoPictureMemory;     // a dropped picture, reused for the next one
    QImage eoScreen;            // the canvas composed off-screen, reused from paint to paint
    qint64 eiScrollbarVertical_LastValue = -1;
    bool ebMouseWheel_PageChange = false;
    qint64 eiMouseWheel_EndCount = 0;
    std::shared_ptr<CQULPrintElement> eoElementUnderMouse;
    bool ebMouseOverElement = false;
    bool ebCanEditElements = false;
    bool ebBtnPrintVisible = false;
    bool ebBtnPrintCurrentPageVisible = false;
    bool ebBtnModifyVisible = false;
    bool ebPnlInputsShowing = true;
    qint64 eiCounter_Wait = 0;
    FolderItem efPDF_File;      // none: the default file
    FolderItem efText_File;     // none: the default file
    bool PDF_Compress = false;
    bool PDF_EmbededFont = false;
    bool PDF_LaunchFileAfterSaving = false;
    bool showSaveMenu = false;
    std::shared_ptr<infPreviewStore> Store_Interface;
    bool Store_Save_ShowQuestion = false;
    ReportValue evStore_Selection;
    bool ebStore_getReportOnChange = true;
    bool ebNewStore = false;
    bool ebStoreCurrent_Deleted = false;

    // ---- container, buttons, wait cursor --------------------------------------------------------
    std::shared_ptr<CQULReport> Report() const { return eoReport; }
    void ButtonVisible_Print(bool visible);
    void ButtonVisible_PrintCurrentPage(bool visible);
    void ButtonVisible_Modify(bool visible);
    void set_ButtonEnable();
    void CursorWait_Start();
    void CursorWait_Stop();
    void Resize_Start();
    void Resize_Stop();

    void Event_Open();
    void Event_Close();
    void Event_Paint();
    void Event_Resized();
    bool Event_KeyDown(const QString& key);
    bool Event_MouseWheel(qint64 x, qint64 y, qint64 deltaX, qint64 deltaY);

    void btnPrint_Action(btnToolButton* sender);
    void btnPrintCurrentPage_Action(btnToolButton* sender);
    void btnModify_Action(btnToolButton* sender);
    void btnCancelReportCreate_Action(QPushButton* sender);
    void Rectangle1_Open(PreviewRectangle* sender);
    void cnvPreviewControls_Paint(PreviewCanvas* sender, QPainter& g);
    void oPageSwitch_Open(CQULPageSwitch* sender);

    // ---- build and refresh ------------------------------------------------------------------
    void getReport(const QString& name);
    void ReceiveMessage(std::shared_ptr<CQULReport> report) override;
    void Report_Cancel();
    void Report_Refresh(bool force);
    void Report_Modify();
    QString Report_Name() const;
    QString Report_Title() const;
    bool Report_MultiPages(qint64 pageId) const;
    void ReportCreate_addPage(qint64 pageCount) override;
    // What a report made with this preview holds: a link that reaches the preview while it
    // lives and nothing after.
    std::shared_ptr<ReportPreviewContainer> ContainerLink();

    // ---- rendering and zoom -----------------------------------------------------------------
    void lstZoom_Fill();
    void lstZoom_OnKeyChanged(lstPopup* sender);
    void Zoom_Preview(const QString& caption, bool selectOnly);
    // edScaleFactor for a zoom caption on a canvas of that size (0 for an unknown caption).
    static double ZoomFactor(const QString& caption, const QSize& canvas);
    void Buffer_Fill();
    // Asks for the page to be drawn anew at the next Buffer_Fill.
    void Picture_Drop();
    void cnvPreview_Paint(CQULDoubleClickCanvas* sender, QPainter& g);
    void drawIntoPreview(QPainter& g);
    // Where the buffer's top-left corner lies in the page canvas.
    QPoint PagePosition() const;

    // ---- scrolling, keys and page turning ---------------------------------------------------
    bool Command_KeyDown(const QString& key);
    void GoTo_FirstPage();
    void GoTo_LastPage();
    void GoTo_NextPage(bool flag);
    void GoTo_Page(qint64 page, bool flag);
    void GoTo_PreviousPage(bool flag);
    void Scrollbar_SetMaximum();
    void Scrollbar_SetPosition_PageChange(bool flag);
    void Set_PageItemInfo();
    void scbVertical_ValueChanged(PreviewScrollBar* sender);
    bool scbVertical_MouseDown(PreviewScrollBar* sender, qint64 x, qint64 y);
    bool scbVertical_MouseWheel(PreviewScrollBar* sender, qint64 x, qint64 y, qint64 deltaX, qint64 deltaY);
    void scbHorizontal_ValueChanged(PreviewScrollBar* sender);
    void oPageSwitch_ItemChanged(CQULPageSwitch* sender, qint64 index);
    bool cnvPreview_MouseWheel(CQULDoubleClickCanvas* sender, qint64 x, qint64 y, qint64 deltaX, qint64 deltaY);

    // ---- printing and saving (own file) -----------------------------------------------------
    FolderItem PDF_File() const;
    void setPDF_File(const FolderItem& file);
    FolderItem Text_File() const;
    void setText_File(const FolderItem& file);
    ReportOutcome PDF_Save_AllPages();
    ReportOutcome PDF_Save_CurrentPage();
    ReportOutcome PDF_Save_Page(qint64 page);
    ReportOutcome PDF_Save_ByPageFileName(bool ignoreSubFolders, QStringList* createdFiles, QStringList* replacedFiles);
    ReportOutcome Print_AllPages(bool showPrinterDialog);
    ReportOutcome Print_CurrentPage(bool showPrinterDialog);
    ReportOutcome Print_Page(qint64 page, bool showPrinterDialog);
    ReportOutcome SaveAsText_All();
    ReportOutcome SaveAsText_CurrentPage();

    // ---- report choice list -----------------------------------------------------------------
    void Choice_Append(const QString& caption, const QString& key);
    void Choice_AppendSeparator();
    void Choice_ClearReports();
    qint64 Choice_Count() const;
    void Choice_DeleteReport(const QString& key);
    void Choice_Load();
    qint64 Choice_PosOfName(const QString& key) const;
    void Choice_Sel(const QString& key, bool build);
    bool lstReportChoice_MouseWheel(lstPopup* sender, qint64 x, qint64 y, qint64 deltaX, qint64 deltaY);
    void lstReportChoice_OnKeyChanged(lstPopup* sender);
    void lstReportChoice_OnCanChange(lstPopup* sender, const ReportValue& oldKey, const ReportValue& newKey,
                                     bool& allow);

    // ---- mouse over elements (own file) -----------------------------------------------------
    // x, y: canvas pixels in; buffer pixels out when on the page (unchanged otherwise).
    bool MouseOverPage(qint64& x, qint64& y) const;
    void MouseOverElement(bool over, std::shared_ptr<CQULPrintElement> element);
    bool MouseOnEditableElement() const;
    void cnvPreview_MouseEnter(CQULDoubleClickCanvas* sender);
    void cnvPreview_MouseMove(CQULDoubleClickCanvas* sender, qint64 x, qint64 y);
    void cnvPreview_MouseExit(CQULDoubleClickCanvas* sender);
    void cnvPreview_MouseDown(CQULDoubleClickCanvas* sender, qint64 x, qint64 y);
    void cnvPreview_onDoubleClick(CQULDoubleClickCanvas* sender);

    // ---- context menu (own file) --------------------------------------------------------------
    // Fills base (empty on entry); the canvas shows it through UiService when it holds an
    // item and hands the chosen one to the action.
    bool cnvPreview_ConstructContextualMenu(CQULDoubleClickCanvas* sender, QList<PopupItem>& base, qint64 x,
                                            qint64 y);
    // item: null when the menu was dismissed.
    bool cnvPreview_ContextualMenuAction(CQULDoubleClickCanvas* sender, const PopupItem* item);

    // ---- input editing (own file) -------------------------------------------------------------
    void Edit_Element();
    void Edit_CheckBox();
    void Edit_CheckBox_SetOnPages(bool toDefault);
    void Edit_Text();
    void Edit_Text_SetOnPages(bool toDefault);
    void Change_Text(std::shared_ptr<CQULText> element, QString newText, QString oldText);
    void setEnable_UserEditable(bool enabled);
    void ShowEditableButton(bool show);
    void Show_pnlInputs(bool show);
    void chkShowEditable_OnCanChange(bool oldValue, bool newValue, bool& allow);
    void chkShowEditable_OnChange();
    // Appends the editing items for eoElementUnderMouse (nothing when none).
    void Edit_ConstructContextualMenu(QList<PopupItem>& base);
    // True when the item was an editing item (and ran it).
    bool Edit_ContextualMenuAction(const PopupItem* item);

    // ---- saved input sets (own file) ----------------------------------------------------------
    void Store_Append(QString caption, ReportValue key);
    void Store_ChangeValueOfElement(qint64 page, QString elementName, ReportValue value);
    qint64 Store_Count() const;
    qint64 Store_CurrentID() const;
    QString Store_CurrentName() const;
    void Store_Delete(ReportValue key);
    void Store_DeleteCurrent();
    void Store_New();
    void Store_PreferencesEdit();
    void Store_Save();
    bool Store_ShowEditableFields() const;
    void setStore_ShowEditableFields(bool value);
    QString Store_ShowEditableFields_Caption() const;
    std::shared_ptr<CNamedValues> UserInput_Get() const;
    void setUserInput_Load(std::shared_ptr<CNamedValues> values);
    void Store_ActionLoad(QString reportKey, CQULReport* report);
    void Store_ActionNew();
    void Store_ActionEdit();
    void Store_ActionDelete();
    void Store_ActionSave();
    void btnStore_Edit_Action();
    void btnStore_Edit_OnOpen();
    void btnStore_New_Action();
    void btnStore_New_OnOpen();
    bool lstStore_MouseWheel(qint64 x, qint64 y, qint64 deltaX, qint64 deltaY);
    void lstStore_OnCanChange(ReportValue oldKey, ReportValue newKey, bool& allow);
    void lstStore_OnKeyChanged();
    // The five store items (also the children of the page menu's "Inputs" submenu).
    bool lstStore_ConstructContextualMenu(QList<PopupItem>& base);
    bool lstStore_ContextualMenuAction(const PopupItem* item);

    // ---- lifetime -----------------------------------------------------------------------------
    // True while a build runs inside getReport (the preview must not die meanwhile).
    bool BuildOnStack() const { return eiBuildDepth > 0; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void Layout();
    void CreateControls();
    void bindControl(int index);
    void Reset(const QString& name);
    void selectFirstChoiceWhenShown();
    // Turns a wheel event into whole steps; pixel deltas add up across events.
    QPoint wheelSteps(const QWheelEvent* e);
    void showStoreMenu(const QPoint& pos);

    std::array<QPointer<QWidget>, ControlCount> eoControls;
    std::vector<EdgeLocks*> eoEdgeLocks;
    std::shared_ptr<ReportPreviewContainer> eoContainerLink;
    qint64 eiBuildDepth = 0;
    bool ebDeleteAfterBuild = false;
    bool ebSelectWhenShown = false;
    QPoint eoWheelPixels;   // pixel wheel deltas not yet a whole step
    QPoint eoWheelAngle;    // angle deltas not yet a whole step
    // What the buffer was scaled from: a fill with the same picture and factor keeps it.
    qint64 eiBufferKey = 0;
    qint64 eiBufferPictureKey = 0;
    double edBufferScale = 0;
};
