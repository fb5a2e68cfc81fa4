#include "rtf/RTFWriter.h"

#include "platform/Text.h"
#include "rtf/RTFStyles.h"

#include <cmath>

namespace {

enum class EscapeMode { Text, Name, LinkTarget };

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

RTFWriter::RTFWriter() : defaultContext(std::make_unique<RTFContext>()) {
    currentContext = defaultContext.get();
}

RTFWriter::~RTFWriter() = default;

void RTFWriter::addCharacterStyle(std::shared_ptr<RTFCharacterStyle> style) {
    if (style) characterStyles.push_back(std::move(style));
}

void RTFWriter::addParagraphStyle(std::shared_ptr<RTFParagraphStyle> style) {
    if (style) paragraphStyles.push_back(std::move(style));
}

void RTFWriter::setPageSize(double width, double height) {
    docAttributes.pageWidth = RTFUtilities::inchesToTWIPS(width);
    docAttributes.pageHeight = RTFUtilities::inchesToTWIPS(height);
}

void RTFWriter::setDocumentMargins(double left, double right, double top, double bottom) {
    docAttributes.leftMargin = RTFUtilities::inchesToTWIPS(left);
    docAttributes.rightMargin = RTFUtilities::inchesToTWIPS(right);
    docAttributes.topMargin = RTFUtilities::inchesToTWIPS(top);
    docAttributes.bottomMargin = RTFUtilities::inchesToTWIPS(bottom);
}

void RTFWriter::newParagraph() {
    contextList.push_back(std::make_unique<RTFContext>());
    currentContext = contextList.back().get();
    subcontext = nullptr;
}

void RTFWriter::startGroup() { subcontext = &currentContext->newSubcontext(); }

void RTFWriter::endGroup() { subcontext = nullptr; }

RTFContext& RTFWriter::getContext() { return subcontext ? *subcontext : *currentContext; }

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

QByteArray RTFWriter::getFontNumber(const QString& fontName) const { return fontList.value(fontName); }

QByteArray RTFWriter::getColorNumber(const Color& color) const {
    return colorList.value(RTFUtilities::colorToString(color));
}

QByteArray RTFWriter::getCharacterStyle(const QString& name) {
    for (const auto& style : characterStyles) {
        if (!Text::equalsIgnoreCase(style->getStyleName(), name)) continue;
        return "\\cs" + QByteArray::number(style->getStyleNumber()) + ' ' + style->getAttributes(*this);
    }
    return QByteArray();
}

QByteArray RTFWriter::getParagraphStyle(const QString& name) {
    for (const auto& style : paragraphStyles) {
        if (!Text::equalsIgnoreCase(style->getStyleName(), name)) continue;
        return "\\s" + QByteArray::number(style->getStyleNumber()) + ' ' + style->getAttributes(*this);
    }
    return QByteArray();
}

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
    fontList.clear();
    defaultContext->findFontNames(fontList);
    for (const auto& context : contextList) context->findFontNames(fontList);
    // Styles write their font by number, so their fonts join the table too.
    for (const auto& style : paragraphStyles)
        if (!style->getFontName().isEmpty()) fontList.set(style->getFontName(), QByteArray());
    for (const auto& style : characterStyles)
        if (!style->getFontName().isEmpty()) fontList.set(style->getFontName(), QByteArray());
    if (!defaultContext->font.isEmpty()) fontList.remove(defaultContext->font);
}

void RTFWriter::findColors() {
    colorList.clear();
    colorList.set(RTFUtilities::colorToString(Colors::Black), QByteArray());
    defaultContext->findColors(colorList);
    for (const auto& context : contextList) context->findColors(colorList);
    for (const auto& style : characterStyles) style->findColors(colorList);
    for (const auto& style : paragraphStyles) style->findColors(colorList);
}

void RTFWriter::writeFontTable(QByteArray& out) {
    out += "{\\fonttbl ";
    // Font 0 stands for the default font whether or not there is one (see RTFWriter.h).
    qint64 number = 1;
    const QString& defaultFont = defaultContext->font;
    if (!defaultFont.isEmpty()) out += "{\\f0\\fnil " + escapeName(defaultFont) + ";}";
    const QStringList names = fontList.keys();
    for (const QString& name : names) {
        const QByteArray word = "\\f" + QByteArray::number(number++);
        out += '{' + word + "\\fnil " + escapeName(name) + ";}";
        fontList.set(name, word);
    }
    if (!defaultFont.isEmpty()) fontList.set(defaultFont, "\\f0");
    out += '}';
}

