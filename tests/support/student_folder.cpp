/*
 * Both helpers build on studentFolder(), which makes the tree once and keeps the answer, even an
 * empty one after a failure. File system errors come back as empty paths instead of exceptions.
 */
#include "support/student_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string madeRoot; // the temporary folder that holds the student's folders

void removeStudentFolder() {
    std::error_code ignored;
    fs::remove_all(madeRoot, ignored);
}

std::string makeStudentFolder() {
    std::string root = testing::TempDir() + "navojna-XXXXXX";
    // mkdtemp writes the final name over the X's in root itself. madeRoot is set only after it
    // succeeds, and the removal is registered before the subfolders are made, so a half-made tree
    // goes too.
    if (mkdtemp(root.data()) == nullptr) {
        return "";
    }
    madeRoot = root;
    std::atexit(removeStudentFolder);
    // "Moji projekti/Žiga/naloga 3 čšž", the letters in UTF-8.
    const std::string folder =
        root + "/Moji projekti/\xC5\xBDiga/naloga 3 \xC4\x8D\xC5\xA1\xC5\xBE";
    std::error_code failed;
    fs::create_directories(folder, failed);
    return failed ? "" : folder;
}

} // namespace

const std::string& studentFolder() {
    static const std::string folder = makeStudentFolder();
    return folder;
}

std::string copyIntoStudentFolder(const std::string& file) {
    if (studentFolder().empty()) {
        return "";
    }
    const fs::path copy = fs::path(studentFolder()) / fs::path(file).filename();
    std::error_code failed;
    if (!fs::copy_file(file, copy, fs::copy_options::overwrite_existing, failed)) {
        return "";
    }
    const fs::file_status original = fs::status(file, failed);
    // If the mode cannot be read or set, the result is empty although the copied file remains.
    if (!failed) {
        fs::permissions(copy, original.permissions(), failed);
    }
    return failed ? "" : copy.string();
}

std::string linkInStudentFolder(const std::string& target, const std::string& name) {
    if (studentFolder().empty()) {
        return "";
    }
    const fs::path link = fs::path(studentFolder()) / name;
    std::error_code failed;
    // A link cannot be made over an existing name. remove takes away the link, not its target, and
    // the next call overwrites its error.
    fs::remove(link, failed);
    fs::create_directory_symlink(target, link, failed);
    return failed ? "" : link.string();
}
