/*
 * Runs AudioPlayer on the GStreamer engine with real media: a sine wave built in memory and served
 * over loopback HTTP, addresses that cannot be played, and a short video file. Each test skips
 * itself where GStreamer has no usable sink, and installs the engine factory before it creates an
 * item or player. Time is real here, so the tests wait with runUntil for a condition and compare
 * durations with a tolerance.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "TestVideo.h"
#include "foundation/NotificationCenter.h"
#include "media/AudioPlayer.h"
#include "media/GstAudioEngine.h"
#include "media/VideoFile.h"
#include "testing/TestEnvironment.h"

namespace {

using media::AudioPlayer;
using media::PlayerItem;
using media::PlayerItemStatus;

// A mono 16-bit PCM WAV file holding a 440 Hz sine.
std::string makeSineWav(double seconds, int sampleRate = 16000) {
    // 0.3 s at 16000 samples a second gives 4800 samples, and at two bytes each 9600 bytes of
    // data.
    const auto samples = static_cast<std::uint32_t>(seconds * sampleRate);
    const std::uint32_t dataBytes = samples * 2;
    std::string out;
    // WAV numbers are little-endian. Shifting the bytes out gives that order whatever the host's
    // own is.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes. The header is 44 bytes, so 36 remain plus
    // the data: 9636 for 0.3 s.
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    // The length of the format block that follows, up to the bits per sample.
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 16000 samples of two bytes make 32000. The two values after it are the
    // bytes per sample frame and the bits per sample.
    put32(static_cast<std::uint32_t>(sampleRate) * 2);
    put16(2);
    put16(16);
    out += "data";
    put32(dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double v = std::sin(2 * M_PI * 440.0 * i / sampleRate) * 0.3;
        // The value goes through a signed 16-bit integer first, because converting a negative
        // double straight to an unsigned type is undefined. The factor 0.3 keeps the peak near
        // 9830, well inside the range.
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767)));
    }
    return out;
}

// Serves one WAV file on loopback from its own thread.
class WavServer {
public:
    explicit WavServer(std::string wav) : wav_(std::move(wav)) {
        // The handler holds this object's address and reads wav_ for each request, so the server
        // must stay where it was built.
        server_.Get("/story.wav", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(wav_, "audio/x-wav");
        });
        // One request per connection, so stopping never waits out a keep-alive.
        server_.set_keep_alive_max_count(1);
        // The port is bound before the thread starts, so url() is right as soon as the constructor
        // returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~WavServer() {
        // stop() makes listen_after_bind return, and the join then waits for the thread.
        // Destroying a thread that was not joined would end the program.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/story.wav"; }

private:
    std::string wav_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Returns -1 when any of the socket calls up to the port lookup fails, which the caller checks
// for.
int unusedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = -1;
    // The port in addr is 0, which asks the system to choose a free one; getsockname then reads
    // back which. listen() is not called, so nothing accepts connections there.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

class GstAudioEngineTest : public harness::TestEnvironment {};

TEST_F(GstAudioEngineTest, PlaysAWavServedOverLoopbackToTheEnd) {
    const auto sink = media::GstAudioEngine::sinkAvailability();
    if (sink == media::AudioSinkAvailability::None) {
        GTEST_SKIP() << "GStreamer can make neither an audio sink nor a fake sink here";
    }
    // With no argument the factory may use a real audio sink. The other tests ask for the fake
    // one, since they need no sound.
    media::installEngineFactory(media::GstAudioEngine::factory());
    WavServer server(makeSineWav(0.3));

    auto item = PlayerItem::create(server.url());
    std::vector<PlayerItemStatus> statuses;
    auto statusToken = item->observeStatus([&](PlayerItemStatus s) { statuses.push_back(s); });
    bool ended = false;
    auto endToken = fnd::NotificationCenter::defaultCenter().addObserver(
        media::kPlayerItemDidPlayToEndTimeNotification, [&](const fnd::Notification&) { ended = true; },
        item.get());
    auto player = AudioPlayer::create(item);
    player->play();

    // Failure ends the wait too, so a broken stream is reported at once with its message and does
    // not use up the 30 seconds.
    ASSERT_TRUE(runUntil([&] { return ended || item->status() == PlayerItemStatus::Failed; }, 30.0));
    ASSERT_NE(item->status(), PlayerItemStatus::Failed) << item->error()->message;
    EXPECT_EQ(statuses, std::vector{PlayerItemStatus::ReadyToPlay});
    EXPECT_NEAR(item->duration().seconds(), 0.3, 0.02);
    EXPECT_EQ(player->currentTime(), item->duration());
    EXPECT_EQ(player->rate(), 0.0f);

    // Back to the start, as a looping story does, and through to the end again.
    std::optional<bool> seekFinished;
    // The optional tells a seek that has not been answered yet from one answered with false.
    player->seek(media::MediaTime::zero(), [&](bool finished) { seekFinished = finished; });
    ASSERT_TRUE(runUntil([&] { return seekFinished.has_value(); }, 10.0));
    EXPECT_TRUE(*seekFinished);
    EXPECT_LT(player->currentTime().seconds(), 0.1);
    // Cleared before playing again, otherwise the first end would satisfy the wait below.
    ended = false;
    player->play();
    ASSERT_TRUE(runUntil([&] { return ended; }, 30.0));
}

TEST_F(GstAudioEngineTest, UnreachableAddressFailsTheItem) {
    if (media::GstAudioEngine::sinkAvailability() == media::AudioSinkAvailability::None) {
        GTEST_SKIP() << "GStreamer can make neither an audio sink nor a fake sink here";
    }
    media::installEngineFactory(media::GstAudioEngine::factory(media::AudioSinkChoice::FakeOnly));
    // A port nobody listens on: bind one, learn its number, close it.
    const int port = unusedLoopbackPort();
    ASSERT_GT(port, 0);
    auto item = PlayerItem::create("http://127.0.0.1:" + std::to_string(port) + "/missing.wav");
    auto player = AudioPlayer::create(item);
    player->play();
    ASSERT_TRUE(runUntil([&] { return item->status() == PlayerItemStatus::Failed; }, 30.0));
    ASSERT_TRUE(item->error().has_value());
    EXPECT_FALSE(item->error()->message.empty());

    // One text that is no address and two with other schemes. GStreamer has a source of its own
    // for fd addresses, so the refusal must not be left to it. The same player is used again after
    // each failure.
    for (const char* address : {"not a url", "ftp://127.0.0.1/story.wav", "fd://0"}) {
        SCOPED_TRACE(address);
        auto bad = PlayerItem::create(address);
        player->replaceCurrentItem(bad);
        ASSERT_TRUE(runUntil([&] { return bad->status() == PlayerItemStatus::Failed; }, 5.0));
        EXPECT_EQ(bad->error()->message, "not a playable address");
    }
}

}  // namespace

namespace {

TEST_F(GstAudioEngineTest, AVideoFileShowsItsFirstPictureWhilePausedAndMovesWhilePlaying) {
    // Asks about the fake sink alone, because that is the choice this test installs below.
    if (media::GstAudioEngine::sinkAvailability(media::AudioSinkChoice::FakeOnly) ==
        media::AudioSinkAvailability::None) {
        GTEST_SKIP() << "GStreamer cannot make a playbin here";
    }
    const auto file = env().home() / "ball.webm";
    // A picture of 160 by 120 pixels and a length of one second, which the values read back below
    // must match.
    ASSERT_TRUE(testvideo::write(file, 160, 120, 1));
    auto info = media::readVideoFile(file);
    ASSERT_TRUE(info.ok()) << info.error().message;
    EXPECT_EQ(info->pixelWidth, 160);
    EXPECT_EQ(info->pixelHeight, 120);
    EXPECT_NEAR(info->duration, 1.0, 0.15);
    ASSERT_TRUE(info->cover);
    // A missing file comes back as an error result and not as an exception.
    EXPECT_FALSE(media::readVideoFile(env().home() / "none.webm").ok());

    media::installEngineFactory(media::GstAudioEngine::factory(media::AudioSinkChoice::FakeOnly));
    auto item = PlayerItem::create(media::fileURL(file));
    auto player = AudioPlayer::create(item);
    std::vector<gfx::ImagePtr> frames;
    // Set before the first wait, so the first picture cannot slip by. play() has not been called
    // at this point.
    player->setVideoFrameHandler([&](const gfx::ImagePtr& frame) { frames.push_back(frame); });
    ASSERT_TRUE(runUntil([&] { return !frames.empty() || item->status() == PlayerItemStatus::Failed; }));
    ASSERT_NE(item->status(), PlayerItemStatus::Failed) << item->error()->message;
    EXPECT_EQ(player->rate(), 0.0f) << "the first picture comes while paused";
    EXPECT_EQ(frames.front()->pixelWidth(), 160);
    // The player hands out the same image object that the handler received last.
    EXPECT_EQ(player->currentVideoFrame(), frames.back());

    bool ended = false;
    auto endToken = fnd::NotificationCenter::defaultCenter().addObserver(
        media::kPlayerItemDidPlayToEndTimeNotification, [&](const fnd::Notification&) { ended = true; },
        item.get());
    // Pictures that came while paused are counted first, so a larger number at the end proves that
    // playing brought new ones.
    const std::size_t paused = frames.size();
    player->play();
    ASSERT_TRUE(runUntil([&] { return ended; }, 30.0));
    EXPECT_GT(frames.size(), paused) << "pictures while it plays";

    // An item change takes the picture away.
    player->replaceCurrentItem(nullptr);
    EXPECT_FALSE(player->currentVideoFrame());
    // The handler is called with a null image when the item goes, so a handler has to accept null.
    EXPECT_FALSE(frames.back());
}

}  // namespace
