#include "formattedtext/FTEditField.h"

FTEditField::FTEditField(QWidget* parent) : FormattedText(parent) {}

void FTEditField::Event_Open() {
    ShowPilcrows = false;
    FormattedText::Event_Open();
}
