// ActionBar under the mouse: which press lands on which button, tracking a press while the
// pointer moves, firing at the release, tool tips, the pointer shape and the resize thumb.
//
// A press is tracked by two fields per button: where it began (mouseDownOn...) and whether
// the pointer is over that button now (mouseOver...). A button fires only when both hold
// at the release, and every release ends every press. The thumb has no press state: the
// last move decides (mouseOverResizeThumb) whether a press drags it.

#include "controls/chrome/ActionBar.h"

#include "controls/chrome/ActionBarButton.h"
#include "controls/chrome/ControlGeometry.h"

#include <QPointer>
#include <QToolTip>

namespace {
constexpr int kThumb = 16;     // the thumb takes the columns right of W - 16
constexpr int kBandTop = 23;   // a point is in the button band when y > H - 23
constexpr int kTooltipLift = 36;
}  // namespace

void ActionBar::Event_MouseMove(int x, int y) {
    const int W = width(), H = height();
    mouseOverResizeThumb = hasResizeThumb && x > W - kThumb && y > H - 22;
    if (mouseOverResizeThumb) setCursor(resizeVertical ? Qt::SplitVCursor : Qt::SplitHCursor);
    else setCursor(Qt::ArrowCursor);

    const bool inBand = y > H - kBandTop;
    // A standard button with a help text shows it when the pointer is over it (and ends
    // the scan) and hides the tip otherwise; one without a help text is passed over.
    auto standard = [&](bool shown, const QString& help, int right) {
        if (!shown || help.isEmpty()) return false;
        if (right - kCell < x && x < right && inBand) {
            ShowTooltip(x, y, help);
            return true;
        }
        HideTooltip();
        return false;
    };
    if (standard(hasAddButton, AddButtonHelp, kCell)) return;
    if (standard(hasRemovebutton, RemoveButtonHelp, removeButtonLeft() + kCell)) return;
    if (standard(hasActionMenu, ActionButtonHelp, actionButtonLeft() + kCell)) return;
    if (!hasCustomButtons) return;
    for (int i = 0; i < static_cast<int>(customButtons.size()); ++i) {
        if (inCustomButton(i, x) && inBand) {
            ShowTooltip(x, y, customButtons[static_cast<std::size_t>(i)]->tooltip());
            return;
        }
        HideTooltip();
    }
}

void ActionBar::Event_MouseExit() {
    // mTooltipMessage stays: coming straight back onto the same button shows no tip.
    QToolTip::hideText();
    setCursor(Qt::ArrowCursor);
}

void ActionBar::ShowTooltip(int x, int y, const QString& text) {
    if (text.isEmpty() || text == mTooltipMessage) return;
    mTooltipMessage = text;
    QToolTip::showText(mapToGlobal(QPoint(x, y)) - QPoint(0, kTooltipLift), text, this);
}

void ActionBar::HideTooltip() {
    mTooltipMessage.clear();
    QToolTip::hideText();
}

bool ActionBar::Event_MouseDown(int x, int y) {
    const int H = height();
    const bool inBand = y > H - kBandTop;
    if (mouseOverResizeThumb) {
        downX = x;
        downY = y;
        startWidth = width();
        StartHeight = this->y();
        return true;
    }
    if (hasAddButton && x < kCell && inBand && AddButtonEnabled) {
        mouseDownOnAddButton = mouseOverAddButton = true;
        repaint();
        return true;
    }
    const int removeRight = removeButtonLeft() + kCell;
    if (hasRemovebutton && removeRight - kCell < x && x < removeRight && inBand && RemoveButtonEnabled) {
        mouseDownOnRemoveButton = mouseOverRemoveButton = true;
        repaint();
        return true;
    }
    const int actionRight = actionButtonLeft() + kCell;
    if (hasActionMenu && actionRight - kCell < x && x < actionRight && inBand) {
        mouseDownOnActionButton = true;
        repaint();
        // The owner shows its menu here, while the button looks pressed.
        if (ActionButtonAction) ActionButtonAction();
        return true;
    }
    if (hasCustomButtons) {
        for (int i = 0; i < static_cast<int>(customButtons.size()); ++i) {
            if (inCustomButton(i, x) && inBand && customButtons[static_cast<std::size_t>(i)]->enabled) {
                mouseDownOnCustomButton = mouseOverCustomButton = i;
                mPressedButton = customButtons[static_cast<std::size_t>(i)];
                repaint();
                return true;
            }
        }
    }
    mouseDownOnCustomButton = mouseOverCustomButton = -1;
    return false;
}

