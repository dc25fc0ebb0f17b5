// The page commands of PageEditTab: rotate, delete, extract, save.

#include <QFileInfo>

#include <exception>

#include "engine/paths.h"
#include "engine/pdf/page_copier.h"
#include "pdf_pages/page_edit_tab.h"
#include "shell/dialogs.h"

namespace kakiro {

// Turning changes no positions, so the selection stays as it is. A negative `deg` turns the other
// way.
void PageEditTab::rotate(int deg) {
    if (grid_.selected.empty()) {
        dialogs().show_info(nullptr, QStringLiteral("回転"), QStringLiteral("回転するページを選択してください。"));
        return;
    }
    for (const int i : grid_.selected) grid_.pages[static_cast<size_t>(i)].turn(deg);
    relayout();
}

void PageEditTab::delete_selected() {
    if (grid_.selected.empty()) {
        dialogs().show_info(nullptr, QStringLiteral("削除"), QStringLiteral("削除するページを選択してください。"));
        return;
    }
    // Erasing from the last position back keeps the earlier ones valid: with 1 and 3 selected, 3
    // goes first and 1 still names the same page.
    for (auto it = grid_.selected.rbegin(); it != grid_.selected.rend(); ++it)
        grid_.pages.erase(grid_.pages.begin() + *it);
    // The positions held here belong to pages that are gone, so they must be emptied before
    // relayout() uses them.
    grid_.selected.clear();
    anchor_.reset();
    relayout();
}

void PageEditTab::extract() {
    if (grid_.selected.empty()) {
        dialogs().show_info(nullptr, QStringLiteral("抽出"), QStringLiteral("抽出するページを選択してください。"));
        return;
    }
    std::vector<PageEntry> chosen;
    for (const int i : grid_.selected) chosen.push_back(grid_.pages[static_cast<size_t>(i)]);  // ascending
    // Goes into the proposed file name, so three pages give "_抽出3p.pdf". The %1 and %2 of the last
    // text are filled later, by write_with_report().
    const QString count = QString::number(chosen.size());
    write_with_report(chosen, QStringLiteral("_抽出%1p.pdf").arg(count), QStringLiteral("%1 ページを抽出しました:\n%2"));
}

void PageEditTab::save_all() {
    if (grid_.pages.empty()) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"), QStringLiteral("ページがありません。"));
        return;
    }
    write_with_report(grid_.pages, QStringLiteral("_編集済.pdf"), QStringLiteral("%1 ページを書き出しました:\n%2"));
}

// Asks for the target (proposing the first source's stem + `name_tail`),
// writes the entries there and reports the outcome.
void PageEditTab::write_with_report(const std::vector<PageEntry>& entries, const QString& name_tail,
                                    const QString& done_text) {
    // Needs at least one source. Both callers return early without pages, and a page always names
    // a source.
    const QString path = ask_save(stem_of(sources_.front().path) + name_tail);
    if (path.isEmpty()) return;
    // Writing over a document the tab still reads from would lose it.
    if (is_open_source(path)) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"),
                               QStringLiteral("開いているPDFには書き出せません。別の名前を指定してください。"));
        return;
    }
    try {
        write_pages(entries, path);
    } catch (const std::exception& e) {
        dialogs().show_error(nullptr, QStringLiteral("エラー"), QString::fromUtf8(e.what()));
        return;
    }
    // The path is filled in last, so a percent sign in it is not taken for a place marker.
    dialogs().show_info(nullptr, QStringLiteral("結果"), done_text.arg(entries.size()).arg(path));
}

void PageEditTab::write_pages(const std::vector<PageEntry>& entries, const QString& out_path) const {
    pdf::PageCopier copy;
    for (const PageEntry& p : entries) {
        const pdf::Document& source = sources_[static_cast<size_t>(p.src)].doc;
        std::optional<int> rotation;
        // The entry's turn is added to the page's own rotation: 270 in the file and 180 here make
        // 450, written as 90. An unturned page passes no rotation at all.
        if (p.rot != 0) rotation = (source.page(p.pno).rotation() + p.rot) % 360;
        copy.append(source, p.pno, rotation);
    }
    // Saved once, after the loop, with the pages in the order of `entries`.
    copy.save(out_path);
}

QString PageEditTab::ask_save(const QString& default_name) const {
    return dialogs().save_file(nullptr, QStringLiteral("書き出し先"), {{QStringLiteral("PDF"), QStringLiteral("*.pdf")}},
                               default_name, QFileInfo(sources_.front().path).absolutePath(), QStringLiteral("pdf"));
}

bool PageEditTab::is_open_source(const QString& path) const {
    // Compared through same_path() against every source, not just the ones whose pages are being
    // written.
    return std::any_of(sources_.begin(), sources_.end(),
                       [&](const Source& source) { return same_path(source.path, path); });
}

}  // namespace kakiro
