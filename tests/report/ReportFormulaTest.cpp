// Field references and formulas of the form report, in a locale with the point and in the
// German one with the comma as decimal separator; conditions; the limits on nesting and size.

#include <gtest/gtest.h>

#include "tests/support/ElementsTestSupport.h"
#include "PagesTestSupport.h"
#include "tests/support/ReportTestSupport.h"
#include "report/document/FormReport.h"
#include "report/elements/CheckboxElement.h"
#include "report/pages/ReportPage.h"
#include "report/util/ReportConvert.h"

namespace {

// Feeds formulas, field references and conditions as text to a form with one prepared page and
// compares the text or truth value that comes back. The formula table runs twice, once per decimal
// separator, through one shared check. The remaining tests use small tables of their own, and the
// comparing subclass serves only conditions that contain an equals sign. References find their
// values by element name on the current page, so the form must have its page before anything is
// solved.
class ReportFormula : public PrintGlobalsTest {};

// A form report with one current page holding the texts Total ("12") and x ("1"), and a
// check box Box.
class FormulaForm : public FormReport {
public:
    // The page comes first because the elements are added to Page_Last. Box can be found by name
    // but is no text, which lets a test show that a reference to it stays as written.
    FormulaForm() {
        Page_AddNew();
        Page_Last->Element_Add(pagesText("Total", "12"));
        Page_Last->Element_Add(pagesText("x", "1"));
        auto box = std::make_shared<CheckboxElement>();
        box->Name = "Box";
        Page_Last->Element_Add(box);
    }
};

// Compares "a=b" sides as the form file report does, for the condition cases.
class ComparingForm : public FormulaForm {
public:
    // References are replaced before the split, so "[formularfeld.x]=1" becomes "1=1" and answers
    // "1". The sides are compared as trimmed text, not as numbers: "1.0=1" would answer "0". Text
    // without an equals sign goes on to the base class, already resolved.
    QString OnGetValueAsBoolean(const QString& text) override {
        const QString resolved = OnGetValue(text);
        const qsizetype eq = resolved.indexOf(u'=');
        if (eq < 0) return FormReport::OnGetValueAsBoolean(resolved);
        return resolved.left(eq).trimmed() == resolved.mid(eq + 1).trimmed() ? QStringLiteral("1") : QStringLiteral("0");
    }
};

struct FormulaCase {
    const char* formula;
    const char* pointResult;   // with "." as decimal separator
    const char* commaResult;   // German, the same formula with "," where it writes a number
    // Left null where the formula contains no decimal number; the German run then takes the same
    // formula as the other one.
    const char* commaFormula = nullptr;
};

// Arguments that are no numbers are skipped, not counted as zero: mittelwert(1;2;x) is 3 / 2 =
// 1.5. A single argument of dif is subtracted from zero, so dif(4) is -4. Halves round upwards,
// taking 2.5 to 3 but -2.5 to -2. ersetzen ignores letter case and replaces only when the whole
// text matches, so "ab" stays "ab". Text without the "[=" opening, an unknown function or an
// unbalanced parenthesis gives "0".
const FormulaCase kFormulaCases[] = {
    {"", "0", "0"},
    {"=summe(1;2)", "0", "0"},
    {" [= summe(1;2)] ", "3", "3"},
    {"[=foo(1)]", "0", "0"},
    {"[=summe(1;2;x)]", "3", "3"},
    {"[=mittelwert(1;2;x)]", "1.5", "1,5"},
    {"[=mittelwert(x)]", "0", "0"},
    {"[=summe()]", "0", "0"},
    {"[=dif(10;3)]", "7", "7"},
    {"[=differenz(summe(1;2);1)]", "2", "2"},
    {"[=dif(4)]", "-4", "-4"},
    {"[=runden(2.5;10)]", "3", "3", "[=runden(2,5;10)]"},
    {"[=runden(-2.5;10)]", "-2", "-2", "[=runden(-2,5;10)]"},
    {"[=runden(2.5;0)]", "2.5", "2,5", "[=runden(2,5;0)]"},
    {"[=runden(2.5;7)]", "2.5", "2,5", "[=runden(2,5;7)]"},
    {"[=runden(1.26;12)]", "1.5", "1,5", "[=runden(1,26;12)]"},
    {"[=runden(2.345;2)]", "2.35", "2,35", "[=runden(2,345;2)]"},
    {"[=summe(runden(1.24;1);1)]", "2.2", "2,2", "[=summe(runden(1,24;1);1)]"},
    {"[=abs(-4)]", "4", "4"},
    {"[=abs(summe(-1;-2))]", "3", "3"},
    // A nested call counts where its parentheses balance, also inside one field.
    {"[=summe(abs(-2);3)]", "5", "5"},
    {"[=summe(abs(-2);abs(-3);summe(1;2))]", "8", "8"},
    {"[=summe(abs(-2)]", "0", "0"},
    {"[=glätten( -abc; )]", "abc", "abc"},
    {"[=verketten(a;\" \";b)]", "a b", "a b"},
    {"[=verketten(\"x\")]", "x", "x"},
    {"[=ersetzen(x;x;y)]", "y", "y"},
    {"[=ersetzen(X;x;y)]", "y", "y"},
    {"[=ersetzen(z;x;y)]", "z", "z"},
    {"[=ersetzen(ab;a;b)]", "ab", "ab"},
    {"[=wenn(1;a;b)]", "b", "b"},
    {"[=summe([formularfeld.Total];1)]", "13", "13"},
    {"[=summe(0.1;0.2)]", "0.30000000000000004", "0,30000000000000004", "[=summe(0,1;0,2)]"},
    {"[=dif(1;1e300)]", "-1e+300", "-1e+300"},
};

void checkFormulas(bool comma) {
    FormulaForm form;
    for (const FormulaCase& c : kFormulaCases) {
        // The table holds UTF-8 bytes, and names such as "glätten" must be decoded as such to be
        // recognised.
        const QString formula = QString::fromUtf8(comma && c.commaFormula ? c.commaFormula : c.formula);
        const QString result = form.OnSolve_CalcFormula(formula);
        EXPECT_EQ(result, QString::fromUtf8(comma ? c.commaResult : c.pointResult)) << formula.toStdString();
        // Number results read back to the same value.
        const double value = ReportConvert::StrToFloat(result);
        // Results that read as zero are left out, among them words such as "abc", which have no
        // number to give back. In the German run "1,5" must come back with its comma.
        if (value != 0) {
            EXPECT_EQ(FormReport::numberText(value), result) << formula.toStdString();
        }
    }
}

}  // namespace

