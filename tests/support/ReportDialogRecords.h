#pragma once
// The records of the report dialogs as the preview fills them, for the tests and the
// gallery: the text edit dialog's nine keys in the caller's order (spelling "TextMaterials",
// which the dialog reads as "Textmaterials").

#include <QString>

#include "report/dialogs/ReportDialogs.h"
#include "report/util/ReportValue.h"

struct TextEditRecord {
    QString text;
    QString help;
    QString materials;
    bool freeInputs = false;
    bool multiline = false;
    QString initial;
    bool multiReport = false;

    void fill() const {
        NamedValues& values = ReportDialogs::ModalValues;
        values.Clear();
        values.Append(QStringLiteral("Name"), ReportValue(QStringLiteral("Bemerkung")), false);
        values.Append(QStringLiteral("Text"), ReportValue(text), false);
        values.Append(QStringLiteral("HelpText"), ReportValue(help), false);
        values.Append(QStringLiteral("TextMaterials"), ReportValue(materials), false);
        values.Append(QStringLiteral("FreeInputs"), ReportValue(freeInputs), false);
        values.Append(QStringLiteral("Multiline"), ReportValue(multiline), false);
        values.Append(QStringLiteral("TextInitial"), ReportValue(initial), false);
        values.Append(QStringLiteral("SetOnPages"), ReportValue(false), false);
        values.Append(QStringLiteral("MultiReport"), ReportValue(multiReport), false);
    }
};
