// A small list world for the list framework's tests: a feed model over
// "Center/Feed/getFamilyFeed", its row cell, a list screen that pages, a log
// recorder and a request stand-in whose answers the test delivers in any order.
#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <spdlog/sinks/ostream_sink.h>

#include "AppTestSupport.h"
#include "Reusable/API.h"
#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "Reusable/ModelController/PageModel.h"
#include "log/Log.h"

// Rows of the family feed, each drawn by "FeedCell".
class FeedModel : public PageModel {
public:
    bool markCache = false;  // marks the very first request for the response cache
    std::string cellClass = "FeedCell";
    std::vector<json::Value> sentParameters;

    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override {
        sentParameters.push_back(parameters);
        auto request = API::Center::Feed::getFamilyFeed(parameters);
        if (markCache && first()) {
            setFirst(false);
            request->enableCache();
        }
        return request;
    }
    void parse(const ApiResult& result) override {
        for (const auto& entry : json::getArray(result.result, "Feed")) {
            json::Value row = json::getObject(entry, "Share");
            row["cellClass"] = cellClass;
            items().push_back(row);
        }
    }
    bool isFinished(const ApiResult& result) override {
        return static_cast<std::int64_t>(json::getArray(result.result, "Feed").size()) < limit();
    }
};

class FeedCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    using BaseTableViewCell::setInfo;
    std::string className() const override { return "FeedCell"; }
    std::vector<std::int64_t> indexSeenBySetInfo;
    void setInfo() override {
        indexSeenBySetInfo.push_back(index());
        textLabel()->setText(info() ? json::getString(*info(), "Content") : "");
    }
    static double rowHeightForObject(ui::TableView&, const json::Value&) { return 80; }
};

class FeedDataSource : public BaseListTableViewDataSource {
public:
    using BaseListTableViewDataSource::BaseListTableViewDataSource;
    bool markCache = false;
    std::string cellClass = "FeedCell";
    std::shared_ptr<Model> createModel() override {
        auto m = std::make_shared<FeedModel>();
        m->markCache = markCache;
        m->cellClass = cellClass;
        return m;
    }
    void tableViewWithDidLoadModel(ui::TableView&) override {
        if (auto m = std::dynamic_pointer_cast<PageModel>(model())) setItems(m->items());
    }
};

// A node row of the feed.
class FeedNode : public BaseTableViewCellNode {
public:
    using BaseTableViewCellNode::setInfo;
    std::string className() const override { return "FeedNode"; }
    std::vector<std::int64_t> indexSeenBySetInfo;
    bool controllerSetBeforeInfo = false;
    void setInfo() override {
        indexSeenBySetInfo.push_back(index());
        controllerSetBeforeInfo = viewController() != nullptr;
        style().height = nodes::Dimension::points(50);
    }
};

// A paging feed screen; records its hooks in the order they run.
class FeedListController : public BaseTableViewController {
public:
    bool pages = true;
    bool markCache = false;
    bool setDataSourceInViewDidLoad = true;
    std::vector<std::string> calls;
    std::vector<json::Value> selected;

    void viewDidLoad() override {
        calls.push_back("viewDidLoad");
        BaseTableViewController::viewDidLoad();
        if (setDataSourceInViewDidLoad) attachDataSource();
    }
    void attachDataSource() {
        auto self = std::dynamic_pointer_cast<ui::ViewController>(shared_from_this());
        auto ds = std::make_shared<FeedDataSource>(self);
        ds->markCache = markCache;
        setDataSource(ds);
    }
    std::shared_ptr<FeedModel> feedModel() const { return std::dynamic_pointer_cast<FeedModel>(model()); }
    void setupTableView() override {
        calls.push_back("setupTableView");
        BaseTableViewController::setupTableView();
    }
    void registerCell() override {
        calls.push_back("registerCell");
        registerCellClassWithTable(*tableView(), "FeedCell");
    }
    void setupPlaceholderViews() override {
        calls.push_back("setupPlaceholderViews");
        BaseTableViewController::setupPlaceholderViews();
    }
    void createEmptyPlace() override {
        calls.push_back("createEmptyPlace");
        BaseTableViewController::createEmptyPlace();
    }
    void createErrorPlace() override {
        calls.push_back("createErrorPlace");
        BaseTableViewController::createErrorPlace();
    }
    void createLoadingPlace() override {
        calls.push_back("createLoadingPlace");
        BaseTableViewController::createLoadingPlace();
    }
    std::shared_ptr<BaseTableViewDelegate> createDelegate() override {
        calls.push_back("createDelegate");
        return BaseTableViewController::createDelegate();
    }
    void refresh() override {
        calls.push_back("refresh");
        BaseTableViewController::refresh();
    }
    void showLoading() override {
        calls.push_back("showLoading");
        BaseTableViewController::showLoading();
    }
    bool needLoadMore() override { return pages; }
    void modelDidFinishLoad(Model& model) override {
        calls.push_back("modelDidFinishLoad");
        BaseTableViewController::modelDidFinishLoad(model);
    }
    void modelDidFailLoadWithError(Model& model, const fnd::Error& error) override {
        calls.push_back("modelDidFailLoadWithError");
        BaseTableViewController::modelDidFailLoadWithError(model, error);
    }
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override {
        selected.push_back(object);
        BaseTableViewController::didSelectObject(object, indexPath);
    }
};

