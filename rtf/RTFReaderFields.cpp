// The reader's fields, hyperlinks and pictures.
//
// A field is probed once, from its "\field" word to its closing brace: a text naming
// HYPERLINK before any picture word makes it a hyperlink, a "\shppict" a picture, and
// anything else (page numbers, dates, references) is dropped whole by jumping to the end
// the probe found. A hyperlink or picture field is then read once more from its start, so
// every field costs at most two passes and nested fields stay linear.
//
// A hyperlink's instruction ("\fldinst") and display text ("\fldrslt") gather all their
// text, escapes and Unicode characters. The display text is emitted once, when the field
// closes, with the character state in force where its text stood and the link target in
// `hyperlink`; closing the field's group then ends the link's attributes. A link without
// display text reads as nothing, as word processors show it: no word is made up for a
// result the document does not hold (our own writer writes no link without text).
//
// A picture's data are the text runs directly inside its "\pict" group; nested groups
// (picture properties, blip ids) and "\nonshppict" alternatives carry none. Data over
// RTFUtilities::kMaxPictureBytes, sizes over the picture limits and metafile data (which
// starts with "01") give no picture. Goal sizes ("\picwgoal", "\pichgoal") are twips: a
// twentieth of them is the size in pixels at 72 units per inch.

#include "platform/Text.h"
#include "rtf/RTFReader.h"
#include "rtf/RTFTextCollector.h"

#include <string_view>

namespace {

std::string_view sv(QByteArrayView v) { return std::string_view(v.data(), std::size_t(v.size())); }

char symbolOf(const RTFLexer& lexer, const RTFLexer::Token& token) {
    const QByteArrayView name = lexer.view(token.name);
    return name.size() == 2 ? name[1] : '\0';
}

bool isPictureWord(std::string_view w) { return w == "\\pict" || w == "\\shppict" || w == "\\nonshppict"; }

// The link target of a HYPERLINK instruction: its first argument, quoted or not.
QString linkOf(const QString& instruction) {
    const int at = Text::indexOfIgnoreCase(instruction, u"HYPERLINK");
    if (at < 0) return QString();
    const QString rest = instruction.mid(at + 9).trimmed();
    if (rest.startsWith(u'"')) {
        const int close = rest.indexOf(u'"', 1);
        return (close < 0 ? rest.mid(1) : rest.mid(1, close - 1)).trimmed();
    }
    QString link = rest;
    link.remove(u'"');
    return link.trimmed();
}

enum class PictureType { None, Png, Jpeg, Pict, Emf, OS2Metafile, WindowsMetafile };

}  // namespace

// ---- fields -----------------------------------------------------------------------------------

void RTFReader::ParseField(RTFLexer& lexer, const RTFLexer::Token& fieldToken) {
    const qint64 afterField = fieldToken.span.start + fieldToken.span.length;
    qint64 endOffset = 0;
    bool closed = false;
    const FieldKind kind = probeField(lexer, endOffset, closed);
    if (kind == FieldKind::Drop) {
        lexer.Seek(endOffset);
        if (closed) closeGroup();  // the field's own brace; its inner groups were balanced
        return;
    }
    lexer.Seek(afterField);
    if (kind == FieldKind::Hyperlink) ParseHyperlink(lexer);
    else ParsePicture(lexer, true);
}

RTFReader::FieldKind RTFReader::probeField(RTFLexer& lexer, qint64& endOffset, bool& closed) {
    qint64 depth = 0;
    bool pictureWordSeen = false;
    RTFLexer::Token token;
    while (lexer.NextToken(token)) {
        switch (token.kind) {
            case RTFLexer::ControlWord: {
                const std::string_view w = sv(lexer.view(token.name));
                if (w == "\\shppict") return FieldKind::Picture;
                if (isPictureWord(w)) pictureWordSeen = true;
                break;
            }
            case RTFLexer::GroupOpen: ++depth; break;
            case RTFLexer::GroupClose:
                if (--depth < 0) {
                    endOffset = lexer.offset();
                    closed = true;
                    return FieldKind::Drop;
                }
                break;
            case RTFLexer::Text:
                if (!pictureWordSeen && lexer.view(token.value).toByteArray().toUpper().contains("HYPERLINK"))
                    return FieldKind::Hyperlink;
                break;
            default: break;
        }
    }
    endOffset = lexer.size();
    closed = false;
    return FieldKind::Drop;
}

