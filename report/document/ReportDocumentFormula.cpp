// Field references and formulas of the form report, read by our own evaluator of exactly
// that language. Nesting deeper than kFormulaMaxDepth and formulas longer than
// kFormulaMaxLength give "0", so a hostile form cannot exhaust the stack.

#include "report/document/FormReport.h"

#include <QList>
#include <cmath>

#include "report/elements/TextElement.h"
#include "report/pages/ReportPage.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportFormat.h"
#include "report/util/ReportMath.h"
#include "report/util/ReportStrings.h"

namespace {

// Marks a field reference inside square brackets, as in "[formularfeld.Total]". OnGetValue finds
// it in any letter case and cuts it out to get the element name.
const QString kFieldMark = QStringLiteral("formularfeld.");

// None stands for a name that is no function: OnSolve_CalcFormula answers "0" for it, and
// isNestedCall treats the text as a plain value.
enum class FormulaFn { None, Sum, Avg, Concat, Round, Dif, Abs, Trim, Replace, When };

// Expects the name already in lower case, since the comparison is exact. Several spellings lead to
// one function, such as "sum" and "summe"; a new spelling needs only a row here, a new function
// also a case in OnSolve_CalcFormula.
FormulaFn formulaFunction(const QString& lowerName) {
    static const struct {
        const char16_t* name;
        FormulaFn fn;
    } kTable[] = {
        {u"sum", FormulaFn::Sum},         {u"summe", FormulaFn::Sum},         {u"avg", FormulaFn::Avg},
        {u"mittelwert", FormulaFn::Avg},  {u"concaternate", FormulaFn::Concat}, {u"verketten", FormulaFn::Concat},
        {u"round", FormulaFn::Round},     {u"runden", FormulaFn::Round},      {u"differenz", FormulaFn::Dif},
        {u"dif", FormulaFn::Dif},         {u"abs", FormulaFn::Abs},           {u"trim", FormulaFn::Trim},
        {u"glaetten", FormulaFn::Trim},   {u"glätten", FormulaFn::Trim},      {u"replace", FormulaFn::Replace},
        {u"ersetzen", FormulaFn::Replace}, {u"wenn", FormulaFn::When},        {u"when", FormulaFn::When},
        {u"if", FormulaFn::When},
    };
    for (const auto& entry : kTable)
        if (lowerName == QStringView(entry.name)) return entry.fn;
    return FormulaFn::None;
}

// Counts nesting for its lifetime; the evaluator refuses to go deeper than the limit.
class FormulaDepthGuard {
public:
    // Holds a reference to the form's own counter, so every return and every exception takes the
    // level off again. ValueAsBoolean and OnSolve_CalcFormula share that counter and so one limit.
    explicit FormulaDepthGuard(int& depth) : mDepth(depth) { ++mDepth; }
    ~FormulaDepthGuard() { --mDepth; }
    FormulaDepthGuard(const FormulaDepthGuard&) = delete;
    FormulaDepthGuard& operator=(const FormulaDepthGuard&) = delete;

private:
    int& mDepth;
};

// "(" minus ")" in the text.
qsizetype parenBalance(const QString& text) { return text.count(u'(') - text.count(u')'); }

}  // namespace

// Writes the shortest digits that read back as the same double, with the decimal separator of
// ReportFormat: 2.5 becomes "2,5" where that is a comma. Infinity and NaN, which no field could
// show sensibly, become "0".
QString FormReport::numberText(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    const QString decimal = ReportFormat::Format_Separator_Decimal();
    if (!decimal.isEmpty() && decimal != u".") text.replace(u'.', decimal);
    return text;
}

// ---- values ---------------------------------------------------------------------------------

