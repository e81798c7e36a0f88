// What picture decodes may hold at once. Every decode counts, from the picture's header, what
// the decoder and its result will hold (DecodeCost in Image.cpp) and reserves that much of one
// process-wide budget before a byte is decoded; the reservation is given back when the decode
// ends. A decode that finds no room waits for it (a worker) or is refused (the main thread,
// which never waits); a cost past the budget is refused at once. So all decodes at once never
// hold more than the budget, however many threads decode. Thread-safe.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "foundation/Result.h"

namespace gfx {

// The most one decode may hold (decoder, pipeline and result). Past it a picture is decoded
// another way within it (streamed and shrunk) or refused.
inline constexpr std::uint64_t kDecodePeakBytes = std::uint64_t{256} << 20;
// The most all decodes of the process hold at once: three decodes at their peak.
inline constexpr std::uint64_t kDecodeBudgetBytes = std::uint64_t{768} << 20;

class DecodeBudget {
public:
    enum class Wait { ForRoom, Never };

    // Holds its bytes of the budget until it is dropped. Moves only.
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
        Reservation(DecodeBudget* budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {}
        DecodeBudget* budget_ = nullptr;
        std::uint64_t bytes_ = 0;
    };

    explicit DecodeBudget(std::uint64_t capacity) : capacity_(capacity) {}
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // The process's budget of kDecodeBudgetBytes, used by every decode of the picture loader.
    static DecodeBudget& shared();

    // `bytes` of the budget, once there is room: an error ("gfx.image", 3) for more than the
    // whole budget, or with Wait::Never when there is no room now.
    [[nodiscard]] fnd::Result<Reservation> reserve(std::uint64_t bytes, Wait wait);

    std::uint64_t capacity() const;
    std::uint64_t reserved() const;
    // The most reserved at once since the budget was made or the mark was reset.
    std::uint64_t highestReserved() const;
    int waitingCount() const;
    // Tests: a smaller or larger budget (what is reserved stays reserved) and a fresh mark.
    void setCapacityForTesting(std::uint64_t capacity);
    void resetHighestForTesting();

private:
    void release(std::uint64_t bytes);

    mutable std::mutex mutex_;
    std::condition_variable roomMade_;
    std::uint64_t capacity_;
    std::uint64_t reserved_ = 0;
    std::uint64_t highest_ = 0;
    int waiting_ = 0;
};

}  // namespace gfx