void RTFWriter::writeColorTable(QByteArray& out) {
    mHyperlinkColor = -1;
    out += "{\\colortbl ;";
    const QStringList keys = colorList.keys();
    for (int i = 0; i < keys.size(); ++i) {
        const QStringList rgb = keys.at(i).split(u' ');
        if (rgb.size() != 3) continue;  // keys are made by colorToString
        out += "\\red" + rgb[0].toLatin1() + "\\green" + rgb[1].toLatin1() + "\\blue" +
               rgb[2].toLatin1() + ';';
        colorList.set(keys.at(i), QByteArray::number(i + 1));
        if (rgb[0] == u"0" && rgb[1] == u"0" && rgb[2] == u"255") mHyperlinkColor = i + 1;
    }
    if (mHyperlinkColor == -1) {
        out += "\\red0\\green0\\blue255;";
        mHyperlinkColor = keys.size() + 1;
    }
    out += '}';
}

void RTFWriter::writeStylesheet(QByteArray& out) {
    if (paragraphStyles.empty() && characterStyles.empty()) return;
    out += "{\\stylesheet ";
    // A paragraph without "\s" is in style 0: only the normal style may hold that number,
    // or every unstyled paragraph would read back in whichever style came first.
    RTFParagraphStyle* normal = nullptr;
    if (!normalParagraphStyle.isEmpty())
        for (const auto& style : paragraphStyles)
            if (Text::equalsIgnoreCase(style->getStyleName(), normalParagraphStyle)) {
                normal = style.get();
                break;
            }
    const auto writeParagraphStyle = [&](RTFParagraphStyle& style, qint64 number) {
        style.setStyleNumber(number);
        out += "{\\s" + QByteArray::number(number) + ' ' + style.getAttributes(*this) +
               escapeName(style.getStyleName()) + ";}";
    };
    if (normal) writeParagraphStyle(*normal, 0);
    qint64 number = 1;
    for (const auto& style : paragraphStyles)
        if (style.get() != normal) writeParagraphStyle(*style, number++);
    for (const auto& style : characterStyles) {
        style->setStyleNumber(number++);
        out += "{\\*\\cs" + QByteArray::number(style->getStyleNumber()) + " \\additive " +
               style->getAttributes(*this) + escapeName(style->getStyleName()) + ";}";
    }
    out += '}';
}

void RTFWriter::writePreliminaries(QByteArray& out) const {
    out += "\\margl" + QByteArray::number(docAttributes.leftMargin) + ' ';
    out += "\\margr" + QByteArray::number(docAttributes.rightMargin) + ' ';
    out += "\\margt" + QByteArray::number(docAttributes.topMargin) + ' ';
    out += "\\margb" + QByteArray::number(docAttributes.bottomMargin) + ' ';
    out += "\\paperw" + QByteArray::number(docAttributes.pageWidth) + ' ';
    out += "\\paperh" + QByteArray::number(docAttributes.pageHeight) + ' ';
}

void RTFWriter::writeContent(QByteArray& out) {
    for (std::size_t i = 0; i < contextList.size(); ++i) {
        out += "{\\pard ";
        out += contextList[i]->getRTF(*this);
        out += i + 1 < contextList.size() ? "\\par}" : "}";
    }
}

QByteArray RTFWriter::escapeText(QStringView text) { return escape(text, EscapeMode::Text); }
QByteArray RTFWriter::escapeName(QStringView name) { return escape(name, EscapeMode::Name); }
QByteArray RTFWriter::escapeLinkTarget(QStringView target) { return escape(target, EscapeMode::LinkTarget); }

QByteArray RTFWriter::lineSpacingTwips(double multiple) {
    const double twips = multiple * 240.0;
    if (!(twips > -2.0e9 && twips < 2.0e9)) return "0";
    return QByteArray::number(qint64(std::llround(twips)));
}
