/*
 * Looks up a member by name and converts it only after checking its JSON type.
 */
#include "engine/records/json_members.h"

namespace kakiro {

// The pointer leads into `object`, so adding or removing members there can invalidate it. A member
// holding JSON null still gives a non-null pointer.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

QString string_member(const Json& object, const char* key, const QString& fallback) {
    const Json* value = member(object, key);
    return value && value->is_string() ? to_qstring(value->get<std::string>()) : fallback;
}

double number_member(const Json& object, const char* key, double fallback) {
    const Json* value = member(object, key);
    return value && value->is_number() ? value->get<double>() : fallback;
}

}  // namespace kakiro
