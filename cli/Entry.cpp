#include "Terminal.h"
#include "TumbletCli.h"

int main(int argc, char** argv) {
    Terminal::SetUpStandardStreams();
    return TumbletCli(std::vector<std::string>(argv + 1, argv + argc));
}
