#pragma once
// reportcli render FORM.dvf OUT: a report form file built as the form file report builds it,
// then written as render writes a page: .pdf through the PDF export filter (every page),
// .txt or "-" the drawing and export calls of each page, .png page 1 (page N to OUT-N.png).

#include <QStringList>

namespace RenderPageForm {
bool isFormFile(const QString& path);
int render(const QString& form, const QString& out, int dpi, bool preview);
}  // namespace RenderPageForm
