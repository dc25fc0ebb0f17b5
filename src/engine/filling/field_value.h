#pragma once

#include <QMap>
#include <QString>

#include "engine/pdf/document.h"
#include <array>
#include <map>
#include <utility>
#include "engine/records/field.h"

namespace kakiro {

// What each pickup field of a template reads on a form, by the page and
// the rectangle it reads: the same on every copy of the form, so a merge
// reads it once.
using PickupArea = std::pair<int, std::array<double, 4>>;
using PickupCache = std::map<PickupArea, QString>;

// Answers to run-time inputs, by prompt label.
using PromptCache = QMap<QString, QString>;

// The text inside the field's `src_rect` on `page`, white space collapsed
// to single blanks; empty without a rectangle and when the extraction fails.
QString pickup_text(const pdf::Page& page, const Field& field);

// The same on the field's own page of `doc`; empty without a document or
// that page.
QString pickup_value(const pdf::Document* doc, const Field& field);

// The text one field writes for the input file `in_path`; a pickup reads
// `page`, the field's page as loaded (empty without). A prompt label not
// yet in `prompt_cache` is added there with an empty answer.
QString resolve_value(const Field& field, const QString& in_path, PromptCache& prompt_cache, const pdf::Page* page);

}  // namespace kakiro
