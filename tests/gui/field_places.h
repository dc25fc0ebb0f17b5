#pragma once

#include <set>

#include "editor/editor_model.h"

namespace kakiro::testing {

// The tests name fields by their place in the sequence, as the user sees
// them listed; the editor names them by identity.
inline FieldId id_at(const EditorModel& model, int place) {
    return model.order().at(static_cast<size_t>(place));
}

inline std::set<FieldId> ids_at(const EditorModel& model, const std::set<int>& places) {
    std::set<FieldId> ids;
    for (const int place : places) ids.insert(id_at(model, place));
    return ids;
}

// The places of the selected fields of the shown page.
inline std::set<int> selected_places(const EditorModel& model) {
    std::set<int> places;
    for (size_t i = 0; i < model.order().size(); ++i)
        if (model.is_selected(model.order()[i]) && model.fields[i].page() == model.page_index) places.insert(int(i));
    return places;
}

}  // namespace kakiro::testing
