/*
 * Shows one note as a sticky-note window that is deleted when it closes. The constructor cuts the
 * text once to what the largest screen can show and puts it in a transparent label, behind which
 * paintEvent draws the paper and its rules. Editing goes from the text's context menu to DoEdit,
 * which calls the EditNote callback; for that to work the callback has to be set after
 * construction.
 */
#include "records/WSticky.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "app/dialogs/DialogKit.h"
#include "platform/EdgeLocks.h"
#include "platform/UiService.h"
#include "platform/VisibleText.h"

WSticky::WSticky(const QString& title, const QString& text, const QString& rowid, QWidget* owner)
    : QWidget(owner, Qt::Window), mID(rowid) {
    // close() in DoEdit also destroys the object, so a note has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    // The title bar names the note, as any window says what it shows.
    setWindowTitle(title.trimmed().isEmpty() ? QStringLiteral("Note") : Text::oneLineName(title));
    resize(409, 324);
    setMinimumSize(260, 260);
    auto* locks = new EdgeLocks(this);
    QFont heading = DialogKit::systemFont(true);
    heading.setPixelSize(18);
    TitleField = new QLabel(title, this);
    TitleField->setTextFormat(Qt::PlainText);
    TitleField->setFont(heading);
    TitleField->setGeometry(36, 14, 353, 24);
    TitleField->setStyleSheet(QStringLiteral("color: black; background: transparent"));
    locks->lock(TitleField, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right);
    DescField = new QLabel(this);
    DescField->setTextFormat(Qt::PlainText);
    DescField->setFont(DialogKit::systemFont());
    // The font must be on the label by now, because shownPart derives its line count from the
    // font's line spacing.
    DescField->setText(shownPart(text, DescField->font()));
    DescField->setWordWrap(true);
    DescField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DescField->setGeometry(36, 55, 353, 249);
    DescField->setStyleSheet(QStringLiteral("color: black; background: transparent"));
    DescField->setContextMenuPolicy(Qt::CustomContextMenu);
    locks->lock(DescField, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);
    connect(DescField, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const auto chosen = UiService::instance().popupMenu(this, DescField->mapToGlobal(p),
                                                            {PopupItem{QStringLiteral("Edit..."), QStringLiteral("Edit")}});
        if (chosen) DoEdit();
    });
}

// A label lays out all of its text to size and paint it, at some hundred bytes a character,
// while the paper shows only its start.
QString WSticky::shownPart(const QString& text, const QFont& font) {
    // Width and height grow separately, so screens of 1920x1080 and 1200x1920 count as 1920x1920.
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens()) largest = largest.expandedTo(screen->size());
    if (largest.isEmpty()) largest = QSize(8192, 8192);
    // The extra line covers the remainder of the division: 1080 at a spacing of 16 gives 67 + 1 =
    // 68 lines.
    const qsizetype lines = largest.height() / std::max(1, QFontMetrics(font).lineSpacing()) + 1;
    // No character that shows is narrower than a pixel.
    qsizetype end = std::min<qsizetype>(text.size(), lines * largest.width());
    // Cuts at the line break that ends the last allowed line, dropping the break itself: with
    // lines = 2, three lines a, b, c become a and b.
    qsizetype ends = 0;
    for (qsizetype i = 0; i < end; ++i)
        if (text[i] == u'\n' && ++ends == lines) end = i;
    // A cut inside a surrogate pair would leave half a character, so its first half goes too.
    if (end < text.size() && end > 0 && text[end - 1].isHighSurrogate()) --end;
    return end < text.size() ? text.left(end) : text;
}

QList<int> WSticky::ruledLines(int height) {
    QList<int> out;
    for (int y = 55; y <= height; y += 15) out << y;
    return out;
}

// The fill comes first because it covers everything; the labels are children and paint on top
// afterwards.
void WSticky::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), QColor(0xFE, 0xF8, 0xBD));
    p.setPen(QColor(0xDA, 0xDA, 0xDA));
    p.drawLine(0, 40, w, 40);
    for (int y : ruledLines(h)) p.drawLine(0, y, w, y);
    p.setPen(QColor(0xEF, 0xCA, 0x8E));
    p.drawLine(22, 0, 22, h);
    p.drawLine(26, 0, 26, h);
}

void WSticky::DoEdit() {
    if (!EditNote) {
        UiService::instance().showMessage(this, QString(), QStringLiteral("The note editor is not available."),
                                          QString(), MessageBoxRequest::Warning);
        return;
    }
    // Closing comes last: mID is passed by reference and must outlive the editor call.
    hide();
    EditNote(mID);
    close();
}

#include "moc_WSticky.cpp"
