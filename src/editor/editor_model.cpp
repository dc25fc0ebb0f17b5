#include "editor/editor_model.h"

#include "engine/records/field_record.h"

namespace kakiro {

std::vector<std::pair<int, const Json*>> EditorModel::page_fields() const {
    std::vector<std::pair<int, const Json*>> shown;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (field_page(fields[i]) == page_index) shown.emplace_back(static_cast<int>(i), &fields[i]);
    }
    return shown;
}

std::set<int> EditorModel::shown_selection() const {
    std::set<int> kept;
    for (const int index : selection) {
        const bool exists = index >= 0 && static_cast<size_t>(index) < fields.size();
        if (exists && field_page(fields[static_cast<size_t>(index)]) == page_index) kept.insert(index);
    }
    return kept;
}

}  // namespace kakiro
