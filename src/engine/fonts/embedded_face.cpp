/*
 * Finds an installed Japanese font that may be embedded, measures text in it and cuts it down to
 * the glyphs a PDF needs. EmbeddedFace::find searches once per process and keeps the outcome, so
 * all callers share one face, or get null when no family qualifies or the font tools did not load.
 * Measurements are in thousandths of an em, whatever units the font uses. The glyph numbers that
 * subset takes are those of the full font, and its result maps them to the numbers in the smaller
 * file.
 */
#include "engine/fonts/embedded_face.h"

#include <QFile>

#include <hb-ot.h>
#include <hb.h>

#include <memory>

#include "engine/fonts/font_tools.h"

namespace kakiro {
namespace {

// In order of preference: made for legibility, then the common fallback.
constexpr const char* FAMILIES[] = {"BIZ UDGothic", "IPAexGothic"};

// The file of the regular face of `family`; empty when it is not installed.
QString font_file(const FontTools& fc, const char* family) {
    FcPattern* pattern = fc.pattern_create();
    fc.pattern_add_string(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // Only these three properties are requested, so the loop below can read no others from the
    // listed fonts.
    FcObjectSet* wanted = fc.object_set_build(FC_FILE, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* fonts = fc.font_list(nullptr, pattern, wanted);
    QString found;
    for (int i = 0; fonts && i < fonts->nfont && found.isEmpty(); ++i) {
        int weight = 0;
        int slant = 0;
        FcChar8* file = nullptr;
        // A property that cannot be read stays 0. That equals the roman slant but not the regular
        // weight, so a font without a plain weight is passed over.
        fc.pattern_get_integer(fonts->fonts[i], FC_WEIGHT, 0, &weight);
        fc.pattern_get_integer(fonts->fonts[i], FC_SLANT, 0, &slant);
        // The path belongs to the font set, so it is copied into a QString before the set is
        // destroyed.
        if (weight == FC_WEIGHT_REGULAR && slant == FC_SLANT_ROMAN &&
            fc.pattern_get_string(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            found = QFile::decodeName(reinterpret_cast<const char*>(file));
    }
    if (fonts) fc.font_set_destroy(fonts);
    fc.object_set_destroy(wanted);
    fc.pattern_destroy(pattern);
    return found;
}

quint16 u16(const char* at) {
    // Font tables store the high byte first. The casts to quint8 stop a byte above 0x7F from being
    // sign-extended: FF EC reads as 0xFFEC, which s16 turns into -20.
    return quint16((quint8(at[0]) << 8) | quint8(at[1]));
}

qint16 s16(const char* at) {
    return qint16(u16(at));
}

// A table's bytes; empty when the font lacks it.
QByteArray table(hb_face_t* face, hb_tag_t tag) {
    hb_blob_t* blob = hb_face_reference_table(face, tag);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // Copies the bytes, so the result stays valid after the blob is released.
    QByteArray bytes(data, qsizetype(length));
    hb_blob_destroy(blob);
    return bytes;
}

// The OS/2 table's fsType: bit 1 alone is "restricted licence embedding".
bool allows_embedding(hb_face_t* face) {
    constexpr quint16 RESTRICTED = 0x0002;
    const QByteArray os2 = table(face, HB_TAG('O', 'S', '/', '2'));
    // fsType fills bytes 8 and 9; a font whose table is absent or ends before them counts as
    // embeddable.
    if (os2.size() < 10) return true;
    // Only the low four bits are compared, and as a whole: 0x0002 is refused, while 0x0006, which
    // grants another permission as well, passes.
    return (u16(os2.constData() + 8) & 0x000F) != RESTRICTED;
}

}  // namespace

// Takes over the caller's reference to `face`, which the destructor releases, and keeps `bytes`
// because the face may read from that buffer.
EmbeddedFace::EmbeddedFace(QString family, QByteArray bytes, hb_face_t* face)
    : bytes_(std::move(bytes)), face_(face), font_(hb_font_create(face)), units_per_em_(hb_face_get_upem(face)) {
    hb_font_make_immutable(font_);
    family_ = std::move(family);
    char name[128] = {};
    unsigned size = sizeof name;
    // The buffer starts zeroed, so a font without this name leaves it empty and gets the fallback
    // name below.
    hb_ot_name_get_utf8(face_, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name);
    postscript_name_ = QString::fromUtf8(name).isEmpty() ? QStringLiteral("JapaneseGothic") : QString::fromUtf8(name);
    // Converts font units to thousandths of an em, cutting off the fraction: with 2048 units per
    // em, 1802 becomes 879.
    const auto scaled = [this](double units) { return int(units * 1000 / units_per_em_); };
    const QByteArray head = table(face_, HB_TAG('h', 'e', 'a', 'd'));
    // The last of the four bounding box values ends at byte 44. A shorter table leaves the default
    // metrics, and ascent and descent are carried over for the step below to set.
    if (head.size() >= 44)
        metrics_ = {metrics_.ascent, metrics_.descent, scaled(s16(head.constData() + 36)), scaled(s16(head.constData() + 38)),
                    scaled(s16(head.constData() + 40)), scaled(s16(head.constData() + 42))};
    hb_font_extents_t extents{};
    if (hb_font_get_h_extents(font_, &extents)) {
        metrics_.ascent = scaled(extents.ascender);
        metrics_.descent = scaled(extents.descender);
    }
}

EmbeddedFace::~EmbeddedFace() {
    hb_font_destroy(font_);
    hb_face_destroy(face_);
}

const EmbeddedFace* EmbeddedFace::find() {
    // The static makes the search run once, even with several threads calling. A failed search is
    // kept too, so a font installed later is found only after a restart.
    static const std::unique_ptr<const EmbeddedFace> found = []() -> std::unique_ptr<const EmbeddedFace> {
        const FontTools* tools = font_tools();
        if (!tools) return nullptr;
        for (const char* family : FAMILIES) {
            QFile file(font_file(*tools, family));
            if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) continue;
            QByteArray bytes = file.readAll();
            // The blob points into `bytes` without copying, so that buffer must outlive any face
            // reading it. Moving the QByteArray into the EmbeddedFace below keeps the same buffer.
            hb_blob_t* blob = hb_blob_create(bytes.constData(), unsigned(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
            hb_face_t* face = hb_face_create(blob, 0);
            hb_blob_destroy(blob);
            // HarfBuzz returns an empty face rather than null for data it cannot read, hence the
            // glyph count. Either failure moves on to the next family.
            if (hb_face_get_glyph_count(face) == 0 || !allows_embedding(face)) {
                hb_face_destroy(face);
                continue;
            }
            // What every subset works out about the whole font, worked out
            // once: a subset then takes a twentieth of the time.
            hb_face_t* prepared = tools->preprocess(face);
            hb_face_destroy(face);
            return std::unique_ptr<const EmbeddedFace>(new EmbeddedFace(QString::fromLatin1(family), std::move(bytes), prepared));
        }
        return nullptr;
    }();
    return found.get();
}

std::optional<unsigned> EmbeddedFace::glyph(char32_t c) const {
    hb_codepoint_t glyph = 0;
    // Glyph 0 is the font's "missing character" shape, so a character mapped to it counts as
    // absent.
    if (!hb_font_get_nominal_glyph(font_, c, &glyph) || glyph == 0) return std::nullopt;
    return unsigned(glyph);
}

double EmbeddedFace::advance(unsigned glyph) const {
    // The font's scale is left at its default, the units per em, so HarfBuzz answers in font
    // units: 1024 of 2048 becomes 500.
    return double(hb_font_get_glyph_h_advance(font_, glyph)) * 1000 / units_per_em_;
}

double EmbeddedFace::width(const QString& text, double size) const {
    double thousandths = 0;
    // Going through UCS-4 counts a surrogate pair as one character. One the font lacks takes the
    // width of glyph 0.
    for (const char32_t c : text.toUcs4()) thousandths += advance(glyph(c).value_or(0));
    return thousandths * size / 1000;
}

QString EmbeddedFace::missing(const QString& text) const {
    QString lacking;
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        // Lists each lacking character once, in order of first appearance.
        if (!glyph(c) && !lacking.contains(character)) lacking += character;
    }
    return lacking;
}

EmbeddedFace::Subset EmbeddedFace::subset(const std::set<unsigned>& glyphs) const {
    const FontTools& hb = *font_tools();  // there is a face, so the tools were loaded
    hb_subset_input_t* input = hb.input_create_or_fail();
    if (!input) return {};
    hb_set_t* kept = hb.input_glyph_set(input);
    // Glyph 0 must stay at the front of a font, even when no text uses it.
    hb_set_add(kept, 0);
    for (const unsigned glyph : glyphs) hb_set_add(kept, glyph);
    // A PDF reader draws a CIDFontType2's glyphs by number (its
    // /CIDToGIDMap): the character map, shaping tables and hinting are dead
    // weight there, and working them out is most of the time a subset takes.
    hb_set_t* dropped = hb.input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const hb_tag_t tag : {HB_TAG('c', 'm', 'a', 'p'), HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'),
                               HB_TAG('G', 'D', 'E', 'F'), HB_TAG('v', 'h', 'e', 'a'), HB_TAG('v', 'm', 't', 'x'),
                               HB_TAG('V', 'O', 'R', 'G')})
        hb_set_add(dropped, tag);
    hb.input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING);
    hb_subset_plan_t* plan = hb.plan_create_or_fail(face_, input);
    hb.input_destroy(input);
    if (!plan) return {};
    Subset subset;
    const hb_map_t* numbers = hb.plan_old_to_new_glyph_mapping(plan);
    // The map belongs to the plan, so it is read before the plan is destroyed. Kept glyphs are
    // renumbered without gaps: 5 and 900, if built from no other glyphs, become 1 and 2 after
    // glyph 0.
    for (const unsigned glyph : glyphs) subset.glyphs[glyph] = hb_map_get(numbers, glyph);
    // If this step fails, `file` stays empty although the glyph numbers are already filled in.
    if (hb_face_t* cut = hb.plan_execute_or_fail(plan)) {
        hb_blob_t* blob = hb_face_reference_blob(cut);
        unsigned length = 0;
        const char* data = hb_blob_get_data(blob, &length);
        subset.file = QByteArray(data, qsizetype(length));
        hb_blob_destroy(blob);
        hb_face_destroy(cut);
    }
    hb.plan_destroy(plan);
    return subset;
}

}  // namespace kakiro
