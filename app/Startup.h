#pragma once

class Application;

// Start-up, message loop and the start-up error guard of the window program. Returns the exit code, always 0.
int RunTumblet(Application& application);
