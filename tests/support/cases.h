#pragma once

// The cases that the Linux end-to-end tests and the Windows tests both run,
// each suite with its own runner: the dialogue over a pipe, the dialogue typed
// in a terminal, and the keys, pointer drags and sizes the window is driven
// through. The bytes are the Linux program's; a runner for Windows turns the
// line ends into CR LF.

#include "dialogue/dialogue.h"
#include "support/transcript.h"

#include <iterator>
#include <string>
#include <vector>

// One answer of a dialogue: given once stdout ends with waitFor.
struct DialogueStep {
    std::string waitFor;
    std::string answer;
};

struct DialogueCase {
    const char* name;
    std::vector<DialogueStep> steps;
    bool closeInputAfter;  // stdin is closed after the last answer
    std::string expected;  // stdout
    std::string complaint; // stderr
};

inline std::vector<DialogueCase> dialogueCases() {
    const std::string firstPrompt = greeting + prompts[0];
    const char* const size = "Velikost trapeznega navoja";
    const char* const rest = "Dolzina ostalega dela gredi";
    // Answers on one line where a C library's number read may take or leave
    // other text than glibc's: a bare sign or point, an exponent or a hex
    // prefix without digits, a word that only begins like a number.
    const auto partialNumber = [&](const char* answers, const std::string& reportText,
                                   const std::string& complaint) {
        return DialogueCase{answers,
                            {{firstPrompt, std::string(answers) + "\n"}},
                            false,
                            transcript(reportText),
                            complaint};
    };
    const std::string oneReport =
        report("1.000000", "5.000000", "5.000000", "5.000000", "75.000000");
    const std::string zeroReport =
        report("0.000000", "5.000000", "5.000000", "5.000000", "25.000000");
    std::vector<DialogueCase> cases = {
        {"one answer per line",
         {{firstPrompt, "20\n"}, {prompts[1], "50\n"}, {prompts[2], "5\n"}, {prompts[3], "5\n"}},
         false,
         transcript(defaultsReport),
         ""},
        {"all on one line",
         {{firstPrompt, "20.3 12.5 4 3.5\n"}},
         false,
         transcript(report("20.299999", "4.000000", "4.000000", "3.500000", "26.500000")),
         ""},
        {"text at the first prompt",
         {{firstPrompt, "abc\n"}},
         false,
         transcript(shortShaftReport),
         unreadableNote("Velikost trapeznega navoja", "abc")},
        {"end of input at once", {}, true, transcript(shortShaftReport), ""},
        {"an empty line before an answer",
         {{firstPrompt, "\n"},
          {firstPrompt, "20\n"},
          {prompts[1], "\n\n50\n"},
          {prompts[2], "5 5\n"}},
         false,
         transcript(defaultsReport),
         ""},
        {"answers with Windows line ends",
         {{firstPrompt, "20\r\n"},
          {prompts[1], "50\r\n"},
          {prompts[2], "5\r\n"},
          {prompts[3], "5\r\n"}},
         false,
         transcript(defaultsReport),
         ""},
    };
    const DialogueCase partial[] = {
        partialNumber("0xp3 50 5 5", shortShaftReport, unreadableNote(size, "0xp3 50 5 5")),
        partialNumber("0x.p1 50 5 5", zeroReport, unreadableNote(rest, "p1 50 5 5")),
        partialNumber(".e1 50 5 5", shortShaftReport, unreadableNote(size, ".e1 50 5 5")),
        partialNumber("1e 50 5 5", oneReport, ""),
        partialNumber("0x1p 50 5 5", oneReport, ""),
        partialNumber("nan(1) 50 5 5", shortShaftReport,
                      refusedNote(size, "1000000000", "20.000000") +
                          unreadableNote(rest, "(1) 50 5 5")),
        partialNumber("- 50 5 5", shortShaftReport, unreadableNote(size, "- 50 5 5")),
        partialNumber("+. 50 5 5", shortShaftReport, unreadableNote(size, "+. 50 5 5")),
        partialNumber("infinit 50 5 5", shortShaftReport, unreadableNote(size, "infinit 50 5 5")),
        // A word cut short by the line end, whose read takes the line end
        // looking for the rest: the note and the prompts come at once, with
        // the pipe still open and no further line written.
        partialNumber("n", shortShaftReport, unreadableNote(size, "n")),
        partialNumber("na", shortShaftReport, unreadableNote(size, "na")),
        partialNumber("in", shortShaftReport, unreadableNote(size, "in")),
        partialNumber("infinit", shortShaftReport, unreadableNote(size, "infinit")),
    };
    cases.insert(cases.end(), std::begin(partial), std::end(partial));
    // Each exponent stops at the line end; each answer is read all the same.
    cases.push_back({"exponents cut by the line end",
                     {{firstPrompt, "20e\n"},
                      {prompts[1], "50e+\n"},
                      {prompts[2], "5E-\n"},
                      {prompts[3], "5e\n"}},
                     false,
                     transcript(defaultsReport),
                     ""});
    // CR alone ends a line as LF does, with the pipe still open; the CR of a
    // CR LF is no part of the note.
    cases.push_back(
        {"lines ended by CR alone",
         {{firstPrompt, "20\r"}, {prompts[1], "50\r"}, {prompts[2], "5\r"}, {prompts[3], "5\r"}},
         false,
         transcript(defaultsReport),
         ""});
    cases.push_back({"text on a line ended by CR alone",
                     {{firstPrompt, "abc\r"}},
                     false,
                     transcript(shortShaftReport),
                     unreadableNote(size, "abc")});
    cases.push_back({"text on a line ended by CR LF",
                     {{firstPrompt, "abc\r\n"}},
                     false,
                     transcript(shortShaftReport),
                     unreadableNote(size, "abc")});
    // At most a mebibyte of an answer's own text is held, whatever stands
    // before it on its line: these short answers are read whole.
    const std::string mebibyteLess4Blanks((1 << 20) - 4, ' ');
    cases.push_back(
        {"an answer across the line's first mebibyte",
         {{firstPrompt, "20" + mebibyteLess4Blanks + "12345 5 5\n"}},
         false,
         transcript(report("20.000000", "5.000000", "5.000000", "5.000000", "12370.000000")),
         ""});
    cases.push_back({"an answer that ends the line's first mebibyte",
                     {{firstPrompt, "20" + mebibyteLess4Blanks + "50\n5 5\n"}},
                     false,
                     transcript(defaultsReport),
                     ""});
    // An answer of exactly the longest length that is read, led by zeros,
    // and one a byte longer, which is not read.
    const std::string longest = std::string(longestAnswerText - 2, '0') + "12";
    cases.push_back(
        {"an answer of the longest length read",
         {{firstPrompt, longest + "\n"}, {prompts[1], "50 5 5\n"}},
         false,
         transcript(report("12.000000", "5.000000", "5.000000", "5.000000", "75.000000")),
         ""});
    cases.push_back({"an answer a byte longer",
                     {{firstPrompt, "0" + longest + "\n"}},
                     false,
                     transcript(shortShaftReport),
                     unreadableNote(size, std::string(20, '0') + "...")});
    return cases;
}

