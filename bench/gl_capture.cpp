/*
 * Each function appends one record to a shared list, so the records keep the order of the calls.
 * Nothing here empties the list: a second capture adds to the first.
 */
#include "gl_capture.h"

std::vector<CapturedCall> capturedCalls;

extern "C" {
void captureBegin(GLenum mode) {
    capturedCalls.push_back({CapturedCall::Begin, mode, 0, 0, 0});
}
void captureEnd() {
    capturedCalls.push_back({CapturedCall::End, 0, 0, 0, 0});
}
// The flag travels in the mode field, so kind must be read first.
void captureEdgeFlag(GLboolean flag) {
    capturedCalls.push_back({CapturedCall::EdgeFlag, flag, 0, 0, 0});
}
void captureNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    capturedCalls.push_back({CapturedCall::Normal, 0, x, y, z});
}
void captureColor3f(GLfloat x, GLfloat y, GLfloat z) {
    capturedCalls.push_back({CapturedCall::Color, 0, x, y, z});
}
void captureVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    capturedCalls.push_back({CapturedCall::Vertex, 0, x, y, z});
}
}
