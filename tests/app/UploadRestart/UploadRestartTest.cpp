// The upload queue survives being killed: a child process stores records with pictures and runs
// the queue against the fixture server here; the server's request observer kills it (SIGKILL) at
// chosen requests, and the child is started again on the same home folder until it has sent
// everything.
#include <map>
#include <mutex>
#include <optional>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppTestSupport.h"
#include "Reusable/DataBaseManager.h"
#include "Reusable/DataPostManager.h"
#include "Reusable/Pics.h"
#include "Reusable/Share.h"
#include "UploadRestartRecords.h"
#include "foundation/Paths.h"
#include "graphics/Image.h"

extern char** environ;

namespace {

using uploadrestart::records;

bool isPost(const fixture::RecordedRequest& r) {
    return r.route == "Center/Share/addShare" || r.route == "Center/Share/addShares";
}

// Which request kills the child: the nth one of a route since the child started, or the first
// post of a record's text.
struct KillPoint {
    std::string route;
    int nth = 1;
    std::string content;  // for posts: only the post of this record counts
};

struct LocalState {
    std::map<std::string, std::int64_t> shareStatus;  // by record text
    std::map<std::string, std::int64_t> shareId;
    std::map<std::string, std::vector<std::int64_t>> picStatus;
    std::map<std::string, std::vector<std::int64_t>> photoIds;
};

class UploadRestartTest : public ServerAppTest {
protected:
    void SetUp() override {
        ServerAppTest::SetUp();
        photos = env().home() / "photos";
        std::filesystem::create_directories(photos);
        int n = 0;
        for (const auto& r : records()) {
            for (int i = 0; i < r.pictures; ++i, ++n) {
                auto image =
                    gfx::Image::filled(gfx::Color::rgba(0.1 * n, 0.5, 1.0 - 0.1 * n), gfx::Size{1600, 1200});
                auto jpeg = image->jpegData(0.9);
                ASSERT_TRUE(jpeg.ok());
                ASSERT_TRUE(fnd::writeFileAtomically(photos / uploadrestart::photoFile(r, i),
                                                     std::string(jpeg.value().begin(), jpeg.value().end()))
                                .ok());
            }
        }
        server->setRequestObserverForTesting([this](const fixture::RecordedRequest& r) { observe(r); });
    }
    void TearDown() override {
        server->setRequestObserverForTesting(nullptr);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ServerAppTest::TearDown();
    }

    // On the server's thread: kills the child at its kill point, before the request is answered.
    void observe(const fixture::RecordedRequest& r) {
        std::lock_guard lock(mutex_);
        if (!armed_ || fired_ || r.route != armed_->route) return;
        if (!armed_->content.empty() && r.formValue("content") != armed_->content) return;
        if (++seen_ < armed_->nth) return;
        fired_ = true;
        if (pid_ > 0) ::kill(pid_, SIGKILL);
    }

    // Starts the child; with a kill point, waits until it has been killed there, else until it
    // reports everything sent.
    void runChild(bool compose, std::optional<KillPoint> killAt) {
        {
            std::lock_guard lock(mutex_);
            armed_ = std::move(killAt);
            fired_ = false;
            seen_ = 0;
        }
        const std::string home = env().home().string();
        const std::string photoDir = photos.string();
        const std::string base = server->baseURL();
        const std::string settingsFile = VELMOR_TEST_SETTINGS;
        const std::string token = compose ? server->signInForTesting(1001) : "";
        std::vector<std::string> args = {
            UPLOAD_RESTART_CHILD, compose ? "compose" : "resume", home, settingsFile, base, photoDir};
        if (compose) args.insert(args.end(), {token, "1001"});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, UPLOAD_RESTART_CHILD, nullptr, nullptr, argv.data(), environ), 0);
        {
            std::lock_guard lock(mutex_);
            pid_ = pid;
            if (fired_) ::kill(pid, SIGKILL);  // the kill point came before the pid was known
        }
        int status = 0;
        ASSERT_TRUE(runUntil(
            [&] {
                const pid_t done = ::waitpid(pid, &status, WNOHANG);
                return done == pid;
            },
            60.0))
            << "the child neither finished nor reached its kill point";
        {
            std::lock_guard lock(mutex_);
            pid_ = 0;
        }
        if (armed_) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the child ended before its kill point (" << armed_->route << ")";
            // A request the child sent before it died is still answered: the server takes the
            // record even though the child never learns of it.
            ASSERT_TRUE(runUntil([&] {
                std::size_t posts = 0;
                for (const auto& r : server->requests()) posts += isPost(r);
                return server->sharesForTesting().size() == posts;
            }));
            noteUnwrittenPosts();
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed";
        }
    }

    std::size_t serverCopies(const std::string& text) {
        std::size_t n = 0;
        for (const auto& s : server->sharesForTesting()) n += s.value("Content", "") == text;
        return n;
    }

    // The copies the server took of a record that the child did not mark posted before it died
    // are lost to the child: it posts the record again.
    void noteUnwrittenPosts() {
        const LocalState local = readLocal();
        for (const auto& r : records()) {
            if (local.shareStatus.at(r.text) != Share::Posted) orphaned[r.text] = serverCopies(r.text);
        }
    }

    LocalState readLocal() {
        LocalState state;
        auto opened = db::Database::open(DataBaseManager::makeConfiguration());
        EXPECT_TRUE(opened.ok()) << opened.error().message;
        if (!opened.ok()) return state;
        auto handle = opened.value();
        auto shares = handle->objects<Share>();
        for (std::size_t i = 0; i < shares.count(); ++i) {
            auto s = shares.atAs<Share>(i);
            state.shareStatus[s->addr()] = s->status();
            state.shareId[s->addr()] = s->shareId();
            for (std::size_t p = 0; p < s->pics().size(); ++p) {
                state.picStatus[s->addr()].push_back(s->picAt(p)->status());
                state.photoIds[s->addr()].push_back(s->picAt(p)->photoId());
            }
        }
        return state;
    }

    std::filesystem::path photos;
    std::map<std::string, std::size_t> orphaned;  // by record text

