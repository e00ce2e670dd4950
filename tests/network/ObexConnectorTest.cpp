/*
 * Tests the connector's discovery, CONNECT and PUT steps against a scripted fake transport,
 * checking the exact bytes it writes, its success flag and its progress. Every connector gets its
 * transports from factory(), which binds the test's Script by reference. The test can therefore
 * change the peer, the errors and the hooks between calls, and read back every packet sent. Beam
 * takes a connector through discovery and connect, then clears the record, so later checks see
 * only the file transfer. bodies() checks the header layout of each recorded PUT packet and
 * returns the body pieces, which the tests compare with the file.
 */
#include "network/ObexConnector.h"

#include "network/Obex.h"
#include "os/Log.h"
#include "os/Registry.h"
#include "platform/core/Utf8.h"
#include "tests/network/support/FakeObexTransport.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using network::ObexConnector;
using test::FakeObexTransport;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds file contents that a test can predict: byte i is i * 7 plus one for every 251 bytes
// already passed. The sequence therefore does not simply repeat every 256 bytes, and a piece
// placed at the wrong offset fails the comparison.
std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

// Every transport the factory makes shares the one Script, so the Script must outlive the
// connector.
ObexConnector::TransportFactory factory(FakeObexTransport::Script& script)
{
    return [&script] { return std::make_unique<FakeObexTransport>(script); };
}

// A connector past discovery and connect with a peer of the given packet size.
struct Beam {
    explicit Beam(std::uint16_t packet_size = 2048)
        : connector(factory(script))
    {
        script.devices = { { 7, "Peer" } };
        script.peer = test::accepting_peer(packet_size);
        EXPECT_TRUE(connector.discover_devices());
        EXPECT_TRUE(connector.connect(0));
        // Clearing the record leaves only the PUT packets of a later send_file, which is the shape
        // bodies() expects.
        script.sent.clear();
    }

    // Declared before connector so it is built first, because connector's initializer hands it a
    // factory that refers to script.
    FakeObexTransport::Script script;
    ObexConnector connector;
    test::TempDir dir;
};

// Reads a big-endian 16-bit value at the given offset; the packet lengths and the UTF-16 name
// units are stored this way.
std::size_t be16(const Bytes& b, std::size_t at)
{
    return std::size_t(b[at]) << 8 | b[at + 1];
}

// The body bytes of each PUT packet, after checking its layout.
std::vector<std::string> bodies(
    const std::vector<Bytes>& packets, std::u16string_view name, std::uint32_t size)
{
    // For a name of n UTF-16 units the layout is as follows: the opcode, then a 2-byte total
    // length. Next comes name header 0x01 with length 5 + 2n (3 header bytes, the units and a
    // 2-byte terminator). Then length header 0xC3 with the 4-byte file size, and at 13 + 2n a body
    // header whose length is body + 3, so the body starts at 16 + 2n.
    std::vector<std::string> result;
    const std::size_t n = name.size();
    for (std::size_t i = 0; i < packets.size(); ++i) {
        const Bytes& p = packets[i];
        const bool last = i + 1 == packets.size();
        EXPECT_EQ(p[0], last ? 0x82 : 0x02);
        EXPECT_EQ(be16(p, 1), p.size());
        EXPECT_EQ(p[3], 0x01);
        EXPECT_EQ(be16(p, 4), 5 + 2 * n);
        for (std::size_t c = 0; c < n; ++c)
            EXPECT_EQ(be16(p, 6 + 2 * c), name[c]);
        EXPECT_EQ(be16(p, 6 + 2 * n), 0u);
        EXPECT_EQ(p[8 + 2 * n], 0xC3);
        EXPECT_EQ(
            std::uint32_t(p[9 + 2 * n]) << 24 | p[10 + 2 * n] << 16 | p[11 + 2 * n] << 8 | p[12 + 2 * n],
            size);
        EXPECT_EQ(p[13 + 2 * n], last ? 0x49 : 0x48);
        // With "a.txt" (n = 5) the headers take 26 bytes, so a 2048-byte packet carries 2022 body
        // bytes and a body length field of 2025.
        EXPECT_EQ(be16(p, 14 + 2 * n), p.size() - (16 + 2 * n) + 3);
        result.emplace_back(p.begin() + std::ptrdiff_t(16 + 2 * n), p.end());
    }
    return result;
}

}

