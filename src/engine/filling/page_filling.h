#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/filling/field_value.h"
#include "engine/pdf/document.h"
#include "engine/pdf/form.h"
#include "engine/pdf/page_writer.h"
#include "engine/records/field.h"
#include "engine/records/json.h"
#include "engine/stores/stamp_library.h"

namespace kakiro {

class EmbeddedFace;
class Filling;
class FormFilling;


// The text of each pickup field of `tpl` on `pages` (empty where its page is missing).
PickupCache read_pickups(const pdf::LoadedPages& pages, const Json& tpl);

// A file's place among the files a run numbers (0 for the first), and the
// first number when the run is told one (kakiro-fill --start); without it
// each sequence field starts at its own start.
struct SequencePlace {
    long long ordinal = 0;
    std::optional<long long> start;
};

// What a fill may be given besides its pages.
struct FillingAids {
    // The pages are copies of the form these were read from.
    const PickupCache* pickups = nullptr;
    // Texts are written in this font, embedded, where it has their characters.
    const EmbeddedFace* embedded = nullptr;
    SequencePlace sequence;
    // The fillable form's fields, for the fields written into them.
    FormFilling* form = nullptr;
};

// Writes a template's fields on pages loaded once (a file's, or one row's
// copy of the form's): field page 0 is `loaded.pages[0]`.
class PageFilling {
public:
    PageFilling(const pdf::LoadedPages& loaded, const QString& in_path, PromptCache& answers, SealImages& seals,
                FillingAids aids = {});
    ~PageFilling();
    PageFilling(const PageFilling&) = delete;
    PageFilling& operator=(const PageFilling&) = delete;

    // Collects the field; false, with the reason in `warnings` (each line
    // once), when it would not show where the page shows it.
    bool write(const Field& field, QStringList& warnings);
    // Writes what was collected into the pages; a warning for each page
    // whose damaged inline images had to be left out.
    QStringList finish();
    // Draws the form's widgets into their pages under what we write there
    // (pages without fields of ours through `unloaded`), and removes them.
    void flatten(pdf::Form& form, const std::function<pdf::PageWriter(int)>& unloaded, bool drop_form);
    // The fields written onto a page where a widget of `form` paints over
    // them, so that they do not show: how many, and a warning for each.
    struct Hidden {
        int fields = 0;
        QStringList warnings;
    };
    Hidden hidden_under(const pdf::Form& form) const;

private:
    std::unique_ptr<Filling> filling_;
};

}  // namespace kakiro
