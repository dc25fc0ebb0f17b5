#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <set>

struct hb_face_t;
struct hb_font_t;

namespace kakiro {

// The Japanese Gothic a filled form carries when it embeds its font: BIZ
// UDGothic, else IPAexGothic, as fontconfig finds them. A font whose
// licence forbids embedding (its OS/2 fsType says restricted) is not used.
class EmbeddedFace {
public:
    // The face, loaded once per process; null when none is installed.
    static const EmbeddedFace* find();

    ~EmbeddedFace();
    EmbeddedFace(const EmbeddedFace&) = delete;
    EmbeddedFace& operator=(const EmbeddedFace&) = delete;

    // The font's own glyph for a character; absent when it has none.
    std::optional<unsigned> glyph(char32_t c) const;
    // A glyph's advance in thousandths of an em.
    double advance(unsigned glyph) const;
    // The advance of `text` at `size` points; every character must have a glyph.
    double width(const QString& text, double size) const;
    // The characters of `text` the font has no glyph for, each once.
    QString missing(const QString& text) const;

    // The font file cut down to `glyphs` (and the empty glyph 0), without
    // hinting or layout tables, and the number each glyph has in it; an
    // empty file when it cannot be made.
    struct Subset {
        QByteArray file;
        std::map<unsigned, unsigned> glyphs;  // the whole font's number to the subset's
    };
    Subset subset(const std::set<unsigned>& glyphs) const;

    const QString& postscript_name() const { return postscript_name_; }
    // The family as fontconfig (and so Qt) knows it.
    const QString& family() const { return family_; }
    // In thousandths of an em, as a font descriptor gives them.
    struct Metrics {
        int ascent = 880;
        int descent = -120;
        int x_min = 0;
        int y_min = -120;
        int x_max = 1000;
        int y_max = 880;
    };
    const Metrics& metrics() const { return metrics_; }

private:
    EmbeddedFace(QString family, QByteArray bytes, hb_face_t* face);

    QByteArray bytes_;
    hb_face_t* face_;
    hb_font_t* font_;
    unsigned units_per_em_;
    QString postscript_name_;
    QString family_;
    Metrics metrics_;
};

}  // namespace kakiro