// The dialogue typed into a terminal: each answer once its prompt is on the
// screen (as the screen shows it: without the trailing blanks, and the S
// with caron left out, whatever the terminal makes of it).
struct TypedAnswer {
    const char* prompt;
    const char* answer;
};

inline const TypedAnswer typedDialogue[] = {{"Velikost trapeznega navoja =", "20"},
                                            {"Dolzina ostalega dela gredi =", "50"},
                                            {"Korak trapeznega navoja =", "5"},
                                            {"tevilo ovojev =", "5"}};

// What a UTF-8 terminal shows once the typed dialogue is answered: the letter
// S with caron in its own encoding, the report and the last line of the keys.
inline const char* const utf8ScreenAfterTyping[] = {
    "\xC5\xA0tevilo ovojev =", "\xC5\xA0tevilo ovojev je = 5.000000", "(H,N) translacija  v z osi"};

// The window after the answers 20 50 5 5, driven from outside.
//
// Keys that turn, scale or move the shaft, pressed one after another from the
// fitted pose: each changes the picture.
inline const char* const poseKeys[] = {"c", "P"};

// Keys and drags of the pointer that do nothing: the pose stays, the program
// goes on.
inline const char* const ignoredKeys[] = {"a", "Escape", "q", "x", "Return", "space", "F1", "Left"};

struct PointerDrag {
    int x, y, x2, y2; // from (x, y) to (x2, y2), in the window
};

inline const PointerDrag ignoredDrags[] = {{100, 100, 300, 350}, {250, 250, 250, 250}};

// Sizes the window is given in turn; each refits the shaft, with the middle of
// the thread at the centre. The last is the first size again, which brings
// the fitted picture back.
struct WindowSize {
    int width, height;
};

inline const WindowSize windowSizes[] = {{400, 300}, {500, 500}};
