/*
 * Exercises messaging between processes by window class: send_to_other_process reaches a window of
 * the named class in another process through a socket at a per-class path in the runtime folder,
 * then waits up to a timeout for its reply. A peer program, started by serve and driven over its
 * stdin and stdout, serves a window of a class and prints a line for each message it handles. The
 * tests check delivery, replies, timeouts, dead, hung or busy receivers, malformed and foreign
 * connections, and a request passed to the next window of its class. Other tests cover NamedMutex
 * across processes and how the runtime folder is chosen when the usual one is not private.
 */
#include "platform/core/RemoteWindow.h"

#include "platform/core/MessageQueue.h"
#include "platform/core/NamedMutex.h"
#include "platform/core/RuntimeDirectory.h"
#include "platform/core/Window.h"
#include "tests/support/BuildPath.h"
#include "tests/support/Child.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// Timeout for sends meant to succeed, ten seconds, so a slow machine does not turn delivery into
// unanswered.
constexpr std::uint32_t patient_ms = 10000;

class RemoteWindow : public ::testing::Test {
protected:
    // m_dir is built before this body runs, so each test has its own runtime folder and no socket
    // or mutex of one test meets another's.
    RemoteWindow() { setenv("XDG_RUNTIME_DIR", m_dir.path().c_str(), 1); }

    ~RemoteWindow() override { unsetenv("XDG_RUNTIME_DIR"); }

    // Where the runtime folder is taken when the first choice is not ours.
    const test::TempDir cache;
    const test::EnvironmentOverride cache_home { "XDG_CACHE_HOME", cache.path().c_str() };

    // Waits for the peer's ready line, so no send is made before its window exists.
    std::unique_ptr<test::Child> serve(const std::string& class_name)
    {
        auto child
            = std::make_unique<test::Child>(std::vector<std::string> { PLATFORM_PEER, "serve", class_name });
        EXPECT_EQ(child->read_line(), "ready");
        return child;
    }

    // The word travels as given and the size counts bytes, two per UTF-16 unit: u"ab" sends 4
    // bytes.
    RemoteReply send_text(std::u16string_view class_name, std::u16string_view text, std::uintptr_t word = 0,
        std::uint32_t timeout = patient_ms)
    {
        CopyData data { word, static_cast<std::uint32_t>(text.size() * 2), text.data() };
        return send_to_other_process(class_name, msg::copy_data, 0, &data, timeout);
    }

private:
    test::TempDir m_dir;
};

TEST_F(RemoteWindow, CopyDataReachesTheTopLevelWindowOnItsThread)
{
    auto peer = serve("PeerClass");
    // Class names match without regard to case; characters outside the BMP travel intact.
    RemoteReply reply = send_text(u"peerCLASS", u"a\U0001F3B5", 7);
    EXPECT_EQ(reply.status, RemoteStatus::delivered);
    EXPECT_EQ(reply.result, 7);
    // The peer's line ends with the text's bytes in hex, or - when there were none.
    EXPECT_EQ(peer->read_line(), "copy main gui 7 61003cd8b5df");

    reply = send_text(u"PeerClass", u"");
    EXPECT_EQ(reply.status, RemoteStatus::delivered);
    EXPECT_EQ(reply.result, 1);
    EXPECT_EQ(peer->read_line(), "copy main gui 0 -");

    reply = send_to_other_process(u"PeerClass", msg::user_command, 21, nullptr, patient_ms);
    EXPECT_EQ(reply.status, RemoteStatus::delivered);
    // The peer answers a command with twice its number: 21 gives 42.
    EXPECT_EQ(reply.result, 42);
    EXPECT_EQ(peer->read_line(), "command main gui 21");

    // Closing its stdin makes the peer leave; afterwards the class has no window.
    peer->close_stdin();
    EXPECT_EQ(peer->read_line(), "bye");
    EXPECT_EQ(peer->wait(), 0);
    EXPECT_EQ(send_text(u"PeerClass", u"x").status, RemoteStatus::no_window);
}

TEST_F(RemoteWindow, OtherMessagesAndMissingClassesGoNowhere)
{
    auto peer = serve("PeerClass");
    EXPECT_EQ(send_text(u"OtherClass", u"x").status, RemoteStatus::no_window);
    // A message other than copy data or the user command, and copy data without its data, fail
    // instead of reporting no window.
    EXPECT_EQ(send_to_other_process(u"PeerClass", 1030, 0, nullptr, patient_ms).status, RemoteStatus::failed);
    EXPECT_EQ(send_to_other_process(u"PeerClass", msg::copy_data, 0, nullptr, patient_ms).status,
        RemoteStatus::failed);
}

