/*
 * Replaces a file's content in one step by way of a temporary neighbour. The text is written
 * there, given its permissions, flushed and closed, and only then renamed over the target, so the
 * order of the calls is what protects the old content. Failures after the temporary file exists go
 * through one lambda that removes it.
 */
#include "features/edf/HevKrEDFWriteFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Fail(std::string* error, const std::string& what, int code) {
    if (error != nullptr) {
        *error = what + ": " + std::strerror(code);
    }
    return false;
}

mode_t NewFileMode() {
    // umask() can be read only by setting it, so the old value is put back at once. A mask of 022
    // gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool HevKrEDFWriteWholeFile(const std::string& path, const std::string& text, std::string* error) {
    if (path.empty()) {
        return Fail(error, "no file name", ENOENT);
    }
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    // The same folder keeps the rename within one file system. For "out.edf" the pattern is
    // ".out.edf.XXXXXX"; mkstemp overwrites the X's in place, hence the writable copy ending in a
    // null.
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return Fail(error, "cannot create a file in " + folder.string(), errno);
    }
    const std::string temp(name.data());
    auto abandon = [&](const std::string& what, int code) {
        ::unlink(temp.c_str());
        return Fail(error, what, code);
    };
    struct stat existing;
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
                            ? (existing.st_mode & 07777)
                            : NewFileMode();
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int code = errno;
            ::close(fd);
            return abandon("cannot write " + path, code);
        }
        // write() may take only part of the data, so the loop goes on from the first byte not yet
        // written.
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // mkstemp creates the file for its owner alone, so the mode is set explicitly.
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        return abandon("cannot write " + path, code);
    }
    if (::close(fd) != 0) {
        return abandon("cannot close " + path, errno);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return abandon("cannot replace " + path, errno);
    }
    return true;
}
