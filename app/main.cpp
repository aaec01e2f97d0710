#include "Application.h"
#include "Startup.h"

int main(int, char** argv) {
    // The program takes no arguments: whatever it is started with, Qt sees only the program's name.
    static int argumentCount = 1;
    static char* arguments[] = {argv[0], nullptr};
    // The application object outlives the loop and destroys its windows, the last created first.
    Application application(argumentCount, arguments);
    return RunTumblet(application);
}
