#pragma once
// The thin button strip under a list or panel. From the left, each only when switched on:
// an add button, a remove button, an action-menu button (30 pixels each), then the custom
// buttons in list order (from W - 30 x mRightCount instead when hasNavigationButtons is
// on); a label drawn right-aligned; a resize thumb in the last 15 columns that drags the
// bar's width (or, with resizeVertical, its top edge).
//
// Buttons only raise events; the owner decides what they do. A standard button or custom
// button fires at the release of a press that began on it with the pointer still over it;
// the action-menu button fires at the press. The thumb changes only the bar itself and
// reports each change through Resized (or VerticalResized).
//
// The bar is 20 pixels high once open, paints no background, and shows the thumb's
// splitter pointer on itself (mouseOverResizeThumb says whether the pointer is over it).
// A text button's width is known once the bar has painted it.

#include "controls/chrome/ChromeCanvas.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class ActionBarButton;
class QPainter;

class ActionBar : public ChromeCanvas {
public:
    explicit ActionBar(QWidget* parent = nullptr);
    ~ActionBar() override;

    // Appends a button (counting it into mRightCount when isRight is set) and repaints.
    void AddButton(const std::shared_ptr<ActionBarButton>& button);
    // Gives the first button with that identifier (ignoring case) the picture; repaints.
    void ButtonIcon(const QString& identifier, const QPixmap& picture);
    // Removes the buttons with that identifier (ignoring case); of two adjacent matches
    // the second stays. No repaint.
    void RemoveButton(const QString& identifier);
    void SetLabel(const QString& text) { mLabel = text; }

    void ShowTooltip(int x, int y, const QString& text);
    void HideTooltip();

    // Layout shared by hit testing and drawing, in the bar's pixels.
    static constexpr int kCell = 30;  // a standard button's width, and a custom one's at first
    int removeButtonLeft() const;
    int actionButtonLeft() const;
    int customRowStart() const;
    // Left edge of custom button i (its right edge is that plus its w).
    int customButtonLeft(int index) const;
    // Width the bar keeps for its content: 30, plus 30 for each standard button shown and
    // each custom button listed.
    int contentWidth() const;

    // Events to the owner.
    std::function<void()> ActionButtonAction;
    std::function<void()> AddButtonPressed;
    std::function<void(const QString& identifier)> CustomButtonPressed;
    std::function<void()> Open;
    std::function<void()> RemoveButtonPressed;
    std::function<void(int change)> Resized;
    std::function<void(int change)> VerticalResized;

    // Owner settings and state, read and written directly.
    QString ActionButtonHelp;
    bool AddButtonEnabled = true;
    QString AddButtonHelp;
    bool BorderBottom = true;
    bool BorderLeft = true;
    bool BorderRight = true;
    bool BorderTop = true;
    std::vector<std::shared_ptr<ActionBarButton>> customButtons;
    int downX = 0;
    int downY = 0;
    bool hasActionMenu = false;
    bool hasAddButton = false;
    bool hasCustomButtons = false;
    bool hasNavigationButtons = false;
    bool hasRemovebutton = false;
    bool hasResizeThumb = false;
    int maximumHeight = 0;   // vertical mode: largest top the thumb may give the bar
    int maximumWidth = 0;
    int minimumHeight = 0;   // vertical mode: smallest top
    int minimumWidth = 0;
    QString mLabel;
    bool mouseDownOnActionButton = false;
    bool mouseDownOnAddButton = false;
    int mouseDownOnCustomButton = -1;
    int mouseDownOnExpander = -1;
    bool mouseDownOnRemoveButton = false;
    bool mouseOverAddButton = false;
    int mouseOverCustomButton = -1;
    bool mouseOverRemoveButton = false;
    bool mouseOverResizeThumb = false;
    int mRightCount = 0;
    QString mTooltipMessage;
    bool RemoveButtonEnabled = true;
    QString RemoveButtonHelp;
    bool resizeVertical = false;
    int StartHeight = 0;
    int startWidth = 0;

protected:
    void Event_Open() override;
    void Event_Paint(QPainter& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseMove(int x, int y) override;
    void Event_MouseExit() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Paint steps, in paint order.
    void drawControlBar(QPainter& g);
    void drawResizeThumb(QPainter& g);
    void drawAddButton(QPainter& g);
    void drawRemoveButton(QPainter& g);
    void drawActionButton(QPainter& g);
    void drawActionButtonRetina(QPainter& g);
    void drawCustomButtons(QPainter& g);
    void drawLabel(QPainter& g);
    void drawBorder(QPainter& g);
    // A button's cell from x, w wide: the pressed band, or just its separator on the right.
    void drawButtonCell(QPainter& g, int x, int w, bool pressed, bool leftEdge);
    // The add (plus) or remove button with its cell left edge at x0.
    void drawStandardButton(QPainter& g, int x0, bool pressed, bool leftEdge, bool enabled, bool plus);
    void drawSign(QPainter& g, int x0, bool enabled, bool plus);
    void drawPictureButton(QPainter& g, const ActionBarButton& btn, const QPixmap& icon, int x, int w);
    void drawTextButton(QPainter& g, const ActionBarButton& btn, int x);

    bool thumbDrag(int x, int y);
    void trackPress(int x, int y);
    bool endStandardPress(bool shown, bool& down, bool& over, const std::function<void()>& event);
    bool validCustomIndex(int index) const;
    bool inCustomButton(int index, int x) const;
    void moveBar(int left, int top);

    std::weak_ptr<ActionBarButton> mPressedButton;  // the custom button the press began on
};
