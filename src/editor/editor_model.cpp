#include "editor/editor_model.h"

#include <algorithm>

#include "engine/records/field.h"

namespace kakiro {

std::vector<std::pair<int, const Field*>> EditorModel::page_fields() const {
    std::vector<std::pair<int, const Field*>> shown;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].page() == page_index) shown.emplace_back(static_cast<int>(i), &fields[i]);
    }
    return shown;
}

std::set<int> EditorModel::selection() const {
    std::set<int> indices;
    for (const FieldId id : selected) {
        const std::optional<int> index = index_of(id);
        if (index && fields[static_cast<size_t>(*index)].page() == page_index) indices.insert(*index);
    }
    return indices;
}

void EditorModel::select_indices(const std::set<int>& indices) {
    selected.clear();
    for (const int index : indices) {
        if (index >= 0 && static_cast<size_t>(index) < ids.size()) selected.insert(id_at(index));
    }
    prune_selection();
}

void EditorModel::prune_selection() {
    std::set<FieldId> kept;
    for (const int index : selection()) kept.insert(id_at(index));
    selected = std::move(kept);
}

std::optional<int> EditorModel::index_of(FieldId id) const {
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end()) return std::nullopt;
    return static_cast<int>(found - ids.begin());
}

FieldId EditorModel::append(Field field) {
    const FieldId id{next_id_++};
    fields.push_back(std::move(field));
    ids.push_back(id);
    return id;
}

void EditorModel::replace(int index, Field field) {
    fields.at(static_cast<size_t>(index)) = std::move(field);
}

void EditorModel::remove(const std::set<int>& indices) {
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {  // the highest first keeps the others valid
        fields.erase(fields.begin() + *it);
        ids.erase(ids.begin() + *it);
    }
}

void EditorModel::set_fields(std::vector<Field> loaded) {
    fields.clear();
    ids.clear();
    selected.clear();
    for (Field& field : loaded) append(std::move(field));
}

}  // namespace kakiro
