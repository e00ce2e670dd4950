#pragma once

#include "platform/core/StagedFile.h"

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

// Work run in a child process that is killed (SIGKILL) at a point it
// reaches: where it calls hold() (a test's double does); held at the sync,
// where a staged file is about to reach the disk, every byte written and not
// yet under the target's name; or held at the close, where its bytes are on
// the disk and a file that replaces its target has a temporary's name. The
// parent waits for the child to tell it got there, never for a time.
class KilledChild {
public:
    enum class Hold { at_hold, at_sync, at_close };

    // Tells the parent and waits there for the kill.
    static void hold()
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(s_tell, &byte, 1);
        for (;;)
            pause();
    }

    // True when the child got there and died of the kill; false when the
    // work ended without getting there.
    static bool run(const std::function<void()>& work, Hold where)
    {
        int told[2];
        if (pipe(told) != 0)
            return false;
        const pid_t child = fork();
        if (child < 0)
            return false;
        if (child == 0) {
            close(told[0]);
            s_tell = told[1];
            if (where == Hold::at_sync)
                platform::set_staged_file_calls({ held_call, ::close, held_call });
            if (where == Hold::at_close)
                platform::set_staged_file_calls({ ::fsync, held_call, ::syncfs });
            work();
            _exit(0);
        }
        close(told[1]);
        char byte = 0;
        const bool held = ::read(told[0], &byte, 1) == 1;
        close(told[0]);
        if (held)
            kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        return held && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    static int held_call(int)
    {
        hold();
        return 0;
    }

    static inline int s_tell = -1;
};

}
