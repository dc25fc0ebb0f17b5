/*
 * Fills PDFs in batches from one tab, either each file of a list or one form per row of a data
 * file while the merge panel is shown. The command table routes buttons and keys to the methods. A
 * run first makes its checks and asks its questions, then starts a BatchThread with a lambda that
 * captures its input by value. The thread's callbacks bring back prompts, progress and the final
 * result, which may lead on to printing. files_ holds the list and the list box is rebuilt from
 * it, while running_shown_, stop_asked_, printing_ and printable_ decide which commands are
 * enabled.
 */
#include "batch/run_tab.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>

#include "batch/batch_thread.h"
#include "batch/merge_panel.h"
#include "engine/batch/batch_run.h"
#include "engine/batch/sequence_numbering.h"
#include "engine/batch/template_set.h"
#include "engine/merge/merge_run.h"
#include "engine/paths.h"
#include "engine/records/template_file.h"
#include "engine/records/vocabulary.h"
#include "engine/clock.h"
#include "engine/merge/xlsx_sheet.h"
#include "engine/print/print_job.h"
#include "shell/colours.h"
#include "shell/column_layout.h"
#include "shell/dialogs.h"
#include "shell/off_window.h"

namespace kakiro {
namespace {

QLabel* grey_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(colour::text_colour_style(colour::GRAY30));
    return label;
}

}  // namespace

// The order matters: build_layout makes the buttons that build_actions binds, and refresh_commands
// looks up the actions made there. thread_ comes last, so running(), which dereferences it, must
// not be called from the build steps.
RunTab::RunTab(QWidget* master, const QStringList& initial_files) : QWidget(master), files_(initial_files) {
    // At least one job, whatever count the system reports.
    jobs = std::max(1, QThread::idealThreadCount());
    build_layout();
    build_actions();
    refresh_commands();
    refresh_list();
    BatchThread::Callbacks callbacks;
    callbacks.ask = [this](const batch::PromptQuestion& question) { return answer(question); };
    callbacks.ended = [this](int ended) { show_progress(ended); };
    callbacks.finished = [this](const batch::BatchResult& result) { show_result(result); };
    thread_ = std::make_unique<BatchThread>(std::move(callbacks));
}

// Stops a run in progress and waits for the file being written.
RunTab::~RunTab() = default;

// A label answered "以降のファイルにも同じ値を使う" is not asked again in this run.
std::optional<QString> RunTab::answer(const batch::PromptQuestion& question) {
    // The answers are keyed by label alone, so two templates that share a label share the answer.
    // A remembered answer returns before the progress line is touched.
    if (remembered_.contains(question.label)) return remembered_.value(question.label);
    // The line names the file asked about, then again the first one not ended.
    label_progress(question.index, question.base);
    // Both strings go in through one arg call, so a file name that contains %2 is not taken for a
    // place marker.
    const std::optional<Dialogs::CheckedText> reply = dialogs().ask_text_checked(
        this, QStringLiteral("実行時入力 %1 / %2").arg(question.index).arg(question.count),
        QStringLiteral("%1\n「%2」を入力:").arg(question.base, question.label),
        QStringLiteral("以降のファイルにも同じ値を使う"));
    // The bar's value is the number of files ended, which is enough to rebuild the line. With 2
    // ended and a question about file 5, the line reads 5 while the box is open and goes back to
    // file 3. A null reply is then passed on as null, distinct from an empty text, which is an
    // answer.
    show_progress(progress->value());
    if (!reply) return std::nullopt;
    if (reply->checked) remembered_.insert(question.label, reply->text);
    return reply->text;
}

// Asks the thread itself; running_shown_ is only what the widgets were last told by set_running.
bool RunTab::running() const {
    return thread_->running();
}

// True means the window may close: at once when nothing runs, otherwise only after the user agrees
// to stop. On a refusal the run goes on untouched.
bool RunTab::confirm_stop() {
    if (!running()) return true;
    if (!dialogs().ask_yes_no(this, QStringLiteral("確認"),
                              QStringLiteral("記入を実行中です。書き込み中のファイルを終えてから中止して閉じますか?")))
        return false;
    // Set before the stop, so that the result the stopped run still delivers finds it and
    // show_result opens no box.
    closing_ = true;
    thread_->stop();
    return true;
}

