#pragma once
// The code fields of the transfer windows, made in one place: a plain styled-text field for
// SQL until the code editor fields take its place, with the main window's text helpers.

#include <QString>

class FormattedText;
class QWidget;

namespace TransferFields {
FormattedText* sqlField(QWidget* parent);
void setText(FormattedText& field, const QString& text);
QString text(const FormattedText& field);
}  // namespace TransferFields
