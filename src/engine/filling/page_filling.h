#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>

#include "engine/filling/field_value.h"
#include "engine/pdf/document.h"
#include "engine/records/json.h"
#include "engine/stores/stamp_library.h"

namespace kakiro {

class Filling;

// What each pickup field of a template reads on a form, by the field's JSON
// text: the same on every copy of the form, so a merge reads it once.
using PickupCache = std::map<std::string, QString>;

// The text of each pickup field of `tpl` on `pages` (empty where its page is missing).
PickupCache read_pickups(const pdf::LoadedPages& pages, const Json& tpl);

// Writes a template's fields on pages loaded once (a file's, or one row's
// copy of the form's): field page 0 is `loaded.pages[0]`.
class PageFilling {
public:
    // With `pickups`, the pages are copies of the form they were read from.
    PageFilling(const pdf::LoadedPages& loaded, const QString& in_path, PromptCache& answers, SealImages& seals,
                const PickupCache* pickups = nullptr);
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