void RTFReader::ParseHyperlink(RTFLexer& lexer) {
    const qint64 start = mGroupLevel;
    RTFTextCollector instruction, display;
    qint64 instructionDepth = -1, resultDepth = -1, skipDepth = -1;
    RTFStyleAttributes displayStyle = mStyleAttributes;

    // Where content goes: the instruction or result group it stands in; outside both, a
    // text naming HYPERLINK is instruction and anything else display text.
    const auto destination = [&](bool namesHyperlink) -> RTFTextCollector& {
        if (instructionDepth >= 0) return instruction;
        if (resultDepth < 0 && namesHyperlink) return instruction;
        displayStyle = mStyleAttributes;
        return display;
    };
    const auto finish = [&] {
        const QString link = linkOf(instruction.text());
        if (link.isEmpty()) return;
        const QString text = display.text();
        if (text.isEmpty()) return;
        mStyleAttributes = displayStyle;
        mStyleAttributes.hyperlink = link;
        EmitTextSegment(text);
    };

    RTFLexer::Token token;
    while (lexer.NextToken(token)) {
        if (token.kind == RTFLexer::GroupOpen) {
            openGroup();
            continue;
        }
        if (token.kind == RTFLexer::GroupClose) {
            if (skipDepth == mGroupLevel) skipDepth = -1;
            if (instructionDepth == mGroupLevel) instructionDepth = -1;
            if (resultDepth == mGroupLevel) resultDepth = -1;
            if (mGroupLevel - 1 < start) {
                finish();
                closeGroup();  // the field's brace: its state, the link's attributes with it, ends
                return;
            }
            closeGroup();
            continue;
        }
        if (skipDepth >= 0) continue;
        switch (token.kind) {
            case RTFLexer::ControlSymbol: {
                const char c = symbolOf(lexer, token);
                if (c == '*') {
                    // "{\*\fldinst" is the instruction; other ignorable groups are skipped.
                    RTFLexer::Token next;
                    const bool more = lexer.NextToken(next);
                    if (more) lexer.Rewind(next);
                    if (!(more && isWord(lexer, next, "\\fldinst"))) skipDepth = mGroupLevel;
                } else if (c == '\\' || c == '{' || c == '}') {
                    destination(false).appendText(QString(QChar(char16_t(c))));
                }
                break;
            }
            case RTFLexer::ControlWord: {
                const QByteArrayView word = lexer.view(token.name);
                const std::string_view w = sv(word);
                if (w == "\\fldinst") instructionDepth = mGroupLevel;
                else if (w == "\\fldrslt") resultDepth = mGroupLevel;
                else if (w == "\\datafield" || isPictureWord(w)) skipDepth = mGroupLevel;
                else if (w == "\\u") destination(false).appendText(ParseUnicodeString(token, lexer));
                else if (!applyCharacterWord(word, lexer.view(token.value)))
                    IsUnknownCommand(word, "RTFReader.ParseHyperlink");
                break;
            }
            case RTFLexer::Text: {
                const QByteArrayView text = lexer.view(token.value);
                const bool namesHyperlink = text.toByteArray().toUpper().contains("HYPERLINK");
                destination(namesHyperlink).appendBytes(text, encodingForCharset(currentFont().characterSet));
                break;
            }
            case RTFLexer::HexCharacter:
                destination(false).appendBytes(RTFUtilities::hexToBinary(lexer.view(token.value)),
                                               encodingForCharset(currentFont().characterSet));
                break;
            default: break;
        }
    }
    finish();  // the text ended inside the field
}

// ---- pictures ------------------------------------------------------------------------------------

