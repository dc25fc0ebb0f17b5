#pragma once

#include <stdexcept>
#include <string>

namespace kakiro::pdf {

// A PDF that cannot be opened, read, rendered or written: MuPDF's own
// message, or one of ours in Japanese for what we check ourselves (a page
// of no size, a file with no readable page). Callers show it as a problem
// with the file, whichever it is.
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
