/*
 * Covers small helpers that share no state with one another: a digest, a bounded log, unique ids,
 * random numbers and observable values. The log hands out a number per record, by which the record
 * can be found until it is dropped. An observable hands out a token per observer, and the
 * observation lasts as long as that token. Random numbers come from one shared generator, so a
 * test that needs a known sequence has to seed it first.
 */
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Digest.h"
#include "foundation/Observable.h"
#include "foundation/Random.h"
#include "foundation/RecordLog.h"
#include "foundation/Uuid.h"
#include "testing/TestEnvironment.h"

namespace {

TEST(Digest, Md5IsLowerCaseHexOfTheBytes) {
    EXPECT_EQ(fnd::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(fnd::md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    // The length is passed because a plain literal would end at the zero byte and hash "a" alone.
    EXPECT_EQ(fnd::md5Hex(std::string_view("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
}

TEST(RecordLog, KeepsALongRunFlatAndItsRecentRecordsFindable) {
    fnd::RecordLog<int> log(4);
    std::vector<std::uint64_t> numbers;
    for (int i = 0; i < 100; ++i) numbers.push_back(log.append(i));
    // With a limit of 4 the log may grow to 8 but keeps at least 4, which leaves room to drop old
    // records in batches.
    EXPECT_LE(log.records().size(), 8u);
    EXPECT_GE(log.records().size(), 4u);
    EXPECT_EQ(log.records().back(), 99);
    ASSERT_NE(log.find(numbers[99]), nullptr);
    EXPECT_EQ(*log.find(numbers[99]), 99);
    *log.find(numbers[98]) = -1;
    // find() points at the stored record, not at a copy, so the write shows up here. Number 98 is
    // the last but one.
    EXPECT_EQ(log.records()[log.records().size() - 2], -1);
    EXPECT_EQ(log.find(numbers[0]), nullptr) << "dropped";
    EXPECT_EQ(log.find(1000), nullptr) << "never given";
    log.clear();
    EXPECT_TRUE(log.empty());
    // Numbering must not start over at a reset, or an old number could find a newer record.
    EXPECT_EQ(log.find(numbers[99]), nullptr) << "a number from before a reset finds nothing after it";
    EXPECT_EQ(*log.find(log.append(7)), 7);
}

TEST(Uuid, IsVersionFourUpperCaseAndUnique) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = fnd::makeUuidString();
        ASSERT_EQ(id.size(), 36u) << id;
        for (std::size_t k = 0; k < id.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23) {
                ASSERT_EQ(id[k], '-') << id;
            } else {
                ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(id[k])) &&
                            !std::islower(static_cast<unsigned char>(id[k])))
                    << id;
            }
        }
        EXPECT_EQ(id[14], '4') << id;
        // The top two bits of this digit are the variant, 10 in binary, which leaves 8, 9, A and
        // B.
        EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

class RandomTest : public harness::TestEnvironment {};

TEST_F(RandomTest, SeededSequenceRepeatsAndStaysInRange) {
    auto draw = [] {
        auto& random = fnd::Random::shared();
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            const auto n = random.uniform(10);
            EXPECT_LT(n, 10u);
            const double r = random.uniformReal();
            EXPECT_GE(r, 0.0);
            EXPECT_LT(r, 1.0);
            // Joins both draws in one number, such as 7 + 0.25 = 7.25, so comparing the lists
            // checks the two kinds together.
            out.push_back(static_cast<double>(n) + r);
        }
        return out;
    };
    fnd::Random::shared().seedForTesting(1234);
    const auto first = draw();
    fnd::Random::shared().seedForTesting(1234);
    EXPECT_EQ(draw(), first);
    fnd::Random::shared().seedForTesting(99);
    EXPECT_NE(draw(), first);
    // No number lies below 0, so an empty range answers 0; a range of 1 has no other choice.
    EXPECT_EQ(fnd::Random::shared().uniform(0), 0u);
    EXPECT_EQ(fnd::Random::shared().uniform(1), 0u);
}

TEST(Observable, TellsObserversTheNewValueUntilTheirTokenGoes) {
    fnd::Observable<double> latitude(1.5);
    std::vector<double> a, b;
    auto tokenA = latitude.observe([&](const double& v) { a.push_back(v); });
    auto tokenB = latitude.observe([&](const double& v) { b.push_back(v); });

    latitude.set(31.2);
    latitude.set(31.2);  // told again even when unchanged
    EXPECT_EQ(latitude.get(), 31.2);
    // The initial 1.5 is missing: observing does not report the current value, only later calls of
    // set().
    EXPECT_EQ(a, (std::vector<double>{31.2, 31.2}));

    tokenA.reset();
    latitude.set(40.0);
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b, (std::vector<double>{31.2, 31.2, 40.0}));
    EXPECT_EQ(latitude.observerCountForTesting(), 1u);
    {
        // Moving hands the observation over, and the new token ends it at the closing brace. The
        // emptied one no longer counts as active.
        auto moved = std::move(tokenB);
        EXPECT_FALSE(tokenB.active());
    }
    latitude.set(50.0);
    EXPECT_EQ(b.size(), 3u);
    EXPECT_EQ(latitude.observerCountForTesting(), 0u);
}

TEST(Observable, ObserverMayEndItsOwnOrAnotherObservationWhileNotified) {
    fnd::Observable<int> value;
    std::vector<std::string> calls;
    // Declared before the first observer, whose callback refers to it, and filled in afterwards.
    // Observers are told in the order they registered, so the first can end the second before its
    // turn.
    fnd::ObservationToken second;
    auto first = value.observe([&](const int&) {
        calls.push_back("first");
        second.reset();  // the later observer is not told any more, even in this round
    });
    second = value.observe([&](const int&) { calls.push_back("second"); });
    value.set(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(Observable, TokenMayOutliveTheProperty) {
    // Declared outside the block so that the property is destroyed first, while the token still
    // refers to it.
    fnd::ObservationToken token;
    {
        fnd::Observable<std::string> name;
        token = name.observe([](const std::string&) {});
    }
    token.reset();  // nothing to remove, no crash
    EXPECT_FALSE(token.active());
}

}  // namespace
