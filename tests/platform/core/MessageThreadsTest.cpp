/*
 * Checks the message queue across threads: the order of concurrent posts, sends between threads,
 * how long a thread's queue exists, failure of sends to a window whose thread ends, and wake-ups
 * of a blocked get_message by timers and by wait hooks. Each test runs on the fixture's thread and
 * joins every thread it starts before returning, so TearDown only has this thread's queue to
 * empty.
 */
#include "platform/core/MessageQueue.h"
#include "platform/core/Window.h"
#include "tests/platform/core/MessageTestSupport.h"

#include <atomic>
#include <future>
#include <optional>
#include <thread>

using namespace platform;

namespace {

class MessageThreads : public test::MessageTest { };

TEST_F(MessageThreads, PostsFromManyThreadsKeepEachSendersOrder)
{
    Window a = make_window();
    constexpr int senders = 4, each = 200;
    std::vector<std::thread> threads;
    for (int s = 0; s < senders; ++s) {
        threads.emplace_back([=] {
            for (int i = 0; i < each; ++i)
                post_message(a, 1030 + s, i);
        });
    }
    // next[s] is the wparam expected next from sender s; senders may interleave, but each one's
    // run 0 to 199 must arrive in order.
    std::vector<WParam> next(senders, 0);
    Message m;
    for (int n = 0; n < senders * each; ++n) {
        ASSERT_TRUE(get_message(m));
        // Ids 1030 to 1033 identify the sender.
        int s = static_cast<int>(m.message - 1030);
        ASSERT_EQ(m.wparam, next[s]) << "sender " << s;
        ++next[s];
    }
    for (auto& t : threads)
        t.join();
}

TEST_F(MessageThreads, SendFromAnotherThreadRunsOnTheOwnerAndServesSendsBack)
{
    Window gui = make_window();
    ThreadId gui_thread = current_thread_id();
    std::promise<Window> worker_window;
    std::atomic<bool> done { false };
    std::thread worker([&] {
        register_window_class({ u"WorkerWindow", {}, false });
        Window w = create_window(u"WorkerWindow");
        set_window_procedure(
            w, [](Window, MessageId id, WParam, LParam) { return LResult(id == 1040 ? 40 : 0); });
        worker_window.set_value(w);
        // While this waits for the GUI thread, the GUI thread sends to the worker.
        LResult r = send_message(gui, 1030, 5);
        EXPECT_EQ(r, 45);
        destroy_window(w);
        done = true;
        post_message(gui, 1031);
    });
    // The worker sets its procedure before handing the window over, so the inner send finds it.
    Window w = worker_window.get_future().get();
    set_window_procedure(gui, [gui_thread, w](Window, MessageId id, WParam wp, LParam) {
        EXPECT_EQ(current_thread_id(), gui_thread);
        return id == 1030 ? LResult(wp) + send_message(w, 1040) : 0;
    });
    Message m;
    ASSERT_TRUE(get_message(m)); // the send is served inside the wait, then the post arrives
    EXPECT_EQ(m.message, 1031u);
    // done is set before 1031 is posted, so it is true once 1031 has been taken.
    EXPECT_TRUE(done);
    worker.join();
}

TEST_F(MessageThreads, ThreadQueuesExistFromTheirFirstUseUntilTheThreadEnds)
{
    std::promise<ThreadId> id;
    std::promise<void> go_on, queued;
    std::thread worker([&] {
        id.set_value(current_thread_id());
        go_on.get_future().wait();
        Message m;
        // This peek creates the worker's queue; queued is signalled only afterwards, so the main
        // thread's posts can succeed.
        peek_message(m, {}, 0, 0, Peek::keep);
        queued.set_value();
        ASSERT_TRUE(get_message(m));
        EXPECT_EQ(m.message, 1030u);
        // The quit makes this get return false, letting the thread end.
        EXPECT_FALSE(get_message(m));
    });
    ThreadId t = id.get_future().get();
    EXPECT_FALSE(post_thread_message(t, 1030)); // no queue yet
    go_on.set_value();
    queued.get_future().wait();
    EXPECT_TRUE(post_thread_message(t, 1030));
    EXPECT_TRUE(post_thread_message(t, msg::quit));
    worker.join();
    // Once the thread has ended its queue is gone again.
    EXPECT_FALSE(post_thread_message(t, 1030));
}

// The owner ends with the send in its queue, never taken: the queue wakes
// its thread's wait hook when the send comes, which tells the owner to end.
TEST_F(MessageThreads, AWindowWhoseThreadEndsFailsItsWaitingSenders)
{
    // Its wait returns at once; wake fulfils the promise only the first time, since a promise can
    // be set only once.
    struct Arrival : WaitHook {
        void wait(std::optional<std::uint32_t>) override { }
        void wake() override
        {
            if (!woken.exchange(true))
                came.set_value();
        }
        std::atomic<bool> woken { false };
        std::promise<void> came;
    };
    std::promise<Window> made;
    std::thread owner([&] {
        Arrival arrival;
        Window w = create_window(u"TestWindow");
        set_wait_hook(&arrival);
        made.set_value(w);
        arrival.came.get_future().wait(); // ends without taking its messages
        set_wait_hook(nullptr);
    });
    Window w = made.get_future().get();
    // Runs on its own thread because the send blocks until the owner serves it or ends.
    auto sent = std::async(std::launch::async, [w] { return send_message_checked(w, 1030); });
    owner.join();
    // The owner ended without serving the send, so the send fails and the window is gone with its
    // thread.
    EXPECT_FALSE(sent.get());
    EXPECT_FALSE(is_window(w));
    EXPECT_FALSE(post_message(w, 1030));
}

TEST_F(MessageThreads, ABlockedGetWakesWhenTheManualClockReachesATimer)
{
    auto& clock = fake_clock();
    Window a = make_window();
    // The fake clock starts at 1000, so the timer is due at 1500, reached by the mover's five
    // steps of 100.
    set_timer(a, 9, 500);
    std::thread mover([&] {
        for (int i = 0; i < 5; ++i)
            clock.advance(100);
    });
    Message m;
    ASSERT_TRUE(get_message(m));
    EXPECT_EQ(m.message, msg::timer);
    // get_message can only have returned once the clock reached 1500.
    EXPECT_GE(clock.tick_count(), 1500u);
    mover.join();
}

TEST_F(MessageThreads, ARealTimerWakesABlockedGet)
{
    Window a = make_window();
    // No fake clock is installed, so this timer runs on the real clock.
    set_timer(a, 1, 5);
    Message m;
    ASSERT_TRUE(get_message(m));
    EXPECT_EQ(m.message, msg::timer);
}

class CountingHook : public WaitHook {
public:
    // Blocks until wake sets the flag, then clears it for the next wait; the predicate also
    // catches a wake that came before the wait began.
    void wait(std::optional<std::uint32_t>) override
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return woken; });
        woken = false;
    }

    void wake() override
    {
        std::lock_guard lock(mutex);
        woken = true;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool woken = false;
};

TEST_F(MessageThreads, PostsFromOtherThreadsWakeAWaitHook)
{
    Window a = make_window();
    CountingHook hook;
    set_wait_hook(&hook);
    // A post from another thread must call wake, or get_message would stay in wait.
    std::thread poster([a] { post_message(a, 1030); });
    Message m;
    ASSERT_TRUE(get_message(m));
    set_wait_hook(nullptr);
    EXPECT_EQ(m.message, 1030u);
    poster.join();
}

}