TEST_F(ReportFormula, FormulasWithThePointAsDecimalSeparator) {
    // Here GermanRun is given the C locale, whose decimal separator is the point. It is a local
    // object so that it lasts until the check is done.
    GermanRun run{QLocale::c()};
    checkFormulas(false);
}

TEST_F(ReportFormula, FormulasInGerman) {
    GermanRun run;
    checkFormulas(true);
}

TEST_F(ReportFormula, FieldReferences) {
    FormulaForm form;
    // The prefix is matched in any letter case, and a reference that yields no text is left as
    // written. A doubled "[" stands for one literal bracket, so "[[formularfeld.x]" is not
    // resolved. A "[" that is never closed is dropped: "[open" becomes "open".
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"", ""},
        {"Preis [netto]", "Preis [netto]"},
        {"Summe: [formularfeld.Total] EUR", "Summe: 12 EUR"},
        {"[FORMULARFELD.Total]", "12"},
        {"[formularfeld.Fehlt]", "[formularfeld.Fehlt]"},
        {"[formularfeld.Box]", "[formularfeld.Box]"},
        {"[[formularfeld.x]", "[formularfeld.x]"},
        {"a [[b] [formularfeld.x]", "a [b] 1"},
        {"[formularfeld.x] [open", "1 open"},
    };
    for (const auto& c : cases) EXPECT_EQ(form.OnGetValue(c.text), QString::fromUtf8(c.value)) << c.text;
}

