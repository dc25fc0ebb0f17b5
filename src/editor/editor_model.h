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
// a field may be changed in place. Everything else names fields by
// identity: a place in the sequence is no name for a field.
struct EditorModel {
    std::vector<Field> fields;
    std::vector<FieldId> ids;  // ids[i] names fields[i]
    int page_index = 0;
    std::set<FieldId> selected;
    QString template_name = QStringLiteral("新規テンプレート");
    bool embed_fonts = false;
    bool flatten = false;  // its outputs draw a fillable form's fields into the pages

    // The fields on the shown page, with their identities, in sequence order.
    std::vector<std::pair<FieldId, const Field*>> page_fields() const;
    // The selected fields that are there, on the shown page, in sequence order.
    std::vector<FieldId> selection() const;
    bool is_selected(FieldId id) const { return selected.count(id) > 0; }
    // The selection made of `chosen`, those on the shown page.
    void select(const std::set<FieldId>& chosen);
    // The selection without fields that are gone or on another page.
    void prune_selection();

    bool has(FieldId id) const { return index_of(id).has_value(); }
    // The field of that identity; it must be there.
    const Field& at(FieldId id) const;
    Field& at(FieldId id);
    // The fields of `chosen`, to change in place.
    std::vector<Field*> pick(const std::vector<FieldId>& chosen);
    // Every identity, in sequence order.
    const std::vector<FieldId>& order() const { return ids; }

    // Adds a field at the end under a new identity, and returns it.
    FieldId append(Field field);
    // Puts `field` in place of the one of identity `id`, which it keeps.
    void replace(FieldId id, Field field);
    // Removes the fields of `chosen`; the others keep their identities.
    void remove(const std::set<FieldId>& chosen);
    // Every field anew (a template loaded), each under a new identity.
    void set_fields(std::vector<Field> loaded);

private:
    std::optional<size_t> index_of(FieldId id) const;

    std::uint64_t next_id_ = 1;
};

}  // namespace kakiro
