#pragma once
// The code fields of the designers' windows, made in one place: plain styled-text fields
// until the SQL editor field takes their place (then only this file changes).

#include <QString>

class FormattedText;
class QWidget;

namespace CodeField {
FormattedText* MakeSQLField(QWidget* parent);
void setText(FormattedText& field, const QString& text);
QString text(const FormattedText& field);
}  // namespace CodeField