// Captures log lines for the duration of a test.
class LogRecorder {
public:
    LogRecorder() : sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(out_)) {
        sink_->set_pattern("%l|%v\n");
        vlog::logger().sinks().push_back(sink_);
    }
    ~LogRecorder() { std::erase(vlog::logger().sinks(), sink_); }
    std::string text() {
        vlog::logger().flush();
        return out_.str();
    }

private:
    std::ostringstream out_;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

// A request whose answers the test hands over itself, in any order.
class ScriptedRequest : public APIRequest {
public:
    explicit ScriptedRequest(std::string path) : APIRequest(std::move(path), nullptr) {}
    SuccessHandler success;
    FailureHandler failure;
    std::shared_ptr<RequestHandle> perform(SuccessHandler s, FailureHandler f) override {
        success = std::move(s);
        failure = std::move(f);
        return nullptr;
    }
};

// A model whose requests are ScriptedRequests; the rows come from "list".
class ScriptedModel : public PageModel {
public:
    bool giveNoRequest = false;
    std::vector<std::shared_ptr<ScriptedRequest>> requests;
    std::vector<json::Value> parameters;
    std::shared_ptr<APIRequest> makeRequest(const json::Value& p) override {
        parameters.push_back(p);
        if (giveNoRequest) return nullptr;
        auto r = std::make_shared<ScriptedRequest>("Test/List/page");
        requests.push_back(r);
        return r;
    }
};

// Counts what a model tells its delegate.
class RecordingModelDelegate : public ModelDelegate {
public:
    int finished = 0;
    std::vector<fnd::Error> errors;
    void modelDidFinishLoad(Model&) override { ++finished; }
    void modelDidFailLoadWithError(Model&, const fnd::Error& e) override { errors.push_back(e); }
};

// {"list": [ {"id": from}, ..., {"id": from + n - 1} ]}, optionally marked as cached.
inline ApiResult listAnswer(int from, int n, bool cached = false) {
    json::Value list = json::Value::array();
    for (int i = 0; i < n; ++i) list.push_back(json::Value{{"id", from + i}});
    json::Value result{{"list", list}};
    if (cached) result["cache"] = 1;
    return ApiResult(json::Value{{"Status", 200}, {"Result", result}});
}

// The list world over the fixture server.
class ListTest : public ServerAppTest {
protected:
    void SetUp() override {
        ServerAppTest::SetUp();
        registerListFrameworkNibs();
        registerCellClass<FeedCell>("FeedCell");
        signIn();
    }
    // Adds `n` records on the server ahead of the sample family's.
    void seedShares(int n);
    // The records of the member's family feed the server holds now (its "FeedCount").
    std::int64_t familyFeedCount();
    // Adds records until the family feed holds `total` (none when it holds that many already).
    void seedSharesTo(std::int64_t total);
    // The screen inside a navigation controller that is the window's root.
    std::shared_ptr<FeedListController> showScreen(std::function<void(FeedListController&)> configure = {});
    // Waits until the screen's model has finished `count` loads in all.
    void waitForLoads(FeedListController& screen, std::size_t count);
    static std::size_t countOf(const std::vector<std::string>& calls, const std::string& name);
    std::vector<std::string> feedOffsets();
};
