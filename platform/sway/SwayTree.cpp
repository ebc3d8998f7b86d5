// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/sway/SwayTree.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace dravemo {

namespace {

using nlohmann::json;

// The answer holds something a compositor never sends.
class Garbage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Nesting deeper than any real desktop's tree.
constexpr int kMaxDepth = 64;

// Throws Garbage for a non-object or a missing key, so the lookup below only reads an existing
// member.
const json& Member(const json& node, const char* key) {
    if (!node.is_object() || !node.contains(key)) {
        throw Garbage(std::string("\"") + key + "\" is missing");
    }
    return node[key];
}

// Unsigned values are compared with `most` first because get<int64_t> would make one above the
// int64 range negative and slip past the range check.
int64_t Integer(const json& value, int64_t least, int64_t most, const char* what) {
    if (!value.is_number_integer()) throw Garbage(std::string(what) + " is not a whole number");
    if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(most)) {
        throw Garbage(std::string(what) + " is out of range");
    }
    const int64_t number = value.get<int64_t>();
    if (number < least || number > most) throw Garbage(std::string(what) + " is out of range");
    return number;
}

// Any int32 for x and y; width and height must be zero or more.
int32_t Coordinate(const json& rect, const char* key, int32_t least) {
    return static_cast<int32_t>(
        Integer(Member(rect, key), least, std::numeric_limits<int32_t>::max(), key));
}

ScreenRect RectOf(const json& node, const char* key) {
    const json& rect = Member(node, key);
    constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
    return {Coordinate(rect, "x", kLeast), Coordinate(rect, "y", kLeast),
            Coordinate(rect, "width", 0), Coordinate(rect, "height", 0)};
}

