#pragma once

#include <stdexcept>
#include <string>

namespace kakiro::pdf {

// A failure reported by MuPDF, carrying MuPDF's own message.
class PdfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A PDF that opens only with a password we do not have.
class PasswordRequired : public PdfError {
public:
    PasswordRequired() : PdfError("パスワードで保護されています") {}
};

// An image that declares more pixels than any seal needs; refused before
// anything of its size is allocated.
class ImageTooLarge : public PdfError {
public:
    using PdfError::PdfError;
};

}  // namespace kakiro::pdf
