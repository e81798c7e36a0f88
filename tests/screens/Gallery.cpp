// The app's headless run with a few steps of the screens test's own, for shared
// pieces that no screen of the app shows yet: a list screen in its empty and error
// states and the face keyboard under a text view; and for the child-profile screens
// that only the child page and the home tab open (neither exists yet). They are drawn
// as the running app draws them (launched by AppLauncher, over the fixture server).
//
//   screens-gallery --settings FILE --script FILE --out DIR
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "HeadlessRun.h"
#include "Picker/ImagePickerController.h"
#include "RecordRowsTestPage.h"
#include "Reusable/API.h"
#include "Reusable/Base/FaceInputView.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/BaseTableViewDataSource.h"
#include "Reusable/ModelController/PageModel.h"
#include "Reusable/Settings.h"
#include "Reusable/Share.h"
#include "ViewControllers/Baby/FamilyBabyDetailViewController.h"
#include "ViewControllers/Baby/MyBabyDetailViewController.h"
#include "ViewControllers/Baby/NoChildViewController.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "driving/ScriptRunner.h"
#include "foundation/RunLoop.h"
#include "ui/Router.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

namespace {

// Rows of one route's "list" (or "Feed"), drawn as plain rows.
class RowsModel : public PageModel {
public:
    explicit RowsModel(std::string route) : route_(std::move(route)) {}
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override {
        if (route_ == "babies") return API::Center::Baby::getMyBabyList(parameters);
        return API::Center::Feed::getFamilyFeed(parameters);
    }
    void parse(const ApiResult& result) override {
        for (const auto& row : json::getArray(result.result, "Feed")) items().push_back(row);
    }

private:
    std::string route_;
};

class RowsSource : public BaseListTableViewDataSource {
public:
    RowsSource(std::weak_ptr<ui::ViewController> screen, std::string route)
        : BaseListTableViewDataSource(std::move(screen)), route_(std::move(route)) {}
    std::shared_ptr<Model> createModel() override { return std::make_shared<RowsModel>(route_); }
    void tableViewWithDidLoadModel(ui::TableView&) override {
        if (auto m = std::dynamic_pointer_cast<PageModel>(model())) setItems(m->items());
    }

private:
    std::string route_;
};

class GalleryList : public BaseTableViewController {
public:
    explicit GalleryList(std::string route) : route_(std::move(route)) {}
    std::string className() const override { return "GalleryList"; }
    void viewDidLoad() override {
        BaseTableViewController::viewDidLoad();
        setTitle(route_ == "babies" ? "出错的列表" : "空的列表");
        setDataSource(std::make_shared<RowsSource>(
            std::dynamic_pointer_cast<ui::ViewController>(shared_from_this()), route_));
    }

private:
    std::string route_;
};

// A comment box whose keyboard is the face keyboard, as the comment bars use it.
class FaceKeyboardScreen : public ui::ViewController {
public:
    std::string className() const override { return "FaceKeyboardScreen"; }
    void viewDidLoad() override {
        ui::ViewController::viewDidLoad();
        setTitle("表情键盘");
        view()->setBackgroundColor(ui::Color::fromHex("F1F1F1"));
        text_ = ui::make<ui::TextView>(ui::Rect{10, 74, view()->bounds().size.width - 20, 80});
        text_->setFont(gfx::Font::systemFont(15));
        text_->setBackgroundColor(ui::Color::white());
        text_->setAccessibilityIdentifier("gallery.text");
        auto keyboard = FaceInputView::sharedInstance();
        const double width = ui::Screen::main().bounds.size.width;
        keyboard->setFrame({0, 0, width, FaceInputView::preferredHeight()});
        keyboard->textInput = text_;
        text_->setInputView(keyboard);
        view()->addSubview(text_);
    }
    void viewDidAppear(bool animated) override {
        ui::ViewController::viewDidAppear(animated);
        text_->becomeFirstResponder();
    }

private:
    std::shared_ptr<ui::TextView> text_;
};

// A record of this device whose upload failed, as the child's page shows it before the server's.
std::shared_ptr<Feed> failedLocalRecord() {
    auto share = std::make_shared<Share>();
    share->setTitle("这条记录没有传上去。");
    share->setStatus(3);
    share->setUserId(1001);
    share->setUserNick("小雨妈妈");
    share->setRelation("妈妈");
    share->setTime("刚刚");
    share->setBabyAge("2岁3个月");
    share->setDate("2026-01-01");
    auto entry = std::make_shared<Feed>();
    entry->setShare(share);
    return entry;
}

fnd::Status push(const ui::ViewControllerPtr& screen) {
    if (!ui::Router::shared().pushViewController(screen, true))
        return fnd::makeError("gallery", 1, "no navigation controller shows to push on");
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    HeadlessRun::Options options;
    std::string settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--settings") == 0) {
            settings = argv[i + 1];
        } else if (std::strcmp(argv[i], "--script") == 0) {
            options.script = argv[i + 1];
        } else if (std::strcmp(argv[i], "--out") == 0) {
            options.outputFolder = argv[i + 1];
        } else {
            std::fprintf(stderr, "screens-gallery: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    (void)fnd::RunLoop::main();  // this thread is the main thread
    if (!settings.empty()) ::setenv("VELMOR_SETTINGS", settings.c_str(), 1);
    if (auto status = Settings::installFromEnvironment(); !status.ok()) {
        std::fprintf(stderr, "screens-gallery: %s\n", status.error().message.c_str());
        return 2;
    }
    options.moreSteps = [](harness::ScriptRunner& runner) {
        // "list empty" lists a feed that has no rows; "list error" a route whose answer fails.
        runner.addCommand("list", [](const harness::ScriptStep& step) -> fnd::Status {
            if (step.argument != "empty" && step.argument != "error")
                return fnd::makeError("gallery", 2, "expected: list empty|error");
            return push(std::make_shared<GalleryList>(step.argument == "error" ? "babies" : "feed"));
        });
        // "record-rows list|empty|detail|timeline" shows the record rows of 小雨's page, its empty
        // page, the child page's detail cell and the timeline's, on a test page in the page's place.
        runner.addCommand("record-rows", [](const harness::ScriptStep& step) -> fnd::Status {
            const auto& kind = step.argument;
            if (kind == "timeline") {
                auto screen = std::make_shared<TimeLineViewController>();
                screen->setType(1);
                screen->setShareid(2901);
                return push(screen);
            }
            if (kind != "list" && kind != "empty" && kind != "detail")
                return fnd::makeError("gallery", 3, "expected: record-rows list|empty|detail|timeline");
            auto page = std::make_shared<RecordRowsTestPage>(kind == "detail" ? 1 : 0);
            page->setTitle(kind == "detail" ? "详情" : "小雨");
            auto status = push(page);
            if (!status.ok()) return status;
            if (kind == "list") {
                page->leading = {failedLocalRecord()};
                page->loadBabyFeed(501);
            } else if (kind == "detail") {
                page->loadShare(2901);
            }
            return {};
        });
        // "video-picker": the photo picker as a caller that allows videos opens it (the app's
        // own callers turn videos off), so the grid lists the sample video and its page plays it.
        runner.addCommand("video-picker", [](const harness::ScriptStep&) -> fnd::Status {
            auto top = ToolUntil::currentViewController();
            if (!top) return fnd::makeError("gallery", 4, "no screen to present the picker on");
            auto picker = ImagePickerController::initWithMaxImagesCount(9, {});
            picker->setAllowPickingVideo(true);
            top->present(picker, true);
            return {};
        });
        runner.addCommand("face-keyboard", [](const harness::ScriptStep&) -> fnd::Status {
            return push(std::make_shared<FaceKeyboardScreen>());
        });
        // "baby <id>": the details of one of the member's own children ("own") or of a
        // relative's child ("relative"); "baby none": the no-child screen.
        runner.addCommand("baby", [](const harness::ScriptStep& step) -> fnd::Status {
            const auto space = step.argument.find(' ');
            const std::string kind = step.argument.substr(0, space);
            const std::int64_t id =
                space == std::string::npos ? 0 : std::strtoll(step.argument.c_str() + space + 1, nullptr, 10);
            if (kind == "own" && id > 0) {
                auto screen = std::make_shared<MyBabyDetailViewController>();
                screen->babyid = id;
                return push(screen);
            }
            if (kind == "relative" && id > 0) {
                auto screen = std::make_shared<FamilyBabyDetailViewController>();
                screen->babyid = id;
                return push(screen);
            }
            if (kind == "none") return push(std::make_shared<NoChildViewController>());
            return fnd::makeError("gallery", 2, "expected: baby own|relative <id>, or baby none");
        });
    };
    return HeadlessRun::run(options);
}