QString FormReport::OnGetValue(const QString& text) {
    if (text.isEmpty()) return text;
    // Text without a mark or without a bracket comes back untouched. The "[[" escape below is
    // therefore resolved only in texts that contain the field mark somewhere.
    if (!text.contains(kFieldMark, Qt::CaseInsensitive) || !text.contains(u'[')) return text;
    QString result;
    QString rest = text;
    qsizetype open = rest.indexOf(u'[');
    while (open >= 0) {
        result += rest.left(open);
        // A doubled bracket stands for one literal "[" and starts no reference.
        if (open + 1 < rest.size() && rest.at(open + 1) == u'[') {
            result += u'[';
            rest = rest.mid(open + 2);
        } else {
            rest = rest.mid(open + 1);
            const qsizetype close = rest.indexOf(u']');
            if (close >= 0) {
                const QString nameText = rest.left(close);
                rest = rest.mid(close + 1);
                const qsizetype mark = nameText.indexOf(kFieldMark, 0, Qt::CaseInsensitive);
                std::shared_ptr<TextElement> field;
                if (mark >= 0 && Page_Last) {
                    // Only the mark is cut out; whatever stands before it stays part of the name.
                    // "formularfeld.Total" gives "Total".
                    const QString name = nameText.left(mark) + nameText.mid(mark + kFieldMark.size());
                    // Only the current page is searched, so Page_Last must be set for references
                    // to resolve. An element that is no TextElement counts as not found.
                    field = std::dynamic_pointer_cast<TextElement>(Page_Last->Element_Find(name));
                }
                // An unresolved reference is put back with its brackets, which is how
                // OnGetValueAsBoolean can recognise it later. The text of a field found is
                // inserted as it is and not searched for further references.
                result += field ? field->Text() : u'[' + nameText + u']';
            }
        }
        open = rest.indexOf(u'[');
        if (open < 0) result += rest;
    }
    return result;
}

// A bracket still in the text means an unresolved reference, and that counts as false; other text
// is handed back for ValueAsBoolean to judge.
QString FormReport::OnGetValueAsBoolean(const QString& text) {
    return text.contains(u'[') ? QStringLiteral("False") : text;
}

bool FormReport::ValueAsBoolean(const QString& text) {
    // Each recursive call passes this check, so a condition that is too long or nested too deeply
    // ends as false.
    if (text.size() > kFormulaMaxLength || mFormulaDepth >= kFormulaMaxDepth) return false;
    const FormulaDepthGuard depth(mFormulaDepth);
    QString t = text;
    // Brings the English words, in any letter case, to the upper-case German ones looked for
    // below. The blanks belong to the pattern, so a word such as "Order" is left alone.
    t.replace(QStringLiteral(" OR "), QStringLiteral(" ODER "), Qt::CaseInsensitive);
    t.replace(QStringLiteral(" AND "), QStringLiteral(" UND "), Qt::CaseInsensitive);
    // Splitting at OR first makes AND bind tighter: "1 AND 0 OR 1" becomes the parts "1 UND 0" and
    // "1", and the second makes it true. The first true part ends the loop.
    if (t.contains(QStringLiteral(" ODER "))) {
        for (const QString& part : t.split(QStringLiteral(" ODER ")))
            if (ValueAsBoolean(part)) return true;
        return false;
    }
    const qsizetype andAt = t.indexOf(QStringLiteral(" UND "));
    // Splits at the first AND only and leaves the others to the right-hand call; 5 is the length
    // of " UND ". Each further AND thus uses one more level of the depth limit, while a chain of
    // ORs uses just one.
    if (andAt >= 0) return ValueAsBoolean(t.left(andAt)) && ValueAsBoolean(t.mid(andAt + 5));
    const QString answer = OnGetValueAsBoolean(t).trimmed().toLower();
    return answer == u"1" || answer == u"true" || answer == u"ja";
}

Color FormReport::ValueAsColor(const QString& text) const { return ReportConvert::AlphaToColor(text); }
double FormReport::ValueAsDouble(const QString& text) const { return ReportConvert::StrToFloat(text); }
qint64 FormReport::ValueAsInteger(const QString& text) const { return ReportConvert::AlphaToInt(text); }

// Accepts any letter case, because formulaFunction compares in lower case.
bool FormReport::OperatorIsFormula(const QString& name) const {
    return formulaFunction(name.toLower()) != FormulaFn::None;
}

// ---- formulas -------------------------------------------------------------------------------