// The list part and the merge panel share one place in the column, and show_merge shows one or the
// other. The panel has to exist before build_suffix_row, which hands it the suffix.
void RunTab::build_layout() {
    QVBoxLayout* column = tight_column(this);
    build_template_row(column);
    list_part_ = new QWidget(this);
    build_list_part(tight_column(list_part_));
    column->addWidget(list_part_, 1);
    // Straight in the column, so that while hidden it takes no room.
    merge_panel = new MergePanel(this);
    // Hidden explicitly, because merging() reads this flag: the tab starts in list mode.
    merge_panel->setVisible(false);
    merge_panel->setContentsMargins(8, 0, 8, 0);
    column->addWidget(merge_panel, 1);
    merge_panel->closed = [this] { show_merge(false); };
    // The panel does not know the templates, so a new form or new columns come back here to have
    // the mapping worked out again.
    merge_panel->changed = [this] { refresh_mapping(); };
    build_suffix_row(column);
    build_progress_row(column);
    build_bottom_row(column);
}

void RunTab::build_template_row(QVBoxLayout* column) {
    QHBoxLayout* template_row = padded_row(column, 8, 4);
    btn_pick_template = new QPushButton(QStringLiteral("テンプレート選択"), this);
    btn_pick_folder = new QPushButton(QStringLiteral("フォルダで自動判定"), this);
    info_label_ = grey_label(QStringLiteral("（未読込）"), this);
    template_row->addWidget(btn_pick_template);
    template_row->addSpacing(4);
    template_row->addWidget(btn_pick_folder);
    template_row->addSpacing(12);
    template_row->addWidget(info_label_, 1);
    btn_pick_data = new QPushButton(QStringLiteral("差し込みデータ"), this);
    template_row->addWidget(btn_pick_data);
}

void RunTab::build_list_part(QVBoxLayout* list_column) {
    QHBoxLayout* header_row = padded_row(list_column, 8, 4);
    btn_add_files = new QPushButton(QStringLiteral("PDF追加"), this);
    btn_remove = new QPushButton(QStringLiteral("選択を削除"), this);
    btn_clear = new QPushButton(QStringLiteral("クリア"), this);
    header_row->addWidget(new QLabel(QStringLiteral("対象PDF（ここへドロップ / 追加ボタン）"), this));
    header_row->addStretch(1);
    header_row->addWidget(btn_add_files);
    header_row->addSpacing(4);
    header_row->addWidget(btn_remove);
    header_row->addSpacing(4);
    header_row->addWidget(btn_clear);

    QHBoxLayout* list_row = padded_row(list_column, 8, 0);
    listbox = new QListWidget(this);
    listbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    listbox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_row->addWidget(listbox);
    // The row just added is the last item of the column; it alone gets the stretch, so spare
    // height goes to the list and not to the buttons.
    list_column->setStretch(list_column->count() - 1, 1);
}

