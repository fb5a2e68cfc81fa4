// The export walk: document order, the shallow page walk, groups member by member, and the
// export state given back on every path; user inputs of pages and groups.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/ElementsTestSupport.h"
#include "PagesTestSupport.h"
#include "report/charts/BarChart.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/ImageElement.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportPage.h"
#include "report/pages/ReportExportWalk.h"
#include "report/settings/NamedValues.h"

namespace {
// Checks how pages and groups hand their elements to an export filter and how user inputs travel
// out of a page and back into one. Recording filters note the calls in order, and the tests
// compare those notes with the expected walk. A page passes a group on as one item; the group's
// own ExportElementsTo then goes through its members. During that walk the group holds the filter
// and an exporting flag and works with the global print resolution, so the tests also look at this
// state afterwards, including after an exception.
class PagesExport : public PrintGlobalsTest {};

// A filter that fails when it is handed an element of a kind.
class PagesFailingFilter : public RecordingFilter {
public:
    QString failOn;
    // Records first and throws afterwards, so calls.back() is the call being judged and the
    // failing hand-over stays in the record.
    void onData(ReportItem* value, double x, double y) override {
        RecordingFilter::onData(value, x, y);
        if (calls.back().kind == failOn) throw std::runtime_error("filter failed");
    }
};

// Only onData carries the kind of its element; the other calls appear by name alone, which keeps
// the expected sequences short.
QStringList pagesCallNames(const RecordingFilter& f) {
    QStringList names;
    for (const auto& c : f.calls) names << (c.call == "onData" ? "onData " + c.kind : c.call);
    return names;
}

std::vector<std::shared_ptr<ReportPage>> pagesThree() {
    std::vector<std::shared_ptr<ReportPage>> pages;
    for (int i = 0; i < 3; ++i) {
        auto page = std::make_shared<ReportPage>();
        page->Element_Add(pagesRect(QString::number(i), 0, 0, 5, 5));
        pages.push_back(page);
    }
    return pages;
}

// Takes the pages whose 1-based number `take` accepts (none by default, as the base).
class PagesChoosingFilter : public RecordingFilter {
public:
    int seen = 0;
    // The answer of onBeginPage decides over the page: on false the walk passes on neither its
    // elements nor an onEndPage and goes to the next page.
    std::function<bool(int)> take = [](int) { return false; };
    bool onBeginPage(ReportPage* page) override {
        RecordingFilter::onBeginPage(page);
        return take(++seen);
    }
};
}  // namespace

// The document calls frame the pages even when no page is taken. With page 2 refused, only its
// onBeginPage shows up between the full sequences of pages 1 and 3.
TEST_F(PagesExport, DocumentOrder) {
    auto pages = pagesThree();
    PagesChoosingFilter plain;
    ReportExportWalk::exportPages(pages, &plain);
    EXPECT_EQ(pagesCallNames(plain).join(","), "onBeginDoc,onBeginPage,onBeginPage,onBeginPage,onEndDoc");

    PagesChoosingFilter choosing;
    choosing.take = [](int page) { return page != 2; };
    ReportExportWalk::exportPages(pages, &choosing);
    EXPECT_EQ(pagesCallNames(choosing).join(","),
              "onBeginDoc,onBeginPage,onData Rectangle,onEndPage,onBeginPage,onBeginPage,onData Rectangle,onEndPage,"
              "onEndDoc");

    PagesChoosingFilter abortedFirst;
    // An abort that is already set before the start leaves no trace at all, not even onBeginDoc.
    ReportExportWalk::exportPages(pages, &abortedFirst, [] { return true; });
    EXPECT_TRUE(abortedFirst.calls.empty());

    PagesChoosingFilter abortedLater;
    abortedLater.take = [](int) { return true; };
    int asked = 0;
    // Answers false once and true from then on. The first question comes before the document, the
    // second after onBeginPage, so the page's rectangle and its onEndPage are dropped while
    // onEndDoc still lets the filter close its document.
    ReportExportWalk::exportPages(pages, &abortedLater, [&asked] { return asked++ > 0; });
    EXPECT_EQ(pagesCallNames(abortedLater).join(","), "onBeginDoc,onBeginPage,onEndDoc");
    // A null filter is accepted and the call simply returns; there is nothing to compare.
    ReportExportWalk::exportPages(pages, nullptr);
}

