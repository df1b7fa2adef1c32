#include "dialogue/dialogue.h"
#include "support/dialogue_run.h"
#include "support/transcript.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(Dialogue, AnswersOnePerLinePrintTheExactTranscript) {
    const DialogueRun run = runDialogue("20\n50\n5\n5\n");
    EXPECT_EQ(run.out,
              transcript(report("20.000000", "5.000000", "5.000000", "5.000000", "75.000000")));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.unread, ""); // the last answer's line is taken whole
}

struct DerivedCase {
    std::string input;
    ShaftDimensions want; // every field, entered and derived
};

TEST(Dialogue, FillsEveryFieldOfTheRecord) {
    const DerivedCase cases[] = {
        // threadSize, restLength, pitch, turnCount, clearance, angleStep, basicDepth,
        // threadDepth, outerRadius, rootRadius, flankOffset, flatWidth, doublePitch, chamferSize
        {"20\n50\n5\n5\n", {20, 50, 5, 5, 0, 0.1, 2.5, 2.5, 10, 7.5, 0, 2.5, 10, 2}},
        {"30 -4 3 2.5\n", {30, -4, 3, 2.5, 0, 0.1, 1.5, 1.5, 15, 13.5, 0, 1.5, 6, 2}},
        {"0 0 0 0\n", {0, 0, 0, 0, 0, 0.1, 0, 0, 0, 0, 0, 0, 0, 2}},
        // Nothing read: the defaults, and 0 for the rest length, which has none.
        {"", {20, 0, 5, 5, 0, 0.1, 2.5, 2.5, 10, 7.5, 0, 2.5, 10, 2}},
        {"abc\n", {20, 0, 5, 5, 0, 0.1, 2.5, 2.5, 10, 7.5, 0, 2.5, 10, 2}},
    };
    for (const DerivedCase& c : cases) {
        SCOPED_TRACE("input: " + c.input);
        const ShaftDimensions d = runDialogue(c.input).dims;
        const ShaftDimensions& w = c.want;
        EXPECT_EQ(d.threadSize, w.threadSize);
        EXPECT_EQ(d.restLength, w.restLength);
        EXPECT_EQ(d.pitch, w.pitch);
        EXPECT_EQ(d.turnCount, w.turnCount);
        EXPECT_EQ(d.clearance, w.clearance);
        EXPECT_EQ(d.angleStep, w.angleStep);
        EXPECT_EQ(d.basicDepth, w.basicDepth);
        EXPECT_EQ(d.threadDepth, w.threadDepth);
        EXPECT_EQ(d.outerRadius, w.outerRadius);
        EXPECT_EQ(d.rootRadius, w.rootRadius);
        EXPECT_EQ(d.flankOffset, w.flankOffset);
        EXPECT_EQ(d.flatWidth, w.flatWidth);
        EXPECT_EQ(d.doublePitch, w.doublePitch);
        EXPECT_EQ(d.chamferSize, w.chamferSize);
    }
}

struct ReportCase {
    const char* name;
    std::string input;
    std::string reportText;
    std::string unread;
    bool noted; // an answer could not be read: one note on stderr
};

// Each case's stdout, what it leaves unread, and whether a note came.
template <std::size_t count> void expectReports(const ReportCase (&cases)[count]) {
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogueRun run = runDialogue(c.input);
        EXPECT_EQ(run.out, transcript(c.reportText));
        EXPECT_EQ(run.unread, c.unread);
        EXPECT_EQ(run.err.empty(), !c.noted) << run.err;
    }
}

