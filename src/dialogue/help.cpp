/*
 * Builds the --help text from fixed wording, the dialogue's default values and the key table, and
 * sends it through printConsole to the stream it is given. printHelp sets the order: usage first,
 * then the four values, the keys and the window options. For the keys it calls printKeyList, which
 * goes through viewKeys once for the turns, once for the scales and once per axis for the moves,
 * gathering letters and words with joined before printKeyLine prints each row. Letters, step sizes
 * and defaults are thus read from their own headers, while the prose around them has to be kept in
 * step by hand.
 */
#include "dialogue/console.h"
#include "dialogue/dialogue.h"
#include "key_table/key_table.h"
#include "key_table/key_words.h"

#include <string>

namespace {

// One line of the key list: the letters, then what they do.
void printKeyLine(FILE* out, const std::string& letters, const std::string& what) {
    // Ten is a minimum width, not a limit: "C, V, Z" takes seven characters and gets three spaces,
    // while a longer list would push its description to the right.
    printConsole(out, "  %-10s%s\n", letters.c_str(), what.c_str());
}

std::string joined(const std::string& list, const std::string& item) {
    return list.empty() ? item : list + ", " + item;
}

// The keys of the table, a line for the turns, one for the scales, and one
// for the moves along each axis.
void printKeyList(FILE* out) {
    std::string letters, axes, what;
    for (const ViewKey& k : viewKeys) {
        if (k.change == ViewChange::Turn) {
            letters = joined(letters, std::string(1, k.letter));
            for (int axis = 0; axis < 3; ++axis) {
                // A turn's axis is its nonzero component, so C, V and Z give "x, y, z", in the
                // same order as their letters.
                if (component(k, axis) != 0.0f) {
                    axes = joined(axes, axisName(axis));
                }
            }
        }
    }
    char text[160];
    snprintf(text, sizeof text, "%s za %g stopinj okrog %s osi", turnWord,
             static_cast<double>(turnStep), axes.c_str());
    printKeyLine(out, letters, text);
    letters.clear();
    for (const ViewKey& k : viewKeys) {
        if (k.change == ViewChange::Scale) {
            letters = joined(letters, std::string(1, k.letter));
            // The x factor speaks for all three, which are equal in the table's scale keys. %g
            // also hides the float's rounding, so 1.1f prints as 1.1.
            snprintf(text, sizeof text, "%s za %g", scaleWord(k, Spelling::Ascii),
                     static_cast<double>(k.x));
            what = joined(what, text);
        }
    }
    printKeyLine(out, letters, what);
    for (int axis = 0; axis < 3; ++axis) {
        letters.clear();
        std::string steps;
        for (const ViewKey& k : viewKeys) {
            // A move belongs to the row of the axis it shifts along; for x that picks L and J.
            if (k.change == ViewChange::Move && component(k, axis) != 0.0f) {
                letters = joined(letters, std::string(1, k.letter));
                // The plus flag shows the direction: the x row reads "L, J" and then "+1, -1",
                // letter and step matching by position.
                snprintf(text, sizeof text, "%+g", static_cast<double>(component(k, axis)));
                steps = joined(steps, text);
            }
        }
        printKeyLine(out, letters,
                     std::string(moveWord) + " v " + axisName(axis) + " osi za " + steps);
    }
}

} // namespace

void printHelp(FILE* out) {
    printConsole(out, "navojna-gred - 3D izris gredi s trapeznim navojem\n"
                      "\n"
                      "Uporaba: navojna-gred [moznosti GLUT]\n"
                      "         navojna-gred --help | -h\n"
                      "         navojna-gred --version\n"
                      "\n"
                      "Program na konzoli vprasa za stiri vrednosti, izpise porocilo o merah\n"
                      "gredi in seznam tipk, nato v oknu \"Navojna gred\" pokaze osvetljen\n"
                      "model gredi s trapeznim navojem.\n"
                      "\n"
                      "Vrednosti, po vrsti (v oklepaju privzeta vrednost):\n");
    printConsole(out, "  Velikost trapeznega navoja    zunanji premer navoja (%g)\n",
                 static_cast<double>(defaultThreadSize));
    printConsole(out, "  Dolzina ostalega dela gredi   dolzina gladkega dela za navojem (%g)\n",
                 defaultRestLength);
    printConsole(out, "  Korak trapeznega navoja       korak navoja (%g)\n",
                 static_cast<double>(defaultPitch));
    printConsole(out, "  " S_CARON "tevilo ovojev                stevilo ovojev navoja (%g)\n",
                 static_cast<double>(defaultTurnCount));
    printConsole(out, "Odgovori so lahko v eni vrstici, loceni s presledki. Decimalna mesta loci\n"
                      "s piko (12.5). Neveljaven odgovor ohrani privzeto vrednost; opomba gre na\n"
                      "standardni izhod za napake.\n"
                      "\n"
                      "Tipke v oknu (velike ali male crke):\n");
    printKeyList(out);
    // The text is itself a printf format, so a literal percent sign in it must be doubled. The
    // doubled backslash in the example prints as \n for the shell's printf to turn into the line
    // end.
    printConsole(out,
                 "Sprememba velikosti okna povrne zacetni pogled; zaprtje okna konca program.\n"
                 "\n"
                 "Moznosti GLUT:\n"
                 "  -geometry SxV+X+Y   velikost in polozaj okna (privzeto 500x500)\n"
                 "  -display ZASLON     zaslon X, na katerem se odpre okno\n"
                 "  -iconic             okno se odpre pomanjsano v ikono\n"
                 "  -direct             zahteva neposredno upodabljanje OpenGL\n"
                 "  -indirect           upodabljanje OpenGL prek streznika X\n"
                 "  -gldebug            napake OpenGL gredo na standardni izhod za napake\n"
                 "  -sync               sinhrone zahteve X (za iskanje napak X)\n"
                 "\n"
                 "Primer:\n"
                 "  printf '20 50 5 5\\n' | navojna-gred\n");
}