// The page's walk is shallow: the hidden rectangle is left out, and the group and the chart arrive
// as one call each, without their parts.
TEST_F(PagesExport, PageHandsGroupsAndChartsAsAWhole) {
    ReportPage page;
    auto hidden = pagesRect("h", 0, 0, 5, 5);
    hidden->setVisibleByPrinting(false);
    auto group = std::make_shared<ReportGroup>();
    auto inside = pagesRect("a", 0, 0, 5, 5);
    inside->setVisibleByPrinting(false);
    group->Element_Add(inside);
    group->Element_Add(pagesRect("b", 0, 0, 5, 5));
    group->Element_Add(pagesRect("c", 0, 0, 5, 5));
    auto chart = std::make_shared<BarChart>();
    chart->Left_Pixel = 10;
    chart->Top_Pixel = 20;
    globals().mLeftBorder = 42.5196850393695;
    globals().mTopBorder = 42.5196850393695;
    page.Element_Add(hidden);
    page.Element_Add(group);
    page.Element_Add(chart);
    RecordingFilter f;
    page.ExportTo(&f);
    ASSERT_EQ(pagesCallNames(f).join(","), "onData Group,onData Chart");
    // The borders are added to the element's own position: 10 + 42.52 = 52.52 across and 20 +
    // 42.52 = 62.52 down. calls[0] is the group, calls[1] the chart.
    EXPECT_DOUBLE_EQ(f.calls[1].x, 10 + 42.5196850393695);
    EXPECT_DOUBLE_EQ(f.calls[1].y, 20 + 42.5196850393695);

    // Member by member: the hidden member is left out, the others at their paper positions.
    RecordingFilter memberFilter;
    group->ExportElementsTo(&memberFilter);
    EXPECT_EQ(pagesCallNames(memberFilter).join(","), "onData Rectangle,onData Rectangle");
}

// A turned text reaches the filter as a picture through onData, an upright one as onText. The
// nested group is handed over whole after the other members.
TEST_F(PagesExport, GroupMembersTurnedTextsFirst) {
    auto group = std::make_shared<ReportGroup>();
    group->Element_Add(pagesText("turned", "turned", -1.57));
    group->Element_Add(pagesRect("r", 0, 0, 5, 5));
    group->Element_Add(pagesText("upright", "upright"));
    auto nested = std::make_shared<ReportGroup>();
    nested->Element_Add(pagesRect("n", 0, 0, 5, 5));
    group->Element_Add(nested);
    RecordingFilter f;
    QStringList order;
    // Names are read while the element lives (a turned text hands over a picture it makes).
    f.dataHook = [&order](ReportItem* item, double, double) {
        auto* element = dynamic_cast<PrintElement*>(item);
        order << "data " + (element ? element->Name : QString()) + " " + ReportUnits::ElementType(item);
    };
    group->ExportElementsTo(&f);
    for (const auto& c : f.calls)
        if (c.call == "onText") order << "text " + c.text;
    // The turned text goes first (as its picture), the nested group as a whole, last.
    const QStringList dump = f.dump();
    // Gives the position of the first dump line with this beginning, or -1 when there is none.
    // Because picture is checked to be at least 0, the two "less than" checks below also fail when
    // the rectangle or the upright text is missing.
    const auto firstOf = [&dump](const QString& start) {
        for (int i = 0; i < dump.size(); ++i)
            if (dump[i].startsWith(start)) return i;
        return -1;
    };
    const int picture = firstOf("onData Image"), rect = firstOf("onData Rectangle"),
              upright = firstOf("onText Text"), nestedGroup = firstOf("onData Group");
    EXPECT_GE(picture, 0) << dump.join("\n").toStdString();
    EXPECT_LT(picture, rect);
    EXPECT_LT(rect, upright);
    EXPECT_EQ(nestedGroup, dump.size() - 1);
    // The resolution is a global shared with other drawing code, so it must read 288 once the walk
    // is over, with the exporting flag off and the filter pointer cleared.
    EXPECT_EQ(globals().mPrintDpi, 288);
    EXPECT_FALSE(group->isExporting());
    EXPECT_EQ(group->currentFilter(), nullptr);
}