void RunTab::build_suffix_row(QVBoxLayout* column) {
    QHBoxLayout* suffix_row = padded_row(column, 8, 4);
    suffix_entry = new QLineEdit(QStringLiteral("_記入済"), this);
    // Room for fourteen digits in the entry's own font, plus 8 pixels, so the width follows the
    // font size.
    suffix_entry->setFixedWidth(suffix_entry->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14 + 8);
    suffix_row->addWidget(new QLabel(QStringLiteral("出力ファイル名の末尾:"), this));
    suffix_row->addSpacing(4);
    suffix_row->addWidget(suffix_entry);
    // textChanged tells only later edits, so the initial text is passed on by hand.
    merge_panel->set_suffix(suffix_entry->text());
    connect(suffix_entry, &QLineEdit::textChanged, this, [this](const QString& text) { merge_panel->set_suffix(text); });
    suffix_row->addSpacing(4);
    // Where a batch writes; a merge writes to its own 保存先.
    same_folder_hint = grey_label(QStringLiteral("（入力と同じフォルダに保存。空欄は上書き注意）"), this);
    suffix_row->addWidget(same_folder_hint);
    suffix_row->addStretch(1);
    date_edit = new QDateEdit(clock::now().date(), this);
    date_edit->setCalendarPopup(true);
    date_edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    date_edit->setToolTip(QStringLiteral("今日の日付と日付印に書く日付（翌朝に受付印を押す書類などに）"));
    btn_today = new QPushButton(QStringLiteral("今日"), this);
    date_note = new QLabel(QStringLiteral("今日ではありません"), this);
    date_note->setStyleSheet(colour::text_colour_style(colour::WARNING_ORANGE));
    // Connected after the box got its first date, so that date does not count as picked. Going
    // back to today by hand still does: a run after midnight then writes the picked day, until 今日
    // is pressed.
    connect(date_edit, &QDateEdit::userDateChanged, this, [this] {
        date_chosen_ = true;
        show_date_note();
    });
    suffix_row->addWidget(new QLabel(QStringLiteral("日付:"), this));
    suffix_row->addSpacing(4);
    suffix_row->addWidget(date_edit);
    suffix_row->addWidget(btn_today);
    suffix_row->addWidget(date_note);
    show_date_note();
}

void RunTab::build_progress_row(QVBoxLayout* column) {
    QHBoxLayout* progress_row = padded_row(column, 8, 4);
    progress = new QProgressBar(this);
    progress_label = new QLabel(this);
    btn_stop = new QPushButton(QStringLiteral("中止"), this);
    progress_row->addWidget(progress, 1);
    progress_row->addSpacing(4);
    progress_row->addWidget(progress_label, 2);
    progress_row->addWidget(btn_stop);
    // Hidden until set_running shows them for a run.
    for (QWidget* part : progress_parts()) part->setVisible(false);
}

// One list for both hiding and showing, so the three parts cannot get out of step. It reads the
// members, so build_progress_row must have made them first.
std::array<QWidget*, 3> RunTab::progress_parts() const {
    return {progress, progress_label, btn_stop};
}

void RunTab::build_bottom_row(QVBoxLayout* column) {
    QHBoxLayout* bottom_row = padded_row(column, 8, 4);
    status = new QLabel(this);
    btn_run = new QPushButton(QStringLiteral("記入実行"), this);
    print_after = new QCheckBox(QStringLiteral("記入後に印刷"), this);
    print_after->setToolTip(QStringLiteral("記入したPDFを順に 1 つのジョブで印刷します"
                                           "（プリンターのフォントに頼らないよう、日本語フォントを埋め込んで記入します）"));
    btn_print = new QPushButton(QStringLiteral("印刷"), this);
    bottom_row->addWidget(status);
    bottom_row->addStretch(1);
    bottom_row->addWidget(print_after);
    bottom_row->addWidget(btn_print);
    bottom_row->addSpacing(8);
    bottom_row->addWidget(btn_run);
}

// Every command once, with its button and its keys; what is enabled is
// decided in refresh_commands.
void RunTab::build_actions() {
    commands_.add({
        {"pick_template", QStringLiteral("テンプレート選択"), {}, {btn_pick_template}, [this] { pick_template(); }},
        {"pick_folder", QStringLiteral("フォルダで自動判定"), {}, {btn_pick_folder}, [this] { pick_folder(); }},
        {"pick_data", QStringLiteral("差し込みデータ"), {}, {btn_pick_data}, [this] { pick_data(); },
         QStringLiteral("CSV / TSV の 1 行ごとに様式を記入します（ファイルのドロップでも）")},
        {"add_files", QStringLiteral("PDF追加"), {}, {btn_add_files}, [this] { add_files(); }},
        // Delete works in the list alone: elsewhere it belongs to the field being typed in.
        {"remove", QStringLiteral("選択を削除"), {QKeySequence(QKeySequence::Delete)}, {btn_remove}, [this] { remove_selected(); },
         QStringLiteral("選択したPDFを一覧から外します"), {}, listbox},
        {"clear", QStringLiteral("クリア"), {}, {btn_clear}, [this] { clear(); }},
        {"today", QStringLiteral("今日"), {}, {btn_today}, [this] { follow_today(); }, QStringLiteral("日付を今日に戻します")},
        {"run", QStringLiteral("記入実行"), {}, {btn_run}, [this] { run(); }},
        {"print", QStringLiteral("印刷"), {}, {btn_print}, [this] { print_outputs(); },
         QStringLiteral("「記入後に印刷」で記入したPDFをもう一度印刷します")},
        {"stop", QStringLiteral("中止"), {}, {btn_stop}, [this] {
             // Set before the refresh, so the button goes grey on the first press while the file
             // being written is finished. running_shown_ stays true until the result arrives, and
             // set_running then clears this flag.
             stop_asked_ = true;
             refresh_commands();
             thread_->stop();
         }},
    });
}

