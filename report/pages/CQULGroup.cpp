/*
 * Keeps a group's position in element pixels and carries its members along when that position
 * changes. The constructor and the millimetre setters all end in setLeft_Pixel or setTop_Pixel,
 * which store the new value, work out the paper point again and then let ReportGroupMover shift
 * the members along one axis. The millimetre sizes are read from the summary extents that the add
 * operations raise, while searches by name or point are passed to ReportWalks.
 */
#include "report/pages/CQULGroup.h"

#include <cmath>

#include "report/elements/CQULLine.h"
#include "report/elements/CQULPrintElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/modPrintingGlobals.h"
#include "report/pages/GroupDrawing.h"
#include "report/pages/ReportChartItem.h"
#include "report/pages/ReportElementWalks.h"

// Moves the members of a group after the group moved, by the group's displacement:
// new = the group's new position + (the member's old position - the group's old one).
class ReportGroupMover {
public:
    // Runs after the group has stored its new position, so the old one has to be passed in. A
    // group moved from 100 to 130 takes a member at 110 to 130 + (110 - 100) = 140.
    static void shift(CQULGroup& group, bool horizontal, double oldPosition) {
        const ReportElementList& list = group.eoGroupElements;
        const double now = horizontal ? group.Left_Pixel() : group.Top_Pixel();
        const auto moved = [&](double old) { return now + (old - oldPosition); };
        for (qint64 i = 1; i <= list.Count(); ++i) {
            ReportItem* item = list.at(i).get();
            if (!item) continue;
            if (auto* nested = item->asGroup()) {
                // The nested group's own setter shifts its members in turn, which is how a move
                // reaches every depth without this loop descending itself.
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

// The list is still empty here, so the setters only store the position and the paper point.
CQULGroup::CQULGroup(double leftMM, double topMM) {
    setLeft_Pixel(modPrintingGlobals::MMToPixel(leftMM));
    setTop_Pixel(modPrintingGlobals::MMToPixel(topMM));
}

CQULGroup::~CQULGroup() = default;

QString CQULGroup::Element_Type(qint64 position) const {
    return modPrintingGlobals::ElementType(eoGroupElements.at(position).get());
}

// True means only that a pointer was given; the list is not asked whether it held the element. The
// summary size stays as it was.
bool CQULGroup::Element_Delete(const ReportItem* element) {
    if (!element) return false;
    eoGroupElements.remove(element);
    return true;
}

std::shared_ptr<CQULPrintElement> CQULGroup::Element_Find(const QString& name) const {
    return ReportWalks::findByName(eoGroupElements, name);
}

std::shared_ptr<CQULPrintElement> CQULGroup::Element_Find_Pos(double x, double y, bool& started,
                                                              const CQULPrintElement* start) const {
    return ReportWalks::findAtPos(eoGroupElements, x, y, started, start);
}

void CQULGroup::setLeft_Pixel(double pixels) {
    const double old = edLeft_Pixel;
    // Stored before the shift, because the mover reads the new position back from the group.
    edLeft_Pixel = pixels;
    Translate_Property_To_PropertyPX();
    ReportGroupMover::shift(*this, true, old);
}

void CQULGroup::setTop_Pixel(double pixels) {
    const double old = edTop_Pixel;
    edTop_Pixel = pixels;
    Translate_Property_To_PropertyPX();
    ReportGroupMover::shift(*this, false, old);
}

double CQULGroup::Left_MM() const { return modPrintingGlobals::PixelToMM(Left_Pixel()); }
void CQULGroup::setLeft_MM(double mm) { setLeft_Pixel(modPrintingGlobals::MMToPixel(mm)); }
double CQULGroup::Top_MM() const { return modPrintingGlobals::PixelToMM(Top_Pixel()); }
void CQULGroup::setTop_MM(double mm) { setTop_Pixel(modPrintingGlobals::MMToPixel(mm)); }

namespace {
// Pixels to millimetres to hundredths, a half rounding up.
double groupHundredthsMM(double pixels) {
    // floor(x + 0.5) sends a half upwards for negative values too: 12.346 mm gives 12.35, and
    // -0.125 mm gives -0.12.
    return std::floor(pixels / modPrintingGlobals::kPixelsPerMM * 100 + 0.5) / 100;
}
}  // namespace

double CQULGroup::Width_MM() const { return groupHundredthsMM(edSummaryWidth); }
double CQULGroup::Height_MM() const { return groupHundredthsMM(edSummaryHeight); }
// Scales the already rounded width, so the result can carry more than two decimals: 12.35 at Scale
// 50 gives 6.175.
double CQULGroup::Width_MM_Scaled() const { return Scale / 100 * Width_MM(); }
double CQULGroup::Height_MM_Scaled() const { return Scale / 100 * Height_MM(); }

// Copies the borders as they are now; a later border change does not reach edLeft and edTop until
// this runs again.
void CQULGroup::Translate_Property_To_PropertyPX() {
    const PrintGlobals& g = PrintGlobals::instance();
    edLeft = Left_Pixel() + g.gdPrint_LeftBorder_Pixel;
    edTop = Top_Pixel() + g.gdPrint_TopBorder_Pixel;
}
