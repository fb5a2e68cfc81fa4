#pragma once
// PrintPreview: the print preview, one container a host window embeds. The host fills the
// report choice list in its Open handler and, for the chosen name, hands the preview a new,
// not yet built report through OnReportBuild. The preview builds it at once (getReport; the
// build runs inside PreviewBuildTimer::Run), shows "Please wait..." and a cancel button meanwhile,
// receives the finished report once from the build timer (ReceiveMessage) and shows it page
// by page at a chosen zoom, scrolled, turned by wheel, keys, page switch and context menu.
//
// States towards a report: no report (mCurrentReport null, CurrentPage 0) -> building (the timer
// held, mFillReport and Report_IsBuilding set, lists disabled, page switch locked, wait
// cursor on) -> shown (timer released, controls restored). A shown report may be saved as
// PDF or printed (a PreviewSaveRun held, Saving(): controls locked as during a build, progress
// on the canvas, Escape or cancel stops it) and is shown again afterwards. Busy flags: mFillReport
// from the start of a build until the report is shown; TurningPage() and the page switch's
// PageChanging during one GoTo_Page (PageChanging also during a build or a save).
//
// Turning pages and scrolling over the page shown are the page turner's (PreviewPageTurner);
// the preview's calls for them and its handlers of the scroll bars, wheel and page switch
// forward to it.
//
// Pictures: mPreviewPicture is the page shown, drawn once at the print resolution (288 dpi);
// mBufferImage is that picture scaled by mScaleFactor onto white paper, what the page canvas
// shows. One of each is held, whatever the page count; an operation that changes the page or
// its content drops mPreviewPicture (Picture_Drop) before it calls Buffer_Fill. A dropped
// picture keeps its memory for the next one of the same size (mPictureMemory): a fresh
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
#include "report/preview/PreviewBuildTimer.h"
#include "report/util/FolderItem.h"
#include "report/util/ReportValue.h"

class NamedValues;
class DoubleClickCanvas;
class ReportPage;
class PreviewPageSwitch;
class PreviewPageTurner;
class PrintElement;
class ReportDocument;
class TextElement;
class EdgeLocks;
class PreviewCanvas;
class PreviewRectangle;
class PreviewScrollBar;
class PreviewSeparator;
class QPainter;
class QPushButton;
class ReportToolButton;
class ReportCheckBox;
class PreviewStore;
class PreviewSaveRun;
class ReportLabel;
class ReportDropDown;
struct PopupItem;

class PrintPreview : public QWidget, public ReportPreviewContainer, public BuildReceiver {
public:
    explicit PrintPreview(QWidget* parent = nullptr);
    ~PrintPreview() override;

    // ---- the 21 controls: one table, in creation order --------------------------------------
    enum class ControlKind {
        Canvas, Separator, ScrollBar, PageSwitch, Rectangle, DoubleClickCanvas, Popup,
        ToolButton, Label, CheckBox, PushButton
    };
    enum ControlLock { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };
    struct ControlEntry {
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
    static const std::array<ControlEntry, ControlCount>& ControlTable();
    // The table's geometry of a control relative to its parent.
    static QRect ParentRelativeGeometry(int index);
    // The control of that name from the registry, or null.
    QWidget* Control(const QString& name) const;

    PreviewCanvas* ControlsCanvas() const;
    PreviewSeparator* BottomBarSeparator() const;
    PreviewSeparator* PageSwitchSeparator() const;
    PreviewSeparator* ScrollBarSeparator() const;
    PreviewScrollBar* VerticalScrollBar() const;
    PreviewScrollBar* HorizontalScrollBar() const;
    PreviewPageSwitch* PageSwitch() const;
    PreviewRectangle* PageFrame() const;
    DoubleClickCanvas* PageCanvas() const;
    ReportDropDown* ZoomList() const;
    PreviewCanvas* InputsPanel() const;
    ReportToolButton* StoreEditButton() const;
    ReportToolButton* StoreNewButton() const;
    ReportDropDown* StoreList() const;
    ReportLabel* InputsLabel() const;
    ReportCheckBox* ShowEditableCheckBox() const;
    ReportDropDown* ReportChoiceList() const;
    ReportToolButton* PrintAllButton() const;
    ReportToolButton* PrintCurrentPageButton() const;
    ReportToolButton* ModifyButton() const;
    QPushButton* CancelReportCreateButton() const;

