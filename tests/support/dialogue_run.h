#pragma once

// Runs the dialogue on input bytes and keeps everything it printed.

#include "dialogue/dialogue.h"
#include "support/dimensions.h"
#include "support/read_to_end.h"

#include <cstdio>
#include <cstdlib>
#include <string>

struct DialogueRun {
    ShaftDimensions dims;
    TypedAnswers typed;
    std::string out, err, unread;
};

// The record starts poisoned, so every field the dialogue fails to set shows.
inline DialogueRun runDialogue(const std::string& input) {
    DialogueRun run{};
    run.dims = poisonedDimensions();
    // fmemopen cannot open an empty buffer for reading; a pipe-like tmpfile can.
    FILE* in = tmpfile();
    fwrite(input.data(), 1, input.size(), in);
    rewind(in);
    char *outBuf = nullptr, *errBuf = nullptr;
    size_t outSize = 0, errSize = 0;
    FILE* out = open_memstream(&outBuf, &outSize);
    FILE* err = open_memstream(&errBuf, &errSize);
    run.typed = askShaftParameters(run.dims, in, out, err);
    fclose(out);
    fclose(err);
    run.out.assign(outBuf, outSize);
    run.err.assign(errBuf, errSize);
    free(outBuf);
    free(errBuf);
    run.unread = readToEnd(in);
    fclose(in);
    return run;
}
