// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/EncoderTemplate.h"

namespace dravemo {

namespace {

// Each placeholder appears once. The scale filter rounds each side down to an even number, so
// 1366x767 becomes 1366x766. The trailing "-y " supplies the space before whatever is appended.
const QString kTemplate = QStringLiteral(
    "-rtbufsize 150M {audio_f} {video_f} {audio_c} {video_c} {video_t} "
    "-vf \"scale=trunc(iw/2)*2:trunc(ih/2)*2\" -y ");
const QString kVideoCodec = QStringLiteral(
    "-c:v libx264 -preset ultrafast -r 30 -tune zerolatency -crf 25 -pix_fmt yuv420p");
const QString kAudioCodec = QStringLiteral("-c:a aac -ac 2 -b:a 128k");

// Replaces the first occurrence only, as each placeholder appears once.
void ReplaceFirst(QString& text, const QString& placeholder, const QString& value) {
    // A missing placeholder leaves the text unchanged.
    const qsizetype at = text.indexOf(placeholder);
    if (at >= 0) text.replace(at, placeholder.size(), value);
}

}  // namespace

QString FillEncoderTemplate(const EncoderInputs& inputs) {
    QString arguments = kTemplate;
    ReplaceFirst(arguments, QStringLiteral("{video_f}"), inputs.Video);
    ReplaceFirst(arguments, QStringLiteral("{video_c}"), kVideoCodec);
    ReplaceFirst(arguments, QStringLiteral("{video_t}"), inputs.Limit);
    const bool audio = !inputs.Audio.isEmpty();
    ReplaceFirst(arguments, QStringLiteral("{audio_f}"), inputs.Audio);
    // Audio codec options are added only with an audio input, so a video-only recording gets none.
    ReplaceFirst(arguments, QStringLiteral("{audio_c}"), audio ? kAudioCodec : QString());
    // Container options land after "-y " and before the output, each group followed by its own
    // space.
    if (!inputs.Container.isEmpty()) arguments += inputs.Container + u' ';
    return arguments + inputs.Output;
}

}  // namespace dravemo
