// orvel-reports: the desktop program. It takes no arguments.
#include "Startup.h"

int main(int argc, char** argv) {
    return orvel::RunProgram(argc, argv);
}
