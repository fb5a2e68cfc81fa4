#include "platform/fonts/FontSubset.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QRawFont>

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <list>
#include <map>

namespace FontSubset {

// The face as one sfnt in memory (HarfBuzz's table directory over the tables Qt gave), and a
// font at the face's own units for shaping.
class Face {
public:
    Face(hb_face_t* face, bool cff) : mFace(face), mCff(cff) {
        mFont = hb_font_create(mFace);
        hb_font_make_immutable(mFont);
    }
    ~Face() {
        hb_font_destroy(mFont);
        hb_face_destroy(mFace);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    hb_face_t* face() const { return mFace; }
    hb_font_t* font() const { return mFont; }
    bool cff() const { return mCff; }

private:
    hb_face_t* mFace;
    hb_font_t* mFont;
    bool mCff;
};

namespace {

// What a document needs of a font: the outlines and metrics, the character map, and the
// layout tables shaping reads. Variation tables stay out: a document shows one instance.
constexpr const char* kSubsetTables[] = {"head", "hhea", "hmtx", "maxp", "loca", "glyf", "CFF ", "VORG", "cmap", "post",
                                   "name", "OS/2", "cvt ", "fpgm", "prep", "gasp", "GSUB", "GPOS", "GDEF", "kern",
                                   "vhea", "vmtx"};
// Tables the subset leaves out: shaping is done when the document is written, and the
// layout tables would only pull more glyphs in.
constexpr const char* kSubsetDropped[] = {"GSUB", "GPOS", "GDEF", "kern", "morx", "kerx", "JSTF", "BASE",
                                    "MATH", "vhea", "vmtx", "VORG", "DSIG", "hdmx", "LTSH", "VDMX"};

hb_tag_t subsetTagOf(const char* name) { return HB_TAG(name[0], name[1], name[2], name[3]); }

void subsetReleaseBytes(void* data) { delete static_cast<QByteArray*>(data); }

hb_blob_t* subsetBlobOf(QByteArray bytes) {
    auto* held = new QByteArray(std::move(bytes));
    return hb_blob_create(held->constData(), static_cast<unsigned int>(held->size()), HB_MEMORY_MODE_READONLY, held,
                          subsetReleaseBytes);
}

// The face of a font's tables, built anew from what tableOf gives for each name (empty
// bytes for a table the font lacks). Null without "head", or without outlines to embed.
template <typename TableOf>
std::shared_ptr<const Face> subsetBuildFace(TableOf&& tableOf) {
    hb_face_t* builder = hb_face_builder_create();
    bool glyf = false, cff = false, head = false;
    for (const char* name : kSubsetTables) {
        QByteArray table = tableOf(name);
        if (table.isEmpty()) continue;
        const QByteArray tag(name);
        glyf = glyf || tag == "glyf";
        cff = cff || tag == "CFF ";
        head = head || tag == "head";
        hb_blob_t* blob = subsetBlobOf(std::move(table));
        hb_face_builder_add_table(builder, subsetTagOf(name), blob);
        hb_blob_destroy(blob);
    }
    if (!head || (!glyf && !cff)) {
        hb_face_destroy(builder);
        return nullptr;
    }
    hb_blob_t* sfnt = hb_face_reference_blob(builder);
    hb_face_destroy(builder);
    hb_face_t* face = hb_face_create(sfnt, 0);
    hb_blob_destroy(sfnt);
    if (!face || hb_face_get_glyph_count(face) == 0) {
        hb_face_destroy(face);
        return nullptr;
    }
    hb_face_make_immutable(face);
    return std::make_shared<const Face>(face, !glyf);
}

std::shared_ptr<const Face> subsetBuildFace(const QRawFont& font) {
    return subsetBuildFace([&](const char* name) { return font.fontTable(name); });
}

// A font is known again by its names and its "head" table (which carries the checksum of
// the whole file and the dates it was made).
QByteArray subsetKeyOf(const QRawFont& font, const QByteArray& head) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(font.familyName().toUtf8());
    hash.addData(QByteArrayView("\x1f"));
    hash.addData(font.styleName().toUtf8());
    hash.addData(QByteArrayView("\x1f"));
    hash.addData(head);
    hash.addData(font.fontTable("maxp"));
    return hash.result();
}

// The faces met last; a face stays alive while a caller holds it.
constexpr size_t kSubsetKeptFaces = 8;
QMutex gSubsetFacesLock;
std::list<std::pair<QByteArray, std::shared_ptr<const Face>>> gSubsetFaces;

// The script of a character for splitting a text into shaping runs; marks, joiners and
// common characters (digits, blanks, punctuation) go with the run around them.
QChar::Script subsetScriptOf(char32_t c) {
    const QChar::Script s = QChar::script(c);
    return s == QChar::Script_Common || s == QChar::Script_Inherited ? QChar::Script_Unknown : s;
}

// The face kept under key, or the one build makes (kept when there is one).
template <typename Build>
std::shared_ptr<const Face> subsetKeptFace(const QByteArray& key, Build&& build) {
    {
        QMutexLocker lock(&gSubsetFacesLock);
        for (auto it = gSubsetFaces.begin(); it != gSubsetFaces.end(); ++it)
            if (it->first == key) {
                gSubsetFaces.splice(gSubsetFaces.begin(), gSubsetFaces, it);
                return gSubsetFaces.front().second;
            }
    }
    std::shared_ptr<const Face> face = build();
    if (!face) return nullptr;
    QMutexLocker lock(&gSubsetFacesLock);
    gSubsetFaces.emplace_front(key, face);
    while (gSubsetFaces.size() > kSubsetKeptFaces) gSubsetFaces.pop_back();
    return face;
}

bool subsetHasTable(const QRawFont& font, const char* name) { return !font.fontTable(name).isEmpty(); }

}  // namespace

bool isLastResort(const QRawFont& font) {
    // Qt's last resort for a script no installed font covers draws boxes: its engine calls
    // itself valid but holds no font data and no style, and asking it for its family crashes.
    return !font.isValid() || (font.fontTable("head").isEmpty() && font.styleName().isEmpty());
}

bool isPictureOnly(const QRawFont& font) {
    if (!font.isValid()) return false;
    const QByteArray head = font.fontTable("head");
    if (head.isEmpty()) return false;
    // Asked once per face: the answer copies whole tables of outlines or pictures.
    static QMutex lock;
    static QHash<QByteArray, bool> known;
    const QByteArray key = subsetKeyOf(font, head);
    {
        QMutexLocker locked(&lock);
        const auto found = known.constFind(key);
        if (found != known.constEnd()) return *found;
    }
    const bool pictures =
        !(subsetHasTable(font, "glyf") || subsetHasTable(font, "CFF ") || subsetHasTable(font, "CFF2")) &&
        (subsetHasTable(font, "CBDT") || subsetHasTable(font, "sbix") || subsetHasTable(font, "EBDT"));
    QMutexLocker locked(&lock);
    if (known.size() >= 64) known.clear();
    known.insert(key, pictures);
    return pictures;
}

std::shared_ptr<const Face> faceOf(const QRawFont& font) {
    if (!font.isValid()) return nullptr;
    // Only a font with tables is looked at any further (see isLastResort).
    const QByteArray head = font.fontTable("head");
    if (head.isEmpty()) return nullptr;
    return subsetKeptFace(subsetKeyOf(font, head), [&] { return subsetBuildFace(font); });
}

std::shared_ptr<const Face> faceOfFile(const QString& path, int index) {
    const QFileInfo info(path);
    if (!info.isFile() || index < 0) return nullptr;
    // A file is known again by its path, its face and its size and date.
    const QByteArray key = "file\x1f" + path.toUtf8() + '\x1f' + QByteArray::number(index) + '\x1f' +
                           QByteArray::number(info.size()) + '\x1f' +
                           QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    return subsetKeptFace(key, [&]() -> std::shared_ptr<const Face> {
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(QFile::encodeName(path).constData());
        if (!blob) return nullptr;
        hb_face_t* file = hb_face_create(blob, unsigned(index));
        hb_blob_destroy(blob);
        std::shared_ptr<const Face> face = subsetBuildFace([&](const char* name) {
            hb_blob_t* table = hb_face_reference_table(file, subsetTagOf(name));
            unsigned int length = 0;
            const char* data = hb_blob_get_data(table, &length);
            QByteArray bytes = data && length > 0 ? QByteArray(data, qsizetype(length)) : QByteArray();
            hb_blob_destroy(table);
            return bytes;
        });
        hb_face_destroy(file);
        return face;
    });
}

QString familyOf(const Face& face) {
    for (hb_ot_name_id_t id : {HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY, HB_OT_NAME_ID_FONT_FAMILY}) {
        char name[128];
        unsigned int size = sizeof name;
        if (hb_ot_name_get_utf8(face.face(), id, HB_LANGUAGE_INVALID, &size, name) > 0 && size > 0)
            return QString::fromUtf8(name, qsizetype(size));
    }
    return metricsOf(face).postScriptName;
}

QString scriptNameOf(char32_t character) {
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), hb_codepoint_t(character));
    if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN ||
        script == HB_SCRIPT_INVALID)
        return QString();
    char tag[5] = {};
    hb_tag_to_string(hb_script_to_iso15924_tag(script), tag);
    const QLocale::Script known = QLocale::codeToScript(QString::fromLatin1(tag, 4));
    return known == QLocale::AnyScript ? QString::fromLatin1(tag, 4) : QLocale::scriptToString(known);
}

