// Selection queries: which character and paragraph attributes the selection carries.
//
// The walk: with a selection (a picture in resize mode counts as one) a query reads a
// copy of the selected content (getSegment: exactly the selected characters, paragraph
// copies keeping their attributes), paragraph by paragraph and item by item, passing over
// items of length 0 (markers, empty runs, pictures without an image) and, for queries of
// text attributes, every item that is no style run; it stops at the first item on which
// it decides. Without a selection it reads the caret: the typing style first for the flag
// queries (not for the mark), else the run at the caret.
//
// Making the copy stores the control's default font name and size into the runs of the
// touched paragraphs that have none; nothing else changes.
//
// Answers: a flag query answers mixedAnswer where the read items differ and its opposite
// where there is nothing to read. A value query answers soughtValue as soon as an item
// carries it, else the common value of all items read, else (values differ, or nothing
// read) the attribute's zero; "common" is tracked with a flag of its own, so that an
// item whose value is the zero (an opacity of 0) counts like any other.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTSegment.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTOwner.h"
#include "platform/Text.h"

namespace {

enum class Walk { noSelection, decided, ended };
// Answers true when it has decided: the walk stops.
using ItemVisit = std::function<bool(const FTObject& item)>;
using ParagraphVisit = std::function<bool(const FTParagraph& paragraph)>;

std::shared_ptr<FTSegment> selectionCopy(const FTDocument& d) {
    std::shared_ptr<FTInsertionOffset> start, end;
    d.getSelectionRange(start, end);
    return d.getSegment(start, end);
}

Walk walkItems(const FTDocument& d, bool runsOnly, const ItemVisit& visit) {
    if (!d.isSelected()) return Walk::noSelection;
    const auto copy = selectionCopy(d);
    for (const auto& p : copy->items)
        for (const auto& item : p->items) {
            if (item->getLength() == 0) continue;
            if (runsOnly && !dynamic_cast<const FTStyleRun*>(item.get())) continue;
            if (visit(*item)) return Walk::decided;
        }
    return Walk::ended;
}

Walk walkParagraphs(const FTDocument& d, const ParagraphVisit& visit) {
    if (!d.isSelected()) return Walk::noSelection;
    const auto copy = selectionCopy(d);
    for (const auto& p : copy->items)
        if (visit(*p)) return Walk::decided;
    return Walk::ended;
}

const FTStyleRun& run(const FTObject& item) { return static_cast<const FTStyleRun&>(item); }

std::shared_ptr<FTCharacterStyle> typingStyle(const FTDocument& d) {
    const FTOwner* c = d.getControl();
    return c ? c->getCurrentStyleBinding() : nullptr;
}

// The flag decision; typing answers for the typing style (none: not consulted).
bool flagQuery(const FTDocument& d, bool runsOnly, bool mixedAnswer,
               const std::function<bool(const FTObject&)>& has,
               const std::function<bool(const FTCharacterStyle&)>& typing) {
    bool answer = !mixedAnswer;
    const Walk walk = walkItems(d, runsOnly, [&](const FTObject& item) {
        if (has(item) != mixedAnswer) return false;
        answer = mixedAnswer;
        return true;
    });
    if (walk != Walk::noSelection) return answer;
    if (typing)
        if (const auto style = typingStyle(d)) return typing(*style);
    const auto caretRun = d.getCurrentStyleRun();
    return caretRun && has(*caretRun);
}

// The sought-value rule over values of one type.
template <typename T>
class SoughtValue {
public:
    SoughtValue(T sought, T zero, std::function<bool(const T&, const T&)> equal)
        : mSought(std::move(sought)), mZero(std::move(zero)), mEqual(std::move(equal)) {}
    // True when decided.
    bool take(const T& value) {
        if (mEqual(value, mSought)) return decide(mSought);
        if (!mHasCommon) {
            mCommon = value;
            mHasCommon = true;
            return false;
        }
        return mEqual(value, mCommon) ? false : decide(mZero);
    }
    T result() const { return mDecided ? mAnswer : (mHasCommon ? mCommon : mZero); }

private:
    bool decide(const T& value) {
        mAnswer = value;
        mDecided = true;
        return true;
    }
    T mSought, mZero, mCommon{}, mAnswer{};
    std::function<bool(const T&, const T&)> mEqual;
    bool mHasCommon = false, mDecided = false;
};

template <typename T>
bool exactlyEqual(const T& a, const T& b) {
    return a == b;
}

}  // namespace

