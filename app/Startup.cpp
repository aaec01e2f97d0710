/*
 * Creates the three windows and runs the loop under one guard, so a standard exception from any
 * step skips the rest, reaches ShowException and still returns 0.
 */
#include "Startup.h"

#include "Application.h"
#include "TumbletHelp.h"
#include "TumbletLicense.h"
#include "Tumbletcode.h"

#include <exception>

int RunTumblet(Application& application) {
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
