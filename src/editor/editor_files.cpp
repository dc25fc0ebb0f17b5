#include "editor/editor_files.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

#include "editor/editor_session.h"
#include "engine/detection/signature_builder.h"
#include "engine/filling/fill_pdf.h"
#include "engine/paths.h"
#include "engine/records/field.h"
#include "engine/records/json_members.h"
#include "engine/records/template_file.h"
#include "engine/records/vocabulary.h"
#include "shell/dialogs.h"
#include "shell/off_window.h"
#include "shell/while_busy.h"

namespace kakiro {
namespace {

// One sample filled once: little is worth keeping for reuse.
constexpr std::size_t TRIAL_STORE = 32 * pdf::MB;

// The template with its outputs' font and flattening choices; only a
// template that makes one says so, so the files of the others stay as
// they were.
Json with_output_choices(Json tpl, const EditorModel& model) {
    if (model.embed_fonts) tpl["embed_fonts"] = true;
    if (model.flatten) tpl["flatten"] = true;
    return tpl;
}

const QString NO_SIGNATURE_NOTE =
    QStringLiteral("\n※特徴語を取得できませんでした（自動判定には見本PDFを開いた状態で保存してください）");

QList<FileFilter> template_filter() {
    return {{QStringLiteral("Kakiro テンプレート"), QStringLiteral("*") + QLatin1String(TEMPLATE_EXT)}};
}

QString message_of(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// "595×842 pt, 1 ページ"; the parts a template lacks are left out.
QString form_text(const Json& size, const Json& count) {
    QStringList parts;
    if (size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number())
        parts << QStringLiteral("%1×%2 pt").arg(size[0].get<double>()).arg(size[1].get<double>());
    if (count.is_number_integer()) parts << QStringLiteral("%1 ページ").arg(count.get<long long>());
    return parts.join(QStringLiteral("、"));
}

// What a trial's warnings say, under two headings: the fields that were
// not written, and what was written all the same but needs a look.
QString trial_warnings(const QStringList& warnings, const QStringList& unwritten) {
    QStringList written_anyway;
    for (const QString& line : warnings)
        if (!unwritten.contains(line)) written_anyway << line;
    QString text;
    if (!unwritten.isEmpty()) text += QStringLiteral("\n\n書き込めなかった記入欄:\n") + unwritten.join(QLatin1Char('\n'));
    if (!written_anyway.isEmpty())
        text += QStringLiteral("\n\n注意（書き込みは済んでいます）:\n") + written_anyway.join(QLatin1Char('\n'));
    return text;
}

}  // namespace

EditorFiles::EditorFiles(QWidget* owner, EditorSession& session) : owner_(owner), session_(session) {}

void EditorFiles::set_sample(const pdf::Document* doc, const QString& path) {
    doc_ = doc;
    pdf_path_ = path;
}

bool EditorFiles::confirm_discard() {
    const EditorModel& model = session_.model();
    if (model.fields == saved_fields_ && model.embed_fonts == saved_embed_fonts_ && model.flatten == saved_flatten_) return true;
    switch (dialogs().ask_save_discard(owner_, QStringLiteral("確認"),
                                       QStringLiteral("保存していない記入欄の変更があります。保存しますか？"))) {
    case Dialogs::SaveAnswer::Save: return save();
    case Dialogs::SaveAnswer::Discard: return true;
    case Dialogs::SaveAnswer::Cancel: return false;
    }
    return false;
}

// Once the template has a file (saved or loaded), it is saved there
// without a question, as a document is.
bool EditorFiles::save() {
    return template_path_.isEmpty() ? save_as() : save_to(template_path_);
}

bool EditorFiles::save_as() {
    if (!has_fields()) return false;
    // Where the sample is, as the export dialog opens; else by the template.
    const QString folder = !pdf_path_.isEmpty() ? QFileInfo(pdf_path_).absolutePath()
                                                : (template_path_.isEmpty() ? QString() : QFileInfo(template_path_).absolutePath());
    const QString path = dialogs().save_file(owner_, QStringLiteral("テンプレートを保存"), template_filter(),
                                             session_.model().template_name + QLatin1String(TEMPLATE_EXT), folder,
                                             QString(TEMPLATE_EXT).mid(1));
    if (path.isEmpty()) return false;
    return save_to(path);
}

bool EditorFiles::has_fields() const {
    if (!session_.model().fields.empty()) return true;
    dialogs().show_warning(owner_, QStringLiteral("確認"), QStringLiteral("記入欄がありません。"));
    return false;
}

// Written atomically: a save that fails leaves the earlier file as it was,
// and says so rather than let the user believe the work is kept.
bool EditorFiles::save_to(const QString& path) {
    if (!has_fields()) return false;
    const std::vector<Field> fields = session_.model().fields;
    Json signature;
    try {
        signature = build_signature(doc_, fields);
        write_template(path, with_output_choices(build_template(session_.model().template_name, records_of(fields), signature),
                                              session_.model()));
    } catch (const std::exception& e) {
        dialogs().show_error(owner_, QStringLiteral("エラー"), QStringLiteral("テンプレートを保存できませんでした。\n") + message_of(e));
        return false;
    }
    template_path_ = path;
    saved_fields_ = fields;
    saved_embed_fonts_ = session_.model().embed_fonts;
    saved_flatten_ = session_.model().flatten;
    fields_form_.reset();  // saved over the open sample: its form is theirs now
    const bool has_words = !signature.at("signature").empty();
    dialogs().show_info(owner_, QStringLiteral("Kakiro"),
                        QStringLiteral("保存しました:\n") + path + (has_words ? QString() : NO_SIGNATURE_NOTE));
    return true;
}

// A file that does not read as a template changes nothing in the editor.
void EditorFiles::load() {
    if (!confirm_discard()) return;
    QList<FileFilter> filters = template_filter();
    filters.append({QStringLiteral("JSON"), QStringLiteral("*.json")});
    const QString path = dialogs().open_file(owner_, QStringLiteral("テンプレートを読込"), filters, {});
    if (path.isEmpty()) return;
    Json tpl;
    std::vector<Field> fields;
    try {
        tpl = read_template(path);
        fields = fields_of(readable_fields(tpl));
    } catch (const std::exception& e) {
        dialogs().show_error(owner_, QStringLiteral("エラー"), QStringLiteral("テンプレートを読み込めません。\n") + message_of(e));
        return;
    }
    session_.set_name(string_member(tpl, "name", QStringLiteral("テンプレート")));
    session_.set_embed_fonts(embeds_fonts(tpl));
    session_.set_flatten(flattens(tpl));
    saved_embed_fonts_ = session_.model().embed_fonts;
    saved_flatten_ = session_.model().flatten;
    saved_fields_ = fields;
    session_.load(std::move(fields));
    template_path_ = path;
    const bool records_form = !tpl.value("page_size", Json()).is_null() || !tpl.value("page_count", Json()).is_null();
    fields_form_ = records_form ? std::optional<Json>(tpl) : std::nullopt;
    note_other_form(tpl);
}

std::optional<Json> EditorFiles::sample_form() const {
    if (!doc_) return std::nullopt;
    try {
        return Json{{"page_size", page_size_of(doc_->page(0))}, {"page_count", doc_->page_count()}};
    } catch (const std::exception&) {
        return std::nullopt;  // the first page was shown, so this is not expected
    }
}

// Fields placed on another form would stand in the wrong places here: the
// user is told, with both forms named.
void EditorFiles::note_other_form(const Json& form) const {
    if (!doc_) return;
    const Json size = form.value("page_size", Json());
    const Json count = form.value("page_count", Json());
    Json sample_size;
    try {
        sample_size = page_size_of(doc_->page(0));
    } catch (const std::exception&) {
        return;  // the sample's page was shown, so this is not expected; nothing to compare
    }
    const Json sample_count = doc_->page_count();
    const bool other_size = size.is_array() && size != sample_size;
    const bool other_count = count.is_number_integer() && count != sample_count;
    if (!other_size && !other_count) return;
    dialogs().show_warning(owner_, QStringLiteral("確認"),
                           QStringLiteral("このテンプレートは別の様式用に作られています。\n"
                                          "テンプレート: %1\n見本PDF: %2\n"
                                          "記入欄が見本の上で正しい位置に来ない場合があります。")
                               .arg(form_text(size, count), form_text(sample_size, sample_count)));
}

void EditorFiles::export_now() {
    if (!doc_) {
        dialogs().show_info(owner_, QStringLiteral("Kakiro"), QStringLiteral("先にPDFを開いてください。"));
        return;
    }
    const std::vector<Field>& fields = session_.model().fields;
    if (fields.empty()) {
        dialogs().show_warning(owner_, QStringLiteral("確認"), QStringLiteral("記入欄がありません。"));
        return;
    }
    const QString path = dialogs().save_file(owner_, QStringLiteral("書き出し先"), {{QStringLiteral("PDF"), QStringLiteral("*.pdf")}},
                                             stem_of(pdf_path_) + QStringLiteral("_記入済.pdf"),
                                             QFileInfo(pdf_path_).absolutePath(), QStringLiteral("pdf"));
    if (path.isEmpty()) return;
    // By file identity, so a link or another spelling of the sample is refused too.
    if (same_file(path, pdf_path_)) {
        dialogs().show_warning(owner_, QStringLiteral("確認"), QStringLiteral("元のPDFと同じパスには書き出せません。"));
        return;
    }
    const Json tpl = with_output_choices(Json{{"name", to_utf8(session_.model().template_name)}, {"fields", records_of(fields)}},
                                      session_.model());
    PromptCache answers;
    for (const QString& label : gather_prompts(tpl)) {
        const std::optional<QString> answer =
            dialogs().ask_text(owner_, QStringLiteral("実行時入力"), QStringLiteral("「%1」を入力:").arg(label), {});
        if (!answer) return;  // キャンセル cancels the export: nothing is written
        answers.insert(label, *answer);
    }
    int written = 0;
    QStringList warnings;
    QStringList unwritten;
    try {
        // Filled and saved on a worker, so the window keeps drawing. A
        // trial that writes no field leaves no file, as a batch does.
        const WhileBusy busy(owner_);
        FillOptions options;
        options.write_when_empty = false;
        options.unwritten = &unwritten;
        written = wait_off_window<int>([&] { return fill_pdf(pdf_path_, path, tpl, answers, &warnings, options); },
                                       TRIAL_STORE);
    } catch (const std::exception& e) {
        dialogs().show_error(owner_, QStringLiteral("エラー"), message_of(e));
        return;
    }
    const QString said = written > 0 ? QStringLiteral("%1 箇所を記入して書き出しました:\n%2").arg(written).arg(path)
                                     : QStringLiteral("記入箇所がありませんでした。");
    if (written > 0 && warnings.isEmpty()) {
        dialogs().show_info(owner_, QStringLiteral("結果"), said);
        return;
    }
    dialogs().show_warning(owner_, QStringLiteral("結果"), said + trial_warnings(warnings, unwritten));
}

}  // namespace kakiro