TEST_F(PagesExport, ExportStateComesBackWhenAFilterFails) {
    // An element's drawing keeps its failures; a nested group's hand-over does not.
    auto group = std::make_shared<ReportGroup>();
    group->Element_Add(pagesRect("r", 0, 0, 5, 5));
    group->Element_Add(std::make_shared<ReportGroup>());
    PagesFailingFilter f;
    f.failOn = "Group";
    // A value other than the 288 seen after a normal export shows that the caller's own resolution
    // is put back, not a fixed one.
    globals().mPrintDpi = 600;
    EXPECT_THROW(group->ExportElementsTo(&f), std::runtime_error);
    EXPECT_EQ(globals().mPrintDpi, 600);
    EXPECT_FALSE(group->isExporting());
    EXPECT_EQ(group->currentFilter(), nullptr);
    // No filter: nothing at all, not even a drawing.
    ReportGroup untouched;
    // With a null filter both exports return before the group's drawing is made, so drawing() is
    // still null.
    untouched.ExportElementsTo(nullptr);
    untouched.ExportTo(nullptr);
    EXPECT_EQ(untouched.drawing(), nullptr);
}

// Inputs come in document order, with nested groups opened where they stand: A, then B from two
// groups down, then C. The text that is not editable is left out, so the count is 3.
TEST_F(PagesExport, InputsComeBackInOrderAndLoadIntoAFreshBuild) {
    const auto build = [] {
        auto page = std::make_shared<ReportPage>();
        auto a = pagesText("A", "first");
        a->setAllowUserEdit(true);
        page->Element_Add(a);
        auto group = std::make_shared<ReportGroup>();
        auto inner = std::make_shared<ReportGroup>();
        auto b = std::make_shared<CheckboxElement>();
        b->Name = "B";
        b->setAllowUserEdit(true);
        inner->Element_Add(b);
        group->Element_Add(inner);
        page->Element_Add(group);
        auto c = pagesText("C", "third");
        c->setAllowUserEdit(true);
        page->Element_Add(c);
        page->Element_Add(pagesText("locked", "not editable"));
        return page;
    };
    auto page = build();
    auto b = std::dynamic_pointer_cast<CheckboxElement>(page->Element_Find("B"));
    b->SetUserValue(false);
    auto inputs = page->UserInputs_Get();
    ASSERT_TRUE(inputs);
    ASSERT_EQ(inputs->Count(), 3);
    EXPECT_EQ(inputs->Name(0), "A");
    EXPECT_EQ(inputs->Name(1), "B");
    // A check box travels as text; unticked is "0".
    EXPECT_EQ(inputs->Value(1).toText(), "0");
    EXPECT_EQ(inputs->Name(2), "C");
    EXPECT_TRUE(page->HasUserChanged());
    page->UserInputs_Saved(false);
    EXPECT_FALSE(page->HasUserChanged());

    // Loading goes by name into a second page built the same way, so the inputs can outlive the
    // page they came from. The page only reads through the pointer here; the test keeps the
    // ownership.
    auto fresh = build();
    inputs->SetValue(0, ReportValue(QStringLiteral("changed")));
    fresh->UserInputs_Load(inputs.get());
    EXPECT_EQ(std::dynamic_pointer_cast<TextElement>(fresh->Element_Find("A"))->Text(), "changed");
    EXPECT_FALSE(std::dynamic_pointer_cast<CheckboxElement>(fresh->Element_Find("B"))->Value());
    // A loaded page counts as changed by the user but not as a new page to store; the two marks
    // are separate.
    EXPECT_TRUE(fresh->HasUserChanged());
    EXPECT_FALSE(fresh->storeNewPage());
}

