/*
 * Keeps a single armed fault in file-level state. arm() replaces any fault still armed. hits()
 * consumes it at the matching stage once the allowed passes are used up. write() turns a hit into
 * a partial write followed by a full-disk error or a SimulatedCrash.
 */
#include "StorageFaults.h"

#include <algorithm>

namespace StorageFaults {
namespace detail {

bool armed = false;

namespace {
Stage armedStage = Stage::WriteJournal;
std::size_t armedBytes = 0;
Effect armedEffect = Effect::Fail;
int armedPasses = 0;
} // namespace

bool hits(Stage stage, std::size_t& bytes, Effect& effect)
{
    if (!armed || stage != armedStage)
        return false;
    // With passes 2, the first two arrivals at the stage go through and the third hits; the fault
    // disarms itself on that hit.
    if (armedPasses > 0) {
        --armedPasses;
        return false;
    }
    armed = false;
    bytes = armedBytes;
    effect = armedEffect;
    return true;
}

} // namespace detail

void arm(Stage stage, std::size_t bytes, Effect effect, int passes)
{
    detail::armedPasses = passes;
    detail::armedStage = stage;
    detail::armedBytes = bytes;
    detail::armedEffect = effect;
    detail::armed = true;
}

void disarm()
{
    detail::armed = false;
}

NativeFile::Error write(NativeFile::File& file, Stage stage, std::int64_t offset, const void* data,
                        std::size_t n)
{
    std::size_t written = 0;
    std::size_t bytes = 0;
    Effect effect = Effect::Fail;
    if (detail::armed && detail::hits(stage, bytes, effect)) {
        // The short write's own result is ignored: the caller always sees the armed effect,
        // whatever the disk did.
        file.writeAt(offset, data, std::min(bytes, n), written);
        if (effect == Effect::Crash)
            throw SimulatedCrash{};
        return NativeFile::noSpace();
    }
    return file.writeAt(offset, data, n, written);
}

} // namespace StorageFaults
