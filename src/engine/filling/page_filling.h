#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "engine/filling/field_value.h"
#include "engine/pdf/document.h"
#include "engine/records/json.h"
#include "engine/stores/stamp_library.h"

namespace kakiro {

class Filling;

// Writes a template's fields on pages loaded once (a file's, or one row's
// copy of the form's): field page 0 is `loaded.pages[0]`.
class PageFilling {
public:
    PageFilling(const pdf::LoadedPages& loaded, const QString& in_path, PromptCache& answers, SealImages& seals);
    ~PageFilling();
    PageFilling(const PageFilling&) = delete;
    PageFilling& operator=(const PageFilling&) = delete;

    // Collects the field; false, with the reason in `warnings` (each line
    // once), when it would not show where the page shows it.
    bool write(const Json& field, QStringList& warnings);
    // Writes what was collected into the pages; a warning for each page
    // whose damaged inline images had to be left out.
    QStringList finish();

private:
    std::unique_ptr<Filling> filling_;
};

}  // namespace kakiro
