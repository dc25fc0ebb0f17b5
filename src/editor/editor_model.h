#pragma once

#include <QString>

#include <set>
#include <utility>
#include <vector>

#include "engine/records/json.h"

namespace kakiro {

// What the editor edits, apart from any widget: the template's fields, the
// page shown, the selected fields (owned here alone: the list and the
// overlay follow it), the template's name and whether its outputs embed
// their Japanese font.
struct EditorModel {
    Json fields = Json::array();
    int page_index = 0;
    std::set<int> selection;  // indices into `fields`, of the shown page
    QString template_name = QStringLiteral("新規テンプレート");
    bool embed_fonts = false;

    // The records on the shown page, with their indices, in sequence order.
    std::vector<std::pair<int, const Json*>> page_fields() const;
    // The selection without indices that are gone or on another page.
    std::set<int> shown_selection() const;
};

}  // namespace kakiro
