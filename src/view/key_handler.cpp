#include "view/key_handler.h"

#include "key_table/key_table.h"

#include <GL/glut.h>

#include <cctype>

// Each key multiplies one transform into the modelview matrix, in the model's
// own frame; a resize restores the fitted pose.
void handleKey(unsigned char key, int, int) {
    const int letter = std::toupper(key);
    for (const ViewKey& k : viewKeys) {
        if (k.letter != letter) {
            continue;
        }
        switch (k.change) {
        case ViewChange::Turn:
            glRotatef(turnStep, k.x, k.y, k.z);
            break;
        case ViewChange::Scale:
            glScalef(k.x, k.y, k.z);
            break;
        case ViewChange::Move:
            glTranslatef(k.x, k.y, k.z);
            break;
        }
        glutPostRedisplay();
        return;
    }
    // unbound: no change, no redraw
}
