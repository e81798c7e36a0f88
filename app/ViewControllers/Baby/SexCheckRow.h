// The two choice rows of the form-built child and profile forms, one row per option in
// a single-choice section: `SexCheckRow` (a boy or girl picture by its choice value)
// and `ParentsCheckRow` (text only). The chosen row holds its `selectableValue` as
// value and shows a checkmark and a black title; the others are grey. Neither shows
// its value as text. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "graphics/Image.h"
#include "ui/Form.h"

class SexCheckCell : public ui::FormCell {
public:
    using ui::FormCell::FormCell;
    std::string className() const override { return "SexCheckCell"; }
    void update() override;
    // The row's picture, worked out on first read and kept: "boy02" for the choice
    // value "1", "girl02" for any other.
    gfx::ImagePtr trueImage();
    gfx::ImagePtr falseImage();
    void setTrueImage(gfx::ImagePtr image) { trueImage_ = std::move(image); }
    void setFalseImage(gfx::ImagePtr image) { falseImage_ = std::move(image); }

private:
    gfx::ImagePtr picture() const;
    gfx::ImagePtr trueImage_;
    gfx::ImagePtr falseImage_;
};

class ParentsCheckCell : public ui::FormCell {
public:
    using ui::FormCell::FormCell;
    std::string className() const override { return "ParentsCheckCell"; }
    void update() override;
};

struct SexCheckRow {
    static constexpr const char* kTypeName = "SexCheckRow";
    static ui::FormRowPtr make(std::string tag = {}, const ui::FormRow::Handler& initializer = nullptr);
};

struct ParentsCheckRow {
    static constexpr const char* kTypeName = "ParentsCheckRow";
    static ui::FormRowPtr make(std::string tag = {}, const ui::FormRow::Handler& initializer = nullptr);
};

// The change handler of a choice: the row holding a value carries `key` as its tag,
// a row without one carries none, so the form's values name only the chosen option.
ui::FormRow::Handler tagFollowsValue(std::string key);
