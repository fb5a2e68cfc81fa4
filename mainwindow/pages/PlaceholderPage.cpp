/*
 * Covers a page with an opaque label sheet while the controls beneath it stay alive, so Editor can
 * still hand out the code editor by name.
 */
#include "mainwindow/pages/PlaceholderPage.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "formattedtext/FormattedText.h"
#include "mainwindow/WDatabase.h"
#include "platform/EdgeLocks.h"

PlaceholderPage::PlaceholderPage(WDatabase& window, int index, QString title, QString missing, QString editorName)
    : DBPage(window, index), mTitle(std::move(title)), mMissing(std::move(missing)), mEditorName(std::move(editorName)) {}

void PlaceholderPage::AttachHandlers() {
    QWidget* page = mWindow.DBPagePanel()->widget(index());
    // Without a page widget no sheet is made, and sheet() stays null.
    if (!page) return;
    auto* sheet = new QWidget(page);
    sheet->setObjectName(QStringLiteral("PlaceholderSheet"));
    sheet->setAutoFillBackground(true);
    sheet->setGeometry(page->rect());
    auto* layout = new QVBoxLayout(sheet);
    // The label is rich text, so both texts are escaped to show "<" and "&" literally.
    auto* label = new QLabel(QStringLiteral("<b>%1</b><br><br>%2").arg(mTitle.toHtmlEscaped(), mMissing.toHtmlEscaped()),
                             sheet);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    layout->addWidget(label);
    // Raised over the existing controls, then locked to four edges to follow the page's size.
    sheet->raise();
    mWindow.locksOf(page).lock(sheet, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);
    mSheet = sheet;
}

FormattedText* PlaceholderPage::Editor() const {
    return mEditorName.isEmpty() ? nullptr : mWindow.control<FormattedText>(mEditorName);
}
