#pragma once

#include <QString>

#include <optional>

#include "engine/records/field.h"
#include "engine/records/json.h"

class QWidget;

namespace kakiro {

class EditorSession;

namespace pdf {
class Document;
}

// The editor's file commands: save and load templates, the trial export
// of the sample filled with the fields being edited, and the question
// before unsaved fields would be lost.
class EditorFiles {
public:
    EditorFiles(QWidget* owner, EditorSession& session);

    // The open sample (null: none), for the signature and the export.
    void set_sample(const pdf::Document* doc, const QString& path);

    // True when the template was written: to its file once it has one
    // (saved or loaded), else where the user chooses.
    bool save();
    // Always asks where.
    bool save_as();
    void load();
    void export_now();
    // True when nothing unsaved would be lost: the fields are as last
    // saved or loaded, the user saved them now, or chose to discard them.
    bool confirm_discard();

    // The open sample's form as a template records it ("page_size",
    // "page_count"); absent without a sample.
    std::optional<Json> sample_form() const;
    // The form the fields were made for: the loaded template's, or that of
    // the sample they were placed on, until they are saved over the open
    // sample; absent when unknown.
    std::optional<Json> fields_form() const { return fields_form_ ? fields_form_ : sample_form(); }
    // Another sample opens under the fields: they keep `form`.
    void keep_fields_form(std::optional<Json> form) { fields_form_ = std::move(form); }
    // Tells the user, naming both, when `form` (a template's, or the
    // sample's the fields were placed on) is not the open sample's.
    void note_other_form(const Json& form) const;

private:
    bool has_fields() const;
    bool save_to(const QString& path);

    QWidget* owner_;
    EditorSession& session_;
    const pdf::Document* doc_ = nullptr;
    QString pdf_path_;
    QString template_path_;  // the file saved to or loaded from; empty: none yet
    std::vector<Field> saved_fields_;  // as last saved or loaded
    std::optional<Json> fields_form_;    // absent: the open sample's
    bool saved_embed_fonts_ = false;
    bool saved_flatten_ = false;
};

}  // namespace kakiro
