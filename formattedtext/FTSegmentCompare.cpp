// Comparing two segments by what a reader sees: the formatting commands take a copy of
// their range before a change and compare it with the range afterwards, to tell the owner
// about a change only when there was one.
//
// Every attribute a command can change counts (the measuring caches, ids, positions and
// spelling marks do not); texts compare exactly, letter case included.

#include "formattedtext/FTSegment.h"

#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"

#include <typeinfo>
#include <vector>

namespace {

bool sameItemLook(const FTObject& a, const FTObject& b) {
    return typeid(a) == typeid(b) && a.textColor == b.textColor && a.backgroundColor == b.backgroundColor &&
           a.useBackgroundColorFlag == b.useBackgroundColorFlag && a.underline == b.underline &&
           a.strikeThrough == b.strikeThrough && a.marked == b.marked && a.markColor == b.markColor &&
           a.colorOpacity() == b.colorOpacity() && a.extras().hasShadow == b.extras().hasShadow &&
           a.extras().shadowColor == b.extras().shadowColor && a.extras().shadowOffset == b.extras().shadowOffset &&
           a.extras().shadowBlur == b.extras().shadowBlur && a.extras().shadowOpacity == b.extras().shadowOpacity &&
           a.extras().shadowAngle == b.extras().shadowAngle && a.extras().HyperLink == b.extras().HyperLink && a.extras().inNewWindow == b.extras().inNewWindow &&
           a.extras().useCustomHyperLinkColor == b.extras().useCustomHyperLinkColor && a.extras().hyperLinkColor == b.extras().hyperLinkColor &&
           a.extras().hyperLinkColorRollover == b.extras().hyperLinkColorRollover &&
           a.extras().hyperLinkColorVisited == b.extras().hyperLinkColorVisited &&
           a.extras().hyperLinkColorDisabled == b.extras().hyperLinkColorDisabled &&
           a.extras().noHyperlinkUlNormal == b.extras().noHyperlinkUlNormal &&
           a.extras().noHyperlinkUlRollover == b.extras().noHyperlinkUlRollover &&
           a.extras().noHyperlinkUlVisited == b.extras().noHyperlinkUlVisited &&
           a.extras().noHyperlinkUlDisabled == b.extras().noHyperlinkUlDisabled;
}

bool sameRunLook(const FTStyleRun& a, const FTStyleRun& b) {
    return a.bold == b.bold && a.italic == b.italic && a.scriptLevel == b.scriptLevel &&
           a.font() == b.font() && a.fontSize() == b.fontSize() && a.getCharacterStyle() == b.getCharacterStyle();
}

// One entry per character: the item holding it and the character itself (0 for an item
// that is no text).
struct Character {
    const FTObject* item;
    char32_t code;
};

std::vector<Character> characters(const FTParagraph& p) {
    std::vector<Character> out;
    for (const auto& item : p.items) {
        if (const auto* run = dynamic_cast<const FTStyleRun*>(item.get())) {
            for (const char32_t c : run->text.toStdU32String())
                out.push_back({item.get(), c});
            continue;
        }
        for (FTInt k = 1; k <= item->getLength(); ++k)
            out.push_back({item.get(), 0});
    }
    return out;
}

bool sameCharacter(const Character& x, const Character& y) {
    if (x.code != y.code || !sameItemLook(*x.item, *y.item)) return false;
    const auto* a = dynamic_cast<const FTStyleRun*>(x.item);
    return !a || sameRunLook(*a, *static_cast<const FTStyleRun*>(y.item));
}

bool sameParagraph(const FTParagraph& a, const FTParagraph& b) {
    if (!(a.pa == b.pa)) return false;
    const auto x = characters(a), y = characters(b);
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (!sameCharacter(x[i], y[i])) return false;
    return true;
}

}  // namespace

bool FTSegment::looksLike(const FTSegment& other) const {
    if (items.size() != other.items.size()) return false;
    for (size_t i = 0; i < items.size(); ++i)
        if (!sameParagraph(*items[i], *other.items[i])) return false;
    return true;
}
