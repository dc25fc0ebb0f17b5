/*
 * Remembers in a JSON file what became of each input, so that a later run can look it up. The
 * constructor loads the entries into memory, the queries answer from there, and record changes the
 * list and rewrites the whole file. Entries in state Failed keep their history but hold neither a
 * place nor an output name.
 */
#include "engine/watch/watch_journal.h"

#include <QDir>

#include <algorithm>

#include "engine/records/json.h"
#include "engine/stores/store_file.h"

namespace kakiro::watch {
namespace {

const QString JOURNAL_NAME = QStringLiteral(".kakiro_watch.json");

const char* state_name(JournalEntry::State state) {
    switch (state) {
    case JournalEntry::State::Filling:
        return "filling";
    case JournalEntry::State::Done:
        return "done";
    case JournalEntry::State::Failed:
        return "failed";
    }
    // Reached only by a value outside the enumerators.
    return "failed";
}

// An unknown or missing state counts as Failed, so such an entry reserves nothing.
JournalEntry::State state_of(const std::string& name) {
    if (name == "done") return JournalEntry::State::Done;
    if (name == "filling") return JournalEntry::State::Filling;
    return JournalEntry::State::Failed;
}

QString text_of(const Json& entry, const char* key) {
    return QString::fromStdString(entry.value(key, std::string()));
}

Json json_of(const JournalEntry& e) {
    Json entry{{"name", e.name.toStdString()},
               {"size", e.size},
               {"sha256", e.sha256.toStdString()},
               {"state", state_name(e.state)},
               {"output", e.output.toStdString()},
               {"template", e.template_name.toStdString()},
               {"reason", e.reason.toStdString()}};
    // Left out when there is none, which keeps "no place" apart from place 0.
    if (e.place) entry["place"] = *e.place;
    return entry;
}

JournalEntry entry_of(const Json& entry) {
    JournalEntry e;
    e.name = text_of(entry, "name");
    e.size = entry.value("size", qint64(0));
    e.sha256 = text_of(entry, "sha256");
    e.state = state_of(entry.value("state", std::string()));
    e.output = text_of(entry, "output");
    e.template_name = text_of(entry, "template");
    e.reason = text_of(entry, "reason");
    // A place of another type is read as none instead of making the conversion throw.
    if (entry.contains("place") && entry["place"].is_number_integer()) e.place = entry["place"].get<long long>();
    return e;
}

// All three must match: a file that comes again under the same name with other content is a new
// input.
bool same_input(const JournalEntry& a, const QString& name, qint64 size, const QString& sha256) {
    return a.name == name && a.size == size && a.sha256 == sha256;
}

}  // namespace

WatchJournal::WatchJournal(const QString& folder) : path_(QDir(folder).filePath(JOURNAL_NAME)) {
    QString problem;
    const std::optional<Json> stored = read_store(path_, &problem);
    // Starting empty instead would forget the inputs already done, along with their places and
    // outputs.
    if (!problem.isEmpty())
        throw JournalError(QStringLiteral("受付の記録を読めません: %1（%2）").arg(path_, problem).toStdString());
    if (!stored) return;
    for (const Json& entry : *stored) {
        // Elements that are not objects are skipped, and so are gone from the file after the next
        // write.
        if (entry.is_object()) entries_.push_back(entry_of(entry));
    }
}

const JournalEntry* WatchJournal::find(const QString& name, qint64 size, const QString& sha256) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const JournalEntry& e) { return same_input(e, name, size, sha256); });
    // Points into entries_, so it holds only until record adds an entry.
    return found == entries_.end() ? nullptr : &*found;
}

// The list in memory changes first and is then written, so it already has the entry when write
// throws.
void WatchJournal::record(const JournalEntry& entry) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const JournalEntry& e) {
        return same_input(e, entry.name, entry.size, entry.sha256);
    });
    if (found == entries_.end())
        entries_.push_back(entry);
    else
        *found = entry;
    write();
}

// With places 3 done, 5 being filled and 8 failed, the next is 6. The failed place is used again,
// and a template without entries starts at 0.
long long WatchJournal::next_place(const QString& template_name) const {
    long long next = 0;
    for (const JournalEntry& e : entries_) {
        if (e.template_name == template_name && e.place && e.state != JournalEntry::State::Failed)
            next = std::max(next, *e.place + 1);
    }
    return next;
}

// A failed entry gives its output name free for another input.
bool WatchJournal::output_taken(const QString& output) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const JournalEntry& e) {
        return e.output == output && e.state != JournalEntry::State::Failed;
    });
}

void WatchJournal::write() const {
    Json all = Json::array();
    for (const JournalEntry& e : entries_) all.push_back(json_of(e));
    const QString failure = write_store(path_, all);
    if (!failure.isEmpty())
        throw JournalError(QStringLiteral("受付の記録に書き込めません: %1（%2）").arg(path_, failure).toStdString());
}

}  // namespace kakiro::watch
