#include "engine/pdf/near_text_run.h"

#include <cmath>
#include <vector>

namespace kakiro::pdf {
namespace {

// The callbacks below run inside MuPDF, between its setjmp and longjmp:
// they hold no C++ objects and throw nothing.

// A glyph's box lies within two ems of its baseline, as the near device takes it.
constexpr float MARGIN_EMS = 2;
constexpr int MOST_SAVED = 64;

// The first pass: where each text object's lines stand.
struct Survey {
    pdf_processor super;
    fz_rect area;
    fz_matrix ctm;
    fz_matrix saved[MOST_SAVED];
    int depth;
    int unsaved;  // q past the saved matrices
    fz_matrix line;  // the text line matrix
    float size;
    float leading;
    float rise;
    int odd_font;  // Type 3 glyphs or vertical writing: where they land is not followed
    int objects;   // text objects begun
    int current;   // the one open, -1 for none
    int near;      // it has a line near the area, or one not followed
    unsigned char* far;
    int capacity;
};

Survey* survey_of(pdf_processor* proc) {
    return reinterpret_cast<Survey*>(proc);
}

bool tiny(float part, float whole) {
    return std::fabs(part) <= 1e-6f * whole;
}

// Whether a line starting at the text line matrix can place a glyph near the area.
bool line_near(const Survey& s) {
    if (s.odd_font) return true;
    const fz_matrix m = fz_concat(s.line, s.ctm);
    const float scale = std::fabs(m.a) + std::fabs(m.b) + std::fabs(m.c) + std::fabs(m.d);
    if (tiny(m.b, scale)) {  // the baseline runs across the page: its height says
        const float y = s.rise * m.d + m.f;
        const float reach = MARGIN_EMS * std::fabs(s.size * m.d) + 1;
        return y >= s.area.y0 - reach && y <= s.area.y1 + reach;
    }
    if (tiny(m.a, scale)) {  // a turned page: the baseline runs down it
        const float x = s.rise * m.c + m.e;
        const float reach = MARGIN_EMS * std::fabs(s.size * m.c) + 1;
        return x >= s.area.x0 - reach && x <= s.area.x1 + reach;
    }
    return true;
}

void survey_show(pdf_processor* proc) {
    Survey* s = survey_of(proc);
    if (line_near(*s)) s->near = 1;
}

void survey_q(fz_context*, pdf_processor* proc) {
    Survey* s = survey_of(proc);
    if (s->depth < MOST_SAVED)
        s->saved[s->depth++] = s->ctm;
    else
        ++s->unsaved;
}

void survey_Q(fz_context*, pdf_processor* proc) {
    Survey* s = survey_of(proc);
    if (s->unsaved > 0)
        --s->unsaved;
    else if (s->depth > 0)
        s->ctm = s->saved[--s->depth];
}

void survey_cm(fz_context*, pdf_processor* proc, float a, float b, float c, float d, float e, float f) {
    Survey* s = survey_of(proc);
    s->ctm = fz_concat(fz_make_matrix(a, b, c, d, e, f), s->ctm);
}

void survey_BT(fz_context*, pdf_processor* proc) {
    Survey* s = survey_of(proc);
    s->line = fz_identity;
    s->near = 0;
    s->current = s->objects++;
}

// An object never ended is run whole.
void survey_ET(fz_context*, pdf_processor* proc) {
    Survey* s = survey_of(proc);
    if (s->current >= 0 && s->current < s->capacity) s->far[s->current] = !s->near;
    s->current = -1;
}

void survey_Tf(fz_context*, pdf_processor* proc, const char*, pdf_font_desc* font, float size) {
    Survey* s = survey_of(proc);
    s->size = size;
    s->odd_font = !font || !font->font || font->font->t3procs || font->wmode;
}

void survey_TL(fz_context*, pdf_processor* proc, float leading) {
    survey_of(proc)->leading = leading;
}

void survey_Ts(fz_context*, pdf_processor* proc, float rise) {
    survey_of(proc)->rise = rise;
}

void survey_Td(fz_context*, pdf_processor* proc, float tx, float ty) {
    Survey* s = survey_of(proc);
    s->line = fz_concat(fz_translate(tx, ty), s->line);
}

void survey_TD(fz_context* ctx, pdf_processor* proc, float tx, float ty) {
    survey_of(proc)->leading = -ty;
    survey_Td(ctx, proc, tx, ty);
}

void survey_Tm(fz_context*, pdf_processor* proc, float a, float b, float c, float d, float e, float f) {
    survey_of(proc)->line = fz_make_matrix(a, b, c, d, e, f);
}

void survey_Tstar(fz_context* ctx, pdf_processor* proc) {
    survey_Td(ctx, proc, 0, -survey_of(proc)->leading);
}

void survey_Tj(fz_context*, pdf_processor* proc, char*, size_t) {
    survey_show(proc);
}

void survey_TJ(fz_context*, pdf_processor* proc, pdf_obj*) {
    survey_show(proc);
}

void survey_squote(fz_context* ctx, pdf_processor* proc, char*, size_t) {
    survey_Tstar(ctx, proc);
    survey_show(proc);
}

void survey_dquote(fz_context* ctx, pdf_processor* proc, float, float, char*, size_t) {
    survey_squote(ctx, proc, nullptr, 0);
}

pdf_processor* new_survey(fz_context* ctx, fz_matrix ctm, fz_rect area, unsigned char* far, int capacity) {
    auto* s = static_cast<Survey*>(pdf_new_processor(ctx, sizeof(Survey)));
    s->super.usage = "View";  // the run's: hidden optional content is left out alike
    s->super.op_q = survey_q;
    s->super.op_Q = survey_Q;
    s->super.op_cm = survey_cm;
    s->super.op_BT = survey_BT;
    s->super.op_ET = survey_ET;
    s->super.op_Tf = survey_Tf;
    s->super.op_TL = survey_TL;
    s->super.op_Ts = survey_Ts;
    s->super.op_Td = survey_Td;
    s->super.op_TD = survey_TD;
    s->super.op_Tm = survey_Tm;
    s->super.op_Tstar = survey_Tstar;
    s->super.op_Tj = survey_Tj;
    s->super.op_TJ = survey_TJ;
    s->super.op_squote = survey_squote;
    s->super.op_dquote = survey_dquote;
    s->area = area;
    s->ctm = ctm;
    s->line = fz_identity;
    s->current = -1;
    s->far = far;
    s->capacity = capacity;
    return &s->super;
}

// The second pass: MuPDF's run, its text operators passed on except in
// the text objects the survey found far.
struct NearRun {
    void (*BT)(fz_context*, pdf_processor*);
    void (*ET)(fz_context*, pdf_processor*);
    void (*Tj)(fz_context*, pdf_processor*, char*, size_t);
    void (*TJ)(fz_context*, pdf_processor*, pdf_obj*);
    void (*squote)(fz_context*, pdf_processor*, char*, size_t);
    void (*dquote)(fz_context*, pdf_processor*, float, float, char*, size_t);
    void (*Do_form)(fz_context*, pdf_processor*, const char*, pdf_obj*, pdf_obj*);
    const unsigned char* far;
    int capacity;
    int objects;  // text objects of the page's own content begun
    int forms;    // inside a form XObject, whose text objects are all run
    int skipping;
};

thread_local NearRun* near_run = nullptr;

bool skipping() {
    return near_run->skipping && near_run->forms == 0;
}

void run_BT(fz_context* ctx, pdf_processor* proc) {
    if (near_run->forms == 0) {
        near_run->skipping = near_run->objects < near_run->capacity && near_run->far[near_run->objects];
        ++near_run->objects;
    }
    near_run->BT(ctx, proc);
}

void run_ET(fz_context* ctx, pdf_processor* proc) {
    if (near_run->forms == 0) near_run->skipping = 0;
    near_run->ET(ctx, proc);
}

void run_Tj(fz_context* ctx, pdf_processor* proc, char* str, size_t len) {
    if (!skipping()) near_run->Tj(ctx, proc, str, len);
}

void run_TJ(fz_context* ctx, pdf_processor* proc, pdf_obj* array) {
    if (!skipping()) near_run->TJ(ctx, proc, array);
}

void run_squote(fz_context* ctx, pdf_processor* proc, char* str, size_t len) {
    if (!skipping()) near_run->squote(ctx, proc, str, len);
}

// Its spacings outlast the text object; the line it moves to does not.
void run_dquote(fz_context* ctx, pdf_processor* proc, float aw, float ac, char* str, size_t len) {
    if (!skipping()) return near_run->dquote(ctx, proc, aw, ac, str, len);
    proc->op_Tw(ctx, proc, aw);
    proc->op_Tc(ctx, proc, ac);
}

void run_Do_form(fz_context* ctx, pdf_processor* proc, const char* name, pdf_obj* form, pdf_obj* resources) {
    ++near_run->forms;
    near_run->Do_form(ctx, proc, name, form, resources);
    --near_run->forms;
}

void install(pdf_processor* proc, NearRun& run) {
    run.BT = proc->op_BT;
    run.ET = proc->op_ET;
    run.Tj = proc->op_Tj;
    run.TJ = proc->op_TJ;
    run.squote = proc->op_squote;
    run.dquote = proc->op_dquote;
    run.Do_form = proc->op_Do_form;
    proc->op_BT = run_BT;
    proc->op_ET = run_ET;
    proc->op_Tj = run_Tj;
    proc->op_TJ = run_TJ;
    proc->op_squote = run_squote;
    proc->op_dquote = run_dquote;
    proc->op_Do_form = run_Do_form;
}

// The page's transform, as MuPDF runs its content.
fz_matrix page_ctm(fz_context* ctx, pdf_page* page) {
    fz_rect mediabox;
    fz_matrix ctm;
    pdf_page_transform(ctx, page, &mediabox, &ctm);
    return ctm;
}

}  // namespace

bool run_page_near(const PageData& page, fz_device* dev, fz_rect area) {
    fz_context* ctx = page.ctx();
    pdf_document* doc = page.document->doc.get();
    pdf_obj* resources = call(ctx, pdf_page_resources, page.pdf());
    pdf_obj* contents = call(ctx, pdf_page_contents, page.pdf());
    const fz_matrix ctm = call(ctx, page_ctm, page.pdf());

    std::vector<unsigned char> far(size_t(4096), 0);
    const ProcessorHandle survey(page.page.context(), call(ctx, new_survey, ctm, area, far.data(), int(far.size())));
    try {
        call(ctx, pdf_process_contents, survey.get(), doc, resources, contents, static_cast<fz_cookie*>(nullptr));
    } catch (const PdfError&) {
        return false;
    }
    const int surveyed = survey_of(survey.get())->objects;

    NearRun run{};
    run.far = far.data();
    run.capacity = int(far.size());
    const ProcessorHandle runner(page.page.context(),
                                 call(ctx, pdf_new_run_processor, dev, ctm, "View", static_cast<pdf_gstate*>(nullptr),
                                      static_cast<fz_default_colorspaces*>(nullptr), static_cast<fz_cookie*>(nullptr)));
    install(runner.get(), run);
    near_run = &run;
    try {
        call(ctx, pdf_process_contents, runner.get(), doc, resources, contents, static_cast<fz_cookie*>(nullptr));
        call(ctx, pdf_close_processor, runner.get());
    } catch (const PdfError&) {
        near_run = nullptr;
        return false;
    }
    near_run = nullptr;
    if (run.objects != surveyed) return false;
    call(ctx, fz_run_page_annots, page.page.get(), dev, fz_identity, static_cast<fz_cookie*>(nullptr));
    call(ctx, fz_run_page_widgets, page.page.get(), dev, fz_identity, static_cast<fz_cookie*>(nullptr));
    return true;
}

}  // namespace kakiro::pdf
