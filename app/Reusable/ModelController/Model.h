// The small protocols that tie a list together: what a data source holds (`Model`),
// what a list screen hears about loads (`ModelDelegate`), the data source's step after
// a successful load (`ModelTableViewDataSource`) and what the load-more footer calls
// (`UILoadMoreControlDelegate`). Everything here is main-thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Result.h"
#include "json/Json.h"

namespace ui {
class TableView;
}

class Model;
class UILoadMoreControl;

// Domains of the errors a list model reports.
inline constexpr const char* kPageModelNoRequestDomain = "com.Brosca.error";
inline constexpr const char* kPageModelErrorDomain = "com.dalmeno.error";
// The code a cancelled request keeps.
inline constexpr std::int64_t kCancelledRequestCode = -999;

// What a failed load tells the member: the server's own message when its answer
// carried one, else kListFailureMessage. Transport errors describe themselves in
// the platform's English, which is no text for the member.
inline constexpr const char* kListFailureMessage = "无法连接到网络，请稍后重试";
[[nodiscard]] std::string localizedDescription(const fnd::Error& error);

// Held weakly by the model; the list screens implement it.
class ModelDelegate {
public:
    virtual ~ModelDelegate() = default;
    virtual void modelDidFinishLoad(Model& model) = 0;
    virtual void modelDidFailLoadWithError(Model& model, const fnd::Error& error) = 0;
};

class Model {
public:
    virtual ~Model() = default;
    virtual std::shared_ptr<ModelDelegate> delegate() const = 0;
    virtual void setDelegate(std::weak_ptr<ModelDelegate> delegate) = 0;
    // The leading number carries nothing (callers pass 0). `more` false restarts at the
    // first page; `parameters` is a JSON object of the screen's own request parameters.
    virtual void load(std::uint64_t unused, bool more, const json::Value& parameters) = 0;
};

class ModelTableViewDataSource {
public:
    virtual ~ModelTableViewDataSource() = default;
    // After every successful load: take the model's rows. Node-table screens pass the
    // node table's view.
    virtual void tableViewWithDidLoadModel(ui::TableView& tableView) = 0;
};

class UILoadMoreControlDelegate {
public:
    virtual ~UILoadMoreControlDelegate() = default;
    // The member pulled past the end of the list: load the next page.
    virtual void loadMoreControlDidLoadMore(UILoadMoreControl& control) = 0;
};
