// The date column over the first record of a day on a child's page: a stretch of the time line
// with its point, the day cover carrying the day and the year and month, and the child's age
// above the lunar date. It only draws what its owner writes into its texts. Main thread.
#pragma once

#include <memory>

#include "nodes/DisplayNode.h"
#include "nodes/ImageNode.h"
#include "nodes/TextNode.h"

class BabyDateNode : public nodes::DisplayNode {
public:
    std::string className() const override { return "BabyDateNode"; }

    // Each child is made and added on its first read (the cover at set-up); a setter only
    // replaces the stored node.
    virtual std::shared_ptr<nodes::ImageNode> dateImageBack();
    virtual void setDateImageBack(std::shared_ptr<nodes::ImageNode> n) { dateImageBack_ = std::move(n); }
    virtual std::shared_ptr<nodes::DisplayNode> line();
    virtual void setLine(std::shared_ptr<nodes::DisplayNode> n) { line_ = std::move(n); }
    virtual std::shared_ptr<nodes::ImageNode> pointImage();
    virtual void setPointImage(std::shared_ptr<nodes::ImageNode> n) { pointImage_ = std::move(n); }
    virtual std::shared_ptr<nodes::TextNode> dayText();
    virtual void setDayText(std::shared_ptr<nodes::TextNode> n) { dayText_ = std::move(n); }
    virtual std::shared_ptr<nodes::TextNode> yearText();
    virtual void setYearText(std::shared_ptr<nodes::TextNode> n) { yearText_ = std::move(n); }
    virtual std::shared_ptr<nodes::TextNode> calendarText();
    virtual void setCalendarText(std::shared_ptr<nodes::TextNode> n) { calendarText_ = std::move(n); }
    virtual std::shared_ptr<nodes::TextNode> ageText();
    virtual void setAgeText(std::shared_ptr<nodes::TextNode> n) { ageText_ = std::move(n); }

    virtual nodes::LayoutElementPtr setupDateSpec();
    virtual nodes::LayoutElementPtr setupTitleSpec();
    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;

protected:
    void setUp() override;

private:
    std::shared_ptr<nodes::ImageNode> dateImageBack_;
    std::shared_ptr<nodes::DisplayNode> line_;
    std::shared_ptr<nodes::ImageNode> pointImage_;
    std::shared_ptr<nodes::TextNode> dayText_;
    std::shared_ptr<nodes::TextNode> yearText_;
    std::shared_ptr<nodes::TextNode> calendarText_;
    std::shared_ptr<nodes::TextNode> ageText_;
};
