/*
 * Passes built command lines to checkGlutOptions and answerOwnOption and compares the returned
 * status, the text written to temporary streams and, for accepted lines, the argv handed on. A
 * CommandLine supplies the argc and argv of a case, and contentsOf reads a stream back and closes
 * it, so each stream can be inspected once. The size fill-in is also tested directly through
 * completeGeometry, and a device that refuses writes stands in for an output that fails.
 */
#include "options/options.h"
#include "support/option_lines.h"
#include "support/read_to_end.h"
#include "support/transcript.h"
#include "version/version.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// What was written to a stream of tmpfile().
std::string contentsOf(FILE* f) {
    // The position stands after the last write; without moving it back the read would begin at the
    // end and give an empty text. C also requires a flush or a repositioning between writing and
    // reading the same stream.
    rewind(f);
    const std::string text = readToEnd(f);
    // Closing removes the temporary file, so a caller must neither use nor close the stream
    // afterwards.
    fclose(f);
    return text;
}

// A command line as main gets it: argv[0] first, argc strings, then a null.
struct CommandLine {
    // Owns the characters that argv points into. It must not grow or be reordered once the
    // constructor is done, and a copied CommandLine would still point into the original's strings.
    std::vector<std::string> strings;
    std::vector<char*> argv;

    explicit CommandLine(const std::vector<std::string>& arguments) : strings(arguments) {
        // Inserted before any pointer is taken: the insertion moves the strings, and a short
        // string keeps its characters inside the object, so earlier pointers would dangle.
        strings.insert(strings.begin(), "navojna-gred");
        for (std::string& s : strings) {
            // For an empty string this is the address of its terminator, so the argument ""
            // arrives as an empty text and not as a null pointer.
            argv.push_back(&s[0]);
        }
        argv.push_back(nullptr);
    }
    int argc() const {
        // Counted from strings because argv also holds the closing null: for {"-sync"} argc is 2
        // while argv has 3 entries.
        return static_cast<int>(strings.size());
    }
};

struct CheckCase {
    std::vector<std::string> args;
    // 0 when the line is accepted, 2 when it is refused.
    int status;
    std::string complaint;             // stderr, exact
    // Left empty in the refused rows, where it is not compared.
    std::vector<std::string> handedOn; // argv[1..] afterwards, when accepted
};

