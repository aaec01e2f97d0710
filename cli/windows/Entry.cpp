#include "Terminal.h"
#include "TumbletCli.h"
#include "WindowsText.h"

// The arguments come in UTF-16 and are taken as UTF-8, like every name inside the program.
int wmain(int argc, wchar_t** argv) {
    Terminal::SetUpStandardStreams();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(Utf8FromWide(argv[i]));
    return TumbletCli(arguments);
}
