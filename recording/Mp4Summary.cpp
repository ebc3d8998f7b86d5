// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/Mp4Summary.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace dravemo {

namespace {

// Index and fragment headers are small; anything larger is not read into memory.
constexpr qint64 kMaxReadBox = qint64{64} << 20;

// A box inside a box that was read into memory: its type and its content.
struct Box {
    QByteArray Type;
    QByteArrayView Content;
};

// Reads big-endian fields from a box's content; reads past the end give 0 and set Failed.
class FieldReader {
public:
    explicit FieldReader(QByteArrayView bytes) : FBytes(bytes) {}
    uint64_t Read(int width) {
        if (FAt + width > FBytes.size()) {
            FFailed = true;
            FAt = FBytes.size();
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < width; ++i) value = (value << 8) | static_cast<uint8_t>(FBytes[FAt + i]);
        FAt += width;
        return value;
    }
    uint32_t U32() { return static_cast<uint32_t>(Read(4)); }
    void Skip(qsizetype bytes) { FAt = std::min(FAt + bytes, FBytes.size()); }
    bool Failed() const { return FFailed; }

private:
    QByteArrayView FBytes;
    qsizetype FAt = 0;
    bool FFailed = false;
};

// A box's header: its type, how many bytes the header takes and the whole box's size.
struct BoxHeader {
    QByteArray Type;
    qint64 HeaderSize = 8;
    qint64 Size = 0;
};

// Reads the header in `bytes` (8 available, 16 when `large` is readable) of a box with
// `remaining` bytes to the end of its container: a 32-bit big-endian size (1: a 64-bit size
// follows the type; 0: to the end) and a four-letter type. Nothing when it does not fit.
std::optional<BoxHeader> ReadBoxHeader(const uchar* bytes, bool large, qint64 remaining) {
    BoxHeader header{QByteArray(reinterpret_cast<const char*>(bytes + 4), 4)};
    uint64_t size = qFromBigEndian<quint32>(bytes);
    if (size == 1) {
        if (!large) return std::nullopt;
        size = qFromBigEndian<quint64>(bytes + 8);
        header.HeaderSize = 16;
    } else if (size == 0) {
        size = static_cast<uint64_t>(remaining);
    }
    if (size < static_cast<uint64_t>(header.HeaderSize) || size > static_cast<uint64_t>(remaining))
        return std::nullopt;
    header.Size = static_cast<qint64>(size);
    return header;
}

// The boxes directly inside `content`; stops at the first one that does not fit.
std::vector<Box> Children(QByteArrayView content) {
    std::vector<Box> boxes;
    qsizetype at = 0;
    while (at + 8 <= content.size()) {
        const auto header = ReadBoxHeader(reinterpret_cast<const uchar*>(content.data() + at),
                                          at + 16 <= content.size(), content.size() - at);
        if (!header) break;
        boxes.push_back({header->Type, content.sliced(at + header->HeaderSize,
                                                      header->Size - header->HeaderSize)});
        at += header->Size;
    }
    return boxes;
}

std::optional<Box> Child(QByteArrayView content, const char* type) {
    for (const Box& box : Children(content))
        if (box.Type == type) return box;
    return std::nullopt;
}

// One track of the index, with what its fragments add.
struct Track {
    bool Video = false;
    uint32_t Timescale = 0;
    uint32_t DefaultDuration = 0;  // from the fragment defaults ("trex")
    int64_t Frames = 0;
    uint64_t End = 0;  // in timescale units
};

void ReadTrack(QByteArrayView trak, std::map<uint32_t, Track>& tracks) {
    const auto tkhd = Child(trak, "tkhd");
    const auto mdia = Child(trak, "mdia");
    if (!tkhd || !mdia) return;
    FieldReader header(tkhd->Content);
    const int version = static_cast<int>(header.Read(1));
    header.Skip(3 + (version == 1 ? 16 : 8));
    Track& track = tracks[header.U32()];
    if (const auto hdlr = Child(mdia->Content, "hdlr")) {
        FieldReader handler(hdlr->Content);
        handler.Skip(8);
        track.Video = handler.Read(4) == 0x76696465;  // "vide"
    }
    if (const auto mdhd = Child(mdia->Content, "mdhd")) {
        FieldReader media(mdhd->Content);
        const int mdhdVersion = static_cast<int>(media.Read(1));
        media.Skip(3 + (mdhdVersion == 1 ? 16 : 8));
        track.Timescale = media.U32();
    }
    // The samples of an ordinary index: runs of (count, duration).
    const auto minf = Child(mdia->Content, "minf");
    const auto stbl = minf ? Child(minf->Content, "stbl") : std::nullopt;
    if (const auto stts = stbl ? Child(stbl->Content, "stts") : std::nullopt) {
        FieldReader runs(stts->Content);
        runs.Skip(4);
        const uint32_t count = runs.U32();
        for (uint32_t i = 0; i < count && !runs.Failed(); ++i) {
            const uint32_t samples = runs.U32();
            const uint32_t duration = runs.U32();
            if (runs.Failed()) break;
            track.Frames += samples;
            track.End += uint64_t{samples} * duration;
        }
    }
}

void ReadIndex(QByteArrayView moov, std::map<uint32_t, Track>& tracks) {
    for (const Box& box : Children(moov))
        if (box.Type == "trak") ReadTrack(box.Content, tracks);
    if (const auto mvex = Child(moov, "mvex")) {
        for (const Box& trex : Children(mvex->Content)) {
            if (trex.Type != "trex") continue;
            FieldReader defaults(trex.Content);
            defaults.Skip(4);
            const uint32_t id = defaults.U32();
            defaults.Skip(4);
            const uint32_t duration = defaults.U32();
            if (!defaults.Failed() && tracks.contains(id)) tracks[id].DefaultDuration = duration;
        }
    }
}

// What one fragment adds to a track.
struct FragmentPart {
    uint32_t TrackId = 0;
    int64_t Frames = 0;
    std::optional<uint64_t> Start;  // the fragment's decode time ("tfdt")
    uint64_t Duration = 0;
};

std::vector<FragmentPart> ReadFragment(QByteArrayView moof,
                                       const std::map<uint32_t, Track>& tracks) {
    std::vector<FragmentPart> parts;
    for (const Box& traf : Children(moof)) {
        if (traf.Type != "traf") continue;
        const auto tfhd = Child(traf.Content, "tfhd");
        if (!tfhd) continue;
        FieldReader header(tfhd->Content);
        header.Skip(1);
        const auto flags = static_cast<uint32_t>(header.Read(3));
        FragmentPart part;
        part.TrackId = header.U32();
        const auto track = tracks.find(part.TrackId);
        uint32_t defaultDuration = track == tracks.end() ? 0 : track->second.DefaultDuration;
        if (flags & 0x01) header.Skip(8);  // base data offset
        if (flags & 0x02) header.Skip(4);  // sample description index
        if (flags & 0x08) defaultDuration = header.U32();
        if (const auto tfdt = Child(traf.Content, "tfdt")) {
            FieldReader time(tfdt->Content);
            const int version = static_cast<int>(time.Read(1));
            time.Skip(3);
            const uint64_t start = time.Read(version == 1 ? 8 : 4);
            if (!time.Failed()) part.Start = start;
        }
        for (const Box& trun : Children(traf.Content)) {
            if (trun.Type != "trun") continue;
            FieldReader run(trun.Content);
            run.Skip(1);
            const auto runFlags = static_cast<uint32_t>(run.Read(3));
            const uint32_t count = run.U32();
            if (runFlags & 0x001) run.Skip(4);  // data offset
            if (runFlags & 0x004) run.Skip(4);  // first sample flags
            for (uint32_t i = 0; i < count && !run.Failed(); ++i) {
                part.Duration += (runFlags & 0x100) ? run.U32() : defaultDuration;
                if (runFlags & 0x200) run.Skip(4);
                if (runFlags & 0x400) run.Skip(4);
                if (runFlags & 0x800) run.Skip(4);
                if (!run.Failed()) ++part.Frames;
            }
        }
        parts.push_back(part);
    }
    return parts;
}

// A top-level box's place in the file.
struct TopBox {
    QByteArray Type;
    qint64 ContentAt = 0;
    qint64 End = 0;
};

std::optional<TopBox> ReadTopBox(QFile& file, qint64 at, qint64 fileSize) {
    uchar bytes[16];
    if (at + 8 > fileSize || !file.seek(at)) return std::nullopt;
    const qint64 read = file.read(reinterpret_cast<char*>(bytes), std::min<qint64>(16, fileSize - at));
    if (read < 8) return std::nullopt;
    const auto header = ReadBoxHeader(bytes, read == 16, fileSize - at);
    if (!header) return std::nullopt;
    return TopBox{header->Type, at + header->HeaderSize, at + header->Size};
}

QByteArray ReadContent(QFile& file, const TopBox& box) {
    const qint64 size = box.End - box.ContentAt;
    if (size > kMaxReadBox || !file.seek(box.ContentAt)) return {};
    return file.read(size);
}

}  // namespace

