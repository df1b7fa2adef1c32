#include "view/keys.h"

#include <GL/glut.h>

#include <cctype>

namespace {

constexpr float turnStep = 10.0f; // degrees
constexpr float enlarge = 1.1f;
constexpr float shrink = 0.9f; // not 1/1.1: P then M leaves 0.99
constexpr float moveStep = 1.0f;

} // namespace

// Each key multiplies one transform into the modelview matrix, in the model's
// own frame; a resize restores the fitted pose.
void handleKey(unsigned char key, int, int) {
    switch (std::toupper(key)) {
    case 'C':
        glRotatef(turnStep, 1.0f, 0.0f, 0.0f);
        break;
    case 'V':
        glRotatef(turnStep, 0.0f, 1.0f, 0.0f);
        break;
    case 'Z':
        glRotatef(turnStep, 0.0f, 0.0f, 1.0f);
        break;
    case 'P':
        glScalef(enlarge, enlarge, enlarge);
        break;
    case 'M':
        glScalef(shrink, shrink, shrink);
        break;
    case 'L':
        glTranslatef(moveStep, 0.0f, 0.0f);
        break;
    case 'J':
        glTranslatef(-moveStep, 0.0f, 0.0f);
        break;
    case 'U':
        glTranslatef(0.0f, moveStep, 0.0f);
        break;
    case 'K':
        glTranslatef(0.0f, -moveStep, 0.0f);
        break;
    case 'H':
        glTranslatef(0.0f, 0.0f, moveStep);
        break;
    case 'N':
        glTranslatef(0.0f, 0.0f, -moveStep);
        break;
    default:
        return; // unbound: no change, no redraw
    }
    glutPostRedisplay();
}
