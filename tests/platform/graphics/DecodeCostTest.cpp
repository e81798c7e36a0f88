// What a picture's decode holds, counted from its header before a pixel is decoded, and the one
// budget all decodes of the process share.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../../LargePictures.h"
#include "foundation/Dispatch.h"
#include "graphics/DecodeBudget.h"
#include "graphics/DecodeQueue.h"
#include "graphics/Image.h"
#include "testing/TestEnvironment.h"

namespace {

using gfx::DecodeBudget;
using gfx::Image;

class DecodeCostTest : public harness::TestEnvironment {};

std::span<const std::uint8_t> bytesOf(const std::string& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

// Polls `done` with a generous real deadline (the budget's waiters are on other threads).
template <typename F>
bool eventually(F&& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// Pictures whose decoders hold past the peak whatever they are shrunk to are refused from their
// headers, every way in, before a decode begins; those that can be streamed within it (a PNG
// past the whole-decode limit, 16 bits without interlacing, a subsampled progressive JPEG)
// show scaled; and the listing's header read answers the same.
TEST_F(DecodeCostTest, DecodersHoldingPastThePeakAreRefusedFromTheirHeaders) {
    using large::Kind;
    const struct {
        const char* name;
        Kind kind;
        int width, height;
        bool shownScaled;
    } cases[] = {
        {"a progressive JPEG, 4:4:4 (294 MiB of coefficients)", Kind::ProgressiveJpeg, 7000, 7000, false},
        {"a progressive JPEG, 4:2:0 (147 MiB)", Kind::SubsampledProgressiveJpeg, 7000, 7000, true},
        {"an interlaced PNG, RGBA of 16 bits (275 MiB whole)", Kind::InterlacedPng16, 6000, 6000, false},
        {"a PNG, RGBA of 16 bits, streamed", Kind::Png16, 4000, 4000, true},
        {"a GIF (its frame and the one before)", Kind::Gif, 6000, 6000, false},
        {"a PNG of 48 megapixels, streamed", Kind::RgbPng, 8000, 6000, true},
        {"a WebP, shrunk on load", Kind::WebP, 6000, 6000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = large::oneColour(c.kind, c.width, c.height);
        ASSERT_FALSE(data.empty());
        const auto file = env().home() / "picture.jpg";
        std::ofstream(file, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));

        auto cost = gfx::pictureDecodeCost(bytesOf(data), 600);
        ASSERT_EQ(cost.ok(), c.shownScaled) << (cost.ok() ? std::to_string(*cost) : cost.error().message);
        if (cost.ok()) {
            EXPECT_LE(*cost, gfx::kDecodePeakBytes);
        }
        const std::uint64_t decodesBefore = gfx::pictureDecodeCount();
        for (const auto& r :
             {Image::decodeScaledToWidth(bytesOf(data), 600), Image::fromFileScaledToWidth(file, 600)}) {
            ASSERT_EQ(r.ok(), c.shownScaled) << (r.ok() ? "decoded" : r.error().message);
            if (r.ok()) {
                EXPECT_EQ((*r)->pixelWidth(), 600);
                EXPECT_EQ((*r)->pixelHeight(), 600 * c.height / c.width);
            }
            if (!r.ok()) {
                EXPECT_NE(r.error().message.find("to decode, past the limit of 256 MiB a decode"),
                          std::string::npos)
                    << r.error().message;
            }
        }
        if (!c.shownScaled) {
            EXPECT_EQ(gfx::pictureDecodeCount(), decodesBefore) << "refused after a decode began";
            EXPECT_FALSE(Image::decode(bytesOf(data)).ok()) << "decoded whole";
        }
        auto header = gfx::readPictureFileHeader(file, 2048);
        EXPECT_EQ(header.ok(), c.shownScaled) << (header.ok() ? "listed" : header.error().message);
    }
}

// A contact's photo for its avatar is decoded at the avatar's size, never whole.
TEST_F(DecodeCostTest, APictureFitsASquareWithoutBeingDecodedWhole) {
    const std::string tall = large::oneColourJpeg(3000, 6000);
    const std::string small = large::oneColourJpeg(80, 40);
    auto fitted = Image::decodeScaledToFit(bytesOf(tall), 120);
    ASSERT_TRUE(fitted.ok()) << fitted.error().message;
    EXPECT_EQ((*fitted)->pixelWidth(), 60);
    EXPECT_EQ((*fitted)->pixelHeight(), 120);
    auto kept = Image::decodeScaledToFit(bytesOf(small), 120);
    ASSERT_TRUE(kept.ok()) << kept.error().message;
    EXPECT_EQ((*kept)->pixelWidth(), 80) << "never enlarged";
    EXPECT_LT(*gfx::pictureDecodeCost(bytesOf(tall), 60), std::uint64_t{32} << 20)
        << "shrunk on load, far from its 54 MB whole";
}

TEST(DecodeBudgetTest, ReservationsWaitForRoomAndNeverPassTheCapacity) {
    DecodeBudget budget(100);
    auto first = budget.reserve(60, DecodeBudget::Wait::Never);
    ASSERT_TRUE(first.ok());
    auto noRoom = budget.reserve(60, DecodeBudget::Wait::Never);
    ASSERT_FALSE(noRoom.ok());
    EXPECT_EQ(noRoom.error().code, 3);
    // More than the whole budget is refused at once, even by a caller that would wait.
    EXPECT_FALSE(budget.reserve(101, DecodeBudget::Wait::ForRoom).ok());

    std::atomic<bool> got{false};
    std::thread waiter([&] {
        auto r = budget.reserve(60, DecodeBudget::Wait::ForRoom);
        got = r.ok();
    });
    ASSERT_TRUE(eventually([&] { return budget.waitingCount() == 1 || got; }));
    EXPECT_FALSE(got) << "reserved past the capacity";
    *first = DecodeBudget::Reservation();  // given back
    waiter.join();
    EXPECT_TRUE(got);
    EXPECT_EQ(budget.reserved(), 0u);
    EXPECT_EQ(budget.highestReserved(), 60u);
}

// Waiters are served in the order they came: a small reservation that would fit waits behind a
// large one that came first, so a stream of small decodes never holds a large one off. The main
// thread's reserve is its own: a full budget leaves it whole, and it holds one decode at a time.
TEST(DecodeBudgetTest, WaitersAreServedInTheOrderTheyCame) {
    DecodeBudget budget(100, 50);
    auto first = budget.reserve(60, DecodeBudget::Wait::ForRoom);
    ASSERT_TRUE(first.ok());
    std::mutex mutex;
    std::vector<std::string> served;
    std::vector<DecodeBudget::Reservation> kept;
    const auto waiter = [&](std::uint64_t bytes, std::string name) {
        return std::thread([&, bytes, name] {
            auto r = budget.reserve(bytes, DecodeBudget::Wait::ForRoom);
            std::lock_guard lock(mutex);
            served.push_back(name);
            if (r) kept.push_back(std::move(*r));
        });
    };
    std::thread large = waiter(80, "large");
    ASSERT_TRUE(eventually([&] { return budget.waitingCount() == 1; }));
    std::thread small = waiter(30, "small");
    ASSERT_TRUE(eventually([&] { return budget.waitingCount() == 2; }));
    EXPECT_FALSE(budget.reserve(30, DecodeBudget::Wait::Never).ok()) << "a newcomer passed the line";

    auto own = budget.reserveForMainThread(50);
    ASSERT_TRUE(own.ok()) << "the main thread's reserve was taken by the workers";
    EXPECT_FALSE(budget.reserveForMainThread(1).ok()) << "the reserve held past its size";
    *own = DecodeBudget::Reservation();
    EXPECT_EQ(budget.mainThreadReserved(), 0u);
    EXPECT_EQ(budget.reserved(), 60u);

    *first = DecodeBudget::Reservation();
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(mutex);
        return !served.empty();
    }));
    large.join();
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(served, std::vector<std::string>{"large"}) << "the small one went first";
        kept.clear();  // the large one is done
    }
    small.join();
    EXPECT_EQ(served, (std::vector<std::string>{"large", "small"}));
    EXPECT_EQ(budget.highestReserved(), 80u);
    kept.clear();
    EXPECT_EQ(budget.reserved(), 0u);
}

