// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/posix/RegistryFile.h"
#include "tests/support/TempDir.h"

namespace dravemo {
namespace {

// The key becomes the section [HKEY_CURRENT_USER\<key>] and, as ReadsWhatRegeditAndPeopleWrite
// shows, is matched without regard to case.
const QString kKey = QStringLiteral("Software\\Orvantel\\Dravemo");

// Each test gets a fresh temporary folder, and the hive's folder does not exist until the first
// write makes it. Hive() opens a new instance on the same path, so several instances can share one
// file.
class RegistryFileTest : public ::testing::Test {
protected:
    std::filesystem::path Path() const { return dir / "dravemo" / "registry.reg"; }
    RegistryFile Hive() const { return RegistryFile(QString::fromStdString(Path().string())); }
    test::TempDir dir;
};

// Values come out in write order with CRLF line endings and a trailing blank line. A quote or
// backslash in a string gets a backslash before it, and a dword is eight hex digits of its 32-bit
// pattern, so -2 becomes fffffffe and reads back as -2.
TEST_F(RegistryFileTest, WritesTheRegeditLayout) {
    RegistryFile hive = Hive();
    hive.Write(kKey, "area", RegValue::Dword(1));
    hive.Write(kKey, "path", RegValue::String(R"(/home/me/"odd"\Desktop)"));
    hive.Write(kKey, "neg", RegValue::Dword(-2));
    EXPECT_EQ(test::ReadFile(Path()),
              "REGEDIT4\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Orvantel\\Dravemo]\r\n"
              "\"area\"=dword:00000001\r\n"
              "\"path\"=\"/home/me/\\\"odd\\\"\\\\Desktop\"\r\n"
              "\"neg\"=dword:fffffffe\r\n"
              "\r\n");
    EXPECT_EQ(hive.Read(kKey, "path"), RegValue::String(R"(/home/me/"odd"\Desktop)"));
    EXPECT_EQ(hive.Read(kKey, "neg"), RegValue::Dword(-2));
}

// The input is hand-written: a UTF-8 byte-order mark, LF endings, a lower-case section, spaces
// around '=', and upper-case DWORD and hex digits (0000000A reads as 10). It also has a hex value
// continued by a trailing backslash, a comment, a line that means nothing, and '@' for the unnamed
// value.
TEST_F(RegistryFileTest, ReadsWhatRegeditAndPeopleWrite) {
    test::WriteFile(Path(),
                    "\xEF\xBB\xBFREGEDIT4\n\n"
                    "[hkey_current_user\\software\\ORVANTEL\\dravemo]\n"
                    "\"Area\" = DWORD:0000000A\n"
                    "\"blob\"=hex:01,02,\\\n"
                    "  03,04\n"
                    "\"exp\"=hex(2):25,00\n"
                    "; a comment\n"
                    "garbage line\n"
                    "@=\"default\"\n");
    RegistryFile hive = Hive();
    EXPECT_EQ(hive.Read(kKey, "area"), RegValue::Dword(10));
    EXPECT_EQ(hive.Read(kKey, "AREA"), RegValue::Dword(10));
    // Values of the hex kinds are not decoded, only reported as Type::Other.
    EXPECT_EQ(hive.Read(kKey, "blob")->Kind, RegValue::Type::Other);
    // The empty name reads the '@' line.
    EXPECT_EQ(hive.Read(kKey, ""), RegValue::String("default"));
    EXPECT_FALSE(hive.Read(kKey, "missing"));
    EXPECT_FALSE(hive.Read("Software\\Other", "area"));

    // A rewrite keeps every line it does not understand and every other value.
    hive.Write(kKey, "AREA", RegValue::Dword(3));
    // The rewrite turns every LF into CRLF, including the break inside the continued hex value.
    const std::string after = test::ReadFile(Path());
    for (const char* kept : {"\"blob\"=hex:01,02,\\\r\n  03,04\r\n", "\"exp\"=hex(2):25,00\r\n",
                             "; a comment\r\n", "garbage line\r\n", "@=\"default\"\r\n"}) {
        EXPECT_NE(after.find(kept), std::string::npos) << kept;
    }
    EXPECT_NE(after.find("\"AREA\"=dword:00000003\r\n"), std::string::npos);
    // The old line is replaced where it stood, and the name takes the spelling of the write, AREA,
    // not the stored Area.
    EXPECT_EQ(after.find("0000000A"), std::string::npos) << "the old value is replaced in place";
    EXPECT_EQ(hive.Read(kKey, "area"), RegValue::Dword(3));
}

// Delete matches the name without case, and a missing value or key is simply nothing to do, with
// no throw.
TEST_F(RegistryFileTest, DeleteRemovesOnlyThatValue) {
    RegistryFile hive = Hive();
    hive.Write(kKey, "a", RegValue::Dword(1));
    hive.Write(kKey, "b", RegValue::Dword(2));
    hive.Delete(kKey, "A");
    hive.Delete(kKey, "absent");
    hive.Delete("Software\\Absent", "x");
    EXPECT_FALSE(hive.Read(kKey, "a"));
    EXPECT_EQ(hive.Read(kKey, "b"), RegValue::Dword(2));
}

// Two instances on one path serve no stale values: each read sees a write made through the other.
TEST_F(RegistryFileTest, EachHiveSeesTheOthersWrites) {
    RegistryFile one = Hive();
    RegistryFile two = Hive();
    one.Write(kKey, "x", RegValue::Dword(1));
    EXPECT_EQ(two.Read(kKey, "x"), RegValue::Dword(1));
    two.Write(kKey, "x", RegValue::Dword(2));
    EXPECT_EQ(one.Read(kKey, "x"), RegValue::Dword(2));
}

TEST_F(RegistryFileTest, ATextWithALineBreakIsRefusedAndLosesNothing) {
    RegistryFile hive = Hive();
    hive.Write(kKey, "path", RegValue::String("/ok"));
    // The refused write throws without losing what the file held, so the earlier value still reads
    // back.
    EXPECT_ANY_THROW(hive.Write(kKey, "path", RegValue::String("/a\nb")));
    EXPECT_EQ(hive.Read(kKey, "path"), RegValue::String("/ok"));
}

// The text in UTF-16 with its byte-order mark, as the other platform's registry editor exports.
std::string Utf16(const QString& text, bool littleEndian) {
    // The byte-order mark comes first, in the byte order that was asked for.
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const QChar c : text) {
        // Each UTF-16 code unit is split into its two bytes; a character outside the basic plane
        // is already two QChar units, so it needs no case of its own.
        const char low = static_cast<char>(c.unicode() & 0xFF);
        const char high = static_cast<char>(c.unicode() >> 8);
        // Little-endian puts the low byte first: 'A', code unit 0x0041, becomes 41 00 there and 00
        // 41 big-endian.
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

TEST_F(RegistryFileTest, ReadsEveryEncodingAndHeaderAnExportMayHave) {
    // The file has the longer editor header, CRLF endings, a hex(b) value and non-ASCII path text
    // that shows whether each decoding is right. It is stored as UTF-16 either way round, as UTF-8
    // with its mark and as plain UTF-8.
    const QString text = QStringLiteral(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Orvantel\\Dravemo]\r\n"
        "\"area\"=dword:00000002\r\n"
        "\"path\"=\"C:\\\\Users\\\\민수\\\\Пример\"\r\n"
        "\"blob\"=hex(b):01,00,00,00,00,00,00,00\r\n");
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"UTF-16LE", Utf16(text, true)},
        {"UTF-16BE", Utf16(text, false)},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toStdString()},
        {"UTF-8", text.toStdString()},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // The file is rewritten and a new instance is opened for each encoding, so nothing read
        // before carries over.
        test::WriteFile(Path(), file.bytes);
        RegistryFile hive = Hive();
        EXPECT_EQ(hive.Read(kKey, "area"), RegValue::Dword(2));
        EXPECT_EQ(hive.Read(kKey, "path"), RegValue::String("C:\\Users\\민수\\Пример"));
        // Reading, and storing what is stored already, leave the file as it was.
        hive.Write(kKey, "area", RegValue::Dword(2));
        hive.Delete(kKey, "absent");
        // An unchanged write and a delete of an absent value leave the file byte for byte as it
        // was, even in UTF-16.
        EXPECT_EQ(test::ReadFile(Path()), file.bytes);
        // A change writes the whole hive in UTF-8, every other line kept.
        hive.Write(kKey, "area", RegValue::Dword(3));
        // Only a real change rewrites the file. It is then written in UTF-8 under the REGEDIT4
        // header, with CRLF endings and a trailing blank line, whatever the header and encoding
        // were before.
        EXPECT_EQ(test::ReadFile(Path()),
                  "REGEDIT4\r\n\r\n"
                  "[HKEY_CURRENT_USER\\Software\\Orvantel\\Dravemo]\r\n"
                  "\"area\"=dword:00000003\r\n"
                  "\"path\"=\"C:\\\\Users\\\\민수\\\\Пример\"\r\n"
                  "\"blob\"=hex(b):01,00,00,00,00,00,00,00\r\n"
                  "\r\n");
    }
}