TEST(Dialogue, ReportShowsTheValuesInForce) {
    const ReportCase cases[] = {
        {"all on one line, float rounding shown", "20.3 12.5 4 3.5\n",
         report("20.299999", "4.000000", "4.000000", "3.500000", "26.500000"), "", false},
        {"rest length keeps 2^24 + 1 exactly", "20 16777217 1 1\n",
         report("20.000000", "1.000000", "1.000000", "1.000000", "16777218.000000"), "", false},
        {"thread size rounds 2^24 + 1 to single precision", "16777217 0 1 1\n",
         report("16777216.000000", "1.000000", "1.000000", "1.000000", "1.000000"), "", false},
        {"text at the first prompt fails every read", "abc\n20\n",
         report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000"), "20\n", true},
        {"text later keeps the answers before it", "30 12 x 4\n",
         report("30.000000", "5.000000", "5.000000", "5.000000", "37.000000"), "", true},
        {"after a failed read nothing more is read", "--5 7 7 7\n",
         report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000"), "", true},
        {"the next line is not read after a line that cannot be", "n\n7\n",
         report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000"), "7\n", true},
        {"answers on lines after the last are left", "20\n50\n5 5\n6\n",
         report("20.000000", "5.000000", "5.000000", "5.000000", "75.000000"), "6\n", false},
        {"end of input at once", "",
         report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000"), "", false},
        {"end of input after one answer", "24",
         report("24.000000", "5.000000", "5.000000", "5.000000", "25.000000"), "", false},
        {"empty lines and blanks are skipped", "\n\n  20\n\n\t50\n \n5\n\n5",
         report("20.000000", "5.000000", "5.000000", "5.000000", "75.000000"), "", false},
        {"the rest of a line is left for the next read", "20abc",
         report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000"), "", true},
        {"zero and negative values are taken", "0 -10 0 -2\n",
         report("0.000000", "0.000000", "0.000000", "-2.000000", "-10.000000"), "", false},
        {"exponents and signs", "+2e1 5E1 -.5 1e0\n",
         report("20.000000", "-0.500000", "-0.500000", "1.000000", "49.500000"), "", false},
    };
    expectReports(cases);
}

// A line ends with LF, CR LF or CR alone. Each answer is read from its line,
// and after a line that cannot be read nothing more is: the next line is
// left, and so is the LF of a CR LF, which is taken only as white space
// before an answer (waiting for it after a CR would wait for the next line).
TEST(Dialogue, CrAloneAndCrLfEndALineAsLfDoes) {
    const std::string defaults =
        report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000");
    const std::string answered =
        report("20.000000", "5.000000", "5.000000", "5.000000", "75.000000");
    const ReportCase cases[] = {
        {"CR alone", "20\r50\r5\r5\r", answered, "", false},
        {"CR LF", "20\r\n50\r\n5\r\n5\r\n", answered, "\n", false},
        {"empty lines of each kind", "\r\r\n\n20\r\r50\n\r\n\r5 5\r", answered, "", false},
        {"answers on one line ended by CR", "20 50 5 5\r6\r", answered, "6\r", false},
        {"the line after CR is left", "x\r20\r", defaults, "20\r", true},
        {"the line after CR LF is left", "x\r\n20\r\n", defaults, "\n20\r\n", true},
        {"a word cut by CR", "n\r7\n", defaults, "7\n", true},
        {"an exponent cut by CR", "20e\r50e+\r5E-\r5e\r", answered, "", false},
        {"a CR between digits ends the answer", "20 5\r0 5 5\n",
         report("20.000000", "0.000000", "0.000000", "5.000000", "5.000000"), "", false},
    };
    expectReports(cases);
}

struct UnreadableCase {
    std::string input;
    std::string reportText; // stdout keeps its exact form with the values in force
    std::string note;
};

TEST(Dialogue, AnAnswerThatIsNotANumberGetsOneNoteWithTheTextAsTyped) {
    const std::string defaults =
        report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000");
    const UnreadableCase cases[] = {
        {"12,5\n", report("12.000000", "5.000000", "5.000000", "5.000000", "25.000000"),
         unreadableNote("Dolzina ostalega dela gredi", ",5", true)},
        {"20 50 5 ,25\n", report("20.000000", "5.000000", "5.000000", "5.000000", "75.000000"),
         unreadableNote("Stevilo ovojev", ",25", true)},
        {"20 , 5\n", report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000"),
         unreadableNote("Dolzina ostalega dela gredi", ", 5")},
        {"abc\n", defaults, unreadableNote("Velikost trapeznega navoja", "abc")},
        {"20 x 5 5\n", report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000"),
         unreadableNote("Dolzina ostalega dela gredi", "x 5 5")},
        {std::string("\0 20 50 5 5\n", 13), defaults,
         unreadableNote("Velikost trapeznega navoja", "\\x00 20 50 5 5")},
        {"20 50 \xff\t\x8a\n", report("20.000000", "5.000000", "5.000000", "5.000000", "75.000000"),
         unreadableNote("Korak trapeznega navoja", "\\xFF\\x09\\x8A")},
        {std::string(300, 'a') + "\n", defaults,
         unreadableNote("Velikost trapeznega navoja", std::string(20, 'a') + "...")},
        {std::string(20, 'b'), defaults,
         unreadableNote("Velikost trapeznega navoja", std::string(20, 'b'))},
        {"\x7Fzz\n", defaults, unreadableNote("Velikost trapeznega navoja", "\\x7Fzz")},
        {"20 \x7F\n", report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000"),
         unreadableNote("Dolzina ostalega dela gredi", "\\x7F")},
        // The read takes a sign before it fails; the note gives it back.
        {"-\n", defaults, unreadableNote("Velikost trapeznega navoja", "-")},
        {"20 -x\n", report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000"),
         unreadableNote("Dolzina ostalega dela gredi", "-x")},
        // So it does with the letters of an answer that begins like inf or
        // nan, and with the one that stopped them.
        {"nope\n", defaults, unreadableNote("Velikost trapeznega navoja", "nope")},
        {"Nope\n", defaults, unreadableNote("Velikost trapeznega navoja", "Nope")},
        {"20 50 Index\n", report("20.000000", "5.000000", "5.000000", "5.000000", "75.000000"),
         unreadableNote("Korak trapeznega navoja", "Index")},
        {"20 50 5 iota\n", report("20.000000", "5.000000", "5.000000", "5.000000", "75.000000"),
         unreadableNote("Stevilo ovojev", "iota")},
        {"0xp3 50\n", defaults, unreadableNote("Velikost trapeznega navoja", "0xp3 50")},
        // A word cut short by the line end: the read took the line end
        // looking for the rest of it, and the note shows that line only.
        {"n\n7\n", defaults, unreadableNote("Velikost trapeznega navoja", "n")},
        {"na\n7\n", defaults, unreadableNote("Velikost trapeznega navoja", "na")},
        {"20 in\n7\n", report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000"),
         unreadableNote("Dolzina ostalega dela gredi", "in")},
        // The CR of a CR LF, and a CR alone, end the line: neither is shown.
        {"20 50 infinit\r\n7\n",
         report("20.000000", "5.000000", "5.000000", "5.000000", "75.000000"),
         unreadableNote("Korak trapeznega navoja", "infinit")},
        {"abc\r7\n", defaults, unreadableNote("Velikost trapeznega navoja", "abc")},
        {"20 ,5\r\n", report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000"),
         unreadableNote("Dolzina ostalega dela gredi", ",5", true)},
        // Ctrl-Z is a character like any other here (a Windows C runtime
        // ends a pipe's input at it before the dialogue sees it).
        {"20 \x1A 5 5\n", report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000"),
         unreadableNote("Dolzina ostalega dela gredi", "\\x1A 5 5")},
    };
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE("input: " + c.input);
        const DialogueRun run = runDialogue(c.input);
        EXPECT_EQ(run.out, transcript(c.reportText));
        EXPECT_EQ(run.err, c.note);
    }
}

// Each prompt must be out of the buffer before its read asks for input. The
// input stream notes what had been printed every time it is asked for bytes.
struct PromptProbe {
    std::vector<std::string> lines; // one answer per read request
    std::size_t next = 0;
    char** outBuf;
    size_t* outSize;
    std::vector<std::string> printedAtRead;
};

ssize_t probeRead(void* cookie, char* buf, size_t size) {
    auto* probe = static_cast<PromptProbe*>(cookie);
    probe->printedAtRead.emplace_back(*probe->outBuf, *probe->outSize);
    if (probe->next == probe->lines.size()) {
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
    ShaftDimensions dims = poisonedDimensions();
    askShaftParameters(dims, in, out, stderr);
    fclose(in);
    fclose(out);
    free(outBuf);
    ASSERT_GE(probe.printedAtRead.size(), 4u);
    std::string expected = greeting;
    for (int k = 0; k < 4; ++k) {
        expected += prompts[k];
        EXPECT_EQ(probe.printedAtRead[k], expected) << "read " << k + 1;
    }
}

// The hook for the time a person takes to answer: what it saw when it ran.
struct FirstAnswerSeen {
    int calls = 0;
    FILE* in = nullptr;
    std::string printed;         // what stood on the console by then
    std::size_t readsBefore = 0; // the input's read requests served by then
};
FirstAnswerSeen firstAnswerSeen;
const PromptProbe* firstAnswerProbe = nullptr;

void noteFirstAnswerAwaited(FILE* in) {
    ++firstAnswerSeen.calls;
    firstAnswerSeen.in = in;
    firstAnswerSeen.printed.assign(*firstAnswerProbe->outBuf, *firstAnswerProbe->outSize);
    firstAnswerSeen.readsBefore = firstAnswerProbe->printedAtRead.size();
}

TEST(Dialogue, TheFirstAnswerAwaitedIsToldOnceWithItsPromptShownAndNothingRead) {
    const std::vector<std::vector<std::string>> inputs = {
        {"20\n", "50\n", "5\n", "5\n"}, {"20 50 5 5\n"}, {"abc\n"}, {}};
    for (const std::vector<std::string>& lines : inputs) {
        SCOPED_TRACE("input lines: " + std::to_string(lines.size()) +
                     (lines.empty() ? "" : ", the first " + lines[0]));
        char* outBuf = nullptr;
        size_t outSize = 0;
        FILE* out = open_memstream(&outBuf, &outSize);
        PromptProbe probe{lines, 0, &outBuf, &outSize, {}};
        cookie_io_functions_t io{probeRead, nullptr, nullptr, nullptr};
        FILE* in = fopencookie(&probe, "r", io);
        firstAnswerProbe = &probe;
        firstAnswerSeen = {};
        ShaftDimensions dims = poisonedDimensions();
        askShaftParameters(dims, in, out, stderr, noteFirstAnswerAwaited);
        EXPECT_EQ(firstAnswerSeen.calls, 1);
        EXPECT_EQ(firstAnswerSeen.in, in);
        EXPECT_EQ(firstAnswerSeen.printed, greeting + prompts[0]);
        EXPECT_EQ(firstAnswerSeen.readsBefore, 0u);
        fclose(in);
        fclose(out);
        free(outBuf);
    }
}

} // namespace

namespace {

struct HostileCase {
    const char* name;
    std::string input;
    float threadSize;
    double restLength;
    float pitch, turnCount;
    int notes; // refused or unreadable answers, one note each
};

std::string digits(std::size_t n) {
    return "1" + std::string(n - 1, '0');
}

// An answer of exactly the longest length that is read: value, led by zeros.
std::string longest(const std::string& value) {
    return std::string(longestAnswerText - value.size(), '0') + value;
}

// Answers the formatted read takes but that would hang the mesh, exhaust memory
// or leave single precision are refused; the rest of the input goes on.
TEST(Dialogue, RefusesAnswersOutsideTheAcceptedRanges) {
    const HostileCase cases[] = {
        {"inf thread size", "inf 50 7 3\n", 20, 50, 7, 3, 1},
        {"-inf rest length", "20 -inf 7 3\n", 20, 0, 7, 3, 1},
        {"nan pitch", "20 50 nan 3\n", 20, 50, 5, 3, 1},
        {"NAN and INFINITY spelt out", "NAN INFINITY -Infinity nan(123)\n", 20, 0, 5, 5, 4},
        {"inf turns would never end", "20 50 7 inf\n", 20, 50, 7, 5, 1},
        {"1e30 thread size", "1e30 50 7 3\n", 20, 50, 7, 3, 1},
        {"1e39 overflows single precision", "20 50 1e39 3\n", 20, 50, 5, 3, 1},
        {"a million turns", "20 50 5 1e6\n", 20, 50, 5, 5, 1},
        {"just over the turn limit", "20 50 5 10000.01\n", 20, 50, 5, 5, 1},
        {"at the turn limits", "20 50 5 -10000\n", 20, 50, 5, -10000, 0},
        {"the turn limit itself", "20 50 5 10000\n", 20, 50, 5, 10000, 0},
        {"rest length 1e300", "20 1e300 5 5\n", 20, 0, 5, 5, 1},
        {"lengths at their limit", "1e9 -1e9 1e9 1\n", 1e9f, -1e9, 1e9f, 1, 0},
        {"lengths just over", "1.0001e9 1000000000.5 -1.0001e9 1\n", 20, 0, 5, 1, 3},
        {"pitch times turns beyond single precision", "20 50 1e30 1e10\n", 20, 50, 5, 5, 2},
        {"a 400 digit number", digits(400) + " 50 5 5\n", 20, 50, 5, 5, 1},
        {"400 digits for the rest length", "20 " + digits(400) + " 5 5\n", 20, 0, 5, 5, 1},
        {"a very long fraction is fine", "0." + std::string(5000, '3') + " 50 5 5\n", 0.333333343f,
         50, 5, 5, 0},
        {"binary bytes", std::string("\x01\xff\x00\x8a 20 50 5 5", 14), 20, 0, 5, 5, 1},
        {"20001 digits with their exponent", digits(20001) + "e-20000 50 5 5\n", 1, 50, 5, 5, 0},
        // The dialogue holds at most a mebibyte of one line: a longer answer
        // is not read, whatever follows it; blanks before it do not count.
        {"an answer longer than a mebibyte", digits(2 << 20) + "\n20 50 5 5\n", 20, 0, 5, 5, 1},
        {"blank lines longer than a mebibyte", std::string(3 << 20, ' ') + "\n20 50 5 5\n", 20, 50,
         5, 5, 0},
        {"answers a mebibyte of blanks apart", "20" + std::string(3 << 19, ' ') + "50 5 5\n", 20,
         50, 5, 5, 0},
        // The bound is on an answer's own text, from where it begins: what
        // stands before it on its line does not shorten it.
        {"an answer across the line's first mebibyte",
         "20" + std::string((1 << 20) - 4, ' ') + "12345 5 5\n", 20, 12345, 5, 5, 0},
        {"the line's first mebibyte ends just after an answer",
         "20" + std::string((1 << 20) - 4, ' ') + "50\n5 5\n", 20, 50, 5, 5, 0},
        {"answers across the mebibyte on a line ended by CR",
         "20" + std::string((1 << 20) - 3, ' ') + "5 7 3\r", 20, 5, 7, 3, 0},
        {"half a mebibyte of digits after a mebibyte of other answers",
         "20 " + std::string(1 << 20, ' ') + "0." + std::string(1 << 19, '3') + " 5 5\n", 20,
         1.0 / 3, 5, 5, 0},
        {"an answer longer than a mebibyte after another", "20 " + digits(3 << 19) + " 5 5\n", 20,
         0, 5, 5, 1},
        // An answer of exactly the longest length is read, wherever it ends:
        // its line end, a blank, the end of input; one byte more is not read.
        {"the longest answer on its line", longest("12") + "\n50 5 5\n", 12, 50, 5, 5, 0},
        {"the longest answer and a blank", longest("12") + " 50 5 5\n", 12, 50, 5, 5, 0},
        {"the longest answer on a line ended by CR", longest("12") + "\r50 5 5\r", 12, 50, 5, 5, 0},
        {"the longest answer at the end of input", "20 50 5 " + longest("7"), 20, 50, 5, 7, 0},
        {"the longest answer after another on its line", "20 " + longest("12") + " 5 5\n", 20, 12,
         5, 5, 0},
        {"one byte longer than the longest answer", "0" + longest("12") + "\n50 5 5\n", 20, 0, 5, 5,
         1},
        {"one byte longer at the end of input", "20 50 5 0" + longest("7"), 20, 50, 5, 5, 1},
        // An exponent past 64 bits: infinite, refused; its negative, zero.
        {"exponents past 64 bits", "0x1p18446744073709551617 50 0x1p-18446744073709551617 5\n", 20,
         50, 0, 5, 1},
        {"tiny values are finite and kept", "1e-40 1e-300 1e-45 -0\n", 1e-40f, 1e-300, 1e-45f,
         -0.0f, 0},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogueRun run = runDialogue(c.input);
        EXPECT_EQ(run.dims.threadSize, c.threadSize);
        EXPECT_EQ(run.dims.restLength, c.restLength);
        EXPECT_EQ(run.dims.pitch, c.pitch);
        EXPECT_EQ(run.dims.turnCount, c.turnCount);
        int notes = 0;
        for (char ch : run.err) {
            notes += ch == '\n';
        }
        EXPECT_EQ(notes, c.notes) << run.err;
        // Stdout keeps its exact form with the values in force.
        char total[64];
        snprintf(total, sizeof total, "%f", double(c.turnCount) * c.pitch + c.restLength);
        const std::string totalLine = std::string("Skupna dolzina gredi = ") + total + "\n";
        EXPECT_NE(run.out.find(totalLine), std::string::npos) << run.out;
        EXPECT_EQ(run.out.rfind(greeting, 0), 0u);
        EXPECT_EQ(run.out.size() - run.out.rfind(keyHelp), keyHelp.size());
    }
}

TEST(Dialogue, RefusalNoteNamesTheValueAndWhatStaysInForce) {
    const DialogueRun run = runDialogue("20 50 5 inf\n");
    EXPECT_EQ(run.err, "Vrednost za \"Stevilo ovojev\" ni sprejeta (dovoljeno od -10000 do 10000), "
                       "velja 5.000000\n");
    EXPECT_EQ(runDialogue("1e30\n").err,
              "Vrednost za \"Velikost trapeznega navoja\" ni sprejeta (dovoljeno od -1000000000 do "
              "1000000000), velja 20.000000\n");
}

// The text each value was read from, as typed, for the page's names: what
// the read took of the answer, and nothing where the value kept its default
// (refused, unreadable, or never given).
TEST(Dialogue, KeepsTheTextEachValueWasReadFrom) {
    struct TypedCase {
        const char* input;
        std::vector<std::string> typed;
    };
    const TypedCase cases[] = {
        {"20\n50\n5\n5\n", {"20", "50", "5", "5"}},
        {"1e-300 123456789 0x1p3 +2.50\n", {"1e-300", "123456789", "0x1p3", "+2.50"}},
        {"  20.3abc\n",
         {"20.3", "", "", ""}}, // the read stops at the letters, which end the dialogue
        {"1e10 50 inf 5\n", {"", "50", "", "5"}},
        {"24 30\n", {"24", "30", "", ""}},
        {"", {"", "", "", ""}},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::string("input: ") + c.input);
        const DialogueRun run = runDialogue(c.input);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(run.typed[i], c.typed[i]) << "value " << i;
        }
    }
}

} // namespace
