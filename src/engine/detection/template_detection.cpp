/*
 * Chooses the template whose signature words best match a PDF. The file is read once into its
 * whole text without white space and its first page's rounded size. Each template with a signature
 * and a fitting size is then scored by the share of its words found in that text. The best score
 * at or above the threshold wins, and a malformed template throws instead of being passed over.
 */
#include "engine/detection/template_detection.h"

#include <QStringList>

#include <cmath>

#include "engine/detection/signature_words.h"
#include "engine/pdf/document.h"

namespace kakiro {
namespace {

constexpr int SIZE_TOLERANCE = 10;

struct PdfFacts {
    QString text;  // every page's text, white space removed
    int width = 0;
    int height = 0;
};

// A damaged page adds no words; the others still count.
QString text_of_page(const pdf::Document& doc, int index) {
    try {
        return norm(doc.page(index).text());
    } catch (const pdf::PdfError&) {
        return {};
    }
}

std::optional<PdfFacts> read_facts(const QString& path) {
    try {
        const pdf::Document doc = pdf::Document::open(path);
        PdfFacts facts;
        const int count = doc.page_count();
        for (int i = 0; i < count; ++i) facts.text += text_of_page(doc, i);
        // Unlike a page's text, the first page's size is required: a PdfError here leaves the file
        // without facts, and so without a match.
        const pdf::Rect first = doc.page(0).rect();
        facts.width = round_half_even(first.width());
        facts.height = round_half_even(first.height());
        return facts;
    } catch (const pdf::PasswordRequired&) {
        // Stands before the general handler so that a password request reaches the caller instead
        // of becoming "no match".
        throw;  // said as it is, not as a form nobody knows
    } catch (const pdf::PdfError&) {
        return std::nullopt;
    }
}

QStringList signature_of(const Json& tpl) {
    QStringList words;
    const auto it = tpl.find("signature");
    if (it == tpl.end() || it->is_null()) return words;
    if (!it->is_array()) throw TemplateFormatError("テンプレートの signature が一覧ではありません");
    for (const Json& word : *it) {
        if (!word.is_string()) throw TemplateFormatError("テンプレートの signature に文字でない語があります");
        words << to_qstring(word.get<std::string>());
    }
    return words;
}

// Absent when the template has no usable size, which passes the size test.
std::optional<std::pair<double, double>> page_size_of(const Json& tpl) {
    const auto it = tpl.find("page_size");
    // Null and an empty list both mean that no size was recorded; any other wrong shape is an
    // error.
    if (it == tpl.end() || it->is_null() || (it->is_array() && it->empty())) return std::nullopt;
    if (!it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw TemplateFormatError("テンプレートの page_size が幅と高さの2つの数ではありません");
    return std::make_pair((*it)[0].get<double>(), (*it)[1].get<double>());
}

bool size_fits(const Json& tpl, const PdfFacts& facts) {
    const auto size = page_size_of(tpl);
    if (!size) return true;
    // Width and height are tested separately: a template 595 wide accepts 585 to 605. A page
    // turned from 595 x 842 to 842 x 595 does not fit.
    return std::abs(size->first - facts.width) <= SIZE_TOLERANCE &&
           std::abs(size->second - facts.height) <= SIZE_TOLERANCE;
}

double score_of(const QStringList& signature, const QString& text) {
    int hits = 0;
    for (const QString& word : signature) {
        // Stripping the word as the page text was stripped lets "A B" match "AB". A word counts
        // once however often it occurs, so 3 found of 4 give 0.75.
        if (text.contains(norm(word))) ++hits;
    }
    return static_cast<double>(hits) / static_cast<double>(signature.size());
}

}  // namespace

std::optional<Detection> detect_template(const QString& pdf_path, const std::vector<Json>& templates,
                                         double threshold) {
    const std::optional<PdfFacts> facts = read_facts(pdf_path);
    if (!facts) return std::nullopt;
    std::optional<Detection> best;
    for (size_t i = 0; i < templates.size(); ++i) {
        const Json& tpl = templates[i];
        if (!tpl.is_object()) throw TemplateFormatError("テンプレートがオブジェクトではありません");
        const QStringList signature = signature_of(tpl);
        // The empty check also protects score_of, which divides by the number of words.
        if (signature.isEmpty() || !size_fits(tpl, *facts)) continue;
        const double score = score_of(signature, facts->text);
        // An equal score does not replace the best, so the earlier template in the list wins a
        // tie.
        if (score >= threshold && (!best || score > best->score)) best = Detection{i, score};
    }
    return best;
}

}  // namespace kakiro
