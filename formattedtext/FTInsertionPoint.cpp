#include "formattedtext/FTInsertionPoint.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"

FTInsertionPoint::FTInsertionPoint(const std::shared_ptr<FTDocument>& document)
    : doc(document), offset(std::make_shared<FTInsertionOffset>(document, 0, 0, true)) {}

std::shared_ptr<FTInsertionOffset> FTInsertionPoint::getOffset() const {
    return offset ? offset->clone() : nullptr;
}

bool FTInsertionPoint::getBias() const { return offset && offset->bias; }

void FTInsertionPoint::setInsertionPoint(FTInt paragraph, FTInt off, bool, bool bias) {
    offset = std::make_shared<FTInsertionOffset>(doc.lock(), paragraph, off, bias);
}

std::shared_ptr<FTParagraph> FTInsertionPoint::getCurrentParagraph() const {
    return offset && offset->isSet() ? offset->getParagraph() : nullptr;
}
