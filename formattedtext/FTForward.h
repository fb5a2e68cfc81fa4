#pragma once
// Forward declarations of the editor family and the integer type its positions use.

#include <cstdint>
#include <memory>

class FormattedText;
class FTOwner;
class FTHeadlessOwner;
class FTBase;
class FTDocument;
class FTParagraph;
class FTObject;
class FTStyleRun;
class FTTab;
class FTMarker;
class FTPicture;
class FTCustom;
class FTCharacterStyle;
class FTParagraphStyle;
class FTTabStop;
class FTLine;
class FTParagraphProxy;
class FTPage;
class FTInsertionOffset;
class FTInsertionPoint;
class FTUndoManager;
class FTGraphics;
class FTScriptTag;

// Owner-side types that other folders define later; the editor only passes pointers on.
class MenuItem;
class RTFWriter;
class RTFCharacterStyle;
class RTFParagraphStyle;
struct RTFStyleAttributes;

// Positions, lengths and ids of the model are 64-bit, as the stored formats keep them.
using FTInt = std::int64_t;
