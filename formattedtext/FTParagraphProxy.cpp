#include "formattedtext/FTParagraphProxy.h"

FTParagraphProxy::FTParagraphProxy(FormattedText* control, const std::shared_ptr<FTParagraph>& p,
                                   FTInt pageIndex, FTInt firstLine, FTInt lastLine, double position)
    : FTBase(control), composePosition(position), id(FTUtilities::getNewID()), lineEnd(lastLine),
      lineStart(firstLine), page(pageIndex), parent(p) {}
