#pragma once
// The push button of the program's dialogs: whatever height the layout gives it, it is
// 24 pixels high once it opens (first shown), before the owner's Open handler runs.

#include <QPushButton>
#include <functional>

class PushButtonFixed : public QPushButton {
public:
    explicit PushButtonFixed(QWidget* parent = nullptr) : QPushButton(parent) {}
    explicit PushButtonFixed(const QString& caption, QWidget* parent = nullptr) : QPushButton(caption, parent) {}

    std::function<void()> Open;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Event_Open();
    bool mOpened = false;
};
