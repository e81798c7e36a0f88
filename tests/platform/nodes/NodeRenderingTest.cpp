/*
 * Renders node trees through their views into a cairo image surface and reads the pixels back, to
 * check that text and pictures appear inside their nodes' frames and leave the rest blank. Each
 * test builds a white root with black content, renders its view, flushes the surface and hands
 * rectangles in points to the pixel counter. The rectangles mostly come from the nodes' own
 * frames, which ties the drawing to the layout.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include "graphics/Image.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/ImageNode.h"
#include "nodes/TextNode.h"
#include "render/Renderer.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace nodes;

class NodeRenderingTest : public harness::TestEnvironment {};

// Counts dark pixels (points, at scale 2) inside `r`.
int inkIn(cairo_surface_t* s, const Rect& r) {
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int ink = 0;
    for (int y = static_cast<int>(r.minY() * 2); y < static_cast<int>(r.maxY() * 2); ++y) {
        for (int x = static_cast<int>(r.minX() * 2); x < static_cast<int>(r.maxX() * 2); ++x) {
            // The colour sits in the low three bytes and alpha is ignored, so a fully transparent
            // pixel reads as dark. The white root background keeps blank areas from counting.
            auto px = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            int sum = static_cast<int>(((px >> 16) & 0xff) + ((px >> 8) & 0xff) + (px & 0xff));
            // The sum runs from 0 for black to 765 for white. A soft text edge of 90 per channel
            // gives 270 and counts; one of 100 gives 300 and does not.
            if (sum < 300) ++ink;
        }
    }
    return ink;
}

TEST_F(NodeRenderingTest, TheRendererDrawsNodesThroughTheirViews) {
    auto root = DisplayNode::make();
    root->setBackgroundColor(gfx::Color::white());
    auto title = TextNode::make();
    gfx::TextAttributes a;
    a.font = gfx::Font::systemFont(20);
    a.foregroundColor = gfx::Color::black();
    title->setAttributedText(gfx::AttributedString("宝宝的第一步", a));
    auto photo = ImageNode::make();
    photo->setImage(gfx::Image::filled(gfx::Color::black(), {30, 30}));
    root->setAutomaticallyManagesSubnodes(true);
    root->setLayoutSpecBlock([&](DisplayNode&, const SizeRange&) {
        return InsetLayoutSpec::make({10, 10, 10, 10}, StackLayoutSpec::vertical({title, photo}, 10));
    });
    root->layoutToFit({});
    auto surface = render::renderToSurface(*root->view());
    ASSERT_TRUE(surface.ok()) << surface.error().message;
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(surface->get());
    EXPECT_GT(inkIn(surface->get(), title->frame()), 50);
    // The 30-point photo loses a one-point rim, leaving 28 by 28 points of four pixels each, 3136
    // in all.
    EXPECT_EQ(inkIn(surface->get(), photo->frame().insetBy(1, 1)), 28 * 28 * 4);
    // Nothing is drawn in the margin.
    EXPECT_EQ(inkIn(surface->get(), {0, 0, 10, root->frame().size.height}), 0);
}

TEST_F(NodeRenderingTest, TextIsCutAtItsNodeWhateverItsLineLimit) {
    // A name of thousands of characters in a one-line-high node, with and without a line limit:
    // what the node cannot hold is not drawn over what lies below it.
    for (const int maxLines : {0, 3}) {
        auto root = DisplayNode::make();
        root->setBackgroundColor(gfx::Color::white());
        root->setFrame({0, 0, 200, 200});
        auto name = TextNode::make();
        gfx::TextAttributes a;
        a.font = gfx::Font::systemFont(15);
        a.foregroundColor = gfx::Color::black();
        std::string text;
        for (int i = 0; i < 2000; ++i) text += "名";
        name->setAttributedText(gfx::AttributedString(text, a));
        name->setMaximumNumberOfLines(maxLines);
        root->addSubnode(name);
        name->setFrame({10, 10, 180, 21});
        auto surface = render::renderToSurface(*root->view());
        ASSERT_TRUE(surface.ok()) << surface.error().message;
        cairo_surface_flush(surface->get());
        EXPECT_GT(inkIn(surface->get(), name->frame()), 50) << maxLines;
        // The name ends at y 31, so the check starts at 32 and runs to the bottom edge at 200.
        EXPECT_EQ(inkIn(surface->get(), {0, 32, 200, 168}), 0) << maxLines;
    }
}

}  // namespace
