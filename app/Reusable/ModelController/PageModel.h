// The paging model behind every list screen: asks the server for one page of rows at
// a time ("limit", "offset"), collects the rows of all pages loaded so far, knows when
// the last page has been reached and tells its delegate. Model classes choose the
// route (`makeRequest`), read their answer (`parse`) and may decide the end
// differently (`isFinished`).
//
// Ordering: every load gets a generation. An answer that belongs to a load that a
// later load has replaced is dropped, as is a cached answer that arrives after the
// network answer of its own load; a second answer of the same load (cached, then
// network) replaces the rows the first one added instead of adding them again.
// Main thread only; the request layer holds the model weakly.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Reusable/APIRequest.h"
#include "Reusable/ModelController/Model.h"

class PageModel : public Model, public std::enable_shared_from_this<PageModel> {
public:
    PageModel();
    ~PageModel() override = default;
    PageModel(const PageModel&) = delete;
    PageModel& operator=(const PageModel&) = delete;

    // --- fields, in their order --------------------------------------------------
    std::shared_ptr<ModelDelegate> delegate() const override { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ModelDelegate> delegate) override { delegate_ = std::move(delegate); }
    virtual std::int64_t count() const { return count_; }
    virtual void setCount(std::int64_t count) { count_ = count; }
    virtual std::vector<json::Value>& items() { return items_; }
    virtual const std::vector<json::Value>& items() const { return items_; }
    virtual void setItems(std::vector<json::Value> items) { items_ = std::move(items); }
    virtual std::int64_t limit() const { return limit_; }
    virtual void setLimit(std::int64_t limit) { limit_ = limit; }
    virtual std::int64_t offset() const { return offset_; }
    virtual void setOffset(std::int64_t offset) { offset_ = offset; }
    virtual bool finished() const { return finished_; }
    virtual void setFinished(bool finished) { finished_ = finished; }
    virtual std::shared_ptr<APIRequest> request() const { return request_; }
    virtual void setRequest(std::shared_ptr<APIRequest> request) { request_ = std::move(request); }
    virtual bool first() const { return first_; }
    virtual void setFirst(bool first) { first_ = first; }

    void load(std::uint64_t unused, bool more, const json::Value& parameters) override;

    // --- hooks -----------------------------------------------------------------------
    virtual bool isFinished(const ApiResult& result);
    virtual void resetItemsForFirstPage(const ApiResult& result);
    virtual void updateOffset(const ApiResult& result);
    virtual void parse(const ApiResult& result);
    virtual std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters);

    // True when the answer came from the response cache ("cache" = 1).
    [[nodiscard]] static bool isCachedAnswer(const ApiResult& result);

private:
    struct LoadTicket {
        std::uint64_t generation = 0;
        std::size_t pageStart = 0;  // rows before this load's page
        int answersApplied = 0;
        bool networkAnswered = false;
    };
    void handleSuccess(std::uint64_t generation, const ApiResult& result);
    void handleFailure(std::uint64_t generation, const APIError& failure);

    std::weak_ptr<ModelDelegate> delegate_;
    std::int64_t count_ = 0;
    std::vector<json::Value> items_;
    std::int64_t limit_ = 10;
    std::int64_t offset_ = 0;
    bool finished_ = false;
    std::shared_ptr<APIRequest> request_;
    bool first_ = true;
    LoadTicket current_;
};
