/*
 * Looks up font files and font directories through fontconfig. find lists the faces of one family
 * and scores them against the wanted style, while isInFontFolder compares a path with the result
 * of folders. Both sides of that comparison go through fcCanonical, so symbolic links don't hide a
 * match.
 */
#include "platform/FontFiles.h"

#include <QDir>
#include <QFileInfo>
#include <fontconfig/fontconfig.h>

#include <climits>
#include <cstdlib>

namespace {

struct FcFamilyFace {
    QString file;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

QString fcCanonical(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty for a file that doesn't exist; the cleaned path then stands in.
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

}  // namespace

namespace FontFiles {

QString find(const QString& family, bool bold, bool italic) {
    if (family.trimmed().isEmpty() || !FcInit()) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_WEIGHT, FC_SLANT, FC_FONTFORMAT, nullptr);
    // Listing returns just the fonts that match the pattern, whereas fontconfig's matching call
    // would substitute another family.
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    const int wantWeight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    const int wantSlant = italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
    QString best;
    int bestScore = INT_MAX;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        FcChar8* format = nullptr;
        // A face that reports no format is kept; one that reports something other than TrueType is
        // skipped.
        if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
            QString::fromUtf8(reinterpret_cast<const char*>(format)).compare("TrueType", Qt::CaseInsensitive) != 0)
            continue;
        FcFamilyFace face;
        face.file = QString::fromUtf8(reinterpret_cast<const char*>(file));
        // If a face lacks either property, the regular or roman default in the struct stays.
        FcPatternGetInteger(font, FC_WEIGHT, 0, &face.weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &face.slant);
        // Slant counts fourfold: a face 10 slant units off scores 40, the same as one 40 weight
        // units off. Equal scores go to the path that sorts first, so the listing order doesn't
        // matter.
        const int score = std::abs(face.weight - wantWeight) + 4 * std::abs(face.slant - wantSlant);
        if (score < bestScore || (score == bestScore && face.file < best)) {
            bestScore = score;
            best = face.file;
        }
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return best;
}

QStringList folders() {
    QStringList result;
    if (!FcInit()) return result;
    FcStrList* dirs = FcConfigGetFontDirs(nullptr);
    if (!dirs) return result;
    while (FcChar8* dir = FcStrListNext(dirs)) result << fcCanonical(QString::fromUtf8(reinterpret_cast<const char*>(dir)));
    FcStrListDone(dirs);
    // Directories linked to one another resolve to the same path, which would otherwise appear
    // twice.
    result.removeDuplicates();
    return result;
}

bool isInFontFolder(const QString& path) {
    const QString file = fcCanonical(path);
    if (file.isEmpty()) return false;
    for (const QString& folder : folders())
        if (file.startsWith(folder + QLatin1Char('/'))) return true;
    return false;
}

}  // namespace FontFiles
