/*
 * Records a document as a list of paragraph contexts and turns them into one RTF text. Attribute
 * calls fill the open group or the current paragraph, and nothing is written until getRTF. That
 * call first collects fonts and colours from contexts and styles, then writes the tables, which
 * assign the numbers, and last the stylesheet and the paragraphs, which look those numbers up. The
 * font list, the colour list and the style numbers are shared by these steps, so their order must
 * stay as it is.
 */
#include "rtf/RTFWriter.h"

#include "platform/Text.h"
#include "rtf/RTFStyles.h"

#include <cmath>

namespace {

// Where the text goes decides what else needs care: a semicolon would end a font or style name, a
// double quote would end a link target. Only Text turns a tab into a control word; the other two
// modes let it through as a raw character.
enum class EscapeMode { Text, Name, LinkTarget };

// Only the low eight bits are written, so callers must pass values up to 0xFF.
void appendHexEscape(QByteArray& out, unsigned value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\'";
    out += kDigits[(value >> 4) & 0x0F];
    out += kDigits[value & 0x0F];
}

// Each UTF-16 unit on its own: a character above U+FFFF thus becomes its two halves, each
// a \u word that the reader joins again.
QByteArray escape(QStringView text, EscapeMode mode) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar qc : text) {
        const unsigned c = qc.unicode();
        // The mode-specific cases come before the plain ASCII branch, which would otherwise copy
        // these characters unchanged.
        if (mode == EscapeMode::Name && c == ';') {
            appendHexEscape(out, c);
        } else if (mode == EscapeMode::LinkTarget && c == '"') {
            out += "%22";
        } else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\t' && mode == EscapeMode::Text) {
            out += "\\tab ";
        } else if (c < 0x20 && c != '\t') {
            // Control characters survive as bytes: CR and LF would be skipped as raw text.
            appendHexEscape(out, c);
        } else if (c < 0x80) {
            out += char(c);
        } else if (c >= 0xA0 && c <= 0xFF) {
            // Latin-1 and windows-1252 agree here; U+0080..U+009F do not, so they take \u.
            appendHexEscape(out, c);
        } else {
            out += "\\uc0\\u";
            out += QByteArray::number(c < 32768 ? qint64(c) : qint64(c) - 65536);
            out += ' ';
        }
    }
    return out;
}

}  // namespace

RTFWriter::RTFWriter() : mDefaultContext(std::make_unique<RTFContext>()) {
    // The current context is set from the start and later only replaced, so getContext can
    // dereference it without a test.
    mCurrentContext = mDefaultContext.get();
}

RTFWriter::~RTFWriter() = default;

void RTFWriter::addCharacterStyle(std::shared_ptr<RTFCharacterStyle> style) {
    // A null style is dropped here, which lets the later loops use each entry without checking it.
    if (style) mCharacterStyles.push_back(std::move(style));
}

void RTFWriter::addParagraphStyle(std::shared_ptr<RTFParagraphStyle> style) {
    if (style) mParagraphStyles.push_back(std::move(style));
}

void RTFWriter::setPageSize(double width, double height) {
    mDocAttributes.pageWidth = RTFUtilities::inchesToTWIPS(width);
    mDocAttributes.pageHeight = RTFUtilities::inchesToTWIPS(height);
}

void RTFWriter::setDocumentMargins(double left, double right, double top, double bottom) {
    mDocAttributes.leftMargin = RTFUtilities::inchesToTWIPS(left);
    mDocAttributes.rightMargin = RTFUtilities::inchesToTWIPS(right);
    mDocAttributes.topMargin = RTFUtilities::inchesToTWIPS(top);
    mDocAttributes.bottomMargin = RTFUtilities::inchesToTWIPS(bottom);
}

void RTFWriter::newParagraph() {
    // Contexts are held by pointer, so mCurrentContext stays valid when the vector grows. Clearing
    // the subcontext also closes a group left open in the previous paragraph; otherwise the new
    // paragraph's attributes would still land in that group.
    mContextList.push_back(std::make_unique<RTFContext>());
    mCurrentContext = mContextList.back().get();
    mSubcontext = nullptr;
}

void RTFWriter::startGroup() { mSubcontext = &mCurrentContext->newSubcontext(); }

void RTFWriter::endGroup() { mSubcontext = nullptr; }

RTFContext& RTFWriter::getContext() { return mSubcontext ? *mSubcontext : *mCurrentContext; }

void RTFWriter::setBackgroundColor(const Color& color) {
    getContext().backgroundColor = color;
    getContext().useBackgroundColor = true;
}

