#pragma once
// Shared set-up of the code field tests: an opened field (never shown) and readers of the
// runs a coloured paragraph holds.

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"
#include "platform/Color.h"

#include <QString>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// One run as (text, colour 0xRRGGBB).
using RunView = std::pair<QString, unsigned>;

inline unsigned rgbOf(const Color& c) { return (unsigned(c.red) << 16) | (unsigned(c.green) << 8) | unsigned(c.blue); }

// Composition drops empty runs and joins neighbours of one style; withEmpty keeps the
// empty ones, for runs read straight after colouring.
inline std::vector<RunView> runsOf(const FTDocument& doc, FTInt index, bool withEmpty = false) {
    std::vector<RunView> out;
    const auto p = doc.getParagraph(index);
    if (!p) return out;
    for (FTInt i = 0; i < p->getItemCount(); ++i)
        if (const auto run = std::dynamic_pointer_cast<FTStyleRun>(p->getItem(i)); run && (withEmpty || run->length > 0))
            out.emplace_back(run->getText(false), rgbOf(run->textColor));
    return out;
}

// Opens a field as its window would, at a fixed size.
template <typename Field>
void openField(Field& field, int width = 600, int height = 400) {
    field.resize(width, height);
    field.open();
}
