#pragma once
// The look every window gives its code fields before they open (the "System" font, black
// text and caret, narrow margins on a US Letter page, no invisibles, spelling or background
// updates), with what differs between windows as options, and the opening that follows.

#include <QString>

#include "platform/Color.h"

class CodeEditField;

struct FieldLook {
    QString font = QStringLiteral("System");
    int fontSize = 13;
    Color background = Colors::White;
    bool softwrap = true;
    bool readOnly = false;
    // Offers the engine's keywords while typing (SQL fields).
    bool keywords = false;
    bool pictures = false;
    double bottomMargin = 0.0;  // inches; the others are 0.06
    double tabStop = 0.0;       // inches; 0 keeps the field's own
};

namespace FieldLooks {
// Gives a field that has not opened yet the look; the caller opens it.
void Apply(CodeEditField& field, const FieldLook& look);
// Apply, then a vertical bar of the field's own, then open; keyword fields get the
// keywords as completion words once open.
void ApplyAndOpen(CodeEditField& field, const FieldLook& look);
}  // namespace FieldLooks