TEST_F(ReportFormula, ConditionsAndNames) {
    FormulaForm form;
    // Blanks around the word and its letter case do not matter, but "yes" is not among the
    // accepted words. A field reference is false here although x holds "1": this form does not
    // resolve it, unlike ComparingForm.
    const struct {
        const char* text;
        bool value;
    } cases[] = {
        {" 1 ", true},    {" true ", true},       {" JA ", true},         {"yes", false},
        {"0", false},     {"", false},            {"1 OR 0", true},       {"0 ODER 1 UND 1", true},
        {"1 AND 0", false}, {"1 and 1", true},    {"[formularfeld.x]", false}, {"a [b", false},
    };
    for (const auto& c : cases) EXPECT_EQ(form.ValueAsBoolean(c.text), c.value) << c.text;
    EXPECT_EQ(form.OnGetValueAsBoolean("a [b"), "False");
    EXPECT_EQ(form.OnGetValueAsBoolean("1"), "1");
    // Names match in any letter case but only as a whole: a leading blank or a longer word such as
    // "summen" is refused. "concaternate" is the spelling that is accepted.
    for (const char* name : {"SUMME", "Glätten", "if", "concaternate"}) EXPECT_TRUE(form.OperatorIsFormula(name)) << name;
    for (const char* name : {" summe", "concatenate", "summen"}) EXPECT_FALSE(form.OperatorIsFormula(name)) << name;
    // Blanks, hyphens, slashes, commas and semicolons are stripped from both ends only, so the
    // hyphen inside "a-b" survives.
    const struct {
        const char* text;
        const char* cleaned;
    } cleanings[] = {{" - Wort, ", "Wort"}, {"a-b", "a-b"}, {" -/,; ;", ""}, {"", ""}};
    for (const auto& c : cleanings) EXPECT_EQ(form.CleaningText(c.text), QString::fromUtf8(c.cleaned)) << c.text;

    ComparingForm comparing;
    EXPECT_EQ(comparing.OnSolve_CalcFormula("[=wenn([formularfeld.x]=1;1;0)]"), "1");
    EXPECT_EQ(comparing.OnSolve_CalcFormula("[=wenn([formularfeld.x]=2;ja;nein)]"), "nein");
    EXPECT_EQ(comparing.OnSolve_CalcFormula("[=wenn(summe(1;2)=3;ja;nein)]"), "ja");
}

TEST_F(ReportFormula, DeepOrHugeFormulasGiveZero) {
    FormulaForm form;
    QString deep = "1";
    // Every level computes abs(1), so the value would be 1 at any depth and a "0" can come only
    // from the nesting limit. 40 levels are refused and 20 are accepted; the exact limit is not
    // tested.
    for (int i = 0; i < 40; ++i) deep = "abs(" + deep + ")";
    EXPECT_EQ(form.OnSolve_CalcFormula("[=" + deep + "]"), "0");
    QString fine = "1";
    for (int i = 0; i < 20; ++i) fine = "abs(" + fine + ")";
    EXPECT_EQ(form.OnSolve_CalcFormula("[=" + fine + "]"), "1");

    // The sum is flat, so nesting plays no part. The loop ends only once the text is longer than
    // the limit, and its true sum would not be zero.
    QString many = "[=summe(";
    while (many.size() <= FormReport::kFormulaMaxLength) many += "1;";
    many += "1)]";
    EXPECT_EQ(form.OnSolve_CalcFormula(many), "0");

    QString deepCondition = "1";
    // Each operand is 1, so without a limit the chain would be true; the short chain at the end of
    // the test confirms that.
    for (int i = 0; i < 100; ++i) deepCondition = "1 UND " + deepCondition;
    EXPECT_FALSE(form.ValueAsBoolean(deepCondition));
    EXPECT_FALSE(form.ValueAsBoolean(QString(FormReport::kFormulaMaxLength + 1, u'1')));
    EXPECT_TRUE(form.ValueAsBoolean("1 UND 1 UND 1"));
}
