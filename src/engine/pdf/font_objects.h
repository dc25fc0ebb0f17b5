#pragma once

// Internal to src/engine/pdf: the font dictionaries our text refers to.

#include "engine/pdf/handles.h"

namespace kakiro::pdf {

// Helvetica as a simple font, standard widths, not embedded.
ObjHandle add_helvetica(const DocumentData& document);

// MuPDF's Japanese font (a Gothic face) as a Type0 font over Adobe-Japan1,
// UTF-16 encoded, not embedded; every glyph one em wide. Built directly:
// MuPDF's own pdf_add_cjk_font loads and digests the whole font file on
// every call.
ObjHandle add_japanese(const DocumentData& document);

// The embedded face as a Type0 font, Identity-H, over a CIDFontType2 whose
// codes are numbered in order of first use; its font file, code-to-glyph
// map, widths and /ToUnicode come at save, from finish_embedded.
ObjHandle add_embedded(const DocumentData& document, const EmbeddedFace& face);

// Writes the embedded font's file cut down to the glyphs written, its
// code-to-glyph map, widths and /ToUnicode map, under a subset name of
// its glyphs.
void finish_embedded(const DocumentData& document);

// Rewrites the Japanese font's /ToUnicode map to cover every character of
// document.japanese_chars, so that search and copy return the text written.
void update_japanese_to_unicode(const DocumentData& document);

}  // namespace kakiro::pdf
