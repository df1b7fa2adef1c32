/*
 * Feeds fixed input bytes to askShaftParameters through in-memory or temporary streams and checks
 * the printed text, the resulting dimensions and the input left unread. Most tests go through one
 * helper, which gives each run fresh streams and returns strings and values that outlive them. The
 * last test instead supplies an input stream of its own that looks at the output at the moment
 * input is requested, because the finished transcript cannot show when a prompt was flushed.
 */
#include "dialogue.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs the dialogue on the given input bytes and keeps what it printed.
struct DialogueRun {
    ShaftDimensions dims;
    std::string out, err, unread;
};

// Reads from the stream's current position, so after a dialogue it returns just what the dialogue
// did not consume. c is an int so that the byte 0xFF stays distinct from EOF.
std::string drain(FILE* f) {
    std::string s;
    for (int c; (c = fgetc(f)) != EOF;) {
        s += static_cast<char>(c);
    }
    return s;
}

DialogueRun runDialogue(const std::string& input) {
    DialogueRun run{};
    // fmemopen cannot open an empty buffer for reading; a pipe-like tmpfile can.
    FILE* in = tmpfile();
    fwrite(input.data(), 1, input.size(), in);
    // Switching a stream from writing to reading needs a reposition; this one also puts the first
    // answer next.
    rewind(in);
    char *outBuf = nullptr, *errBuf = nullptr;
    size_t outSize = 0, errSize = 0;
    FILE* out = open_memstream(&outBuf, &outSize);
    FILE* err = open_memstream(&errBuf, &errSize);
    askShaftParameters(run.dims, in, out, err);
    // Closing flushes the stream and brings the buffer pointer and size up to date, so both closes
    // come before the copies below. The buffers then belong to the caller, hence the free calls.
    fclose(out);
    fclose(err);
    run.out.assign(outBuf, outSize);
    run.err.assign(errBuf, errSize);
    free(outBuf);
    free(errBuf);
    run.unread = drain(in);
    fclose(in);
    return run;
}

TEST(Dialogue, AnswersOnePerLinePrintTheExactTranscript) {
    const DialogueRun run = runDialogue("20\n50\n5\n5\n");
    EXPECT_EQ(run.out, transcript(report("20.000000", "5.000000", "5.000000", "5.000000",
                                         "75.000000")));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.unread, "\n");
}

// The comparisons are exact: values such as 7.5 have no rounding in binary, and angleStep must be
// a double, since a float 0.1 would not equal 0.1. The figures fit together: outer radius 20 / 2 =
// 10, less the depth 2.5, gives the root radius 7.5.
TEST(Dialogue, DerivedDimensionsForTheDefaults) {
    const ShaftDimensions d = runDialogue("20\n50\n5\n5\n").dims;
    EXPECT_EQ(d.threadSize, 20.0f);
    EXPECT_EQ(d.restLength, 50.0);
    EXPECT_EQ(d.pitch, 5.0f);
    EXPECT_EQ(d.turnCount, 5.0f);
    EXPECT_EQ(d.clearance, 0.0);
    EXPECT_EQ(d.angleStep, 0.1);
    EXPECT_EQ(d.basicDepth, 2.5);
    EXPECT_EQ(d.threadDepth, 2.5);
    EXPECT_EQ(d.outerRadius, 10.0);
    EXPECT_EQ(d.rootRadius, 7.5);
    EXPECT_EQ(d.flankOffset, 0.0);
    EXPECT_EQ(d.flatWidth, 2.5);
    EXPECT_EQ(d.doublePitch, 10.0);
    EXPECT_EQ(d.chamferSize, 2.0);
}

struct ReportCase {
    const char* name;
    std::string input;
    std::string reportText;
    std::string unread;
};

