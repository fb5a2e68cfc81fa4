#include "editors/CodeEditField.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTConverterWindow.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTScrollbar.h"
#include "formattedtext/FTStyleRun.h"
#include "platform/Text.h"
#include "platform/menus/CommandRouter.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>

CodeEditField::CodeEditField(QWidget* parent) : FormattedText(parent) {
    // Code lines sit directly under one another: the default font and size, no space after.
    DefaultParagraphStyle = [this] {
        auto style = std::make_shared<FTParagraphStyle>(this);
        style->setFontName(DefaultFont());
        style->setFontSize(DefaultFontSize());
        return style;
    };
    // Only plain text is pasted, whatever else the clipboard holds: its text, else the text
    // of its RTF or HTML; the paste counts as handled also when there was no text.
    PasteAction = [this] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (const QString text = data ? plainTextOf(*data) : QString(); !text.isEmpty()) FormattedText::insertText(text);
        return true;
    };
}

CodeEditField::~CodeEditField() = default;

void CodeEditField::Event_Open() {
    HScrollbarAutoHide = VScrollbarAutoHide = true;
    setDefaultTabStop(0.8);
    prepareOpen();
    setInhibitUpdates(true);
    AllowBackgroundUpdates = false;
    AllowPictures = allowsPictures();
    ShowMarginGuides = ShowPilcrows = false;
    // The document was made before DefaultParagraphStyle was answered: take it now.
    if (const auto d = getDoc()) d->setDefaultParagraphStyle(callDefaultParagraphStyle());
    setSoftwrap(Softwrap, true);
    setInhibitUpdates(true);
    FormattedText::Event_Open();
    afterOwnerOpen();
    setInhibitUpdates(false);
    findWidth();
    updateFull();
    mOwnerHearsChanges = true;
}

void CodeEditField::callTextChangedEvent() {
    findWidth();
    if (!mOwnerHearsChanges) return;
    FormattedText::callTextChangedEvent();
}

QString CodeEditField::text() const {
    const auto d = getDoc();
    return d ? Text::toPlatformLineEndings(d->getText()) : QString();
}

void CodeEditField::setText(const QString& text) {
    const auto d = getDoc();
    if (!d) return;
    const bool previous = setInhibitUpdates(true);
    try {
        FormattedText::setText(Text::toEditorLineEndings(text));
        if (!ReadOnly) {
            const FTInt last = d->getParagraphCount() - 1;
            if (const auto p = d->getParagraph(last)) setInsertionPoint(last, p->getLength(), false);
        }
    } catch (...) {
        setInhibitUpdates(previous);
        throw;
    }
    setInhibitUpdates(previous);
    updateFull();
}

void CodeEditField::insertText(const QString& text, bool trim) {
    const bool previous = setInhibitUpdates(true);
    try {
        FormattedText::insertText(trim ? trimAllLines(text) : Text::toEditorLineEndings(text));
    } catch (...) {
        setInhibitUpdates(previous);
        throw;
    }
    setInhibitUpdates(previous);
    update(true, true);
}

void CodeEditField::setRTF(const QByteArray& rtf) { setText(FTUtilities::convertRTFToText(rtf)); }
void CodeEditField::setXML(const QString& xml) { setText(FTUtilities::convertXMLToText(xml)); }
void CodeEditField::insertRTF(const QByteArray& rtf) { insertText(FTUtilities::convertRTFToText(rtf), true); }
void CodeEditField::insertXML(const QString& xml) { insertText(FTUtilities::convertXMLToText(xml), true); }

QString CodeEditField::trimAllLines(const QString& text) {
    static const QRegularExpression leading(QStringLiteral("^\\s+"));
    QStringList lines = Text::toEditorLineEndings(text).split(u'\r');
    for (QString& line : lines) line.remove(leading);
    return lines.join(u'\r');
}

void CodeEditField::setSoftwrap(bool wrap, bool force) {
    if (!force && wrap == Softwrap) return;
    Softwrap = wrap;
    setInhibitUpdates(true);
    if (wrap)
        setEditViewMode(EditViewMargin);
    else
        setSingleViewMode(EditViewMargin);
    afterViewModeChange();
    HScrollbarAutoHide = !wrap;
    setInhibitUpdates(false);
    updateFull();
}

void CodeEditField::findWidth() {
    const auto d = getDoc();
    if (Softwrap || !d) return;
    double widest = 0;
    // By reference: a copied handle per line is two atomic operations, on every change.
    for (const auto& p : d->paragraphs)
        if (p) widest = std::max(widest, p->getLeftMarginWidth() + p->getSingleLineWidth());
    const double wide = std::max(widest, QWidget::width() / 72.0);
    longestWidth = FTInt(wide);
    d->setPageWidth(d->getLeftMargin() + wide / 72.0 + d->getRightMargin());
}

void CodeEditField::addVerticalScrollbar() {
    QPointer<FTScrollbar> bar = new FTScrollbar(Qt::Vertical, this);
    bar->setVisible(false);
    GetVerticalScrollbar = [bar] { return bar.data(); };
}

void CodeEditField::addHorizontalScrollbar() {
    QPointer<FTScrollbar> bar = new FTScrollbar(Qt::Horizontal, this);
    bar->setVisible(false);
    GetHorizontalScrollbar = [bar] { return bar.data(); };
}

bool CodeEditField::isEmpty() const {
    // Asked before every menu opens and shortcut runs: the paragraphs' lengths tell it
    // without making the whole text.
    const auto d = getDoc();
    if (!d || d->getParagraphCount() == 0) return true;
    if (d->getParagraphCount() > 1) return false;  // a paragraph end is text
    return d->getParagraph(0)->getLength() == 0;
}

bool CodeEditField::_EditSelectAll_Action() {
    selectAll();
    return true;
}

void CodeEditField::addCodeMenuHandlers(CommandRouter& router) {
    addEditMenuHandlers(router, false);
    router.addControlHandler(this, QStringLiteral("EditSelectAll"), [this] { return _EditSelectAll_Action(); },
                             [this] { return !isEmpty(); });
}

// ---- the colouring mechanism ----------------------------------------------------------------------

std::shared_ptr<FTStyleRun> CodeEditField::createStyleRun(const QString& text, const Color& color, bool bold) {
    std::shared_ptr<FTStyleRun> run;
    if (cache.empty()) {
        run = std::make_shared<FTStyleRun>(this, text, true, -1);
        run->setFont(DefaultFont());
        run->setFontSize(DefaultFontSize());
    } else {
        run = std::move(cache.back());
        cache.pop_back();
        run->setText(text, -1);
    }
    run->changeColor(color);
    run->bold = bold;
    return run;
}

void CodeEditField::emptyStack(QStringList& pending, FTParagraph& paragraph, const Color& color) {
    if (pending.isEmpty()) return;
    paragraph.addObjectFast(createStyleRun(pending.join(QString()), color, false));
    pending.clear();
}

void CodeEditField::recycleRuns(FTParagraph& paragraph) {
    for (FTInt i = 0; i < paragraph.getItemCount(); ++i)
        if (auto run = std::dynamic_pointer_cast<FTStyleRun>(paragraph.getItem(i))) cache.push_back(std::move(run));
    paragraph.clear();
    ++coloredParagraphs;
}

bool CodeEditField::isNumeric(QStringView token, bool& decimal) {
    decimal = false;
    for (const QChar c : token) {
        if (c >= u'0' && c <= u'9') continue;
        if (c == u'.' && !decimal) {
            decimal = true;
            continue;
        }
        return false;
    }
    return !(token.size() == 1 && decimal);
}
