#include "editors/CodeEditField.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTConverterWindow.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTScrollbar.h"
#include "formattedtext/FTStyleRun.h"
#include "platform/Text.h"
#include "platform/menus/CommandRouter.h"

#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <typeinfo>

CodeEditField::CodeEditField(QWidget* parent) : FormattedText(parent) {
    // Code lines sit directly under one another: the default font and size, no space after.
    DefaultParagraphStyle = [this] {
        auto style = std::make_shared<FTParagraphStyle>(this);
        style->setFontName(DefaultFont());
        style->setFontSize(DefaultFontSize());
        return style;
    };
    // Only plain text is pasted, whatever else the clipboard holds: its text, else the text
    // of its RTF or HTML, as the paste read and judged it (pastedText); the paste counts as
    // handled also when there was no text.
    PasteAction = [this] {
        if (const QString& text = pastedText(); !text.isEmpty()) FormattedText::insertText(text);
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
    // The empty line it began with was made in the built-in look (space after each line, the
    // control's size), and every line typed or pasted into it copies that line's look: it
    // takes the field's own, as a set text's lines do.
    if (const auto d = getDoc()) {
        const auto style = callDefaultParagraphStyle();
        d->setDefaultParagraphStyle(style);
        if (style)
            for (const auto& p : d->paragraphs) p->setParagraphStyle(style->getId(), true);
    }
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
    ++textsMade;
    const auto d = getDoc();
    if (!d) return QString();
    // Paragraphs join with CR and hold no line end of their own: each CR becomes a line end
    // in place, without a second copy of a long text.
    QString text = d->getText();
    if (text.contains(u'\n')) return Text::toPlatformLineEndings(text);
    return text.replace(u'\r', u'\n');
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

double CodeEditField::lineWidth(FTParagraph& p) {
    ++widthsRead;
    return p.getLeftMarginWidth() + p.getSingleLineWidth();
}

bool CodeEditField::keptWidthHolds(FTDocument& d) {
    const KeptWidth& k = mKeptWidth;
    if (k.document.lock().get() != &d) return false;
    // Every change leaves its lines waiting for layout until the next update: lines laid out
    // beyond those waiting at the last look changed after it (a deletion, an undo step).
    if (d.composedParagraphCount - k.composed > k.waiting) return false;
    const auto widest = k.widest.lock();
    if (!widest) return false;
    const FTInt at = widest->getAbsoluteIndex();
    return d.getParagraph(at) == widest && lineWidth(*widest) >= k.width;
}

void CodeEditField::findWidth() {
    const auto d = getDoc();
    if (Softwrap || !d) return;
    KeptWidth& k = mKeptWidth;
    const auto widen = [&k, this](const std::shared_ptr<FTParagraph>& p) {
        if (!p) return;
        const double width = lineWidth(*p);
        if (width > k.width || k.widest.expired()) k.width = width, k.widest = p;
    };
    const std::vector<FTInt> waiting = d->getDirtyIndexes();
    if (keptWidthHolds(*d)) {
        for (const FTInt index : waiting) widen(d->getParagraph(index));
    } else {
        k = KeptWidth{};
        k.document = d;
        // By reference: a copied handle per line is two atomic operations.
        for (const auto& p : d->paragraphs) widen(p);
    }
    k.composed = d->composedParagraphCount;
    k.waiting = 0;
    for (const FTInt index : waiting)
        if (const auto p = d->getParagraph(index); p && p->isDirty()) ++k.waiting;
    const double wide = std::max(k.width, QWidget::width() / 72.0);
    longestWidth = FTInt(wide);
    d->setPageWidth(d->getLeftMargin() + wide / 72.0 + d->getRightMargin());
}

void CodeEditField::handleBackwardDelete() {
    FormattedText::handleBackwardDelete();
    findWidth();
}

void CodeEditField::handleForwardDelete() {
    FormattedText::handleForwardDelete();
    findWidth();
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

bool CodeEditField::EditSelectAll_Action() {
    selectAll();
    return true;
}

void CodeEditField::addCodeMenuHandlers(CommandRouter& router) {
    addEditMenuHandlers(router, false);
    router.addControlHandler(this, QStringLiteral("EditSelectAll"), [this] { return EditSelectAll_Action(); },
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
        // A run pooled before the field's font or size was set (the empty line a new
        // document starts with) takes them now: coloured in the old size, a line would
        // change size at its next key and be laid out again whole.
        if (run->fontSize() != DefaultFontSize()) run->setFontSize(DefaultFontSize());
        if (run->font() != DefaultFont()) run->setFont(DefaultFont());
    }
    run->changeColor(color);
    run->bold = bold;
    return run;
}

namespace {

// Whether the item is a style run reading the plan's text of the line in the look a run
// made for the plan would have (the pattern: a fresh run in that colour).
bool readsAs(const FTObject& item, const QString& line, const CodeEditField::RunPlan& plan, const FTStyleRun& pattern) {
    if (typeid(item) != typeid(FTStyleRun)) return false;
    const auto& run = static_cast<const FTStyleRun&>(item);
    if (run.getLength() < 0 || run.text.size() != plan.size || run.textColor != *plan.color || run.bold != plan.bold)
        return false;
    if (QStringView(run.text) != QStringView(line).mid(plan.start, plan.size)) return false;
    return run.isSameStyle(pattern);
}

}  // namespace

void CodeEditField::applyRuns(FTParagraph& paragraph, const QString& line, const std::vector<RunPlan>& plans,
                              const Color& defaultColor) {
    ++coloredParagraphs;
    const RunPlan empty{0, 0, &defaultColor, false};
    const bool onlyEmpty = plans.empty() || (plans.size() == 1 && plans.front().size == 0);
    // A line's runs may begin with an empty run (composition drops it beside a run): it is
    // put in or taken out apart, as a change of no character.
    const bool lead = !onlyEmpty && plans.front().size == 0;
    const RunPlan* wanted = onlyEmpty ? (plans.empty() ? &empty : plans.data()) : plans.data() + (lead ? 1 : 0);
    const size_t m = onlyEmpty ? 1 : plans.size() - (lead ? 1 : 0);
    const auto& items = paragraph.items;
    const bool hasLead = !onlyEmpty && !items.empty() && typeid(*items.front()) == typeid(FTStyleRun) &&
                         items.front()->getLength() == 0;
    applyRunsBetween(paragraph, line, wanted, m, hasLead ? 1 : 0, items.size());
    const auto recycle = [this](std::vector<std::shared_ptr<FTObject>>&& out) {
        for (auto& item : out)
            if (typeid(*item) == typeid(FTStyleRun))
                cache.push_back(std::static_pointer_cast<FTStyleRun>(std::move(item)));
    };
    if (lead && !hasLead) {
        std::vector<std::shared_ptr<FTObject>> one{createStyleRun(QString(), *plans.front().color, plans.front().bold)};
        paragraph.replaceItems(0, 0, std::move(one));
    } else if (!lead && hasLead) {
        recycle(paragraph.replaceItems(0, 1, {}));
    }
}

void CodeEditField::applyRunsBetween(FTParagraph& paragraph, const QString& line, const RunPlan* wanted, size_t m,
                                     size_t first, size_t end) {
    const auto& items = paragraph.items;
    end = std::min(end, items.size());
    first = std::min(first, end);
    const size_t n = end - first;
    // The look of a run made now, per colour and weight (the pool's runs keep the field's
    // font and size, as new ones take them), made once per field and font.
    const QString font = DefaultFont();
    const FTInt size = DefaultFontSize();
    const auto patternFor = [&](const RunPlan& plan) -> const FTStyleRun& {
        for (const auto& p : lookPatterns)
            if (p.color == *plan.color && p.bold == plan.bold && p.size == size && p.font == font) return *p.run;
        auto run = std::make_shared<FTStyleRun>(this, QString(), false, -1);
        run->setFont(font);
        run->setFontSize(size);
        run->changeColor(*plan.color);
        run->bold = plan.bold;
        lookPatterns.push_back({*plan.color, plan.bold, font, size, run});
        return *run;
    };
    const auto same = [&](size_t item, size_t plan) {
        return readsAs(*items[first + item], line, wanted[plan], patternFor(wanted[plan]));
    };
    size_t head = 0;
    while (head < n && head < m && same(head, head)) ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && same(n - 1 - tail, m - 1 - tail)) ++tail;
    if (head == n && head == m) return;
    std::vector<std::shared_ptr<FTObject>> fresh;
    fresh.reserve(m - head - tail);
    for (size_t k = head; k < m - tail; ++k) {
        const RunPlan& plan = wanted[k];
        fresh.push_back(createStyleRun(FTStyleRun::sharedText(QStringView(line).mid(plan.start, plan.size)),
                                       *plan.color, plan.bold));
    }
    for (auto& item : paragraph.replaceItems(FTInt(first + head), FTInt(first + n - tail), std::move(fresh)))
        if (typeid(*item) == typeid(FTStyleRun)) cache.push_back(std::static_pointer_cast<FTStyleRun>(std::move(item)));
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
