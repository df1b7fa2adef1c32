#pragma once

// A folder like a student's ("Moji projekti/Žiga/naloga 3"), for the tests
// that hand a program's path on through a shell, ld.so or Wine: each of those
// may split a path at its blanks or mangle its letters, where exec and fopen
// take any bytes. Such a test starts its programs from a copy in this folder,
// so that it fails where a path is not passed on whole, wherever the clone
// itself lives.

#include <string>

// The folder: under testing::TempDir(), its path with blanks and the letters
// ž, č and š (UTF-8, as a file manager names them). Made at the first call and
// removed when the test program ends; empty when it could not be made.
const std::string& studentFolder();

// A copy of file in studentFolder() under its own name, with its mode (a
// program stays executable); its path, or empty when it could not be made.
std::string copyIntoStudentFolder(const std::string& file);

// A symbolic link named name in studentFolder() to target (a folder such as
// Wine's prefix); its path, or empty when it could not be made.
std::string linkInStudentFolder(const std::string& target, const std::string& name);
