/*
 * Passes the command line to run_app and returns its status.
 */
#include "app/start_up.h"

int main(int argc, char** argv) {
    return kakiro::run_app(argc, argv);
}