// Lines that are not valid UTF-8 are not read as values but are kept byte for byte, and the file
// as a whole is still read, not set aside.
TEST_F(RegistryFileTest, LinesWithInvalidBytesAreKeptAsTheyAre) {
    const std::string badValue = "\"path\"=\"/home/\xE9t\xE9\"";
    const std::string badSection = "[HKEY_CURRENT_USER\\Software\\\xFF\\Dravemo]";
    // The bad bytes sit on the continuation line, yet both lines of the continued value are kept
    // together.
    const std::string badBlob = "\"blob\"=hex:01,\\\r\n  \xC3\x28";
    std::string content;
    for (const std::string& line :
         {std::string("REGEDIT4"), std::string(),
          std::string("[HKEY_CURRENT_USER\\Software\\Orvantel\\Dravemo]"),
          std::string("\"area\"=dword:00000001"), badValue, badBlob, std::string(), badSection,
          std::string("\"sound\"=dword:00000003")}) {
        content += line + "\r\n";
    }
    test::WriteFile(Path(), content);
    RegistryFile hive = Hive();
    EXPECT_EQ(hive.Read(kKey, "area"), RegValue::Dword(1));
    EXPECT_FALSE(hive.Read(kKey, "path")) << "a line that is not text is no value";
    EXPECT_FALSE(hive.Read(kKey, "blob"));
    // The section header with an invalid byte opens a section of its own, so sound below it does
    // not belong to kKey.
    EXPECT_FALSE(hive.Read(kKey, "sound"))
        << "the values of a section that is not text are not ours";
    EXPECT_FALSE(std::filesystem::exists(Path().string() + ".bad"));

    hive.Write(kKey, "path", RegValue::String("/home/été"));
    const std::string after = test::ReadFile(Path());
    for (const std::string& kept :
         {badValue + "\r\n", badBlob + "\r\n", badSection + "\r\n\"sound\"=dword:00000003\r\n"}) {
        EXPECT_NE(after.find(kept), std::string::npos) << kept;
    }
    EXPECT_EQ(hive.Read(kKey, "path"), RegValue::String("/home/été"));
}

