#pragma once

#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/records/json.h"

namespace kakiro {

// A template whose signature cannot be read as written.
class TemplateFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Detection {
    size_t index = 0;  // into the templates given
    double score = 0;
};

// The template of `templates` whose signature words the PDF's text holds
// best, at least `threshold` of them, with a first page within 10 points
// of its size. The earlier template wins a tie. Absent when none qualifies
// or the PDF cannot be read. Throws TemplateFormatError for a malformed
// `signature` or `page_size`, and pdf::PasswordRequired for a PDF that
// opens only with a password.
std::optional<Detection> detect_template(const QString& pdf_path, const std::vector<Json>& templates,
                                         double threshold = 0.8);

}  // namespace kakiro
