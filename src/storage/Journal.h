#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The journal a save keeps beside a record file ("2024.fdm.jnl") while it
// writes one record: where the record goes, how long the file was, what the
// record's place held before and what the save writes there. A journal
// found later is judged against the file as it is now:
//  - the record already holds what the save wrote: the save finished (a
//    power cut can bring back a journal whose removal had not reached the
//    disk), and it stands;
//  - the place holds a mix of the old and the new bytes: the save was cut
//    short, and the old bytes go back;
//  - anything else (a journal left beside an archive restored from a
//    backup, copied from another file, or made up): it does not belong to
//    this file, which is left alone.
//   "VLJ2", offset (8), old size (8), length of old bytes (4), old bytes,
//   length of new bytes (4), new bytes, FNV-1a 64 of all that (8).
//   Integers little-endian. "VLJ1" journals, written before the new bytes
//   were kept, hold no new bytes and no length for them.
namespace Journal {

struct Entry
{
    std::int64_t offset = 0;
    std::int64_t oldSize = 0;
    std::vector<char> oldBytes;
    std::vector<char> newBytes;
    bool hasNewBytes = true; // false for a "VLJ1" journal
};

std::vector<char> encode(const Entry& entry);

enum class Decoded
{
    Whole,
    // Written only in part (a crash while it was being written, which is
    // before the record was touched): there is nothing to undo.
    CutShort,
    NotAJournal,
};
Decoded decode(const std::vector<char>& bytes, Entry& entry);

enum class Verdict
{
    Undo,     // put the old bytes back and the old length
    Finished, // the save is whole on the disk: keep it
    Foreign,  // leave the file alone
};
// "present" holds the bytes now at the journal's offset: one record's
// worth, fewer where the file ends before, none where it ends before the offset.
Verdict assess(const Entry& entry, int recordSize, std::int64_t presentSize, const char* present,
               std::size_t presentLength);

// Where a journal that does not belong is kept aside: "2024.fdm.jnl.scartato",
// then "….scartato2" and so on, never replacing an earlier one.
inline constexpr char SetAsideSuffix[] = ".scartato";

} // namespace Journal
