/*
 * Writes the usage text to the stream it is given, reading no answers and touching no shaft
 * record. Two long pieces of fixed text frame one line per value, and those lines take their
 * figures from default constants. Each piece goes through printConsole, which formats it and
 * adapts the caron letter to a terminal.
 */
#include "app/dialogue/console.h"
#include "app/dialogue/dialogue.h"

// Even a piece without arguments is a printf format, so a percent sign added to the text must be
// doubled.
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
    // %g drops trailing zeros: 20 shows as 20, 12.5 as 12.5.
    printConsole(out, "  Velikost trapeznega navoja    zunanji premer navoja (%g)\n",
                 static_cast<double>(defaultThreadSize));
    printConsole(out, "  Dolzina ostalega dela gredi   dolzina gladkega dela za navojem (%g)\n",
                 defaultRestLength);
    printConsole(out, "  Korak trapeznega navoja       korak navoja (%g)\n",
                 static_cast<double>(defaultPitch));
    // A pipe or file gets the letter as a single byte; a terminal gets it converted, or a plain S
    // where the conversion fails.
    printConsole(out, "  " S_CARON "tevilo ovojev                stevilo ovojev navoja (%g)\n",
                 static_cast<double>(defaultTurnCount));
    // The steps and 500x500 are typed in by hand, so a change to windowSide in main.cpp must be
    // repeated here. The example answers in the order listed above: size 20, plain part 50, pitch
    // 5, 5 turns, a shaft 5 * 5 + 50 = 75 long.
    printConsole(out,
                 "Odgovori so lahko v eni vrstici, loceni s presledki. Decimalna mesta loci\n"
                 "s piko (12.5). Neveljaven odgovor ohrani privzeto vrednost; opomba gre na\n"
                 "standardni izhod za napake.\n"
                 "\n"
                 "Tipke v oknu (velike ali male crke):\n"
                 "  C, V, Z   rotacija za 10 stopinj okrog x, y, z osi\n"
                 "  P, M      povecava za 1.1, pomanjsava za 0.9\n"
                 "  L, J      translacija v x osi za +1, -1\n"
                 "  U, K      translacija v y osi za +1, -1\n"
                 "  H, N      translacija v z osi za +1, -1\n"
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