// refresh_commands uses the result without a check, so each name it lists must be one added in
// build_actions.
QAction* RunTab::command(const QString& name) const {
    return commands_.action(name);
}

// What can be done now: while a run goes, only stopping it (once); the
// outputs can be printed again once a run wrote them to be printed, and
// not while they are being sent.
void RunTab::refresh_commands() {
    for (const char* name : {"pick_template", "pick_folder", "pick_data", "add_files", "remove", "clear", "today", "run"})
        command(QString::fromLatin1(name))->setEnabled(!running_shown_);
    command(QStringLiteral("print"))->setEnabled(!running_shown_ && !printing_ && !printable_.isEmpty());
    command(QStringLiteral("stop"))->setEnabled(running_shown_ && !stop_asked_);
}

QString RunTab::tpl_info() const {
    return info_label_->text();
}

QString RunTab::suffix() const {
    return suffix_entry->text();
}

void RunTab::pick_template() {
    const QString path = dialogs().open_file(
        nullptr, QStringLiteral("テンプレートを選択"),
        {{QStringLiteral("Kakiro テンプレート"), QStringLiteral("*") + QLatin1String(TEMPLATE_EXT)},
         {QStringLiteral("JSON"), QStringLiteral("*.json")}},
        {});
    if (path.isEmpty()) return;
    Json tpl;
    try {
        // Read into a local first: when this throws, neither templates_ nor the label has changed.
        tpl = read_template(path);
    } catch (const JsonFileError& e) {
        // The templates loaded before stay.
        dialogs().show_error(nullptr, QStringLiteral("エラー"),
                             QStringLiteral("テンプレートを読み込めません。\n%1").arg(QString::fromUtf8(e.what())));
        return;
    }
    templates_ = {std::move(tpl)};
    // These lines belong to a folder picked earlier; left in place, they would be handed to runs
    // that use this single template.
    template_lines_ = {};
    info_label_->setText(batch::display_name(templates_.front()) + QStringLiteral("（全PDFに適用）"));
    refresh_mapping();
}

void RunTab::pick_folder() {
    const QString folder = dialogs().pick_folder(nullptr, QStringLiteral("テンプレートのフォルダを選択"), {});
    if (folder.isEmpty()) return;
    batch::FolderTemplates loaded = batch::load_template_folder(folder);
    // An empty result returns before anything is assigned, so the earlier templates and their
    // label stay in use.
    if (loaded.templates.empty()) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"), QStringLiteral("テンプレートが見つかりません。"));
        return;
    }
    QString info = QStringLiteral("自動判定: %1 件のテンプレート").arg(loaded.templates.size());
    if (loaded.without_signature > 0)
        info += QStringLiteral("（特徴語なし%1件は判定対象外）").arg(loaded.without_signature);
    // Taken while loaded is still whole, before its templates are moved out on the next line. The
    // warnings go with every run, the notes only with a run over the list.
    template_lines_ = {loaded.unreadable, loaded.notes()};
    templates_ = std::move(loaded.templates);
    info_label_->setText(info);
    refresh_mapping();
}

// Paths are compared as text, so picking a listed path again does not add a second row. The order
// of picking is kept, and it is also the order of the run.
void RunTab::add_files() {
    const QStringList chosen =
        dialogs().open_files(nullptr, QStringLiteral("PDFを選択"), {{QStringLiteral("PDF"), QStringLiteral("*.pdf")}}, {});
    for (const QString& path : chosen) {
        if (!files_.contains(path)) files_.append(path);
    }
    refresh_list();
}