TEST(Dialogue, ReportShowsTheValuesInForce) {
    // The last figure of each report fits rest length + pitch x turns: 12.5 + 4 x 3.5 = 26.5 in
    // the first case. Where a read fails, that value and the later ones stay at their defaults, so
    // "30 12 x 4" gives 12 + 5 x 5 = 37.
    const ReportCase cases[] = {
        {"all on one line, float rounding shown", "20.3 12.5 4 3.5\n",
         report("20.299999", "4.000000", "4.000000", "3.500000", "26.500000"), "\n"},
        {"rest length keeps 2^24 + 1 exactly", "20 16777217 1 1\n",
         report("20.000000", "1.000000", "1.000000", "1.000000", "16777218.000000"), "\n"},
        {"thread size rounds 2^24 + 1 to single precision", "16777217 0 1 1\n",
         report("16777216.000000", "1.000000", "1.000000", "1.000000", "1.000000"), "\n"},
        {"text at the first prompt fails every read", "abc\n20\n",
         report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000"), "abc\n20\n"},
        {"text later keeps the answers before it", "30 12 x 4\n",
         report("30.000000", "5.000000", "5.000000", "5.000000", "37.000000"), "x 4\n"},
        {"end of input at once", "", report("20.000000", "5.000000", "5.000000", "5.000000",
                                            "25.000000"), ""},
        {"end of input after one answer", "24",
         report("24.000000", "5.000000", "5.000000", "5.000000", "25.000000"), ""},
        {"empty lines and blanks are skipped", "\n\n  20\n\n\t50\n \n5\n\n5",
         report("20.000000", "5.000000", "5.000000", "5.000000", "75.000000"), ""},
        {"the rest of a line is left for the next read", "20abc",
         report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000"), "abc"},
        {"zero and negative values are taken", "0 -10 0 -2\n",
         report("0.000000", "0.000000", "0.000000", "-2.000000", "-10.000000"), "\n"},
        {"exponents and signs", "+2e1 5E1 -.5 1e0\n",
         report("20.000000", "-0.500000", "-0.500000", "1.000000", "49.500000"), "\n"},
    };
    for (const ReportCase& c : cases) {
        const DialogueRun run = runDialogue(c.input);
        EXPECT_EQ(run.out, transcript(c.reportText)) << c.name;
        EXPECT_EQ(run.unread, c.unread) << c.name;
        EXPECT_EQ(run.err, "") << c.name;
    }
}

// Each prompt must be out of the buffer before its read asks for input. The
// input stream records what had been printed every time it is asked for bytes.
struct PromptProbe {
    std::vector<std::string> lines; // one answer per read request
    std::size_t next = 0;
    // Addresses of the caller's variables, not their values: the memory stream may move its buffer
    // as it grows, and updates both at a flush.
    char** outBuf;
    size_t* outSize;
    std::vector<std::string> printedAtRead;
};

ssize_t probeRead(void* cookie, char* buf, size_t size) {
    auto* probe = static_cast<PromptProbe*>(cookie);
    // Text still unflushed is not sure to show in this size, so a prompt without its flush would
    // be missing from the record.
    probe->printedAtRead.emplace_back(*probe->outBuf, *probe->outSize);
    if (probe->next == probe->lines.size()) {
        // Zero tells stdio that the input has ended.
        return 0;
    }
    const std::string& line = probe->lines[probe->next++];
    const size_t n = std::min(size, line.size());
    line.copy(buf, n);
    return static_cast<ssize_t>(n);
}

TEST(Dialogue, EachPromptIsFlushedBeforeItsRead) {
    char* outBuf = nullptr;
    size_t outSize = 0;
    FILE* out = open_memstream(&outBuf, &outSize);
    PromptProbe probe{{"20\n", "50\n", "5\n", "5\n"}, 0, &outBuf, &outSize, {}};
    cookie_io_functions_t io{probeRead, nullptr, nullptr, nullptr};
    FILE* in = fopencookie(&probe, "r", io);
    ShaftDimensions dims;
    askShaftParameters(dims, in, out, stderr);
    fclose(in);
    fclose(out);
    free(outBuf);
    // Stops the test here if there were fewer reads, as the loop below indexes the first four
    // records. More are allowed.
    ASSERT_GE(probe.printedAtRead.size(), 4u);
    std::string expected = greeting;
    for (int k = 0; k < 4; ++k) {
        // Grows by one prompt per read, so equality also rules out a prompt printed too early.
        expected += prompts[k];
        EXPECT_EQ(probe.printedAtRead[k], expected) << "read " << k + 1;
    }
}

} // namespace
