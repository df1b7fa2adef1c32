#pragma once

// The program reads and writes only its own three streams. A launcher or a
// service manager may start it with one of them closed (navojna-gred >&-).
// The next file the process opens then takes that number: on Linux the X
// connection, so that the prompts and the report would be written into the X
// socket (the server takes them for requests, and no window ever came), the
// answers read from it, or a note sent there. So before anything opens a
// file, each of the three that is closed is opened on the null device: a
// closed stdin reads as an input that has ended (the values keep their
// defaults), a closed stdout or stderr takes what is written and keeps none
// of it.
//
// Windows keeps the three numbers for them: where a standard handle is
// missing (a launcher passed none), its C runtime leaves the descriptor and
// the stream without a file, gives that number to no other file, ends reads
// at once and drops what is written, as the null device would. (freopen could
// not open such a stream on NUL anyway: Wine's runtime refuses it.) In a
// browser the three streams are the page's console, which the runtime opens
// before main; the check finds them open.
//
// Call first in main. False when a closed stream could not be opened (no
// null device): the program then ends, with status 1, before it opens
// anything.

#if defined(_WIN32)
inline bool openClosedStreamsOnTheNullDevice() {
    return true;
}
#else
#include <fcntl.h>
#include <unistd.h>

inline bool openClosedStreamsOnTheNullDevice() {
    // In order: with the ones below open, the null device gets the lowest
    // free number, the closed one's.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) {
            continue;
        }
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            if (opened >= 0) {
                close(opened);
            }
            return false;
        }
    }
    return true;
}
#endif