TEST_F(RegistryFileTest, AnUnreadableFileIsKeptAsideWithoutReplacingAnEarlierOne) {
    // tooLarge is one byte over the limit: the 12-byte start plus kMaxFileSize - 12 + 1 filler
    // bytes.
    std::string tooLarge = "REGEDIT4\r\n; ";
    tooLarge += std::string(RegistryFile::kMaxFileSize - tooLarge.size() + 1, 'x');
    // There are three files that cannot be read, each written in turn at the hive's path.
    const std::string files[] = {
        "this is not a registry file\n",
        // UTF-16 without its mark is not taken for text of any kind.
        Utf16(QStringLiteral("REGEDIT4\r\n"), true).substr(2),
        tooLarge,
    };
    RegistryFile hive = Hive();
    std::vector<QString> told;
    hive.OnKeptAside([&](const QString& keptAs) { told.push_back(keptAs); });
    const std::string base = Path().string() + ".bad";
    // Each file set aside gets the next free name, .bad, then .bad.1, then .bad.2, so none
    // replaces an earlier one.
    const std::string names[] = {base, base + ".1", base + ".2"};
    for (size_t i = 0; i < std::size(files); ++i) {
        test::WriteFile(Path(), files[i]);
        // The write sets the unreadable file aside and tells the listener once. It then starts a
        // fresh hive holding only the new value.
        hive.Write(kKey, "area", RegValue::Dword(static_cast<int32_t>(i)));
        EXPECT_EQ(hive.Read(kKey, "area"), RegValue::Dword(static_cast<int32_t>(i)));
        ASSERT_EQ(told.size(), i + 1);
        EXPECT_EQ(told[i].toStdString(), names[i]);
    }
    for (size_t i = 0; i < std::size(files); ++i) {
        // Each kept file holds exactly the bytes that were set aside.
        EXPECT_TRUE(test::ReadFile(names[i]) == files[i]) << names[i];
    }
    EXPECT_EQ(told.size(), 3u) << "each file is told once";
}

