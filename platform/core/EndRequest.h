#pragma once

#include <functional>

// The program was asked to end from outside its windows' messages (a
// termination signal). That comes while the GUI thread may be busy and read
// no message for long: work that takes long on that thread (a large folder,
// play list or bookmark file) looks here now and then and gives way, so that
// the close follows at once. Asking is safe in a signal handler; it holds for
// the rest of the process.
namespace platform {

void request_end();
bool end_requested();

// What long work asks, every few hundred or thousand steps, whether to stop;
// true stops it. The program passes end_requested; an empty one never stops.
using GiveWay = std::function<bool()>;

inline bool gives_way(const GiveWay& give_way)
{
    return give_way && give_way();
}

}
