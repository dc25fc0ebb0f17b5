// EditorTab: the template file commands (save, load) and the trial export
// of the sample filled with the fields being edited.

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <exception>

#include "editor/editor_tab.h"
#include "editor/editor_toolbar.h"
#include "editor/field_panel.h"
#include "engine/detection/signature_builder.h"
#include "engine/filling/fill_pdf.h"
#include "engine/paths.h"
#include "engine/records/field_record.h"
#include "engine/records/template_file.h"
#include "engine/records/vocabulary.h"
#include "shell/dialogs.h"

namespace kakiro {
namespace {

const QString NO_SIGNATURE_NOTE =
    QStringLiteral("\n※特徴語を取得できませんでした（自動判定には見本PDFを開いた状態で保存してください）");

QList<FileFilter> template_filter() {
    return {{QStringLiteral("Kakiro テンプレート"), QStringLiteral("*") + QLatin1String(TEMPLATE_EXT)}};
}

// The fields of a template file, or the reason they cannot be taken.
Json readable_fields(const Json& tpl) {
    const auto it = tpl.find("fields");
    if (it == tpl.end()) return Json::array();
    const bool records = it->is_array() && std::all_of(it->begin(), it->end(), [](const Json& f) { return f.is_object(); });
    if (!records) throw JsonFileError("「fields」が記入欄の並びではありません");
    return *it;
}

QString message_of(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

}  // namespace

void EditorTab::connect_files() {
    connect(panel->btn_save, &QPushButton::clicked, this, [this] { save_template(); });
    connect(panel->btn_load, &QPushButton::clicked, this, [this] { load_template(); });
    connect(panel->btn_export, &QPushButton::clicked, this, [this] { export_now(); });
}

bool EditorTab::confirm_discard() {
    if (model_.fields == saved_fields_) return true;
    return dialogs().ask_yes_no(this, QStringLiteral("確認"),
                                QStringLiteral("保存していない記入欄の変更があります。破棄しますか？"));
}

// Written atomically: a save that fails leaves the earlier file as it was,
// and says so rather than let the user believe the work is kept.
void EditorTab::save_template() {
    if (model_.fields.empty()) {
        dialogs().show_warning(this, QStringLiteral("確認"), QStringLiteral("記入欄がありません。"));
        return;
    }
    const QString name = toolbar->name_entry->text();
    const QString path = dialogs().save_file(this, QStringLiteral("テンプレートを保存"), template_filter(),
                                             name + QLatin1String(TEMPLATE_EXT), {}, QString(TEMPLATE_EXT).mid(1));
    if (path.isEmpty()) return;
    Json signature;
    try {
        signature = build_signature(doc_ ? &*doc_ : nullptr, model_.fields);
        write_template(path, build_template(name, model_.fields, signature));
    } catch (const std::exception& e) {
        dialogs().show_error(this, QStringLiteral("エラー"), QStringLiteral("テンプレートを保存できませんでした。\n") + message_of(e));
        return;
    }
    saved_fields_ = model_.fields;
    const bool has_words = !signature.at("signature").empty();
    dialogs().show_info(this, QStringLiteral("Kakiro"),
                        QStringLiteral("保存しました:\n") + path + (has_words ? QString() : NO_SIGNATURE_NOTE));
}

// A file that does not read as a template changes nothing in the editor.
void EditorTab::load_template() {
    if (!confirm_discard()) return;
    QList<FileFilter> filters = template_filter();
    filters.append({QStringLiteral("JSON"), QStringLiteral("*.json")});
    const QString path = dialogs().open_file(this, QStringLiteral("テンプレートを読込"), filters, {});
    if (path.isEmpty()) return;
    Json tpl;
    Json fields;
    try {
        tpl = read_template(path);
        fields = readable_fields(tpl);
    } catch (const std::exception& e) {
        dialogs().show_error(this, QStringLiteral("エラー"), QStringLiteral("テンプレートを読み込めません。\n") + message_of(e));
        return;
    }
    clear_pick();  // its waiting record belongs to the fields that go
    toolbar->name_entry->setText(string_member(tpl, "name", QStringLiteral("テンプレート")));
    model_.fields = fields;
    saved_fields_ = fields;
    history_.clear();
    update_undo_buttons();
    refresh_list();
}

void EditorTab::export_now() {
    if (!doc_) {
        dialogs().show_info(this, QStringLiteral("Kakiro"), QStringLiteral("先にPDFを開いてください。"));
        return;
    }
    if (model_.fields.empty()) {
        dialogs().show_warning(this, QStringLiteral("確認"), QStringLiteral("記入欄がありません。"));
        return;
    }
    const QFileInfo sample(pdf_path_);
    const QString path = dialogs().save_file(this, QStringLiteral("書き出し先"), {{QStringLiteral("PDF"), QStringLiteral("*.pdf")}},
                                             stem_of(pdf_path_) + QStringLiteral("_記入済.pdf"), sample.absolutePath(),
                                             QStringLiteral("pdf"));
    if (path.isEmpty()) return;
    // By file identity, so a link or another spelling of the sample is refused too.
    if (same_file(path, pdf_path_)) {
        dialogs().show_warning(this, QStringLiteral("確認"), QStringLiteral("元のPDFと同じパスには書き出せません。"));
        return;
    }
    export_to(path);
}

void EditorTab::export_to(const QString& path) {
    const Json tpl{{"name", to_utf8(toolbar->name_entry->text())}, {"fields", model_.fields}};
    PromptCache answers;
    for (const QString& label : gather_prompts(tpl)) {
        const std::optional<QString> answer =
            dialogs().ask_text(this, QStringLiteral("実行時入力"), QStringLiteral("「%1」を入力:").arg(label), {});
        answers.insert(label, answer.value_or(QString()));
    }
    int written = 0;
    try {
        written = fill_pdf(pdf_path_, path, tpl, answers);
    } catch (const std::exception& e) {
        dialogs().show_error(this, QStringLiteral("エラー"), message_of(e));
        return;
    }
    if (written == 0) {
        dialogs().show_warning(this, QStringLiteral("結果"), QStringLiteral("記入箇所がありませんでした。"));
        return;
    }
    dialogs().show_info(this, QStringLiteral("結果"), QStringLiteral("%1 箇所を記入して書き出しました:\n%2").arg(written).arg(path));
}

}  // namespace kakiro
