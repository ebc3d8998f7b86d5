// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/sway/SwayTree.h"
#include "tests/support/TempDir.h"

namespace dravemo {
namespace {

using nlohmann::json;

// Answers recorded from sway 1.7 on its headless backend with two outputs:
//  - get_tree: HEADLESS-1 (0, 0) 800 x 600 shows workspace 1 with a native terminal (7) and
//    xlogo on the X server (window 4194305) tiled side by side under 25-pixel title bars, and
//    a native terminal (9, focused) floating at (50, 60) 300 x 200; its hidden workspace 3
//    stacks two terminals (11, 13); HEADLESS-2 (800, 0) 640 x 480 shows a fullscreen
//    terminal (12).
//  - get_outputs: HEADLESS-1 at scale 2 (400 x 300 in the layout), HEADLESS-2 focused.
std::string Recorded(const std::string& name) {
    const std::string text =
        test::ReadFile(std::string(DRAVEMO_SOURCE_DIR "/tests/unit/platform/sway/") + name);
    EXPECT_FALSE(text.empty()) << name;
    return text;
}

// The compositor's own windows are named by their container ids above the X window ids.
WindowId Container(uint64_t id) { return static_cast<WindowId>(uint64_t{1} << 32 | id); }

const WindowId kTiled = Container(7);
const WindowId kXlogo{4194305};
const WindowId kFloating = Container(9);
const WindowId kFullscreen = Container(12);
const WindowId kRoot = Container(1);

TEST(SwayTree, FramesAreTheVisibleFramesTitleBarsIncluded) {
    const SwayTree tree = SwayTree::Parse(Recorded("get_tree.json"));
    struct Case {
        WindowId window;
        std::optional<ScreenRect> frame;
    };
    const Case cases[] = {
        {kTiled, ScreenRect{0, 0, 400, 600}},
        {kXlogo, ScreenRect{400, 0, 400, 600}},
        {kFloating, ScreenRect{50, 60, 300, 200}},
        {kFullscreen, ScreenRect{800, 0, 640, 480}},
        // Hidden, and under both titles of their stack.
        {Container(11), ScreenRect{0, 0, 800, 600}},
        {Container(13), ScreenRect{0, 0, 800, 600}},
        {kRoot, ScreenRect{0, 0, 1440, 600}},
        // Workspaces and outputs are no windows; nor is an unknown X window.
        {Container(4), std::nullopt},
        {Container(3), std::nullopt},
        {WindowId{4194306}, std::nullopt},
        {WindowId::None, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tree.Frame(c.window), c.frame) << static_cast<uint64_t>(c.window);
    }
    EXPECT_EQ(tree.Focused(), kFloating);
}

TEST(SwayTree, TheTopmostShownWindowIsAtAPoint) {
    const SwayTree tree = SwayTree::Parse(Recorded("get_tree.json"));
    struct Case {
        ScreenPoint point;
        WindowId expected;
    };
    const Case cases[] = {
        {{10, 10}, kTiled},  // its title bar
        {{0, 599}, kTiled},
        {{399, 300}, kTiled},
        {{400, 300}, kXlogo},
        {{799, 0}, kXlogo},
        {{50, 60}, kFloating},  // the floating window over the tiled one
        {{349, 259}, kFloating},
        {{350, 259}, kTiled},
        {{349, 260}, kTiled},
        {{800, 0}, kFullscreen},
        {{1439, 479}, kFullscreen},
        // Below the smaller output, and outside the layout: the desktop.
        {{1000, 480}, kRoot},
        {{-1, 10}, kRoot},
        {{1440, 10}, kRoot},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tree.At(c.point), c.expected) << c.point.X << "," << c.point.Y;
    }
}

// The recorded tree changed in one place.
std::string Edited(const std::function<void(json&)>& edit) {
    json tree = json::parse(Recorded("get_tree.json"));
    edit(tree);
    return tree.dump();
}
json& Workspace(json& tree, int output, int workspace) {
    return tree["nodes"][output]["nodes"][workspace];
}

TEST(SwayTree, HiddenWindowsAndOtherWorkspacesFloatingWindowsAreNotOnTopOfAnything) {
    // Workspace 1 emptied: only the hidden workspace's windows lie under its points.
    const SwayTree empty = SwayTree::Parse(Edited([](json& tree) {
        Workspace(tree, 1, 0)["nodes"] = json::array();
        Workspace(tree, 1, 0)["floating_nodes"] = json::array();
    }));
    EXPECT_EQ(empty.At({10, 300}), kRoot);
    EXPECT_EQ(empty.Frame(Container(11)), (ScreenRect{0, 0, 800, 600}));

    // The floating window moved across the fullscreen output: it is drawn on its own output
    // but not over another workspace's fullscreen window.
    const SwayTree across = SwayTree::Parse(Edited([](json& tree) {
        json& floating = Workspace(tree, 1, 0)["floating_nodes"][0];
        floating["rect"]["x"] = 700;
        floating["deco_rect"]["x"] = 700;
    }));
    EXPECT_EQ(across.At({750, 200}), kFloating);
    EXPECT_EQ(across.At({900, 200}), kFullscreen);

    // A dialog of the fullscreen window's own workspace is drawn over it.
    const SwayTree dialog = SwayTree::Parse(Edited([](json& tree) {
        json floating = Workspace(tree, 1, 0)["floating_nodes"][0];
        floating["rect"]["x"] = 900;
        floating["id"] = 20;
        Workspace(tree, 2, 0)["floating_nodes"].push_back(floating);
    }));
    EXPECT_EQ(dialog.At({950, 200}), Container(20));
    EXPECT_EQ(dialog.At({1300, 200}), kFullscreen);
}

TEST(SwayTree, TheFocusOnAWorkspaceIsNoWindow) {
    const SwayTree tree = SwayTree::Parse(Edited([](json& tree) {
        Workspace(tree, 1, 0)["floating_nodes"][0]["focused"] = false;
        Workspace(tree, 1, 0)["focused"] = true;
    }));
    EXPECT_EQ(tree.Focused(), WindowId::None);
}

TEST(SwayOutputs, ActiveOutputsWithFocusScaleAndOnePrimary) {
    const std::vector<Monitor> monitors = ParseSwayOutputs(Recorded("get_outputs.json"));
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].Bounds, (ScreenRect{0, 0, 400, 300}));
    EXPECT_TRUE(monitors[0].Primary);
    EXPECT_FALSE(monitors[0].Focused);
    EXPECT_EQ(monitors[0].Scale, 2.0);
    EXPECT_EQ(monitors[1].Bounds, (ScreenRect{800, 0, 640, 480}));
    EXPECT_FALSE(monitors[1].Primary);
    EXPECT_TRUE(monitors[1].Focused);
    EXPECT_EQ(monitors[1].Scale, 1.0);

    // A disabled output has no place; the first active one is primary when none is at the
    // origin.
    json outputs = json::parse(Recorded("get_outputs.json"));
    outputs[0]["active"] = false;
    outputs[0]["rect"] = {{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}};
    outputs[0]["scale"] = -1;
    const std::vector<Monitor> one = ParseSwayOutputs(outputs.dump());
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].Bounds, (ScreenRect{800, 0, 640, 480}));
    EXPECT_TRUE(one[0].Primary);

    outputs[1]["active"] = false;
    EXPECT_TRUE(ParseSwayOutputs(outputs.dump()).empty());
}