TEST_F(RemoteWindow, AKilledReceiverNeitherHangsNorBlocksTheNextOne)
{
    auto peer = serve("PeerClass");
    // SIGKILL gives the peer no chance to clean up, yet the send reports no_window and a new peer
    // of the same class serves the next request.
    peer->kill(SIGKILL);
    peer->wait();
    EXPECT_EQ(send_text(u"PeerClass", u"x").status, RemoteStatus::no_window);
    auto next = serve("PeerClass");
    EXPECT_EQ(send_text(u"PeerClass", u"y").status, RemoteStatus::delivered);
    EXPECT_EQ(next->read_line(), "copy main gui 0 7900");
}

TEST_F(RemoteWindow, AHungReceiverLeavesTheSendUnansweredAfterTheTimeout)
{
    auto peer = serve("PeerClass");
    // SIGSTOP freezes the peer with its connection open, so only the 200 ms timeout ends the send;
    // SIGCONT lets it go on to exit.
    peer->kill(SIGSTOP);
    EXPECT_EQ(send_text(u"PeerClass", u"x", 0, 200).status, RemoteStatus::unanswered);
    peer->kill(SIGCONT);
}

TEST_F(RemoteWindow, ARequestWhoseSenderGaveUpNeverRunsLater)
{
    auto peer = serve("PeerClass");
    // While busy the peer handles no requests, so the late one waits past its timeout.
    peer->write("busy\n");
    ASSERT_EQ(peer->read_line(), "busy");
    EXPECT_EQ(send_text(u"PeerClass", u"late", 0, 200).status, RemoteStatus::unanswered);
    peer->write("free\n");
    EXPECT_EQ(send_text(u"PeerClass", u"next").status, RemoteStatus::delivered);
    // No line for the late request appears before this one, so it was dropped once its sender gave
    // up.
    EXPECT_EQ(peer->read_line(), "copy main gui 0 6e00650078007400") << "only the request still wanted ran";
}

// A window that goes before it handles a request (a start-up's stand-in giving way to the
// program's form) passes it to the class's window that took its place.
TEST_F(RemoteWindow, ARequestForAWindowThatWentGoesToTheNextOfItsClass)
{
    auto peer = serve("PeerClass");
    peer->write("busy\n");
    ASSERT_EQ(peer->read_line(), "busy");
    RemoteReply reply;
    // The send blocks while the peer is busy, so it runs on a thread while swap replaces the
    // peer's window with another of the class.
    std::thread sender([&] { reply = send_text(u"PeerClass", u"x"); });
    peer->write("swap\n");
    EXPECT_EQ(peer->read_line(), "swapped");
    sender.join();
    EXPECT_EQ(reply.status, RemoteStatus::delivered);
    // The request reaches the replacement window, reported as next instead of main.
    EXPECT_EQ(peer->read_line(), "copy next gui 0 7800");
}

TEST_F(RemoteWindow, IdleConnectionsHoldUpNobody)
{
    auto peer = serve("PeerClass");
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The peer's socket is at the path runtime_file gives for its class.
    std::strncpy(address.sun_path, runtime_file("window-", u"PeerClass").c_str(), sizeof address.sun_path - 1);
    std::vector<int> idle;
    for (int i = 0; i < 8; ++i) { // each would hold a one-at-a-time server for 2 s
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        idle.push_back(fd);
    }
    // Eight idle connections would cost 16 s served one at a time, so delivery within 5 s shows
    // they do not stand in line.
    EXPECT_EQ(send_text(u"PeerClass", u"z", 0, 5000).status, RemoteStatus::delivered);
    EXPECT_EQ(peer->read_line(), "copy main gui 0 7a00");
    for (int fd : idle)
        close(fd);
}

// Raw bytes from a client that does not follow the protocol.
void send_raw(const std::string& path, const std::string& bytes)
{
    // Connects, sends, closes its own sending side and drains until the server closes, so each
    // request is fully handled before the next.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // MSG_NOSIGNAL keeps a server that already closed from raising SIGPIPE here.
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    char sink[64];
    while (recv(fd, sink, sizeof sink, 0) > 0) { }
    close(fd);
}