namespace {

// Whether an argument is a nested call: its text before the first "(" names a function.
bool isNestedCall(const FormReport& form, const QString& argument) {
    // An argument without "(" is compared as a whole, so a bare function name counts as a call
    // too, while "12" or a field reference does not.
    const qsizetype paren = argument.indexOf(u'(');
    return form.OperatorIsFormula((paren < 0 ? argument : argument.left(paren)).trimmed());
}

}  // namespace

// Entry point for whole formulas and, through the helpers that wrap an argument in "[=" and "]"
// again, for nested calls. Every level therefore passes the same length and depth checks.
QString FormReport::OnSolve_CalcFormula(const QString& formula) {
    const QString text = formula.trimmed();
    if (text.isEmpty() || !text.startsWith(QStringLiteral("[="))) return QStringLiteral("0");
    if (text.size() > kFormulaMaxLength || mFormulaDepth >= kFormulaMaxDepth) return QStringLiteral("0");
    const FormulaDepthGuard depth(mFormulaDepth);
    QString inner = text.mid(2).trimmed();
    // Drops the closing "]", so "[=SUM(1;2)]" leaves "SUM(1;2)". The character is removed without
    // a look, so callers must pass the formula with its bracket.
    inner.chop(1);
    // The first "(" ends the name and the last character is cut as its partner, so inner calls
    // stay whole: "ROUND(SUM(1;2);1)" gives the name "round" and the arguments "SUM(1;2);1".
    const qsizetype paren = inner.indexOf(u'(');
    const QString name = (paren < 0 ? inner : inner.left(paren)).trimmed().toLower();
    QString arguments = paren < 0 ? QString() : inner.mid(paren + 1);
    if (paren >= 0) arguments.chop(1);
    switch (formulaFunction(name)) {
    // Numeric functions answer through numberText and so carry the decimal separator of
    // ReportFormat; the text functions return their string unchanged.
    case FormulaFn::Sum: return numberText(OnSolve_Sum(arguments));
    case FormulaFn::Avg: return numberText(OnSolve_AVG(arguments));
    case FormulaFn::Concat: return OnSolve_Concat(arguments);
    case FormulaFn::Round: return numberText(OnSolve_Round(arguments));
    case FormulaFn::Dif: return numberText(OnSolve_Dif(arguments));
    case FormulaFn::Abs: return numberText(OnSolve_ABS(arguments));
    case FormulaFn::Trim: return OnSolve_Trim(arguments);
    case FormulaFn::Replace: return OnSolve_Replace(arguments);
    case FormulaFn::When: return OnSolve_When(arguments);
    case FormulaFn::None: break;
    }
    return QStringLiteral("0");
}

namespace {

// The value of a leading argument: a nested call evaluated, anything else resolved.
QString formulaArgumentValue(FormReport& form, const QString& argument) {
    // The result of a nested call goes through OnGetValue as well, so a field reference in a text
    // result is still resolved.
    if (isNestedCall(form, argument))
        return form.OnGetValue(form.OnSolve_CalcFormula(QStringLiteral("[=") + argument + u']'));
    return form.OnGetValue(argument);
}

// The contributions of a list function's fields: a nested call gathers the following fields
// until its parentheses balance, and is then evaluated; one still open at the end gives
// nothing.
QStringList formulaListValues(FormReport& form, const QString& arguments) {
    QStringList values;
    QString group;
    qsizetype balance = 0;
    // The plain split also cuts nested calls apart, and group puts them together again.
    // "1;SUM(2;3);4" gives the fields "1", "SUM(2", "3)" and "4"; the balance goes from 1 to 0 at
    // "3)", and the values are 1, 5 and 4.
    for (const QString& field : arguments.split(u';')) {
        // Only the first field of a group is tested for a function name; further calls inside it
        // just count towards the balance and are evaluated when the group is.
        if (group.isEmpty() && isNestedCall(form, field)) {
            group = field;
            balance = parenBalance(field);
        } else if (!group.isEmpty()) {
            group += u';' + field;
            balance += parenBalance(field);
        } else {
            values.append(form.OnGetValue(field));
            continue;
        }
        // A call that fits into one field, such as "ABS(-3)", is balanced at once and evaluated in
        // the same pass.
        if (balance <= 0) {
            values.append(form.OnGetValue(form.OnSolve_CalcFormula(QStringLiteral("[=") + group + u']')));
            group.clear();
            balance = 0;
        }
    }
    return values;
}

}  // namespace

