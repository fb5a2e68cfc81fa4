// The control's character formatting commands and its selection queries.
//
// A character command chooses its text: the selection (the picture in resize mode counts
// as one), else the word around the caret (which neither becomes the selection nor moves
// the caret), else the typing style. Over a range it takes the range's XML text, has the
// document change the range, takes the XML text again and records one content record
// under the command's name. TextChanged reaches the owner only when the range's look or
// the typing style really changed (a copy of the range is compared before and after);
// the display is updated in every case but ReadOnly, where nothing at all happens.
//
// The toggles ask their selection query with the mixed answer false and apply the
// opposite: a range that has the attribute in part gets it throughout, one that has it
// throughout loses it. On the typing style they negate the style's own value.
//
// Hyperlink commands differ: recolouring and removal act on the link around the caret
// only, setting a link on the selection or else on the link around the caret; the word at
// the caret and the typing style play no part, and none of them raises TextChanged.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTSegment.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/undo/FTUndoManager.h"

using Position = std::shared_ptr<FTInsertionOffset>;

void FormattedText::applyCharacterCommand(const QString& undoName, const RangeChange& change,
                                          const TypingChange& typing, bool raiseTextChanged) {
    if (ReadOnly) return;
    FTDocument& d = requireDocument();
    FTUndoManager& history = requireUndo();
    Position start, end;
    bool haveRange = d.isSelected();
    if (haveRange)
        d.getSelectionRange(start, end);
    else
        haveRange = d.findWordBoundaryAtInsertion(start, end);
    bool changed = false;
    if (haveRange) {
        history.finishTop();
        const QString before = d.getXML(start, end);
        const auto lookBefore = d.getSegment(start, end);
        change(start, end);
        history.saveContent(undoName, start, end, before, d.getXML(start, end));
        changed = !lookBefore->looksLike(*d.getSegment(start, end));
    } else if (typing) {
        std::shared_ptr<FTCharacterStyle> style;
        std::shared_ptr<FTStyleRun> run;
        findInsertionReferences(style, run);
        const auto lookBefore = style->clone();
        const FTInt numberBefore = style->getId();
        typing(*style);
        changed = style->getId() != numberBefore || !style->hasSameValues(*lookBefore);
    }
    if (changed && raiseTextChanged) callTextChangedEvent();
    update(true, true);
}

// ---- toggles -------------------------------------------------------------------------------------

void FormattedText::applyToggle(const QString& undoName, FlagQuery query, FlagCommand command,
                                const TypingChange& typing) {
    if (ReadOnly) return;
    const bool value = !(this->*query)(false);
    applyCharacterCommand(
        undoName, [&](const Position& s, const Position& e) { (requireDocument().*command)(s, e, value); },
        typing);
}

void FormattedText::changeBoldStyle() {
    applyToggle(QStringLiteral("Bold"), &FormattedText::selectionBold, &FTDocument::changeBoldStyle,
                [](FTCharacterStyle& t) { t.setBold(!t.getBold()); });
}

void FormattedText::changeItalicStyle() {
    applyToggle(QStringLiteral("Italic"), &FormattedText::selectionItalic, &FTDocument::changeItalicStyle,
                [](FTCharacterStyle& t) { t.setItalic(!t.getItalic()); });
}

void FormattedText::changeUnderlineStyle() {
    applyToggle(QStringLiteral("Underline"), &FormattedText::selectionUnderline,
                &FTDocument::changeUnderlineStyle,
                [](FTCharacterStyle& t) { t.setUnderline(!t.getUnderline()); });
}

void FormattedText::changeStrikeThrough() {
    applyToggle(QStringLiteral("Strikethrough"), &FormattedText::selectionStrikethrough,
                &FTDocument::changeStrikeThrough,
                [](FTCharacterStyle& t) { t.setStrikeThrough(!t.getStrikeThrough()); });
}

// A script toggle turns the other script level into its own, not into normal.
void FormattedText::changeSuperscript() {
    applyToggle(QStringLiteral("Superscript"), &FormattedText::selectionSuperscript,
                &FTDocument::changeSuperscript, [](FTCharacterStyle& t) {
                    t.setScriptLevel(FTUtilities::flipScriptLevel(t.getScriptLevel(), false));
                });
}

void FormattedText::changeSubscript() {
    applyToggle(QStringLiteral("Subscript"), &FormattedText::selectionSubscript, &FTDocument::changeSubscript,
                [](FTCharacterStyle& t) {
                    t.setScriptLevel(FTUtilities::flipScriptLevel(t.getScriptLevel(), true));
                });
}

