#include "engine/pdf/strict_syntax.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace kakiro::pdf {
namespace {

using StreamHandle = Handle<fz_stream, fz_drop_stream>;

struct Arity {
    const char* op;
    int operands;
};

// The operands each operator takes, as poppler counts them; operators not
// listed take any number (sc, scn...) or none.
constexpr Arity ARITIES[] = {
    {"\"", 3}, {"'", 1},   {"BDC", 2}, {"BMC", 1}, {"CS", 1}, {"DP", 2}, {"Do", 1}, {"G", 1},  {"J", 1},
    {"K", 4},  {"M", 1},   {"MP", 1},  {"RG", 3},  {"TD", 2}, {"TJ", 1}, {"TL", 1}, {"Tc", 1}, {"Td", 2},
    {"Tf", 2}, {"Tj", 1},  {"Tm", 6},  {"Tr", 1},  {"Ts", 1}, {"Tw", 1}, {"Tz", 1}, {"c", 6},  {"cm", 6},
    {"cs", 1}, {"d", 2},   {"d0", 2},  {"d1", 6},  {"g", 1},  {"gs", 1}, {"i", 1},  {"j", 1},  {"k", 4},
    {"l", 2},  {"m", 2},   {"re", 4},  {"rg", 3},  {"ri", 1}, {"sh", 1}, {"v", 4},  {"w", 1},  {"y", 4},
};

// An operator of up to three characters as one number, so that the table
// is searched by comparing numbers (every token of every page's content
// is looked up); 0 for a longer one, which no entry has.
constexpr std::uint32_t key_of(const char* op) {
    std::uint32_t key = 0;
    for (int i = 0; op[i] != 0; ++i) {
        if (i == 3) return 0;
        key = key << 8 | static_cast<unsigned char>(op[i]);
    }
    return key;
}

constexpr auto KEYED_ARITIES = [] {
    std::array<std::pair<std::uint32_t, int>, std::size(ARITIES)> keyed{};
    for (size_t i = 0; i < std::size(ARITIES); ++i) keyed[i] = {key_of(ARITIES[i].op), ARITIES[i].operands};
    return keyed;
}();

int arity(const char* op) {
    const std::uint32_t key = key_of(op);
    for (const auto& [known, operands] : KEYED_ARITIES)
        if (known == key) return operands;
    return 0;
}

bool is_white(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0;
}

// Skips an inline image's data after its ID up to and including the EI
// that stands between white space (or the end); false when there is none.
int skip_image_data(fz_context* ctx, fz_stream* in) {
    int before = ' ';
    int c = fz_read_byte(ctx, in);
    while (c != EOF) {
        if (c == 'E' && is_white(before)) {
            if (fz_read_byte(ctx, in) == 'I') {
                const int after = fz_peek_byte(ctx, in);
                if (after == EOF || is_white(after)) return 1;
            }
        }
        before = c;
        c = fz_read_byte(ctx, in);
    }
    return 0;
}

// 1 when the content reads as strict readers need, 0 when not. Plain C
// data only: MuPDF's errors unwind through it.
int follows(fz_context* ctx, fz_stream* in, pdf_lexbuf* lexbuf) {
    int open = 0;      // arrays and dictionaries open
    int operands = 0;  // complete operands since the last operator
    bool in_image_dict = false;
    for (;;) {
        const pdf_token token = pdf_lex(ctx, in, lexbuf);
        switch (token) {
        case PDF_TOK_EOF:
            return open == 0;
        case PDF_TOK_ERROR:
            return 0;
        case PDF_TOK_OPEN_ARRAY:
        case PDF_TOK_OPEN_DICT:
            ++open;
            break;
        case PDF_TOK_CLOSE_ARRAY:
        case PDF_TOK_CLOSE_DICT:
            if (open == 0) return 0;
            if (--open == 0) ++operands;
            break;
        case PDF_TOK_NAME:
        case PDF_TOK_INT:
        case PDF_TOK_REAL:
        case PDF_TOK_STRING:
        case PDF_TOK_TRUE:
        case PDF_TOK_FALSE:
        case PDF_TOK_NULL:
            if (open == 0) ++operands;
            break;
        default: {  // an operator
            if (open > 0) return 0;
            const char* op = token == PDF_TOK_KEYWORD ? lexbuf->scratch : "";
            if (in_image_dict) {
                // The image's dictionary holds keys and values until its ID.
                if (std::strcmp(op, "ID") != 0) return 0;
                if (!skip_image_data(ctx, in)) return 0;
                in_image_dict = false;
            } else if (std::strcmp(op, "BI") == 0) {
                in_image_dict = true;
            } else if (operands < arity(op)) {
                return 0;
            }
            operands = 0;
        }
        }
    }
}

}  // namespace

bool strict_readers_follow(const DocumentData& document, const QByteArray& content) {
    fz_context* ctx = document.ctx();
    const auto* data = reinterpret_cast<const unsigned char*>(content.constData());
    const StreamHandle in(document.doc.context(), call(ctx, fz_open_memory, data, static_cast<size_t>(content.size())));
    pdf_lexbuf lexbuf;
    call(ctx, pdf_lexbuf_init, &lexbuf, static_cast<int>(PDF_LEXBUF_SMALL));
    try {
        const int result = call(ctx, follows, in.get(), &lexbuf);
        pdf_lexbuf_fin(ctx, &lexbuf);
        return result != 0;
    } catch (const PdfError&) {
        pdf_lexbuf_fin(ctx, &lexbuf);
        throw;
    }
}

}  // namespace kakiro::pdf
