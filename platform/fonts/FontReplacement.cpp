// Faces that stand in, in a written document, for fonts Qt drew with that cannot be embedded.
//
// For each such font (its family, weight and slant) fontconfig is asked once for every
// installed face in its order of nearness (FcFontSort: the family itself first, then the
// families its configuration gives as alike, then the rest). Of those, only faces whose
// format holds outlines the subsetter knows (TrueType, CFF) are kept, with their character
// sets. A character then takes the first of them whose character set and character map hold
// it. Answers, found or not, are kept per font and character; the fonts kept are bounded.
//
// The same order gives the face whose .notdef draws the box for a character no font has
// (boxFaceOf), where the font's own .notdef is empty.

#include "platform/fonts/FontSubset.h"

#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <fontconfig/fontconfig.h>

#include <map>

namespace FontSubset {

namespace {

struct ReplacementCandidate {
    QString file;
    int index = 0;
    FcCharSet* characters = nullptr;   // a reference of our own
};

// What is known for one font: the faces in fontconfig's order, the faces read so far (null
// for a file that turned out not to serve), and the answer for each character asked.
struct ReplacementRequest {
    std::vector<ReplacementCandidate> candidates;
    std::map<std::pair<QString, int>, std::shared_ptr<const Face>> read;
    QHash<char32_t, std::shared_ptr<const Face>> answers;
    bool boxAsked = false;
    std::shared_ptr<const Face> box;   // the face whose .notdef draws the box (boxFaceOf)

    ReplacementRequest() = default;
    ReplacementRequest(const ReplacementRequest&) = delete;
    ReplacementRequest& operator=(const ReplacementRequest&) = delete;
    ~ReplacementRequest() {
        for (ReplacementCandidate& c : candidates) FcCharSetDestroy(c.characters);
    }
};

// Fonts asked for are few (the report's fonts and the faces Qt fell back to); past this many
// the answers start again.
constexpr size_t kReplacementFontsKept = 32;
// Characters answered per font before its answers start again.
constexpr qsizetype kReplacementAnswersKept = 65536;

QMutex gReplacementLock;
std::map<QByteArray, std::unique_ptr<ReplacementRequest>> gReplacementRequests;

bool replacementFormatEmbeds(FcPattern* font) {
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
    const QByteArray f(reinterpret_cast<const char*>(format));
    if (f != "TrueType" && f != "CFF") return false;
    FcBool outline = FcTrue;
    return FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || outline;
}

int replacementSlantOf(const QRawFont& font) {
    switch (font.style()) {
    case QFont::StyleItalic: return FC_SLANT_ITALIC;
    case QFont::StyleOblique: return FC_SLANT_OBLIQUE;
    case QFont::StyleNormal: break;
    }
    return FC_SLANT_ROMAN;
}

// The family as fontconfig knows it: Qt names a family that several foundries make
// "Family [foundry]".
QByteArray replacementFamilyOf(const QRawFont& font) {
    QString family = font.familyName();
    const qsizetype foundry = family.lastIndexOf(QLatin1String(" ["));
    if (foundry > 0 && family.endsWith(u']')) family.truncate(foundry);
    return family.toUtf8();
}

void replacementCandidates(const QRawFont& font, ReplacementRequest& request) {
    if (!FcInit()) return;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(replacementFamilyOf(font).constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(font.weight()));
    FcPatternAddInteger(pattern, FC_SLANT, replacementSlantOf(font));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* face = set->fonts[i];
        if (!replacementFormatEmbeds(face)) continue;
        FcChar8* file = nullptr;
        FcCharSet* characters = nullptr;
        int index = 0;
        if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetCharSet(face, FC_CHARSET, 0, &characters) != FcResultMatch)
            continue;
        FcPatternGetInteger(face, FC_INDEX, 0, &index);
        // The named instances of a variable font (index above 0xFFFF) are its default face.
        if (index > 0xFFFF) continue;
        request.candidates.push_back({QString::fromUtf8(reinterpret_cast<const char*>(file)), index,
                                      FcCharSetCopy(characters)});
    }
    if (set) FcFontSetDestroy(set);
    FcPatternDestroy(pattern);
}

// The face of a candidate, read at its first use and kept with the request.
const std::shared_ptr<const Face>& candidateFace(ReplacementRequest& request, const ReplacementCandidate& c) {
    auto [at, added] = request.read.try_emplace({c.file, c.index});
    if (added) at->second = faceOfFile(c.file, c.index);
    return at->second;
}

std::shared_ptr<const Face> replacementFind(ReplacementRequest& request, char32_t character) {
    for (const ReplacementCandidate& c : request.candidates) {
        if (!FcCharSetHasChar(c.characters, FcChar32(character))) continue;
        const std::shared_ptr<const Face>& face = candidateFace(request, c);
        if (face && glyphOf(*face, character) != 0) return face;
    }
    return nullptr;
}

std::shared_ptr<const Face> replacementFindBox(ReplacementRequest& request) {
    for (const ReplacementCandidate& c : request.candidates) {
        const std::shared_ptr<const Face>& face = candidateFace(request, c);
        if (face && drawsGlyph(*face, 0)) return face;
    }
    return nullptr;
}

// The request of the font, made when first asked for; under gReplacementLock.
ReplacementRequest& replacementRequestOf(const QRawFont& font) {
    const QByteArray key = font.familyName().toUtf8() + '\x1f' + QByteArray::number(font.weight()) + '\x1f' +
                           QByteArray::number(int(font.style()));
    auto it = gReplacementRequests.find(key);
    if (it == gReplacementRequests.end()) {
        if (gReplacementRequests.size() >= kReplacementFontsKept) gReplacementRequests.clear();
        it = gReplacementRequests.emplace(key, std::make_unique<ReplacementRequest>()).first;
        replacementCandidates(font, *it->second);
    }
    return *it->second;
}

}  // namespace

std::shared_ptr<const Face> boxFaceOf(const QRawFont& font) {
    if (isLastResort(font)) return nullptr;
    if (std::shared_ptr<const Face> own = faceOf(font); own && drawsGlyph(*own, 0)) return own;
    QMutexLocker lock(&gReplacementLock);
    ReplacementRequest& request = replacementRequestOf(font);
    if (!request.boxAsked) {
        request.box = replacementFindBox(request);
        request.boxAsked = true;
    }
    return request.box;
}

std::shared_ptr<const Face> replacementOf(const QRawFont& font, char32_t character) {
    if (isLastResort(font)) return nullptr;
    QMutexLocker lock(&gReplacementLock);
    ReplacementRequest& request = replacementRequestOf(font);
    const auto known = request.answers.constFind(character);
    if (known != request.answers.constEnd()) return *known;
    if (request.answers.size() >= kReplacementAnswersKept) request.answers.clear();
    std::shared_ptr<const Face> face = replacementFind(request, character);
    request.answers.insert(character, face);
    return face;
}

}  // namespace FontSubset