void FormattedText::changePlainStyle() {
    applyCharacterCommand(
        QStringLiteral("Plain"),
        [&](const Position& s, const Position& e) { mDoc->changePlainStyle(s, e, false); },
        [](FTCharacterStyle& t) { t.setPlain(); });
}

// ---- fonts and colours ---------------------------------------------------------------------------

void FormattedText::changeFont(const QString& name) {
    // The runs normalise the name themselves; the typing style keeps it as given.
    applyCharacterCommand(
        QStringLiteral("Font"), [&](const Position& s, const Position& e) { mDoc->changeFont(name, s, e); },
        [&](FTCharacterStyle& t) { t.setFontName(name); });
}

void FormattedText::changeSize(FTInt size) {
    // No size of its own means the control's default, for the runs and the typing style alike.
    const FTInt bounded = size <= 0 ? DefaultFontSize() : std::min(size, FTUtilities::kLargestFontSize);
    applyCharacterCommand(
        QStringLiteral("Size"),
        [&](const Position& s, const Position& e) { mDoc->changeSize(bounded, s, e); },
        [&](FTCharacterStyle& t) { t.setFontSize(bounded); });
}

void FormattedText::makeFontBigger() {
    applyCharacterCommand(
        QStringLiteral("Size"), [&](const Position& s, const Position& e) { mDoc->makeFontBigger(s, e); },
        [](FTCharacterStyle& t) { t.makeFontBigger(); }, false);
}

void FormattedText::makeFontSmaller() {
    applyCharacterCommand(
        QStringLiteral("Size"), [&](const Position& s, const Position& e) { mDoc->makeFontSmaller(s, e); },
        [](FTCharacterStyle& t) { t.makeFontSmaller(); }, false);
}

void FormattedText::changeTextColor(const Color& color) {
    applyCharacterCommand(
        QStringLiteral("Text Color"),
        [&](const Position& s, const Position& e) { mDoc->changeTextColor(s, e, color); },
        [&](FTCharacterStyle& t) { t.setTextColor(color); });
}

void FormattedText::changeBackgroundColor(const Color& color) {
    applyCharacterCommand(
        QStringLiteral("Background Color"),
        [&](const Position& s, const Position& e) { mDoc->changeBackgroundColor(s, e, color); },
        [&](FTCharacterStyle& t) { t.setBackgroundColor(color); });
}

void FormattedText::changeBackgroundColor() {
    applyCharacterCommand(
        QStringLiteral("Background Color"),
        [&](const Position& s, const Position& e) { mDoc->changeBackgroundColor(s, e); },
        [](FTCharacterStyle& t) { t.setBackgroundColor(); });
}

void FormattedText::changeMark(const Color& color) {
    applyCharacterCommand(
        QStringLiteral("Mark"), [&](const Position& s, const Position& e) { mDoc->changeMark(s, e, color); },
        [&](FTCharacterStyle& t) { t.setMarkColor(color); });
}

void FormattedText::changeMark() {
    applyCharacterCommand(
        QStringLiteral("Mark"), [&](const Position& s, const Position& e) { mDoc->changeMark(s, e); },
        [](FTCharacterStyle& t) { t.setMarkColor(); });
}

void FormattedText::changeOpacity(double opacity) {
    // The typing style carries no opacity: without a range only the style is made.
    applyCharacterCommand(
        QStringLiteral("opacity"),
        [&](const Position& s, const Position& e) { mDoc->changeOpacity(opacity, s, e); },
        [](FTCharacterStyle&) {});
}

void FormattedText::changeShadow(bool hasShadow, const Color& shadowColor, double shadowOffset,
                                 double shadowBlur, double shadowOpacity, double shadowAngle) {
    applyCharacterCommand(
        QStringLiteral("Shadow"),
        [&](const Position& s, const Position& e) {
            mDoc->changeShadow(hasShadow, shadowColor, shadowOffset, shadowBlur, shadowOpacity, shadowAngle,
                              s, e);
        },
        [](FTCharacterStyle&) {});
}

void FormattedText::changeCharacterStyle(FTInt number) {
    // On the typing style only the number changes, not its attributes.
    applyCharacterCommand(
        QStringLiteral("Character Style"),
        [&](const Position& s, const Position& e) { mDoc->changeCharacterStyle(s, e, number); },
        [&](FTCharacterStyle& t) { t.setId(number); });
}

// ---- letter case: no typing style --------------------------------------------------------------

void FormattedText::changeToLowerCase() {
    applyCharacterCommand(
        QStringLiteral("Lower Case"),
        [&](const Position& s, const Position& e) { mDoc->changeToLowerCase(s, e); }, nullptr);
}

