/*
 * Passes the command line to FizzMain and returns its exit status.
 */
#include "app/Game.h"

int main(int argc, char** argv) {
    return FizzMain(argc, argv);
}
