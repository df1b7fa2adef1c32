#include "view/scene.h"
#include "view/camera.h"

#include <GL/glu.h>
#include <GL/glut.h>

GLuint shaftList;

namespace {

const ShaftDimensions* fittedDimensions;   // set by initScene, before any callback
void (*shaftFill)(const ShaftDimensions&); // initScene's fillList

void compileShaftList() {
    glNewList(shaftList, GL_COMPILE);
    shaftFill(*fittedDimensions);
    glEndList();
}

const GLfloat materialDiffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
const GLfloat materialSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat materialShininess[] = {100.0f};

} // namespace

void setSceneState() {
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, materialDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, materialSpecular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, materialShininess);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_AUTO_NORMAL); // acts on evaluators only, which we do not use: kept as set up
    glEnable(GL_NORMALIZE);   // the strips' normals are not unit length
}

void initScene(void (*fillList)(const ShaftDimensions&), const ShaftDimensions& fitted) {
    fittedDimensions = &fitted;
    shaftFill = fillList;
    setSceneState();

    shaftList = glGenLists(1);
    compileShaftList();
}

void compileShaftListAgain() {
    if (shaftFill != nullptr) {
        compileShaftList();
    }
}

const ShaftDimensions& sampleShaft() {
    static const ShaftDimensions sample =
        dimensionsFor(defaultThreadSize, defaultRestLength, defaultPitch, 0.1f);
    return sample;
}

void drawScene() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glCallList(shaftList);
    glPopMatrix();
    glFlush(); // single-buffered: no swap
}

void reshapeView(int width, int height) {
    const int viewHeight = height > 0 ? height : 1; // a collapsed window has no aspect
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, static_cast<double>(width) / viewHeight, nearPlane, farPlane);

    // Rebuilt from identity: a resize discards whatever the keys did.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eyePosition[0], eyePosition[1], eyePosition[2], 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    const ShaftDimensions& d = *fittedDimensions;
    const float scale = fitScale(d);
    glScalef(scale, scale, scale);
    glTranslatef(0.0f, 0.0f, -d.turnCount * d.pitch * 0.5f);
    glutPostRedisplay();
}
