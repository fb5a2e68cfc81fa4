#pragma once
// The styled-text editor family: the base of every SQL, Lua and plain editor.
//
// Rules the whole family follows
// ------------------------------
// 1. A character is one Unicode code point. Text is a QString (UTF-16), so a character
//    outside the Basic Multilingual Plane takes two QChars; every length, offset and
//    position of the model counts code points, and no offset ever falls inside a
//    surrogate pair. Text is cut, counted and searched only through CodePoints
//    (platform/Text.h). The caret, hit tests, selection steps and deletion stand only on
//    grapheme-cluster boundaries (a letter with its combining marks, an emoji with its
//    modifiers, a flag), and on a line holding right-to-left text where Qt draws them
//    (FTLineCaret.cpp); offsets still count code points. Line breaking keeps a combining
//    mark on the line of the character it belongs to.
// 2. Sizes are measured at 72 units per inch. A font of size s is s pixels tall at
//    scale 1 (QFont::setPixelSize), whatever the screen's DPI; lengths kept in inches
//    become pixels as inches x 72 x scale (FTUtilities::getScaledLength). On a
//    high-density screen the control's display scale doubles; nothing else doubles.
// 3. "Text height" has one definition: the font's ascent plus its descent at that pixel
//    size, each rounded to whole pixels, with no leading (FTUtilities::fontTextHeight).
//    Runs, tabs, lines and the caret all use it; "ascent" is the same rounded ascent.
//
// Ownership
// ---------
// Shared pointers go down the tree; links up are weak_ptr (documents, paragraphs) or an
// FTOwnerLink (the owner), so a vanished parent reads as a missing object
// (NilObjectException), never as a dangling pointer.
//
//   FTOwner                  owns  FTDocument (the control, FormattedText, is one owner,
//                                  with its FTUndoManager; FTHeadlessOwner another)
//   FTDocument               owns  paragraphs, pages, caret, selection ends, styles, timers
//   FTParagraph              owns  items, lines, proxies, tab stops
//   FTLine                   owns  its items (copies of runs; pictures shared with the paragraph)
//   FTPage                   shares proxies with their paragraphs
//   FTParagraphProxy         links up to its paragraph (weak)
//   FTObject                 links up to its paragraph (weak) and owner/document (FTBase)
//
// The document and everything under it are plain objects, not widgets: what they read of
// whoever shows them (view settings, display origin, focus) and tell it (changed, events)
// is FTOwner. Line composition, pagination and drawing take a document and draw into a
// QPainter (FTGraphics), so the editor, the report layer and printing share them.
// FormattedText is the widget that owns a document and will delegate caret, selection
// and input to it; FTHeadlessOwner owns one without a widget (printing lays out a copy of
// the control's document there; the report layer's text elements keep theirs there).
//
// Where things are
// ----------------
//   FTOwner.h           what the model needs of its owner; FTOwnerLink.h the link to it
//   FTHeadlessOwner.h   an owner without a widget
//   FTBase.h            common base: owner ("control"), document, tag
//   FTUtilities.h       ids, units, records, measuring, text preparation, word dividers
//   FTGraphics.h        the drawing context items paint into (fore colour, pen, font)
//   FTObject.h          inline item base: positions, decorations, selection, events
//   FTStyleRun.h        text in one character style
//   FTTab.h, FTMarker.h, FTPicture.h, FTCustom.h   the other inline items
//   FTScriptTag.h       per-paragraph record of the script editor
//   FTCharacterStyle.h  named character and paragraph styles
//   FTParagraph.h       a paragraph: items, lookup, editing, attributes, pictures, spelling
//   FTDocument.h        the editing model: paragraphs, insertion and deletion, selection,
//                       hit testing, caret moves, words, picture resize mode
//   FTInsertionOffset.h, FTInsertionPoint.h   positions and the caret
//   FTSegment.h         a copied range of paragraphs
//   FTLine.h, FTParagraphProxy.h, FTPage.h    composed lines, page slices, pages
//   FTRunLayout.h       where Qt draws a run's right-to-left text (caret stops)
//   FTPrinterSetup.h, FTPrinting.h            printing onto a surface, a QPrinter's
//   FTTabStop.h, FTTimers.h, FTSpellCheckWord.h, undo/FTUndoManager.h, FormattedText.h
//   Formatting commands and styles, by layer: paragraph (FTParagraphFormatting.cpp,
//   FTParagraphStyles.cpp), document (FTDocumentFormatting.cpp, FTDocumentStyles.cpp,
//   FTDocumentQueries.cpp), control (FormattedTextFormatting.cpp,
//   FormattedTextParagraphs.cpp, FormattedTextStyles.cpp); their undo records in
//   undo/FTUndoContent.h.
//   Undo and redo (undo/): the history and its save operations (FTUndoManager.h), the
//   step interface and base (FTUndoBase.h), typing (FTUndoTyping.h), deletions
//   (FTUndoDeletion.h), formatting (FTUndoContent.h), page set-up and breaks
//   (FTUndoPage.h), pastes, drops and moves (FTUndoPaste.h), picture sizes (FTUndoImage.h);
//   the control's entry points in FormattedTextUndo.cpp.
//
// Layout: a dirty paragraph is broken into lines (FTParagraphCompose.cpp), placed on
// pages through proxies (FTDocumentPages.cpp, driven by FTDocumentCompose.cpp), drawn
// line by line (FTLineDraw.cpp, FTProxyDraw.cpp, FTPageDraw.cpp, FTDocumentDraw.cpp) and
// printed (FTPrinting.cpp; the control prints a copy laid out once in a headless owner,
// FormattedTextPrinting.cpp). Still stand-ins for the layers to come: the view (a plain
// scrollbar, a widget that shows the last drawing) and live spell checking.

#include "formattedtext/FTForward.h"
