#pragma once
// The status strip along the bottom of the main database window: one line of text with a
// small icon telling a plain message, a warning or an error, over a grey vertical
// gradient, optionally under a separator line. Each setter replaces what was shown; an
// empty text clears the strip (the icon is kept but not drawn).

#include "controls/chrome/ChromeCanvas.h"
#include "platform/Color.h"

#include <QString>

class ChromePicture;

class FooterCanvas : public ChromeCanvas {
public:
    explicit FooterCanvas(QWidget* parent = nullptr) : ChromeCanvas(parent) {}

    void SetError(const QString& text);
    void SetMessage(const QString& text);
    void SetWarning(const QString& text);

    bool HasTopSeparator = false;
    const ChromePicture* mIcon = nullptr;  // one of the shared pictures, or none
    QString mMessage;

protected:
    void Event_Paint(QPainter& g) override;

private:
    void showText(const QString& text, const char* picture);
    // Rows 0..height of a vertical gradient from start to end, then the top row again in
    // the line colour.
    void Gradient(QPainter& g, int x, int y, int width, int height, const Color& start, const Color& end,
                  const Color& line);
};
