/*
 * Keeps the settings of tool items and carries them to the Qt actions that show them. Before an
 * item is appended its setters only store values; append gives it an action, a widget and its
 * connections, and from then on sync copies the stored values over. Presses travel from Qt's
 * signal through a search of the item list to the Action callback, while a change of check state
 * is written back into the item.
 */
#include "platform/toolbar/Toolbar.h"

#include <QAction>

#include "platform/Exceptions.h"

// ---- ToolButton ----------------------------------------------------------------------------

void ToolButton::setCaption(const QString& caption) {
    mCaption = caption;
    sync();
}

void ToolButton::setEnabled(bool on) {
    mEnabled = on;
    sync();
}

void ToolButton::setHelpTag(const QString& text) {
    mHelpTag = text;
    sync();
}

void ToolButton::setStyle(int style) {
    if (!mAction) mStyle = style;
}

bool ToolButton::isPushed() const {
    return mPushed;
}

void ToolButton::setPushed(bool on) {
    mPushed = on;
    if (mAction && mStyle == ToggleButton) mAction->setChecked(on);
}

void ToolButton::setIcon(const QIcon& icon) {
    mIcon = icon;
    sync();
}

void ToolButton::sync() {
    if (!mAction) return;
    // Separators and gaps take no caption or icon; only the enabled state and the tool tip reach
    // them.
    if (mStyle == PushButton || mStyle == ToggleButton) {
        mAction->setText(mCaption);
        mAction->setIcon(mIcon);
    }
    mAction->setEnabled(mEnabled);
    if (mButton) mButton->setToolTip(mHelpTag);
}

// ---- Toolbar -------------------------------------------------------------------------------

Toolbar::Toolbar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    connect(this, &QToolBar::actionTriggered, this, &Toolbar::actionTriggered);
}

Toolbar::~Toolbar() = default;

void Toolbar::append(std::shared_ptr<ToolButton> item) {
    if (!item) throwNilObject("tool item");
    QAction* action = nullptr;
    switch (item->mStyle) {
    case ToolButton::Separator: action = addSeparator(); break;
    case ToolButton::Space: {
        auto* gap = new QWidget(this);
        gap->setFixedWidth(kSpaceWidth);
        // The gap is a real widget, so without this it would take the mouse events meant for the
        // toolbar beneath it.
        gap->setAttribute(Qt::WA_TransparentForMouseEvents);
        action = addWidget(gap);
        break;
    }
    case ToolButton::FlexibleSpace: {
        auto* gap = new QWidget(this);
        gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        gap->setAttribute(Qt::WA_TransparentForMouseEvents);
        action = addWidget(gap);
        break;
    }
    default:
        action = new QAction(this);
        addAction(action);
        break;
    }
    // Both must be set before the sync below, which does nothing for an item without an action.
    item->mAction = action;
    item->mButton = widgetForAction(action);
    if (item->mStyle == ToolButton::ToggleButton) {
        action->setCheckable(true);
        action->setChecked(item->mPushed);
    }
    // Qt gives a button its action's tool tip, which falls back to the caption; the item's
    // own help text is what shows, also after later changes of the action.
    std::weak_ptr<ToolButton> weak = item;
    // The connections hold the item weakly, so an action does not keep its item alive.
    connect(action, &QAction::changed, this, [weak] {
        if (auto i = weak.lock(); i && i->mButton) i->mButton->setToolTip(i->mHelpTag);
    });
    connect(action, &QAction::toggled, this, [weak](bool on) {
        if (auto i = weak.lock()) i->mPushed = on;
    });
    item->sync();
    mItems.push_back(std::move(item));
}

std::shared_ptr<ToolButton> Toolbar::item(int pos) const {
    if (pos < 0 || pos >= count()) throwOutOfBounds(pos, count());
    return mItems[static_cast<size_t>(pos)];
}

void Toolbar::actionTriggered(QAction* action) {
    for (const auto& item : mItems) {
        if (item->mAction != action) continue;
        // The callback may append items, which can move the vector's storage and leave the loop's
        // reference dangling; the copy also keeps the item alive during the call.
        const std::shared_ptr<ToolButton> keep = item;
        if (Action) Action(*keep);
        return;
    }
}
