#pragma once

#include <QString>

namespace kakiro {

// A failed file operation's errno as a Japanese sentence for the common
// causes, the system's own text after it in parentheses.
QString describe_errno(int code);

}  // namespace kakiro
