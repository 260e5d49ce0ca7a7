#include "kel/live/live_name.h"

#include <doctest/doctest.h>

#include <cstdlib>

#include "tests/cli/thrown.h"

namespace kel {
namespace {

using cli::testing::Thrown;

std::string Refused(const std::string& name) {
    return Thrown([&] { (void)ParseLiveName(name); });
}

}  // namespace

TEST_CASE("A name of live pictures is known by its form") {
    for (const char* name : {"srt://h:1", "nosuch://h", "screen:", "screen::0", "/dev/video0"}) CHECK(IsLiveName(name));
    for (const char* name : {"match.mp4", "a b://c", "://x", "/home/video0", "screen", ""})
        CHECK_FALSE(IsLiveName(name));
}

TEST_CASE("What an address is entered with is not shown") {
    CHECK_EQ(ParseLiveName("rtsp://me:secret@camera:554/live").shown, "rtsp://camera:554/live");
    CHECK_EQ(ParseLiveName("srt://camera:9000?passphrase=secret&mode=caller").shown, "srt://camera:9000");
    CHECK_EQ(ParseLiveName("http://me:p@ss@camera/a.m3u8?token=1").shown, "http://camera/a.m3u8");
    CHECK_EQ(ParseLiveName("srt://camera:9000?passphrase=secret").url, "srt://camera:9000?passphrase=secret");
}

TEST_CASE("No address of the network may lead to files or devices") {
    for (const char* name :
         {"srt://h:1", "rtsp://h/a", "udp://h:1", "rtmp://h/a", "tcp://h:1", "http://h/a", "https://h/a"}) {
        const LiveName parsed = ParseLiveName(name);
        for (const char* word : {"file", "concat", "data", "subfile", "pipe", "unix"}) {
            CAPTURE(name);
            CHECK_EQ(parsed.protocols.find(word), std::string::npos);
            CHECK_EQ(parsed.formats.find(word), std::string::npos);
        }
        CHECK(parsed.inputFormat.empty());
    }
}

TEST_CASE("Whoever waits to be called has no time to open in") {
    CHECK(ParseLiveName("udp://0.0.0.0:9000").isAwaited);
    CHECK(ParseLiveName("srt://:9000?mode=listener").isAwaited);
    CHECK(ParseLiveName("tcp://127.0.0.1:9000?listen").isAwaited);
    CHECK_FALSE(ParseLiveName("srt://camera:9000").isAwaited);
    CHECK_FALSE(ParseLiveName("tcp://camera:9000").isAwaited);
}

TEST_CASE("A wrong name of live pictures is refused with what is right") {
    CHECK_EQ(Refused("rtps://camera/a"),
             "rtps://camera/a: live pictures do not come by \"rtps\"; did you mean \"rtsp\"?");
    CHECK_EQ(Refused("srt://camera"), "srt://camera: names no port; such as srt://camera:9000");
    CHECK_EQ(Refused("tcp://camera:70000"),
             "tcp://camera:70000: \"70000\" is no port; it must be a number from 1 to 65535");
    CHECK_EQ(Refused("rtmp:///live"), "rtmp:///live: names no host");
    CHECK_EQ(Refused("screen::0?sise=1x1"), "screen::0?sise=1x1: a screen has no \"sise\"; did you mean \"size\"?");
    CHECK_EQ(Refused("screen::0?at=here"),
             "screen::0?at=here: \"at=here\" is none; such as size=640x480, at=10,20 or window=0x1a0000c");
    CHECK_EQ(Refused("screen:main"), "screen:main: \"main\" is no display; such as screen::0");
    CHECK_EQ(Refused("srt://a\nb:1"), "a name of live pictures has a character that none has");
    CHECK_NE(Refused("/dev/videono").find("/dev/videono: there is no such device"), std::string::npos);
}

TEST_CASE("A part of a screen is named by its size and place, a window by its number") {
    const LiveName part = ParseLiveName("screen::3?size=640x480&at=10,20");
    CHECK_EQ(part.url, ":3+10,20");
    CHECK_EQ(part.size, "640x480");
    CHECK_EQ(ParseLiveName("screen::3?window=0x1a0000c").windowId, "0x1a0000c");
}

}  // namespace kel
