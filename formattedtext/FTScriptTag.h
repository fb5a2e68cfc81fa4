#pragma once
// The record the script editor keeps in each paragraph's tag: the block type of the
// line's first word and the line's indentation level.
//
// type: -1 not classified yet, 0 no block keyword, 1 opens a block, 2 closes the open
// block and opens another, 3 closes a block. level: -1 until the editor sets it.

#include "formattedtext/FTForward.h"

#include <QString>

class FTScriptTag {
public:
    QString keyword;  // a place for the line's block keyword; the indenting does not use it
    FTInt level = -1;
    FTInt type = -1;
    // The script colouring's state at the line's end (0: plain code; otherwise the open
    // long string or long comment), where the next line starts from.
    FTInt endState = 0;
    // The state the line was last coloured from (-1: never coloured). Its colours hold while
    // the line before still ends in it: a line whose neighbour changed or went is told by
    // this alone, whatever became of the lines between.
    FTInt startState = -1;

    // The level the line itself is shown at: one less on a line that closes a block.
    FTInt currentLineLevel() const { return (type == 2 || type == 3) ? level - 1 : level; }
    // The level of the line after it: one more after a line that opens a block.
    FTInt nextLineLevel() const { return (type == 1 || type == 2) ? level + 1 : level; }
};
