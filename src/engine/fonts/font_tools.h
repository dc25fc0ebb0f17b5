#pragma once

#include <fontconfig/fontconfig.h>
#include <hb-subset.h>

namespace kakiro {

// What embedding a font needs besides MuPDF's own HarfBuzz: fontconfig to
// find the font, HarfBuzz's subsetter to cut it down. Only a template that
// embeds its font uses them, so they are loaded then, not at every start:
// a plain fill starts without them.
struct FontTools {
    // fontconfig
    decltype(&FcPatternCreate) pattern_create;
    decltype(&FcPatternAddString) pattern_add_string;
    decltype(&FcObjectSetBuild) object_set_build;
    decltype(&FcFontList) font_list;
    decltype(&FcPatternGetInteger) pattern_get_integer;
    decltype(&FcPatternGetString) pattern_get_string;
    decltype(&FcFontSetDestroy) font_set_destroy;
    decltype(&FcObjectSetDestroy) object_set_destroy;
    decltype(&FcPatternDestroy) pattern_destroy;
    // harfbuzz-subset
    decltype(&hb_subset_preprocess) preprocess;
    decltype(&hb_subset_input_create_or_fail) input_create_or_fail;
    decltype(&hb_subset_input_glyph_set) input_glyph_set;
    decltype(&hb_subset_input_set) input_set;
    decltype(&hb_subset_input_set_flags) input_set_flags;
    decltype(&hb_subset_input_destroy) input_destroy;
    decltype(&hb_subset_plan_create_or_fail) plan_create_or_fail;
    decltype(&hb_subset_plan_old_to_new_glyph_mapping) plan_old_to_new_glyph_mapping;
    decltype(&hb_subset_plan_execute_or_fail) plan_execute_or_fail;
    decltype(&hb_subset_plan_destroy) plan_destroy;
};

// The tools, loaded on first use; null when either library is missing
// (no font is embedded then, as when none is installed).
const FontTools* font_tools();

}  // namespace kakiro
