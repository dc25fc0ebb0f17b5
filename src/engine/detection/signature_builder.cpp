/*
 * Picks the words and page size by which a saved template is later recognised. Candidates are the
 * words near the first page's fields, in field order, then the page's title; duplicates go before
 * the list is cut to SIGNATURE_MAX. Failing to read the words ends the build, while failing to
 * read the spans costs only the title.
 */
#include "engine/detection/signature_builder.h"

#include <QStringList>

#include <cmath>
#include <stdexcept>

#include "engine/detection/signature_words.h"
#include "engine/records/field.h"

namespace kakiro {
namespace {

constexpr double NEAR_X = 120;
constexpr double NEAR_Y = 25;
constexpr int SIGNATURE_MAX = 8;

// Words whose top-left corner lies near a field of the first page, compared
// on the shown page where the user placed the field.
QStringList neighbouring_words(const pdf::Page& page, const std::vector<Field>& fields) {
    const std::vector<pdf::Word> words = page.words();
    QStringList found;
    for (const Field& field : fields) {
        if (field.page() != 0) continue;
        const std::optional<QPointF> position = field.position();
        if (!position) throw std::runtime_error("座標（x, y）のないフィールドがあるため特徴語を作れません");
        const QPointF at = page.to_display(*position);
        for (const pdf::Word& word : words) {
            // Both limits are exclusive: a field shown at (200, 300) takes words whose corner lies
            // between x 80 and 320 and y 275 and 325. A word near two fields is found twice.
            const bool near = std::abs(word.box.x0 - at.x()) < NEAR_X && std::abs(word.box.y0 - at.y()) < NEAR_Y;
            if (near && is_signature_word(word.text)) found << word.text.trimmed();
        }
    }
    return found;
}

}  // namespace

Json page_size_of(const pdf::Page& page) {
    // A page of 595.28 by 841.89 points gives [595, 842].
    const pdf::Rect r = page.rect();
    return Json::array({round_half_even(r.width()), round_half_even(r.height())});
}

std::optional<QString> title_word(const pdf::Page& page) {
    try {
        std::optional<QString> best;
        double best_size = 0;
        for (const pdf::TextSpan& span : page.spans()) {
            const QString text = span.text.trimmed();
            // best_size rises only for an accepted word, so a larger "2024" does not shut out a
            // smaller title. Of equal sizes the first span wins.
            if (span.size > best_size && is_signature_word(text)) {
                best = text;
                best_size = span.size;
            }
        }
        return best;
    } catch (const pdf::PdfError&) {
        return std::nullopt;
    }
}

Json build_signature(const pdf::Document* doc, const std::vector<Field>& fields) {
    if (!doc) return Json{{"signature", Json::array()}, {"page_size", nullptr}, {"page_count", nullptr}};
    const pdf::Page first = doc->page(0);
    QStringList candidates = neighbouring_words(first, fields);
    if (const std::optional<QString> title = title_word(first)) candidates << *title;
    candidates.removeDuplicates();
    Json signature = Json::array();
    // Neighbouring words come first, so a title that is not among the first eight distinct
    // candidates is left out.
    for (const QString& word : candidates.mid(0, SIGNATURE_MAX)) signature.push_back(to_utf8(word));
    return Json{{"signature", signature}, {"page_size", page_size_of(first)}, {"page_count", doc->page_count()}};
}

}  // namespace kakiro
