// The form report: its build over pages and selected keys, the element builders, the
// template group and the recomputation of formula fields.

#include <gtest/gtest.h>

#include <map>

#include "tests/support/ElementsTestSupport.h"
#include "PagesTestSupport.h"
#include "report/document/FormReport.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/ReportFont.h"
#include "report/elements/ImageElement.h"
#include "report/elements/LineElement.h"
#include "report/elements/OvalElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportPage.h"

namespace {

// Builds small reports through a FormReport subclass and compares the pages, elements and formulas
// that result. A test sets the form's public fields and calls Execute, which comes back through
// the overridden hooks for properties, keys and pages; the outcome is then read from the pages or
// from the counters in the form. PrintGlobals is shared by all of this: the cancel flag and the
// print resolution live there and not in the form. The picture test runs no build and adds its
// page by hand.
class ReportFormBuild : public PrintGlobalsTest {};

// Answers the report properties from a table and builds one element per page.
class TableForm : public FormReport {
public:
    std::map<QString, QString> properties;
    std::vector<int> refusedKeys;
    int inits = 0;
    qint64 cancelAt = 0;   // the cancel flag goes up while this page is built
    int addTo = 0;
    int added = 0;

    // A key missing from the table gets the caller's default, so a case names just the properties
    // it changes. The row "alone" sets nothing and expects no page at all.
    QString PropertyOfReport(const QString& key, const QString& defaultValue) override {
        const auto it = properties.find(key);
        return it == properties.end() ? defaultValue : it->second;
    }
    // Pages are counted from 1. The ids start again with each key, so two keys over two pages read
    // 1, 2, 1, 2, which shows that the pages of one key stay together.
    std::vector<qint64> pageIds() const {
        std::vector<qint64> ids;
        for (qint64 n = 1; n <= Page_Count; ++n) ids.push_back(Page_Get(n)->CurrentPageID());
        return ids;
    }
    using FormReport::AddPicture;
    using FormReport::AddTextToRectangle;
    using FormReport::TemplateGroup_Clear;
    std::shared_ptr<ReportGroup> templateGroup() const { return mTemplateGroup; }

protected:
    void Build_Init() override {
        ++inits;
        // The target is chosen before the pages are built: with 0 the elements land on the page,
        // with 1 in the template group, and with 2 the page stays empty while OnAddElement still
        // sees them.
        mAddElementsTo = addTo;
        TemplateGroup_Clear();
    }
    void Build_Page(qint64 number) override {
        FormReport::Build_Page(number);
        // The flag goes up in the middle of a page, and that page is still finished and kept:
        // cancelling on page 3 of 5 leaves 1, 2, 3.
        if (number == cancelAt) PrintGlobals::instance().mCancelBuild = true;
        AddRectangle("box", true, true, 10, 10, 50, 20, 0, Color(), 1, Color(), false);
        ReportFont font;
        // This finds the rectangle by its name, so it has to follow AddRectangle. It fills the
        // text of that rectangle and adds no element of its own.
        AddTextToRectangle("box", "inside", font, "left");
        AddText("price", true, true, 10, 40, 50, 10, "2", font, "left", 1, false, 0, "top", true, "", false, "",
                false, "", 0, false);
        // The formula refers to the text "price" by name. As the one formula on the page, it
        // accounts for the single entry expected in Formula_List.
        AddText("sum", true, true, 10, 60, 50, 10, "0", font, "left", 1, false, 0, "top", false, "", false, "", true,
                "[=summe([formularfeld.price];1)]", 0, false);
    }
    // Returning false skips the pages of that key only; with 7 refused out of 7 and 9, one set of
    // pages remains.
    bool OnNewSelection(const ReportValue& key) override {
        return std::find(refusedKeys.begin(), refusedKeys.end(), int(key.toInteger())) == refusedKeys.end();
    }
    void OnAddElement(const std::shared_ptr<PrintElement>&) override { ++added; }
};

}  // namespace

