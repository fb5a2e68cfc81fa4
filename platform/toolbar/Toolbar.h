#pragma once
// A window's toolbar of tool items: push buttons, toggle buttons, separators and spaces.
//
// A ToolButton holds its settings (name, caption, enabled, help text, kind, pushed state,
// icon) and, once appended to a Toolbar, the Qt action that shows it there; settings
// changed later reach that action. A toggle button stays pushed until pressed again; its
// pushed state is the action's check state. A space is an empty gap of fixed width; a
// flexible space takes all the width the other items leave, so the items after it stand
// at the far end. The kind is fixed once the item is appended. The help text is the only tool tip an item
// shows: an item without one shows none (Qt would show the caption).
//
// Pressing a button raises the toolbar's Action event with the item, after a toggle
// button's pushed state has changed.

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QToolBar>
#include <functional>
#include <memory>
#include <vector>

class QAction;

class ToolButton {
public:
    // The framework's codes of the kinds (the Style setting).
    enum Style { PushButton = 0, Separator = 1, ToggleButton = 2, Space = 6, FlexibleSpace = 7 };

    ToolButton() = default;
    ToolButton(const ToolButton&) = delete;
    ToolButton& operator=(const ToolButton&) = delete;

    const QString& name() const { return mName; }
    void setName(const QString& name) { mName = name; }
    const QString& caption() const { return mCaption; }
    void setCaption(const QString& caption);
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool on);
    const QString& helpTag() const { return mHelpTag; }
    void setHelpTag(const QString& text);
    int style() const { return mStyle; }
    // Ignored once the item is on a toolbar.
    void setStyle(int style);
    // A toggle button's pushed state follows its presses; the window may set it too.
    bool isPushed() const;
    void setPushed(bool on);
    const QIcon& icon() const { return mIcon; }
    void setIcon(const QIcon& icon);

    // The action that shows the item on its toolbar, or null before it is appended.
    QAction* action() const { return mAction; }

private:
    friend class Toolbar;
    void sync();

    QString mName;
    QString mCaption;
    QString mHelpTag;
    QIcon mIcon;
    int mStyle = PushButton;
    bool mEnabled = true;
    bool mPushed = false;
    QPointer<QAction> mAction;
    QPointer<QWidget> mButton;  // the widget the toolbar made for it
};

class Toolbar : public QToolBar {
public:
    explicit Toolbar(QWidget* parent = nullptr);
    ~Toolbar() override;

    void append(std::shared_ptr<ToolButton> item);
    int count() const { return static_cast<int>(mItems.size()); }
    // The item at pos; throws OutOfBoundsException outside 0..count()-1.
    std::shared_ptr<ToolButton> item(int pos) const;

    // Raised with the pressed item.
    std::function<void(ToolButton& item)> Action;

    static constexpr int kSpaceWidth = 16;

private:
    void actionTriggered(QAction* action);

    std::vector<std::shared_ptr<ToolButton>> mItems;
};
