#pragma once
// The text encodings behind RTF's "\fcharset" numbers.

#include "platform/TextEncoding.h"

namespace RTFCharsets {

// The encoding of a font character set, or a null encoding where the number names none
// that we can convert (DEFAULT 1, SYMBOL 2, Johab, the old Arabic and Hebrew user sets,
// unknown numbers). Callers then decode through the document's code page.
TextEncoding encodingForCharset(qint64 charset);

}  // namespace RTFCharsets
