#include "formattedtext/FTEditField.h"

FTEditField::FTEditField(QWidget* parent) : FormattedText(parent) {}

void FTEditField::Event_Open() {
    setEditViewMode(0.06);
    ShowPilcrows = false;
    FormattedText::Event_Open();
}

#include "moc_FTEditField.cpp"
