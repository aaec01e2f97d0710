#include "Application.h"
#include "TumbletHelp.h"
#include "TumbletLicense.h"
#include "Tumbletcode.h"

#include <exception>

int main(int, char** argv) {
    // The program takes no arguments: whatever it is started with, Qt sees only the program's name.
    static int argumentCount = 1;
    static char* arguments[] = {argv[0], nullptr};
    Application application(argumentCount, arguments);

    try {
        application.Initialize();
        application.SetTitle(QStringLiteral("Tumblet"));
        application.CreateForm(Form1);
        application.CreateForm(HelpForm);
        application.CreateForm(LicenseForm);
        application.Run();
    } catch (const std::exception& error) {
        application.ShowException(error);
    }
    return 0;
}
