// The program entry of ide-kvoren, the console tool that renumbers the object IDs of item definition files.
// It takes no arguments; the dialogue runs until "exit", an error or the end of the console input.
#include "run/driver.h"

int main() { runTool(); }
