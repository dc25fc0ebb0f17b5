/*
 * Filters drawing by position: text objects with a character origin near the area go on to a
 * second device, and other drawing is dropped. new_text_near_device installs five text callbacks,
 * which share the test in may_touch and then repeat the call on the target with unchanged
 * arguments. The filter takes no reference on the target, so the target must outlive it.
 */
#include "engine/pdf/text_near_device.h"

namespace kakiro::pdf {
namespace {

// These callbacks run inside MuPDF, between its setjmp and longjmp: they
// hold no C++ objects and throw nothing.

struct TextNearDevice {
    // Must stay the first member: MuPDF hands the callbacks a pointer to it, and near_device casts
    // that pointer back to the whole struct.
    fz_device super;
    fz_device* target;
    fz_rect area;
};

// Generous: a character's box lies within two ems of its origin.
constexpr float MARGIN_EMS = 2;

// One origin inside is enough to pass the whole object, distant characters included. A text
// without spans gives false.
bool may_touch(const fz_text* text, fz_matrix ctm, fz_rect area) {
    for (const fz_text_span* span = text->head; span; span = span->next) {
        // The reach follows the size of the text as drawn: a 10 point font under a doubling ctm
        // expands to 20, so the area widens by 40 on each side.
        const float reach = MARGIN_EMS * fz_matrix_expansion(fz_concat(span->trm, ctm));
        const fz_rect near = fz_expand_rect(area, reach);
        for (int i = 0; i < span->len; ++i) {
            const fz_point origin = fz_transform_point_xy(span->items[i].x, span->items[i].y, ctm);
            if (fz_is_point_inside_rect(origin, near)) return true;
        }
    }
    return false;
}

TextNearDevice* near_device(fz_device* dev) {
    return reinterpret_cast<TextNearDevice*>(dev);
}

void fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
               const float* color, float alpha, fz_color_params params) {
    TextNearDevice* d = near_device(dev);
    if (may_touch(text, ctm, d->area)) fz_fill_text(ctx, d->target, text, ctm, cs, color, alpha, params);
}

void stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke, fz_matrix ctm,
                 fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
    TextNearDevice* d = near_device(dev);
    if (may_touch(text, ctm, d->area)) fz_stroke_text(ctx, d->target, text, stroke, ctm, cs, color, alpha, params);
}

void clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor) {
    TextNearDevice* d = near_device(dev);
    if (may_touch(text, ctm, d->area)) fz_clip_text(ctx, d->target, text, ctm, scissor);
}

void clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                      fz_matrix ctm, fz_rect scissor) {
    TextNearDevice* d = near_device(dev);
    if (may_touch(text, ctm, d->area)) fz_clip_stroke_text(ctx, d->target, text, stroke, ctm, scissor);
}

void ignore_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm) {
    TextNearDevice* d = near_device(dev);
    if (may_touch(text, ctm, d->area)) fz_ignore_text(ctx, d->target, text, ctm);
}

}  // namespace

fz_device* new_text_near_device(fz_context* ctx, fz_device* target, fz_rect area) {
    fz_device* dev = call(ctx, fz_new_device_of_size, static_cast<int>(sizeof(TextNearDevice)));
    TextNearDevice* d = near_device(dev);
    d->target = target;
    d->area = area;
    // Callbacks left unset stay null, which MuPDF takes as nothing to do; that is what drops paths
    // and images.
    dev->fill_text = fill_text;
    dev->stroke_text = stroke_text;
    dev->clip_text = clip_text;
    dev->clip_stroke_text = clip_stroke_text;
    dev->ignore_text = ignore_text;
    return dev;
}

}  // namespace kakiro::pdf