// A read with no listener still sets the file aside and keeps the notice. Registering a listener
// delivers it at once, and registering an empty function stops later notices.
TEST_F(RegistryFileTest, AFileKeptAsideBeforeAnyoneListenedIsToldLater) {
    test::WriteFile(Path(), "garbage\n");
    RegistryFile hive = Hive();
    EXPECT_FALSE(hive.Read(kKey, "area"));
    std::vector<QString> told;
    hive.OnKeptAside([&](const QString& keptAs) { told.push_back(keptAs); });
    EXPECT_EQ(told, std::vector<QString>{QString::fromStdString(Path().string() + ".bad")});
    hive.OnKeptAside({});
    test::WriteFile(Path(), "garbage again\n");
    EXPECT_FALSE(hive.Read(kKey, "area"));
    EXPECT_EQ(told.size(), 1u) << "nobody listens any more";
}

TEST_F(RegistryFileTest, AFileJustBelowTheLimitIsRead) {
    std::string content =
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Orvantel\\Dravemo]\r\n"
        "\"area\"=dword:00000002\r\n; ";
    // The filler brings the file to exactly kMaxFileSize bytes, so the limit itself is still read.
    content += std::string(RegistryFile::kMaxFileSize - content.size(), 'x');
    test::WriteFile(Path(), content);
    EXPECT_EQ(Hive().Read(kKey, "area"), RegValue::Dword(2));
}

// Two threads, each with its own instance, write 400 different names. Each write rewrites the
// whole file, so every value survives only if no write starts from a file the other thread is
// still replacing.
TEST_F(RegistryFileTest, ConcurrentWritersLoseNothing) {
    constexpr int kValues =
        400;  // each write rewrites the whole file: enough interleaving, cheap under load
    auto writer = [this](const QString& prefix) {
        RegistryFile hive = Hive();
        for (int i = 0; i < kValues; ++i)
            hive.Write(kKey, prefix + QString::number(i), RegValue::Dword(i));
    };
    std::thread a(writer, QStringLiteral("a"));
    std::thread b(writer, QStringLiteral("b"));
    a.join();
    b.join();
    RegistryFile hive = Hive();
    for (int i = 0; i < kValues; ++i) {
        ASSERT_EQ(hive.Read(kKey, "a" + QString::number(i)), RegValue::Dword(i)) << i;
        ASSERT_EQ(hive.Read(kKey, "b" + QString::number(i)), RegValue::Dword(i)) << i;
    }
    // No temporary file is left behind.
    int files = 0;
    // Only the hive and its lock remain, and no name holding .tmp- is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(Path().parent_path())) {
        ++files;
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(files, 2);  // the hive and its lock file
}

}  // namespace
}  // namespace dravemo
