#pragma once
// One custom button of an ActionBar: a picture button, or a text button (no picture) that
// shows its identifier in capitals with an optional small icon and coloured dot. Owners
// make one, set isRight, tooltip, iconDisabled or enabled as they need, and hand it to
// ActionBar::AddButton; the bar and the owner share it.

#include "platform/Color.h"

#include <QPixmap>
#include <QString>

class ActionBarButton {
public:
    // description is a short text for accessibility; the tool tip is set apart.
    explicit ActionBarButton(const QString& identifier, const QPixmap& icon = QPixmap(),
                             const QPixmap& iconMask = QPixmap(), const QString& description = QString(),
                             int deltaY = 0, const QPixmap& identifierIcon = QPixmap(),
                             const Color& dotColor = Color(), bool hasDot = false);

    // The picture drawn for the button. With a mask it is composed anew on every call:
    // 12 x 12 pixels, the picture scaled onto white, the mask (black opaque, white
    // transparent) scaled into its transparency. Null for a text button.
    QPixmap icon() const;
    void setIcon(const QPixmap& picture) { mIcon = picture; }
    QString identifier() const { return mIdentifier; }
    QPixmap identifierIcon() const { return mIdentifierIcon; }
    QString tooltip() const { return mTooltip; }
    void setTooltip(const QString& text) { mTooltip = text; }
    QString description() const { return mDescription; }
    bool isTextButton() const { return icon().isNull(); }

    int deltaY = 0;          // kept for owners; the bar does not read it
    Color DotColor;
    bool enabled = true;
    bool HasDotColor = false;
    QPixmap iconDisabled;    // drawn instead of icon while the button is disabled
    bool isRight = false;    // counts into the bar's right-aligned cells when added
    QPixmap mIcon;
    QPixmap mIconMask;
    QString mIdentifier;
    QPixmap mIdentifierIcon;
    QString mTooltip;
    int w = 30;              // layout width; the bar's paint rewrites it for text buttons

private:
    QString mDescription;
};
