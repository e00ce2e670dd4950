#pragma once

// Why the item asked for does not play, so that each view picks its box
// from the document rather than from the file's name.
enum class PlayFailure {
    none,
    // No reader opens the file, or it holds a format no sound device plays.
    unplayable,
    // The same, of a Windows Media file, which has a message of its own;
    // also when no output device opened for it.
    windows_media,
    // No output device opened (for another file): the item stops and
    // nothing is told.
    no_device,
};
