#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "engine/records/json.h"

namespace kakiro::batch {

// The templates of a folder: every *.kktpl.json directly in it (not hidden),
// sorted by path; files that do not read as a template are left out and
// named in `unreadable`, one warning line each:
// "テンプレートを読めません: {name}（{reason}）".
struct FolderTemplates {
    std::vector<Json> templates;
    int without_signature = 0;  // templates that detection can never choose
    QStringList unreadable;

    // What a run's summary says of the folder besides the unreadable
    // templates: that the one template left is used without detection.
    QStringList notes() const;
};

FolderTemplates load_template_folder(const QString& folder);

// The name a template is shown by, "?" when it has none.
QString display_name(const Json& tpl);

}  // namespace kakiro::batch