bool isCff(const Face& face) { return face.cff(); }

Metrics metricsOf(const Face& face) {
    Metrics m;
    m.unitsPerEm = int(hb_face_get_upem(face.face()));
    if (m.unitsPerEm <= 0) m.unitsPerEm = 1000;
    hb_position_t v = 0;
    if (hb_ot_metrics_get_position(face.font(), HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &v)) m.ascender = v;
    if (hb_ot_metrics_get_position(face.font(), HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &v)) m.descender = v;
    if (hb_ot_metrics_get_position(face.font(), HB_OT_METRICS_TAG_CAP_HEIGHT, &v)) m.capHeight = v;
    if (m.capHeight == 0) m.capHeight = m.ascender;
    m.italicAngle = double(hb_style_get_value(face.font(), HB_STYLE_TAG_SLANT_ANGLE));
    // The box and the pitch are read from the tables themselves (big-endian fields).
    auto readTable = [&](const char* name, unsigned int need, auto&& use) {
        hb_blob_t* blob = hb_face_reference_table(face.face(), subsetTagOf(name));
        unsigned int length = 0;
        const auto* data = reinterpret_cast<const unsigned char*>(hb_blob_get_data(blob, &length));
        if (data && length >= need) use(data);
        hb_blob_destroy(blob);
    };
    auto s16 = [](const unsigned char* p) { return int(int16_t(uint16_t(p[0] << 8 | p[1]))); };
    readTable("head", 44, [&](const unsigned char* p) {
        m.xMin = s16(p + 36);
        m.yMin = s16(p + 38);
        m.xMax = s16(p + 40);
        m.yMax = s16(p + 42);
    });
    readTable("post", 16, [&](const unsigned char* p) { m.fixedPitch = (p[12] | p[13] | p[14] | p[15]) != 0; });
    char name[128];
    unsigned int size = sizeof name;
    if (hb_ot_name_get_utf8(face.face(), HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name) > 0)
        m.postScriptName = QString::fromUtf8(name, qsizetype(size));
    return m;
}

