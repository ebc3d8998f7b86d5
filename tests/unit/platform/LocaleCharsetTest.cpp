// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/posix/LocaleCharset.h"

namespace dravemo {
namespace {

TEST(LocaleCharset, SingleByteSetConvertsBothWays) {
    // A single-byte set maps each byte to one character and back, so the one high byte of the
    // input stands for the é of the expected text.
    const LocaleCharset latin1("ISO-8859-1");
    EXPECT_EQ(latin1.Decode(QByteArray("caf\xE9")), QString::fromUtf8("café"));
    EXPECT_EQ(latin1.Encode(QString::fromUtf8("café")), QByteArray("caf\xE9"));
}

// Decoding turns each byte the set cannot read into its own U+FFFD, so two bytes give two;
// encoding turns each character it cannot hold into one '?', even a character UTF-8 would spend
// three bytes on.
TEST(LocaleCharset, WhatTheSetCannotHoldIsReplacedNotDropped) {
    const LocaleCharset ascii("ASCII");
    EXPECT_EQ(ascii.Decode(QByteArray("a\xC3\xA9z")), QString::fromUtf8("a\uFFFD\uFFFDz"));
    EXPECT_EQ(ascii.Encode(QString::fromUtf8("a€z한")), QByteArray("a?z?"));
}

TEST(LocaleCharset, Utf8PassesThroughAndMarksBrokenBytes) {
    const LocaleCharset utf8("UTF-8");
    EXPECT_EQ(utf8.Decode(QByteArray("\xED\x95\x9C")), QString::fromUtf8("한"));
    // A broken byte becomes one U+FFFD while the valid bytes before it pass through, and an empty
    // text encodes to an empty array.
    EXPECT_EQ(utf8.Decode(QByteArray("a\xFF")), QString::fromUtf8("a\uFFFD"));
    EXPECT_TRUE(utf8.Encode(QString()).isEmpty());
}

}  // namespace
}  // namespace dravemo