// Names match without regard to case, and equal names are paired by rank. "N", "n" and "N" are
// three values of one name: the first goes to the page's field, the second to the field inside the
// group, and the third finds no editable field left. The locked text named "n" takes none.
TEST_F(PagesExport, RepeatedNamesLoadRankByRank) {
    ReportPage page;
    auto first = pagesText("N", "");
    first->setAllowUserEdit(true);
    page.Element_Add(first);
    auto group = std::make_shared<ReportGroup>();
    auto second = pagesText("N", "");
    second->setAllowUserEdit(true);
    group->Element_Add(second);
    page.Element_Add(group);
    auto plain = pagesText("n", "untouched");
    page.Element_Add(plain);
    NamedValues inputs;
    inputs.Append("N", ReportValue(QStringLiteral("one")), false);
    inputs.Append("n", ReportValue(QStringLiteral("two")), false);
    inputs.Append("N", ReportValue(QStringLiteral("three")), false);
    page.UserInputs_Load(&inputs);
    EXPECT_EQ(first->Text(), "one");
    EXPECT_EQ(second->Text(), "two");
    EXPECT_EQ(plain->Text(), "untouched");
}

TEST_F(PagesExport, CheckBoxValuesAndTheNewPageMark) {
    const std::vector<std::pair<QString, bool>> cases = {
        {"ja", true}, {" true ", true}, {"1", true}, {"0", false}, {"", false}, {"nein", false}};
    for (const auto& [value, ticked] : cases) {
        ReportPage page;
        auto box = std::make_shared<CheckboxElement>();
        box->Name = "box";
        box->setAllowUserEdit(true);
        // Starts the box at the opposite of the expected state, so the check passes only if the
        // load really sets it.
        box->setValue(!ticked);
        page.Element_Add(box);
        NamedValues inputs;
        inputs.Append("box", ReportValue(value), false);
        page.UserInputs_Load(&inputs);
        EXPECT_EQ(box->Value(), ticked) << value.toStdString();
    }
    ReportPage page;
    // Loading null marks the page as new to store. HasUserChanged stays false until the page has
    // an editable field, and without such a field UserInputs_Get gives null, so callers must test
    // it.
    page.UserInputs_Load(nullptr);
    EXPECT_TRUE(page.storeNewPage());
    EXPECT_FALSE(page.HasUserChanged());   // no editable field
    EXPECT_EQ(page.UserInputs_Get(), nullptr);
    auto field = pagesText("f", "");
    field->setAllowUserEdit(true);
    page.Element_Add(field);
    EXPECT_TRUE(page.HasUserChanged());
    // Passing true keeps the page counted as changed, passing false ends that; the order matters,
    // as the second call would hide the first one's effect.
    page.UserInputs_Saved(true);
    EXPECT_TRUE(page.HasUserChanged());
    page.UserInputs_Saved(false);
    EXPECT_FALSE(page.HasUserChanged());
    page.setEnable_UserEditable(true);
    EXPECT_TRUE(field->UserEditEnabled);
}

// The search goes down through nested groups and looks at the disk: a path to a directory or to a
// missing file does not count as a picture, although the element has a path set.
TEST_F(PagesExport, RealPicturesInNestedGroups) {
    QTemporaryDir dir;
    const QString file = dir.filePath("p.png");
    // Only the file's existence as a picture matters, so the pixels are left unset. The format
    // follows from the .png ending.
    QImage(4, 4, QImage::Format_RGB32).save(file);
    const std::vector<std::pair<QString, bool>> cases = {
        {file, true}, {"", false}, {dir.path(), false}, {dir.filePath("missing.png"), false}};
    for (const auto& [path, real] : cases) {
        ReportPage page;
        auto outer = std::make_shared<ReportGroup>();
        auto inner = std::make_shared<ReportGroup>();
        auto image = std::make_shared<ImageElement>();
        image->setPictureFilePath(path);
        inner->Element_Add(image);
        outer->Element_Add(inner);
        page.Element_Add(outer);
        EXPECT_EQ(page.HasRealPicture(), real) << path.toStdString();
    }
}