TEST(ObexConnector, ConnectSendsTheRequestAndKeepsThePeersPacketSize)
{
    FakeObexTransport::Script script;
    script.devices = { { 3, "Caf\xe9" } };
    script.empty_enumerations = 2;
    script.peer = test::accepting_peer(512);
    ObexConnector connector(factory(script));
    ASSERT_TRUE(connector.discover_devices());
    // The first two enumerations come back empty, so discovery keeps asking until the third one
    // lists the device.
    EXPECT_EQ(script.enumerations, 3);
    ASSERT_EQ(connector.get_devices().size(), 1u);
    EXPECT_EQ(connector.get_devices()[0].name, u"Caf\u00e9");
    EXPECT_EQ(connector.get_devices()[0].device_id, 3u);
    // The fake's service query answers device + 1, so device 3 yields 4.
    EXPECT_EQ(connector.get_devices()[0].service, 4);
    EXPECT_EQ(connector.get_progress(), 1.0);

    ASSERT_TRUE(connector.connect(0));
    // The CONNECT request offers 0x0800 = 2048 in its last two bytes; the peer's answer of 512
    // then bounds every later packet.
    EXPECT_EQ(script.sent.at(0), (Bytes { 0x80, 0x00, 0x07, 0x10, 0x00, 0x08, 0x00 }));
    EXPECT_EQ(connector.get_progress(), 1.0);

    test::TempDir dir;
    const std::string file = dir.write("a.txt", pattern(1000));
    ASSERT_TRUE(connector.send_file(platform::from_utf8(file)));
    // Index 0 is the CONNECT request, so only the PUT packets are checked. For "a.txt" their
    // headers take 16 + 2 x 5 = 26 bytes, leaving 486 body bytes per 512-byte packet.
    for (std::size_t i = 1; i < script.sent.size(); ++i)
        EXPECT_LE(script.sent[i].size(), 512u);
    EXPECT_EQ(script.sent.size(), 1 + 3u); // 486 + 486 + 28
}

TEST(ObexConnector, FileIsCutIntoPacketsOfTheNegotiatedSize)
{
    Beam beam;
    const std::string data = pattern(5000);
    const std::string file = beam.dir.write("a.txt", data);
    std::vector<double> progress;
    beam.script.after_send = [&](std::size_t) { progress.push_back(beam.connector.get_progress()); };
    ASSERT_TRUE(beam.connector.send_file(platform::from_utf8(file)));
    EXPECT_TRUE(beam.connector.succeeded());

    const auto chunks = bodies(beam.script.sent, u"a.txt", 5000);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].size(), 2022u);
    EXPECT_EQ(chunks[1].size(), 2022u);
    EXPECT_EQ(chunks[2].size(), 956u);
    EXPECT_EQ(chunks[0] + chunks[1] + chunks[2], data);
    EXPECT_EQ(beam.script.sent[0].size(), 2048u);
    // Progress is sampled after each recorded send: 2022 of 5000, then 4044 of 5000, then 1.0 once
    // the last 956 bytes are out.
    EXPECT_EQ(progress, (std::vector<double> { 2022 / 5000.0, 4044 / 5000.0, 1.0 }));
}

// The file opens by its bytes; the receiver is told a name that is valid text.
TEST(ObexConnector, AFileWhoseNameIsNotUtf8IsSentUnderItsNameWithAReplacementCharacter)
{
    Beam beam;
    const std::string file = beam.dir.write("caf\xe9.txt", "abc");
    ASSERT_TRUE(beam.connector.send_file(platform::from_utf8(file)));
    EXPECT_EQ(bodies(beam.script.sent, u"caf\uFFFD.txt", 3), std::vector<std::string> { "abc" });
}

TEST(ObexConnector, EmptyFileIsOneFinalPacketWithAnEmptyEndOfBody)
{
    Beam beam;
    const std::string file = beam.dir.write("e", "");
    ASSERT_TRUE(beam.connector.send_file(platform::from_utf8(file)));
    ASSERT_EQ(beam.script.sent.size(), 1u);
    // For the name "e" (n = 1) the single packet is 16 + 2 = 18 = 0x12 bytes long. It holds a name
    // header of length 7, a file size of 0 and a body header of length 3 that carries no data.
    EXPECT_EQ(beam.script.sent[0],
        (Bytes {
            0x82, 0x00, 0x12, 0x01, 0x00, 0x07, 0x00, 'e', 0x00, 0x00, 0xC3, 0, 0, 0, 0, 0x49, 0x00, 0x03 }));
    EXPECT_EQ(beam.connector.get_progress(), 1.0);
}