void ActionBar::Event_MouseDrag(int x, int y) {
    if (mouseOverResizeThumb && thumbDrag(x, y)) return;
    trackPress(x, y);
}

// Answers true when the drag was the thumb's and nothing more is to be done; a drag
// beyond the limits goes on as an ordinary drag.
bool ActionBar::thumbDrag(int x, int y) {
    if (!resizeVertical) {
        const int newWidth = width() + (x - downX);
        if (newWidth == width()) return true;
        if (newWidth < minimumWidth || newWidth > maximumWidth) return false;
        ControlGeometry::CtrlSetGeometry(this, QRect(this->x(), this->y(), newWidth, height()));
        downX = x;
        QPointer<ActionBar> self(this);
        if (Resized) Resized(width() - startWidth);
        if (self) startWidth = width();
        return true;
    }
    const int newTop = this->y() + (y - downY);
    if (newTop == this->y()) return true;
    if (newTop < minimumHeight || newTop > maximumHeight) return false;
    // The bar moves with the pointer, so the grab point downY keeps its meaning in the
    // bar's coordinates and is not moved.
    moveBar(this->x(), newTop);
    QPointer<ActionBar> self(this);
    if (VerticalResized) VerticalResized(this->y() - StartHeight);
    if (self) StartHeight = newTop;
    return true;
}

void ActionBar::trackPress(int x, int y) {
    const int H = height();
    const bool inBand = H - kBandTop < y && y < H;
    mouseOverAddButton = hasAddButton && mouseDownOnAddButton && x < kCell && inBand;
    const int removeRight = removeButtonLeft() + kCell;
    mouseOverRemoveButton =
        hasRemovebutton && mouseDownOnRemoveButton && removeRight - kCell < x && x < removeRight && inBand;
    if (mouseDownOnCustomButton >= 0 && hasCustomButtons)
        mouseOverCustomButton = inCustomButton(mouseDownOnCustomButton, x) && inBand ? mouseDownOnCustomButton : -1;
    repaint();
}

// Ends the press of the add or remove button, firing its event when the pointer is over
// it. Answers false when the owner's handler destroyed the bar.
bool ActionBar::endStandardPress(bool shown, bool& down, bool& over, const std::function<void()>& event) {
    if (!shown || !down) return true;
    const bool fire = over;
    down = over = false;
    QPointer<ActionBar> self(this);
    const std::function<void()> handler = event;  // the handler may destroy the bar
    if (fire && handler) handler();
    if (!self) return false;
    repaint();
    return true;
}

void ActionBar::Event_MouseUp(int, int) {
    if (!endStandardPress(hasAddButton, mouseDownOnAddButton, mouseOverAddButton, AddButtonPressed)) return;
    if (!endStandardPress(hasRemovebutton, mouseDownOnRemoveButton, mouseOverRemoveButton, RemoveButtonPressed))
        return;
    QPointer<ActionBar> self(this);
    if (hasActionMenu && mouseDownOnActionButton) {
        mouseDownOnActionButton = false;
        repaint();
    }
    if (hasCustomButtons && mouseDownOnCustomButton >= 0) {
        const int index = mouseDownOnCustomButton;
        // A list changed under the press so that the index names another button (or none)
        // ends the press without an event.
        const bool same = validCustomIndex(index) &&
                          customButtons[static_cast<std::size_t>(index)] == mPressedButton.lock();
        if (mouseOverCustomButton == index && same && CustomButtonPressed)
            CustomButtonPressed(customButtons[static_cast<std::size_t>(index)]->identifier());
        if (!self) return;
        mouseDownOnCustomButton = mouseOverCustomButton = -1;
        mPressedButton.reset();
        repaint();
    }
}
