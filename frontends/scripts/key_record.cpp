/*
 * Keeps a session both as a list of script entries in memory and as their text in a file. A new
 * key or pace change goes into the list first; then the entries it added are appended to the file,
 * or the file is written afresh when a Ctrl-Break has replaced some. A null file pointer means
 * that recording has ended, and later calls return without touching the list or the disk.
 */
#include "frontends/scripts/key_record.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "frontends/pc/shown_text.h"
#include "frontends/system/host_process.h"
#include "frontends/system/whole_file.h"

namespace {

// The reason arrives as finished text, so the fclose here cannot change the errno it was made
// from. The file may already be closed, hence the test.
void StopRecording(KeyRecorder& recorder, const std::string& reason)
{
    if (recorder.file != nullptr)
        std::fclose(recorder.file);
    recorder.file = nullptr;
    recorder.failure = reason;
    std::fprintf(stderr,
                 "mandel48: MANDEL48_RECORD: cannot write %s: %s; recording stopped, the keys before are kept\n",
                 ShownText(recorder.path).c_str(), reason.c_str());
}

void Write(KeyRecorder& recorder, const std::string& text)
{
    // fputs may only fill the buffer, so a full disk can first show at the flush.
    if (std::fputs(text.c_str(), recorder.file) < 0 || std::fflush(recorder.file) != 0)
        StopRecording(recorder, std::strerror(errno));
}

// The session again from its start: a break took the place of keys already written.
void Rewrite(KeyRecorder& recorder)
{
    // Closed before the path is written as a whole, and null meanwhile, so that a failure does not
    // close it twice. Opening for append puts later keys after the rewritten ones.
    std::fclose(recorder.file);
    recorder.file = nullptr;
    if (auto failure = WriteWholeFile(recorder.path, SessionScript(recorder.session)))
        return StopRecording(recorder, *failure);
    recorder.file = OpenFile(recorder.path, "ab");
    if (recorder.file == nullptr)
        StopRecording(recorder, std::strerror(errno));
}

}  // namespace

ScriptKey RecordedKey(KeyEntry key, bool ctrlBreak, KeyArrival arrival)
{
    ScriptKey recorded{key, ctrlBreak};
    if (arrival.keysAhead > 0 || !arrival.programWaited) {
        recorded.timing = ScriptTiming::AfterBlocks;
        // Keys ahead outweigh the count: after 500 tests, a key with 2 ahead is {after 0}, one
        // with none ahead {after 500}.
        recorded.afterBlocks = arrival.keysAhead > 0 ? 0 : arrival.testsSinceRead;
    }
    return recorded;
}

SessionChange AddToSession(std::vector<ScriptKey>& session, KeyEntry key, bool ctrlBreak, KeyArrival arrival,
                           bool timed)
{
    if (ctrlBreak && arrival.keysAhead > 0) {
        size_t waiting = std::min(static_cast<size_t>(arrival.keysAhead), session.size());
        ScriptKey first = session[session.size() - waiting];
        session.resize(session.size() - waiting);
        // The break inherits the timing of the first key removed: if {after 7} and {after 0} keys
        // were waiting, {after 7}{Ctrl-Break} remains. An {at T} before that first key stays and
        // now times the break.
        session.push_back({{0, 0}, true, first.timing, first.afterBlocks});
        return SessionChange::Replaced;
    }
    if (!arrival.queued)
        return SessionChange::None;
    ScriptKey recorded = RecordedKey(key, ctrlBreak, arrival);
    if (timed && arrival.keysAhead == 0 && !arrival.programWaited && arrival.testsSinceRead > 0) {
        // The clock entry must come before its key, which goes back to WhenWaited because the
        // parser refuses {at T} and {after N} for one key.
        session.push_back(ClockEntryAt(arrival.clockPicoseconds));
        recorded.timing = ScriptTiming::WhenWaited;
    }
    session.push_back(recorded);
    return SessionChange::Appended;
}

void AddPaceToSession(std::vector<ScriptKey>& session, std::string_view paceName, KeyArrival arrival, bool timed)
{
    auto entry = PaceEntry(paceName);
    if (!entry)
        return;
    // An empty key, made only for the timing that a real key would get at this moment.
    const ScriptKey recorded = RecordedKey({}, false, arrival);
    if (timed && arrival.keysAhead == 0 && !arrival.programWaited && arrival.testsSinceRead > 0) {
        session.push_back(ClockEntryAt(arrival.clockPicoseconds));
    } else {
        entry->timing = recorded.timing;
        entry->afterBlocks = recorded.afterBlocks;
    }
    session.push_back(*entry);
}

std::string SessionScript(const std::vector<ScriptKey>& session)
{
    std::string script;
    for (const auto& key : session)
        script += ScriptKeyText(key).value_or("");
    return script;
}

std::optional<KeyRecorder> OpenKeyRecorder(const std::string& path)
{
    std::FILE* file = OpenFile(path, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "mandel48: MANDEL48_RECORD: cannot write %s: %s; not recording\n", ShownText(path).c_str(),
                     std::strerror(errno));
        return std::nullopt;
    }
    return KeyRecorder{path, file, {}};
}

namespace {

void WriteFrom(KeyRecorder& recorder, size_t before)
{
    // Starting from the old length sends a clock entry and the key it times out in one write.
    Write(recorder, SessionScript({recorder.session.begin() + static_cast<ptrdiff_t>(before), recorder.session.end()}));
}

}  // namespace

bool RecordKey(KeyRecorder& recorder, KeyEntry key, bool ctrlBreak, KeyArrival arrival, bool timed)
{
    if (recorder.file == nullptr)
        return false;
    const size_t before = recorder.session.size();
    switch (AddToSession(recorder.session, key, ctrlBreak, arrival, timed)) {
    case SessionChange::None:
        break;
    case SessionChange::Appended:
        WriteFrom(recorder, before);
        break;
    case SessionChange::Replaced:
        Rewrite(recorder);
        break;
    }
    // True only for the call that lost the file, since later ones return false at the top.
    return recorder.file == nullptr;
}

bool RecordPace(KeyRecorder& recorder, std::string_view paceName, KeyArrival arrival, bool timed)
{
    if (recorder.file == nullptr)
        return false;
    const size_t before = recorder.session.size();
    AddPaceToSession(recorder.session, paceName, arrival, timed);
    WriteFrom(recorder, before);
    return recorder.file == nullptr;
}

void CloseKeyRecorder(KeyRecorder& recorder)
{
    if (recorder.file == nullptr)
        return;
    // fclose can still have text to write, so its failure counts as a failed write; the pointer is
    // cleared either way, as the stream is gone.
    const bool closed = std::fclose(recorder.file) == 0;
    recorder.file = nullptr;
    if (!closed)
        return StopRecording(recorder, std::strerror(errno));
    if (auto failure = WriteWholeFile(recorder.path, SessionScript(recorder.session)))
        StopRecording(recorder, *failure);
}
