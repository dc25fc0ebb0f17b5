#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <string>

#include "engine/filling/field_value.h"
#include "engine/records/json.h"
#include "engine/stores/stamp_library.h"

namespace kakiro {

// A template that cannot be filled as it stands (a field without a position).
class FillError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FillOptions {
    // The seals to use; null: the stamp library as it is now. A batch
    // hands the same one to every fill, so the store is read once.
    SealImages* seals = nullptr;
    // False: a fill that writes no field leaves no output, so an earlier
    // output of the same name stays as it was.
    bool write_when_empty = true;
    // Called once the PDF has opened and has a page to write on, before any
    // field: run-time questions are asked there, never for a file that
    // cannot be filled. What it throws ends the fill with nothing written.
    std::function<void()> before_fields;
    // What the template's pickups read on this very form, read once for a
    // run that fills one form many times.
    const PickupCache* pickups = nullptr;
    // The input's bytes, read once for a run that fills one form many
    // times; null: the file is read.
    std::shared_ptr<const QByteArray> input_bytes;
    // Embed the Japanese font whatever the template says (kakiro-fill
    // --embed-fonts); a template asks for it with "embed_fonts": true.
    bool embed_fonts = false;
    // This file's place among the files the run numbers (sequence fields).
    long long sequence_ordinal = 0;
    std::optional<long long> sequence_start;
    // Receives the lines of the warnings that stand for a field not
    // written; the others are of fields written all the same (a text
    // running off the page) or of the file (a page left out).
    QStringList* unwritten = nullptr;
    // Values for the fillable form's own fields, by their full names (a
    // merge row's cells).
    const std::map<QString, QString>* form_values = nullptr;
    // Draw the form's fields into the pages (kakiro-fill --flatten); a
    // template asks for it with "flatten": true.
    bool flatten = false;
};

// Fills the PDF at `in_path` by `tpl` and saves it at `out_path`; returns the
// number of fields written, counting only fields that stand on the visible
// page. The input is never changed, and `out_path` is replaced only by a
// complete output. Throws pdf::PdfError or FillError with the reason; no
// output is left then. A field that cannot be written where the page shows
// it (its page missing, its box off the visible page or without a size,
// its seal missing or unreadable) is not written and adds a line, in
// Japanese and naming the field, to `warnings`, each line once.
int fill_pdf(const QString& in_path, const QString& out_path, const Json& tpl, PromptCache& prompt_cache,
             QStringList* warnings = nullptr, const FillOptions& options = {});

}  // namespace kakiro