namespace {

// Only the last extension counts, in any case: "list.v2.CSV" gives "csv". Workbooks are left to
// the merge engine's own test.
bool is_data_file(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("csv") || suffix == QLatin1String("tsv") || suffix == QLatin1String("txt") || merge::is_workbook(path);
}

}  // namespace

// Two passes, so the order within the drop does not matter. Data files go first, because opening
// one switches the tab to merging and a PDF dropped with it must become the form, not a list
// entry. When several PDFs are dropped while merging, the last one stays as the form.
void RunTab::handle_drop(const QStringList& paths) {
    for (const QString& path : paths) {
        if (is_data_file(path)) open_data(path);
    }
    for (const QString& path : paths) {
        if (!has_pdf_extension(path)) continue;
        if (merging()) {
            merge_panel->set_form(path);
            refresh_mapping();
        } else if (!files_.contains(path)) {
            files_.append(path);
        }
    }
    refresh_list();
}

void RunTab::pick_data() {
    const QString path = dialogs().open_file(
        nullptr, QStringLiteral("差し込みデータを選択"),
        {{QStringLiteral("CSV / TSV / Excel"), QStringLiteral("*.csv *.tsv *.txt *.xlsx *.xlsm")},
         {QStringLiteral("すべてのファイル"), QStringLiteral("*")}},
        {});
    if (!path.isEmpty()) open_data(path);
}

// When the panel refuses the file, the tab stays in the mode it was in. Otherwise the first PDF of
// the list serves as the form, but only if none was chosen yet.
void RunTab::open_data(const QString& path) {
    if (!merge_panel->open_data(path)) return;
    if (merge_panel->form().isEmpty() && !files_.isEmpty()) merge_panel->set_form(files_.front());
    show_merge(true);
}

// The panel's visibility is the mode itself; there is no separate flag. isVisibleTo ignores
// whether this tab is on screen, where isVisible would be false as long as the tab is hidden.
bool RunTab::merging() const {
    return merge_panel->isVisibleTo(this);
}

// Only the view changes: files_, the templates and the panel's data are kept, so switching back
// finds them as they were. The visibility is set first because merging() reads it.
void RunTab::show_merge(bool shown) {
    merge_panel->setVisible(shown);
    list_part_->setVisible(!shown);
    same_folder_hint->setVisible(!shown);
    refresh_mapping();
    // The panel counts its rows; the list's count belongs to the list.
    if (shown)
        status->clear();
    else
        refresh_list();
}

// The run-time inputs of the form's template: the one template, or the one
// the form's signature picks from a folder.
void RunTab::refresh_mapping() {
    // The pointer goes into templates_ and is used only within this call. A single template
    // applies even before a form is chosen; several need a form to be matched against, and without
    // a match it stays null.
    const Json* tpl = nullptr;
    if (templates_.size() == 1) {
        tpl = &templates_.front();
    } else if (!templates_.empty() && !merge_panel->form().isEmpty()) {
        const batch::Assignment assigned = batch::assign_template(merge_panel->form(), templates_);
        if (assigned.choice) tpl = assigned.choice->tpl;
    }
    // No list and an empty list differ: nullopt says that no template is settled, an empty list
    // that the template asks for nothing.
    merge_panel->show_mapping(tpl ? std::optional<QStringList>(gather_prompts(*tpl)) : std::nullopt, tpl);
}

// Rows of the list box are indices into files_, since refresh_list adds them in that order. They
// are removed from the highest down: with rows 1 and 3 selected, removing 1 first would move the
// file at 3 to 2 and the wrong one would go.
void RunTab::remove_selected() {
    QList<int> rows;
    for (const QListWidgetItem* item : listbox->selectedItems()) rows << listbox->row(item);
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : rows) files_.removeAt(row);
    refresh_list();
}

void RunTab::clear() {
    files_.clear();
    refresh_list();
}

