#pragma once

#include "platform/FileSystem.h"
#include "platform/PathLookupParts.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace twinfold::platform {

// Finds paths as the Windows file system would. Windows: the file system itself, one question per
// path, and the path is given back as written (with this system's separators). Linux: the exact name
// first; when that fails, one folder level at a time: the name without its trailing blanks and dots
// (Windows drops them, so "tb.prg " names tb.prg there), then without regard to the case of ASCII and
// Cyrillic letters, the first match in byte order. "\" and "/" are both read as separators. A folder's
// listing (on Windows only a wildcard needs one) is read once for the lifetime of the object (one
// Compare), not once per entry, as long as the remembered folders stay within 64 MiB; past that they
// are read anew. A path longer than the system opens (PATH_MAX; Windows 32767 characters) names
// nothing.
// Several threads may look up through one object at once: each folder is still resolved and listed
// once, by the first thread that needs it, while the others wait for it.
class PathLookup
{
public:
    PathLookup() = default;
    PathLookup(const PathLookup&) = delete;
    PathLookup& operator=(const PathLookup&) = delete;

    struct Found
    {
        std::string path; // the path as it exists on disk
        FileStatus status;
    };

    // The existing file or folder the path names, if any.
    std::optional<Found> resolve(const std::string& path);
    // For a file about to be created: the folder part resolved (when it exists), the last name as written.
    std::string resolveForCreate(const std::string& path);
    // Find-first-file: the last part of the path may hold the wildcards * and ? (only those; "[" and
    // "]" are plain). The first entry in byte order that matches and is neither a folder nor hidden
    // (nor, on Windows, a system file).
    std::optional<Found> findFirstPlainFile(const std::string& pattern);
    // A file made at path after its folder may have been listed: the look-ups through this object that
    // follow find it as a fresh listing would, so a command that makes many files in one folder reads
    // that folder once instead of once per file. The folder is the one path names as written, the
    // way this object's own look-ups spelled it. Not while other threads look up through the object.
    void noteMade(const std::string& path);
    void forget();

private:
    struct Listing;
    struct FolderSlot;

public:
    // While one lives, the look-ups through lookup on the thread that made it remember the few
    // folders they asked for last, with their listings: a Compare's look-up thread asks for the same
    // few folders entry after entry, and would otherwise take the shared lock of the maps (one cache
    // line that all the threads write) and a hold on the folder's slot each time. Made and destroyed
    // on one thread; forgetting (or the bound on what is remembered) makes it learn anew.
    class ThreadMemory
    {
    public:
        explicit ThreadMemory(PathLookup& lookup);
        ~ThreadMemory();
        ThreadMemory(const ThreadMemory&) = delete;
        ThreadMemory& operator=(const ThreadMemory&) = delete;

    private:
        friend class PathLookup;
        template <typename Slot>
        struct Remembered
        {
            std::array<std::string, 8> keys;
            std::array<std::shared_ptr<Slot>, 8> slots;
            std::size_t next = 0; // the one to give up for the next folder, round the ring

            Slot* find(const std::string& key) const;
            void keep(const std::string& key, std::shared_ptr<Slot> slot);
            void clear();
        };
        PathLookup& m_lookup;
        ThreadMemory* m_outer; // the one this thread had before, back in force at the end
        std::uint64_t m_generation = 0;
        Remembered<FolderSlot> m_folders;
        Remembered<Listing> m_listings;
    };

private:
    // A folder's names as the folder lists them, and for each lowered name the first of them in byte
    // order (Linux only), each made once. Only a wildcard's matches are ever put in order.
    struct Listing
    {
        std::once_flag listed, lowered;
        // Whether each has been made, for noteMade: a folder listed empty and one not read yet differ.
        bool namesRead = false, loweredMade = false;
        lookup::NameBlock names;
        // Each lowered name with the index of its first name in byte order, sorted by the lowered
        // name: in blocks, not a string or a node per name, so a large folder costs little more than
        // its names and the allocator has it back whole after a Compare.
        lookup::LoweredNames byLoweredName;
    };
    struct FolderSlot
    {
        std::once_flag resolved;
        std::optional<std::string> path;
    };
    // The slots are shared with the threads using them, so forgetting never pulls one from under a
    // thread: it only lets go of the object's own hold. The slot is this thread's memory's when it has
    // it, else hold keeps it.
    Listing& listing(const std::string& folder, std::shared_ptr<Listing>& hold);
    FolderSlot& folderSlot(const std::string& folder, std::shared_ptr<FolderSlot>& hold);
    // This thread's memory for this object, brought up to date with forgetting; null when it has none.
    ThreadMemory* memoryOfThisThread();
    // The slot of key in map, from the thread's memory when it has it there.
    template <typename Slot, typename Map>
    Slot& slotRemembered(ThreadMemory::Remembered<Slot> ThreadMemory::*remembered, Map& map, const std::string& key,
                         std::shared_ptr<Slot>& hold);
    // The folder part of a path (ending with "/") as found on disk; remembered, since a Compare asks
    // for the same few folders once per entry.
    std::optional<std::string> resolvedFolder(const std::string& folder);
    // Linux only: the walk one level at a time, for the paths that the exact name does not find.
    std::optional<Found> resolveLevelByLevel(const std::string& wanted);
    // The name that stands for a name the folder does not hold exactly: without its trailing blanks
    // and dots, then in another letter case.
    std::optional<std::string> nearName(const std::string& folder, const std::string& name);
    // The folder's first name in byte order for each lowered name, built once from its listing.
    std::optional<std::string> caseBlindMatch(const std::string& folder, const std::string& name);
    void keepCachesBounded();
    void addCachedBytes(std::size_t bytes);
    // Guards the maps, shared while a slot is only found; what a slot holds is made under its own
    // once_flag.
    std::shared_mutex m_mutex;
    std::map<std::string, std::shared_ptr<Listing>> m_listings;
    std::unordered_map<std::string, std::shared_ptr<FolderSlot>> m_folders;
    std::atomic<std::size_t> m_cachedBytes{0};
    // Counts the times the maps were emptied, so a thread's memory can tell that it is out of date.
    std::atomic<std::uint64_t> m_generation{0};
};

// Windows paths separate their folders with "\"; every path the program stores or shows uses "/".
std::string withForwardSlashes(std::string path);
bool hasWildcard(const std::string& name);
// A name as Windows takes it when it looks it up or creates it: trailing blanks and dots dropped.
// "." and ".." stay, and so does a name of nothing but dots and blanks, which would become nothing.
std::string withoutTrailingBlanksAndDots(const std::string& name);
// * and ? matching on code points, ignoring letter case as above.
bool wildcardMatch(const std::string& pattern, const std::string& name);

} // namespace twinfold::platform