// A missing or non-string member gives an empty string; this never throws.
std::string Text(const json& node, const char* key) {
    const auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A null member counts as absent and yields `absent`; anything but true, false or null throws.
bool Flag(const json& node, const char* key, bool absent) {
    const auto it = node.find(key);
    if (it == node.end() || it->is_null()) return absent;
    if (!it->is_boolean()) throw Garbage(std::string("\"") + key + "\" is not true or false");
    return it->get<bool>();
}

const json& Children(const json& node, const char* key) {
    const json& children = Member(node, key);
    if (!children.is_array()) throw Garbage(std::string("\"") + key + "\" is not a list");
    return children;
}

// Half-open test; the right and bottom edges are summed in int64, so X = 2147483000 with Width =
// 1000 does not overflow.
bool Contains(const ScreenRect& r, ScreenPoint p) {
    return p.X >= r.X && p.Y >= r.Y && int64_t{p.X} < int64_t{r.X} + r.Width &&
           int64_t{p.Y} < int64_t{r.Y} + r.Height;
}

// The id of a container of the compositor, above every 32-bit X window id.
WindowId ContainerId(const json& node) {
    // The id is kept to 32 bits, then bit 32 is set: id 5 becomes 0x100000005, which IsContainer
    // recognises and no X window id can equal.
    const int64_t id = Integer(Member(node, "id"), 0, std::numeric_limits<uint32_t>::max(), "id");
    return static_cast<WindowId>(uint64_t{1} << 32 | uint64_t(id));
}

// The X window of the X server's windows, else the container's id.
WindowId WindowIdOf(const json& node) {
    const auto x = node.find("window");
    // A null or missing "window" means a native container; an X window id must lie in 1..2^32-1,
    // so 0 is refused.
    if (x == node.end() || x->is_null()) return ContainerId(node);
    return static_cast<WindowId>(Integer(*x, 1, std::numeric_limits<uint32_t>::max(), "window"));
}

// Walks the outputs of a get_tree answer and collects their windows and the focus.
class TreeReader {
public:
    // Appends into the tree's vector by reference, so the reader must not outlive that vector.
    explicit TreeReader(std::vector<SwayWindow>& windows) : FWindows(windows) {}

    WindowId Focused() const { return FFocused; }

    // Nodes that are not workspaces are skipped; FWorkspace and FWorkspaceShown are set per
    // workspace and read by View for every window below it.
    void Output(const json& output) {
        const std::string shown = Text(output, "current_workspace");
        for (const json& workspace : Children(output, "nodes")) {
            if (Text(workspace, "type") != "workspace") continue;
            FWorkspace =
                Integer(Member(workspace, "id"), 0, std::numeric_limits<int64_t>::max(), "id");
            // Without the windows' own word, a workspace is shown when its output shows it.
            FWorkspaceShown = shown.empty() || Text(workspace, "name") == shown;
            // A focused workspace records None: the focus is on the workspace itself, with no
            // window.
            Focus(workspace, WindowId::None);
            // Tiled windows are appended before floating ones, so floating windows come later in
            // FWindows, the order At relies on.
            Containers(workspace, "nodes", false, 1);
            Containers(workspace, "floating_nodes", true, 1);
        }
    }

private:
    // Notes the focus when the node has it: a window, or none for a workspace or a container
    // of several windows.
    void Focus(const json& node, WindowId window) {
        // A later focused node overwrites an earlier one; the last one seen wins.
        if (Flag(node, "focused", false)) FFocused = window;
    }

    void Containers(const json& parent, const char* key, bool floating, int depth) {
        // Depth is 1 for a workspace's children and grows by one per container, so a 65th level
        // throws.
        if (depth > kMaxDepth) throw Garbage("the tree is nested too deeply");
        const json& children = Children(parent, key);
        // A stacked container shows every child's title above the one shown.
        const size_t titles =
            !floating && Text(parent, "layout") == "stacked" ? children.size() : 1;
        for (const json& node : children) {
            // A leaf has empty "nodes" and "floating_nodes"; Children throws when either key is
            // missing.
            if (Children(node, "nodes").empty() && Children(node, "floating_nodes").empty()) {
                View(node, floating, titles);
            } else {
                // A container with children records None for the focus; a focused child read
                // afterwards overwrites it.
                Focus(node, WindowId::None);
                Containers(node, "nodes", floating, depth + 1);
                // Children under "floating_nodes" are floating at any depth.
                Containers(node, "floating_nodes", true, depth + 1);
            }
        }
    }

    void View(const json& node, bool floating, size_t titles) {
        SwayWindow window;
        window.Id = WindowIdOf(node);
        const ScreenRect rect = RectOf(node, "rect");
        // The rectangle leaves out the title bars above it.
        const int64_t header = int64_t{RectOf(node, "deco_rect").Height} * int64_t(titles);
        window.Frame = rect;
        // The top moves up by the header, clamped to the int32 minimum, and the height grows by
        // however far it actually moved: y 100, height 500 and a 20-pixel header give y 80, height
        // 520.
        window.Frame.Y = static_cast<int32_t>(
            std::max<int64_t>(int64_t{rect.Y} - header, std::numeric_limits<int32_t>::min()));
        window.Frame.Height = static_cast<int32_t>(
            std::min<int64_t>(int64_t{rect.Height} + (int64_t{rect.Y} - window.Frame.Y),
                              std::numeric_limits<int32_t>::max()));
        // The node's own "visible" wins when present; else the window is as visible as its
        // workspace.
        window.Visible = Flag(node, "visible", FWorkspaceShown);
        window.Floating = floating;
        window.Fullscreen =
            Integer(node.value("fullscreen_mode", json(0)), 0, 2, "fullscreen_mode") != 0;
        window.Workspace = FWorkspace;
        Focus(node, window.Id);
        FWindows.push_back(window);
    }

    std::vector<SwayWindow>& FWindows;
    WindowId FFocused = WindowId::None;
    int64_t FWorkspace = 0;
    bool FWorkspaceShown = true;
};

json ParseJson(std::string_view text, const char* what) {
    try {
        // Parse errors become std::runtime_error naming the document, matching the errors thrown
        // for bad content.
        return json::parse(text);
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("The compositor's ") + what +
                                 " is not JSON: " + e.what());
    }
}

}  // namespace