void FormattedText::changeToUpperCase() {
    applyCharacterCommand(
        QStringLiteral("Upper Case"),
        [&](const Position& s, const Position& e) { mDoc->changeToUpperCase(s, e); }, nullptr);
}

void FormattedText::changeToTitleCase() {
    applyCharacterCommand(
        QStringLiteral("Title Case"),
        [&](const Position& s, const Position& e) { mDoc->changeToTitleCase(s, e); }, nullptr);
}

// ---- hyperlinks ------------------------------------------------------------------------------------

void FormattedText::applyHyperLinkCommand(const QString& undoName, bool useSelection,
                                          const RangeChange& change) {
    if (ReadOnly) return;
    FTDocument& d = requireDocument();
    FTUndoManager& history = requireUndo();
    Position start, end;
    bool found = useSelection && d.isSelected();
    if (found)
        d.getSelectionRange(start, end);
    else
        found = d.findHyperLinkBoundaryAtOffset(d.getInsertionOffset(), start, end);
    if (found) {
        history.finishTop();
        const QString before = d.getXML(start, end);
        change(start, end);
        history.saveContent(undoName, start, end, before, d.getXML(start, end));
    }
    update(true, true);
}

void FormattedText::changeHyperLink(const QString& link, bool newWindow) {
    applyHyperLinkCommand(QStringLiteral("hyperlink"), true, [&](const Position& s, const Position& e) {
        mDoc->changeHyperLink(s, e, link, newWindow);
    });
}

void FormattedText::changeHyperLinkColor(const Color& normal, const Color& rollover, const Color& visited,
                                         const Color& disabled, bool ulNormal, bool ulRollover,
                                         bool ulVisited, bool ulDisabled) {
    applyHyperLinkCommand(QStringLiteral("hyperlinkcolor"), false,
                          [&](const Position& s, const Position& e) {
                              mDoc->changeHyperLinkColor(s, e, normal, rollover, visited, disabled, ulNormal,
                                                        ulRollover, ulVisited, ulDisabled);
                          });
}

void FormattedText::removeHyperLink() {
    applyHyperLinkCommand(QStringLiteral("hyperlink"), false,
                          [&](const Position& s, const Position& e) { mDoc->removeHyperLink(s, e); });
}

// ---- selection queries: the document's answers -----------------------------------------------------

bool FormattedText::selectionBold(bool m) const { return requireDocument().selectionBold(m); }
bool FormattedText::selectionItalic(bool m) const { return requireDocument().selectionItalic(m); }
bool FormattedText::selectionUnderline(bool m) const { return requireDocument().selectionUnderline(m); }
bool FormattedText::selectionStrikethrough(bool m) const {
    return requireDocument().selectionStrikethrough(m);
}
bool FormattedText::selectionSuperscript(bool m) const { return requireDocument().selectionSuperscript(m); }
bool FormattedText::selectionSubscript(bool m) const { return requireDocument().selectionSubscript(m); }
bool FormattedText::selectionMarked(bool m) const { return requireDocument().selectionMarked(m); }

FTInt FormattedText::selectionAlignment() const { return requireDocument().selectionAlignment(-1); }
QString FormattedText::selectionFontName() const { return requireDocument().selectionFontName(QString()); }
FTInt FormattedText::selectionFontSize() const { return requireDocument().selectionFontSize(-1); }
double FormattedText::selectionLineSpacing() const { return requireDocument().selectionLineSpacing(-1.0); }
double FormattedText::selectionOpacity() const { return double(requireDocument().selectionOpacity(-1)); }

Color FormattedText::selectionFontColor(bool& allSame) const {
    return requireDocument().selectionFontColor(allSame);
}

Color FormattedText::selectionBackgroundColor(bool& allSame) const {
    return requireDocument().selectionBackgroundColor(allSame);
}

bool FormattedText::selectionHasBackgroundColor(bool& allSame) const {
    return requireDocument().selectionHasBackgroundColor(allSame);
}

bool FormattedText::selectionShadow(Color& shadowColor, double& blur, double& offset, double& angle,
                                    double& opacity, bool mixedAnswer) const {
    return requireDocument().selectionShadow(shadowColor, blur, offset, angle, opacity, mixedAnswer);
}

QString FormattedText::selectionHyperLink(bool& newWindow) const {
    return requireDocument().selectionHyperLink(newWindow);
}

bool FormattedText::selectionHyperLinkColor(Color& normal, Color& rollover, Color& visited, Color& disabled,
                                            bool& ulNormal, bool& ulRollover, bool& ulVisited,
                                            bool& ulDisabled) const {
    return requireDocument().selectionHyperLinkColor(normal, rollover, visited, disabled, ulNormal,
                                                     ulRollover, ulVisited, ulDisabled);
}
