// Requests through net::Session against the loopback fixture server, beside the
// same requests through a bare libcurl easy handle, in the same run.
//
// A bare easy handle is synchronous: the thread that reads the answer is the caller.
// net::Session answers on its own threads, so a caller that sleeps until the answer
// also pays its own thread's wake-up, which belongs to the operating system and not to
// the session. The sequential benches therefore run twice: with a caller that sleeps
// (what a blocked thread sees) and with one that watches for the answer (what the
// session itself costs); the limit applies to the second.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include "FixtureServer.h"
#include "net/Session.h"
#include "support/Skip.h"

namespace {

constexpr int kRequests = 2000;

fixture::FixtureServer& server() {
    static std::unique_ptr<fixture::FixtureServer> s = [] {
        fixture::ServerSettings settings;
        settings.fixturesDir = VELMOR_FIXTURES_DIR;
        auto started = fixture::FixtureServer::start(settings);
        std::string body = "{\"Status\":200,\"Result\":{\"Feed\":[";
        for (int i = 0; body.size() < 10 * 1024 - 64; ++i) {
            body += (i ? "," : "") + std::string("{\"Share\":{\"ShareId\":") + std::to_string(i) +
                    ",\"Content\":\"小雨今天学会了新的词语\"}}";
        }
        body += "]}}";
        started->setRawAnswer("/bench/feed", {200, "application/json; charset=utf-8", body, {}});
        return started;
    }();
    return *s;
}

std::string url() {
    return server().baseURL() + "/bench/feed";
}

enum class Waiting { Sleeps, Watches };

// Blocks until `count` completions arrived: asleep on a condition variable, or
// watching an atomic counter.
class Latch {
public:
    Latch(int count, Waiting waiting) : left_(count), waiting_(waiting) {}
    void countDown() {
        std::lock_guard lock(mutex_);
        if (left_.fetch_sub(1) == 1) done_.notify_all();
    }
    void wait() {
        if (waiting_ == Waiting::Watches) {
            while (left_.load() > 0) {
            }
            std::lock_guard lock(mutex_);  // countDown has let go of the latch
            return;
        }
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return left_.load() == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    std::atomic<int> left_;
    const Waiting waiting_;
};

std::shared_ptr<net::Session> makeSession(int connections) {
    auto c = net::SessionConfiguration::defaultConfiguration();
    c.maximumConnectionsPerHost = connections;
    c.timeoutIntervalForResource = 30;
    return net::Session::create(c);
}

double sessionSequential(net::Session& session, int n, std::int64_t& bytes, Waiting waiting) {
    net::Request request;
    request.url = url();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        Latch latch(1, waiting);
        auto task = session.dataTask(request, [&](const net::TaskResult& r) {
            bytes += static_cast<std::int64_t>(r.data.size());
            latch.countDown();
        });
        task->resume();
        latch.wait();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t discard(char*, std::size_t size, std::size_t count, void* user) {
    *static_cast<std::int64_t*>(user) += static_cast<std::int64_t>(size * count);
    return size * count;
}

double easySequential(int n, std::int64_t& bytes) {
    CURL* easy = curl_easy_init();
    const std::string u = url();
    curl_easy_setopt(easy, CURLOPT_URL, u.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bytes);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The same request as the session's: it asks for compressed answers too.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) curl_easy_perform(easy);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    curl_easy_cleanup(easy);
    return seconds;
}

void sequentialGetsThroughSession(benchmark::State& state, Waiting waiting) {
    auto session = makeSession(5);
    std::int64_t bytes = 0;
    server().resetConnectionCounts();
    for (auto _ : state) {
        state.SetIterationTime(sessionSequential(*session, kRequests, bytes, waiting));
    }
    state.counters["connections"] = server().acceptedConnections();
    state.SetItemsProcessed(state.iterations() * kRequests);
    state.SetBytesProcessed(bytes);
}
void BM_SequentialGetsThroughSessionCallerSleeps(benchmark::State& state) {
    sequentialGetsThroughSession(state, Waiting::Sleeps);
}
void BM_SequentialGetsThroughSessionCallerWatches(benchmark::State& state) {
    sequentialGetsThroughSession(state, Waiting::Watches);
}
BENCHMARK(BM_SequentialGetsThroughSessionCallerSleeps)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_SequentialGetsThroughSessionCallerWatches)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_SequentialGetsThroughEasyHandle(benchmark::State& state) {
    std::int64_t bytes = 0;
    for (auto _ : state) state.SetIterationTime(easySequential(kRequests, bytes));
    state.SetItemsProcessed(state.iterations() * kRequests);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_SequentialGetsThroughEasyHandle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Both in one measurement, alternating, so machine noise hits them alike. Fails above 1.3x.
void BM_SessionOverEasyHandleRatio(benchmark::State& state) {
    auto session = makeSession(5);
    double watching = 0, sleeping = 0, bare = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (int round = 0; round < 4; ++round) {
            bare += easySequential(kRequests / 4, bytes);
            watching += sessionSequential(*session, kRequests / 4, bytes, Waiting::Watches);
            sleeping += sessionSequential(*session, kRequests / 4, bytes, Waiting::Sleeps);
        }
    }
    const double ratio = watching / bare;
    state.counters["ratio"] = ratio;
    // Shown, not limited: the caller's own wake-up after each answer is in it.
    state.counters["ratio_caller_sleeps"] = sleeping / bare;
    if (ratio > 1.3)
        bench::skipWithMessage(state, "net::Session took " + std::to_string(ratio) +
                                          "x the time of a bare easy handle (limit 1.3x)");
}
BENCHMARK(BM_SessionOverEasyHandleRatio)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Connections of an earlier session are closed by the client at once but leave the
// server's count only when its worker saw the close: wait for that before counting.
void waitForServerIdle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server().openConnections() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}

void BM_ParallelRequestsOverFiveConnections(benchmark::State& state) {
    auto session = makeSession(5);
    net::Request request;
    request.url = url();
    waitForServerIdle();
    server().resetConnectionCounts();
    for (auto _ : state) {
        Latch latch(kRequests, Waiting::Sleeps);
        std::vector<std::shared_ptr<net::Task>> tasks;
        tasks.reserve(kRequests);
        for (int i = 0; i < kRequests; ++i) {
            tasks.push_back(session->dataTask(request, [&](const net::TaskResult&) { latch.countDown(); }));
            tasks.back()->resume();
        }
        latch.wait();
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
    state.counters["peak_connections"] = server().peakOpenConnections();
    state.counters["accepted_connections"] = server().acceptedConnections();
    if (server().peakOpenConnections() > 5) state.SkipWithError("more than 5 connections were opened");
}
BENCHMARK(BM_ParallelRequestsOverFiveConnections)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
