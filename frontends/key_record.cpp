/*
 * Writes keys as key script text while a session runs. RecordKey turns a queued key and its
 * arrival into a ScriptKey and appends its text to the file that OpenKeyRecorder opened and
 * CloseKeyRecorder closes.
 */
#include "frontends/key_record.h"

ScriptKey RecordedKey(KeyEntry key, bool ctrlBreak, KeyArrival arrival)
{
    ScriptKey recorded{key, ctrlBreak};
    if (arrival.keysAhead > 0)
        recorded.afterBlocks = 0;
    else if (!arrival.programWaited)
        recorded.afterBlocks = arrival.testsSinceRead;
    return recorded;
}

std::optional<KeyRecorder> OpenKeyRecorder(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "mandel48: MANDEL48_RECORD: cannot write %s; not recording\n", path.c_str());
        return std::nullopt;
    }
    return KeyRecorder{file};
}

void RecordKey(KeyRecorder& recorder, KeyEntry key, bool ctrlBreak, const KeyArrival& arrival)
{
    if (!arrival.queued)
        return;
    if (auto text = ScriptKeyText(RecordedKey(key, ctrlBreak, arrival))) {
        std::fputs(text->c_str(), recorder.file);
        // Flushed after each key, so the file is complete up to the last one if the process dies.
        std::fflush(recorder.file);
    }
}

void CloseKeyRecorder(KeyRecorder& recorder)
{
    // Closing twice does no harm, because the pointer is cleared below.
    if (recorder.file != nullptr)
        std::fclose(recorder.file);
    recorder.file = nullptr;
}