Mp4Summary ReadMp4Summary(const QString& path) {
    Mp4Summary summary;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return summary;
    summary.Exists = true;
    summary.FileSize = file.size();
    std::map<uint32_t, Track> tracks;
    // A fragment header counts once the data box after it is whole.
    std::optional<std::vector<FragmentPart>> pending;
    qint64 at = 0;
    while (const auto box = ReadTopBox(file, at, summary.FileSize)) {
        at = box->End;
        if (box->Type == "moov") {
            summary.Index = true;
            ReadIndex(ReadContent(file, *box), tracks);
        } else if (box->Type == "moof") {
            pending = ReadFragment(ReadContent(file, *box), tracks);
            continue;
        } else if (box->Type == "mdat" && pending) {
            for (const FragmentPart& part : *pending) {
                const auto track = tracks.find(part.TrackId);
                if (track == tracks.end()) continue;
                track->second.Frames += part.Frames;
                track->second.End = part.Start.value_or(track->second.End) + part.Duration;
            }
        }
        pending.reset();
        summary.WholeSize = box->End;
    }
    for (const auto& [id, track] : tracks) {
        if (!track.Video) continue;
        summary.VideoFrames += track.Frames;
        if (track.Timescale > 0)
            summary.Seconds = std::max(summary.Seconds, double(track.End) / track.Timescale);
    }
    return summary;
}

}  // namespace dravemo
