// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/sway/SwayScreenSource.h"

#include "platform/sway/SwayIpc.h"
#include "platform/sway/SwayTree.h"

namespace dravemo {

// Takes ownership of both sources; every member dereferences them unchecked, so neither may be
// null.
SwayScreenSource::SwayScreenSource(std::unique_ptr<SwayIpc> compositor,
                                   std::unique_ptr<ScreenSource> xserver)
    : FCompositor(std::move(compositor)), FXServer(std::move(xserver)) {}

// Defined here, where SwayIpc is complete, because the header only forward-declares it and the
// unique_ptr's deleter needs the full type.
SwayScreenSource::~SwayScreenSource() = default;

std::vector<Monitor> SwayScreenSource::Monitors() {
    // Each call asks the compositor anew; IPC and parse errors propagate as std::runtime_error.
    std::vector<Monitor> monitors =
        ParseSwayOutputs(FCompositor->Request(SwayIpc::Message::GetOutputs));
    return monitors.empty() ? FXServer->Monitors() : monitors;
}

WindowId SwayScreenSource::ActiveWindow() {
    // Each query fetches and parses a whole get_tree answer; nothing is cached between calls.
    return SwayTree::Parse(FCompositor->Request(SwayIpc::Message::GetTree)).Focused();
}

WindowId SwayScreenSource::WindowAt(ScreenPoint point) {
    return SwayTree::Parse(FCompositor->Request(SwayIpc::Message::GetTree)).At(point);
}

std::optional<ScreenRect> SwayScreenSource::WindowFrame(WindowId window) {
    const SwayTree tree = SwayTree::Parse(FCompositor->Request(SwayIpc::Message::GetTree));
    // The tree answers for its windows and for the root container.
    if (const auto frame = tree.Frame(window)) return frame;
    // The X server's windows the compositor does not manage (menus, tooltips, overlays).
    if (window == WindowId::None || SwayTree::IsContainer(window)) return std::nullopt;
    return FXServer->WindowFrame(window);
}

}  // namespace dravemo