void RTFWriter::setForegroundColor(const Color& color) {
    getContext().foregroundColor = color;
    getContext().useForegroundColor = true;
}

void RTFWriter::setParagraphBackgroundColor(const Color& color) {
    getContext().paragraphBackgroundColor = color;
    getContext().useParagraphBackgroundColor = true;
}

QByteArray RTFWriter::getFontNumber(const QString& fontName) const { return mFontList.value(fontName); }

// A colour that findColors has entered has an empty number until writeColorTable fills it in, so
// the answer is only useful after that step.
QByteArray RTFWriter::getColorNumber(const Color& color) const {
    return mColorList.value(RTFUtilities::colorToString(color));
}

// The number is the one writeStylesheet stored in the style, so a reference matches the stylesheet
// only once that has run. If two names differ only in case, the later style is still listed but
// cannot be reached by name.
QByteArray RTFWriter::getCharacterStyle(const QString& name) {
    for (const auto& style : mCharacterStyles) {
        if (!Text::equalsIgnoreCase(style->getStyleName(), name)) continue;
        return "\\cs" + QByteArray::number(style->getStyleNumber()) + ' ' + style->getAttributes(*this);
    }
    return QByteArray();
}

QByteArray RTFWriter::getParagraphStyle(const QString& name) {
    for (const auto& style : mParagraphStyles) {
        if (!Text::equalsIgnoreCase(style->getStyleName(), name)) continue;
        return "\\s" + QByteArray::number(style->getStyleNumber()) + ' ' + style->getAttributes(*this);
    }
    return QByteArray();
}

// Both lists are rebuilt on each call, so a second call works from the contexts and styles as they
// then stand.
QByteArray RTFWriter::getRTF() {
    findFontNames();
    findColors();
    QByteArray out("{\\rtf1 \\ansi \\deff0 ");
    writeFontTable(out);
    writeColorTable(out);
    writeStylesheet(out);
    writePreliminaries(out);
    writeContent(out);
    out += '}';
    return out;
}

void RTFWriter::findFontNames() {
    mFontList.clear();
    mDefaultContext->findFontNames(mFontList);
    for (const auto& context : mContextList) context->findFontNames(mFontList);
    // Styles write their font by number, so their fonts join the table too.
    for (const auto& style : mParagraphStyles)
        if (!style->getFontName().isEmpty()) mFontList.set(style->getFontName(), QByteArray());
    for (const auto& style : mCharacterStyles)
        if (!style->getFontName().isEmpty()) mFontList.set(style->getFontName(), QByteArray());
    // The default font is written apart as font 0; left in the list, it would get a second number.
    // writeFontTable enters it again once the others are numbered.
    if (!mDefaultContext->font.isEmpty()) mFontList.remove(mDefaultContext->font);
}

void RTFWriter::findColors() {
    mColorList.clear();
    // Black goes in first and is therefore colour 1 in every document; if red is the next new
    // colour, it becomes 2.
    mColorList.set(RTFUtilities::colorToString(Colors::Black), QByteArray());
    mDefaultContext->findColors(mColorList);
    for (const auto& context : mContextList) context->findColors(mColorList);
    for (const auto& style : mCharacterStyles) style->findColors(mColorList);
    for (const auto& style : mParagraphStyles) style->findColors(mColorList);
}

void RTFWriter::writeFontTable(QByteArray& out) {
    out += "{\\fonttbl ";
    // Font 0 stands for the default font whether or not there is one (see RTFWriter.h).
    qint64 number = 1;
    const QString& defaultFont = mDefaultContext->font;
    if (!defaultFont.isEmpty()) out += "{\\f0\\fnil " + escapeName(defaultFont) + ";}";
    // The names are copied because the loop stores each font's number in the same list.
    const QStringList names = mFontList.keys();
    for (const QString& name : names) {
        const QByteArray word = "\\f" + QByteArray::number(number++);
        out += '{' + word + "\\fnil " + escapeName(name) + ";}";
        mFontList.set(name, word);
    }
    if (!defaultFont.isEmpty()) mFontList.set(defaultFont, "\\f0");
    out += '}';
}

