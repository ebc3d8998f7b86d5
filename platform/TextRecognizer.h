// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace dravemo {

// The system's optical character recognition: the languages it reads and the reading of one
// picture.
class TextRecognizer {
public:
    // One language the recogniser can read.
    struct Language {
        QString DisplayName;  // the name in the language asked for
        QString LanguageTag;  // BCP 47
        QString NativeName;   // the name in the language itself
        QString Script;       // ISO 15924 code of the language's usual script
        bool operator==(const Language&) const = default;
    };
    // A word's bounding box in the picture's pixels.
    struct Rect {
        float X = 0;
        float Y = 0;
        float Width = 0;
        float Height = 0;
    };
    struct Word {
        QString Text;
        Rect BoundingRect;
    };
    struct Line {
        QString Text;
        std::vector<Word> Words;
    };
    // What was read: the lines in reading order, the whole text, and the angle of the text
    // in degrees when the recogniser measured one.
    struct Page {
        std::vector<Line> Lines;
        QString Text;
        std::optional<double> TextAngle;
    };
    // A picture to read: B, G, R, A bytes per pixel, rows packed, the top row first.
    struct Image {
        int Width = 0;
        int Height = 0;
        std::vector<uint8_t> Pixels;
    };

    virtual ~TextRecognizer() = default;
    // The languages recognition is available for, in the system's order, named in
    // `displayLanguage` (a two-letter code); empty when there is no recogniser. Throws
    // std::runtime_error when the recogniser fails.
    virtual std::vector<Language> AvailableLanguages(const QString& displayLanguage) = 0;
    // The largest width or height of a picture the recogniser reads.
    virtual uint32_t MaxImageDimension() = 0;
    // Reads the picture in one of the available languages (matched by its tag). Blocks; may
    // run on any thread, one call at a time. Returns early, with what it has read so far, once
    // `cancel` becomes true. Throws std::runtime_error when the language is not installed, the
    // picture is too large or the recogniser fails.
    virtual Page Recognize(const Language& language, Image image,
                           const std::atomic<bool>& cancel) = 0;
};

}  // namespace dravemo