// Each file by its name, its folder in the row's tooltip.
void RunTab::refresh_list() {
    // Rebuilt whole, so row i always shows files_[i], which remove_selected relies on. The
    // selection is lost with the old items.
    listbox->clear();
    for (const QString& file : files_) {
        auto* row = new QListWidgetItem(QFileInfo(file).fileName(), listbox);
        row->setToolTip(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
    }
    status->setText(QStringLiteral("%1 件").arg(files_.size()));
}

// Every check and question comes before set_running, so leaving early at any of them needs nothing
// undone.
void RunTab::run() {
    // A fillable form merged without a template fills its own fields.
    if (templates_.empty() && !(merging() && !merge_panel->form_fields().isEmpty())) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"), QStringLiteral("テンプレートを選択してください。"));
        return;
    }
    // A merge needs a form and rows instead of a list of files, so it makes its own checks from
    // here on.
    if (merging()) return run_merge();
    if (files_.isEmpty()) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"), QStringLiteral("PDFがありません。"));
        return;
    }
    if (const std::optional<QString> problem = suffix_problem(suffix())) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"), *problem);
        return;
    }
    // Checked against the whole list before the first file is written, so a numbering problem does
    // not surface halfway through.
    if (numbering_refused(templates_, files_.size())) return;
    batch::RunOptions options = run_options();
    options.template_notes = template_lines_.notes;
    const QStringList existing = batch::existing_outputs(files_, suffix());
    if (!existing.isEmpty()) {
        // Three answers: yes replaces the outputs, no still runs but with replace_existing false,
        // and cancel gives null and starts nothing. The suffix takes part in the check because it
        // decides the output names.
        const std::optional<bool> replace = dialogs().ask_yes_no_cancel(
            this, QStringLiteral("確認"), QStringLiteral("%1 件の出力ファイルが既にあります。置き換えますか?").arg(existing.size()));
        if (!replace) return;
        options.replace_existing = *replace;
    }
    // Remembered answers last for one run. They are dropped before the start, as the thread may
    // ask at any time after it.
    remembered_.clear();
    // show_progress uses the count of ended files as an index here, so the names must match the
    // run's files in number and order.
    run_names_ = files_;
    set_running(true);
    progress->setRange(0, int(files_.size()));
    // Puts the bar at 0 before the thread starts. A bar that setRange has reset stands below its
    // minimum, and answer passes the bar's value on as an index into run_names_.
    show_progress(0);
    thread_->start(
        [files = files_, templates = templates_, suffix = suffix()](const batch::AskAnswer& ask, const auto& report,
                                                                    const batch::RunOptions& run) {
            return batch::run_batch(files, templates, suffix, ask, report, run);
        },
        options);
}

namespace {

// The outputs of a merge plan that exist already.
QStringList existing_merge_outputs(const merge::MergePlan& plan, const merge::MergeSettings& settings) {
    // With a combined output there is just that one file to check, and the outputs per row are not
    // looked at.
    if (!settings.combined.isEmpty()) return QFileInfo::exists(settings.combined) ? QStringList{settings.combined} : QStringList();
    QStringList existing;
    for (const QString& output : plan.outputs) {
        if (QFileInfo::exists(output)) existing << output;
    }
    return existing;
}

}  // namespace

