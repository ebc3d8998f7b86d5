// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>

#include "app/SettingsResetNotice.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/fake/FakeRegistry.h"
#include "tests/support/TestApplication.h"
#include "tests/unit/services/ShippedCatalogue.h"

namespace dravemo {
namespace {

const QString kKept = QStringLiteral("/home/u/.config/dravemo/registry.reg.bad");

class SettingsResetNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::TestApplication();
        LoadShippedCatalogue();
    }
    void TearDown() override { SetCurrentLanguage(QStringLiteral("en")); }
    FakeRegistry registry;
    FakeMessageBoxes boxes;
};

TEST_F(SettingsResetNoticeTest, EachFileKeptAsideIsToldOnceOnTheInterfaceThread) {
    SetCurrentLanguage(QStringLiteral("en"));
    {
        SettingsResetNotice notice(registry, boxes, QStringLiteral("Dravemo"));
        std::thread finder([&] { registry.KeepAside(kKept); });
        finder.join();
        EXPECT_TRUE(boxes.Boxes.empty()) << "the finder's thread shows no window";
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Title, "Dravemo");
        EXPECT_EQ(boxes.Boxes[0].Text,
                  "The settings file could not be read, so the settings were reset. "
                  "The old file was kept as:\n" +
                      kKept);
        EXPECT_TRUE(boxes.Boxes[0].Flags & mb::ICONINFORMATION);
        registry.KeepAside(kKept + ".1");
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.Boxes.size(), 2u);
        EXPECT_TRUE(boxes.Boxes[1].Text.endsWith(":\n" + kKept + ".1"));
        // Queued, but the notice goes before the loop runs again.
        registry.KeepAside(kKept + ".2");
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.Boxes.size(), 2u);
    EXPECT_FALSE(registry.Tell) << "the notice stops listening when it goes";
}

TEST_F(SettingsResetNoticeTest, TheMessageIsInEachLanguageOfTheProgram) {
    const QString english = SettingsResetNotice::Text(kKept);
    for (const char* language : {"ko", "ja", "zh", "ru", "it", "fr"}) {
        SetCurrentLanguage(QString::fromLatin1(language));
        const QString text = SettingsResetNotice::Text(kKept);
        EXPECT_NE(text, english) << language;
        EXPECT_TRUE(text.endsWith(u'\n' + kKept)) << language << ": " << text.toStdString();
    }
}

}  // namespace
}  // namespace dravemo