double FormReport::OnSolve_ABS(const QString& arguments) {
    // The arguments are taken as one leading argument and not split at ";".
    return std::fabs(ValueAsDouble(formulaArgumentValue(*this, arguments))) + 0.0;
}

QString FormReport::OnSolve_Trim(const QString& arguments) {
    return CleaningText(formulaArgumentValue(*this, arguments));
}

double FormReport::OnSolve_Sum(const QString& arguments) {
    QList<double> numbers;
    for (const QString& value : formulaListValues(*this, arguments)) numbers.append(ValueAsDouble(value));
    return ReportMath::Math_Sum(numbers);
}

double FormReport::OnSolve_AVG(const QString& arguments) {
    QList<double> numbers;
    // A value that converts to 0 is counted only when StrIsZero accepts it, so the mean can be
    // taken over fewer numbers than there are arguments.
    for (const QString& value : formulaListValues(*this, arguments))
        if (ReportConvert::StrToFloat(value) != 0 || ReportConvert::StrIsZero(value)) numbers.append(ValueAsDouble(value));
    return ReportMath::Math_AVG(numbers);
}

QString FormReport::OnSolve_Concat(const QString& arguments) {
    QString joined;
    // The quotes are read off each value separately, after nested calls and references are
    // resolved.
    for (const QString& value : formulaListValues(*this, arguments))
        joined += ReportStrings::ReadQuotedString(value, QStringLiteral("\""));
    return joined;
}

double FormReport::OnSolve_Dif(const QString& arguments) {
    // Splitting at the last ";" leaves a nested call in front whole: "SUM(1;2);1" gives "SUM(1;2)"
    // and "1", hence 3 - 1 = 2. Without any ";" the leading part is empty and the whole text is
    // the last field.
    const qsizetype last = arguments.lastIndexOf(u';');
    const QString leading = last < 0 ? QString() : arguments.left(last);
    const QString lastField = arguments.mid(last + 1);
    return ValueAsDouble(formulaArgumentValue(*this, leading)) - ValueAsDouble(OnGetValue(lastField));
}

double FormReport::OnSolve_Round(const QString& arguments) {
    const qsizetype last = arguments.lastIndexOf(u';');
    const QString leading = last < 0 ? QString() : arguments.left(last);
    const QString lastField = arguments.mid(last + 1);
    // The last field is converted as written, without OnGetValue, so it has to be a literal number
    // and not a field reference.
    return ReportMath::RoundToSteps(ValueAsDouble(formulaArgumentValue(*this, leading)),
                                    ReportConvert::AlphaToInt(lastField), false);
}

namespace {

// Fields n-1 and n of the argument text, and the leading argument before them.
struct FormulaTail {
    QString leading;
    QString secondLast;
    QString last;
};

// Counts the fields from the end, because a nested call in the leading argument may hold ";"
// itself. "SUM(1;2);3;4" gives last "4", secondLast "3" and leading "SUM(1;2)". With fewer than
// three fields leading stays empty.
FormulaTail formulaTail(const QString& arguments) {
    const QStringList fields = arguments.split(u';');
    const qsizetype n = fields.size();
    FormulaTail tail;
    // split answers at least one field even for empty text, so n - 1 is a valid index.
    tail.last = fields.at(n - 1);
    if (n >= 2) tail.secondLast = fields.at(n - 2);
    if (n >= 3) {
        tail.leading = fields.mid(0, n - 2).join(u';').trimmed();
        // An empty field before the last two leaves a separator at the end of the joined text:
        // "a;;x;y" would give "a;", which is cut to "a".
        if (tail.leading.endsWith(u';')) tail.leading.chop(1);
    }
    return tail;
}

}  // namespace