int advanceOf(const Face& face, quint32 glyph) { return int(hb_font_get_glyph_h_advance(face.font(), glyph)); }

bool drawsGlyph(const Face& face, quint32 glyph) {
    hb_glyph_extents_t extents{};
    return hb_font_get_glyph_extents(face.font(), glyph, &extents) && extents.width != 0 && extents.height != 0;
}

bool isMark(const Face& face, quint32 glyph) {
    return hb_ot_layout_get_glyph_class(face.face(), glyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK;
}

quint32 glyphOf(const Face& face, char32_t character) {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(face.font(), character, &glyph) ? glyph : 0;
}

std::vector<ShapedGlyph> shape(const Face& face, const QString& text) {
    std::vector<ShapedGlyph> out;
    const auto* utf16 = reinterpret_cast<const uint16_t*>(text.utf16());
    const int size = int(std::min<qsizetype>(text.size(), 1 << 20));
    hb_buffer_t* buffer = hb_buffer_create();
    qsizetype start = 0;
    while (start < size) {
        // One run of one script (the common characters joined to it).
        QChar::Script runScript = QChar::Script_Unknown;
        qsizetype end = start;
        while (end < size) {
            char32_t c = text.at(end).unicode();
            qsizetype n = 1;
            if (text.at(end).isHighSurrogate() && end + 1 < size && text.at(end + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text.at(end), text.at(end + 1));
                n = 2;
            }
            const QChar::Script s = subsetScriptOf(c);
            if (s != QChar::Script_Unknown) {
                if (runScript == QChar::Script_Unknown) runScript = s;
                else if (s != runScript) break;
            }
            end += n;
        }
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, utf16, size, unsigned(start), int(end - start));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(face.font(), buffer, nullptr, 0);
        const bool rightToLeft = hb_buffer_get_direction(buffer) == HB_DIRECTION_RTL;
        unsigned int count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        // Each cluster runs from its own start to the next start above it (or the run's end).
        std::vector<unsigned int> starts;
        starts.reserve(count);
        for (unsigned int i = 0; i < count; ++i) starts.push_back(infos[i].cluster);
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        std::vector<bool> given(starts.size(), false);
        for (unsigned int i = 0; i < count; ++i) {
            const auto at = std::lower_bound(starts.begin(), starts.end(), infos[i].cluster);
            const size_t k = size_t(at - starts.begin());
            ShapedGlyph shaped;
            shaped.xAdvance = positions[i].x_advance;
            shaped.xOffset = positions[i].x_offset;
            shaped.yOffset = positions[i].y_offset;
            GlyphText& g = shaped.text;
            g.glyph = infos[i].codepoint;
            g.from = qsizetype(infos[i].cluster);
            g.rightToLeft = rightToLeft;
            if (!given[k]) {
                const qsizetype clusterEnd = k + 1 < starts.size() ? qsizetype(starts[k + 1]) : end;
                g.length = std::max<qsizetype>(0, clusterEnd - g.from);
                given[k] = true;
            }
            out.push_back(shaped);
        }
        start = end;
    }
    hb_buffer_destroy(buffer);
    return out;
}