// Fills the form once for each checked row; the inputs without a column are
// asked once, before anything is written.
void RunTab::run_merge() {
    // templates_ may be empty here: run lets a merge through without one when the form has fields
    // of its own.
    if (merge_panel->form().isEmpty()) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"), QStringLiteral("様式のPDFを選択してください。"));
        return;
    }
    if (const std::optional<QString> problem = suffix_problem(suffix())) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"), *problem);
        return;
    }
    // Read once and used for the plan, the check for existing files and the run, so all three work
    // from the same values.
    const merge::MergeSettings settings = merge_panel->settings(suffix());
    merge::MergePlan plan;
    try {
        // The plan settles the template, the rows and the output names before anything is written.
        // A DataError carries the text for the user, and leaving here changes nothing.
        plan = merge::plan_merge(merge_panel->data(), templates_, settings, merge_panel->chosen_rows());
    } catch (const merge::DataError& e) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"), QString::fromUtf8(e.what()));
        return;
    }
    // Only the plan's own template and rows count: with 3 rows checked out of 10, the numbering is
    // checked for 3.
    if (numbering_refused({*plan.choice.tpl}, qsizetype(plan.rows.size()))) return;
    PromptCache asked;
    // If the template asks for 氏名 and 担当 and a column fills only 氏名, there is one question, for
    // 担当, and its answer serves every row.
    for (const QString& label : plan.mapping.unmapped()) {
        const std::optional<QString> answer = dialogs().ask_text(
            this, QStringLiteral("実行時入力"), QStringLiteral("「%1」を入力（すべての行に使います）:").arg(label), {});
        if (!answer) return;  // cancelled: nothing is written
        asked.insert(label, *answer);
    }
    batch::RunOptions options = run_options();
    const QStringList existing = existing_merge_outputs(plan, settings);
    if (!existing.isEmpty()) {
        const std::optional<bool> replace = dialogs().ask_yes_no_cancel(
            this, QStringLiteral("確認"), QStringLiteral("%1 件の出力ファイルが既にあります。置き換えますか?").arg(existing.size()));
        if (!replace) return;
        if (!*replace && !settings.combined.isEmpty()) return;  // the one output is kept: nothing to do
        options.replace_existing = *replace;
    }
    run_names_.clear();
    // row_name takes the place within the plan, not the row's index in the data. One name per
    // planned row keeps run_names_ as long as the bar's range.
    for (size_t i = 0; i < plan.rows.size(); ++i) run_names_ << plan.row_name(merge_panel->data(), int(i));
    set_running(true);
    progress->setRange(0, int(plan.rows.size()));
    show_progress(0);
    // The data is captured by value, so the run reads its own copy and not the panel's.
    thread_->start(
        [data = merge_panel->data(), plan, settings, asked](const batch::AskAnswer& ask, const auto& report,
                                                          const batch::RunOptions& run) {
            return merge::run_merge(data, plan, settings, asked, ask, report, run);
        },
        options);
}

// What every run of the tab shares: both cores, the warnings of the
// template folder, and the date the user picked, if any.
batch::RunOptions RunTab::run_options() const {
    batch::RunOptions options;
    options.jobs = jobs;
    options.template_warnings = template_lines_.warnings;
    // What is printed must not depend on the printer's fonts.
    options.embed_fonts = print_after->isChecked();
    // Otherwise the option keeps its default, and the date in the box is only shown, not passed
    // on.
    if (date_chosen_) options.date = date_edit->date();
    return options;
}

// Tells the user itself and returns true when the run must not start, so callers simply return.
bool RunTab::numbering_refused(const std::vector<Json>& templates, qsizetype count) {
    const std::optional<QString> problem = batch::numbering_problem(templates, count, std::nullopt);
    if (problem) dialogs().show_error(nullptr, QStringLiteral("エラー"), *problem);
    return problem.has_value();
}

// The box shows today again and each run writes its own day.
void RunTab::follow_today() {
    date_chosen_ = false;
    // The box tells every change of its date, ours too; only the user's picks one.
    const QSignalBlocker quiet(date_edit);
    date_edit->setDate(clock::now().date());
    // The blocked signal would have updated the note, so it is done by hand.
    show_date_note();
}

void RunTab::show_date_note() {
    // Compared only when called; no timer watches for midnight. set_running calls it at the start
    // and end of each run, which brings a stale note up to date.
    date_note->setVisible(date_edit->date() != clock::now().date());
}

// Called with true before the thread starts and with false when its result arrives; everything the
// tab shows about a run switches here.
void RunTab::set_running(bool running) {
    // Unless picked, the date is the day the run starts (past midnight too).
    if (running && !date_chosen_) follow_today();
    show_date_note();
    if (running) status->clear();  // the last run's counts are not this one's
    for (QWidget* part : progress_parts()) part->setVisible(running);
    progress_label->clear();
    // Both flags must be set before refresh_commands, which reads them. stop_asked_ is cleared at
    // either end, so each run can be stopped anew.
    running_shown_ = running;
    stop_asked_ = false;
    refresh_commands();
    // The rest of the window stays usable; what the run reads does not change under it.
    for (QWidget* part : {static_cast<QWidget*>(listbox), static_cast<QWidget*>(suffix_entry),
                          static_cast<QWidget*>(merge_panel), static_cast<QWidget*>(date_edit),
                          static_cast<QWidget*>(print_after)})
        part->setEnabled(!running);
}