private:
    std::mutex mutex_;
    std::optional<KillPoint> armed_;
    bool fired_ = false;
    int seen_ = 0;
    pid_t pid_ = 0;
};

TEST_F(UploadRestartTest, KilledWhileUploadingAndPostingItSendsEverythingOnRestart) {
    const std::vector<std::int64_t> uploading{Pics::Uploaded, Pics::Uploading};
    const std::vector<std::int64_t> uploaded{Pics::Uploaded, Pics::Uploaded};

    // Killed while record-A's second picture uploads: it is left at "being uploaded".
    ASSERT_NO_FATAL_FAILURE(runChild(true, KillPoint{"Center/Share/uploadPhoto", 2, ""}));
    EXPECT_EQ(readLocal().picStatus["record-A"], uploading);

    // The set-up repair sends it again; killed as record-A's post reaches the server, which
    // takes it while the child still holds it as ready.
    ASSERT_NO_FATAL_FAILURE(runChild(false, KillPoint{"Center/Share/addShare", 1, "record-A"}));
    {
        const LocalState local = readLocal();
        EXPECT_EQ(local.picStatus.at("record-A"), uploaded);
        EXPECT_EQ(local.shareStatus.at("record-A"), Share::Ready);
    }

    // Killed while record-D's first picture uploads (record-B's one went before it).
    ASSERT_NO_FATAL_FAILURE(runChild(false, KillPoint{"Center/Share/uploadPhoto", 2, ""}));
    {
        const LocalState local = readLocal();
        EXPECT_EQ(local.picStatus.at("record-B"), std::vector<std::int64_t>{Pics::Uploaded});
        // The activation check may already have put the interrupted picture back to waiting
        // when its answer was slow; either way it is not taken for uploaded.
        const auto& d = local.picStatus.at("record-D");
        ASSERT_EQ(d.size(), 2u);
        EXPECT_TRUE(d[0] == Pics::Uploading || d[0] == Pics::Waiting) << d[0];
        EXPECT_EQ(d[1], Pics::Waiting);
    }

    // Killed as record-D's post reaches the server.
    ASSERT_NO_FATAL_FAILURE(runChild(false, KillPoint{"Center/Share/addShare", 1, "record-D"}));
    EXPECT_EQ(readLocal().shareStatus.at("record-D"), Share::Ready);

    ASSERT_NO_FATAL_FAILURE(runChild(false, std::nullopt));

    // Every record is on the server once: a post killed before its answer is looked for on the
    // server after the restart and taken from there, not posted again.
    LocalState local = readLocal();
    ASSERT_EQ(local.shareStatus.size(), records().size());
    for (const auto& r : records()) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(local.shareStatus.at(r.text), Share::Posted);
        EXPECT_EQ(serverCopies(r.text), 1U);
        // The child holds the server's one copy, with its pictures.
        std::optional<nlohmann::json> newest;
        for (const auto& s : server->sharesForTesting())
            if (!newest && s.value("Content", "") == r.text) newest = s;
        ASSERT_TRUE(newest);
        EXPECT_EQ(local.shareId.at(r.text), newest->value("ShareId", std::int64_t{0}));
        std::string images;
        for (std::size_t i = 0; i < local.photoIds[r.text].size(); ++i) {
            const std::int64_t id = local.photoIds[r.text][i];
            if (i) images += ',';
            images += std::to_string(id);
            EXPECT_EQ(local.picStatus[r.text][i], Pics::Uploaded);
            auto bytes = server->photoForTesting(id);
            ASSERT_TRUE(bytes) << "photo " << id << " is not on the server";
            auto decoded = gfx::Image::decode(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
            ASSERT_TRUE(decoded.ok());
            EXPECT_EQ(decoded.value()->pixelWidth(), DataPostManager::kPhotoWidth);
        }
        EXPECT_EQ(newest->value("images", ""), images);
    }
    // The two kills on a post in flight each left the server a copy the child had not learnt of
    // when it died.
    EXPECT_EQ(orphaned["record-A"], 1U);
    EXPECT_EQ(orphaned["record-D"], 1U);
}

}  // namespace
