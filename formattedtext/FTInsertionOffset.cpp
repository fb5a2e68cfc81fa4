#include "formattedtext/FTInsertionOffset.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTUtilities.h"

FTInsertionOffset::FTInsertionOffset(const std::shared_ptr<FTDocument>& document, FTInt p, FTInt o,
                                     bool b)
    : doc(document), paragraph(std::max<FTInt>(p, 0)), offset(std::max<FTInt>(o, 0)), bias(b) {}

FTInsertionOffset::FTInsertionOffset(const std::shared_ptr<FTDocument>& document) : doc(document) {}

std::shared_ptr<FTInsertionOffset> FTInsertionOffset::clone() const {
    return std::make_shared<FTInsertionOffset>(doc.lock(), paragraph, offset, bias);
}

void FTInsertionOffset::copy(const FTInsertionOffset& other) {
    paragraph = other.paragraph;
    offset = other.offset;
    bias = other.bias;
}

void FTInsertionOffset::clear() {
    paragraph = -1;
    offset = -1;
    bias = false;
}

std::shared_ptr<FTParagraph> FTInsertionOffset::getParagraph() const {
    const auto d = doc.lock();
    return d ? d->getParagraph(paragraph) : nullptr;
}

int FTInsertionOffset::operator_compare(const FTInsertionOffset* other) const {
    if (!other || paragraph < 0 || other->paragraph < 0) return -1;
    if (paragraph != other->paragraph) return paragraph < other->paragraph ? -1 : 1;
    if (offset != other->offset) return offset < other->offset ? -1 : 1;
    return 0;
}

QString FTInsertionOffset::dump() const {
    return QStringLiteral("(%1, %2, %3)").arg(paragraph).arg(offset).arg(FTUtilities::boolText(bias));
}