// The bar counts the files ended; the line names the first one not ended,
// the one being written (or asked about) now.
void RunTab::show_progress(int ended) {
    progress->setValue(ended);
    // The count of ended files is also the index of the next one: 2 ended out of 5 gives "3 / 5"
    // with run_names_[2]. Once all have ended there is no next name, and the line keeps its last
    // text.
    if (ended < run_names_.size()) label_progress(ended + 1, run_names_[ended]);
}

void RunTab::label_progress(int index, const QString& file) {
    // The name goes in last, so a %1 or %2 inside a file name is not replaced by a later arg.
    progress_label->setText(QStringLiteral("%1 / %2: %3").arg(index).arg(progress->maximum()).arg(QFileInfo(file).fileName()));
}

void RunTab::show_result(const batch::BatchResult& result) {
    // Comes first, even when the window is closing, so the tab never stays locked after a run.
    set_running(false);
    if (closing_) return;  // the window is going: no box after it
    // Replaced by each result: a stopped run, or one without the check box, leaves nothing to
    // print again. The box was disabled during the run, so it still says what embed_fonts was set
    // from. The commands are refreshed once more because set_running saw the old list.
    printable_ = print_after->isChecked() && !result.stopped() ? result.outputs : QStringList();
    refresh_commands();
    const batch::BatchResult::Shown shown = result.shown();
    // A warning only for what failed: skipping and stopping were the user's choice.
    const QString title = QStringLiteral("結果");
    if (result.failed())
        shown.details.isEmpty() ? dialogs().show_warning(nullptr, title, shown.text)
                                : dialogs().show_warning_details(nullptr, title, shown.text, shown.details);
    else
        shown.details.isEmpty() ? dialogs().show_info(nullptr, title, shown.text)
                                : dialogs().show_info_details(nullptr, title, shown.text, shown.details);
    // A stopped run ends here with its counts, and nothing is printed.
    if (result.stopped()) {
        status->setText(result.counts() + QStringLiteral("（中止）"));
        return;
    }
    const QString skipped = result.skipped.isEmpty() ? QString() : QStringLiteral(" / スキップ %1 件").arg(result.skipped.size());
    // With 8 done, 1 failed and 1 skipped this reads "完了 8 件 / 失敗 1 件 / スキップ 1 件"; the last part
    // is left out when nothing was skipped.
    status->setText(QStringLiteral("完了 %1 件 / 失敗 %2 件").arg(result.done).arg(result.problems.size()) + skipped);
    if (!printable_.isEmpty()) print_outputs();
}

void RunTab::print_outputs() {
    const std::optional<print::PrintSettings> settings = dialogs().ask_print(nullptr, QStringLiteral("印刷"));
    // Cancelling keeps printable_, so 印刷 can still send the same files later.
    if (!settings) return;
    // A copy, because 記入実行 stays enabled while printing and the result of a run replaces
    // printable_.
    const QStringList files = printable_;
    printing_ = true;  // pressed again while sending, nothing is sent twice
    refresh_commands();
    status->setText(QStringLiteral("印刷: 送っています…"));
    // The lambda may capture by reference: files and settings live in this function, which goes on
    // only once the outcome is there.
    const print::PrintOutcome outcome = wait_off_window<print::PrintOutcome>(
        [&] { return print::print_pdfs(files, *settings, QStringLiteral("Kakiro（%1 件）").arg(files.size())); }, 8 * pdf::MB);
    // Cleared before the refresh, or 印刷 would stay disabled after the job.
    printing_ = false;
    refresh_commands();
    status->setText(QStringLiteral("印刷: %1").arg(outcome.message));
    show_print_outcome(nullptr, outcome);
}

}  // namespace kakiro