TEST(Options, GlutOptionsPassAndAnythingElseIsRefusedWithOneLine) {
    const std::string none;
    // Accepted geometries come back in one form: a leading "=" and leading zeros go, and "X"
    // becomes "x". Widths and heights run from 1 to 16384 and offsets go up to 16384, so 1x16384
    // passes while 300x0, 16385x100 and 300x200+16385+0 do not. With several faults the first in
    // order is reported: --foo, not the later banana.
    const CheckCase cases[] = {
        {{}, 0, none, {}},
        {{"-geometry", "300x200"}, 0, none, {"-geometry", "300x200"}},
        {{"-geometry", "300X200+10+20"}, 0, none, {"-geometry", "300x200+10+20"}},
        {{"-geometry", "=640x480-0-0"}, 0, none, {"-geometry", "640x480-0-0"}},
        // freeglut would take the size from the geometry: it is filled in.
        {{"-geometry", "+10+20"}, 0, none, {"-geometry", "500x500+10+20"}},
        {{"-geometry", "-0+16384"}, 0, none, {"-geometry", "500x500-0+16384"}},
        {{"-geometry", "1x16384"}, 0, none, {"-geometry", "1x16384"}},
        {{"-geometry", "0300x0200"}, 0, none, {"-geometry", "300x200"}},
        {{"-display", ":0", "-iconic", "-direct", "-indirect", "-gldebug", "-sync"},
         0,
         none,
         {"-display", ":0", "-iconic", "-direct", "-indirect", "-gldebug", "-sync"}},
        // A value is the next argument, whatever it looks like.
        {{"-display", "-geometry"}, 0, none, {"-display", "-geometry"}},
        {{"-geometry", "10x10", "-geometry", "+1+2"},
         0,
         none,
         {"-geometry", "10x10", "-geometry", "500x500+1+2"}},

        {{"--verison"}, 2, unknownArgumentLine("--verison"), {}},
        {{"--foo"}, 2, unknownArgumentLine("--foo"), {}},
        {{"-x"}, 2, unknownArgumentLine("-x"), {}},
        {{"file.txt"}, 2, unknownArgumentLine("file.txt"), {}},
        {{"-"}, 2, unknownArgumentLine("-"), {}},
        {{"--"}, 2, unknownArgumentLine("--"), {}},
        {{""}, 2, unknownArgumentLine(""), {}},
        {{"-Geometry", "300x200"}, 2, unknownArgumentLine("-Geometry"), {}},
        {{"-geometry=300x200"}, 2, unknownArgumentLine("-geometry=300x200"), {}},
        {{"--geometry", "300x200"}, 2, unknownArgumentLine("--geometry"), {}},
        {{"-sync", "--foo", "-geometry", "banana"}, 2, unknownArgumentLine("--foo"), {}},
        {{"-iconic", "-display", ":0", "-q"}, 2, unknownArgumentLine("-q"), {}},
        {{"\x1B[31m\x7F"}, 2, unknownArgumentLine("\\x1B[31m\\x7F"), {}},
        // Bytes of another character set are shown as in the dialogue's notes.
        {{"--v\xC3\xA9rsion\xFF"}, 2, unknownArgumentLine("--v\\xC3\\xA9rsion\\xFF"), {}},
        {{"-geometry"}, 2, missingValueLine("-geometry"), {}},
        {{"-sync", "-display"}, 2, missingValueLine("-display"), {}},

        {{"-geometry", "banana"}, 2, badGeometryLine("banana"), {}},
        {{"-geometry", ""}, 2, badGeometryLine(""), {}},
        {{"-geometry", "="}, 2, badGeometryLine("="), {}},
        {{"-geometry", "0x0"}, 2, badGeometryLine("0x0"), {}},
        {{"-geometry", "300x0"}, 2, badGeometryLine("300x0"), {}},
        {{"-geometry", "0x300+1+1"}, 2, badGeometryLine("0x300+1+1"), {}},
        {{"-geometry", "16385x100"}, 2, badGeometryLine("16385x100"), {}},
        {{"-geometry", "100x99999999999999999999"},
         2,
         badGeometryLine("100x99999999999999999999"),
         {}},
        {{"-geometry", "300"}, 2, badGeometryLine("300"), {}},
        {{"-geometry", "x200"}, 2, badGeometryLine("x200"), {}},
        {{"-geometry", "300x"}, 2, badGeometryLine("300x"), {}},
        {{"-geometry", "300x200x"}, 2, badGeometryLine("300x200x"), {}},
        {{"-geometry", "+10"}, 2, badGeometryLine("+10"), {}},
        {{"-geometry", "+10+"}, 2, badGeometryLine("+10+"), {}},
        {{"-geometry", "300x200+10"}, 2, badGeometryLine("300x200+10"), {}},
        {{"-geometry", "300x200+a+b"}, 2, badGeometryLine("300x200+a+b"), {}},
        {{"-geometry", "300x200++10+10"}, 2, badGeometryLine("300x200++10+10"), {}},
        {{"-geometry", "+-10+10"}, 2, badGeometryLine("+-10+10"), {}},
        {{"-geometry", "+10+20+30"}, 2, badGeometryLine("+10+20+30"), {}},
        {{"-geometry", "300x200+16385+0"}, 2, badGeometryLine("300x200+16385+0"), {}},
        {{"-geometry", " 300x200"}, 2, badGeometryLine(" 300x200"), {}},
        {{"-geometry", "300x200 "}, 2, badGeometryLine("300x200 "), {}},
        {{"-geometry", "-300x200"}, 2, badGeometryLine("-300x200"), {}},
        {{"-geometry", "\t"}, 2, badGeometryLine("\\x09"), {}},
        {{"-geometry", "10x10", "-geometry", "ten"}, 2, badGeometryLine("ten"), {}},
    };
    for (const CheckCase& c : cases) {
        // The brackets keep empty and blank arguments visible in a failure message: {"-geometry",
        // ""} is traced as " [-geometry] []".
        std::string traced;
        for (const std::string& a : c.args) {
            traced += " [" + a + "]";
        }
        SCOPED_TRACE("arguments:" + traced);
        // Built anew for each case, since an accepted geometry changes what argv holds.
        CommandLine line(c.args);
        FILE* err = tmpfile();
        ASSERT_NE(err, nullptr);
        // 500 by 500 is the size given to a geometry that has only offsets, which is how "+10+20"
        // becomes "500x500+10+20".
        EXPECT_EQ(checkGlutOptions(line.argc(), line.argv.data(), 500, 500, err), c.status);
        EXPECT_EQ(contentsOf(err), c.complaint);
        if (c.status == 0) {
            std::vector<std::string> handedOn;
            for (int i = 1; i < line.argc(); ++i) {
                // Read through argv and not from line.strings: a completed geometry can be longer
                // than the argument it replaces, 13 characters against 6 for "+10+20", so the
                // entry may point elsewhere.
                handedOn.push_back(line.argv[static_cast<std::size_t>(i)]);
            }
            EXPECT_EQ(handedOn, c.handedOn);
            // The rewriting must leave the closing null in place, because code that walks argv may
            // stop there instead of counting.
            EXPECT_EQ(line.argv.back(), nullptr);
        }
    }
}