// The loader's decodes reserve their counted cost from the shared budget: many threads decoding
// at once hold at most the budget between them and a worker's decode waits while the budget is
// full; the main thread's, which never waits, decodes within its own reserve all the same.
TEST_F(DecodeCostTest, DecodesOnManyThreadsShareTheBudgetAndWaitForRoom) {
    const std::string photo = large::oneColourJpeg(4000, 3000);
    const std::uint64_t cost = gfx::pictureDecodeCost(bytesOf(photo), 600).value();
    auto& budget = DecodeBudget::shared();
    budget.setCapacityForTesting(2 * cost);
    budget.resetHighestForTesting();

    std::atomic<int> decoded{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 12; ++i) {
        threads.emplace_back([&] {
            if (Image::decodeScaledToWidth(bytesOf(photo), 600).ok()) ++decoded;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(decoded.load(), 12);
    EXPECT_GE(budget.highestReserved(), cost) << "the decodes reserved nothing";
    EXPECT_LE(budget.highestReserved(), 2 * cost);

    auto held = budget.reserve(2 * cost, DecodeBudget::Wait::Never);
    ASSERT_TRUE(held.ok());
    budget.resetHighestForTesting();
    auto onMain = Image::decodeScaledToWidth(bytesOf(photo), 600);
    ASSERT_TRUE(onMain.ok()) << onMain.error().message;
    EXPECT_EQ(budget.highestReserved(), 2 * cost) << "the main thread took the workers' room";
    EXPECT_EQ(budget.mainThreadReserved(), 0u) << "the main thread's reserve was not given back";
    std::atomic<bool> done{false};
    std::thread worker([&] {
        EXPECT_TRUE(Image::decodeScaledToWidth(bytesOf(photo), 600).ok());
        done = true;
    });
    ASSERT_TRUE(eventually([&] { return budget.waitingCount() == 1 || done; }));
    EXPECT_FALSE(done) << "decoded past the budget";
    *held = DecodeBudget::Reservation();
    worker.join();
    EXPECT_TRUE(done);
}

// Decodes off the main thread go through the decode queue: however many wait for room in a
// full budget, at most the queue's slots of the pool's threads are theirs, the rest wait on no
// thread, and the pool goes on with other work; once there is room they all decode.
TEST_F(DecodeCostTest, DecodesWaitingForRoomLeaveThePoolToTheRest) {
    const std::string photo = large::oneColourJpeg(2000, 1500);
    auto& budget = DecodeBudget::shared();
    auto& queue = gfx::DecodeQueue::shared();
    auto full = budget.reserve(budget.capacity(), DecodeBudget::Wait::Never);
    ASSERT_TRUE(full.ok());

    const std::size_t decodes = 2 * queue.slots() + 3;
    std::atomic<std::size_t> decoded{0};
    for (std::size_t i = 0; i < decodes; ++i) {
        queue.async([&] {
            if (Image::decodeScaledToWidth(bytesOf(photo), 200).ok()) ++decoded;
        });
    }
    ASSERT_TRUE(eventually([&] { return budget.waitingCount() == static_cast<int>(queue.slots()); }));
    EXPECT_EQ(queue.runningCount(), queue.slots());
    EXPECT_EQ(queue.queuedCount(), decodes - queue.slots());

    std::atomic<bool> otherWorkRan{false};
    dispatch::global(dispatch::QoS::Default).async([&] { otherWorkRan = true; });
    ASSERT_TRUE(eventually([&] { return otherWorkRan.load(); })) << "the pool is held by waiting decodes";
    EXPECT_EQ(decoded.load(), 0u);

    *full = DecodeBudget::Reservation();
    ASSERT_TRUE(eventually([&] { return decoded.load() == decodes; }));
    EXPECT_TRUE(eventually([&] { return queue.runningCount() == 0 && queue.queuedCount() == 0; }));
}

}  // namespace