TEST_F(RemoteWindow, MalformedRequestsAreRefusedAndServingGoesOn)
{
    auto peer = serve("PeerClass");
    std::string path = runtime_file("window-", u"PeerClass");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The socket is open to its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A 40-byte header set only as far as its existing comments tell; the cases below vary it.
    std::string header(40, '\0');
    std::memcpy(header.data(), "ORVW", 4);
    header[4] = 1;
    header[8] = 74;
    std::string huge = header;
    huge[12] = 4; // a class name of 4 bytes ...
    std::memset(huge.data() + 32, 1, 1);
    std::memset(huge.data() + 36, 0xff, 4); // ... and 4 GiB of data
    std::string wrong_class = header;
    wrong_class[12] = 4;
    wrong_class[32] = 1;
    wrong_class += "Nope";
    // Empty input, plain text, a cut-off header, a claimed 4 GiB payload, a wrong class and a
    // block of 0xff bytes must each be refused without stopping the peer.
    for (const std::string& bytes : { std::string(), std::string("garbage"), header.substr(0, 20), huge,
             wrong_class, std::string(4096, '\xff') })
        send_raw(path, bytes);
    EXPECT_EQ(send_text(u"PeerClass", u"z").status, RemoteStatus::delivered);
    EXPECT_EQ(peer->read_line(), "copy main gui 0 7a00");
}

TEST_F(RemoteWindow, AConnectionFromAnotherUserIsDroppedUnheard)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    auto peer = serve("PeerClass");
    // As if our private folder had been opened to everyone.
    const std::string path = runtime_file("window-", u"PeerClass");
    const std::string folder = runtime_directory();
    // Opens the runtime folder's parent, the folder and the socket to all, so only the server's
    // own check stands between the other user and the peer.
    chmod(folder.substr(0, folder.rfind('/')).c_str(), 0711);
    chmod(folder.c_str(), 0711);
    chmod(path.c_str(), 0666);
    std::string request(40, '\0');
    std::memcpy(request.data(), "ORVW", 4);
    request[4] = 1;
    request[8] = 0x01; // the command message, 1025
    request[9] = 0x04;
    request[12] = 9;
    request[16] = 5;
    request += "PeerClass";
    // The child drops to another uid and gid, connects and sends a command: 0 means it was closed
    // unanswered, 3 or 4 that its setup failed.
    pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            _exit(4);
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char reply[16];
        _exit(recv(fd, reply, sizeof reply, 0) > 0 ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Restores the folder's private mode before any assertion can end the test.
    chmod(folder.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "connected, and no answer";
    // A command of this user still runs, and the peer's next line is this one.
    EXPECT_EQ(send_to_other_process(u"PeerClass", msg::user_command, 6, nullptr, patient_ms).result, 12);
    EXPECT_EQ(peer->read_line(), "command main gui 6") << "the foreign command never ran";
}

TEST_F(RemoteWindow, AWaitForAWindowEndsWhenOneComesOrTheTimeIsUp)
{
    // No peer yet, so the wait runs out its 50 ms and fails.
    EXPECT_FALSE(wait_for_other_process_window(u"PeerClass", 50));
    register_window_class({ u"OwnWaited", {}, true });
    Window own = create_window(u"OwnWaited");
    EXPECT_FALSE(wait_for_other_process_window(u"OwnWaited", 50)) << "ours is not another process's";
    destroy_window(own);
    auto peer = serve("PeerClass");
    // Class names match without regard to case here too.
    EXPECT_TRUE(wait_for_other_process_window(u"peerclass", 50));
    // Nothing was sent: the next command is the first the peer sees.
    EXPECT_EQ(send_to_other_process(u"PeerClass", msg::user_command, 3, nullptr, patient_ms).result, 6);
    EXPECT_EQ(peer->read_line(), "command main gui 3");
}

TEST_F(RemoteWindow, WindowsOfThisProcessAreNotOtherProcesses)
{
    // A window of this process is no target even when its class matches.
    register_window_class({ u"OwnReachable", {}, true });
    Window own = create_window(u"OwnReachable");
    EXPECT_EQ(send_text(u"OwnReachable", u"x").status, RemoteStatus::no_window);
    destroy_window(own);
}

TEST_F(RemoteWindow, NamedMutexIsSharedAndFreedWhenItsHolderDies)
{
    test::Child holder({ PLATFORM_PEER, "lock", "Orvanta Lock" });
    ASSERT_EQ(holder.read_line(), "locked");
    // Mutex names ignore case too: the holder locked Orvanta Lock.
    auto mutex = NamedMutex::open(u"orvanta lock");
    ASSERT_TRUE(mutex);
    EXPECT_FALSE(mutex->try_lock());
    holder.kill(SIGKILL);
    holder.wait();
    // Once the holder is killed, lock succeeds with no unlock from it.
    EXPECT_TRUE(mutex->lock());
    EXPECT_TRUE(mutex->is_held());
    mutex->unlock();

    // A different name is a different mutex, free to lock.
    auto other = NamedMutex::open(u"Another Lock");
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->try_lock());
}

