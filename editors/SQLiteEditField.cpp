#include "editors/SQLiteEditField.h"

#include "editors/SQLiteReservedKeywords.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"

SQLiteEditField::SQLiteEditField(QWidget* parent) : CodeEditField(parent) {
    // The SQL panel's paste inserts the clipboard's text as it stands.
}

const QRegularExpression& SQLiteEditField::syntaxRegEx() {
    // Unicode properties: accented names stay one word token.
    static const QRegularExpression pattern(
        QStringLiteral("--.*?($)|/\\*.*\\*/|\".*?(\"|$)|'.*?('|$)|((\\.\\d+)|(\\d+(\\.\\d*)?))|[#|\\w]+|.+?"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

bool SQLiteEditField::isComment(const QString& token) {
    return token.startsWith(QLatin1String("--")) || token.startsWith(QLatin1String("/*"));
}

bool SQLiteEditField::isString(const QString& token, bool& singleQuoted) {
    singleQuoted = token.startsWith(u'\'');
    return singleQuoted || token.startsWith(u'"');
}

void SQLiteEditField::colorCodeLine(FTInt index) {
    if (DisableSyntaxHighlight) return;
    const auto d = getDoc();
    const auto paragraph = d ? d->getParagraph(index) : nullptr;
    if (!paragraph) return;
    const QString line = paragraph->getText(false);
    recycleRuns(*paragraph);
    paragraph->addObjectFast(createStyleRun(QString(), ColorDefault));
    QStringList pending;
    auto it = syntaxRegEx().globalMatch(line);
    while (it.hasNext()) {
        const QString token = it.next().captured(0);
        bool single = false, decimal = false;
        const Color* color = nullptr;
        if (token == QLatin1String("*"))
            color = &ColorStar;
        else if (SQLiteReservedKeywords::IsReservedKeyword(token))
            color = &ColorKeywords;
        else if (isString(token, single))
            color = single ? &ColorStringsSingleQuoted : &ColorStrings;
        else if (isComment(token))
            color = &ColorComments;
        else if (isNumeric(token, decimal))
            color = &ColorNumbers;
        if (!color) {
            pending << token;
            continue;
        }
        emptyStack(pending, *paragraph, ColorDefault);
        paragraph->addObjectFast(createStyleRun(token, *color));
    }
    emptyStack(pending, *paragraph, ColorDefault);
}

void SQLiteEditField::composeDirtyParagraphs() {
    const auto d = getDoc();
    if (!d) return;
    for (const FTInt index : d->getDirtyIndexes()) colorCodeLine(index);
}

void SQLiteEditField::update(bool compose, bool redraw) {
    const auto d = getDoc();
    if (compose && d && !inhibitUpdates && !d->isSelected()) composeDirtyParagraphs();
    CodeEditField::update(compose, redraw);
}
