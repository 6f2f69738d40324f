#pragma once

// The process from start to end: engine environment, windows, message loop.
int runTarvolo(int argc, char *argv[]);
