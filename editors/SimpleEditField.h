#pragma once
// The plain field for values, notes and logs: a code field without colouring that allows
// pictures (pasting still takes only the clipboard's plain text).

#include "editors/CodeEditField.h"

class SimpleEditField : public CodeEditField {
public:
    explicit SimpleEditField(QWidget* parent = nullptr) : CodeEditField(parent) {}

protected:
    bool allowsPictures() const override { return true; }
};
