#include "dialogue.h"

#include <cmath>

namespace {

// Console text is Windows-1250: 0x8A is the letter S with caron.
#define S_CARON "\x8A"

// One formatted read per value. The prompt is flushed first so that it is on
// screen, also through a pipe, before the program waits for the answer.
template <typename Value>
void readValue(FILE* in, FILE* out, FILE* err, const char* format, const char* name, double limit,
               Value& field) {
    fflush(out);
    Value answer;
    if (fscanf(in, format, &answer) != 1) {
        return; // nothing read: the default stays, the offending text stays unread
    }
    if (std::isfinite(answer) && std::fabs(answer) <= limit) {
        field = answer;
        return;
    }
    fprintf(err, "Vrednost za \"%s\" ni sprejeta (dovoljeno od %.0f do %.0f), velja %f\n", name,
            -limit, limit, static_cast<double>(field));
}

} // namespace

void askShaftParameters(ShaftDimensions& dims, FILE* in, FILE* out, FILE* err) {
    dims.threadSize = 20.0f;
    dims.restLength = 0.0; // left in place when its answer is missing or refused
    dims.pitch = 5.0f;
    dims.turnCount = 5.0f;

    fprintf(out, "Dobrodosli v programu za 3D izris trapezne navojne gredi   \n");
    fprintf(out, "Podaj naslednje podatke za izris gredi\n");

    fprintf(out, "Velikost trapeznega navoja =  \n");
    readValue(in, out, err, "%f", "Velikost trapeznega navoja", maxLength, dims.threadSize);
    fprintf(out, "Dolzina ostalega dela gredi =  \n");
    readValue(in, out, err, "%lf", "Dolzina ostalega dela gredi", maxLength, dims.restLength);
    fprintf(out, "Korak trapeznega navoja = \n");
    readValue(in, out, err, "%f", "Korak trapeznega navoja", maxLength, dims.pitch);
    fprintf(out, S_CARON "tevilo ovojev = \n\n");
    readValue(in, out, err, "%f", "Stevilo ovojev", maxTurnCount, dims.turnCount);

    dims.clearance = 0.0;
    dims.angleStep = 0.1;
    dims.basicDepth = 0.5 * dims.pitch;
    dims.threadDepth = dims.basicDepth + dims.clearance;
    dims.outerRadius = 0.5 * dims.threadSize;
    dims.rootRadius = dims.outerRadius - dims.threadDepth;
    dims.flankOffset = (dims.threadSize - 2 * dims.rootRadius) * 0.0 * 0.5;
    dims.flatWidth = (dims.pitch - 2 * dims.flankOffset) * 0.5;
    dims.doublePitch = 2 * dims.pitch;
    dims.chamferSize = 2.0;

    const double threadLength = static_cast<double>(dims.turnCount) * dims.pitch;
    fprintf(out, "Izbral si: \n\n");
    fprintf(out, "Velikost trapeznega navoja je = %f\n", static_cast<double>(dims.threadSize));
    fprintf(out, "Visina trapeznega navoja h = %f\n", dims.threadDepth + dims.basicDepth);
    fprintf(out, "Korak navoja je = %f\n", static_cast<double>(dims.pitch));
    fprintf(out, S_CARON "tevilo ovojev je = %f\n", static_cast<double>(dims.turnCount));
    fprintf(out, "Skupna dolzina gredi = %f\n", threadLength + dims.restLength);
    fprintf(out, "Prosta mera nadmera = %f\n\n\n", dims.clearance);

    fprintf(out, "Tipke za manipulacijo objekta \n\n");
    fprintf(out, "(P) povecava \n");
    fprintf(out, "(M) pomanjsava \n");
    fprintf(out, "(C) rotacija okrog x osi \n");
    fprintf(out, "(V) rotacija okrog y osi \n");
    fprintf(out, "(L,J) translacija  v x osi \n");
    fprintf(out, "(U,K) translacija  v y osi \n");
    fprintf(out, "(H,N) translacija  v z osi \n");
    fflush(out);
}