QString FormReport::OnSolve_Replace(const QString& arguments) {
    const FormulaTail tail = formulaTail(arguments);
    const QString value = formulaArgumentValue(*this, tail.leading);
    const QString search = ReportStrings::ReadQuotedString(tail.secondLast, QStringLiteral("\""));
    const QString replacement = ReportStrings::ReadQuotedString(tail.last, QStringLiteral("\""));
    // The whole value is compared, not parts of it: searching "a" leaves "ab" alone, but matches
    // "A".
    return value.compare(search, Qt::CaseInsensitive) == 0 ? replacement : value;
}

QString FormReport::OnSolve_When(const QString& arguments) {
    const FormulaTail tail = formulaTail(arguments);
    QString word;
    // The condition is split at one kind of word only, AND before UND, and the same word joins the
    // parts again below.
    if (tail.leading.contains(QStringLiteral(" AND ")))
        word = QStringLiteral(" AND ");
    else if (tail.leading.contains(QStringLiteral(" UND ")))
        word = QStringLiteral(" UND ");
    const QStringList parts = word.isEmpty() ? QStringList{tail.leading} : tail.leading.split(word);
    static const QString kOperators[] = {QStringLiteral("="),  QStringLiteral(">"),  QStringLiteral("<"),
                                         QStringLiteral("<>"), QStringLiteral(">="), QStringLiteral("<="),
                                         QStringLiteral("!="), QStringLiteral("==")};
    // Only nested calls are evaluated here; any other side is passed on as written.
    const auto resolveSide = [this](const QString& side) {
        return isNestedCall(*this, side) ? OnSolve_CalcFormula(QStringLiteral("[=") + side + u']') : side;
    };
    QStringList rebuilt;
    for (const QString& part : parts) {
        QString op = QStringLiteral("=");
        // The last match wins, so the order of kOperators matters: "a>=b" contains "=", ">" and
        // ">=", and the two-character operators must come after their single characters to be
        // chosen.
        for (const QString& candidate : kOperators)
            if (part.contains(candidate)) op = candidate;
        const qsizetype at = part.indexOf(op);
        QString left = at < 0 ? part : part.left(at);
        QString right;
        if (at >= 0) {
            // The right side ends at a second occurrence of the same operator: "a=b=c" compares
            // "a" with "b".
            const qsizetype second = part.indexOf(op, at + op.size());
            right = second < 0 ? part.mid(at + op.size()) : part.mid(at + op.size(), second - at - op.size());
        }
        rebuilt.append(resolveSide(left) + op + resolveSide(right));
    }
    const QString condition = rebuilt.size() == 1 ? rebuilt.front() : rebuilt.join(word);
    // Only the chosen branch has its references resolved; the other is never looked at.
    return OnGetValue(ValueAsBoolean(condition) ? tail.secondLast : tail.last);
}

// ---- formula fields -------------------------------------------------------------------------

void FormReport::FormulaFields_CalculateNew(qint64 number) {
    const std::shared_ptr<ReportPage> page = Page_Get(number);
    if (!page || !page->HasUserEditableElements()) return;
    // OnGetValue looks names up on Page_Last, so the page being recalculated has to be the current
    // one before a formula runs.
    Page_Last = page;
    if (page->Formula_List().Count() == 0) return;
    // The page's own record is selected first; if that is refused, the fields keep their texts.
    if (!OnNewSelection(ReportValue(page->CurrentRecordID()))) return;
    const auto entries = page->Formula_List().entries();
    // Formulas run in the order of the list and write their result at once, so a formula that
    // refers to another formula field reads its new text only when that field comes earlier.
    for (const auto& [name, formula] : entries) {
        const auto field = std::dynamic_pointer_cast<TextElement>(page->Element_Find(name));
        if (!field) continue;
        field->setText(OnSolve_CalcFormula(formula));
        field->refreshAfterChanges();
    }
    // Leaves no current page, the same state in which EndCreate leaves a finished build.
    Page_Last.reset();
}