    // ---- events raised to the host (unset: the event passes by; results nil / false) -------
    std::function<void()> Open;
    std::function<void()> OnChoiceLoad;
    std::function<std::shared_ptr<ReportDocument>(const QString& name)> OnReportBuild;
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
    std::shared_ptr<ReportPage> Page;
    std::shared_ptr<ReportDocument> mCurrentReport;
    QString mCurrentReportName;
    QPointer<PreviewBuildTimer> mBuildTimer;
    // Repaints the canvas while a build runs, so its progress shows (it fires in the build's
    // turns of the event loop).
    QTimer* mBuildProgressTimer = nullptr;
    QString mGlyphNote;
    // The user stopped the build of the report shown (Escape, Cancel) before it ended.
    bool mBuildStopped = false;
    bool Report_IsBuilding = false;
    bool Report_RefreshNeeded = false;
    bool mFillReport = false;
    bool mIsClosing = false;
    bool mWindowIsOpen = false;
    bool mBuildReport = true;
    bool mDoSelection = true;
    double mScaleFactor = 1.0;
    QImage mBufferImage;            // null: nothing to show
    QImage mPreviewPicture;    // null: draw the page anew
    QImage mPictureMemory;     // a dropped picture, reused for the next one
    QImage mScreen;            // the canvas composed off-screen, reused from paint to paint
    std::shared_ptr<PrintElement> mElementUnderMouse;
    bool mMouseOverElement = false;
    bool mCanEditElements = false;
    bool mPrintButtonVisible = false;
    bool mPrintCurrentPageButtonVisible = false;
    bool mModifyButtonVisible = false;
    bool mInputsPanelShowing = true;
    qint64 mWaitCursorDepth = 0;
    FolderItem mPDF_File;      // none: the default file
    FolderItem mText_File;     // none: the default file
    bool PDF_Compress = false;
    bool PDF_EmbededFont = false;
    bool PDF_LaunchFileAfterSaving = false;
    bool showSaveMenu = false;
    std::shared_ptr<PreviewStore> Store_Interface;
    bool Store_Save_ShowQuestion = false;
    ReportValue mStore_Selection;
    bool mStoreLoadsReportOnChange = true;
    bool mNewStore = false;
    bool mStoreCurrent_Deleted = false;

    // ---- container, buttons, wait cursor --------------------------------------------------------
    std::shared_ptr<ReportDocument> Report() const { return mCurrentReport; }
    void ButtonVisible_Print(bool visible);
    void ButtonVisible_PrintCurrentPage(bool visible);
    void ButtonVisible_Modify(bool visible);
    void set_ButtonEnable();
    // Locks (busy) or restores what would change or send the report during a build or a
    // save: the host's buttons hidden, the lists disabled, the cancel button shown.
    void setControlsBusy(bool busy);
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

    void PrintAllButton_Action(ReportToolButton* sender);
    void PrintCurrentPageButton_Action(ReportToolButton* sender);
    void ModifyButton_Action(ReportToolButton* sender);
    void CancelReportCreateButton_Action(QPushButton* sender);
    void PageFrame_Open(PreviewRectangle* sender);
    void ControlsCanvas_Paint(PreviewCanvas* sender, QPainter& g);
    void PageSwitch_Open(PreviewPageSwitch* sender);

    // ---- build and refresh ------------------------------------------------------------------
    void getReport(const QString& name);
    void ReceiveMessage(std::shared_ptr<ReportDocument> report) override;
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
    void ZoomList_Fill();
    void ZoomList_OnKeyChanged(ReportDropDown* sender);
    void Zoom_Preview(const QString& caption, bool selectOnly);
    // mScaleFactor for a zoom caption on a canvas of that size (0 for an unknown caption).
    static double ZoomFactor(const QString& caption, const QSize& canvas);
    void Buffer_Fill();
    // Asks for the page to be drawn anew at the next Buffer_Fill.
    void Picture_Drop();
    void PageCanvas_Paint(DoubleClickCanvas* sender, QPainter& g);
    void drawIntoPreview(QPainter& g);
    // Where the buffer's top-left corner lies in the page canvas.
    QPoint PagePosition() const;

