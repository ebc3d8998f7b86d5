// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dravemo {

// The platform's parts of an encoder command line, put into the shared template.
struct EncoderInputs {
    QString Video;   // the video input with its options
    QString Audio;   // the sound input, or empty
    QString Limit;   // the duration option, or empty
    // Options of the output file's layout, put just before it; or empty.
    QString Container;
    QString Output;  // the output file, already quoted
};

// The arguments of a recording: the shared real-time buffer, codec options, the filter that
// makes both sides even and overwriting. An input left empty leaves the spaces on both sides
// of its place.
QString FillEncoderTemplate(const EncoderInputs& inputs);

}  // namespace dravemo
