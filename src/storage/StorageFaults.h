#pragma once

#include "NativeFile.h"

#include <cstddef>
#include <cstdint>

// Deterministic faults for tests: every step of a save that touches the disk
// goes through here, so a test can make one step stop after n bytes and then
// either fail as a full disk does or end as if the process had been killed
// right there. Nothing is armed in the program, where each check is one
// test of a flag.
namespace StorageFaults {

enum class Stage
{
    WriteJournal,
    SyncJournal,
    SyncFolder,
    WriteRecord,
    SyncRecord,
    RemoveJournal,
    WriteTemp, // the new text of a settings file
    SyncTemp,
    ReplaceFile, // the settings file replaced by its new text
    WriteCopy,   // a block of a file copied into a backup
    SyncCopy,
};

enum class Effect
{
    Fail,  // the step reports a full disk
    Crash, // SimulatedCrash is thrown, which the storage layer never catches
};

// Thrown where a process would have died. Only destructors run on its way
// out, and they only close files and drop locks, as the system does for a
// process that dies.
struct SimulatedCrash
{};

// The next time "stage" is reached (after letting it pass "passes" times),
// only its first "bytes" bytes are written (a step without bytes does not
// happen), then "effect". One shot.
void arm(Stage stage, std::size_t bytes, Effect effect, int passes = 0);
void disarm();

// Writes through the armed fault, if any.
NativeFile::Error write(NativeFile::File& file, Stage stage, std::int64_t offset, const void* data,
                        std::size_t n);
// A step without bytes (flush, remove, rename): runs "step" unless the fault hits.
template <class Step> NativeFile::Error step(Stage stage, Step run);

namespace detail {
extern bool armed;
bool hits(Stage stage, std::size_t& bytes, Effect& effect);
} // namespace detail

template <class Step> NativeFile::Error step(Stage stage, Step run)
{
    std::size_t bytes = 0;
    Effect effect = Effect::Fail;
    if (detail::armed && detail::hits(stage, bytes, effect)) {
        if (effect == Effect::Crash)
            throw SimulatedCrash{};
        return NativeFile::noSpace();
    }
    return run();
}

} // namespace StorageFaults