TEST(Options, AGeometryWithoutASizeTakesTheOneAskedBefore) {
    std::string complete;
    ASSERT_TRUE(completeGeometry("-5-7", 320, 240, complete));
    EXPECT_EQ(complete, "320x240-5-7");
    // The same string is passed again, so the result has to replace the earlier text; appending
    // would give "320x240-5-720x30". A geometry with its own size ignores the 320 by 240.
    ASSERT_TRUE(completeGeometry("20x30", 320, 240, complete));
    EXPECT_EQ(complete, "20x30");
}

struct OwnCase {
    std::vector<std::string> args;
    // 0 when an option was answered, -1 when neither was present and the program should go on.
    int status;
    std::string printedStart; // stdout begins with this
};

// --help and --version answer wherever they stand, before anything is
// checked; with neither, the program goes on.
TEST(Options, HelpAndVersionAnswerWhereverTheyStand) {
    const std::string version = std::string("navojna-gred ") + NAVOJNA_VERSION + "\n";
    // When both options are given the first one wins, so {"--version", "--help"} prints the
    // version. The spelling must match exactly: --HELP and -help count as neither.
    const OwnCase cases[] = {
        {{}, -1, ""},
        {{"-geometry", "300x200", "-sync"}, -1, ""},
        {{"--foo"}, -1, ""},
        {{"--help"}, 0, helpTitle + "\n"},
        {{"-h"}, 0, helpTitle + "\n"},
        {{"--version"}, 0, version},
        {{"--foo", "--version"}, 0, version},
        {{"-geometry", "banana", "--help"}, 0, helpTitle + "\n"},
        {{"--version", "--help"}, 0, version},
        {{"--HELP"}, -1, ""},
        {{"-help"}, -1, ""},
    };
    for (const OwnCase& c : cases) {
        // back() on an empty vector is undefined, hence the separate text for the row without
        // arguments.
        SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.back());
        CommandLine line(c.args);
        FILE* out = tmpfile();
        FILE* err = tmpfile();
        ASSERT_NE(out, nullptr);
        ASSERT_NE(err, nullptr);
        EXPECT_EQ(answerOwnOption(line.argc(), line.argv.data(), out, err), c.status);
        const std::string printed = contentsOf(out);
        // With 0 as the last allowed position, rfind can match only at the start, which makes this
        // a prefix test.
        EXPECT_EQ(printed.rfind(c.printedStart, 0), 0u) << printed;
        // An empty prefix matches any output, so the rows that should print nothing need a full
        // comparison, as does the one-line version. Help rows are held only to their title here.
        if (c.printedStart.empty() || c.printedStart == version) {
            EXPECT_EQ(printed, c.printedStart);
        }
        // Holds for {"--foo"} too: an unknown argument is passed over without a complaint at this
        // stage.
        EXPECT_EQ(contentsOf(err), "");
    }
}

// --help lists the keys that the window takes, made from the same table as
// the window's own handling of them.
TEST(Options, HelpListsEveryKeyOfTheWindow) {
    CommandLine line({"--help"});
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    ASSERT_EQ(answerOwnOption(line.argc(), line.argv.data(), out, err), 0);
    fclose(err);
    // Searched for as one block, so the order of the keys, the column spacing and the line breaks
    // all count, while text before and after it may vary.
    const std::string keyList = "Tipke v oknu (velike ali male crke):\n"
                                "  C, V, Z   rotacija za 10 stopinj okrog x, y, z osi\n"
                                "  P, M      povecava za 1.1, pomanjsava za 0.9\n"
                                "  L, J      translacija v x osi za +1, -1\n"
                                "  U, K      translacija v y osi za +1, -1\n"
                                "  H, N      translacija v z osi za +1, -1\n"
                                "Sprememba velikosti okna povrne zacetni pogled; zaprtje okna "
                                "konca program.\n";
    const std::string printed = contentsOf(out);
    EXPECT_NE(printed.find(keyList), std::string::npos) << printed;
}

// A full disk, a closed pipe: the answer did not arrive, so no status 0.
TEST(Options, HelpAndVersionFailWhenTheOutputCannotBeWritten) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        CommandLine line({option});
        // Opening this device succeeds and writes to it fail for lack of space. A short answer
        // such as the version line can sit in the stream's buffer, so the failure shows only once
        // that buffer is flushed, which must happen before the status is chosen.
        FILE* out = fopen("/dev/full", "w");
        ASSERT_NE(out, nullptr);
        FILE* err = tmpfile();
        ASSERT_NE(err, nullptr);
        EXPECT_EQ(answerOwnOption(line.argc(), line.argv.data(), out, err), 1);
        // Closed directly, as contentsOf would try to read a stream opened only for writing.
        fclose(out);
        EXPECT_EQ(contentsOf(err), unwritableOutputLine);
    }
}

} // namespace
