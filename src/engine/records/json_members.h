#pragma once

#include <QString>

#include "engine/records/json.h"

namespace kakiro {

// Readers of one member of a record, with the fallback for a member that
// is missing or not of its JSON type.

// The member, or null when `object` is no object or has none of that name.
const Json* member(const Json& object, const char* key);
QString string_member(const Json& object, const char* key, const QString& fallback = {});
double number_member(const Json& object, const char* key, double fallback);

}  // namespace kakiro
