#pragma once
// A small control showing one colour as a box set in a bevelled grey frame. A click opens
// the colour chooser (through UiService) with PickerPromptText; a confirmed choice becomes
// the colour. The colour can be dragged out as "#RRGGBB" text (from the colour box, when
// EnableColorDrag is on or Control or Alt is held at the press) and text dropped on the
// well is read as a colour.
//
// Hexadecimal text: the first "#" is dropped wherever it stands and the rest must be
// hexadecimal digits, read as the number 0xRRGGBB; short texts are not expanded ("#FF" is
// blue), red above 255 is held at 255, and text that is not a hexadecimal number leaves the
// colour as it is. The same text twice in a row is applied once.
//
// A disabled well, a well in an inactive window or in a disabled container is drawn at
// half opacity; in an active window the colour box stays opaque unless AlsoDimColor.

#include "controls/chrome/ChromeCanvas.h"
#include "platform/Color.h"

#include <QString>
#include <functional>

class SmartColorWell : public ChromeCanvas {
public:
    explicit SmartColorWell(QWidget* parent = nullptr);

    Color getColor() const { return ColorSelected; }
    QString getColorAsHexString() const;
    // Raises ColorChange when the colour changes.
    void setColor(const Color& c);
    void setColorFromHexString(const QString& text);
    // Runs the colour chooser; a confirmed colour always raises ColorChange.
    void pickColor();

    std::function<void(const Color& c)> ColorChange;
    std::function<void(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseUp;
    std::function<void()> Open;
    std::function<void(QPainter& g)> Paint;

    bool AlsoDimColor = false;
    Color ColorSelected;          // assigning it directly neither repaints nor raises
    int mShrink = 0;
    bool draggedColorBox = false;
    bool EnableColorDrag = false;
    QString lastColorAsHexString;
    int Margin = 0;               // 0: chosen at Open (2 under 20 pixels high, else 5)
    bool mouseDownAndWithin = false;
    bool mouseDownWithinColorBox = false;
    int mouseDownX = 0;
    int mouseDownY = 0;
    QString PickerPromptText;
    bool pickingColor = false;

    bool withinColorBox(int x, int y) const;
    bool withinControl(int x, int y) const;
    // Whether the well is drawn dimmed now.
    bool isDimmed() const;

protected:
    void Event_Open() override;
    void Event_Paint(QPainter& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Starts the drag of the colour text; rect is the 12 x 12 drag rectangle in the
    // window's coordinates. Tests override it, since a real drag runs its own loop.
    virtual void startColorDrag(const QString& text, const QRect& rect);

private:
    void draw(QPainter& g);
};
