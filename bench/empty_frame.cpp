// The floor for the whole-process figure: a GLUT program that reads one line,
// then opens the same window and draws one frame that only clears.

#include <GL/glut.h>

#include <cstdio>

namespace {

void drawEmpty() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
}

} // namespace

int main(int argc, char** argv) {
    glutInitWindowSize(500, 500);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DEPTH);
    char line[256];
    if (fgets(line, sizeof line, stdin) == nullptr) {
        line[0] = '\0';
    }
    glutCreateWindow("Navojna gred");
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
    glutDisplayFunc(drawEmpty);
    glutMainLoop();
    return 0;
}
