#include "CommandLine.h"

#include "ShownName.h"
#include "TumbletVersion.h"

#include <cerrno>
#include <cstdlib>
#include <getopt.h>
#include <optional>

// At most 24 lines of at most 80 columns, so that it fits a default terminal.
const char* const CommandLine::kHelp =
    "Usage: tumblet-cli [OPTION]... (-o NEWFILE | -w) FILE\n"
    "Locks or unlocks FILE (-: standard input) with a key of three numbers.\n"
    "\n"
    "  -o, --output=NEWFILE  write the result to NEWFILE, a new file (-: stdout)\n"
    "  -w, --overwrite       replace FILE with the result, through a scratch file\n"
    "                        in FILE's folder\n"
    "  -f, --force           let --output replace an existing NEWFILE\n"
    "  -q, --quiet           show neither progress nor \"Done\"\n"
    "      --progress        show progress even when standard error is no terminal\n"
    "      --key-file=FILE   read the key from FILE; --key-fd=N: from descriptor N\n"
    "  -h, --help            show this help and exit\n"
    "  -V, --version         show the version and exit\n"
    "\n"
    "The key is three numbers, as in the window (10 to 999). A number outside that\n"
    "range is read as the window reads a typed one: its low 16 bits count, so 65546\n"
    "is 10 and -1 is 65535. On a terminal the key is asked for twice, without echo;\n"
    "otherwise one line \"K1 K2 K3\" is read from standard input (or from the\n"
    "terminal when FILE is -).\n"
    "Exit status: 0 done, 1 the run failed, 2 usage error or bad key, 128+N stopped\n"
    "by signal N: 130 Ctrl-C (on Windows also 149 Ctrl-Break, 143 console closed).\n"
    "\n"
    "Examples (sh, cmd.exe; in PowerShell: echo \"123 456 789\" | tumblet-cli ...):\n"
    "  echo 123 456 789| tumblet-cli --overwrite letter.txt\n"
    "  tar cf - dir | tumblet-cli --key-file key.txt -o - - > dir.tar.locked\n";

// The GNU form: program (package) version, then the copyright.
const char* const CommandLine::kVersion = "tumblet-cli (Tumblet) " TUMBLET_VERSION "\n"
                                          "Copyright " TUMBLET_RELEASE_YEAR " The Tumblet developers\n";

namespace {

constexpr int kProgress = 256; // long options without a short form
constexpr int kKeyFile = 257;
constexpr int kKeyFd = 258;

const option kOptions[] = {
    {"output", required_argument, nullptr, 'o'},    {"overwrite", no_argument, nullptr, 'w'},
    {"force", no_argument, nullptr, 'f'},           {"quiet", no_argument, nullptr, 'q'},
    {"progress", no_argument, nullptr, kProgress},  {"key-file", required_argument, nullptr, kKeyFile},
    {"key-fd", required_argument, nullptr, kKeyFd}, {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},         {nullptr, 0, nullptr, 0},
};

// Tells whether a value belongs to the table, which Parse uses to separate a misused known option
// from an unknown letter. The entry with the null name ends the search.
bool IsOption(int value) {
    for (const option* o = kOptions; o->name != nullptr; ++o)
        if (o->val == value)
            return true;
    return false;
}

// getopt_long reports an unknown and an ambiguous long option alike; this tells them apart.
std::string LongOptionProblem(const std::string& argument) {
    const std::string name = argument.substr(2, argument.find('=') - 2);
    std::string matches;
    int count = 0;
    for (const option* o = kOptions; o->name != nullptr; ++o) {
        if (std::string(o->name).compare(0, name.size(), name) == 0) {
            matches += (count++ == 0 ? "" : ", ") + std::string("--") + o->name;
        }
    }
    if (count > 1)
        return "option '--" + name + "' is ambiguous: " + matches;
    if (count == 1 && argument.find('=') != std::string::npos)
        return "option '" + matches + "' takes no value";
    return "unknown option '" + ShownName(argument.substr(0, argument.find('='))) + "'";
}

// A descriptor number as the shell writes one: decimal digits only, no sign, no blanks.
std::optional<int> DescriptorNumber(const char* text) {
    if (*text == '\0')
        return std::nullopt;
    long fd = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return std::nullopt;
        fd = fd * 10 + (*c - '0');
        if (fd > 1 << 20)
            return std::nullopt;
    }
    return static_cast<int>(fd);
}

