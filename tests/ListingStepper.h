// Holds the photo folder's listing at the steps a test chooses (FolderPhotoLibrary's listing
// hook: each entry the walk meets, each file before its header is read) until the test lets each
// go. Not a timing: only a step the test never lets go gives up (after 10 s, noted in gaveUp()),
// so that a fetch or a screen that waits for the listing fails the test instead of hanging it.
//
//     auto stepper = std::make_shared<checks::ListingStepper>();
//     FolderPhotoLibrary::setListingHookForTesting([stepper](auto step, const auto& path) {
//         if (step == FolderPhotoLibrary::ListingStep::Reading) stepper->hold(step, path);
//     });
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "photos/FolderPhotoLibrary.h"

namespace checks {

class ListingStepper {
public:
    using Step = media::FolderPhotoLibrary::ListingStep;

    void hold(Step step, const std::filesystem::path& path) {
        std::unique_lock lock(mutex_);
        steps_.emplace_back(step, path);
        const std::size_t mine = steps_.size();
        changed_.notify_all();
        if (!changed_.wait_for(lock, std::chrono::seconds(10), [&] { return letGo_ >= mine || all_; }))
            gaveUp_ = true;
    }
    // The steps held so far (the last one is held until let go).
    std::vector<std::pair<Step, std::filesystem::path>> steps() const {
        std::lock_guard lock(mutex_);
        return steps_;
    }
    void letGoOne() {
        {
            std::lock_guard lock(mutex_);
            ++letGo_;
        }
        changed_.notify_all();
    }
    void letGoAll() {
        {
            std::lock_guard lock(mutex_);
            all_ = true;
        }
        changed_.notify_all();
    }
    bool gaveUp() const {
        std::lock_guard lock(mutex_);
        return gaveUp_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<Step, std::filesystem::path>> steps_;
    std::size_t letGo_ = 0;
    bool all_ = false;
    bool gaveUp_ = false;
};

}  // namespace checks
