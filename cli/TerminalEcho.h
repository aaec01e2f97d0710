#pragma once

// Turns a terminal's echo off while it lives, for typing the key unseen, and gives the terminal
// back as it was on every way out: the normal one, and SIGINT, SIGQUIT, SIGTERM, SIGHUP and SIGTSTP,
// which then take their usual effect. After a stop, echo goes off again when the program goes on.
// One at a time. On Windows the console's echo, given back on Ctrl-C, Ctrl-Break and closing.
class TerminalEcho {
public:
    explicit TerminalEcho(int fd);
    ~TerminalEcho();
    TerminalEcho(const TerminalEcho&) = delete;
    TerminalEcho& operator=(const TerminalEcho&) = delete;
};
