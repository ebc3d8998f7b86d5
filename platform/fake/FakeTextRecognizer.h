// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <stdexcept>

#include "platform/TextRecognizer.h"

namespace dravemo {

// A recogniser with a preset list of languages and a preset reading, or one that fails.
// `OnRecognize`, when set, reads instead (on the recognising thread), for tests that hold a
// recognition open or look at the picture handed in.
class FakeTextRecognizer : public TextRecognizer {
public:
    std::vector<Language> AvailableLanguages(const QString& displayLanguage) override {
        if (Fails) throw std::runtime_error("recogniser failed");
        AskedDisplayLanguage = displayLanguage;
        return Languages;
    }
    uint32_t MaxImageDimension() override { return MaxDimension; }
    Page Recognize(const Language& language, Image image,
                   const std::atomic<bool>& cancel) override {
        if (OnRecognize) return OnRecognize(language, image, cancel);
        if (ReadingFails) throw std::runtime_error("reading failed");
        return Reading;
    }

    std::vector<Language> Languages;
    bool Fails = false;
    QString AskedDisplayLanguage;
    uint32_t MaxDimension = 10000;
    Page Reading;
    bool ReadingFails = false;
    std::function<Page(const Language&, const Image&, const std::atomic<bool>&)> OnRecognize;
};

}  // namespace dravemo