    // ---- scrolling, keys and page turning (forwarded to the page turner) --------------------
    PreviewPageTurner& PageTurner() const { return *mPageTurner; }
    // True during one GoTo_Page.
    bool TurningPage() const;
    // The preview's keys; false leaves the key to the window (Escape with no build or save
    // running, which closes a window as everywhere).
    bool Command_KeyDown(const QString& key);
    void GoTo_FirstPage();
    void GoTo_LastPage();
    void GoTo_NextPage(bool flag);
    void GoTo_Page(qint64 page, bool flag);
    void GoTo_PreviousPage(bool flag);
    void Scrollbar_SetMaximum();
    void Scrollbar_SetPosition_PageChange(bool flag);
    void Set_PageItemInfo();
    void VerticalScrollBar_ValueChanged(PreviewScrollBar* sender);
    bool VerticalScrollBar_MouseDown(PreviewScrollBar* sender, qint64 x, qint64 y);
    bool VerticalScrollBar_MouseWheel(PreviewScrollBar* sender, qint64 x, qint64 y, qint64 deltaX, qint64 deltaY);
    void HorizontalScrollBar_ValueChanged(PreviewScrollBar* sender);
    void PageSwitch_ItemChanged(PreviewPageSwitch* sender, qint64 index);
    bool PageCanvas_MouseWheel(DoubleClickCanvas* sender, qint64 x, qint64 y, qint64 deltaX, qint64 deltaY);

    // ---- printing and saving (own file) -----------------------------------------------------
    FolderItem PDF_File() const;
    void setPDF_File(const FolderItem& file);
    FolderItem Text_File() const;
    void setText_File(const FolderItem& file);
    ReportOutcome PDF_Save_AllPages();
    ReportOutcome PDF_Save_CurrentPage();
    ReportOutcome PDF_Save_Page(qint64 page);
    ReportOutcome PDF_Save_ByPageFileName(bool ignoreSubFolders, QStringList* createdFiles, QStringList* replacedFiles);
    // The printer's dialogs first (when asked), then the pages in a run as a save's (Escape
    // stops it; a file target stays as it was); none starts while a build or a save runs.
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
    bool ReportChoiceList_MouseWheel(ReportDropDown* sender, qint64 x, qint64 y, qint64 deltaX, qint64 deltaY);
    void ReportChoiceList_OnKeyChanged(ReportDropDown* sender);
    void ReportChoiceList_OnCanChange(ReportDropDown* sender, const ReportValue& oldKey, const ReportValue& newKey,
                                     bool& allow);

    // ---- mouse over elements (own file) -----------------------------------------------------
    // x, y: canvas pixels in; buffer pixels out when on the page (unchanged otherwise).
    bool MouseOverPage(qint64& x, qint64& y) const;
    void MouseOverElement(bool over, std::shared_ptr<PrintElement> element);
    bool MouseOnEditableElement() const;
    void PageCanvas_MouseEnter(DoubleClickCanvas* sender);
    void PageCanvas_MouseMove(DoubleClickCanvas* sender, qint64 x, qint64 y);
    void PageCanvas_MouseExit(DoubleClickCanvas* sender);
    void PageCanvas_MouseDown(DoubleClickCanvas* sender, qint64 x, qint64 y);
    void PageCanvas_onDoubleClick(DoubleClickCanvas* sender);

    // ---- context menu (own file) --------------------------------------------------------------
    // Fills base (empty on entry); the canvas shows it through UiService when it holds an
    // item and hands the chosen one to the action.
    bool PageCanvas_ConstructContextualMenu(DoubleClickCanvas* sender, QList<PopupItem>& base, qint64 x,
                                            qint64 y);
    // item: null when the menu was dismissed.
    bool PageCanvas_ContextualMenuAction(DoubleClickCanvas* sender, const PopupItem* item);

