#pragma once

#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

namespace kakiro::watch {

// The journal cannot be read or written; the message says which file and why.
class JournalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One input a watched folder took: what it was (its name, size and content
// hash) and what became of it.
struct JournalEntry {
    enum class State { Filling, Done, Failed };

    QString name;
    qint64 size = 0;
    QString sha256;
    State state = State::Filling;
    QString output;         // where it is (being) written
    QString template_name;  // the template it got
    std::optional<long long> place;  // its sequence place, when the template numbers files
    QString reason;         // why it failed
};

// What a watched folder's run has done, kept in the output folder
// (.kakiro_watch.json) and rewritten whole and atomically at each change,
// so a run stopped or killed at any moment finds every input as it left it:
// done, failed, or begun (to be filled again with the same place and
// output).
class WatchJournal {
public:
    // The journal of `folder`; a new one when there is none. Throws
    // JournalError when one exists and does not read.
    explicit WatchJournal(const QString& folder);

    // The entry of that input, if it was taken before.
    const JournalEntry* find(const QString& name, qint64 size, const QString& sha256) const;
    // Adds the entry, or replaces the one of the same input, and writes the
    // journal. Throws JournalError when it cannot be written.
    void record(const JournalEntry& entry);
    // The place the next file of a template that numbers anew each run
    // takes: after every place begun or written with it.
    long long next_place(const QString& template_name) const;
    // Whether an entry begun or written has `output`.
    bool output_taken(const QString& output) const;

    const QString& path() const { return path_; }

private:
    void write() const;

    QString path_;
    std::vector<JournalEntry> entries_;
};

}  // namespace kakiro::watch