// The whole character of an unknown short option: getopt names only its first byte. It stays on
// the word while more of the word follows, and has moved on to the next one when that byte ended
// its word, where the character is cut short and only that byte is there to show.
std::string UnknownCharacter(const std::vector<char*>& argv, int next, int first) {
    const std::string byte(1, static_cast<char>(first));
    const auto lead = static_cast<unsigned char>(first);
    const auto word = [&argv](int index) {
        return index >= 1 && static_cast<std::size_t>(index) < argv.size() && argv[static_cast<std::size_t>(index)]
                   ? std::string(argv[static_cast<std::size_t>(index)])
                   : std::string();
    };
    const std::string ended = word(next - 1);
    if (lead < 0xc0 || (ended.size() > 1 && ended.front() == '-' && ended.back() == byte.front()))
        return byte;
    const std::string current = word(next);
    const std::size_t at = current.find(byte.front(), 1);
    if (current.empty() || current.front() != '-' || at == std::string::npos)
        return byte;
    std::size_t end = at + 1;
    while (end < current.size() && (static_cast<unsigned char>(current[end]) & 0xc0) == 0x80)
        ++end;
    return current.substr(at, end - at);
}

} // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments, std::string& error) {
    CommandLine line;
    error.clear();
    std::vector<std::string> words{"tumblet-cli"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    bool overwrite = false;
    bool hasOutput = false;
    optind = 0; // start afresh, also when called more than once
    opterr = 0; // the messages are ours
    for (;;) {
        const int c = getopt_long(argc, argv.data(), ":o:wfqhV", kOptions, nullptr);
        if (c == -1)
            break;
        switch (c) {
        case 'o':
            if (hasOutput)
                error = "--output given twice";
            else if (overwrite)
                error = "--output and --overwrite cannot be used together";
            else if (*optarg == '\0')
                error = "--output needs a file name";
            line.output = optarg;
            hasOutput = true;
            break;
        case 'w':
            if (overwrite)
                error = "--overwrite given twice";
            else if (hasOutput)
                error = "--output and --overwrite cannot be used together";
            overwrite = true;
            break;
        case 'f':
            line.force = true;
            break;
        case 'q':
            line.quiet = true;
            break;
        case kProgress:
            line.progress = true;
            break;
        case kKeyFile:
        case kKeyFd: {
            const bool file = c == kKeyFile;
            if (!line.keyFile.empty() || line.keyFd >= 0)
                error = "give the key's source once: --key-file or --key-fd";
            else if (file && *optarg == '\0')
                error = "--key-file needs a file name";
            else if (file)
                line.keyFile = optarg;
            else if (const std::optional<int> fd = DescriptorNumber(optarg))
                line.keyFd = *fd;
            else
                error = "--key-fd needs a descriptor number, not '" + ShownName(optarg) + "'";
            break;
        }
        case 'h':
            line.help = true;
            break;
        case 'V':
            line.version = true;
            break;
        case ':':
            error = optopt == kKeyFile ? "--key-file needs a file name"
                    : optopt == kKeyFd ? "--key-fd needs a descriptor number"
                                       : "--output needs a file name";
            break;
        default:
            // A long option's problem leaves optopt 0 or that option's own value, and optind past it;
            // an unknown short option is the one character in optopt.
            if (optopt == 0 || IsOption(optopt))
                error = LongOptionProblem(argv[static_cast<std::size_t>(optind - 1)]);
            else
                error = "unknown option '-" + ShownName(UnknownCharacter(argv, optind, optopt)) + "'";
            break;
        }
        if (!error.empty())
            return line;
    }
    if (line.help || line.version)
        return line;
    const int files = argc - optind;
    if (!overwrite && !hasOutput)
        error = "choose --output NEWFILE or --overwrite";
    else if (files != 1)
        error = files == 0 ? "no FILE given" : "only one FILE at a time";
    else if (*argv[static_cast<std::size_t>(optind)] == '\0')
        error = "the FILE name is empty";
    else
        line.file = argv[static_cast<std::size_t>(optind)];
    line.mode = overwrite ? TransformMode::OverwriteFile : TransformMode::CopyToNewFile;
    if (error.empty() && overwrite && line.file == kStream)
        error = "--overwrite needs a file, not standard input";
    return line;
}
