#pragma once

#include <QString>
#include <QStringList>

#include "engine/filling/field_value.h"
#include "engine/records/json.h"

namespace kakiro {

// A template that cannot be filled as it stands (a field without a position).
class FillError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills the PDF at `in_path` by `tpl` and saves it at `out_path`; returns the
// number of fields written. The input is never changed, and `out_path` is
// replaced only by a complete output. Throws pdf::PdfError or FillError
// with the reason; no output is left then. The names of seals that fields
// ask for but the library lacks (or cannot use) go to `missing_seals`,
// each once.
int fill_pdf(const QString& in_path, const QString& out_path, const Json& tpl, PromptCache& prompt_cache,
             QStringList* missing_seals = nullptr);

}  // namespace kakiro
