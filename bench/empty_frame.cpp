// The floor for the whole-process figures: a GLUT program that opens the
// display, greets and prompts as the program does, reads four numbers, then
// opens the same window and draws one frame that only clears.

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
    fputs("Dobrodosli v programu za 3D izris trapezne navojne gredi   \n"
          "Podaj naslednje podatke za izris gredi\n",
          stdout);
    const char* prompts[] = {"Velikost trapeznega navoja =  \n",
                             "Dolzina ostalega dela gredi =  \n", "Korak trapeznega navoja = \n",
                             "\x8Atevilo ovojev = \n\n"};
    for (const char* prompt : prompts) {
        fputs(prompt, stdout);
        fflush(stdout);
        float value = 0;
        if (scanf("%f", &value) != 1) {
            break;
        }
    }
    glutCreateWindow("Navojna gred");
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
    glutDisplayFunc(drawEmpty);
    glutMainLoop();
    return 0;
}
