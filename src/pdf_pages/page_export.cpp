#include "pdf_pages/page_export.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

#include "engine/paths.h"
#include "engine/pdf/page_copier.h"
#include "shell/dialogs.h"

namespace kakiro {

void PageExport::write_with_report(const std::vector<PageEntry>& entries, const QString& name_tail,
                                   const QString& done_text) const {
    const QString path = ask_save(stem_of(sources_.front().path) + name_tail);
    if (path.isEmpty()) return;
    // Writing over a document the tab still reads from would lose it.
    if (is_open_source(path)) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"),
                               QStringLiteral("開いているPDFには書き出せません。別の名前を指定してください。"));
        return;
    }
    if (!confirm_replace(path)) return;
    try {
        write_pages(entries, path);
    } catch (const std::exception& e) {
        dialogs().show_error(nullptr, QStringLiteral("エラー"), QString::fromUtf8(e.what()));
        return;
    }
    dialogs().show_info(nullptr, QStringLiteral("結果"), done_text.arg(entries.size()).arg(path));
}

void PageExport::write_pages(const std::vector<PageEntry>& entries, const QString& out_path) const {
    pdf::PageCopier copy;
    for (const PageEntry& p : entries) {
        const pdf::Document& source = sources_[static_cast<size_t>(p.src)].doc;
        std::optional<int> rotation;
        if (p.rot != 0) rotation = (source.page(p.pno).rotation() + p.rot) % 360;
        copy.append(source, p.pno, rotation);
    }
    copy.save(out_path);
}

QString PageExport::ask_save(const QString& default_name) const {
    return dialogs().save_file(nullptr, QStringLiteral("書き出し先"), {{QStringLiteral("PDF"), QStringLiteral("*.pdf")}},
                               default_name, QFileInfo(sources_.front().path).absolutePath(), QStringLiteral("pdf"),
                               Dialogs::Overwrite::CallerAsks);
}

// Asked here, after the open sources are ruled out, so that nobody is asked
// to replace a file that will be refused anyway.
bool PageExport::confirm_replace(const QString& path) const {
    const QFileInfo target(path);
    if (!target.exists() && !target.isSymLink()) return true;
    return dialogs().ask_yes_no(nullptr, QStringLiteral("確認"),
                                QStringLiteral("%1 は既に存在します。\n置き換えますか?").arg(target.fileName()));
}

bool PageExport::is_open_source(const QString& path) const {
    return std::any_of(sources_.begin(), sources_.end(),
                       [&](const Source& source) { return same_file(source.path, path); });
}

}  // namespace kakiro
