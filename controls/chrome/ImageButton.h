#pragma once
// A large flat button: a picture at the left, a bold title and an optional one-line
// description under it, with no frame or background. While the pointer is over it (or a
// press is dragged inside it) the title turns black and a check mark follows the title.
// A press whose release lies inside raises Action; the hover look is then off until the
// pointer enters again or presses. It does not repaint when its fields change.
//
// Keyboard: it takes focus by Tab and by click; with focus it shows a focus ring, and
// Space, Return or Enter raise Action. A title or description too wide for the button is
// drawn in a smaller size of its font until it fits (never cut).

#include "controls/chrome/ChromeCanvas.h"

#include <QFont>
#include <QPixmap>
#include <QString>
#include <functional>

class ImageButton : public ChromeCanvas {
public:
    explicit ImageButton(QWidget* parent = nullptr);

    std::function<void()> Action;

    QPixmap Image;
    QString Text;
    QString Details;
    bool IsHover = false;

    // Where the check mark goes: right of the title in the bold system font.
    int checkMarkLeft() const;
    // The font a text is drawn in: font, made smaller until text fits in width pixels.
    static QFont fittedFont(QFont font, const QString& text, int width);

protected:
    void Event_Open() override;
    void Event_Paint(QPainter& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseEnter() override;
    void Event_MouseExit() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void DrawButton(QPainter& g);
};
