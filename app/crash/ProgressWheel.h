#pragma once
// ProgressWheel: the small turning wheel that says "busy". It turns while it is visible
// (a 12-step timer of 80 ms) and stands still when hidden; it has no value.

#include <QWidget>

class QTimer;

class ProgressWheel : public QWidget {
public:
    explicit ProgressWheel(QWidget* parent = nullptr);

    int step() const { return mStep; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* mTimer = nullptr;
    int mStep = 0;
};
