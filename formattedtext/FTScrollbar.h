#pragma once
// A scroll bar that knows the editor it scrolls. The window that shows a styled-text
// control makes one or two of these and hands them over through the control's
// GetHorizontalScrollbar and GetVerticalScrollbar events; the control binds them once,
// when it opens (openScrollbars), becomes their parent and places them inside its frame.
// From then on a bar's value is the view's position: a new value reaches the control's
// hScroll or vScroll. A bar forgets its editor when it closes; the editor watches the bar
// through a guarded pointer, so either may go first.
//
// Direction: horizontalScroll is taken from the bar's orientation when it is made.

#include <QPointer>
#include <QScrollBar>
#include <functional>

class FormattedText;

class FTScrollbar : public QScrollBar {
    Q_OBJECT
public:
    explicit FTScrollbar(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~FTScrollbar() override;

    void setTarget(FormattedText* editor);
    FormattedText* getTarget() const { return mTarget; }
    bool isHorizontalScroll() const { return mHorizontalScroll; }

    // Events for the owner: Open the first time the bar is shown, ValueChanged after the
    // editor followed a new value, Close before the bar lets go of its editor.
    std::function<void()> Open;
    std::function<void()> ValueChanged;
    std::function<void()> Close;

    // The handlers of the bar's own events (tests call them directly).
    void Event_Open();
    void Event_ValueChanged();
    void Event_Close();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<FormattedText> mTarget;
    bool mHorizontalScroll = false;
    bool mOpened = false;
};
