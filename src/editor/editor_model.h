#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/records/field.h"

namespace kakiro {

// A field's identity while the editor runs: it stays with the field when
// others are added, removed or reordered, and is never written to a file.
// Its own type, so that no index passes for it.
enum class FieldId : std::uint64_t {};

// What the editor edits, apart from any widget: the template's fields with
// their identities, the page shown, the selected fields (owned here alone:
// the list and the overlay follow it), the template's name, whether its
// outputs embed their Japanese font and whether they flatten a form.
//
// `fields` holds the fields as they are saved. Whatever adds or removes
// fields goes through the members below, which keep `ids` beside them;
// a field may be changed in place.
struct EditorModel {
    std::vector<Field> fields;
    std::vector<FieldId> ids;  // ids[i] names fields[i]
    int page_index = 0;
    std::set<FieldId> selected;
    QString template_name = QStringLiteral("新規テンプレート");
    bool embed_fonts = false;
    bool flatten = false;  // its outputs draw a fillable form's fields into the pages

    // The fields on the shown page, with their indices, in sequence order.
    std::vector<std::pair<int, const Field*>> page_fields() const;
    // The indices of the selected fields that are there, on the shown page.
    std::set<int> selection() const;
    // The selection made of the fields at `indices`.
    void select_indices(const std::set<int>& indices);
    // The selection without fields that are gone or on another page.
    void prune_selection();

    std::optional<int> index_of(FieldId id) const;
    FieldId id_at(int index) const { return ids.at(static_cast<size_t>(index)); }

    // Adds a field at the end under a new identity, and returns it.
    FieldId append(Field field);
    // Puts `field` in place of the one at `index`, which keeps its identity.
    void replace(int index, Field field);
    // Removes the fields at `indices`; the others keep their identities.
    void remove(const std::set<int>& indices);
    // Every field anew (a template loaded), each under a new identity.
    void set_fields(std::vector<Field> loaded);

private:
    std::uint64_t next_id_ = 1;
};

}  // namespace kakiro
