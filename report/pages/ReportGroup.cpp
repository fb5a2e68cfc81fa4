/*
 * Holds a group's position, its size figures and the lookups over its element list. Moves run
 * through the pixel setters: the millimetre setters and the constructor convert and call them,
 * they refresh the paper position, and ReportGroupMover then shifts the members. Members store
 * page positions, so changing the group's fields without that last step would leave its content
 * behind. Name and point searches go to ReportWalks.
 */
#include "report/pages/ReportGroup.h"

#include <cmath>

#include "report/elements/LineElement.h"
#include "report/elements/PrintElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/GroupDrawing.h"
#include "report/pages/ReportChartItem.h"
#include "report/pages/ReportElementWalks.h"

// Moves the members of a group after the group moved, by the group's displacement:
// new = the group's new position + (the member's old position - the group's old one).
class ReportGroupMover {
public:
    // The group must already stand at its new position, since that is read from it here;
    // oldPosition is where it stood before. A group moved from 100 to 150 takes a member at 120 to
    // 150 + (120 - 100) = 170.
    static void shift(ReportGroup& group, bool horizontal, double oldPosition) {
        const ReportElementList& list = group.mGroupElements;
        const double now = horizontal ? group.Left_Pixel() : group.Top_Pixel();
        const auto moved = [&](double old) { return now + (old - oldPosition); };
        for (qint64 i = 1; i <= list.Count(); ++i) {
            ReportItem* item = list.at(i).get();
            if (!item) continue;
            if (auto* nested = item->asGroup()) {
                // The setter, unlike a plain field write, carries the nested group's own members
                // along.
                if (horizontal) nested->setLeft_Pixel(moved(nested->Left_Pixel()));
                else nested->setTop_Pixel(moved(nested->Top_Pixel()));
            } else if (auto* chart = item->asChart()) {
                double& field = horizontal ? chart->Left_Pixel : chart->Top_Pixel;
                field = moved(field);
            } else if (auto* element = item->asPrintElement()) {
                double& field = horizontal ? element->Left_Pixel : element->Top_Pixel;
                field = moved(field);
                // A line's end point is a position too: it moves with the start.
                if (auto* line = element->asLine()) {
                    double& end = horizontal ? line->LeftEnd_Pixel : line->TopEnd_Pixel;
                    end = moved(end);
                }
            }
        }
    }
};

ReportGroup::ReportGroup(double leftMM, double topMM) {
    // The setters are virtual, but during construction this class's versions run; the list is
    // still empty, so no member is shifted.
    setLeft_Pixel(ReportUnits::MMToPixel(leftMM));
    setTop_Pixel(ReportUnits::MMToPixel(topMM));
}

ReportGroup::~ReportGroup() = default;

QString ReportGroup::Element_Type(qint64 position) const {
    return ReportUnits::ElementType(mGroupElements.at(position).get());
}

bool ReportGroup::Element_Delete(const ReportItem* element) {
    if (!element) return false;
    // The summary size stays as it is, and the answer is true whether or not the element was
    // listed.
    mGroupElements.remove(element);
    return true;
}

std::shared_ptr<PrintElement> ReportGroup::Element_Find(const QString& name) const {
    return ReportWalks::findByName(mGroupElements, name);
}

std::shared_ptr<PrintElement> ReportGroup::Element_Find_Pos(double x, double y, bool& started,
                                                              const PrintElement* start) const {
    return ReportWalks::findAtPos(mGroupElements, x, y, started, start);
}

void ReportGroup::setLeft_Pixel(double pixels) {
    // Kept before the overwrite, because shift needs the old position to work out the distance.
    const double old = mLeft_Pixel;
    mLeft_Pixel = pixels;
    Translate_Property_To_PropertyPX();
    ReportGroupMover::shift(*this, true, old);
}

void ReportGroup::setTop_Pixel(double pixels) {
    const double old = mTop_Pixel;
    mTop_Pixel = pixels;
    Translate_Property_To_PropertyPX();
    ReportGroupMover::shift(*this, false, old);
}

double ReportGroup::Left_MM() const { return ReportUnits::PixelToMM(Left_Pixel()); }
void ReportGroup::setLeft_MM(double mm) { setLeft_Pixel(ReportUnits::MMToPixel(mm)); }
double ReportGroup::Top_MM() const { return ReportUnits::PixelToMM(Top_Pixel()); }
void ReportGroup::setTop_MM(double mm) { setTop_Pixel(ReportUnits::MMToPixel(mm)); }

namespace {
// Pixels to millimetres to hundredths, a half rounding up.
double groupHundredthsMM(double pixels) {
    // A value of 0.125 mm gives floor(12.5 + 0.5) / 100 = 0.13, while -0.125 mm gives -0.12.
    return std::floor(pixels / ReportUnits::kPixelsPerMM * 100 + 0.5) / 100;
}
}  // namespace

double ReportGroup::Width_MM() const { return groupHundredthsMM(mSummaryWidth); }
double ReportGroup::Height_MM() const { return groupHundredthsMM(mSummaryHeight); }
// Scale is a percentage: 80 mm at Scale 50 gives 40. Rounding comes before scaling, so the result
// can carry more than two decimals.
double ReportGroup::Width_MM_Scaled() const { return Scale / 100 * Width_MM(); }
double ReportGroup::Height_MM_Scaled() const { return Scale / 100 * Height_MM(); }

void ReportGroup::Translate_Property_To_PropertyPX() {
    const PrintGlobals& g = PrintGlobals::instance();
    mDrawnLeft = Left_Pixel() + g.mLeftBorder;
    mDrawnTop = Top_Pixel() + g.mTopBorder;
}