// Both Garbage and nlohmann's own errors, such as a wrong type met on access, come out as
// std::runtime_error; Garbage messages get a closing full stop.
SwayTree SwayTree::Parse(std::string_view text) {
    const json root = ParseJson(text, "window tree");
    SwayTree tree;
    try {
        if (Text(root, "type") != "root") throw Garbage("it has no root");
        TreeReader reader(tree.FWindows);
        for (const json& output : Children(root, "nodes")) {
            // The scratchpad's windows are never shown.
            if (Text(output, "type") != "output" || Text(output, "name") == "__i3") continue;
            reader.Output(output);
        }
        tree.FFocused = reader.Focused();
        // The root is read last and kept apart from FWindows, so At and Frame check it separately.
        tree.FRoot.Id = ContainerId(root);
        tree.FRoot.Frame = RectOf(root, "rect");
    } catch (const Garbage& e) {
        throw std::runtime_error(std::string("The compositor's window tree cannot be read: ") +
                                 e.what() + ".");
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("The compositor's window tree cannot be read: ") +
                                 e.what());
    }
    return tree;
}

WindowId SwayTree::At(ScreenPoint point) const {
    // Only visible windows take part, so hidden tabs and windows on workspaces not shown never
    // match.
    const auto under = [&](const SwayWindow& w) { return w.Visible && Contains(w.Frame, point); };
    // The last drawn floating window under the point, of one workspace or of any.
    const auto topFloating = [&](std::optional<int64_t> workspace) -> const SwayWindow* {
        // Walks backwards because later entries are drawn over earlier ones.
        for (auto it = FWindows.rbegin(); it != FWindows.rend(); ++it) {
            if (it->Floating && !it->Fullscreen && under(*it) &&
                (!workspace || it->Workspace == *workspace)) {
                return &*it;
            }
        }
        return nullptr;
    };
    // The first fullscreen window under the point takes precedence over everything except its own
    // workspace's floating windows.
    const auto fullscreen =
        std::find_if(FWindows.begin(), FWindows.end(),
                     [&](const SwayWindow& w) { return w.Fullscreen && under(w); });
    if (fullscreen != FWindows.end()) {
        // Only its own workspace's floating windows (its dialogs) are drawn over it.
        const SwayWindow* dialog = topFloating(fullscreen->Workspace);
        return dialog ? dialog->Id : fullscreen->Id;
    }
    // With no fullscreen window under the point, the topmost floating window of any workspace
    // wins.
    if (const SwayWindow* floating = topFloating(std::nullopt)) return floating->Id;
    // Otherwise the first visible window under the point in tree order, which here cannot be a
    // floating one.
    const auto tiled = std::find_if(FWindows.begin(), FWindows.end(), under);
    // The root's id stands for the desktop, so this always returns some id.
    return tiled != FWindows.end() ? tiled->Id : FRoot.Id;
}

std::optional<ScreenRect> SwayTree::Frame(WindowId window) const {
    // The root is checked first because it is not in FWindows.
    if (window == FRoot.Id) return FRoot.Frame;
    const auto it = std::find_if(FWindows.begin(), FWindows.end(),
                                 [&](const SwayWindow& w) { return w.Id == window; });
    if (it == FWindows.end()) return std::nullopt;
    return it->Frame;
}

// Inactive outputs and zero-sized ones are dropped. Malformed content, or JSON errors raised on
// access, become std::runtime_error. A scale is kept only when it is a positive number; otherwise
// Monitor's default stays.
std::vector<Monitor> ParseSwayOutputs(std::string_view text) {
    const json outputs = ParseJson(text, "list of outputs");
    std::vector<Monitor> monitors;
    try {
        if (!outputs.is_array()) throw Garbage("it is not a list");
        for (const json& output : outputs) {
            if (!output.is_object()) throw Garbage("an output is no object");
            // A missing "active" counts as false, so such outputs are skipped.
            if (!Flag(output, "active", false)) continue;
            Monitor monitor;
            monitor.Bounds = RectOf(output, "rect");
            if (monitor.Bounds.Width == 0 || monitor.Bounds.Height == 0) continue;
            monitor.Focused = Flag(output, "focused", false);
            const auto scale = output.find("scale");
            if (scale != output.end() && scale->is_number() && scale->get<double>() > 0) {
                monitor.Scale = scale->get<double>();
            }
            monitors.push_back(monitor);
        }
    } catch (const Garbage& e) {
        throw std::runtime_error(std::string("The compositor's list of outputs cannot be read: ") +
                                 e.what() + ".");
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("The compositor's list of outputs cannot be read: ") +
                                 e.what());
    }
    // Runs on the filtered list, so the primary is chosen among the outputs kept.
    KeepOnePrimary(monitors);
    return monitors;
}

}  // namespace dravemo
