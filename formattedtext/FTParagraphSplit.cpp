// Splitting a paragraph at a character position: everything from the position on leaves
// the paragraph as a list of items, which the editing model gives to the new paragraph
// that follows. Only the item at the position is cut or copied; later items move as the
// same objects. A split at a run's first character after another run starts the list
// with an empty copy of that run, so the new paragraph begins in the style of the text
// before the split.

#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTStyleRun.h"

std::vector<std::shared_ptr<FTObject>> FTParagraph::getLeftOvers(FTInt position, bool itemsFollow) {
    updatePositions(true);
    std::vector<std::shared_ptr<FTObject>> result;
    FTInt index = 0, offset = 0;
    findRunItem(std::max<FTInt>(position, 1), index, offset);
    if (index < 0 || index >= getItemCount()) {
        // Nothing at the position: one empty run continuing the last style.
        auto* last = items.empty() ? nullptr : dynamic_cast<FTStyleRun*>(items.back().get());
        if (itemsFollow && !(last && last->isSaved())) return result;
        if (last) {
            auto run = last->clone();
            static_cast<FTStyleRun&>(*run).setText(QString(), 0);
            result.push_back(run);
        } else {
            result.push_back(std::make_shared<FTStyleRun>(getControl(), true));
        }
        return result;
    }
    const auto item = items[size_t(index)];
    if (auto* run = dynamic_cast<FTStyleRun*>(item.get())) {
        if (index > 0 && offset == 1) {
            if (auto* previous = dynamic_cast<FTStyleRun*>(items[size_t(index - 1)].get())) {
                auto empty = previous->clone();
                static_cast<FTStyleRun&>(*empty).setText(QString(), 0);
                result.push_back(empty);
            }
        }
        auto tail = run->clone();
        run->deleteRight(offset - 1);
        tail->deleteLeft(offset);
        result.push_back(tail);
        result.insert(result.end(), items.begin() + index + 1, items.end());
        clearItems(index);
    } else {
        result.insert(result.end(), items.begin() + index, items.end());
        clearItems(index - 1);
    }
    makeDirty();
    return result;
}
