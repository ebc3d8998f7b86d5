// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/linux/PortalCastStreams.h"

#include <stdexcept>

#include "platform/EndNotice.h"
#include "platform/pipewire/PipeWireStream.h"
#include "platform/portal/PortalScreenCast.h"

namespace dravemo {

namespace {

// The portal's session and the PipeWire stream of its monitor, ended when either ends.
class PortalCastStream : public ScreenStream {
public:
    // The portal may report the area it actually shares; when that area has a positive size it
    // replaces the requested monitor, so a request for 1920x1080 answered with 2560x1440 falls
    // back to 2560x1440.
    PortalCastStream(std::unique_ptr<PortalScreenCast> cast, const ScreenRect& monitor)
        : FCast(std::move(cast)), FMonitor(monitor) {
        const ScreenRect area = FCast->Area();
        if (area.Width > 0 && area.Height > 0) FMonitor = area;
        // The PipeWire stream takes the portal's remote connection and reads the node the portal
        // named; if it throws, `FCast` is still owned here and closes the session as the object
        // unwinds.
        FFrames = std::make_unique<PipeWireStream>(FCast->TakeRemote(), FCast->Node());
        // The session closing and the frames ending both mark the same notice, so `Ended` turns
        // true on whichever comes first.
        FCast->SetClosedHandler([this] { FEnd.Mark(); });
        FFrames->SetEndedHandler([this] { FEnd.Mark(); });
    }
    ~PortalCastStream() override {
        // Frames stop before the session closes, and neither calls back any more.
        FFrames.reset();
        FCast.reset();
    }

    // PipeWire reports 0 until the format is agreed, so the monitor's size stands in for the frame
    // size until then.
    int32_t Width() const override {
        const int32_t width = FFrames->Width();
        return width > 0 ? width : FMonitor.Width;
    }
    int32_t Height() const override {
        const int32_t height = FFrames->Height();
        return height > 0 ? height : FMonitor.Height;
    }
    bool CopyLatest(const PixelBuffer& target, ScreenPoint from) override {
        return FFrames->CopyLatest(target, from);
    }
    uint64_t FramesReceived() const override { return FFrames->FramesReceived(); }
    bool Ended() const override { return FEnd.Ended(); }
    void SetEndedHandler(std::function<void()> handler) override {
        FEnd.SetHandler(std::move(handler));
    }
    // The portal's token comes back as a QString and is converted for the platform-neutral
    // interface.
    std::string RestoreToken() const override { return FCast->RestoreToken().toStdString(); }

private:
    std::unique_ptr<PortalScreenCast> FCast;
    ScreenRect FMonitor;
    std::unique_ptr<PipeWireStream> FFrames;
    EndNotice FEnd;
};

}  // namespace

// The bus and answer time are kept and used for every session that `Open` starts.
PortalCastStreams::PortalCastStreams(QDBusConnection bus, std::chrono::milliseconds answerTime)
    : FBus(std::move(bus)), FAnswerTime(answerTime) {}

std::unique_ptr<ScreenStream> PortalCastStreams::Open(const ScreenStreamRequest& request) {
    PortalScreenCast::Options options;
    options.EmbedCursor = request.EmbedCursor;
    options.RestoreToken = QString::fromStdString(request.RestoreToken);
    options.AnswerTime = FAnswerTime;
    // Errors from opening the portal session are thrown here, outside the `try`, and reach the
    // caller unchanged.
    std::unique_ptr<PortalScreenCast> cast = PortalScreenCast::Open(options, FBus);
    try {
        return std::make_unique<PortalCastStream>(std::move(cast), request.Monitor);
    } catch (const std::runtime_error& e) {
        // A ScreenAccessError caught here is passed on as it is; any other runtime_error, such as
        // PipeWireStream's, is rethrown as an Unavailable ScreenAccessError that keeps the
        // original message.
        if (dynamic_cast<const ScreenAccessError*>(&e)) throw;
        throw ScreenAccessError(ScreenAccessError::Reason::Unavailable,
                                std::string("The screen stream did not start: ") + e.what());
    }
}

}  // namespace dravemo