TEST(ObexConnector, ResponsesArrivingByteByByteAreReadWhole)
{
    Beam beam;
    // Each receive call yields a single byte, so the connector must keep reading until a
    // response's announced length has fully arrived.
    beam.script.chunk_size = 1;
    // A response with headers after the code and length must be consumed whole too.
    beam.script.peer = [](const Bytes& request) -> Bytes {
        if (request[0] == 0x82)
            return { 0xA0, 0x00, 0x08, 0xCB, 0, 0, 0, 1 };
        return { 0x90, 0x00, 0x03 };
    };
    const std::string file = beam.dir.write("b.bin", pattern(6000));
    ASSERT_TRUE(beam.connector.send_file(platform::from_utf8(file)));
    // 6000 bytes at 2022 per packet split as 2022 + 2022 + 1956, giving three PUT packets. Each
    // answer, headers included, must be read whole before the next send.
    EXPECT_EQ(beam.script.sent.size(), 3u);
}

TEST(ObexConnector, PutAnswersOtherThanContinueOrSuccessFailTheTransfer)
{
    // Each code answers every PUT packet. The 3000-byte file needs two packets (2022 + 978); an
    // accepted code lets both go out, while a refused one ends the transfer after the first.
    const std::pair<std::uint8_t, bool> cases[] = {
        { 0x90, true }, { 0xA0, true }, { 0xC3, false }, // forbidden
        { 0xCD, false }, // entity too large
        { 0x10, false }, // continue without the final bit
    };
    for (const auto& [code, accepted] : cases) {
        SCOPED_TRACE(int(code));
        Beam beam;
        beam.script.peer = test::accepting_peer(2048, code);
        const std::string file = beam.dir.write("c", pattern(3000));
        EXPECT_EQ(beam.connector.send_file(platform::from_utf8(file)), accepted);
        EXPECT_EQ(beam.connector.succeeded(), accepted);
        EXPECT_EQ(beam.script.sent.size(), accepted ? 2u : 1u);
    }
}

TEST(ObexConnector, ConnectResponsesDecideThePacketSize)
{
    // Bytes 5 and 6 of the answer hold the peer's packet size, big-endian. 0x1000 = 4096 is held
    // to 2048, and 255 is the smallest size taken. A refusing code or an answer too short to hold
    // the size gives none, while trailing headers, as in the last case, do not matter.
    const std::pair<Bytes, std::optional<std::uint16_t>> cases[] = {
        { { 0xA0, 0x00, 0x07, 0x10, 0x00, 0x10, 0x00 }, 2048 },
        { { 0xA0, 0x00, 0x07, 0x10, 0x00, 0x02, 0x00 }, 512 },
        { { 0xA0, 0x00, 0x07, 0x10, 0x00, 0x00, 0xFF }, 255 },
        { { 0xA0, 0x00, 0x07, 0x10, 0x00, 0x00, 0xFE }, std::nullopt }, // below the OBEX floor
        { { 0xA0, 0x00, 0x07, 0x10, 0x00, 0x00, 0x00 }, std::nullopt },
        { { 0xC3, 0x00, 0x07, 0x10, 0x00, 0x08, 0x00 }, std::nullopt },
        { { 0xA0, 0x00, 0x05, 0x10, 0x00 }, std::nullopt }, // too short to hold a size
        { { 0xA0, 0x00, 0x0C, 0x10, 0x00, 0x04, 0x00, 0xCB, 0, 0, 0, 1 }, 1024 },
    };
    for (const auto& [response, size] : cases) {
        SCOPED_TRACE(testing::PrintToString(response));
        // The parser is checked on its own first, and connect() must then reach the same verdict
        // on the same bytes.
        EXPECT_EQ(network::obex_connect_packet_size(response), size);

        FakeObexTransport::Script script;
        script.devices = { { 1, "x" } };
        script.peer = [&](const Bytes&) { return response; };
        ObexConnector connector(factory(script));
        ASSERT_TRUE(connector.discover_devices());
        EXPECT_EQ(connector.connect(0), size.has_value());
        EXPECT_EQ(connector.succeeded(), size.has_value());
        EXPECT_EQ(connector.get_progress(), size ? 1.0 : 0.0);
    }
}

