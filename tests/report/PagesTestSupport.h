#pragma once
// Shared by the pages and charts tests: element makers and a recording filter that takes
// groups and charts member by member, as the PDF export does at scale 100.

#include <QString>
#include <memory>

#include "report/elements/RectangleElement.h"
#include "report/elements/RecordingFilter.h"
#include "report/elements/TextElement.h"
#include "report/pages/ReportElementWalks.h"

inline std::shared_ptr<RectangleElement> pagesRect(const QString& name, double left, double top, double width,
                                                double height) {
    auto r = std::make_shared<RectangleElement>();
    r->Name = name;
    r->Left_Pixel = left;
    r->Top_Pixel = top;
    r->Width_Pixel = width;
    r->Height_Pixel = height;
    return r;
}

inline std::shared_ptr<TextElement> pagesText(const QString& name, const QString& text, double turn = 0) {
    auto t = std::make_shared<TextElement>();
    t->Name = name;
    t->setText(text);
    t->setRotateAngle(turn);
    return t;
}

// Groups and charts handed over in onData are asked for their members.
inline void takeMembers(RecordingFilter& filter) {
    filter.dataHook = [&filter](ReportItem* item, double, double) { ReportWalks::exportMembers(item, &filter); };
}
