#pragma once

// Runs the built tumblet-cli as a real process: with its standard input from a file or on a
// pseudo-terminal, its output captured, and signals sent to it as a user or the system would.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct Outcome {
    int exitCode = -1; // -1 when ended by a signal
    int signal = 0;    // the signal that ended it, or 0
    std::string out;
    std::string err;
    off_t inputRead = 0; // how far into its standard input it read
};

inline std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    ::lseek(fd, 0, SEEK_SET);
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

inline void Decode(int status, Outcome& outcome) {
    if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
}

// Polls until done() holds or the limit passes; whether it held.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The child's side: no core files from the signals that the tests send, then tumblet-cli.
[[noreturn]] inline void ExecCli(const std::vector<std::string>& arguments, const char* program = TUMBLET_CLI_PATH) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// A tumblet-cli started in the background with its standard input read from a file (a regular
// file, not a terminal) and its output going to files: reading two pipes in turn could block on a
// full one. prefix, if given, is put before the program, as "setpriv --reuid=...". program:
// tumblet-cli, or a test build of it.
class CliProcess {
public:
    CliProcess(const std::vector<std::string>& arguments, const std::string& input,
               const std::vector<std::string>& prefix = {}, const char* program = TUMBLET_CLI_PATH) {
        in_ = std::tmpfile();
        out_ = std::tmpfile();
        err_ = std::tmpfile();
        std::fputs(input.c_str(), in_);
        std::fflush(in_);
        std::rewind(in_);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fileno(in_), 0);
            ::dup2(fileno(out_), 1);
            ::dup2(fileno(err_), 2);
            if (prefix.empty())
                ExecCli(arguments, program);
            std::vector<std::string> all = prefix;
            all.push_back(program);
            all.insert(all.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv;
            for (auto& a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~CliProcess() {
        if (pid_ > 0 && !finished_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::fclose(in_);
        std::fclose(out_);
        std::fclose(err_);
    }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    void Signal(int signal) const { ::kill(pid_, signal); }
    pid_t Pid() const { return pid_; }
    bool Running() {
        if (finished_)
            return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_)
            return true;
        finished_ = true;
        status_ = status;
        return false;
    }
    // What it has written to standard error so far.
    std::string ErrorsSoFar() const { return ReadAll(fileno(err_)); }

    Outcome Wait() {
        if (!finished_) {
            ::waitpid(pid_, &status_, 0);
            finished_ = true;
        }
        Outcome outcome;
        Decode(status_, outcome);
        outcome.inputRead = ::lseek(fileno(in_), 0, SEEK_CUR);
        outcome.out = ReadAll(fileno(out_));
        outcome.err = ReadAll(fileno(err_));
        return outcome;
    }

private:
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    std::FILE* err_ = nullptr;
    pid_t pid_ = -1;
    bool finished_ = false;
    int status_ = 0;
};

// Whether the process is stopped (by SIGTSTP, SIGSTOP).
inline bool Stopped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'T';
}

inline Outcome RunCli(const std::vector<std::string>& arguments, const std::string& input) {
    return CliProcess(arguments, input).Wait();
}

// A tumblet-cli on a pseudo-terminal of its own, which is its controlling terminal, standard
// output and standard error; standard input too, unless input is given (then read from a file).
// With asJob, a small shell between them puts tumblet-cli in a process group of its own in the
// terminal's foreground, as a shell with job control does, so that it can be stopped (a process
// group whose parent is outside its session ignores stop signals from the terminal).
class PtyProcess {
public:
    // program: tumblet-cli, or a test build of it.
    explicit PtyProcess(const std::vector<std::string>& arguments, std::optional<std::string> input = std::nullopt,
                        bool asJob = false, const char* program = TUMBLET_CLI_PATH) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
            throw std::runtime_error("openpty");
        std::FILE* in = nullptr;
        if (input) {
            in = std::tmpfile();
            std::fputs(input->c_str(), in);
            std::fflush(in);
            std::rewind(in);
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setsid();
            ::ioctl(slave_, TIOCSCTTY, 0);
            ::dup2(in != nullptr ? fileno(in) : slave_, 0);
            ::dup2(slave_, 1);
            ::dup2(slave_, 2);
            ::close(master_);
            if (asJob)
                RunAsJob(arguments);
            ExecCli(arguments, program);
        }
        if (in != nullptr)
            std::fclose(in);
        // The slave stays open here, so that the terminal's settings can be read after the program ends.
    }
    ~PtyProcess() {
        if (!finished_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(master_);
        ::close(slave_);
    }
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    void Type(const std::string& keys) const {
        ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    void Signal(int signal) const { ::kill(pid_, signal); }
    pid_t Pid() const { return pid_; }
    bool EchoOn() const {
        termios settings{};
        ::tcgetattr(slave_, &settings);
        return (settings.c_lflag & ECHO) != 0;
    }

    // The terminal's foreground process group: the program's, or its job's.
    pid_t ForegroundGroup() const { return ::tcgetpgrp(master_); }

    // Reads the screen until it holds text; whether it came.
    bool WaitFor(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (screen_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Drain(50);
        }
        return true;
    }
    const std::string& Screen() const { return screen_; }

    // Waits for the end, keeping the screen read so that the program never blocks on it.
    Outcome Wait() {
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0)
            Drain(20);
        finished_ = true;
        while (Drain(0)) {
        }
        Outcome outcome;
        Decode(status, outcome);
        outcome.out = screen_;
        return outcome;
    }

private:
    // The shell's side: start the job in the foreground, wait for its end and end the same way.
    [[noreturn]] void RunAsJob(const std::vector<std::string>& arguments) {
        const pid_t job = ::fork();
        if (job == 0) {
            ::setpgid(0, 0);
            ::tcsetpgrp(slave_, ::getpgrp());
            ExecCli(arguments);
        }
        ::setpgid(job, job);
        ::tcsetpgrp(slave_, job);
        int status = 0;
        while (::waitpid(job, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(status)) {
            std::signal(WTERMSIG(status), SIG_DFL);
            ::kill(::getpid(), WTERMSIG(status));
        }
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
    }

    // Reads what the terminal shows within timeoutMs; false when nothing came.
    bool Drain(int timeoutMs) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0 || (p.revents & POLLIN) == 0)
            return false;
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        screen_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    bool finished_ = false;
    std::string screen_;
};
