#pragma once

#include <QString>

#include <set>
#include <utility>
#include <vector>

#include "engine/records/json.h"

namespace kakiro {

// What the editor edits, apart from any widget: the template's fields (a
// record's index is its identity), the page shown, the selected fields
// and the template's name.
struct EditorModel {
    Json fields = Json::array();
    int page_index = 0;
    std::set<int> selection;  // indices into `fields`
    QString template_name = QStringLiteral("新規テンプレート");

    // The records on the shown page, with their indices, in sequence order.
    std::vector<std::pair<int, const Json*>> page_fields() const;
};

}  // namespace kakiro