void RTFReader::ParsePicture(RTFLexer& lexer, bool wholeField) {
    const qint64 start = mGroupLevel;
    // Called at "\pict" the current group is the picture; for a whole field, each "\pict"
    // word inside it starts one.
    qint64 pictureDepth = wholeField ? -1 : start;
    qint64 ignoreDepth = -1;  // an ignorable group or a "\nonshppict" alternative
    PictureType type = PictureType::None;
    qint64 width = 0, height = 0, goalWidth = 0, goalHeight = 0;
    QByteArray hex;
    bool tooLarge = false;

    const auto newPicture = [&] {
        type = PictureType::None;
        width = height = goalWidth = goalHeight = 0;
        hex.clear();
        tooLarge = false;
    };
    const auto makePicture = [&] {
        if (hex.isEmpty() || tooLarge || hex.startsWith("01")) return;  // "01": metafile data
        const QByteArray bytes = RTFUtilities::hexToBinary(hex);
        QImage picture;
        switch (type) {
            case PictureType::Png:
            case PictureType::Jpeg: picture = RTFUtilities::JPEGStringToPicture(bytes); break;
            case PictureType::Pict: picture = openMacPicture(bytes, width, height, goalWidth, goalHeight); break;
            default: picture = openPicture(bytes, width, height, goalWidth, goalHeight); break;
        }
        if (!picture.isNull()) emitPicture(picture);
    };

    RTFLexer::Token token;
    while (lexer.NextToken(token)) {
        if (token.kind == RTFLexer::GroupOpen) {
            openGroup();
            continue;
        }
        if (token.kind == RTFLexer::GroupClose) {
            if (ignoreDepth == mGroupLevel) ignoreDepth = -1;
            if (pictureDepth == mGroupLevel) {
                makePicture();
                newPicture();
                pictureDepth = -1;
            }
            closeGroup();
            if (mGroupLevel < start) return;
            continue;
        }
        if (ignoreDepth >= 0) continue;
        if (token.kind == RTFLexer::ControlSymbol && symbolOf(lexer, token) == '*') {
            RTFLexer::Token next;
            const bool more = lexer.NextToken(next);
            if (more) lexer.Rewind(next);
            if (!(more && isWord(lexer, next, "\\shppict"))) ignoreDepth = mGroupLevel;
            continue;
        }
        if (token.kind == RTFLexer::ControlWord) {
            const QByteArrayView word = lexer.view(token.name);
            const std::string_view w = sv(word);
            const qint64 value = parameterValue(lexer.view(token.value));
            if (w == "\\pict") {
                newPicture();
                pictureDepth = mGroupLevel;
            } else if (w == "\\nonshppict") {
                ignoreDepth = mGroupLevel;
            } else if (w == "\\shppict" || w == "\\bliptag" || mGroupLevel != pictureDepth) {
                // no effect
            } else if (w == "\\pngblip") type = PictureType::Png;
            else if (w == "\\jpegblip") type = PictureType::Jpeg;
            else if (w == "\\macpict") type = PictureType::Pict;
            else if (w == "\\emfblip") type = PictureType::Emf;
            else if (w == "\\pmmetafile") type = PictureType::OS2Metafile;
            else if (w == "\\wmetafile") type = PictureType::WindowsMetafile;
            else if (w == "\\picw") width = value;
            else if (w == "\\pich") height = value;
            else if (w == "\\picwgoal") goalWidth = value;
            else if (w == "\\pichgoal") goalHeight = value;
            else IsUnknownCommand(word, "RTFReader.ParsePicture");
            continue;
        }
        if (token.kind == RTFLexer::Text && mGroupLevel == pictureDepth && !tooLarge) {
            const QByteArrayView text = lexer.view(token.value);
            if (hex.size() + text.size() > 2 * RTFUtilities::kMaxPictureBytes) {
                tooLarge = true;
                hex.clear();
                continue;
            }
            if (!text.contains(' ') && !text.contains('\t')) {
                RTFUtilities::appendBytes(hex, text);
            } else {
                for (const char c : text)
                    if (c != ' ' && c != '\t') hex += c;
            }
        }
    }
    // The text ended inside the picture: what was collected is not converted.
}

QImage RTFReader::openPicture(const QByteArray& bytes, qint64 width, qint64 height, qint64 goalWidth,
                              qint64 goalHeight) const {
    const QImage decoded = RTFUtilities::stringToPicture(bytes);
    if (decoded.isNull()) return decoded;
    qint64 targetWidth = width, targetHeight = height;
    if (goalWidth > 0 && goalHeight > 0) {
        targetWidth = goalWidth / 20;
        targetHeight = goalHeight / 20;
    }
    if (targetWidth <= 0 || targetHeight <= 0) return decoded;
    if (!RTFUtilities::pictureSizeAllowed(targetWidth, targetHeight)) return QImage();
    if (decoded.width() == targetWidth && decoded.height() == targetHeight) return decoded;
    return decoded
        .scaled(int(targetWidth), int(targetHeight), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

QImage RTFReader::openMacPicture(const QByteArray& bytes, qint64 width, qint64 height, qint64 goalWidth,
                                 qint64 goalHeight) const {
    // A PICT file begins with a 512-byte header block that RTF leaves out.
    return openPicture(QByteArray(512, '\0') + bytes, width, height, goalWidth, goalHeight);
}
