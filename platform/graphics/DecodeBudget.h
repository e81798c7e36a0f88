// What picture decodes may hold at once. Every decode counts, from the picture's header, what
// the decoder and its result will hold (DecodeCost in Image.cpp) and reserves that much before
// a byte is decoded; the reservation is given back when the decode ends. Decodes off the main
// thread share one budget: one that finds no room waits for it, behind those that came before
// it, so the waiters are served in the order they came (a stream of small decodes never holds
// off a large one). The main thread never waits: it has a reserve of its own beside the
// budget, of one decode at the peak, and decodes one picture at a time, so its decodes always
// find room. A cost past the budget is refused at once. So the decodes off the main thread
// never hold more than the budget between them, however many threads decode. Thread-safe.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "foundation/Result.h"

namespace gfx {

// The most one decode may hold (decoder, pipeline and result). Past it a picture is decoded
// another way within it (streamed and shrunk) or refused.
inline constexpr std::uint64_t kDecodePeakBytes = std::uint64_t{256} << 20;
// The most all decodes off the main thread hold at once: three decodes at their peak.
inline constexpr std::uint64_t kDecodeBudgetBytes = std::uint64_t{768} << 20;
// The main thread's own room beside the budget: one decode at the peak.
inline constexpr std::uint64_t kMainThreadDecodeReserveBytes = kDecodePeakBytes;

class DecodeBudget {
public:
    enum class Wait { ForRoom, Never };

    // Holds its bytes of the budget (or of the main thread's reserve) until it is dropped.
    // Moves only.
    class Reservation {
    public:
        Reservation() = default;
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;
        ~Reservation();
        std::uint64_t bytes() const { return bytes_; }

    private:
        friend class DecodeBudget;
        Reservation(DecodeBudget* budget, std::uint64_t bytes, bool fromReserve)
            : budget_(budget), bytes_(bytes), fromReserve_(fromReserve) {}
        DecodeBudget* budget_ = nullptr;
        std::uint64_t bytes_ = 0;
        bool fromReserve_ = false;
    };

    explicit DecodeBudget(std::uint64_t capacity, std::uint64_t mainThreadReserve = 0)
        : capacity_(capacity), reserve_(mainThreadReserve) {}
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // The process's budget of kDecodeBudgetBytes and reserve of kMainThreadDecodeReserveBytes,
    // used by every decode of the picture loader.
    static DecodeBudget& shared();

    // `bytes` of the budget, once there is room and every earlier waiter has been served: an
    // error ("gfx.image", 3) for more than the whole budget, or with Wait::Never when there is
    // no room now (or others wait for it).
    [[nodiscard]] fnd::Result<Reservation> reserve(std::uint64_t bytes, Wait wait);
    // `bytes` of the main thread's reserve, which nothing else takes: refused ("gfx.image", 3)
    // only for more than the reserve, or while an earlier reservation still holds it.
    [[nodiscard]] fnd::Result<Reservation> reserveForMainThread(std::uint64_t bytes);

    std::uint64_t capacity() const;
    std::uint64_t reserved() const;
    // Of the main thread's reserve.
    std::uint64_t mainThreadReserved() const;
    // The most reserved of the budget at once since it was made or the mark was reset.
    std::uint64_t highestReserved() const;
    int waitingCount() const;
    // Tests: a smaller or larger budget (what is reserved stays reserved) and a fresh mark.
    void setCapacityForTesting(std::uint64_t capacity);
    void resetHighestForTesting();

private:
    void release(std::uint64_t bytes, bool fromReserve);

    mutable std::mutex mutex_;
    std::condition_variable roomMade_;
    std::uint64_t capacity_;
    const std::uint64_t reserve_;
    std::uint64_t reserved_ = 0;
    std::uint64_t reserveHeld_ = 0;
    std::uint64_t highest_ = 0;
    // The waiters' tickets, first come first; the first is the one served next.
    std::deque<std::uint64_t> waiters_;
    std::uint64_t nextTicket_ = 0;
};

}  // namespace gfx