TEST(ObexConnector, BrokenResponseStreamsFail)
{
    // Once a response is used up, the fake's receive() returns 0, so each case ends the stream at
    // a different point.
    const Bytes cases[] = {
        {}, // the peer closed
        { 0xA0, 0x00 }, // closed inside the header
        { 0xA0, 0x00, 0x02 }, // a length that cannot hold its own header
        { 0xA0, 0x00, 0x09, 0x10, 0x00, 0x08, 0x00 }, // closed before the announced end
    };
    for (const auto& response : cases) {
        SCOPED_TRACE(testing::PrintToString(response));
        FakeObexTransport::Script script;
        script.devices = { { 1, "x" } };
        script.peer = [&](const Bytes&) { return response; };
        ObexConnector connector(factory(script));
        ASSERT_TRUE(connector.discover_devices());
        EXPECT_FALSE(connector.connect(0));
        EXPECT_FALSE(connector.succeeded());
    }
}

TEST(ObexConnector, ConnectTriesTenTimes)
{
    // With 9 refusals the tenth attempt succeeds and one CONNECT is sent; with 10 refusals every
    // attempt fails and nothing is sent.
    for (const int failures : { 9, 10 }) {
        FakeObexTransport::Script script;
        script.devices = { { 1, "x" } };
        script.peer = test::accepting_peer(2048);
        script.failing_connects = failures;
        ObexConnector connector(factory(script));
        ASSERT_TRUE(connector.discover_devices());
        EXPECT_EQ(connector.connect(0), failures < 10);
        EXPECT_EQ(script.sent.size(), failures < 10 ? 1u : 0u);
        EXPECT_EQ(connector.get_progress(), failures < 10 ? 1.0 : 0.0);
    }
}

TEST(ObexConnector, FailedStepsClearTheSuccessFlagUntilTheNextDiscovery)
{
    FakeObexTransport::Script script;
    script.devices = { { 1, "x" } };
    // The failed service query alone fails discovery, even though a device is listed.
    script.query_error = true;
    ObexConnector connector(factory(script));
    EXPECT_FALSE(connector.discover_devices());
    EXPECT_FALSE(connector.succeeded());
    EXPECT_EQ(connector.get_progress(), 0.0);
    EXPECT_FALSE(connector.connect(0)); // refused at once: the flag is clear

    script.query_error = false;
    script.enumerate_error = true;
    EXPECT_FALSE(connector.discover_devices());
    EXPECT_FALSE(connector.succeeded());

    script.enumerate_error = false;
    script.peer = test::accepting_peer(2048);
    // Only a full successful discovery sets the flag again, and the failed connect(5) clears it
    // once more.
    EXPECT_TRUE(connector.discover_devices());
    EXPECT_TRUE(connector.succeeded());
    EXPECT_FALSE(connector.connect(5)); // no such device
    EXPECT_FALSE(connector.succeeded());
}

TEST(ObexConnector, NoTransportFailsDiscovery)
{
    // The factory yields no transport, so every step must fail, even sending a file that exists.
    ObexConnector connector([] { return std::unique_ptr<platform::ObexTransport>(); });
    EXPECT_FALSE(connector.discover_devices());
    EXPECT_FALSE(connector.succeeded());
    EXPECT_FALSE(connector.connect(0));
    test::TempDir dir;
    EXPECT_FALSE(connector.send_file(platform::from_utf8(dir.write("f", "x"))));
}

TEST(ObexConnector, FilesThatCannotBeSentWholeAreRefusedBeforeAnyPacket)
{
    Beam beam(255);
    // 16 + 2 x 120 = 256 bytes of headers do not fit into 255.
    const std::string long_name = std::string(120, 'n');
    const std::string cases[] = {
        beam.dir.file("missing"),
        beam.dir.path(), // a folder
        beam.dir.write(long_name, "x"),
    };
    for (const auto& path : cases) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(beam.connector.send_file(platform::from_utf8(path)));
        EXPECT_FALSE(beam.connector.succeeded());
        EXPECT_TRUE(beam.script.sent.empty());
    }
}

