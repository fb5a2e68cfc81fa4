#pragma once
// A large flat button: a picture at the left, a bold title and an optional one-line
// description under it, with no frame or background. While the pointer is over it (or a
// press is dragged inside it) the title turns black and a check mark follows the title.
// A press whose release lies inside raises Action; the hover look is then off until the
// pointer enters again or presses. It does not repaint when its fields change.

#include "controls/chrome/ChromeCanvas.h"

#include <QPixmap>
#include <QString>
#include <functional>

class ImageButton : public ChromeCanvas {
public:
    explicit ImageButton(QWidget* parent = nullptr) : ChromeCanvas(parent) {}

    std::function<void()> Action;

    QPixmap Image;
    QString Text;
    QString Details;
    bool IsHover = false;

    // Where the check mark goes: right of the title in the bold system font.
    int checkMarkLeft() const;

protected:
    void Event_Open() override;
    void Event_Paint(QPainter& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseEnter() override;
    void Event_MouseExit() override;

private:
    void DrawButton(QPainter& g);
};
