#pragma once

#include "KeyLine.h"

#include <string>

// What tumblet-cli needs of the system around it, each the way that system has it: the standard
// streams, the terminal (the console on Windows) and its echo, the places a key is read from, and
// the current folder. Terminal.cpp for POSIX, windows/Terminal.cpp for Windows.
class Terminal {
public:
    // Makes the standard streams what the runs take them for, before anything else is opened.
    static void SetUpStandardStreams();
    // Whether standard input, standard output or standard error is a terminal that someone types
    // at or reads.
    static bool InputIsTerminal();
    static bool OutputIsTerminal();
    static bool ErrorsGoToTerminal();
    // One answer typed on standard input, or its next line when it is no terminal.
    static KeyLine::Reading ReadAnswer(std::string& line);
    // A descriptor of the program's own terminal, for asking while standard input carries the
    // data; -1 where there is none.
    static int OpenOwnTerminal();
    // Opens a key file for reading; -1, with errno set, where it cannot be opened.
    static int OpenKeyFile(const std::string& file);
    // Who besides its owner may read, and who may change, the regular file that fd has open: its
    // group, every user, and the users and groups that its ACL names, each as "its group (staff)",
    // "every user", "user bob", "group audit", joined by commas. Empty where nobody else may.
    struct Access {
        std::string readers;
        std::string writers;
    };
    static Access OthersWithAccess(int fd);
    static bool IsOpen(int fd);
    // Makes folder the current directory; false, with the system's reason, where it cannot.
    static bool EnterFolder(const std::string& folder, std::string& reason);

    // Turns a terminal's echo off while it lives, for typing the key unseen, and gives the terminal
    // back as it was on every way out: the normal one, and SIGINT, SIGQUIT, SIGTERM, SIGHUP and
    // SIGTSTP, which then take their usual effect. After a stop, echo goes off again when the program
    // goes on. One at a time. On Windows the console's echo, given back on Ctrl-C, Ctrl-Break and
    // closing.
    class EchoOff {
    public:
        explicit EchoOff(int fd);
        ~EchoOff();
        EchoOff(const EchoOff&) = delete;
        EchoOff& operator=(const EchoOff&) = delete;
    };
};
