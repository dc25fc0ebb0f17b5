#pragma once

#include <QString>

#include <optional>

#include "engine/pdf/document.h"
#include "engine/records/field.h"
#include "engine/records/json.h"

namespace kakiro {

// The signature of a form for a template being saved: {"signature",
// "page_size", "page_count"} from the sample's first page and the fields
// placed on it. Without a sample: an empty signature and two nulls.
// Throws pdf::PdfError when the page's words cannot be read, and
// std::runtime_error for a field on the first page without a position.
Json build_signature(const pdf::Document* doc, const std::vector<Field>& fields);

// A page's size as a signature holds it: the shown page, in whole points.
Json page_size_of(const pdf::Page& page);

// The text of the largest span that is a signature word; absent when none
// is, or when the structured text cannot be read.
std::optional<QString> title_word(const pdf::Page& page);

}  // namespace kakiro