TEST(ObexConnector, FileThatShrinksDuringTheTransferFails)
{
    Beam beam;
    const std::string file = beam.dir.write("s", pattern(5000));
    // The hook runs after every send, so the file is cut to 3000 bytes as soon as the first
    // 2022-byte body is out.
    beam.script.after_send = [&](std::size_t) { ASSERT_EQ(truncate(file.c_str(), 3000), 0); };
    EXPECT_FALSE(beam.connector.send_file(platform::from_utf8(file)));
    EXPECT_FALSE(beam.connector.succeeded());
    // The second packet would have needed 2022 bytes from 978 left: nothing stale goes out.
    EXPECT_EQ(beam.script.sent.size(), 1u);
}

TEST(ObexConnector, ShutdownStopsEveryStep)
{
    Beam beam;
    const std::string file = beam.dir.write("t", pattern(5000));
    // The shutdown runs inside the first send, so only that packet is recorded. Afterwards
    // discovery, connect and send_file must all fail without sending anything.
    beam.script.after_send = [&](std::size_t) { beam.connector.shutdown(); };
    EXPECT_FALSE(beam.connector.send_file(platform::from_utf8(file)));
    EXPECT_EQ(beam.script.sent.size(), 1u);

    beam.script.sent.clear();
    EXPECT_FALSE(beam.connector.discover_devices());
    EXPECT_FALSE(beam.connector.connect(0));
    EXPECT_FALSE(beam.connector.send_file(platform::from_utf8(file)));
    EXPECT_TRUE(beam.script.sent.empty());
}

TEST(ObexConnector, AShutdownDuringADiscoveryEndsItAtTheNextCheck)
{
    Beam beam;
    // No device ever answers: only the shutdown ends the search before its last attempt.
    beam.script.enumerations = 0;
    beam.script.empty_enumerations = 1000;
    beam.script.after_enumerate = [&] { beam.connector.shutdown(); };
    EXPECT_FALSE(beam.connector.discover_devices());
    // A single enumeration shows that the connector checks for the shutdown between attempts.
    EXPECT_EQ(beam.script.enumerations, 1);
}

TEST(ObexConnector, FailuresAreTracedWithTheSystemsReasonWhenItGaveOne)
{
    test::TempDir dir;
    // The log file is written into the app path folder, and the registry value Log = 1 turns
    // logging on.
    test::EnvironmentOverride app_path("ORVANTA_APP_PATH", dir.path().c_str());
    os::ScopedRegistryFile registry(dir.file("registry"));
    constexpr std::u16string_view qiro = u"HKEY_CURRENT_USER\\Software\\Qiro";
    ASSERT_TRUE(os::registry_write_dword(qiro, u"Log", 1));

    FakeObexTransport::Script script;
    script.devices = { { 1, "x" } };
    script.enumerate_error = true;
    ObexConnector connector(factory(script));
    EXPECT_FALSE(connector.discover_devices());
    script.enumerate_error = false;
    // Each rediscovery sets the success flag again, which the previous failed step had cleared, so
    // that connect() is actually attempted.
    script.failing_connects = 10;
    ASSERT_TRUE(connector.discover_devices());
    EXPECT_FALSE(connector.connect(0));
    ASSERT_TRUE(connector.discover_devices());
    // A peer that refuses CONNECT produces a log line without a system reason, unlike the two
    // transport errors before it.
    script.peer = [](const Bytes&) { return Bytes { 0xC3, 0x00, 0x03 }; };
    EXPECT_FALSE(connector.connect(0));
    os::log().flush();
    ASSERT_TRUE(os::registry_write_dword(qiro, u"Log", 0));
    os::log();

    // Errors 5 and 111 are the fake's EIO and ECONNREFUSED, each followed by the system's text for
    // it.
    const std::string expected = "ObexConnector: can't look for devices (error 5: Input/output error)\n"
                                 "ObexConnector: can't connect to the device (error 111: Connection refused)\n"
                                 "ObexConnector: the device refused the connection\n";
    std::string text;
    // The log file is named after the running executable, with .txt appended.
    const std::string bytes = test::read_file(
        dir.file(std::filesystem::read_symlink("/proc/self/exe").filename().string() + ".txt"));
    // Skips the first two bytes, then keeps the first byte of each following pair, which reads the
    // ASCII text out of 16-bit little-endian units.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += bytes[i];
    EXPECT_EQ(text, expected);
}
