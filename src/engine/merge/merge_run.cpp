/*
 * Plans a merge of data rows into one PDF form, then carries it out. plan_merge settles the
 * template, column mapping, numbers and names before anything is written; run_merge reserves the
 * plan's places in the sequence store, hands the filling to batch::run_items or fill_combined, and
 * gives back places left over at the end. The filling refers to a row by its place in the plan,
 * and callbacks read that row's cells when asked. Three counts must stay apart: a place in the
 * plan, an index into the data, and the row number shown to the user.
 */
#include "engine/merge/merge_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

#include "engine/filling/page_filling.h"
#include "engine/merge/combined_output.h"
#include "engine/paths.h"
#include "engine/pdf/form.h"
#include "engine/records/template_file.h"
#include "engine/batch/sequence_numbering.h"
#include "engine/filling/sequence_number.h"
#include "engine/stores/sequence_store.h"

namespace kakiro::merge {
namespace {

// Being noreturn, it lets planned_numbers and number_at end in a catch block without returning a
// value. Both use it to turn sequence errors into DataError, the type plan_merge promises its
// callers.
[[noreturn]] void refuse(const QString& message) {
    throw DataError(message.toStdString());
}

// The folder the outputs go to (the combined file's, or each row's), found
// writable before any row is filled.
QString writable_folder(const MergeSettings& settings) {
    // The combined file decides first, then out_dir, then the form's own folder.
    const QString folder = !settings.combined.isEmpty() ? QFileInfo(settings.combined).absolutePath()
                           : settings.out_dir.isEmpty() ? QFileInfo(settings.form).absolutePath()
                                                        : settings.out_dir;
    const QFileInfo info(folder);
    // A dry run forgives only a folder that is absent. A path that exists but is a file, or a
    // folder without write permission, is still refused below.
    if (settings.names_only && !info.exists()) return folder;
    if (!info.isDir()) refuse(QStringLiteral("出力先のフォルダがありません: %1").arg(folder));
    if (!info.isWritable()) refuse(QStringLiteral("出力先のフォルダに書き込めません: %1").arg(folder));
    return folder;
}

// Only fields mapped to a column get an entry, so a mapped empty cell yields an empty string while
// an unmapped field is missing from the map. The row is read from the file on each call, and
// cells() throws DataError if it no longer reads.
std::map<QString, QString> row_fields(const DataFile& data, const MergePlan& plan, int place) {
    std::map<QString, QString> values;
    const QStringList cells = data.cells(plan.rows[size_t(place)]);
    for (const ColumnMapping::Input& field : plan.mapping.fields) {
        if (field.column) values[field.label] = cells.value(*field.column);
    }
    return values;
}

PromptCache row_answers(const DataFile& data, const MergePlan& plan, const PromptCache& asked, int place) {
    // Starting from a fresh copy of the shared answers keeps one row's cells from reaching the
    // next row.
    PromptCache answers = asked;
    const QStringList cells = data.cells(plan.rows[size_t(place)]);
    for (const ColumnMapping::Input& input : plan.mapping.inputs) {
        if (input.column) answers.insert(input.label, cells.value(*input.column));
    }
    return answers;
}

// Past this a form is read by each row as it needs it, not held.
constexpr qint64 LARGEST_FORM_HELD = qint64(64) * 1024 * 1024;

// The form's bytes, read once for every row; null when it cannot be read
// or is too large to hold (each row then reads the file, and says why it
// cannot).
std::shared_ptr<const QByteArray> form_bytes(const QString& form) {
    QFile file(form);
    if (file.size() > LARGEST_FORM_HELD || !file.open(QIODevice::ReadOnly)) return nullptr;
    QByteArray bytes = file.readAll();
    // readAll has no error result of its own, so the file's error state is checked; without this a
    // partly read form would be handed to every row.
    if (file.error() != QFileDevice::NoError) return nullptr;
    return std::make_shared<const QByteArray>(std::move(bytes));
}

// What the template's pickups read on the form, once for every row; none
// when the form does not open (each row then says why).
PickupCache form_pickups(const QString& form, const std::shared_ptr<const QByteArray>& bytes, const Json& tpl) {
    try {
        const pdf::Document doc = bytes ? pdf::Document::open_bytes(bytes) : pdf::Document::open(form);
        return read_pickups(doc.load_pages(), tpl);
    } catch (const pdf::PdfError&) {
        return {};
    }
}

// The block of `count` chosen rows that `shard` fills: [first, second).
std::pair<int, int> shard_block(int count, const Shard& shard) {
    // Both ends come from one formula, so neighbouring blocks meet without gap or overlap even
    // when the division leaves a remainder: 10 rows in 3 parts have edges 0, 3, 6 and 10, and part
    // 2 gets [3, 6). The product is taken in 64 bits so that it cannot overflow int.
    const auto edge = [&](int index) { return int(qint64(count) * index / shard.count); };
    return {edge(shard.index - 1), edge(shard.index)};
}

RowNumbers planned_numbers(const Json* tpl, const MergeSettings& settings) {
    // A plan reserves places for its own block alone, so parts run separately have no common first
    // number unless the caller gives one.
    if (tpl && settings.shard.count > 1 && batch::continues_numbering(*tpl) && !settings.start)
        refuse(QStringLiteral("「前回の続きから」の連番を分けて記入するときは、最初の番号を --start で指定してください"
                              "（kakiro-fill --reserve で全体の番号を先に取れます）"));
    try {
        return row_numbers(tpl, settings.start, !settings.names_only);
    } catch (const SequenceStoreError& e) {
        refuse(QString::fromUtf8(e.what()));
    }
}

// {連番} of the row at `position`; a number that cannot be written stops the plan.
long long number_at(const RowNumbers& numbers, int position) {
    try {
        return numbers.number(position);
    } catch (const SequenceRangeError& e) {
        refuse(QString::fromUtf8(e.what()));
    }
}

// Takes the run's places in the store at once; the reason when the store
// has moved since the names were worked out (another run took numbers).
std::optional<QString> take_places(const MergePlan& plan) {
    const QString& key = plan.numbers.store_key();
    if (key.isEmpty() || plan.rows.empty()) return std::nullopt;
    try {
        // Reserving comes before comparing, so no other run can slip in between. If the plan's
        // names assume place 41 but the store hands out 44, the names would no longer match the
        // numbers, so the places are released and the run is refused.
        const long long first = reserve_sequence(key, qint64(plan.rows.size()));
        if (first == plan.numbers.first_place()) return std::nullopt;
        release_sequence(key, first, qint64(plan.rows.size()));
        return QStringLiteral("連番の記録が記入の準備中に進みました（ほかの記入が番号を使いました）。もう一度実行してください");
    } catch (const SequenceStoreError& e) {
        return QString::fromUtf8(e.what());
    }
}

// The places after the last row written (`written`, -1 for none) go back
// to the store, so the next run continues from there.
void give_back_places(const MergePlan& plan, int written) {
    const QString& key = plan.numbers.store_key();
    // With 10 rows from place 41 and `written` 6, seven places are used and the 3 from place 48 go
    // back. With -1 all 10 go back from 41.
    const qint64 unused = qint64(plan.rows.size()) - (written + 1);
    if (key.isEmpty() || unused <= 0) return;
    try {
        release_sequence(key, plan.numbers.first_place() + written + 1, unused);
    } catch (const SequenceStoreError&) {
        // The places stay taken: the next run skips numbers rather than repeat them.
    }
}

batch::BatchResult not_started(const DataFile& data, const MergePlan& plan, const QString& why) {
    batch::BatchResult result;
    result.notes << why;
    // Every planned row is listed as not done, so the caller gets the same kind of result as from
    // a run that stopped at once.
    for (size_t i = 0; i < plan.rows.size(); ++i) result.not_done << plan.row_name(data, int(i));
    return result;
}

}  // namespace

QStringList form_field_names(const QString& form) {
    QStringList names;
    try {
        const pdf::Form fields = pdf::Form::read(pdf::Document::open(form));
        for (const pdf::FormField& field : fields.fields()) {
            // Push buttons and signature fields hold no value that a cell could supply.
            if (field.kind != pdf::FieldKind::PushButton && field.kind != pdf::FieldKind::Signature) names << field.name;
        }
    } catch (const pdf::PdfError&) {
        // Each row then says why the form does not open.
    }
    return names;
}

QStringList first_names(const DataFile& data, const MergeSettings& settings, const std::vector<int>& rows, size_t count,
                        const Json* tpl) {
    // Using the same namer as the real run gives the preview the same cleaning, cutting and "_2"
    // marks for repeated names. The folder is left empty because only the file name is kept.
    OutputNamer namer(NamePattern::parse(settings.pattern, data.columns()), QString(), stem_of(settings.form), settings.suffix, {});
    MergeSettings preview = settings;
    // Set on a copy, so that working out the numbers is treated as a dry run whatever the caller's
    // settings say.
    preview.names_only = true;
    const RowNumbers numbers = planned_numbers(tpl, preview);
    QStringList names;
    for (size_t i = 0; i < std::min(count, rows.size()); ++i)
        names << QFileInfo(namer.path_for(data.cells(rows[i]), number_at(numbers, int(i)), data.number_at(rows[i]))).fileName();
    return names;
}

// Goes from place to data index to row number. Empty rows keep their number, so the result can be
// higher than the index suggests.
QString MergePlan::row_name(const DataFile& data, int place) const {
    return QStringLiteral("%1行目").arg(data.number_at(rows[size_t(place)]));
}

std::vector<int> chosen_rows(const DataFile& data, const RowSelection& selection) {
    std::vector<int> rows;
    // The selection is asked by row number but the result holds indexes. If row 2 of the file is
    // empty, index 1 is row 3, and choosing row 3 yields 1.
    for (int i = 0; i < data.row_count(); ++i) {
        if (selection.contains(data.number_at(i))) rows.push_back(i);
    }
    return rows;
}

MergePlan plan_merge(const DataFile& data, const std::vector<Json>& templates, const MergeSettings& settings,
                     std::vector<int> rows) {
    if (rows.empty()) refuse(QStringLiteral("記入する行がありません（データは %1 行です）").arg(data.row_count()));
    MergePlan plan;
    const QStringList fields = form_field_names(settings.form);
    if (templates.empty()) {
        if (fields.isEmpty()) refuse(QStringLiteral("様式のPDFに入力欄がありません。テンプレートを指定してください"));
        // choice.tpl is a raw pointer, so the plan itself owns this template through a shared_ptr;
        // the pointer stays valid when the plan is copied or moved.
        plan.own_template = std::make_shared<const Json>(Json{{"name", "入力欄のみ"}, {"fields", Json::array()}});
        plan.choice = {plan.own_template.get(), std::nullopt};
    } else {
        const batch::Assignment assigned = batch::assign_template(settings.form, templates);
        if (!assigned.choice) refuse(assigned.problem);
        plan.choice = *assigned.choice;
    }
    plan.mapping = map_columns(gather_prompts(*plan.choice.tpl), data.columns(), fields);
    const NamePattern pattern = NamePattern::parse(settings.pattern, data.columns());
    // Passes null rather than the made-up template when none was given. `rows` still holds all
    // chosen rows here; the shard's block is cut only afterwards.
    plan.numbers = planned_numbers(templates.empty() ? nullptr : plan.choice.tpl, settings);
    const auto [from, to] = shard_block(int(rows.size()), settings.shard);
    plan.first_position = from;
    plan.rows.assign(rows.begin() + from, rows.begin() + to);
    const QString stem = stem_of(settings.form);
    // Numbers follow the place among all chosen rows. In a block that starts at 3, its first row
    // is numbered from position 3, as in an undivided run.
    const auto number = [&](size_t place) { return number_at(plan.numbers, plan.first_position + int(place)); };
    if (!settings.combined.isEmpty()) {
        // Writing the combined PDF over the form or the data would destroy an input of the run.
        if (same_file(settings.combined, settings.form) || same_file(settings.combined, data.path()))
            refuse(QStringLiteral("まとめたPDFの保存先が様式か差し込みデータと同じです"));
        // Called only for its checks; the combined path already says where the file goes.
        writable_folder(settings);
        for (size_t i = 0; i < plan.rows.size(); ++i)
            plan.titles.push_back(pattern.expand(data.cells(plan.rows[i]), number(i), data.number_at(plan.rows[i]), stem));
        return plan;
    }
    // The form and the data file are reserved names, so no row's output can replace them.
    OutputNamer namer(pattern, writable_folder(settings), stem, settings.suffix, {settings.form, data.path()});
    for (size_t i = 0; i < plan.rows.size(); ++i)
        plan.outputs.push_back(namer.path_for(data.cells(plan.rows[i]), number(i), data.number_at(plan.rows[i])));
    plan.notes = namer.notes();
    return plan;
}

batch::BatchResult run_merge(const DataFile& data, const MergePlan& plan, const MergeSettings& settings,
                             const PromptCache& asked, const batch::AskAnswer& ask,
                             const std::function<void(const batch::FileOutcome&)>& report,
                             const batch::RunOptions& options) {
    // Must come before any filling, since a refusal here promises that no row was written.
    if (const std::optional<QString> refused = take_places(plan)) return not_started(data, plan, *refused);
    batch::RunOptions run = options;
    // These callbacks hold references to the arguments, which is enough because `run` is used only
    // within this call.
    run.preset = [&](int place) { return row_answers(data, plan, asked, place); };
    run.form_values = [&](int place) { return row_fields(data, plan, place); };
    run.sequence_place = [&](int place) { return plan.sequence_place(place); };
    run.flatten = run.flatten || settings.flatten;
    // Outcomes are told in the rows' order: the place of the last written.
    std::atomic<int> told_rows = 0;
    std::atomic<int> last_written = -1;
    const auto told = [&](const batch::FileOutcome& outcome) {
        const int place = told_rows++;
        // An outcome without output does not move the mark, but a later written row does. If
        // places 0, 1 and 3 are written and 2 fails, the mark is 3 and the number of place 2 stays
        // used, leaving a gap.
        if (!outcome.output.isEmpty()) last_written = place;
        if (report) report(outcome);
    };
    batch::BatchResult result;
    if (!settings.combined.isEmpty()) {
        std::vector<CombinedRow> rows;
        for (size_t i = 0; i < plan.rows.size(); ++i) rows.push_back({plan.row_name(data, int(i)), plan.titles[i]});
        result = fill_combined(settings.form, *plan.choice.tpl, rows, run.preset, settings.combined, ask, told, run);
    } else {
        std::vector<batch::RunItem> items;
        for (size_t i = 0; i < plan.rows.size(); ++i)
            items.push_back({settings.form, plan.outputs[i], plan.row_name(data, int(i))});
        // The template was chosen during planning, so the batch gets that one alone.
        const std::vector<Json> templates{*plan.choice.tpl};
        run.input_bytes = form_bytes(settings.form);
        const PickupCache pickups = form_pickups(settings.form, run.input_bytes, templates.front());
        // Only the address is passed on, so `pickups` has to outlive run_items.
        run.pickups = &pickups;
        result = batch::run_items(items, templates, ask, told, run);
    }
    // When nothing was done, all places go back, whatever the outcomes told along the way.
    give_back_places(plan, result.done == 0 ? -1 : last_written.load());
    result.notes << plan.notes;
    return result;
}

}  // namespace kakiro::merge
