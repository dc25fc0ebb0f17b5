#include "engine/pdf/own_content.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "engine/pdf/content_stream.h"
#include "engine/pdf/strict_syntax.h"

namespace kakiro::pdf {
namespace {

using StreamHandle = Handle<fz_stream, fz_drop_stream>;

// Marks around the page's content in the probe; MuPDF's interpreter drops
// a Q it cannot match and closes what is open at the end without saying
// so, hence q's of our own before the content and a mark after it.
constexpr char START_MARK[] = "KkProbeStart";
constexpr char END_MARK[] = "KkProbeEnd";

struct DepthProbe {
    pdf_processor super;
    int depth;
    int lowest;
    int at_end;
    int marks;  // marked-content sequences open since the start mark
    int marks_at_end;
    bool started;
    bool ended;
};

DepthProbe* probe_of(pdf_processor* processor) {
    return reinterpret_cast<DepthProbe*>(processor);
}

void probe_save(fz_context*, pdf_processor* processor) {
    ++probe_of(processor)->depth;
}

void probe_restore(fz_context*, pdf_processor* processor) {
    DepthProbe* probe = probe_of(processor);
    --probe->depth;
    if (probe->started && !probe->ended) probe->lowest = std::min(probe->lowest, probe->depth);
}

// Marked content the content opens (BMC, BDC) and closes (EMC); an EMC
// without its opening closes nothing.
void probe_open_mark(DepthProbe* probe) {
    if (probe->started && !probe->ended) ++probe->marks;
}

void probe_BMC(fz_context*, pdf_processor* processor, const char*) {
    probe_open_mark(probe_of(processor));
}

void probe_BDC(fz_context*, pdf_processor* processor, const char*, pdf_obj*, pdf_obj*) {
    probe_open_mark(probe_of(processor));
}

void probe_EMC(fz_context*, pdf_processor* processor) {
    DepthProbe* probe = probe_of(processor);
    if (probe->started && !probe->ended && probe->marks > 0) --probe->marks;
}

void probe_mark(fz_context*, pdf_processor* processor, const char* tag) {
    DepthProbe* probe = probe_of(processor);
    if (std::strcmp(tag, START_MARK) == 0 && !probe->started) {
        probe->started = true;
        probe->lowest = probe->depth;
    } else if (std::strcmp(tag, END_MARK) == 0 && probe->started && !probe->ended) {
        probe->ended = true;
        probe->at_end = probe->depth;
        probe->marks_at_end = probe->marks;
    }
}

struct Depth {
    int unmatched_restores = 0;  // Q's the content has beyond its q's
    int open_saves = 0;          // q's it leaves open at its end
    int open_marks = 0;          // marked-content sequences it leaves open
};

// The depth of `content` run after `lent` q's of ours; absent when the
// content swallows the mark after it. `saturated` tells that the content
// used all the q's lent, so it may have more unmatched Q's than found.
std::optional<Depth> probe_depth(const DocumentData& document, pdf_obj* resources, const QByteArray& content,
                                 int lent, bool& saturated) {
    fz_context* ctx = document.ctx();
    QByteArray probe = QByteArray("q ").repeated(lent) + '/' + START_MARK + " MP\n";
    probe += content;
    probe += QByteArray("\n/") + END_MARK + " MP\n";
    const auto* data = reinterpret_cast<const unsigned char*>(probe.constData());
    BufferHandle buffer(document.doc.context(),
                        call(ctx, fz_new_buffer_from_copied_data, data, static_cast<size_t>(probe.size())));
    ProcessorHandle processor(document.doc.context(),
                              static_cast<pdf_processor*>(call(ctx, pdf_new_processor, int(sizeof(DepthProbe)))));
    DepthProbe* counter = probe_of(processor.get());
    counter->super.op_q = probe_save;
    counter->super.op_Q = probe_restore;
    counter->super.op_MP = probe_mark;
    counter->super.op_BMC = probe_BMC;
    counter->super.op_BDC = probe_BDC;
    counter->super.op_EMC = probe_EMC;
    call(ctx, pdf_process_glyph, processor.get(), document.doc.get(), resources, buffer.get());
    call(ctx, pdf_close_processor, processor.get());
    if (!counter->ended) return std::nullopt;
    saturated = counter->lowest == 0;
    return Depth{lent - counter->lowest, counter->at_end - counter->lowest, counter->marks_at_end};
}

// Lends q's enough for every Q the content may hold: a few first, and as
// many as it has Q bytes when those were not enough.
std::optional<Depth> depth_of(const DocumentData& document, pdf_obj* resources, const QByteArray& content) {
    constexpr int FEW = 64;
    bool saturated = false;
    std::optional<Depth> depth = probe_depth(document, resources, content, FEW, saturated);
    if (!depth || !saturated) return depth;
    const int most = static_cast<int>(std::min<qsizetype>(content.count('Q') + 1, 1 << 24));
    return most > FEW ? probe_depth(document, resources, content, most, saturated) : depth;
}

// The depth, or absent when the interpreter gives up on the content.
std::optional<Depth> probed_depth(const DocumentData& document, pdf_obj* resources, const QByteArray& content) {
    try {
        return depth_of(document, resources, content);
    } catch (const PdfError&) {
        return std::nullopt;
    }
}

QByteArray bytes_of(const BufferHandle& buffer) {
    unsigned char* data = nullptr;
    const size_t size = fz_buffer_storage(buffer.ctx(), buffer.get(), &data);
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// An inline image whose data, decoded, is shorter than its size declares
// (a damaged hex digit, say) would be written as "ID EI" with too few
// bytes, and a reader would take our operators after it for its data: the
// writer leaves such an image out and counts it.
struct ImageGuard {
    void (*write)(fz_context*, pdf_processor*, fz_image*, const char*);
    int dropped;
};
thread_local ImageGuard* image_guard = nullptr;

// 1 when the image's data decodes to all the bytes its size declares.
int holds_declared_data(fz_context* ctx, fz_image* image) {
    fz_compressed_buffer* data = fz_compressed_image_buffer(ctx, image);
    if (!data || !data->buffer) return 0;
    const size_t row = (static_cast<size_t>(image->w) * image->n * image->bpc + 7) / 8;
    const size_t declared = row * static_cast<size_t>(image->h);
    size_t decoded = 0;
    fz_stream* in = nullptr;
    fz_var(in);
    fz_var(decoded);
    fz_try(ctx) {
        in = fz_open_compressed_buffer(ctx, data);
        unsigned char chunk[4096];
        size_t n = 0;
        while (decoded < declared && (n = fz_read(ctx, in, chunk, sizeof chunk)) > 0) decoded += n;
    }
    fz_always(ctx) { fz_drop_stream(ctx, in); }
    fz_catch(ctx) { return 0; }
    return decoded >= declared;
}

void guarded_BI(fz_context* ctx, pdf_processor* writer, fz_image* image, const char* colorspace) {
    if (!holds_declared_data(ctx, image)) {
        ++image_guard->dropped;
        return;
    }
    image_guard->write(ctx, writer, image, colorspace);
}

struct Rewrite {
    QByteArray bytes;
    int dropped_images = 0;
};

// The complete operators MuPDF reads from `contents` (a stream or an array
// of them), written anew; what follows a decoding error is lost, as it is
// when MuPDF shows the page, and so are inline images without their data.
Rewrite rewritten(const DocumentData& document, pdf_obj* resources, pdf_obj* contents) {
    fz_context* ctx = document.ctx();
    BufferHandle out(document.doc.context(), call(ctx, fz_new_buffer, size_t(1024)));
    ProcessorHandle writer(document.doc.context(), call(ctx, pdf_new_buffer_processor, out.get(), 0));
    ImageGuard guard{writer.get()->op_BI, 0};
    writer.get()->op_BI = guarded_BI;
    image_guard = &guard;
    try {
        call(ctx, pdf_process_contents, writer.get(), document.doc.get(), resources, contents,
             static_cast<fz_cookie*>(nullptr));
    } catch (const PdfError&) {
        // What was read before the error stays.
    }
    image_guard = nullptr;
    call(ctx, pdf_close_processor, writer.get());
    return {bytes_of(out), guard.dropped};
}

struct Piece {
    ObjHandle stream;
    QByteArray bytes;
    int dropped_images = 0;  // left out of it when it was written anew
};

// The stream's bytes as they decode; absent when decoding fails part way.
std::optional<QByteArray> decoded(const DocumentData& document, pdf_obj* stream) {
    fz_context* ctx = document.ctx();
    try {
        const StreamHandle in(document.doc.context(), call(ctx, pdf_open_stream, stream));
        const BufferHandle bytes(document.doc.context(), call(ctx, fz_read_all, in.get(), size_t(0)));
        // MuPDF reports a read error as the stream's end and marks the stream.
        if (!in.get()->error) return bytes_of(bytes);
    } catch (const PdfError&) {
        // A filter that cannot even start: nothing of it decodes.
    }
    return std::nullopt;
}

Piece piece_of(const DocumentData& document, pdf_obj* resources, pdf_obj* stream) {
    if (std::optional<QByteArray> bytes = decoded(document, stream))
        return {ObjHandle(document.doc.context(), pdf_keep_obj(document.ctx(), stream)), std::move(*bytes)};
    // MuPDF stops reading the page's content at the error, so ours after it
    // would never show.
    Rewrite rewrite = rewritten(document, resources, stream);
    return {add_content_stream(document, rewrite.bytes), std::move(rewrite.bytes), rewrite.dropped_images};
}

std::vector<Piece> pieces_of(const DocumentData& document, pdf_obj* resources, pdf_obj* contents) {
    fz_context* ctx = document.ctx();
    std::vector<Piece> pieces;
    const bool array = call(ctx, pdf_is_array, contents);
    const int count = array ? call(ctx, pdf_array_len, contents) : 1;
    for (int i = 0; i < count; ++i) {
        pdf_obj* entry = array ? call(ctx, pdf_array_get, contents, i) : contents;
        // A null or a reference to nothing draws nothing and is not valid here.
        if (call(ctx, pdf_is_stream, entry)) pieces.push_back(piece_of(document, resources, entry));
    }
    return pieces;
}

// The pieces as one content, written anew: it ends where its last complete
// operator does, its syntax is what every reader takes, and MuPDF's
// interpreter balances its q/Q.
Piece rewritten_whole(const DocumentData& document, pdf_obj* resources, const std::vector<Piece>& pieces) {
    fz_context* ctx = document.ctx();
    ObjHandle array(document.doc.context(), call(ctx, pdf_new_array, document.doc.get(), int(pieces.size())));
    int dropped = 0;
    for (const Piece& piece : pieces) {
        call(ctx, pdf_array_push, array.get(), piece.stream.get());
        dropped += piece.dropped_images;
    }
    Rewrite rewrite = rewritten(document, resources, array.get());
    return {add_content_stream(document, rewrite.bytes), std::move(rewrite.bytes), dropped + rewrite.dropped_images};
}

// False also when MuPDF cannot read the bytes: they are written anew then.
bool strict_readers_take(const DocumentData& document, const QByteArray& content) {
    try {
        return strict_readers_follow(document, content);
    } catch (const PdfError&) {
        return false;
    }
}

}  // namespace

namespace {

// What looking at a content found: its depth, and whether strict readers
// take it as it is.
struct Verdict {
    std::optional<Depth> depth;
    bool strict = false;
};

// Verdicts by the content they are of, compared whole. A batch or a merge
// fills one form many times, each time as a new document with the same
// content; reading it through twice was a tenth of each fill. Kept for a
// few forms' contents of up to a megabyte.
class Verdicts {
public:
    Verdict of(const DocumentData& document, pdf_obj* resources, const QByteArray& content) {
        {
            const std::lock_guard lock(mutex_);
            const auto known = known_.constFind(content);
            if (known != known_.constEnd()) return *known;
        }
        const std::optional<Depth> depth = probed_depth(document, resources, content);
        const Verdict verdict{depth, depth && strict_readers_take(document, content)};
        if (content.size() > LARGEST_KEPT) return verdict;
        const std::lock_guard lock(mutex_);
        if (known_.size() >= MOST_KEPT) known_.clear();
        known_.insert(content, verdict);
        return verdict;
    }

private:
    static constexpr qsizetype MOST_KEPT = 16;
    static constexpr qsizetype LARGEST_KEPT = 1024 * 1024;
    std::mutex mutex_;
    QHash<QByteArray, Verdict> known_;
};

Verdict verdict_of(const DocumentData& document, pdf_obj* resources, const QByteArray& content) {
    static Verdicts verdicts;
    return verdicts.of(document, resources, content);
}

OwnContent looked_at(const DocumentData& document, pdf_obj* page_obj, pdf_obj* resources) {
    fz_context* ctx = document.ctx();
    std::vector<Piece> pieces = pieces_of(document, resources, call(ctx, pdf_dict_get, page_obj, PDF_NAME(Contents)));
    QByteArray whole;
    for (const Piece& piece : pieces) whole += piece.bytes + '\n';
    const Verdict verdict = verdict_of(document, resources, whole);
    std::optional<Depth> depth = verdict.depth;
    if (!verdict.strict) {
        // Written anew, the content ends with a complete operator.
        Piece whole_piece = rewritten_whole(document, resources, pieces);
        depth = probed_depth(document, resources, whole_piece.bytes).value_or(Depth{});
        pieces.clear();
        pieces.push_back(std::move(whole_piece));
    }
    OwnContent own;
    for (Piece& piece : pieces) {
        own.streams.push_back(std::move(piece.stream));
        own.dropped_images += piece.dropped_images;
    }
    own.saves_before = 1 + depth->unmatched_restores;
    own.restores_after = 1 + depth->open_saves;
    own.open_marks = depth->open_marks;
    return own;
}

// The object numbers of the content's streams; empty when one is not an
// object of its own (so nothing else can share it).
std::vector<int> content_key(fz_context* ctx, pdf_obj* contents) {
    std::vector<int> key;
    const bool array = call(ctx, pdf_is_array, contents);
    const int count = array ? call(ctx, pdf_array_len, contents) : 1;
    for (int i = 0; i < count; ++i) {
        pdf_obj* entry = array ? call(ctx, pdf_array_get, contents, i) : contents;
        const int number = call(ctx, pdf_to_num, entry);
        if (number <= 0) return {};
        key.push_back(number);
    }
    return key;
}

OwnContent copy_of(const DocumentData& document, const OwnContent& own) {
    OwnContent copy;
    for (const ObjHandle& stream : own.streams)
        copy.streams.emplace_back(document.doc.context(), pdf_keep_obj(document.ctx(), stream.get()));
    copy.saves_before = own.saves_before;
    copy.restores_after = own.restores_after;
    copy.open_marks = own.open_marks;
    copy.dropped_images = own.dropped_images;
    return copy;
}

}  // namespace

OwnContent own_content(DocumentData& document, pdf_obj* page_obj, pdf_obj* resources) {
    const std::vector<int> key = content_key(document.ctx(), call(document.ctx(), pdf_dict_get, page_obj, PDF_NAME(Contents)));
    if (key.empty()) return looked_at(document, page_obj, resources);
    auto known = document.own_contents.find(key);
    if (known == document.own_contents.end())
        known = document.own_contents.emplace(key, std::make_shared<const OwnContent>(looked_at(document, page_obj, resources))).first;
    return copy_of(document, *known->second);
}

}  // namespace kakiro::pdf