std::vector<GlyphText> glyphTexts(const Face& face, const QString& text) {
    std::vector<GlyphText> out;
    for (const ShapedGlyph& g : shape(face, text)) out.push_back(g.text);
    return out;
}

Program subset(const Face& face, const std::vector<quint32>& glyphs) {
    Program program;
    program.cff = face.cff();
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) return program;
    hb_set_t* glyphSet = hb_subset_input_glyph_set(input);
    hb_set_add(glyphSet, 0);
    for (quint32 g : glyphs) hb_set_add(glyphSet, g);
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* name : kSubsetDropped) hb_set_add(dropped, subsetTagOf(name));
    // Ids kept: the document's glyph codes are the ids Qt shaped with. Hinting goes, a
    // document is scaled by its reader anyway.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING |
                                         HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
    hb_face_t* cut = hb_subset_or_fail(face.face(), input);
    hb_subset_input_destroy(input);
    if (!cut) return program;
    hb_blob_t* blob = hb_face_reference_blob(cut);
    unsigned int length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    if (data && length > 0) program.bytes = QByteArray(data, qsizetype(length));
    hb_blob_destroy(blob);
    hb_face_destroy(cut);
    return program;
}

Program whole(const Face& face) {
    Program program;
    program.cff = face.cff();
    hb_blob_t* blob = hb_face_reference_blob(face.face());
    unsigned int length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    if (data && length > 0) program.bytes = QByteArray(data, qsizetype(length));
    hb_blob_destroy(blob);
    return program;
}

}  // namespace FontSubset
