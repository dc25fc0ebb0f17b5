#pragma once

#include <QMap>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/records/json.h"
#include "shell/command_table.h"
#include "shell/drop_handler.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace kakiro {

class BatchThread;
class MergePanel;
namespace batch {
struct BatchResult;
struct RunOptions;
struct PromptQuestion;
}

// The batch filling tab: one template, or a folder of templates chosen per
// PDF by their signatures, applied to a list of PDFs in one run.
class RunTab : public QWidget, public DropHandler {
public:
    RunTab(QWidget* master, const QStringList& initial_files);
    ~RunTab() override;

    // True while a run is in progress (on its worker thread).
    bool running() const;
    // Before the window closes: true when no run is in progress, or the
    // user agrees to stop it (the file being written is finished first).
    bool confirm_stop();

    // Appends the dropped PDFs that are not yet listed; a dropped CSV or
    // TSV file becomes the merge data (a PDF dropped then is its form).
    void handle_drop(const QStringList& paths) override;

    const QStringList& files() const { return files_; }
    const std::vector<Json>& templates() const { return templates_; }
    QString tpl_info() const;
    QString suffix() const;

    // The file list; also a drop target of the main window.
    QListWidget* listbox;
    QLabel* status;
    QLineEdit* suffix_entry;
    QDateEdit* date_edit;  // the date the run writes: today unless the user picks another
    QPushButton* btn_today;  // 今日: back to today's date
    QLabel* date_note;       // "今日ではありません" while the date is another day
    QLabel* same_folder_hint;  // where a batch writes: hidden while merging
    QPushButton* btn_pick_template;
    QPushButton* btn_pick_folder;
    QPushButton* btn_pick_data;  // 差し込みデータ
    MergePanel* merge_panel;     // shown in place of the PDF list while merging
    QPushButton* btn_add_files;
    QPushButton* btn_remove;
    QPushButton* btn_clear;
    QPushButton* btn_run;
    // 記入後に印刷: the run embeds its Japanese font and its outputs go to
    // the printer as one job when it ends; 印刷 sends them again.
    QCheckBox* print_after;
    QPushButton* btn_print;
    QProgressBar* progress;
    QLabel* progress_label;  // "{i} / {n}: {file}"
    QPushButton* btn_stop;   // 中止
    // How many files a run fills side by side: one per core.
    int jobs;

    // The command of that name; null for a name the tab does not have.
    QAction* command(const QString& name) const;
    const CommandTable& command_table() const { return commands_; }

private:
    void build_layout();
    void build_template_row(QVBoxLayout* column);
    void build_list_part(QVBoxLayout* list_column);
    void build_suffix_row(QVBoxLayout* column);
    void build_progress_row(QVBoxLayout* column);
    void build_bottom_row(QVBoxLayout* column);
    std::array<QWidget*, 3> progress_parts() const;
    void build_actions();
    void refresh_commands();
    void pick_template();
    void pick_folder();
    void pick_data();
    void open_data(const QString& path);
    void show_merge(bool shown);
    void refresh_mapping();
    bool merging() const;
    void run_merge();
    void add_files();
    void remove_selected();
    void clear();
    void run();
    void refresh_list();
    std::optional<QString> answer(const batch::PromptQuestion& question);
    void set_running(bool running);
    void show_progress(int ended);
    void label_progress(int index, const QString& file);
    void show_result(const batch::BatchResult& result);
    batch::RunOptions run_options() const;
    // Sends the last run's outputs, written with their font, to the
    // printer the user picks.
    void print_outputs();
    // Says why the numbers of a run of `count` files cannot be written, if so.
    void follow_today();
    void show_date_note();
    bool numbering_refused(const std::vector<Json>& templates, qsizetype count);

    std::vector<Json> templates_;
    QStringList printable_;  // the last run's outputs, written to be printed
    // What the run's summary says of the chosen folder's templates.
    struct TemplateLines {
        QStringList warnings;
        QStringList notes;
    };
    TemplateLines template_lines_;
    QStringList files_;
    QStringList run_names_;  // what the progress line names: the files or rows of the run
    QWidget* list_part_;
    QLabel* info_label_;
    QMap<QString, QString> remembered_;  // label to the answer kept for the rest of the run
    std::unique_ptr<BatchThread> thread_;
    CommandTable commands_{this};
    bool running_shown_ = false;  // the window shows a run in progress
    bool stop_asked_ = false;     // 中止 pressed: the file being written is finished first
    bool printing_ = false;       // the outputs are being sent to the printer
    bool closing_ = false;  // the user agreed to stop the run and close
    bool date_chosen_ = false;  // the user picked the date: else each run writes its own day
};

}  // namespace kakiro
