/*
 * Stands in for the real dialogs in tests: it logs what the program would have shown and replies
 * from a first-in, first-out queue, so no window ever waits for a user. Each question goes through
 * record(), which logs the call and takes one queued QVariant, and the method then turns that into
 * its own return type. Plain messages are only logged and leave the queue alone. Answers must be
 * queued before the question is asked, in the order the questions come. ScopedDialogs swaps such
 * an object in and puts the earlier dialogs back at its end.
 */
#include "scripted_dialogs.h"

#include <stdexcept>

namespace kakiro::testing {
namespace {

// A queued answer of the wrong type is a mistake in the test itself.
template <typename T>
T answer_as(const QVariant& value, const QString& kind) {
    // A cancel becomes the type's empty value: false, an empty string or an empty list.
    if (!value.isValid()) return T{};
    // This tests whether the types convert, not whether the value makes sense. A string converts
    // to bool, so "no" queued for ask_yes_no comes out true; queue a real bool there.
    if (!value.canConvert<T>()) throw std::logic_error("scripted answer of the wrong type for " + kind.toStdString());
    return value.value<T>();
}

}  // namespace

QVariant ScriptedDialogs::record(const QString& kind, const QString& title, const QString& text,
                                 const QString& extra) {
    // Runs before the call is logged and the answer taken, so the hook does not yet see this
    // dialog in calls(), but may still queue its answer.
    if (on_open) on_open();
    calls_.append({kind, title, text, extra, {}});
    return answers_.isEmpty() ? QVariant() : answers_.dequeue();
}

// Bypasses record(), so a message neither uses up an answer meant for the next question nor runs
// on_open.
void ScriptedDialogs::show_info(QWidget*, const QString& title, const QString& text) {
    calls_.append({QStringLiteral("info"), title, text, {}, {}});
}

void ScriptedDialogs::show_warning(QWidget*, const QString& title, const QString& text) {
    calls_.append({QStringLiteral("warning"), title, text, {}, {}});
}

void ScriptedDialogs::show_error(QWidget*, const QString& title, const QString& text) {
    calls_.append({QStringLiteral("error"), title, text, {}, {}});
}

bool ScriptedDialogs::ask_yes_no(QWidget*, const QString& title, const QString& text) {
    return answer_as<bool>(record(QStringLiteral("yes_no"), title, text), QStringLiteral("yes_no"));
}

void ScriptedDialogs::show_warning_details(QWidget*, const QString& title, const QString& text, const QString& details) {
    calls_.append({QStringLiteral("warning"), title, text, {}, details});
}

void ScriptedDialogs::show_info_details(QWidget*, const QString& title, const QString& text, const QString& details) {
    calls_.append({QStringLiteral("info"), title, text, {}, details});
}

// Answered by "yes" or "no"; anything else cancels.
std::optional<bool> ScriptedDialogs::ask_yes_no_cancel(QWidget*, const QString& title, const QString& text) {
    const QString answer =
        answer_as<QString>(record(QStringLiteral("yes_no_cancel"), title, text), QStringLiteral("yes_no_cancel"));
    if (answer == QLatin1String("yes")) return true;
    if (answer == QLatin1String("no")) return false;
    return std::nullopt;
}

// Answered by "save" or "discard"; anything else cancels.
Dialogs::SaveAnswer ScriptedDialogs::ask_save_discard(QWidget*, const QString& title, const QString& text) {
    const QString answer = answer_as<QString>(record(QStringLiteral("save_discard"), title, text), QStringLiteral("save_discard"));
    if (answer == QLatin1String("save")) return SaveAnswer::Save;
    if (answer == QLatin1String("discard")) return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
}

QString ScriptedDialogs::open_file(QWidget*, const QString& title, const QList<FileFilter>& filters,
                                   const QString& start_dir) {
    return answer_as<QString>(record(QStringLiteral("open_file"), title, filter_text(filters), start_dir),
                              QStringLiteral("open_file"));
}

QStringList ScriptedDialogs::open_files(QWidget*, const QString& title, const QList<FileFilter>& filters,
                                        const QString& start_dir) {
    return answer_as<QStringList>(record(QStringLiteral("open_files"), title, filter_text(filters), start_dir),
                                  QStringLiteral("open_files"));
}

QString ScriptedDialogs::save_file(QWidget*, const QString& title, const QList<FileFilter>& filters,
                                   const QString& proposed_name, const QString& start_dir,
                                   const QString& default_suffix, Overwrite) {
    // The Overwrite argument is left out of the log.
    const QVariant answer = record(QStringLiteral("save_file"), title, filter_text(filters), proposed_name);
    // record() has just appended this call, so last() is the right entry. Folder "/a" and suffix
    // "pdf" give "/a|pdf".
    calls_.last().detail = start_dir + QLatin1Char('|') + default_suffix;
    return answer_as<QString>(answer, QStringLiteral("save_file"));
}

QString ScriptedDialogs::pick_folder(QWidget*, const QString& title, const QString& start_dir) {
    return answer_as<QString>(record(QStringLiteral("pick_folder"), title, {}, start_dir),
                              QStringLiteral("pick_folder"));
}

std::optional<QString> ScriptedDialogs::ask_text(QWidget*, const QString& title, const QString& label,
                                                 const QString& initial) {
    const QVariant value = record(QStringLiteral("ask_text"), title, label, initial);
    // Checked before answer_as, which would turn a cancel into an empty string; an empty text the
    // user accepted must stay distinct from it.
    if (!value.isValid()) return std::nullopt;
    return answer_as<QString>(value, QStringLiteral("ask_text"));
}

std::optional<Dialogs::CheckedText> ScriptedDialogs::ask_text_checked(QWidget*, const QString& title,
                                                                      const QString& label, const QString& option) {
    const QVariant value = record(QStringLiteral("ask_text_checked"), title, label, option);
    if (!value.isValid()) return std::nullopt;
    // A lone string becomes a one-item list. value(1) is then a null string, so the box reads as
    // off, while {"abc", "checked"} gives "abc" with the box on.
    const QStringList parts = value.typeId() == QMetaType::QStringList
                                  ? value.toStringList()
                                  : QStringList{answer_as<QString>(value, QStringLiteral("ask_text_checked"))};
    return CheckedText{parts.value(0), parts.value(1) == QLatin1String("checked")};
}

std::optional<print::PrintSettings> ScriptedDialogs::ask_print(QWidget*, const QString& title) {
    const QVariant value = record(QStringLiteral("print"), title, {});
    if (!value.isValid()) return std::nullopt;
    const QStringList parts = value.toStringList();
    print::PrintSettings settings;
    settings.printer = parts.value(0);
    // The size check makes a missing count 1, where value(1).toInt() would give 0. {"p", "2",
    // "long"} means two copies bound on the long edge; {"p"} means one copy, one-sided.
    settings.copies = parts.size() > 1 ? parts[1].toInt() : 1;
    settings.sides = parts.value(2) == QLatin1String("long")    ? print::Sides::LongEdge
                     : parts.value(2) == QLatin1String("short") ? print::Sides::ShortEdge
                                                                : print::Sides::OneSided;
    return settings;
}

ScopedDialogs::ScopedDialogs() {
    auto fake = std::make_unique<ScriptedDialogs>();
    // Keep the plain pointer before the move: install_dialogs takes ownership, and fake_ is then
    // the only way for the test to reach the object.
    fake_ = fake.get();
    previous_ = install_dialogs(std::move(fake));
}

ScopedDialogs::~ScopedDialogs() {
    // Nested scopes must end in reverse order, or an outer one's dialogs would be put back too
    // early.
    install_dialogs(std::move(previous_));
}

}  // namespace kakiro::testing