void RTFWriter::writeColorTable(QByteArray& out) {
    mHyperlinkColor = -1;
    // The lone semicolon is the empty entry 0, the reader's automatic colour, so the listed
    // colours count from 1.
    out += "{\\colortbl ;";
    const QStringList keys = mColorList.keys();
    for (int i = 0; i < keys.size(); ++i) {
        const QStringList rgb = keys.at(i).split(u' ');
        if (rgb.size() != 3) continue;  // keys are made by colorToString
        out += "\\red" + rgb[0].toLatin1() + "\\green" + rgb[1].toLatin1() + "\\blue" +
               rgb[2].toLatin1() + ';';
        mColorList.set(keys.at(i), QByteArray::number(i + 1));
        if (rgb[0] == u"0" && rgb[1] == u"0" && rgb[2] == u"255") mHyperlinkColor = i + 1;
    }
    // Links need pure blue. If the document uses it already, the loop has noted its number;
    // otherwise it is added behind the listed colours, as entry 4 after three of them.
    if (mHyperlinkColor == -1) {
        out += "\\red0\\green0\\blue255;";
        mHyperlinkColor = keys.size() + 1;
    }
    out += '}';
}

void RTFWriter::writeStylesheet(QByteArray& out) {
    if (mParagraphStyles.empty() && mCharacterStyles.empty()) return;
    out += "{\\stylesheet ";
    // A paragraph without "\s" is in style 0: only the normal style may hold that number,
    // or every unstyled paragraph would read back in whichever style came first.
    RTFParagraphStyle* normal = nullptr;
    // If no style bears the normal name, normal stays null and number 0 is left unused.
    if (!mNormalParagraphStyle.isEmpty())
        for (const auto& style : mParagraphStyles)
            if (Text::equalsIgnoreCase(style->getStyleName(), mNormalParagraphStyle)) {
                normal = style.get();
                break;
            }
    const auto writeParagraphStyle = [&](RTFParagraphStyle& style, qint64 number) {
        // The number is kept in the style so that getParagraphStyle writes the same one when a
        // paragraph names it.
        style.setStyleNumber(number);
        out += "{\\s" + QByteArray::number(number) + ' ' + style.getAttributes(*this) +
               escapeName(style.getStyleName()) + ";}";
    };
    if (normal) writeParagraphStyle(*normal, 0);
    qint64 number = 1;
    for (const auto& style : mParagraphStyles)
        if (style.get() != normal) writeParagraphStyle(*style, number++);
    // Character styles continue the paragraph styles' count, so no number serves twice: a normal
    // style, two other paragraph styles and one character style get 0, 1, 2 and 3. "\*" lets a
    // reader that does not know the word skip the group, and "\additive" adds the style's
    // attributes to those of the paragraph.
    for (const auto& style : mCharacterStyles) {
        style->setStyleNumber(number++);
        out += "{\\*\\cs" + QByteArray::number(style->getStyleNumber()) + " \\additive " +
               style->getAttributes(*this) + escapeName(style->getStyleName()) + ";}";
    }
    out += '}';
}

// The values are already in twips, converted when they were set. They stand outside any inner
// group, so they hold for the whole document.
void RTFWriter::writePreliminaries(QByteArray& out) const {
    out += "\\margl" + QByteArray::number(mDocAttributes.leftMargin) + ' ';
    out += "\\margr" + QByteArray::number(mDocAttributes.rightMargin) + ' ';
    out += "\\margt" + QByteArray::number(mDocAttributes.topMargin) + ' ';
    out += "\\margb" + QByteArray::number(mDocAttributes.bottomMargin) + ' ';
    out += "\\paperw" + QByteArray::number(mDocAttributes.pageWidth) + ' ';
    out += "\\paperh" + QByteArray::number(mDocAttributes.pageHeight) + ' ';
}

void RTFWriter::writeContent(QByteArray& out) {
    for (std::size_t i = 0; i < mContextList.size(); ++i) {
        // A group and "\pard" for each paragraph keep its formatting from carrying over into the
        // next one.
        out += "{\\pard ";
        out += mContextList[i]->getRTF(*this);
        // "\par" comes before the brace, so the paragraph ends while its own formatting still
        // holds. The last one goes without, since a reader could otherwise show an empty paragraph
        // at the end.
        out += i + 1 < mContextList.size() ? "\\par}" : "}";
    }
}

QByteArray RTFWriter::escapeText(QStringView text) { return escape(text, EscapeMode::Text); }
QByteArray RTFWriter::escapeName(QStringView name) { return escape(name, EscapeMode::Name); }
QByteArray RTFWriter::escapeLinkTarget(QStringView target) { return escape(target, EscapeMode::LinkTarget); }

QByteArray RTFWriter::lineSpacingTwips(double multiple) {
    const double twips = multiple * 240.0;
    // The test is negated so that NaN, which fails both comparisons, also gives "0". The bounds
    // keep the number within 32 bits.
    if (!(twips > -2.0e9 && twips < 2.0e9)) return "0";
    // Rounded, not truncated: 1.07 lines are 256.8 and become 257.
    return QByteArray::number(qint64(std::llround(twips)));
}
