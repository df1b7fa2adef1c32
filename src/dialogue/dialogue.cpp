#include "dialogue/dialogue.h"
#include "dialogue/console.h"
#include "number_read/number_read.h"
#include "platform/console.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t shownTextLength = 20; // of an answer that could not be read

// The dialogue reads its input a line at a time and each number from the line
// it holds. A read by scanf's rules on the stream itself could take a line end
// while it looks for the rest of a word ("n" and Enter) and then wait for the
// next line; on the line it ends with the line.
//
// A line ends with LF, with CR alone (as an old Mac or a serial terminal ends
// it) or with CR LF. Only the CR is taken as the line end: a read that looked
// for an LF after it would wait, on a pipe kept open, for the next line. The
// LF of a CR LF is white space before the next answer, skipped as any other.
//
// Once a read has failed, the text that stopped it is still the next input, so
// every later read would stop at it again. The dialogue then reads no more:
// the prompts follow one another and the values keep their defaults.
struct Reading {
    FILE* in;
    FILE* out;
    FILE* err;
    std::string line; // the rest of the line that answers come from
    bool wholeLine;   // whether line ends with its line end or with the input
    bool stopped;
    bool inputEnded; // EOF was read: nothing more is (Windows would read on after Ctrl-Z)
};

int nextByte(Reading& reading) {
    const int c = reading.inputEnded ? EOF : consoleInputByte(reading.in);
    reading.inputEnded = c == EOF;
    return c;
}

// The C locale's white space, which a read skips before a number.
constexpr const char* blanks = " \t\n\v\f\r";

bool isBlank(int c) {
    return c != '\0' && std::strchr(blanks, c) != nullptr;
}

bool isLineEnd(int c) {
    return c == '\n' || c == '\r';
}

// The most of a line that is held: the longest answer that is read, and one
// byte more, which tells whether an answer of that length ends there.
constexpr std::size_t longestHeld = longestAnswerText + 1;

// Appends the line's next characters to reading.line, up to its line end
// (kept) or until it holds longestHeld.
void readOn(Reading& reading) {
    int c = 0;
    while (reading.line.size() < longestHeld && (c = nextByte(reading)) != EOF) {
        reading.line += static_cast<char>(c);
        if (isLineEnd(c)) {
            break;
        }
    }
    reading.wholeLine = c == EOF || isLineEnd(c);
}

// Makes reading.line begin with the next answer, past the white space before
// it (line ends included, since the read would skip them all the same), and
// hold as much of the answer's line as longestHeld allows. False at the
// end of input.
bool holdNextAnswer(Reading& reading) {
    std::size_t start;
    while ((start = reading.line.find_first_not_of(blanks)) == std::string::npos) {
        reading.line.clear();
        int c;
        while ((c = nextByte(reading)) != EOF && isBlank(c)) {
        }
        if (c == EOF) {
            return false;
        }
        reading.line += static_cast<char>(c);
        reading.wholeLine = false;
    }
    reading.line.erase(0, start);
    if (!reading.wholeLine) {
        readOn(reading);
    }
    return true;
}

// What stood on the answer's line from where the answer began, as the note
// shows it: control and non-ASCII bytes as \xHH, at most shownTextLength
// characters.
std::string typedText(const std::string& typed, bool& decimalComma) {
    decimalComma = typed.size() > 1 && typed[0] == ',' && typed[1] >= '0' && typed[1] <= '9';
    return shownBytes(typed.substr(0, shownTextLength)) +
           (typed.size() > shownTextLength ? "..." : "");
}

void noteUnreadable(Reading& reading, const char* name) {
    std::string typed = reading.line;
    if (reading.wholeLine && !typed.empty() && isLineEnd(typed.back())) {
        typed.pop_back();
    }
    bool decimalComma = false;
    const std::string text = typedText(typed, decimalComma);
    fprintf(reading.err,
            "Odgovora za \"%s\" ni mogoce prebrati: \"%s\"; ta in vse naslednje vrednosti "
            "ostanejo privzete.%s\n",
            name, text.c_str(),
            decimalComma ? " Decimalna mesta loci s piko, na primer 12.5." : "");
    reading.stopped = true; // the default stays
}