TEST(SwayTree, AnswersThatAreNoTreeOrListOfOutputsThrow) {
    const std::string tree = Recorded("get_tree.json");
    const std::string outputs = Recorded("get_outputs.json");
    std::string deep =
        R"({"type":"root","id":1,"rect":{"x":0,"y":0,"width":1,"height":1},"nodes":[{"type":"output","name":"A","nodes":[{"type":"workspace","id":4,"nodes":[)";
    for (int i = 0; i < 100; ++i) deep += R"({"id":5,"nodes":[)";
    for (int i = 0; i < 100; ++i) deep += R"(],"floating_nodes":[]})";
    deep += R"(],"floating_nodes":[]}]}]})";
    const std::string trees[] = {
        "",
        "garbage",
        tree.substr(0, tree.size() / 2),
        "[]",
        R"({"type":"root"})",
        R"({"type":"root","id":1,"rect":{"x":0,"y":0,"width":1,"height":1},"nodes":{}})",
        Edited([](json& t) { Workspace(t, 1, 0)["nodes"][0]["rect"]["x"] = "left"; }),
        Edited([](json& t) { Workspace(t, 1, 0)["nodes"][0]["rect"]["width"] = -5; }),
        Edited([](json& t) { Workspace(t, 1, 0)["nodes"][0]["rect"]["y"] = 1e12; }),
        Edited([](json& t) { Workspace(t, 1, 0)["nodes"][0]["rect"]["y"] = 5000000000LL; }),
        Edited([](json& t) { Workspace(t, 1, 0)["nodes"][1]["window"] = -1; }),
        Edited([](json& t) { Workspace(t, 1, 0)["nodes"][0]["id"] = 1ULL << 40; }),
        Edited([](json& t) { Workspace(t, 1, 0)["nodes"][0]["visible"] = "yes"; }),
        Edited([](json& t) { Workspace(t, 1, 0)["nodes"][0].erase("rect"); }),
        Edited([](json& t) { Workspace(t, 1, 0)["floating_nodes"][0] = 17; }),
        deep,
    };
    for (const std::string& answer : trees) {
        EXPECT_THROW(SwayTree::Parse(answer), std::runtime_error) << answer.substr(0, 200);
    }
    const std::string outputLists[] = {
        "",
        outputs.substr(0, outputs.size() - 10),
        "{}",
        "[17]",
        R"([{"active":true,"rect":{"x":0,"y":0,"width":"wide","height":1}}])",
        R"([{"active":"yes","rect":{"x":0,"y":0,"width":1,"height":1}}])",
    };
    for (const std::string& answer : outputLists) {
        EXPECT_THROW(ParseSwayOutputs(answer), std::runtime_error) << answer.substr(0, 200);
    }
}

}  // namespace
}  // namespace dravemo