TEST_F(ReportFormBuild, PagesKeysVisibilityAndCancel) {
    struct Case {
        const char* name;
        std::map<QString, QString> properties;
        std::vector<int> keys;
        std::vector<int> refused;
        qint64 cancelAt;
        std::vector<qint64> ids;
    };
    const Case cases[] = {
        {"alone", {}, {}, {}, 0, {}},
        {"three pages", {{"pagecount", "3"}}, {}, {}, 0, {1, 2, 3}},
        {"NONE builds once", {{"pagecount", "2"}, {"datasource", "NONE"}}, {7}, {}, 0, {1, 2}},
        {"two keys", {{"pagecount", "2"}, {"datasource", "db"}}, {7, 9}, {}, 0, {1, 2, 1, 2}},
        {"a key refused", {{"pagecount", "2"}, {"datasource", "db"}}, {7, 9}, {7}, 0, {1, 2}},
        {"no keys", {{"pagecount", "2"}, {"datasource", "db"}}, {}, {}, 0, {}},
        {"a key twice", {{"pagecount", "1"}, {"datasource", "db"}}, {7, 7}, {}, 0, {1, 1}},
        {"hidden", {{"pagecount", "2"}, {"visible", "0"}}, {}, {}, 0, {}},
        {"cancelled on the third", {{"pagecount", "5"}}, {}, {}, 3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        // The flag outlives the form, so each case lowers it first and does not depend on how the
        // previous one ended.
        PrintGlobals::instance().mCancelBuild = false;
        TableForm form;
        form.properties = c.properties;
        form.refusedKeys = c.refused;
        form.cancelAt = c.cancelAt;
        for (int key : c.keys) form.Selection_Add(ReportValue(qint64(key)));
        const DpiScope building(300);
        form.Execute();
        EXPECT_EQ(form.pageIds(), c.ids) << c.name;
        EXPECT_EQ(form.inits, 1) << c.name;
        // The scope was opened with 300, so a build that merely kept that value would fail here.
        EXPECT_EQ(PrintGlobals::instance().mPrintDpi, 288) << c.name;
    }
}

TEST_F(ReportFormBuild, BuildersPlaceElementsWhereTheyAreAsked) {
    {
        TableForm form;
        form.properties = {{"pagecount", "1"}};
        form.Execute();
        const auto page = form.Page_Get(1);
        ASSERT_NE(page, nullptr);
        const auto box = std::dynamic_pointer_cast<RectangleElement>(page->Element_Find("box"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Text, "inside");
        EXPECT_EQ(box->TextAlign, "left");
        // The builder was given 10 as millimetres and the element holds pixels; the tolerance
        // allows for floating point in the conversion.
        EXPECT_NEAR(box->Left_Pixel, ReportUnits::MMToPixel(10), 1e-9);
        EXPECT_EQ(page->Formula_List().value("sum"), "[=summe([formularfeld.price];1)]");
        EXPECT_EQ(page->Formula_List().Count(), 1);
        // The page has an editable field, so its formulas are computed again.
        std::dynamic_pointer_cast<TextElement>(page->Element_Find("price"))->setText("5");
        form.FormulaFields_CalculateNew(1);
        // The field now reads 5, so summe(5;1) gives 6. The built value 2 would have given 3, and
        // the text started as "0".
        EXPECT_EQ(std::dynamic_pointer_cast<TextElement>(page->Element_Find("sum"))->Text(), "6");
        EXPECT_EQ(form.Page_Last, nullptr);
        form.FormulaFields_CalculateNew(9);   // no such page
    }
    {
        TableForm form;
        form.properties = {{"pagecount", "1"}};
        form.addTo = 1;
        form.Execute();
        EXPECT_EQ(form.Page_Get(1)->Element_Count(), 0);
        ASSERT_NE(form.templateGroup(), nullptr);
        EXPECT_NE(form.templateGroup()->Element_Find("box"), nullptr);
    }
    {
        TableForm form;
        form.properties = {{"pagecount", "1"}};
        form.addTo = 2;
        form.Execute();
        // The rectangle and the two texts make three; the text put into the rectangle is not
        // counted.
        EXPECT_EQ(form.added, 3);
        EXPECT_EQ(form.Page_Get(1)->Element_Count(), 0);
    }
}

TEST_F(ReportFormBuild, PictureScaleOrBox) {
    TableForm form;
    form.Page_AddNew();
    form.AddPicture("a", true, true, 0, 0, "", nullptr, 50, 0, 50, "left", "top");
    form.AddPicture("b", true, true, 0, 0, "", nullptr, 50, 40, 50, "center", "bottom");
    const auto a = std::dynamic_pointer_cast<ImageElement>(form.Page_Last->Element_Find("a"));
    const auto b = std::dynamic_pointer_cast<ImageElement>(form.Page_Last->Element_Find("b"));
    ASSERT_TRUE(a && b);
    // With a height of 0 the scale of 50 is kept. The second picture has both a width and a
    // height, and its scale becomes 100 although 50 was passed.
    EXPECT_EQ(a->ScaleFactor, 50);
    EXPECT_EQ(b->ScaleFactor, 100);
    EXPECT_EQ(b->Align_Horizontal(), "center");
    EXPECT_EQ(b->Align_Vertical(), "bottom");
}
