#include "Reusable/DataPostManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/DataBaseManager.h"
#include "Reusable/Pics.h"
#include "Reusable/PostedCopyLookup.h"
#include "Reusable/RecordSupport.h"
#include "Reusable/RequestClient.h"
#include "Reusable/Share.h"
#include "foundation/Clock.h"
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Testing.h"
#include "log/Log.h"
#include "net/URLError.h"
#include "ui/Application.h"
#include "ui/Hud.h"
#include "ui/Window.h"

namespace {

struct Storage {
    std::mutex mutex;
    std::shared_ptr<DataPostManager> instance;
};

Storage& storage() {
    static Storage s;
    return s;
}

[[maybe_unused]] const bool gRegistered = [] {
    fnd::registerTestingReset("app.DataPostManager", [] {
        std::lock_guard lock(storage().mutex);
        storage().instance.reset();
    });
    return true;
}();

dispatch::Queue& workerQueue() {
    return dispatch::global(dispatch::QoS::Background);
}

bool isRefusedPicture(std::int64_t status) {
    return status >= 203 && status <= 211;
}

bool isRefusedRecord(std::int64_t status) {
    return status >= 201 && status <= 216;
}

// The server's own word on a request: an HTTP success carrying its envelope's status. Anything
// else with a body the error model was read from (a 5xx's JSON page, a proxy's) tells nothing of
// what the server did with the request.
bool definiteAnswer(const APIError& error) {
    return error.errorModel && error.response && error.response->statusCode >= 200 &&
           error.response->statusCode < 300;
}

// A failure that shows the request never reached a server: the platform saw nothing of it
// written, or the request layer failed it before it was handed over.
bool neverSent(const APIError& error) {
    return error.error && !error.response && net::requestNeverSent(*error.error);
}

// Whether a photo the library does not answer may still be in it: the library is still being
// read, or its last listing failed or was cut short, or its access is not known yet (the kept
// answer could not be read; a record's pictures were chosen from it, so access was given).
bool libraryMayHoldMore() {
    auto library = media::PhotoLibrary::shared();
    return library && (!library->isListedWhole() ||
                       library->authorizationStatus() == media::AuthorizationStatus::NotDetermined);
}

std::vector<std::string> splitComma(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

// Inside the write of a picture that has just failed for good: settles its record.
void applyOwnerRule(Pics& pic) {
    auto owner = pic.owner();
    if (!owner) return;
    const std::size_t n = owner->pics().size();
    std::size_t failed = 0;
    std::size_t done = 0;
    for (std::size_t i = 0; i < n; ++i) {
        auto p = owner->picAt(i);
        if (!p) continue;
        if (p->status() == Pics::Refused) ++failed;
        if (p->status() == Pics::Uploaded || p->status() == Pics::Refused) ++done;
    }
    if (failed == n) {
        VLOG_DEBUG("图片全部上传失败修改share 状态");
        owner->setStatus(owner->shareId() < 1 ? Share::Refused : Share::WaitingForPictures);
    } else if (done == n) {
        owner->setStatus(Share::Ready);
    }
}

void markOwnerChanged(Pics& pic) {
    if (auto owner = pic.owner()) owner->setChange(-1);
}

// A record the server took: the fields its answer (or its copy in a feed) gives, and no post left
// waiting for an answer. A record keeps its own server id when the entry names none.
void markPosted(Share& share, const json::Value& entry) {
    share.takePostedAnswer(entry);
    share.setStatus(Share::Posted);
    share.setPostUnanswered(0);
}

}  // namespace

DataPostManager& DataPostManager::sharedInstance() {
    auto& s = storage();
    {
        std::lock_guard lock(s.mutex);
        if (s.instance) return *s.instance;
    }
    // The queries read the shared handle, which may set the store up first: outside the lock.
    auto made = std::make_shared<DataPostManager>();
    made->makeQueries();
    std::lock_guard lock(s.mutex);
    if (!s.instance) s.instance = made;
    return *s.instance;
}

DataPostManager::DataPostManager() = default;

std::optional<std::string> DataPostManager::pictureBeingSent() {
    std::shared_ptr<DataPostManager> instance;
    {
        std::lock_guard lock(storage().mutex);
        instance = storage().instance;
    }
    if (!instance) return std::nullopt;
    std::lock_guard lock(instance->sendingMutex_);
    return instance->pictureBeingSent_;
}

void DataPostManager::makeQueries() {
    // Nothing is taken before the store's set-up has put back what an earlier run left half sent.
    auto& owner = DataBaseManager::sharedInstance();
    auto handle = owner.isReady() ? owner.database() : nullptr;
    configuration_ = db::Database::defaultConfiguration();
    if (!handle) return;
    auto shares = handle->objects<Share>("status == 0");
    auto pics = handle->objects<Pics>("status == 0");
    if (!shares.ok() || !pics.ok()) {
        VLOG_ERROR("upload queue queries failed");
        return;
    }
    shareResult_ = shares.value().sorted("createdAt");
    picResult_ = pics.value().sorted("createdAt");
    queriesMade_ = true;
}

std::shared_ptr<db::Database> DataPostManager::openHandle() const {
    auto opened = db::Database::open(configuration_);
    if (!opened.ok()) {
        VLOG_ERROR("upload queue: db open failed: {}", opened.error().message);
        return nullptr;
    }
    return opened.value();
}

template <typename F>
void DataPostManager::background(F&& body) {
    std::weak_ptr<DataPostManager> weak = weak_from_this();
    busySteps_.fetch_add(1);
    workerQueue().async([weak, body = std::forward<F>(body)]() mutable {
        auto self = weak.lock();
        if (!self) return;
        body(*self);
        self->busySteps_.fetch_sub(1);
    });
}

void DataPostManager::scheduleNext(Chain chain, double delay) {
    // Every step of the picture chain ends here: the picture it took is settled by then.
    if (chain == Chain::Pictures) {
        std::lock_guard lock(sendingMutex_);
        pictureBeingSent_.reset();
    }
    std::weak_ptr<DataPostManager> weak = weak_from_this();
    dispatch::main().after(delay, [weak, chain] {
        auto self = weak.lock();
        if (!self) return;
        if (chain == Chain::Pictures)
            self->restartPicChain();
        else
            self->restartShareChain();
    });
}

// ---------------------------------------------------------------- scheduling

void DataPostManager::proccessShare() {
    // Records outlive a sign-out; without a member the chain rests until the next sign-in.
    if (!AppSession::sharedInstance().isSignedIn()) {
        shareProcessing = false;
        return;
    }
    shareProcessing = true;
    if (!queriesMade_) makeQueries();
    const std::size_t count = shareResult_.count();
    VLOG_DEBUG("待发送分享数量 {}", count);
    if (count >= 1) {
        background([](DataPostManager& self) { self.postShareWorker(); });
        return;
    }
    shareProcessing = false;
}

void DataPostManager::proccessPic() {
    if (!AppSession::sharedInstance().isSignedIn()) {
        picProcessing = false;
        return;
    }
    picProcessing = true;
    if (!queriesMade_) makeQueries();
    const std::size_t count = picResult_.count();
    VLOG_DEBUG("待发送图片数量 {}", count);
    if (count >= 1) {
        background([](DataPostManager& self) { self.uploadPicWorker(); });
        return;
    }
    picProcessing = false;
}

void DataPostManager::restartShareChain() {
    ++shareRestarts_;
    shareProcessing = false;
    proccessShare();
}

void DataPostManager::restartPicChain() {
    ++picRestarts_;
    picProcessing = false;
    proccessPic();
}

media::AssetPtr DataPostManager::getAsset(const std::string& localIdentifier) {
    const bool blank = std::all_of(localIdentifier.begin(), localIdentifier.end(),
                                   [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank) return nullptr;
    auto library = media::PhotoLibrary::shared();
    if (!library) return nullptr;
    return library->fetchAssetsWithLocalIdentifiers({localIdentifier}).firstObject();
}

// ---------------------------------------------------------------- records

double DataPostManager::shareRetryDelay() {
    const int n = shareRetries_.fetch_add(1) + 1;
    if (n <= kShareRetriesAtFixedDelay) return kShareNextStepDelay;
    const double delay = kShareNextStepDelay * std::pow(2.0, n - kShareRetriesAtFixedDelay);
    return std::min(delay, kShareRetryMaxDelay);
}

void DataPostManager::postShareWorker() {
    auto handle = openHandle();
    if (!handle) return scheduleNext(Chain::Records, shareRetryDelay());
    auto ready = handle->objects<Share>("status == 0");
    if (!ready.ok()) {
        VLOG_ERROR("upload queue: record query failed: {}", ready.error().message);
        return scheduleNext(Chain::Records, shareRetryDelay());
    }
    auto sorted = ready.value().sorted("createdAt");
    auto share = sorted.atAs<Share>(0);
    if (!share) return scheduleNext(Chain::Records, kShareNextStepDelay);

    std::string images;
    for (std::size_t i = 0; i < share->pics().size(); ++i) {
        auto pic = share->picAt(i);
        if (i > 0) images += ",";
        images += std::to_string(pic ? pic->photoId() : 0);
    }
    json::Value parameters{{"content", share->title()}, {"images", images}};
    std::shared_ptr<APIRequest> request;
    const bool isNew = share->shareId() == 0;
    if (!isNew) {
        VLOG_DEBUG("待发送更新分享数量 {} shareid {}", sorted.count(), share->shareId());
        parameters["shareid"] = share->shareId();
        request = API::Center::Share::editShare(parameters);
    } else {
        parameters["type"] = share->type();
        parameters["sync"] = share->sync();
        parameters["tags"] = share->tagIds();
        parameters["babyid"] = share->babyIds();
        parameters["height"] = share->height();
        parameters["weight"] = share->weight();
        parameters["date"] = share->date();
        parameters["geoaddr"] = share->addr();
        parameters["lat"] = share->lat();
        parameters["lng"] = share->lng();
        parameters["sharetime"] = share->timestamp();
        request = splitComma(share->babyIds()).size() >= 2 ? API::Center::Share::addShares(parameters)
                                                           : API::Center::Share::addShare(parameters);
    }
    const std::string iden = share->iden();
    const std::string babyIds = share->babyIds();
    std::weak_ptr<DataPostManager> weak = weak_from_this();
    if (isNew) {
        auto user = AppSession::sharedInstance().user();
        const auto userId = user ? user->userId : std::nullopt;
        if (share->postUnanswered() != 0) {
            // The last post went out and no answer came: the server may hold the record already.
            VLOG_DEBUG("upload queue: looking for the server's copy of an unanswered post");
            PostedCopyLookup::find(
                PostedCopyKey::of(*share, userId), [weak, iden](PostedCopyLookup::Outcome outcome) {
                    if (auto self = weak.lock())
                        self->background(
                            [iden, outcome](DataPostManager& s) { s.settleUnansweredPost(iden, outcome); });
                });
            return;
        }
        // Marked before it leaves: a post whose answer never comes is known after a restart too.
        if (auto s = handle->write([&] { share->setPostUnanswered(1); }); !s.ok()) {
            VLOG_ERROR("upload queue: marking a post failed: {}", s.error().message);
            return scheduleNext(Chain::Records, shareRetryDelay());
        }
    }
    request->perform(
        [weak, iden, isNew, babyIds](const ApiResult& result) {
            if (auto self = weak.lock())
                self->background([iden, result, isNew, babyIds](DataPostManager& s) {
                    s.postShareSucceeded(iden, result, isNew, babyIds);
                });
        },
        [weak, iden](const APIError& error) {
            if (auto self = weak.lock())
                self->background([iden, error](DataPostManager& s) { s.postShareFailed(iden, error); });
        });
}

void DataPostManager::postShareSucceeded(const std::string& iden, const ApiResult& result, bool wasNew,
                                         const std::string& babyIds) {
    const json::Value& shares = json::getArray(result.result, "Shares");
    const json::Value& entry = shares.empty() ? result.result : shares.at(0);
    if (wasNew && !records::serverId(entry, "ShareId")) {
        // An answer that names no record cannot be written: without a server id the record could
        // never be edited or deleted. It counts as a lost answer: the post stays marked, and the
        // next pass looks for the server's copy before it posts again.
        VLOG_WARN("upload queue: the post's answer carries no usable record id");
        return scheduleNext(Chain::Records, shareRetryDelay());
    }
    shareRetries_ = 0;
    // The server took the record, so the children's header changed even if the record is gone here.
    if (wasNew) {
        fnd::NotificationCenter::defaultCenter().post(
            kBabyHeaderUpdateNotification, nullptr,
            json::Value{{"babyid", babyIds},
                        {"Rank", json::getInt64(entry, "Rank")},
                        {"HappinessNum", json::getInt64(entry, "HappinessNum")},
                        {"FeedCount", json::getInt64(entry, "FeedCount")},
                        {"Height", json::getDouble(entry, "Height")},
                        {"Weight", json::getDouble(entry, "Weight")}});
    }
    auto handle = openHandle();
    if (!handle) return scheduleNext(Chain::Records, kShareNextStepDelay);
    auto status = handle->write([&]() -> fnd::Status {
        auto share = handle->objectForPrimaryKey<Share>(iden);
        if (!share) return {};  // deleted while its post was in flight: nothing to write
        markPosted(*share, entry);
        return {};
    });
    if (!status.ok()) VLOG_ERROR("upload queue: writing a posted record failed: {}", status.error().message);
    scheduleNext(Chain::Records, kShareNextStepDelay);
}

void DataPostManager::postShareFailed(const std::string& iden, const APIError& error) {
    const bool answered = definiteAnswer(error);
    const bool refused = answered && isRefusedRecord(error.errorModel->status);
    const double delay = refused ? kShareNextStepDelay : shareRetryDelay();
    if (refused) shareRetries_ = 0;
    auto handle = openHandle();
    if (!handle) return scheduleNext(Chain::Records, delay);
    auto status = handle->write([&]() -> fnd::Status {
        auto share = handle->objectForPrimaryKey<Share>(iden);
        if (!share) return {};
        // The server answered, or the post never left: no copy can be waiting there. Any other
        // failure (a lost or unreadable answer, a server error whatever its body) keeps the mark,
        // so the next pass looks for the server's copy before it posts again.
        if (answered || neverSent(error)) share->setPostUnanswered(0);
        if (!error.errorModel) {
            share->setStatus(Share::Ready);
        } else if (refused && share->shareId() < 1) {
            share->setStatus(Share::Refused);
            share->setErrorMsg(error.errorModel->msg);
        } else if (refused) {
            // A refused edit is given up: the record is the posted one again.
            share->setStatus(Share::Posted);
            share->setAllowEdit(1);
            share->setAllowDel(1);
        }
        return {};
    });
    if (!status.ok()) VLOG_ERROR("upload queue: writing a failed post failed: {}", status.error().message);
    scheduleNext(Chain::Records, delay);
}

void DataPostManager::settleUnansweredPost(const std::string& iden,
                                           const PostedCopyLookup::Outcome& outcome) {
    using Kind = PostedCopyLookup::Outcome::Kind;
    if (outcome.kind == Kind::Failed) return scheduleNext(Chain::Records, shareRetryDelay());
    auto handle = openHandle();
    if (!handle) return scheduleNext(Chain::Records, shareRetryDelay());
    auto status = handle->write([&]() -> fnd::Status {
        auto share = handle->objectForPrimaryKey<Share>(iden);
        if (!share) return {};
        share->setPostUnanswered(0);
        if (outcome.kind == Kind::NotFound) return {};  // the next pass posts it again
        // The server's copy is the answer that was lost; its fields are the ones a post answers.
        const json::Value& entry = outcome.share;
        VLOG_DEBUG("upload queue: the unanswered post is on the server as {}",
                   json::getInt64(entry, "ShareId"));
        markPosted(*share, entry);
        return {};
    });
    if (!status.ok()) {
        VLOG_ERROR("upload queue: settling an unanswered post failed: {}", status.error().message);
        return scheduleNext(Chain::Records, shareRetryDelay());
    }
    // No copy found: the post failed and its back-off already ran before this look, so the
    // post goes next and its count of failures stays, to grow with its next failure.
    if (outcome.kind == Kind::Found) shareRetries_ = 0;
    scheduleNext(Chain::Records, kShareNextStepDelay);
}

// ---------------------------------------------------------------- pictures

void DataPostManager::uploadPicWorker() {
    auto handle = openHandle();
    if (!handle) return scheduleNext(Chain::Pictures, kPicTransportRetryDelay);
    auto waiting = handle->objects<Pics>("status == 0");
    if (!waiting.ok()) {
        VLOG_ERROR("upload queue: picture query failed: {}", waiting.error().message);
        return scheduleNext(Chain::Pictures, kPicTransportRetryDelay);
    }
    // The oldest, passing over a picture whose photo was slow to read until its time comes.
    const auto sorted = waiting.value().sorted("createdAt");
    std::shared_ptr<Pics> pic;
    {
        const std::int64_t now = fnd::Clock::current().monotonicNanos();
        std::lock_guard lock(slowMutex_);
        for (std::size_t i = 0; i < sorted.count() && !pic; ++i) {
            auto candidate = sorted.atAs<Pics>(i);
            if (!candidate) continue;
            auto slow = slowPhotos_.find(candidate->iden());
            if (slow == slowPhotos_.end() || slow->second.notBefore <= now) pic = candidate;
        }
    }
    if (!pic) return scheduleNext(Chain::Pictures, kPicNextStepDelay);
    {
        // Known before its 1 is written, so a repair never sees it at 1 unclaimed.
        std::lock_guard lock(sendingMutex_);
        pictureBeingSent_ = pic->iden();
    }
    if (auto s = handle->write([&] { pic->setStatus(Pics::Uploading); }); !s.ok()) {
        VLOG_ERROR("upload queue: taking a picture failed: {}", s.error().message);
        return scheduleNext(Chain::Pictures, kPicTransportRetryDelay);
    }
    const std::string iden = pic->iden();
    auto asset = getAsset(pic->assetsId());
    if (!asset) {
        // A library still being read may not have come to the photo yet: that is no missing photo.
        if (libraryMayHoldMore()) {
            VLOG_DEBUG("upload queue: the photo library may not hold the photo yet; the picture waits");
            deferPicture(iden, kPhotoNotReadYetDelay);
            return putPictureBack(iden, kPicNextStepDelay);
        }
        return markPhotoMissing(iden);
    }
    VLOG_DEBUG("图片发送中....");
    std::weak_ptr<DataPostManager> weak = weak_from_this();
    dispatch::main().async([weak, iden, asset] {
        if (auto self = weak.lock()) self->requestPhoto(iden, asset);
    });
}

void DataPostManager::putPictureBack(const std::string& iden, double delay) {
    auto handle = openHandle();
    if (!handle) return scheduleNext(Chain::Pictures, kPicTransportRetryDelay);
    auto status = handle->write([&] {
        auto pic = handle->objectForPrimaryKey<Pics>(iden);
        if (pic && pic->status() == Pics::Uploading) pic->setStatus(Pics::Waiting);
    });
    if (!status.ok()) VLOG_ERROR("upload queue: putting a picture back failed: {}", status.error().message);
    scheduleNext(Chain::Pictures, delay);
}

void DataPostManager::deferPicture(const std::string& iden, double seconds, std::optional<double> timeout) {
    std::lock_guard lock(slowMutex_);
    auto& slow = slowPhotos_[iden];
    if (timeout) slow.timeout = *timeout;
    slow.notBefore = fnd::Clock::current().monotonicNanos() + fnd::secondsToNanos(seconds);
}

int DataPostManager::countFailedRead(const std::string& iden) {
    std::lock_guard lock(slowMutex_);
    return ++slowPhotos_[iden].failedReads;
}

void DataPostManager::photoReadTimedOut(const std::string& iden, double timeout) {
    if (countFailedRead(iden) >= kPhotoReadTries) {
        // A read that never answers is no photo the library can give: the record goes on without it.
        VLOG_WARN("upload queue: the photo did not answer in {} reads; it is taken as missing",
                  kPhotoReadTries);
        dispatch::main().async([] {
            if (auto window = ui::Application::shared().keyWindow())
                ui::Hud::flash(window, kMissingPhotoMessage, kPhotoGivenUpFlashSeconds);
        });
        return markPhotoMissing(iden);
    }
    deferPicture(iden, kSlowPhotoRetryDelay, std::min(2 * timeout, kPhotoRequestTimeoutMax));
    putPictureBack(iden, kPicNextStepDelay);
}

void DataPostManager::photoReadFailed(const std::string& iden, const std::string& why) {
    auto handle = openHandle();
    if (!handle) return scheduleNext(Chain::Pictures, kPicTransportRetryDelay);
    auto pic = handle->objectForPrimaryKey<Pics>(iden);
    if (!pic) return scheduleNext(Chain::Pictures, kPicNextStepDelay);  // deleted while it was read
    if (!getAsset(pic->assetsId()) && !libraryMayHoldMore()) return markPhotoMissing(iden);
    // The library holds the photo: whatever kept it from being read now (descriptors, memory, room
    // in the decode budget, the disk) may pass.
    const int failed = countFailedRead(iden);
    VLOG_WARN("upload queue: the photo could not be read now ({}); the picture waits", why);
    if (failed >= kPhotoReadTries) {
        VLOG_WARN("upload queue: the photo failed {} reads; the picture waits for the next run", failed);
        std::lock_guard lock(slowMutex_);
        slowPhotos_[iden].notBefore = std::numeric_limits<std::int64_t>::max();
    } else {
        deferPicture(iden, kSlowPhotoRetryDelay * std::pow(2.0, failed - 1));
    }
    putPictureBack(iden, kPicNextStepDelay);
}

void DataPostManager::forgetSlowPhoto(const std::string& iden) {
    std::lock_guard lock(slowMutex_);
    slowPhotos_.erase(iden);
}

void DataPostManager::markPhotoMissing(const std::string& iden) {
    forgetSlowPhoto(iden);
    auto handle = openHandle();
    if (!handle) return scheduleNext(Chain::Pictures, kPicTransportRetryDelay);
    auto status = handle->write([&] {
        auto pic = handle->objectForPrimaryKey<Pics>(iden);
        if (!pic) return;
        pic->setStatus(Pics::Refused);
        markOwnerChanged(*pic);
        applyOwnerRule(*pic);
        pic->setErrorMsg(std::string(kMissingPhotoMessage));
    });
    if (!status.ok()) VLOG_ERROR("upload queue: marking a missing photo failed: {}", status.error().message);
    scheduleNext(Chain::Pictures, kPicNextStepDelay);
}

void DataPostManager::requestPhoto(const std::string& iden, const media::AssetPtr& asset) {
    std::weak_ptr<DataPostManager> weak = weak_from_this();
    if (photoRead_ && photoRead_->iden != iden) {
        // Another photo's read is past its time and its thread may still be in it: this picture
        // waits its turn, and no read of it is counted.
        VLOG_DEBUG("upload queue: an earlier photo read has not answered; the picture waits");
        background([iden](DataPostManager& s) {
            s.deferPicture(iden, kSlowPhotoRetryDelay);
            s.putPictureBack(iden, kPicNextStepDelay);
        });
        return;
    }
    double timeout = kPhotoRequestTimeout;
    {
        std::lock_guard lock(slowMutex_);
        if (auto slow = slowPhotos_.find(iden); slow != slowPhotos_.end()) timeout = slow->second.timeout;
    }
    const bool fresh = !photoRead_;
    if (fresh) {
        photoRead_ = std::make_shared<PhotoRead>();
        photoRead_->iden = iden;
    }
    auto read = photoRead_;
    read->waiting = true;
    const int attempt = ++read->attempt;
    dispatch::main().after(timeout, [weak, read, attempt, timeout] {
        auto self = weak.lock();
        if (!self || !read->waiting || read->attempt != attempt) return;
        read->waiting = false;
        // Slow is not gone: the photo is read again later, given longer. The request stays: its
        // answer tells that the thread reading it is free again.
        VLOG_WARN("图片从本地相册中读取超时");
        self->background(
            [iden = read->iden, timeout](DataPostManager& s) { s.photoReadTimedOut(iden, timeout); });
    });
    if (!fresh) {
        VLOG_DEBUG("upload queue: the photo's earlier read has not answered; this try waits for it");
        return;
    }
    const int height =
        asset->pixelWidth > 0
            ? std::max(1, static_cast<int>(std::lround(static_cast<double>(kPhotoWidth) * asset->pixelHeight /
                                                       asset->pixelWidth)))
            : kPhotoWidth;
    media::ImageRequestOptions options;
    options.deliveryMode = media::DeliveryMode::Opportunistic;
    media::PhotoLibrary::shared()->requestImage(
        asset, media::PixelSize{kPhotoWidth, height}, media::ContentMode::AspectFit, options,
        [weak, read](gfx::ImagePtr image, const media::ImageInfo& info) {
            auto self = weak.lock();
            if (!self) return;
            if (info.degraded && image) {
                if (read->waiting) self->uploadPicCompletion(image, info, read->iden);
                return;
            }
            // The read is over, and its thread free.
            if (self->photoRead_ == read) self->photoRead_.reset();
            // Past its time the picture went back to wait; its next try reads again.
            if (!read->waiting) return;
            read->waiting = false;
            self->uploadPicCompletion(image, info, read->iden);
        });
}

void DataPostManager::uploadPicCompletion(const gfx::ImagePtr& image, const media::ImageInfo& info,
                                          const std::string& iden) {
    if (info.degraded && image) {
        VLOG_DEBUG("图片是降级图片不处理 size {} {}", image->pixelWidth(), image->pixelHeight());
        return;
    }
    if (!image) {
        // Missing only if the library no longer holds it; else a fault that may pass.
        std::string why = info.error ? info.error->message : info.inCloud ? "only in the cloud" : "no image";
        background([iden, why](DataPostManager& s) { s.photoReadFailed(iden, why); });
        return;
    }
    VLOG_DEBUG("图片从本地相处中读取完毕 size {} {}", image->pixelWidth(), image->pixelHeight());
    background([iden, image](DataPostManager& s) {
        auto jpeg = image->jpegData(kJpegQuality);
        if (!jpeg.ok()) return s.photoReadFailed(iden, "JPEG encoding failed: " + jpeg.error().message);
        s.sendPhoto(iden, std::string(jpeg.value().begin(), jpeg.value().end()));
    });
}

void DataPostManager::sendPhoto(const std::string& iden, std::string jpeg) {
    auto request = API::Center::Share::uploadPhoto(json::Value::object(), std::move(jpeg), "image");
    std::weak_ptr<DataPostManager> weak = weak_from_this();
    request->performMultipart(
        [weak, iden](const ApiResult& result) {
            VLOG_DEBUG("图片 pic uploand success id {}", json::getInt64(result.result, "Id"));
            if (auto self = weak.lock())
                self->background([iden, result](DataPostManager& s) { s.uploadPicSucceeded(iden, result); });
        },
        [weak, iden](const APIError& error) {
            VLOG_DEBUG("图片 pic uploand failure");
            if (auto self = weak.lock())
                self->background([iden, error](DataPostManager& s) { s.uploadPicFailed(iden, error); });
        },
        {},
        [weak, iden](std::shared_ptr<RequestHandle> handle) {
            VLOG_DEBUG("token 保存");
            if (auto self = weak.lock())
                self->background([iden, handle](DataPostManager& s) { s.saveUploadTask(iden, handle); });
        });
}

void DataPostManager::uploadPicSucceeded(const std::string& iden, const ApiResult& result) {
    forgetSlowPhoto(iden);
    const auto photoId = records::serverId(result.result, "Id");
    if (!photoId) {
        // An id that is not a positive integer names no photo: the answer is as good as none,
        // and the picture is sent again as after a lost answer.
        VLOG_WARN("upload queue: the upload answer carries no usable photo id");
        return uploadPicFailed(iden, APIError{});
    }
    auto handle = openHandle();
    if (!handle) return scheduleNext(Chain::Pictures, kPicTransportRetryDelay);
    auto status = handle->write([&] {
        auto pic = handle->objectForPrimaryKey<Pics>(iden);
        if (!pic) return;  // deleted while its upload was in flight
        markOwnerChanged(*pic);
        pic->setPhotoId(*photoId);
        pic->setStatus(Pics::Uploaded);
        auto owner = pic->owner();
        if (!owner) return;
        std::size_t left = 0;
        for (std::size_t i = 0; i < owner->pics().size(); ++i) {
            auto p = owner->picAt(i);
            if (p && p->status() != Pics::Uploaded && p->status() != Pics::Refused) ++left;
        }
        VLOG_DEBUG("还有{}张未上传", left);
        if (left == 0 && owner->status() == Share::WaitingForPictures) {
            VLOG_DEBUG("全部上传完毕修改share 状态");
            owner->setStatus(Share::Ready);
        }
    });
    if (!status.ok()) {
        VLOG_ERROR("upload queue: writing an uploaded picture failed: {}", status.error().message);
        return scheduleNext(Chain::Pictures, kPicTransportRetryDelay);
    }
    scheduleNext(Chain::Pictures, kPicNextStepDelay);
}

void DataPostManager::uploadPicFailed(const std::string& iden, const APIError& error) {
    // Only the server's own word settles a picture; a server error is tried again as a lost answer.
    const bool transport = !definiteAnswer(error);
    const bool refused = !transport && isRefusedPicture(error.errorModel->status);
    const double delay = transport ? kPicTransportRetryDelay : kPicNextStepDelay;
    if (!transport && !refused) return scheduleNext(Chain::Pictures, delay);  // stays at 1 until repaired
    auto handle = openHandle();
    if (!handle) return scheduleNext(Chain::Pictures, kPicTransportRetryDelay);
    auto status = handle->write([&] {
        auto pic = handle->objectForPrimaryKey<Pics>(iden);
        if (!pic) return;
        if (transport) {
            pic->setStatus(Pics::Waiting);
            markOwnerChanged(*pic);
            pic->setErrorMsg(std::nullopt);
        } else {
            pic->setStatus(Pics::Refused);
            markOwnerChanged(*pic);
            pic->setErrorMsg(error.errorModel->msg);
            applyOwnerRule(*pic);
        }
    });
    if (!status.ok()) VLOG_ERROR("upload queue: writing a failed upload failed: {}", status.error().message);
    scheduleNext(Chain::Pictures, delay);
}

void DataPostManager::saveUploadTask(const std::string& iden, const std::shared_ptr<RequestHandle>& request) {
    auto taskHandle = std::dynamic_pointer_cast<TaskRequestHandle>(request);
    if (!taskHandle || !taskHandle->task()) return;
    const std::string identifier = backgroundClient().sessionManager->configuration().identifier;
    const auto taskId = static_cast<std::int64_t>(taskHandle->task()->taskIdentifier());
    auto handle = openHandle();
    if (!handle) return;
    auto status = handle->write([&] {
        auto pic = handle->objectForPrimaryKey<Pics>(iden);
        if (!pic) return;
        pic->setSessionId(identifier.empty() ? std::nullopt : std::optional<std::string>(identifier));
        pic->setTaskId(taskId);
    });
    if (!status.ok()) VLOG_ERROR("upload queue: writing the upload task failed: {}", status.error().message);
}