// ---- flags -------------------------------------------------------------------------------------------

bool FTDocument::selectionBold(bool mixedAnswer) const {
    return flagQuery(
        *this, true, mixedAnswer, [](const FTObject& i) { return run(i).bold; },
        [](const FTCharacterStyle& s) { return s.isBoldDefined() && s.getBold(); });
}

bool FTDocument::selectionItalic(bool mixedAnswer) const {
    return flagQuery(
        *this, true, mixedAnswer, [](const FTObject& i) { return run(i).italic; },
        [](const FTCharacterStyle& s) { return s.isItalicDefined() && s.getItalic(); });
}

bool FTDocument::selectionSubscript(bool mixedAnswer) const {
    return flagQuery(
        *this, true, mixedAnswer, [](const FTObject& i) { return run(i).scriptLevel < 0; },
        [](const FTCharacterStyle& s) { return s.isScriptLevelDefined() && s.getScriptLevel() < 0; });
}

bool FTDocument::selectionSuperscript(bool mixedAnswer) const {
    return flagQuery(
        *this, true, mixedAnswer, [](const FTObject& i) { return run(i).scriptLevel > 0; },
        [](const FTCharacterStyle& s) { return s.isScriptLevelDefined() && s.getScriptLevel() > 0; });
}

bool FTDocument::selectionUnderline(bool mixedAnswer) const {
    return flagQuery(
        *this, false, mixedAnswer, [](const FTObject& i) { return i.underline; },
        [](const FTCharacterStyle& s) { return s.isUnderlineDefined() && s.getUnderline(); });
}

bool FTDocument::selectionStrikethrough(bool mixedAnswer) const {
    return flagQuery(
        *this, false, mixedAnswer, [](const FTObject& i) { return i.strikeThrough; },
        [](const FTCharacterStyle& s) { return s.isStrikeThroughDefined() && s.getStrikeThrough(); });
}

bool FTDocument::selectionMarked(bool mixedAnswer) const {
    return flagQuery(
        *this, false, mixedAnswer, [](const FTObject& i) { return i.marked; }, nullptr);
}

// ---- values with a sought value ---------------------------------------------------------------------

FTInt FTDocument::selectionAlignment(FTInt soughtValue) const {
    SoughtValue<FTInt> rule(soughtValue, 0, exactlyEqual<FTInt>);
    if (walkParagraphs(*this, [&](const FTParagraph& p) { return rule.take(p.getAlignment()); }) !=
        Walk::noSelection)
        return rule.result();
    const auto p = insertionPoint ? insertionPoint->getCurrentParagraph() : nullptr;
    return p ? p->getAlignment() : 0;
}

double FTDocument::selectionLineSpacing(double soughtValue) const {
    SoughtValue<double> rule(soughtValue, 0.0, exactlyEqual<double>);
    if (walkParagraphs(*this, [&](const FTParagraph& p) { return rule.take(p.getLineSpacing()); }) !=
        Walk::noSelection)
        return rule.result();
    const auto p = insertionPoint ? insertionPoint->getCurrentParagraph() : nullptr;
    return p ? p->getLineSpacing() : 1.0;
}

QString FTDocument::selectionFontName(const QString& soughtValue) const {
    // Font names compare as every name of the program does: letter case aside.
    SoughtValue<QString> rule(soughtValue, QString(), [](const QString& a, const QString& b) {
        return Text::equalsIgnoreCase(a, b);
    });
    if (walkItems(*this, true, [&](const FTObject& i) { return rule.take(run(i).font()); }) !=
        Walk::noSelection)
        return rule.result();
    const auto caretRun = getCurrentStyleRun();
    return caretRun ? caretRun->font() : QString();
}

FTInt FTDocument::selectionFontSize(FTInt soughtValue) const {
    SoughtValue<FTInt> rule(soughtValue, 0, exactlyEqual<FTInt>);
    if (walkItems(*this, true, [&](const FTObject& i) { return rule.take(run(i).fontSize()); }) !=
        Walk::noSelection)
        return rule.result();
    const auto caretRun = getCurrentStyleRun();
    return caretRun ? caretRun->fontSize() : 0;
}

