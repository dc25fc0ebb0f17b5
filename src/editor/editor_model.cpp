/*
 * Keeps fields and identities in two parallel vectors, which append, remove and set_fields change
 * together. Lookups search ids and use the place found in fields. The selection is stored as a set
 * but read through the shown page's fields, so it comes out in sequence order.
 */
#include "editor/editor_model.h"

#include <algorithm>

#include "engine/records/field.h"

namespace kakiro {

// The pointers lead into `fields`, so they hold only until a field is added or removed.
std::vector<std::pair<FieldId, const Field*>> EditorModel::page_fields() const {
    std::vector<std::pair<FieldId, const Field*>> shown;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].page() == page_index) shown.emplace_back(ids[i], &fields[i]);
    }
    return shown;
}

std::vector<FieldId> EditorModel::selection() const {
    std::vector<FieldId> chosen;
    for (const auto& [id, field] : page_fields())
        if (is_selected(id)) chosen.push_back(id);
    return chosen;
}

void EditorModel::select(const std::set<FieldId>& chosen) {
    selected = chosen;
    prune_selection();
}

// selection() already skips identities that are gone or on another page, so storing its result
// back drops them.
void EditorModel::prune_selection() {
    const std::vector<FieldId> kept = selection();
    selected = {kept.begin(), kept.end()};
}

std::optional<size_t> EditorModel::index_of(FieldId id) const {
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end()) return std::nullopt;
    return static_cast<size_t>(found - ids.begin());
}

const Field& EditorModel::at(FieldId id) const {
    // An unknown identity throws std::bad_optional_access here.
    return fields.at(index_of(id).value());
}

Field& EditorModel::at(FieldId id) {
    return fields.at(index_of(id).value());
}

std::vector<Field*> EditorModel::pick(const std::vector<FieldId>& chosen) {
    std::vector<Field*> picked;
    for (const FieldId id : chosen) picked.push_back(&at(id));
    return picked;
}

FieldId EditorModel::append(Field field) {
    // The counter keeps running through set_fields: after three fields with 1 to 3, the next load
    // starts at 4, so an old identity never names a new field.
    const FieldId id{next_id_++};
    fields.push_back(std::move(field));
    ids.push_back(id);
    return id;
}

void EditorModel::replace(FieldId id, Field field) {
    at(id) = std::move(field);
}

// Leaves `selected` alone; EditorSession::apply prunes it afterwards.
void EditorModel::remove(const std::set<FieldId>& chosen) {
    for (size_t i = fields.size(); i-- > 0;) {  // from the end, so the places still to visit stay valid
        if (!chosen.count(ids[i])) continue;
        fields.erase(fields.begin() + std::ptrdiff_t(i));
        ids.erase(ids.begin() + std::ptrdiff_t(i));
    }
}

void EditorModel::set_fields(std::vector<Field> loaded) {
    fields.clear();
    ids.clear();
    selected.clear();
    for (Field& field : loaded) append(std::move(field));
}

}  // namespace kakiro
