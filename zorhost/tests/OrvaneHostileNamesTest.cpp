// zorhost under X (xvfb-run) given file names a user's disk may hold: names
// that are not UTF-8 open the file they name and save back under the same
// bytes; names with control sequences never reach the terminal or the
// history raw; a pipe as a macro ends the run at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QProcess>

namespace {

namespace fs = std::filesystem;

struct RawRun {
    int exitCode = -1;
    bool finished = false;
    double seconds = 0.0;
    std::string out;
    std::string err;
};

// Runs zorhost under xvfb-run with the arguments as bytes (no text
// conversion on the way), at most `limit` seconds.
RawRun RunBytesOnce(const std::vector<std::string>& args, double limit)
{
    RawRun r;
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return r;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        // Only 1 and 2 reach the pipes: the X server started by xvfb-run
        // must not hold them too.
        ::close(out[1]);
        ::close(err[1]);
        ::setpgid(0, 0);
        ::unsetenv("QT_QPA_PLATFORM");
        std::vector<std::string> all = {"xvfb-run", "-a", ZH_ZORHOST_EXE};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp("xvfb-run", argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    char buffer[65536];
    // The run ends when xvfb-run does: an X server it leaves behind (its
    // clean-up can fail on a busy machine) may hold the pipes open for ever.
    bool exited = false;
    int status = 0;
    while (open > 0) {
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (spent > limit) break;
        if (!exited && ::waitpid(child, &status, WNOHANG) == child) exited = true;
        if (::poll(fds, 2, exited ? 0 : 200) <= 0) {
            if (exited) break;
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? r.out : r.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    if (!exited && open == 0) {
        ::waitpid(child, &status, 0);
        exited = true;
    }
    if (exited) {
        r.finished = true;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Whatever is left of the run's process group (a stray X server) goes.
    ::kill(-child, SIGKILL);
    if (!exited) ::waitpid(child, &status, 0);
    for (auto& f : fds) {
        if (f.fd >= 0) ::close(f.fd);
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

// zorhost under xvfb-run. xvfb-run itself can fail on a busy machine, most
// often removing its own temporary folder (it then answers 5 and leaves its
// X server running; its message may not reach us before the pipes close).
// zorhost answers only 0, 1 or 2, so a run ending with any other code says
// nothing of zorhost, and is made again.
RawRun RunBytes(const std::vector<std::string>& args, double limit = 90.0)
{
    RawRun r;
    for (int attempt = 0; attempt < 3; ++attempt) {
        r = RunBytesOnce(args, limit);
        const bool xvfbRunFailed = r.finished && r.exitCode > 2;
        if (!xvfbRunFailed) break;
    }
    return r;
}

// No byte below 0x20 but the line feed ending a line, no DEL, no C1
// control in its UTF-8 form.
void ExpectNoControlBytes(const std::string& text, const char* stream)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        EXPECT_FALSE((c < 0x20 && c != '\n') || c == 0x7F) << stream << " byte " << i << ": " << text;
        if (c == 0xC2 && i + 1 < text.size()) {
            const unsigned char d = static_cast<unsigned char>(text[i + 1]);
            EXPECT_FALSE(d >= 0x80 && d <= 0x9F) << stream << " byte " << i << ": " << text;
        }
    }
}

std::string Bytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class HostileNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("zh_hostile_names_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_demo = m_dir / "demo.zh3dm";
        QProcess writer;
        writer.start(ZH_WRITE_DEMO, {QString::fromStdString(m_demo.string())});
        ASSERT_TRUE(writer.waitForFinished(60000) && writer.exitCode() == 0);
        ASSERT_TRUE(fs::is_regular_file(m_demo));
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
    fs::path m_demo;
};

TEST_F(HostileNames, ANameThatIsNotUtf8OpensAndSavesBackUnderTheSameBytes)
{
    const std::string name = "we\nird\xff\xfe.zh3dm";
    const fs::path model = m_dir / name;
    fs::copy_file(m_demo, model);
    // An old time: the save must give it a new one.
    fs::last_write_time(model, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
    const auto before = fs::last_write_time(model);
    const fs::path script = m_dir / "save.zhm";
    std::ofstream(script) << "!_Save\n";
    const RawRun r = RunBytes({"--no-plugin", "--script", script.string(), "--exit-after-script", model.string()});
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    // Saved where it was read, under the very bytes; no other model appeared.
    EXPECT_GT(fs::last_write_time(model), before);
    std::vector<std::string> models;
    for (const auto& e : fs::directory_iterator(m_dir)) {
        if (e.path().extension() == ".zh3dm") models.push_back(e.path().filename().string());
    }
    std::sort(models.begin(), models.end());
    EXPECT_EQ(models, (std::vector<std::string>{"demo.zh3dm", name}));
    EXPECT_EQ(Bytes(model).substr(0, 4), std::string("\x89ZHD", 4));
    // The model of the command line tells its progress in the history as an
    // open in a macro does: eleven lines, its name escaped.
    const std::string shown = m_dir.string() + "/we\\x0Aird\\xFF\\xFE.zh3dm";
    EXPECT_EQ(Count(r.out, "Reading \"" + shown + "\" "), 11u) << r.out;
    EXPECT_NE(r.out.find("Reading \"" + shown + "\" 100 %\n"), std::string::npos) << r.out;
    ExpectNoControlBytes(r.err, "stderr");
    ExpectNoControlBytes(r.out, "stdout");
}

TEST_F(HostileNames, EveryMessageThatNamesAFileEscapesIt)
{
    // A damaged model (cut short) under names that would colour the
    // terminal, clear it or split a message. A macro line holds no control
    // character below 0x20 (the line is refused, its text shown escaped):
    // there the names carry C1 controls and a direction override, the
    // command line carries ESC and newlines.
    const std::string demo = Bytes(m_demo);
    const std::string cut = demo.substr(0, demo.size() - 40);
    const std::string c1 = "c1\xc2\x9b" "31m\xc2\x9d" "0;T.zh3dm";
    const std::string bidi = "bidi\xe2\x80\xae" "mhz3.exe.zh3dm";
    const std::string model = "new\nline\x1b[2J\x1b]0;TITLE\x07.zh3dm";
    for (const std::string& n : {c1, bidi, model}) {
        std::ofstream(m_dir / n, std::ios::binary) << cut;
    }
    fs::create_directories(m_dir / ("folder\xc2\x9b" "5m.zh3dm"));
    ASSERT_EQ(::mkfifo((m_dir / "pipe\xc2\x9b" "7m.zhm").c_str(), 0600), 0);
    const std::string d = m_dir.string();
    std::string macro;
    // A damaged file's box is answered No: the open model is kept.
    macro += "!_Open \"" + d + "/" + c1 + "\"\nanswer No\n";
    macro += "!_Open \"" + d + "/" + bidi + "\"\nanswer No\n";
    macro += "!_Open \"" + d + "/folder\xc2\x9b" "5m.zh3dm\"\n";
    macro += "!_SaveAs \"" + d + "/none\xc2\x9b" "1m/x.zh3dm\"\n";
    macro += "!_SaveAs \"" + d + "/folder\xc2\x9b" "5m.zh3dm\"\n";
    macro += "!_Import \"" + d + "/missing\xc2\x9b" "2J.zh3dm\"\n";
    macro += "!_Import \"" + d + "/" + c1 + "\"\n";
    macro += "_ReadCommandFile \"" + d + "/pipe\xc2\x9b" "7m.zhm\"\n";
    macro += "_ReadCommandFile \"" + d + "/absent\xc2\x9b" "1m.zhm\"\n";
    macro += "!_Open \"" + d + "/esc\x1b[31mred\x1b]0;TITLE\x07.zh3dm\"\n";
    const fs::path script = m_dir / "names\x1b[4m\n.zhm";
    std::ofstream(script, std::ios::binary) << macro;
    const RawRun r = RunBytes({"--no-plugin", "--script", script.string(), "--exit-after-script",
                               (m_dir / model).string()});
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.exitCode, 1) << r.err;
    ExpectNoControlBytes(r.err, "stderr");
    ExpectNoControlBytes(r.out, "stdout");
    const std::string all = r.err + r.out;
    const std::string shownModel = d + "/new\\x0Aline\\x1B[2J\\x1B]0;TITLE\\x07.zh3dm";
    const std::string shownC1 = d + "/c1\\x9B31m\\x9D0;T.zh3dm";
    // Each message is there, its name escaped.
    const std::vector<std::string> messages = {
        "zorhost: " + shownModel + ": file truncated",
        "zorhost: \"" + shownModel + "\" cannot be opened",
        "Reading \"" + shownModel + "\" 50 %",
        "zorhost: the script \"" + d + "/names\\x1B[4m\\x0A.zhm\" failed",
        "Open: \"" + shownC1 + "\" does not read whole",
        "The file \"" + shownC1 + "\" does not read whole:",
        "Reading \"" + shownC1 + "\" 50 %",
        "Open: \"" + d + "/bidi\\u202Emhz3.exe.zh3dm\" does not read whole",
        "cannot open " + d + "/folder\\x9B5m.zh3dm: a folder, not a file",
        "SaveAs: cannot create " + d + "/none\\x9B1m/x.zh3dm.tmp-",
        "cannot save to " + d + "/folder\\x9B5m.zh3dm: a folder, not a file",
        "Import: \"" + d + "/missing\\x9B2J.zh3dm\" is no file to read (No such file or directory)",
        "Import: \"" + shownC1 + "\"",
        "pipe\\x9B7m.zhm: not a regular file (a device, pipe or socket); not run",
        "absent\\x9B1m.zhm: cannot read the macro file (no such file)",
        "esc\\x1B[31mred\\x1B]0;TITLE\\x07.zh3dm",
        "control character in the line",
        // The macro's lines as echoed to the history.
        "Command: !_Open \"" + shownC1 + "\"",
    };
    for (const std::string& said : messages) {
        EXPECT_NE(all.find(said), std::string::npos) << said << "\n" << all;
    }
}

TEST_F(HostileNames, APipeAsAMacroEndsTheRunWithinItsLimit)
{
    const fs::path fifo = m_dir / "fifo.zhm";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path reads = m_dir / "reads.zhm";
    std::ofstream(reads) << "_ReadCommandFile \"" << fifo.string() << "\"\n";
    struct Form {
        const char* what;
        fs::path script;
        const char* said;
    };
    for (const Form& f : {Form{"the script itself", fifo, "is not a regular file (a device, pipe or socket)"},
                          Form{"a script that reads it", reads, "not a regular file (a device, pipe or socket)"}}) {
        SCOPED_TRACE(f.what);
        const RawRun r = RunBytes({"--no-plugin", "--script", f.script.string(), "--exit-after-script", "--time-limit",
                                "20", m_demo.string()},
                               40.0);
        ASSERT_TRUE(r.finished) << r.err;
        EXPECT_LT(r.seconds, 20.0);
        EXPECT_EQ(r.exitCode, 1) << r.err << r.out;
        EXPECT_NE((r.err + r.out).find(f.said), std::string::npos) << r.err << r.out;
        EXPECT_EQ((r.err + r.out).find("time limit"), std::string::npos) << r.err;
    }
}

}  // namespace
