#include "keys.h"
#include "scene.h"

#include <GL/glut.h>

int main(int argc, char** argv) {
    glutInitWindowSize(500, 500); // before glutInit, so -geometry overrides it
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DEPTH); // single-buffered RGBA with depth
    glutCreateWindow("Navojna gred");
    initScene(); // the console dialogue runs in here
    glutReshapeFunc(reshapeView);
    glutKeyboardFunc(handleKey);
    glutDisplayFunc(drawScene);
    glutMainLoop(); // closing the window ends the process through exit()
    return 0;
}
