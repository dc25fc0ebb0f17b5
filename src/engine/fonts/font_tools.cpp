/*
 * Fills a table of function pointers from two libraries opened at run time. A first call to
 * font_tools() opens both, looks up each symbol by name and keeps the result; later calls hand
 * back the same table, or null if a library or symbol was absent.
 */
#include "engine/fonts/font_tools.h"

#include <dlfcn.h>

#include <optional>

namespace kakiro {
namespace {

// The cast takes its type from the field passed in, so the compiler cannot notice a name paired
// with the wrong field.
template <typename Fn>
bool find(void* library, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(dlsym(library, name));
    return fn != nullptr;
}

bool find_fontconfig(void* library, FontTools& t) {
    return find(library, "FcPatternCreate", t.pattern_create) && find(library, "FcPatternAddString", t.pattern_add_string) &&
           find(library, "FcObjectSetBuild", t.object_set_build) && find(library, "FcFontList", t.font_list) &&
           find(library, "FcPatternGetInteger", t.pattern_get_integer) &&
           find(library, "FcPatternGetString", t.pattern_get_string) && find(library, "FcFontSetDestroy", t.font_set_destroy) &&
           find(library, "FcObjectSetDestroy", t.object_set_destroy) && find(library, "FcPatternDestroy", t.pattern_destroy);
}

bool find_subsetter(void* library, FontTools& t) {
    return find(library, "hb_subset_preprocess", t.preprocess) &&
           find(library, "hb_subset_input_create_or_fail", t.input_create_or_fail) &&
           find(library, "hb_subset_input_glyph_set", t.input_glyph_set) && find(library, "hb_subset_input_set", t.input_set) &&
           find(library, "hb_subset_input_set_flags", t.input_set_flags) &&
           find(library, "hb_subset_input_destroy", t.input_destroy) &&
           find(library, "hb_subset_plan_create_or_fail", t.plan_create_or_fail) &&
           find(library, "hb_subset_plan_old_to_new_glyph_mapping", t.plan_old_to_new_glyph_mapping) &&
           find(library, "hb_subset_plan_execute_or_fail", t.plan_execute_or_fail) &&
           find(library, "hb_subset_plan_destroy", t.plan_destroy);
}

std::optional<FontTools> load() {
    // The subsetter is the same HarfBuzz's that MuPDF links, already loaded.
    void* fontconfig = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW makes an unresolved dependency fail here rather than at the first call through a
    // pointer.
    void* subsetter = dlopen("libharfbuzz-subset.so.0", RTLD_NOW | RTLD_LOCAL);
    FontTools tools{};
    // One missing symbol discards the whole table, so callers need to test only the table's
    // pointer, not its entries.
    if (!fontconfig || !subsetter || !find_fontconfig(fontconfig, tools) || !find_subsetter(subsetter, tools)) return std::nullopt;
    return tools;  // kept loaded for the rest of the process
}

}  // namespace

const FontTools* font_tools() {
    // A failure is remembered too: a library installed later is not seen until the process
    // restarts.
    static const std::optional<FontTools> loaded = load();
    return loaded ? &*loaded : nullptr;
}

}  // namespace kakiro
