#pragma once

#include <QString>
#include <QTextStream>

namespace kakiro::cli {

// kakiro-fill --list-fields: the fillable form's fields as a table (name,
// kind, page, position in mm, options and value), then what could not be
// read of it. Returns the exit status.
int list_fields(const QString& pdf, QTextStream& out, QTextStream& err);

}  // namespace kakiro::cli
