// Feedback to the makers: one text view and a send item, enabled while the text is
// not blank. The text is sent exactly as typed; a success pops the screen and flashes
// "提交成功", a failure keeps the text for another try. Main thread only.
#pragma once

#include <memory>

#include "Reusable/Base/BaseStaticTableViewController.h"
#include "ViewControllers/Login/StaticRows.h"
#include "ui/Button.h"
#include "ui/PlaceholderTextView.h"

class FeedbackViewController : public BaseStaticTableViewController, public ui::TextViewDelegate {
public:
    FeedbackViewController() : BaseStaticTableViewController(ui::TableViewStyle::Grouped) {}
    std::string className() const override { return "FeedbackViewController"; }

    std::shared_ptr<ui::PlaceholderTextView> feedTextView() const { return feedTextView_.lock(); }
    std::shared_ptr<ui::Button> sendButton() const { return sendButton_.lock(); }

    void textViewDidChange(ui::TextView& textView) override;
    virtual void sendDidTap();
    void viewDidLoad() override;

private:
    void sendTapped(ui::Control&) { sendDidTap(); }
    void updateSendItem();
    std::shared_ptr<StaticRows> rows_ = std::make_shared<StaticRows>();
    std::weak_ptr<ui::PlaceholderTextView> feedTextView_;
    std::weak_ptr<ui::Button> sendButton_;
};
