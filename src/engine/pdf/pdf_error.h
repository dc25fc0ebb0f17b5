#pragma once

#include <stdexcept>
#include <string>

namespace kakiro::pdf {

// A failure reported by MuPDF, carrying MuPDF's own message.
class PdfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kakiro::pdf