// One formatted read per value. The prompt is flushed first so that it is on
// screen, also through a pipe, before the program waits for the answer.
template <typename Value>
void readValue(Reading& reading, const char* name, double limit, Value& field, std::string& typed) {
    fflush(reading.out);
    if (reading.stopped) {
        return;
    }
    if (!holdNextAnswer(reading)) {
        reading.stopped = true; // the end of input: nothing to show
        return;
    }
    Value answer;
    std::size_t taken = 0;
    const int converted = readNumber(reading.line.data(), reading.line.size(), &answer, &taken);
    // A number that runs to the end of as much of its line as is held may go
    // on past it: an answer that long is not read.
    if (converted != 1 || (taken == reading.line.size() && !reading.wholeLine)) {
        noteUnreadable(reading, name);
        return;
    }
    if (std::isfinite(answer) && std::fabs(answer) <= limit) {
        field = answer;
        typed = reading.line.substr(0, taken);
        reading.line.erase(0, taken);
        return;
    }
    reading.line.erase(0, taken);
    fprintf(reading.err, "Vrednost za \"%s\" ni sprejeta (dovoljeno od %.0f do %.0f), velja %f\n",
            name, -limit, limit, static_cast<double>(field));
}

} // namespace

std::string shownBytes(const std::string& bytes) {
    std::string shown;
    for (const char byte : bytes) {
        const unsigned char c = static_cast<unsigned char>(byte);
        if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
            shown += hex;
        } else {
            shown += byte;
        }
    }
    return shown;
}

void printReport(const ShaftDimensions& dims, FILE* out) {
    printConsole(out, "Izbral si: \n\n");
    printConsole(out, "Velikost trapeznega navoja je = %f\n", static_cast<double>(dims.threadSize));
    printConsole(out, "Visina trapeznega navoja h = %f\n", dims.threadDepth + dims.basicDepth);
    printConsole(out, "Korak navoja je = %f\n", static_cast<double>(dims.pitch));
    printConsole(out, S_CARON "tevilo ovojev je = %f\n", static_cast<double>(dims.turnCount));
    printConsole(out, "Skupna dolzina gredi = %f\n", threadLength(dims) + dims.restLength);
    printConsole(out, "Prosta mera nadmera = %f\n\n\n", dims.clearance);
}

void printKeyHelp(FILE* out) {
    // The help leaves out Z, which is bound all the same: this is the list the
    // program has always printed, and users and tests know it byte for byte.
    printConsole(out, "Tipke za manipulacijo objekta \n\n");
    printConsole(out, "(P) povecava \n");
    printConsole(out, "(M) pomanjsava \n");
    printConsole(out, "(C) rotacija okrog x osi \n");
    printConsole(out, "(V) rotacija okrog y osi \n");
    printConsole(out, "(L,J) translacija  v x osi \n");
    printConsole(out, "(U,K) translacija  v y osi \n");
    printConsole(out, "(H,N) translacija  v z osi \n");
}

TypedAnswers askShaftParameters(ShaftDimensions& dims, FILE* in, FILE* out, FILE* err,
                                void (*firstAnswerAwaited)(FILE* in)) {
    float threadSize = defaultThreadSize;
    double restLength = defaultRestLength;
    float pitch = defaultPitch;
    float turnCount = defaultTurnCount;
    TypedAnswers answered;

    printConsole(out, "Dobrodosli v programu za 3D izris trapezne navojne gredi   \n");
    printConsole(out, "Podaj naslednje podatke za izris gredi\n");

    startConsoleInput(in);
    Reading reading{in, out, err, {}, true, false, false};
    printConsole(out, "Velikost trapeznega navoja =  \n");
    if (firstAnswerAwaited != nullptr) {
        fflush(out);
        firstAnswerAwaited(in);
    }
    readValue(reading, "Velikost trapeznega navoja", maxLength, threadSize, answered[0]);
    printConsole(out, "Dolzina ostalega dela gredi =  \n");
    readValue(reading, "Dolzina ostalega dela gredi", maxLength, restLength, answered[1]);
    printConsole(out, "Korak trapeznega navoja = \n");
    readValue(reading, "Korak trapeznega navoja", maxLength, pitch, answered[2]);
    printConsole(out, S_CARON "tevilo ovojev = \n\n");
    readValue(reading, "Stevilo ovojev", maxTurnCount, turnCount, answered[3]);

    dims = dimensionsFor(threadSize, restLength, pitch, turnCount);
    printReport(dims, out);
    printKeyHelp(out);
    fflush(out);
    return answered;
}
