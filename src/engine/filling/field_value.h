#pragma once

#include <QMap>
#include <QString>

#include "engine/pdf/document.h"
#include "engine/records/json.h"

namespace kakiro {

// Answers to run-time inputs, by prompt label.
using PromptCache = QMap<QString, QString>;

// The text inside the field's `src_rect` on its page, white space collapsed
// to single blanks; empty without a document, a rectangle or a page, and
// when the extraction fails.
QString pickup_value(const pdf::Document* doc, const Json& field);

// The text one field writes for the input file `in_path`. A prompt label
// not yet in `prompt_cache` is added there with an empty answer.
QString resolve_value(const Json& field, const QString& in_path, PromptCache& prompt_cache,
                      const pdf::Document* doc);

}  // namespace kakiro
