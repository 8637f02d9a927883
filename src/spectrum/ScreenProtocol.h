#pragma once

#include <cstdint>
#include <type_traits>

// How Tapevault and tapevault-screen talk while the helper serves many files ("--serve"):
// Tapevault writes requests on the helper's standard input; the helper answers each one once,
// on its standard output, in the order the reads end. Both ends are built together, so the
// frames are plain structs in the machine's own byte order. Each side still checks what the
// other sends against the bounds below: a helper gone wrong costs a restart, never memory.
namespace spectrum::protocol {

inline constexpr std::uint32_t kRequestMagic = 0x51535654; // "TVSQ" as bytes
inline constexpr std::uint32_t kAnswerMagic = 0x41535654;  // "TVSA" as bytes

enum Op : std::uint32_t {
    OpScreen = 1,  // the loading screen: 6912 bytes
    OpMachine = 2, // the machine a snapshot was taken on: a name of a few letters
    OpCancel = 3,  // end the read of request `id`; answered as Cancelled unless already answered
};

enum Flag : std::uint32_t {
    FlagBytes = 1,   // the file's contents follow the request; the path only names it
    FlagArchive = 2, // the file is a zip archive whatever its name; `member` names the member
};

struct Request {
    std::uint32_t magic;
    std::uint32_t op;
    std::uint64_t id;
    std::uint32_t flags;
    std::uint32_t milliseconds;     // the read's time, then it is killed
    std::uint32_t processorSeconds; // the read's processor time
    std::uint32_t pathBytes;        // the path follows, then the member, then the contents
    std::uint64_t memoryBytes;      // the read's address space
    std::uint32_t memberBytes;
    std::uint32_t contentBytes;
};

enum Outcome : std::uint32_t {
    Found = 0,
    None = 1,
    Refused = 2,
    OverBudget = 3,
    TimedOut = 4,
    Crashed = 5,
    Cancelled = 6,
};
inline constexpr std::uint32_t kOutcomes = 7;

struct Answer {
    std::uint32_t magic;
    std::uint32_t outcome;
    std::uint64_t id;
    std::uint32_t length;     // the screen or the machine's name follows
    std::uint32_t nameLength; // then, for a screen read from an archive, the member's name
};

static_assert(std::is_standard_layout_v<Request> && sizeof(Request) == 48);
static_assert(std::is_standard_layout_v<Answer> && sizeof(Answer) == 24);

// The bounds of a frame's parts.
inline constexpr std::uint32_t kMaxPathBytes = 16 * 1024;
inline constexpr std::uint32_t kMaxMemberBytes = 4 * 1024;
inline constexpr std::uint32_t kMaxContentBytes = 16 * 1024 * 1024;
inline constexpr std::uint32_t kScreenBytes = 6912;
inline constexpr std::uint32_t kMaxMachineBytes = 16;

} // namespace spectrum::protocol