// A shared runtime folder whose "orvanta" another user made first (or a link
// to one) is passed over: nothing is written there, and every launch finds the
// same private folder of the user's own in its place.
TEST_F(RemoteWindow, ARuntimeFolderNotOursIsPassedOverForOneOfOurOwn)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& folder, const std::string& elsewhere)> make;
    };
    // Three ways the shared orvanta folder can be unfit: open to everyone, a symbolic link, or
    // owned by another user.
    const Case cases[] = {
        { "open to everyone", [](const std::string& folder, const std::string&) {
             mkdir(folder.c_str(), 0777);
             chmod(folder.c_str(), 0777);
         } },
        { "a link to another folder", [](const std::string& folder, const std::string& elsewhere) {
             mkdir(elsewhere.c_str(), 0700);
             ASSERT_EQ(symlink(elsewhere.c_str(), folder.c_str()), 0);
         } },
        { "another user's", [](const std::string& folder, const std::string&) {
             mkdir(folder.c_str(), 0700);
             if (geteuid() == 0) {
                 ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
             }
         } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "another user's" && geteuid() != 0)
            continue; // only root can give a folder away
        test::TempDir shared;
        // Sticky and writable by all, like a shared /tmp.
        chmod(shared.path().c_str(), 01777);
        const std::string taken = shared.path() + "/orvanta";
        c.make(taken, shared.file("theirs"));
        test::EnvironmentOverride runtime("XDG_RUNTIME_DIR", shared.path().c_str());

        // The rejected folder is reported, and a private one under XDG_CACHE_HOME is used in its
        // place.
        const RuntimeFolders folders = runtime_folders();
        EXPECT_EQ(folders.passed_over, taken);
        const std::string own = cache.path() + "/orvanta/runtime";
        ASSERT_EQ(folders.used, own);
        struct stat st {};
        // lstat, so a link standing in for the folder would not pass as a directory.
        ASSERT_EQ(lstat(own.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, geteuid());

        // The mutex and a separate peer must both work from the fallback, so every process chooses
        // the same folder.
        auto mutex = NamedMutex::open(u"One Copy");
        ASSERT_TRUE(mutex);
        EXPECT_TRUE(mutex->try_lock());
        mutex.reset();
        auto peer = serve("PeerClass");
        EXPECT_EQ(send_text(u"PeerClass", u"z").status, RemoteStatus::delivered) << "the peer found the same folder";
        EXPECT_EQ(peer->read_line(), "copy main gui 0 7a00");
        peer.reset();
        // If the rejected folder can be listed, it must hold nothing but . and ..
        DIR* listing = opendir(taken.c_str());
        if (listing) {
            int entries = 0;
            while (dirent* entry = readdir(listing))
                entries += std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0;
            closedir(listing);
            EXPECT_EQ(entries, 0) << "nothing written into the folder passed over";
        }
        // Removed so the next case has to make the fallback again.
        std::filesystem::remove_all(cache.path() + "/orvanta");
    }
}

TEST_F(RemoteWindow, NoPrivateFolderMeansNoMutexAndNoSend)
{
    unsetenv("XDG_RUNTIME_DIR");
    // Without XDG_RUNTIME_DIR the folder is /tmp/orvanta- plus the effective uid, for example
    // /tmp/orvanta-1000.
    EXPECT_EQ(runtime_folders().used, "/tmp/orvanta-" + std::to_string(geteuid()));

    test::TempDir shared;
    chmod(shared.path().c_str(), 0777);
    std::string open_folder = shared.path() + "/orvanta";
    mkdir(open_folder.c_str(), 0777);
    chmod(open_folder.c_str(), 0777);
    setenv("XDG_RUNTIME_DIR", shared.path().c_str(), 1);
    // The folder in the cache is no private one either.
    const std::string cache_folder = cache.path() + "/orvanta/runtime";
    std::filesystem::create_directories(cache_folder);
    chmod(cache_folder.c_str(), 0777);
    // Neither the shared choice nor the cache fallback is private, so no folder is found and both
    // the mutex and the send fail.
    EXPECT_EQ(runtime_directory(), "");
    EXPECT_FALSE(NamedMutex::open(u"x"));
    EXPECT_EQ(send_text(u"PeerClass", u"x").status, RemoteStatus::failed);
}

}
