#include "dialogue/dialogue.h"
#include "dialogue/console.h"
#include "number_read/number_read.h"

#include <cctype>
#include <cmath>
#include <string>

namespace {

constexpr std::size_t shownTextLength = 20; // of an answer that could not be read

// Once a read has failed, the text that stopped it is still the next input, so
// every later read would stop at it again. The dialogue then reads no more:
// the prompts follow one another and the values keep their defaults.
struct Reading {
    FILE* in;
    FILE* out;
    FILE* err;
    bool stopped;
};

// Whether a formatted read takes c as the first character of a number: a
// sign, a digit, a point, or the start of inf or nan. A read that fails after
// such a character has taken it from the input.
bool startsNumber(int c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'i' || c == 'I' ||
           c == 'n' || c == 'N';
}

// The text of the failed answer as typed, for the note: its first character
// (when the read took it) and the rest of its line, control and non-ASCII bytes
// as \xHH, at most shownTextLength characters. It reads only up to the end of
// that line, which a terminal has delivered already. When the read took more
// than one character ("-." of "-.x", "no" of "nope"), those after the first
// are gone: a read by scanf's rules does not give them back.
std::string typedText(FILE* in, int first, bool& decimalComma) {
    std::string typed;
    if (startsNumber(first)) {
        typed += static_cast<char>(first);
    }
    for (int c; typed.size() <= shownTextLength && (c = fgetc(in)) != EOF;) {
        if (c == '\n') {
            ungetc(c, in);
            break;
        }
        typed += static_cast<char>(c);
    }
    decimalComma = typed.size() > 1 && typed[0] == ',' && typed[1] >= '0' && typed[1] <= '9';
    return shownBytes(typed.substr(0, shownTextLength)) +
           (typed.size() > shownTextLength ? "..." : "");
}

void noteUnreadable(Reading& reading, const char* name, int first) {
    bool decimalComma = false;
    const std::string text = typedText(reading.in, first, decimalComma);
    fprintf(reading.err,
            "Odgovora za \"%s\" ni mogoce prebrati: \"%s\"; ta in vse naslednje vrednosti "
            "ostanejo privzete.%s\n",
            name, text.c_str(),
            decimalComma ? " Decimalna mesta loci s piko, na primer 12.5." : "");
}

// One formatted read per value. The prompt is flushed first so that it is on
// screen, also through a pipe, before the program waits for the answer.
template <typename Value>
void readValue(Reading& reading, const char* name, double limit, Value& field) {
    fflush(reading.out);
    if (reading.stopped) {
        return;
    }
    // The read skips white space first; skipping it here, the same way, shows
    // the character the answer begins with, for the note.
    int first;
    while ((first = fgetc(reading.in)) != EOF && isspace(first)) {
    }
    if (first != EOF) {
        ungetc(first, reading.in);
    }
    Value answer;
    const int converted = readNumber(reading.in, &answer);
    if (converted != 1) {
        reading.stopped = true; // the default stays
        if (converted == 0) {
            noteUnreadable(reading, name, first); // at the end of input there is nothing to show
        }
        return;
    }
    if (std::isfinite(answer) && std::fabs(answer) <= limit) {
        field = answer;
        return;
    }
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

void askShaftParameters(ShaftDimensions& dims, FILE* in, FILE* out, FILE* err) {
    dims.threadSize = defaultThreadSize;
    dims.restLength = defaultRestLength;
    dims.pitch = defaultPitch;
    dims.turnCount = defaultTurnCount;

    printConsole(out, "Dobrodosli v programu za 3D izris trapezne navojne gredi   \n");
    printConsole(out, "Podaj naslednje podatke za izris gredi\n");

    Reading reading{in, out, err, false};
    printConsole(out, "Velikost trapeznega navoja =  \n");
    readValue(reading, "Velikost trapeznega navoja", maxLength, dims.threadSize);
    printConsole(out, "Dolzina ostalega dela gredi =  \n");
    readValue(reading, "Dolzina ostalega dela gredi", maxLength, dims.restLength);
    printConsole(out, "Korak trapeznega navoja = \n");
    readValue(reading, "Korak trapeznega navoja", maxLength, dims.pitch);
    printConsole(out, S_CARON "tevilo ovojev = \n\n");
    readValue(reading, "Stevilo ovojev", maxTurnCount, dims.turnCount);

    deriveDimensions(dims);
    printReport(dims, out);
    printKeyHelp(out);
    fflush(out);
}
