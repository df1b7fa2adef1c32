#pragma once

// What the dialogue prints, byte for byte, for building expected transcripts.

#include <string>

inline const std::string greeting = "Dobrodosli v programu za 3D izris trapezne navojne gredi   \n"
                                    "Podaj naslednje podatke za izris gredi\n";
inline const std::string prompts[] = {"Velikost trapeznega navoja =  \n",
                                      "Dolzina ostalega dela gredi =  \n",
                                      "Korak trapeznega navoja = \n", "\x8Atevilo ovojev = \n\n"};
inline const std::string keyHelp = "Tipke za manipulacijo objekta \n\n"
                                   "(P) povecava \n"
                                   "(M) pomanjsava \n"
                                   "(C) rotacija okrog x osi \n"
                                   "(V) rotacija okrog y osi \n"
                                   "(L,J) translacija  v x osi \n"
                                   "(U,K) translacija  v y osi \n"
                                   "(H,N) translacija  v z osi \n";

inline std::string report(const char* size, const char* height, const char* pitch,
                          const char* turns, const char* total) {
    return std::string("Izbral si: \n\n") + "Velikost trapeznega navoja je = " + size + "\n" +
           "Visina trapeznega navoja h = " + height + "\n" + "Korak navoja je = " + pitch + "\n" +
           "\x8Atevilo ovojev je = " + turns + "\n" + "Skupna dolzina gredi = " + total + "\n" +
           "Prosta mera nadmera = 0.000000\n\n\n";
}

inline std::string transcript(const std::string& reportText) {
    return greeting + prompts[0] + prompts[1] + prompts[2] + prompts[3] + reportText + keyHelp;
}

// The report for the answers 20 50 5 5, and for the defaults with a rest
// length of 0 (what is left when the answers stop early).
inline const std::string defaultsReport =
    report("20.000000", "5.000000", "5.000000", "5.000000", "75.000000");
inline const std::string shortShaftReport =
    report("20.000000", "5.000000", "5.000000", "5.000000", "25.000000");

// The note on stderr for an answer that could not be read.
inline std::string unreadableNote(const char* value, const std::string& text,
                                  bool decimalComma = false) {
    return std::string("Odgovora za \"") + value + "\" ni mogoce prebrati: \"" + text +
           "\"; ta in vse naslednje vrednosti ostanejo privzete." +
           (decimalComma ? " Decimalna mesta loci s piko, na primer 12.5." : "") + "\n";
}

// The note on stderr for an answer that was read but is not accepted: the
// limit of its range and the value it keeps.
inline std::string refusedNote(const char* value, const char* limit, const char* kept) {
    return std::string("Vrednost za \"") + value + "\" ni sprejeta (dovoljeno od -" + limit +
           " do " + limit + "), velja " + kept + "\n";
}

// The first line of --help.
inline const std::string helpTitle = "navojna-gred - 3D izris gredi s trapeznim navojem";
