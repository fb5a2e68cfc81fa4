// After an input event from Qt: the pending redraw and scroll to the caret at once, as the
// update timer's next tick would do them.

#include "formattedtext/FormattedText.h"

void FormattedText::flushInput() { updateDraw(); }