FTInt FTDocument::selectionOpacity(FTInt soughtValue) const {
    SoughtValue<double> rule(double(soughtValue), 0.0, exactlyEqual<double>);
    const Walk walk = walkItems(*this, true, [&](const FTObject& i) { return rule.take(i.colorOpacity()); });
    if (walk == Walk::noSelection) {
        const auto caretRun = getCurrentStyleRun();
        return caretRun ? FTUtilities::toInt(caretRun->colorOpacity()) : 0;
    }
    // The sought value itself, or the common value cut toward zero (37.9 answers 37).
    return FTUtilities::toInt(rule.result());
}

// ---- values with allSame -----------------------------------------------------------------------------

namespace {

template <typename T>
T sameValue(const FTDocument& d, bool& allSame, const std::function<T(const FTStyleRun&)>& read,
            const T& nothingRead, const T& noCaretRun) {
    bool have = false;
    T first{};
    const Walk walk = walkItems(d, true, [&](const FTObject& item) {
        const T value = read(run(item));
        if (!have) {
            first = value;
            have = true;
            return false;
        }
        return !(value == first);
    });
    if (walk == Walk::noSelection) {
        const auto caretRun = d.getCurrentStyleRun();
        allSame = caretRun != nullptr;
        return caretRun ? read(*caretRun) : noCaretRun;
    }
    allSame = walk == Walk::ended;
    return have ? first : nothingRead;
}

}  // namespace

Color FTDocument::selectionFontColor(bool& allSame) const {
    return sameValue<Color>(
        *this, allSame, [](const FTStyleRun& r) { return r.textColor; }, Colors::Black, Colors::Black);
}

Color FTDocument::selectionBackgroundColor(bool& allSame) const {
    return sameValue<Color>(
        *this, allSame, [](const FTStyleRun& r) { return r.getBackgroundColor(); }, Colors::Black,
        Colors::White);
}

bool FTDocument::selectionHasBackgroundColor(bool& allSame) const {
    return sameValue<bool>(
        *this, allSame, [](const FTStyleRun& r) { return r.useBackgroundColor(); }, false, false);
}

// ---- shadow ------------------------------------------------------------------------------------------

bool FTDocument::selectionShadow(Color& color, double& blur, double& offset, double& angle, double& opacity,
                                 bool mixedAnswer) const {
    const auto settingsOf = [&](const FTObject& item) {
        color = item.extras().shadowColor;
        blur = item.extras().shadowBlur;
        offset = item.extras().shadowOffset;
        angle = item.extras().shadowAngle;
        opacity = item.extras().shadowOpacity;
    };
    bool answer = !mixedAnswer;
    const Walk walk = walkItems(*this, false, [&](const FTObject& item) {
        settingsOf(item);
        if (item.extras().hasShadow != mixedAnswer) return false;
        answer = mixedAnswer;
        return true;
    });
    if (walk != Walk::noSelection) return answer;
    const auto caretRun = getCurrentStyleRun();
    if (!caretRun) return false;
    settingsOf(*caretRun);
    return caretRun->extras().hasShadow;
}

// ---- hyperlinks ---------------------------------------------------------------------------------------

QString FTDocument::selectionHyperLink(bool& newWindow) const {
    QString link;
    const auto firstRun = [&](const FTObject& item) {
        newWindow = item.extras().inNewWindow;
        link = item.extras().HyperLink;
        return true;
    };
    if (walkItems(*this, true, firstRun) != Walk::noSelection) return link;
    if (const auto caretRun = getCurrentStyleRun()) firstRun(*caretRun);
    return link;
}

bool FTDocument::selectionHyperLinkColor(Color& normal, Color& rollover, Color& visited, Color& disabled,
                                         bool& ulNormal, bool& ulRollover, bool& ulVisited,
                                         bool& ulDisabled) const {
    const auto linked = [&](const FTObject& item) {
        if (item.extras().HyperLink.isEmpty()) return false;
        item.getHyperLinkColorAndUnderline(normal, rollover, visited, disabled, ulNormal, ulRollover,
                                           ulVisited, ulDisabled);
        return true;
    };
    const Walk walk = walkItems(*this, true, linked);
    if (walk != Walk::noSelection) return walk == Walk::decided;
    const auto caretRun = getCurrentStyleRun();
    return caretRun && linked(*caretRun);
}