    // ---- input editing (own file) -------------------------------------------------------------
    void Edit_Element();
    void Edit_CheckBox();
    void Edit_CheckBox_SetOnPages(bool toDefault);
    void Edit_Text();
    void Edit_Text_SetOnPages(bool toDefault);
    void Change_Text(std::shared_ptr<TextElement> element, QString newText, QString oldText);
    void setEnable_UserEditable(bool enabled);
    void ShowEditableButton(bool show);
    void Show_InputsPanel(bool show);
    void ShowEditableCheckBox_OnCanChange(bool oldValue, bool newValue, bool& allow);
    void ShowEditableCheckBox_OnChange();
    // Appends the editing items for mElementUnderMouse (nothing when none).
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
    std::shared_ptr<NamedValues> UserInput_Get() const;
    void setUserInput_Load(std::shared_ptr<NamedValues> values);
    void Store_ActionLoad(QString reportKey, ReportDocument* report);
    void Store_ActionNew();
    void Store_ActionEdit();
    void Store_ActionDelete();
    void Store_ActionSave();
    void StoreEditButton_Action();
    void StoreEditButton_OnOpen();
    void StoreNewButton_Action();
    void StoreNewButton_OnOpen();
    bool StoreList_MouseWheel(qint64 x, qint64 y, qint64 deltaX, qint64 deltaY);
    void StoreList_OnCanChange(ReportValue oldKey, ReportValue newKey, bool& allow);
    void StoreList_OnKeyChanged();
    // The five store items (also the children of the page menu's "Inputs" submenu).
    bool StoreList_ConstructContextualMenu(QList<PopupItem>& base);
    bool StoreList_ContextualMenuAction(const PopupItem* item);

    // ---- lifetime -----------------------------------------------------------------------------
    // True while a build runs inside getReport (the preview must not die meanwhile).
    bool BuildOnStack() const { return mBuildDepth > 0; }
    // True while a PDF save or a print runs (it lets events through as a build does).
    bool Saving() const { return mSaveRun != nullptr; }
    // True while the run is a print.
    bool Printing() const;
    // What the canvas shows of the save under way; empty when none runs.
    QString SaveProgress() const;
    // What the canvas shows of the build under way (rows read, pages made, how to stop);
    // empty when none runs.
    QString BuildProgress() const;
    // What the canvas's foot says of the report shown once it is built: the characters its
    // texts show as empty boxes, and their scripts; empty when none.
    QString GlyphNote() const { return mGlyphNote; }
    // What the canvas says in place of a report without pages: that the user stopped its
    // build, or that it has nothing to print.
    QString NoOutputText() const;
    // A build or a save on the stack: no other may start, and the preview must not die.
    bool BusyOnStack() const { return BuildOnStack() || Saving(); }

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
    friend class PreviewSaveRun;
    void Layout();
    // Runs a PDF save (or a print) of the report shown as a build runs (PreviewSaveRun) and
    // tells its end.
    template <typename Save>
    ReportOutcome runSave(Save&& save, bool print = false);
    // Prints every page (0) or the one page: the dialogs first, then the pages in a run.
    ReportOutcome runPrint(qint64 page, bool showPrinterDialog);
    void CreateControls();
    void bindControl(int index);
    void Reset(const QString& name);
    void selectFirstChoiceWhenShown();
    // Turns a wheel event into whole steps; pixel deltas add up across events.
    QPoint wheelSteps(const QWheelEvent* e);
    void showStoreMenu(const QPoint& pos);

    std::array<QPointer<QWidget>, ControlCount> mControlWidgets;
    std::vector<EdgeLocks*> mEdgeLocks;
    std::shared_ptr<ReportPreviewContainer> mContainerLink;
    qint64 mBuildDepth = 0;
    PreviewSaveRun* mSaveRun = nullptr;   // the save under way, or null
    std::unique_ptr<PreviewPageTurner> mPageTurner;
    bool mDeleteAfterBuild = false;
    bool mSelectWhenShown = false;
    QPoint mWheelPixels;   // pixel wheel deltas not yet a whole step
    QPoint mWheelAngle;    // angle deltas not yet a whole step
    // What the buffer was scaled from: a fill with the same picture and factor keeps it.
    qint64 mBufferKey = 0;
    qint64 mBufferPictureKey = 0;
    double mBufferScale = 0;
};
