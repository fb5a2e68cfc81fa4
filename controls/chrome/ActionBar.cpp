// ActionBar: the button list, the Open step that settles the width limits, and the button
// layout that hit testing and drawing share.

#include "controls/chrome/ActionBar.h"

#include "controls/chrome/ActionBarButton.h"
#include "controls/chrome/ControlGeometry.h"
#include "platform/Text.h"

#include <QKeyEvent>
#include <algorithm>

namespace {
constexpr int kBarHeight = 20;
}  // namespace

// Dropped items are not accepted (a widget refuses drops unless it asks for them).
ActionBar::ActionBar(QWidget* parent) : ChromeCanvas(parent) {}

ActionBar::~ActionBar() = default;

void ActionBar::AddButton(const std::shared_ptr<ActionBarButton>& button) {
    if (!button) return;
    customButtons.push_back(button);
    if (button->isRight) ++mRightCount;
    hasCustomButtons = true;
    repaint();
}

void ActionBar::ButtonIcon(const QString& identifier, const QPixmap& picture) {
    for (const auto& button : customButtons) {
        if (Text::equalsIgnoreCase(button->identifier(), identifier)) {
            button->setIcon(picture);
            break;
        }
    }
    repaint();
}

void ActionBar::RemoveButton(const QString& identifier) {
    // The index advances past a removal, so of two adjacent matches the second stays;
    // owners rely on removing one of a pair.
    for (std::size_t i = 0; i < customButtons.size(); ++i) {
        if (Text::equalsIgnoreCase(customButtons[i]->identifier(), identifier))
            customButtons.erase(customButtons.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

int ActionBar::removeButtonLeft() const {
    return hasAddButton ? kCell : 0;
}

int ActionBar::actionButtonLeft() const {
    return removeButtonLeft() + (hasRemovebutton ? kCell : 0);
}

int ActionBar::customRowStart() const {
    if (hasNavigationButtons) return width() - kCell * mRightCount;
    return actionButtonLeft() + (hasActionMenu ? kCell : 0);
}

int ActionBar::customButtonLeft(int index) const {
    int x = customRowStart();
    const int last = std::min<int>(index, static_cast<int>(customButtons.size()));
    for (int i = 0; i < last; ++i) x += customButtons[static_cast<std::size_t>(i)]->w;
    return x;
}

int ActionBar::contentWidth() const {
    return kCell * (1 + (hasAddButton ? 1 : 0) + (hasRemovebutton ? 1 : 0) + (hasActionMenu ? 1 : 0)) +
           kCell * static_cast<int>(customButtons.size());
}

void ActionBar::Event_Open() {
    ControlGeometry::CtrlSetGeometry(this, QRect(x(), y(), width(), kBarHeight));
    mouseDownOnExpander = -1;
    mouseDownOnCustomButton = -1;
    mouseOverCustomButton = -1;
    minimumWidth = 120;
    // Standard buttons count as the layout switched them on; those the owner switches on
    // in its Open handler do not count, the custom buttons it adds there do.
    const int standard = contentWidth() - kCell * static_cast<int>(customButtons.size());
    if (Open) Open();
    const int content = standard + kCell * static_cast<int>(customButtons.size());
    minimumWidth = std::max(minimumWidth, content);
    if (width() < minimumWidth) ControlGeometry::CtrlSetGeometry(this, QRect(x(), y(), minimumWidth, height()));
    if (maximumWidth < minimumWidth) maximumWidth = width();
}

void ActionBar::keyPressEvent(QKeyEvent* event) {
    // The bar never handles keys; they go on to the window.
    event->ignore();
}

bool ActionBar::validCustomIndex(int index) const {
    return index >= 0 && index < static_cast<int>(customButtons.size());
}

bool ActionBar::inCustomButton(int index, int x) const {
    if (!validCustomIndex(index)) return false;
    const int left = customButtonLeft(index);
    return left < x && x < left + customButtons[static_cast<std::size_t>(index)]->w;
}

void ActionBar::moveBar(int left, int top) {
    if (left != x() || top != y()) ControlGeometry::CtrlSetGeometry(this, QRect(left, top, width(), height()));
}
