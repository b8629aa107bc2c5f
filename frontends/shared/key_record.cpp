/*
 * Keeps a session's keys as a list and mirrors them as script text in a file. RecordKey hands each
 * key to AddToSession, whose answer says whether the file needs nothing, one more key at its end,
 * or a rewrite from the whole list.
 */
#include "frontends/shared/key_record.h"

#include <algorithm>

namespace {

void Write(KeyRecorder& recorder, const std::string& text)
{
    std::fputs(text.c_str(), recorder.file);
    // Flushed each time, so the keys so far reach the file even if the process ends abruptly.
    std::fflush(recorder.file);
}

}  // namespace

ScriptKey RecordedKey(KeyEntry key, bool ctrlBreak, KeyArrival arrival)
{
    // A key typed behind others gets {after 0}, one the program waited for gets no count, and one
    // typed into a drawing gets the tests so far: 120 tests give {after 120}.
    ScriptKey recorded{key, ctrlBreak};
    if (arrival.keysAhead > 0)
        recorded.afterBlocks = 0;
    else if (!arrival.programWaited)
        recorded.afterBlocks = arrival.testsSinceRead;
    return recorded;
}

SessionChange AddToSession(std::vector<ScriptKey>& session, KeyEntry key, bool ctrlBreak, KeyArrival arrival)
{
    // A break wipes out the keys still waiting and takes over the first one's timing: with A, B, C
    // recorded and two waiting, the list becomes A and a break with B's count.
    if (ctrlBreak && arrival.keysAhead > 0) {
        size_t waiting = std::min(static_cast<size_t>(arrival.keysAhead), session.size());
        ScriptKey first = session[session.size() - waiting];
        session.resize(session.size() - waiting);
        session.push_back({{0, 0}, true, first.afterBlocks});
        return SessionChange::Replaced;
    }
    if (!arrival.queued)
        return SessionChange::None;
    session.push_back(RecordedKey(key, ctrlBreak, arrival));
    return SessionChange::Appended;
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
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "mandel48: MANDEL48_RECORD: cannot write %s; not recording\n", path.c_str());
        return std::nullopt;
    }
    return KeyRecorder{path, file, {}};
}

void RecordKey(KeyRecorder& recorder, KeyEntry key, bool ctrlBreak, KeyArrival arrival)
{
    if (recorder.file == nullptr)
        return;
    switch (AddToSession(recorder.session, key, ctrlBreak, arrival)) {
    case SessionChange::None:
        break;
    case SessionChange::Appended:
        Write(recorder, ScriptKeyText(recorder.session.back()).value_or(""));
        break;
    case SessionChange::Replaced:
        // The file already holds the wiped keys, so it is truncated and written anew. If reopening
        // fails the old stream is closed too, and the null file ends the recording.
        recorder.file = std::freopen(recorder.path.c_str(), "wb", recorder.file);
        if (recorder.file != nullptr)
            Write(recorder, SessionScript(recorder.session));
        break;
    }
}

void CloseKeyRecorder(KeyRecorder& recorder)
{
    if (recorder.file != nullptr)
        std::fclose(recorder.file);
    // Cleared so that a later RecordKey or a second close does nothing.
    recorder.file = nullptr;
}
